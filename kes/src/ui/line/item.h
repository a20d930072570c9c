// The match list: one item per file header, matching line, context line
// and file end, with the submatches that the user selects, and how each
// item is laid out in rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/term/text.h"
#include "model/replacement/capture_matcher.h"
#include "rg/de/message.h"
#include "ui/app/state.h"
#include "ui/app/styles.h"
#include "ui/line/control_chars.h"
#include "ui/line/wrap.h"

namespace ui::line::item {

enum class ItemKind { Begin, End, Match, Context };

struct SubItem {
  rg::de::SubMatch sub_match;
  std::size_t index = 0;
  bool selected = true;
};

struct RenderContext {
  const app::AppStyles* styles = nullptr;
  app::AppUiState::Kind state = app::AppUiState::Kind::SelectMatches;
  std::size_t current_item = 0;
  std::size_t current_submatch = 0;
  const model::replacement::CaptureMatcher* matcher = nullptr;
  std::optional<std::string> replacement{};
  std::uint16_t width = 0;
  CtrlCharMode mode{};
};

struct RowCache {
  std::uint16_t width;
  CtrlCharMode mode;
  std::size_t rows;
};

struct Item {
  rg::de::RgMessage message;
  ItemKind kind = ItemKind::Begin;
  std::vector<SubItem> sub_items;
  std::size_t index = 0;
  std::optional<RowCache> row_cache{};

  // Rows taken in a list `width` columns wide: exactly those that to_rows
  // gives outside the replacement preview.
  std::size_t line_count(std::uint16_t width, CtrlCharMode mode);
  // The row, within the item, on which submatch `s` begins; past the last
  // submatch, the item's last row.
  std::size_t row_of_submatch(std::size_t s, std::uint16_t width, CtrlCharMode mode) const;
  std::vector<term::Line> to_rows(const RenderContext& context) const;
};

struct BuiltItems {
  std::vector<Item> items;
  std::optional<rg::de::Summary> summary;
};

// The first summary ends the list: what follows it is dropped.
BuiltItems build_items(std::vector<rg::de::RgMessage> messages);

// Text cut at line feeds (a carriage return before one dropped with it); a
// final line feed starts no line, and an empty text gives none.
std::vector<std::string> split_lines(std::string_view text);

// The match lines of the file whose header (or first match) is at `index`.
std::vector<std::size_t> file_group(const std::vector<Item>& items, std::size_t index);

}  // namespace ui::line::item
