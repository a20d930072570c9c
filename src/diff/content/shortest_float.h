// Numbers written as the shortest decimal that reads back to the same
// 32-bit float, never in exponent form: 800, -200, -12.5, 0.0001.
#pragma once

#include <string>

namespace diff::content {

std::string shortest_float(float value);

}  // namespace diff::content
