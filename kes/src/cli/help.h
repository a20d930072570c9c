// The help and version texts.
#pragma once

#include <string_view>

namespace cli {

inline constexpr std::string_view kVersionText = "kestrum 0.17.1\n";

// The help text, ending with one line end.
std::string_view help_text();

// Writes the help text to standard output.
void print_help();

}  // namespace cli
