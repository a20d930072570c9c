/*
 * Checks shortest_float on whole, negative, fractional and very large or small values.
 */
#include "diff/content/shortest_float.h"

#include <gtest/gtest.h>

#include <limits>

namespace diff::content {
namespace {

TEST(ShortestFloat, ShortestDigitsWithoutExponent) {
  struct Case {
    float value;
    std::string text;
  };
  // 1.52587890625e-05f has the shortest digits 15258789 and exponent -5, so four zeros follow the
  // point before them.
  for (const Case& c : {
           Case{800, "800"},
           Case{-200, "-200"},
           Case{-12.5f, "-12.5"},
           Case{0, "0"},
           Case{0.1f, "0.1"},
           Case{1.52587890625e-05f, "0.000015258789"},
           Case{595.27557f, "595.2756"},
           Case{1e20f, "100000000000000000000"},
           Case{std::numeric_limits<float>::max(), "340282350000000000000000000000000000000"},
       }) {
    EXPECT_EQ(shortest_float(c.value), c.text);
  }
}

}  // namespace
}  // namespace diff::content
