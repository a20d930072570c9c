/*
 * Looks for git's argument tail at the end of the command line and puts a `--` in front of it; hex
 * and mode fields at fixed positions decide whether the tail is there.
 */
#include "main/git_tail.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string_view>

namespace veltrane {

namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_octal(char c) { return c >= '0' && c <= '7'; }

// Plain ASCII checks suffice: any non-ASCII byte fails them, valid UTF-8 or not.
bool hex_field(std::string_view s) {
  return s == "." || (s.size() >= 7 && s.size() <= 64 && std::ranges::all_of(s, is_hex));
}
bool mode_field(std::string_view s) {
  return s == "." || (s.size() == 6 && std::ranges::all_of(s, is_octal));
}

// Both tail lengths share their first seven fields, so one check serves; `tail` needs at least
// seven entries.
bool git_shaped(std::span<const std::string> tail) {
  return hex_field(tail[2]) && hex_field(tail[5]) && mode_field(tail[3]) && mode_field(tail[6]);
}

}  // namespace

void rewrite_git_tail(std::vector<std::string>& args, bool git_form_possible) {
  if (!git_form_possible) return;
  // Nine comes first, so that a rename tail is not tested at a start two words too late.
  for (std::size_t n : {9u, 7u}) {
    // Equality is skipped too: `start` must be at least 1 to leave the program name outside the
    // tail.
    if (args.size() <= n) continue;
    const std::size_t start = args.size() - n;
    if (!git_shaped(std::span(args).subspan(start))) continue;
    const bool fenced = std::find(args.begin() + 1, args.begin() + static_cast<std::ptrdiff_t>(start),
                                  "--") != args.begin() + static_cast<std::ptrdiff_t>(start);
    if (!fenced) args.insert(args.begin() + static_cast<std::ptrdiff_t>(start), "--");
    return;
  }
}

void rewrite_git_tail(std::vector<std::string>& args) {
  rewrite_git_tail(args, std::getenv("GIT_DIFF_PATH_TOTAL") != nullptr);
}

}  // namespace veltrane
