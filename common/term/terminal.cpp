/*
 * Turns the difference between two cell buffers into escape sequences and hands them to a Writer.
 * In a Terminal, current_ indexes the buffer being drawn and 1 - current_ the one the screen
 * shows. A frame goes through draw(): resize if needed, let the caller fill the current buffer,
 * flush cells and then placements in one write, swap, set the cursor. The swap must follow the
 * flush, because it resets the buffer the flush compares against.
 */
#include "common/term/terminal.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <iterator>

#include "common/text_width.h"

namespace term {

common::Result<void> FdWriter::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return common::fail_os("writing to the terminal", errno);
    }
    // Asking again would only ask for ever.
    if (n == 0) return common::fail("writing to the terminal: it took nothing");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

namespace {

// The look the terminal applies to the next symbol. encode_diff starts from a default Pen, so the
// attributes must be reset whenever it begins.
struct Pen {
  Color fg, bg, underline;
  Modifiers modifiers;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// SGR parameters, gathered so that one change of look is one sequence.
void add_param(std::string& params, std::string_view p) {
  if (!params.empty()) params += ';';
  params += p;
}

void add_color(std::string& params, Color c, int base) {
  // base 30 foreground, 40 background, 50 underline (58 and 59 only).
  switch (c.kind) {
    case ColorKind::Reset:
      add_param(params, fmt::format("{}", base + 9));
      return;
    case ColorKind::Named:
      // Underline colours have no short named codes, so a named one goes out in the indexed form.
      if (base == 50) {
        add_param(params, fmt::format("58;5;{}", c.r));
      } else {
        // Values from 8 up are the bright colours, 60 above the plain codes: c.r 12 with base 40
        // gives 40 + 60 + 4 = 104.
        add_param(params, fmt::format("{}", (c.r < 8 ? base : base + 60) + c.r % 8));
      }
      return;
    case ColorKind::Indexed:
      add_param(params, fmt::format("{};5;{}", base + 8, c.r));
      return;
    case ColorKind::Rgb:
      add_param(params, fmt::format("{};2;{};{};{}", base + 8, c.r, c.g, c.b));
      return;
  }
}

// Adds only the codes for modifiers that differ. The off codes come first, because 22 would
// otherwise undo a bold or dim just set.
void add_modifiers(std::string& params, Modifiers from, Modifiers to) {
  const auto off = static_cast<std::uint8_t>(from.bits & ~to.bits);
  auto on = static_cast<std::uint8_t>(to.bits & ~from.bits);
  // One code switches both bold and dim off; the one that stays is set again.
  if (off & (Modifiers::kBold | Modifiers::kDim)) {
    add_param(params, "22");
    on |= to.bits & (Modifiers::kBold | Modifiers::kDim);
  }
  if (off & Modifiers::kUnderlined) add_param(params, "24");
  if (off & Modifiers::kReversed) add_param(params, "27");
  if (off & Modifiers::kCrossedOut) add_param(params, "29");
  if (off & Modifiers::kItalic) add_param(params, "23");
  if (on & Modifiers::kBold) add_param(params, "1");
  if (on & Modifiers::kDim) add_param(params, "2");
  if (on & Modifiers::kUnderlined) add_param(params, "4");
  if (on & Modifiers::kReversed) add_param(params, "7");
  if (on & Modifiers::kCrossedOut) add_param(params, "9");
  if (on & Modifiers::kItalic) add_param(params, "3");
}

// Gives 1 even for a symbol of no width, as every written cell must move the cursor reckoning on
// by at least one column.
int cell_width(const Cell& c) {
  const std::size_t w = common::text_width(c.symbol);
  return w >= 2 ? 2 : 1;
}

}  // namespace

void encode_diff(const Buffer& previous, const Buffer& next, std::string& out) {
  const Rect area = next.area();
  const bool comparable = previous.area() == area;
  Pen pen;
  const Pen plain;
  for (std::uint16_t y = area.y; y < area.bottom(); ++y) {
    // No column equals -1, so the first cell written on each row gets a cursor move; neighbours
    // after it need none.
    long cursor_x = -1;  // where the terminal's cursor stands on this row
    int invalidated = 0;  // cells an old wide character still shows on
    int covered = 0;      // cells the new wide character just written covers
    for (std::uint16_t x = area.x; x < area.right(); ++x) {
      const Cell& now = next.at(x, y);
      // With different areas there is no old cell to compare, so each cell counts as changed.
      const Cell* before = comparable ? &previous.at(x, y) : nullptr;
      const bool changed = before == nullptr || !(*before == now);
      if (covered > 0) {
        --covered;
        // The old cell under the new right half may itself be wide and reach one column further.
        // With an old wide character at 1 and a new one at 0, column 1 sets invalidated to 1, and
        // column 2 is written whether it changed or not.
        if (before != nullptr && !before->covered()) invalidated = std::max(invalidated, cell_width(*before) - 1);
        continue;
      }
      // Cells passed over here leave cursor_x behind, so the next one written gets its own move.
      if ((changed || invalidated > 0) && !now.skip && !now.covered()) {
        if (cursor_x != x) fmt::format_to(std::back_inserter(out), "\x1b[{};{}H", y + 1, x + 1);
        const Pen want{now.fg, now.bg, now.underline, now.modifiers};
        if (!(want == pen)) {
          std::string params;
          add_modifiers(params, pen.modifiers, want.modifiers);
          if (!(want.fg == pen.fg)) add_color(params, want.fg, 30);
          if (!(want.bg == pen.bg)) add_color(params, want.bg, 40);
          if (!(want.underline == pen.underline)) add_color(params, want.underline, 50);
          out += "\x1b[";
          out += params;
          out += 'm';
          pen = want;
        }
        out += now.symbol;
        const int w = cell_width(now);
        cursor_x = x + w;
        covered = w - 1;
      }
      if (before != nullptr && changed && !before->covered())
        invalidated = std::max(invalidated, cell_width(*before) - 1);
      else if (invalidated > 0)
        --invalidated;
    }
  }
  // Leaves the terminal plain, which the next call's default Pen and the placement bytes that
  // follow rely on.
  if (!(pen == plain)) out += "\x1b[m";
}

// The two buffers share one area from the start, so the first flush writes only what differs from
// a blank buffer.
Terminal::Terminal(Writer& out, Size size) : out_(out) {
  const Rect area{0, 0, size.width, size.height};
  buffers_[0] = Buffer(area);
  buffers_[1] = Buffer(area);
}

Terminal::~Terminal() {
  if (!cursor_hidden_) return;
  // Not fmt::print: it throws when standard error is gone too, as it is when
  // the terminal closed, and a throw here ends the process.
  if (auto shown = show_cursor(); !shown) {
    std::fputs(fmt::format("Failed to show the cursor: {}\n", shown.error().message()).c_str(), stderr);
  }
}

common::Result<void> Terminal::resize(Size size) {
  if (auto r = erase_placements(); !r) return r;
  const Rect area{0, 0, size.width, size.height};
  // Both buffers take the new area, as encode_diff compares cell by cell only when the areas are
  // equal.
  buffers_[current_].resize(area);
  buffers_[1 - current_].resize(area);
  return clear();
}

common::Result<void> Terminal::autoresize(Size size) {
  if (Size{area().width, area().height} == size) return {};
  return resize(size);
}

namespace {

// The bytes are not compared: a picture with new content at the same place must carry a new id to
// be sent again.
bool same_placement(const Placement& a, const Placement& b) { return a.id == b.id && a.area == b.area; }

}  // namespace

void encode_placements(const Buffer& previous, const Buffer& next, std::string& out) {
  const auto& before = previous.placements();
  const auto& now = next.placements();
  const auto in = [](const std::vector<Placement>& list, const Placement& p) {
    return std::any_of(list.begin(), list.end(), [&](const Placement& q) { return same_placement(p, q); });
  };
  // Erasing first, as a moved picture may reuse what the old place erases.
  for (const Placement& p : before)
    if (p.erase && !in(now, p)) out += *p.erase;
  for (const Placement& p : now) {
    if (!p.bytes || in(before, p)) continue;
    // Blank the cells first: what the picture leaves uncovered must not
    // keep the text it replaces.
    for (std::uint16_t y = p.area.y; y < p.area.bottom(); ++y)
      fmt::format_to(std::back_inserter(out), "\x1b[{};{}H\x1b[{}X", y + 1, p.area.x + 1, p.area.width);
    // Blanking leaves the cursor at the start of the last row, so it returns to the top left
    // corner, where the picture begins.
    fmt::format_to(std::back_inserter(out), "\x1b[{};{}H", p.area.y + 1, p.area.x + 1);
    out += *p.bytes;
  }
}

// Reads the shown buffer, not the one being drawn, so it must run before that buffer is reset.
common::Result<void> Terminal::erase_placements() {
  scratch_.clear();
  for (const Placement& p : buffers_[1 - current_].placements())
    if (p.erase) scratch_ += *p.erase;
  if (scratch_.empty()) return {};
  return out_.write(scratch_);
}

common::Result<void> Terminal::flush() {
  scratch_.clear();
  encode_diff(buffers_[1 - current_], buffers_[current_], scratch_);
  encode_placements(buffers_[1 - current_], buffers_[current_], scratch_);
  flushed_bytes_ += scratch_.size();
  if (scratch_.empty()) return {};
  return out_.write(scratch_);
}

// After the toggle, the buffer just flushed is the one to compare against and the freshly reset
// one is drawn into.
void Terminal::swap_buffers() {
  buffers_[1 - current_].reset();
  current_ = 1 - current_;
}

common::Result<void> Terminal::clear() {
  if (auto r = erase_placements(); !r) return r;
  // Matches the erased screen: with no old cells or placements recorded, the next flush sends them
  // again. The buffer being drawn is left alone.
  buffers_[1 - current_].reset();
  return out_.write("\x1b[0m\x1b[2J");
}

common::Result<void> Terminal::hide_cursor() {
  // Set before the write, so the destructor tries to show the cursor even when hiding it reported
  // a failure.
  cursor_hidden_ = true;
  return out_.write("\x1b[?25l");
}

common::Result<void> Terminal::show_cursor() {
  cursor_hidden_ = false;
  return out_.write("\x1b[?25h");
}

common::Result<void> Terminal::set_cursor(Position p) {
  return out_.write(fmt::format("\x1b[{};{}H", p.y + 1, p.x + 1));
}

common::Result<void> Terminal::write_raw(std::string_view bytes) { return out_.write(bytes); }

common::Result<void> Terminal::draw(Size size, const std::function<void(Frame&)>& draw) {
  if (auto r = autoresize(size); !r) return r;
  // Made after autoresize, so the callback sees the new area. The frame refers to the buffer and
  // must not be kept after the callback.
  Frame frame(buffer());
  draw(frame);
  // A failed flush returns before the swap, so the previous frame stays the one compared against.
  if (auto r = flush(); !r) return r;
  swap_buffers();
  if (frame.cursor_) {
    if (auto r = show_cursor(); !r) return r;
    return set_cursor(*frame.cursor_);
  }
  return hide_cursor();
}

}  // namespace term
