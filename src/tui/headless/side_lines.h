// One side of a finished diff cut into lines, with each line's change flags
// and painted spans, as the text layouts print it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diff/text/range_match.h"

namespace tui::headless {

struct LineFlags {
  bool moved = false;
  bool inserted = false;
  bool deleted = false;
  bool updated = false;
  bool any() const { return moved || inserted || deleted || updated; }
  friend bool operator==(const LineFlags&, const LineFlags&) = default;
};

enum class SpanKind : std::uint8_t { Update, Insert, Delete };

// Bytes [start, end) of one line.
struct Span {
  std::size_t start = 0;
  std::size_t end = 0;
  SpanKind kind = SpanKind::Update;
  friend bool operator==(const Span&, const Span&) = default;
};

// Tabs already expanded; no colour means unpainted.
struct Piece {
  std::string text;
  std::optional<std::string_view> color;
  friend bool operator==(const Piece&, const Piece&) = default;
};

// SGR parameters of the layouts.
inline constexpr std::string_view kBold = "1";
inline constexpr std::string_view kChrome = "90";
inline constexpr std::string_view kUpdated = "33";
inline constexpr std::string_view kInserted = "32";
inline constexpr std::string_view kDeleted = "31";

std::string_view span_color(SpanKind kind);

struct SideLines {
  std::vector<std::string_view> lines;  // into the text given to `build`
  std::vector<LineFlags> flags;
  std::vector<std::vector<Span>> spans;  // per line, by start byte
  std::vector<bool> annotated;
  // The lines as read, when they hold controls the text shows as blanks;
  // byte for byte beside `lines`.
  std::vector<std::string_view> read_lines;

  // Moves mark their lines but are never painted; identical and undecided
  // ranges, empty ranges and ranges starting past the last line are
  // skipped. `annotated_lines` are 1-based.
  static SideLines build(std::string_view text,
                         std::span<const diff::text::render_options::RangeMatch> ranges,
                         std::span<const std::size_t> annotated_lines = {});

  // Shows each control of `read` that the text made a blank as its own
  // picture (U+2400 on), one column wide like the blank, so that two lines
  // differing in a control look different. Ignored unless `read` has the
  // text's lines.
  void show_controls_of(std::string_view read);

  // The line's text in pieces; without colour or spans one unpainted piece.
  std::vector<Piece> pieces(std::size_t line, bool color) const;
};

// Appends `text`, wrapped in its SGR sequence when it has a colour.
void paint_piece(std::string& out, std::string_view text, std::optional<std::string_view> color);

// Appends the pieces, each painted one wrapped in its SGR sequence.
void paint_pieces(std::string& out, std::span<const Piece> pieces);

}  // namespace tui::headless
