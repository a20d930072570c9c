// The match list: one item per file header, matching line, context line
// and file end, with the submatches that the user selects, and how each
// item is laid out in rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/term/text.h"
#include "model/replacement/capture_matcher.h"
#include "rg/de/message.h"
#include "rg/de/parse.h"
#include "ui/app/state.h"
#include "ui/app/styles.h"
#include "ui/line/control_chars.h"
#include "ui/line/text_store.h"
#include "ui/line/wrap.h"

namespace model::replacement {
struct GroupTexts;
}

namespace ui::line::item {

enum class ItemKind : std::uint8_t { Begin, End, Match, Context };

struct SubItem {
  std::uint64_t start = 0;  // in the item's lines
  std::uint64_t end = 0;
  rg::de::DataView match{};
  std::uint32_t index = 0;
  bool selected = true;
};

struct RenderContext {
  const app::AppStyles* styles = nullptr;
  app::AppUiState::Kind state = app::AppUiState::Kind::SelectMatches;
  std::size_t current_item = 0;
  std::size_t current_submatch = 0;
  const model::replacement::CaptureMatcher* matcher = nullptr;
  // rg's group texts: taken before the matcher when present.
  const model::replacement::GroupTexts* groups = nullptr;
  std::optional<std::string> replacement{};
  std::uint16_t width = 0;
  CtrlCharMode mode{};
};

// One message of rg's, its texts viewing the bytes its list keeps. Kept
// small: a search can give millions.
struct Item {
  ItemKind kind = ItemKind::Begin;

 private:
  // Beside the kind, where they take no room of their own.
  bool lines_base64_ = false;
  bool has_number_ = false;
  bool has_binary_offset_ = false;

 public:
  std::uint32_t index = 0;
  std::uint64_t absolute_offset = 0;  // match and context lines

  rg::de::DataView path() const { return path_ ? *path_ : rg::de::DataView(); }
  // `kept` must last as long as the item.
  void set_path(const rg::de::DataView* kept) { path_ = kept; }
  // Match and context lines.
  rg::de::DataView lines() const {
    return {lines_base64_ ? rg::de::ArbitraryData::Kind::Base64 : rg::de::ArbitraryData::Kind::Text,
            {lines_data_, lines_size_}};
  }
  std::optional<std::uint64_t> line_number() const {
    return has_number_ ? std::optional(number_) : std::nullopt;
  }
  // File ends.
  std::optional<std::uint64_t> binary_offset() const {
    return has_binary_offset_ ? std::optional(number_) : std::nullopt;
  }
  // Match lines.
  std::span<SubItem> sub_items() const { return {subs_, sub_count_}; }

  // Rows taken in a list `width` columns wide: exactly those that to_rows
  // gives outside the replacement preview.
  std::size_t line_count(std::uint16_t width, CtrlCharMode mode);
  // The row, within the item, on which submatch `s` begins; past the last
  // submatch, the item's last row.
  std::size_t row_of_submatch(std::size_t s, std::uint16_t width, CtrlCharMode mode) const;
  std::vector<term::Line> to_rows(const RenderContext& context) const;

 private:
  friend class ItemList;

  bool has_rows_ = false;
  CtrlCharMode rows_mode_{};
  std::uint16_t rows_width_ = 0;
  std::uint32_t rows_ = 0;
  std::uint32_t sub_count_ = 0;
  const rg::de::DataView* path_ = nullptr;
  const char* lines_data_ = nullptr;
  std::size_t lines_size_ = 0;
  std::uint64_t number_ = 0;  // the line number, or a file end's binary offset
  SubItem* subs_ = nullptr;
};

// The items and the bytes they view. The first summary ends the list: what
// follows it is dropped.
class ItemList {
 public:
  ItemList() = default;
  ItemList(ItemList&&) = default;
  ItemList& operator=(ItemList&&) = default;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;

  // The texts are copied; a message after the summary is dropped.
  void add(const rg::de::MessageView& message);
  void add(const rg::de::RgMessage& message);
  // `later`'s items after these, as if its messages had been added here.
  void append(ItemList&& later);
  void reserve(std::size_t n) { items_.reserve(n); }

  const std::optional<rg::de::Summary>& summary() const { return summary_; }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  Item& operator[](std::size_t i) { return items_[i]; }
  const Item& operator[](std::size_t i) const { return items_[i]; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  operator std::span<const Item>() const { return items_; }  // NOLINT: a view of the items

 private:
  // Maps the pages of reserved room ahead of the items that fill it.
  void map_ahead();

  std::vector<Item> items_;
  const Item* mapped_base_ = nullptr;
  std::size_t mapped_ = 0;  // items whose pages are mapped
  TextStore texts_;
  const rg::de::DataView* last_path_ = nullptr;
  std::optional<rg::de::Summary> summary_;
};

ItemList build_items(const std::vector<rg::de::RgMessage>& messages);

// Text cut at line feeds (a carriage return before one dropped with it); a
// final line feed starts no line, and an empty text gives none.
std::vector<std::string> split_lines(std::string_view text);

// The match lines of the file whose header (or first match) is at `index`.
std::vector<std::size_t> file_group(std::span<const Item> items, std::size_t index);

}  // namespace ui::line::item
