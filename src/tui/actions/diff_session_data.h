// One finished text diff as every consumer sees it: both texts as they are
// to be shown, and the painted ranges of both sides.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "diff/text/range_match.h"

namespace tui::actions {

struct DiffSessionData {
  std::string before_path;
  std::string after_path;
  // Made safe for the terminal without changing any byte offset.
  std::string before_contents;
  std::string after_contents;
  std::vector<diff::text::render_options::RangeMatch> before_ranges;
  std::vector<diff::text::render_options::RangeMatch> after_ranges;
  // Every change is in comments.
  bool comment_only = false;
  // The ranges come from the line diff, not from syntax trees.
  bool plain_text_fallback = false;

  friend bool operator==(const DiffSessionData&, const DiffSessionData&) = default;
};

// The record's name and its eight fields by name, in order.
std::string debug_string(const DiffSessionData& data);
void PrintTo(const DiffSessionData& data, std::ostream* os);

}  // namespace tui::actions
