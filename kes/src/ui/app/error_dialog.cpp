// The dialog that tells why capture groups are off for this session.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/term/block.h"
#include "common/term/clear.h"
#include "common/term/decoder.h"
#include "common/term/paragraph.h"
#include "common/term/tty.h"
#include "ui/app/app.h"
#include "ui/line/item.h"

namespace ui::app {

// Blocks until Enter, Esc or q is pressed, then clears the screen and returns success. Failures to
// clear, size, draw, wait or read go back to the caller.
common::Result<void> show_error_dialog(term::Terminal& terminal, int tty, const std::string& text) {
  if (auto c = terminal.clear(); !c) return c;
  const std::size_t lines = line::item::split_lines(text).size();
  // Lives outside the loop so that whatever it holds from one read is still there at the next.
  term::InputDecoder decoder;
  while (true) {
    // Asked again on each pass, so the box follows a resized window at the next redraw.
    auto size = term::terminal_size(tty);
    if (!size) return std::unexpected(size.error());
    auto drawn = terminal.draw(*size, [&](term::Frame& f) {
      const term::Rect a = f.area();
      const std::uint16_t w = static_cast<std::uint16_t>(a.width / 2);
      // The rows the text wraps to, not its lines: a long sentence takes
      // several. Past half the screen the box goes on to its bottom edge.
      std::size_t rows = 0;
      // Two columns go to the border and two to the inner margin of 1.
      const std::uint16_t text_width = w > 4 ? static_cast<std::uint16_t>(w - 4) : 1;
      for (const term::Line& l : term::Text::raw(text).lines)
        rows += std::max<std::size_t>(1, term::wrap_line(l, text_width, true).size());
      // The box starts a quarter of the way down, so this is the height left below it. With 80x24,
      // it is 40 wide, starts at row 6 and may be 18 high; five rows of text make it 11.
      const std::size_t most = std::max<std::size_t>(a.height / 2, a.height - a.height / 4);
      const std::uint16_t h = static_cast<std::uint16_t>(std::min(std::max(lines, rows) + 6, most));
      const term::Rect box{static_cast<std::uint16_t>(a.width / 4),
                           static_cast<std::uint16_t>(a.height / 4), w, h};
      term::Block block = term::Block::bordered().titled(term::Line("Unsupported Arguments!"));
      block.render(box, f.buffer());
      term::Paragraph p;
      p.text = term::Text::raw(text);
      p.wrap = term::Wrap{true};
      p.render(block.inner(box).inner(1), f.buffer());
    });
    if (!drawn) return drawn;
    struct pollfd fd = {tty, POLLIN, 0};
    if (::poll(&fd, 1, -1) < 0) {
      // A signal that interrupts the wait leads to a redraw, not an error.
      if (errno == EINTR) continue;
      return common::fail(common::Error::last_os("failed to wait for input"));
    }
    char buf[256];
    const ssize_t n = ::read(tty, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes means the terminal has ended. Going round again would spin, since poll keeps
    // reporting such a descriptor as ready.
    if (n <= 0) return common::fail(common::Error::last_os("failed to read input"));
    for (const auto& e : decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)))) {
      const auto* key = std::get_if<term::KeyEvent>(&e);
      if (key && (key->code == term::KeyCode::Enter || key->code == term::KeyCode::Esc ||
                  (key->code == term::KeyCode::Char && key->ch == U'q'))) {
        return terminal.clear();
      }
    }
  }
}

}  // namespace ui::app
