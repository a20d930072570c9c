// Annotation records: invisible OSC 1717 sequences that let a terminal or a
// tool map printed lines back to the files they came from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tui::osc1717 {

// Whether the environment asks for records: OSC1717 is UTF-8 and one of its
// comma-separated items, trimmed, is exactly "V1".
bool negotiated();
// The same test on a value of OSC1717.
bool negotiated_by(std::string_view value);

// ESC "]1717;1;" kind ";" first ";" second ";" text ESC "\"; absent numbers
// are empty.
std::string record(char kind, std::optional<std::uint64_t> first,
                   std::optional<std::uint64_t> second, std::string_view text);

}  // namespace tui::osc1717
