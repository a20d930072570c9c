#include "tui/osc1717.h"

#include <fmt/format.h>

#include <cstdlib>

#include "common/utf8.h"

namespace tui::osc1717 {

namespace {

std::string number(std::optional<std::uint64_t> n) { return n ? fmt::format("{}", *n) : ""; }

}  // namespace

bool negotiated_by(std::string_view value) {
  if (!common::is_valid_utf8(value)) return false;
  for (;;) {
    const std::size_t comma = value.find(',');
    if (common::trim_white_space(value.substr(0, comma)) == "V1") return true;
    if (comma == std::string_view::npos) return false;
    value.remove_prefix(comma + 1);
  }
}

bool negotiated() {
  const char* value = std::getenv("OSC1717");
  return value != nullptr && negotiated_by(value);
}

std::string record(char kind, std::optional<std::uint64_t> first,
                   std::optional<std::uint64_t> second, std::string_view text) {
  return fmt::format("\x1b]1717;1;{};{};{};{}\x1b\\", kind, number(first), number(second), text);
}

}  // namespace tui::osc1717
