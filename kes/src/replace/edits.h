// The selected submatches of one file as edits of its decoded text: checked
// against the text, duplicates merged, overlaps refused, then applied in one
// forward pass.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "ui/line/item.h"

namespace replace {

struct Edit {
  std::uint64_t start = 0;  // in the decoded text
  std::uint64_t end = 0;
  std::string_view matched;  // in the decoded text
  std::optional<std::uint64_t> line_number;
  const ui::line::item::SubItem* sub = nullptr;
  std::string replacement{};
};

// Items of one file, any order, into `edits` (its old contents dropped).
// Fails the file when a range no longer lies on the text or no longer
// holds the bytes rg saw, or when two different ranges overlap; the same
// range reported twice becomes one edit.
common::Result<void> collect_edits(const std::vector<const ui::line::item::Item*>& items,
                                   std::string_view text, std::string_view path,
                                   std::vector<Edit>& edits);

// `text` with every edit's range replaced by its replacement, into `out`
// (its contents replaced); edits sorted and disjoint.
void apply_edits(std::string_view text, const std::vector<Edit>& edits, std::string& out);

}  // namespace replace
