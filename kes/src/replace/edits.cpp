/*
 * Turns the selected submatches of one file into checked byte ranges of its decoded text, then
 * builds the new text from them. collect_edits leaves each replacement empty; the caller fills
 * these in before apply_edits copies the gaps and replacements in order. The edits hold views into
 * the text, so it must stay alive and unchanged until they are applied.
 */
#include "replace/edits.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "common/utf8.h"
#include "logger/logger.h"

namespace replace {
namespace {

constexpr const char* kTarget = "kes::replace";

// Going through unsigned char keeps byte 0xFF at 255 instead of a sign-extended value, and
// widening to unsigned makes the log show numbers.
std::vector<unsigned> byte_values(std::string_view s) {
  return std::vector<unsigned>(reinterpret_cast<const unsigned char*>(s.data()),
                               reinterpret_cast<const unsigned char*>(s.data()) + s.size());
}

}  // namespace

common::Result<void> collect_edits(const std::vector<const ui::line::item::Item*>& items,
                                   std::string_view text, std::string_view path,
                                   std::vector<Edit>& edits) {
  const auto by_offset = [](const auto* a, const auto* b) {
    return a->absolute_offset < b->absolute_offset;
  };
  // rg reports a file's lines in order; only a hand-made list needs sorting.
  std::vector<const ui::line::item::Item*> sorted;
  if (!std::is_sorted(items.begin(), items.end(), by_offset)) {
    sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), by_offset);
  }
  std::size_t selected = 0;
  for (const auto* item : items) {
    for (const auto& sub : item->sub_items()) selected += sub.selected ? 1 : 0;
  }
  // Clearing keeps the capacity, so a vector reused across files rarely allocates. After a failure
  // it may hold a partial list.
  edits.clear();
  edits.reserve(selected);
  for (const auto* item : sorted.empty() ? items : sorted) {
    const std::uint64_t offset = item->absolute_offset;
    for (const auto& sub : item->sub_items()) {
      if (!sub.selected) continue;
      const std::uint64_t start = offset + sub.start;
      const std::uint64_t end = offset + sub.end;
      // Offsets from a hand-made file may overflow.
      const bool wrapped = start < offset || end < offset;
      // The size test comes before the boundary tests, so both offsets lie within the text by
      // then. An offset inside a multi-byte character, such as 1 in a text starting with "é", is
      // refused.
      if (wrapped || start > end || end > text.size() || !common::is_char_boundary(text, start) ||
          !common::is_char_boundary(text, end)) {
        return common::fail(fmt::format("Matched range {}..{} is no longer valid in {}", start, end,
                                        path));
      }
      const std::string_view found = text.substr(start, end - start);
      std::string decoded;
      if (sub.match.kind != rg::de::ArbitraryData::Kind::Text) decoded = sub.match.to_vec();
      const std::string_view matched =
          sub.match.kind == rg::de::ArbitraryData::Kind::Text ? sub.match.value : decoded;
      if (found != matched) {
        KLOG_WARN(kTarget, "Matched bytes do not match bytes to replace!");
        KLOG_WARN(kTarget, "\tFile: \"{}\"", path);
        KLOG_WARN(kTarget, "\tMatch: data=\"{}\", bytes={}", common::lossy_utf8(matched),
                  byte_values(matched));
        KLOG_WARN(kTarget, "\tBytes: data=\"{}\", bytes={}", common::lossy_utf8(found),
                  byte_values(found));
        KLOG_WARN(kTarget, "\tOffset: {}", start);
        return common::fail(
            fmt::format("Matched bytes at offset {} no longer match in {}", start, path));
      }
      // Stores `found`, not `matched`: the latter may view `decoded`, which dies with this
      // iteration.
      edits.push_back(Edit{start, end, found, item->line_number(), &sub});
    }
  }
  const auto by_range = [](const Edit& a, const Edit& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  };
  // Ordering the items does not order the submatches within them, nor those of items sharing an
  // offset.
  if (!std::is_sorted(edits.begin(), edits.end(), by_range)) {
    std::stable_sort(edits.begin(), edits.end(), by_range);
  }
  // Merged in place: `kept` edits stay at the front.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    Edit& e = edits[i];
    if (kept != 0) {
      const Edit& last = edits[kept - 1];
      // The first of equal ranges stays, with its `sub`. After 0..3, another 0..3 is dropped, 3..3
      // and 3..6 pass, and 2..5 fails.
      if (last.start == e.start && last.end == e.end) continue;
      // Sorted by start then end, so an insertion at either edge of a range
      // passes; anything that starts inside the last range would replace
      // some text twice.
      if (e.start < last.end) {
        return common::fail(fmt::format("Matched ranges {}..{} and {}..{} overlap in {}",
                                        last.start, last.end, e.start, e.end, path));
      }
    }
    // The guard avoids moving an edit onto itself, which could lose its strings.
    if (kept != i) edits[kept] = std::move(e);
    ++kept;
  }
  edits.resize(kept);
  return {};
}

void apply_edits(std::string_view text, const std::vector<Edit>& edits, std::string& out) {
  std::size_t size = text.size();
  // Subtracting first cannot underflow while ranges are disjoint: 7 bytes with 0..3 replaced by 4
  // bytes gives 8.
  for (const Edit& e : edits) size = size - (e.end - e.start) + e.replacement.size();
  out.clear();
  out.reserve(size);
  std::uint64_t at = 0;
  for (const Edit& e : edits) {
    // Overlapping or unsorted edits would make this length wrap around and copy too much.
    out.append(text.substr(at, e.start - at));
    out.append(e.replacement);
    at = e.end;
  }
  out.append(text.substr(at));
}

}  // namespace replace
