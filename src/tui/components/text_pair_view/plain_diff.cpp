/*
 * Matches the lines of two texts by hash and prints both texts in full, one section after the
 * other, with the unmatched lines coloured. Matching runs on the raw texts while the output comes
 * from their display-safe copies, so a match flag and a printed line are tied by line index alone.
 */
#include "tui/components/text_pair_view/plain_diff.h"

#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "common/lines.h"
#include "diff/apted/common/myers.h"
#include "diff/text/plain_text_diff.h"
#include "tui/job/display_safe.h"

namespace tui::components::text_pair_view {
namespace {


// Drops the line feed that the split leaves on a line, as `section` writes its own; a carriage
// return stays.
std::string_view shown(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

void section(std::string& out, std::string_view title, std::string_view text, const std::vector<bool>& matched,
             std::string_view colour) {
  fmt::format_to(std::back_inserter(out), "=== {} ===\n", title);
  const std::vector<std::string_view> lines = common::split_lines_with_feeds(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i < matched.size() && matched[i]) {
      // Both branches start the text in the same column: three blanks here, one blank and `~ `
      // below.
      fmt::format_to(std::back_inserter(out), "{:>6}   {}\n", i + 1, shown(lines[i]));
    } else {
      fmt::format_to(std::back_inserter(out), "{:>6} \x1b[{}m~ {}\x1b[0m\n", i + 1, colour, shown(lines[i]));
    }
  }
}

}  // namespace

std::string plain_diff(std::string_view before, std::string_view after) {
  const std::vector<std::string_view> before_lines = common::split_lines_with_feeds(before);
  const std::vector<std::string_view> after_lines = common::split_lines_with_feeds(after);
  // The hashes cover the line feed too, so a last line `b` does not match `b\n`.
  const auto before_hashes = diff::text::plain_text_diff::hash_lines(before_lines);
  const auto after_hashes = diff::text::plain_text_diff::hash_lines(after_lines);
  std::vector<bool> before_matched(before_lines.size()), after_matched(after_lines.size());
  if (const auto matches = diff::apted::common::myers::myers_lcs(before_hashes, after_hashes,
                                                                 diff::text::plain_text_diff::kMaxEdit)) {
    for (const auto& [b, a] : *matches) {
      before_matched[b] = true;
      after_matched[a] = true;
    }
  }
  // Safe texts keep every byte offset, so they split into the same lines.
  std::string out;
  section(out, "before", job::display_safe(before), before_matched, "31");
  section(out, "after", job::display_safe(after), after_matched, "32");
  return out;
}

}  // namespace tui::components::text_pair_view
