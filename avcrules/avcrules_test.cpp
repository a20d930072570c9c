#include <gtest/gtest.h>
TEST(Avcrules, Placeholder) {}
