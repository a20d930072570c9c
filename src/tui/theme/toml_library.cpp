// toml++ compiled into the program, not loaded from its shared library at
// every start; every other file includes it as declarations only.
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
