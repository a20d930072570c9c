// A small full-screen program drawn with the toolkit: a framed header with
// the terminal size, a list, a table and a status line. j/k move the
// selection, q quits. The end-to-end test drives it in a real terminal.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "common/term/block.h"
#include "common/term/decoder.h"
#include "common/term/layout.h"
#include "common/term/list.h"
#include "common/term/paragraph.h"
#include "common/term/resize_signal.h"
#include "common/term/table.h"
#include "common/term/terminal.h"
#include "common/term/tty.h"

namespace {

using namespace term;

void draw(Frame& f, Size size, ListState& state) {
  // The header's 3 rows are its two border lines and one line of text.
  const auto rows = split(f.area(), Direction::Vertical, {Constraint::length(3), Constraint::min(1), Constraint::length(1)});
  Paragraph header;
  header.text = Text({Line("size " + std::to_string(size.width) + "x" + std::to_string(size.height))});
  header.alignment = Alignment::Center;
  header.block = Block::bordered(BorderType::Rounded).titled(Line(" term demo ", Style{}.with(Modifiers::kBold)));
  header.render(rows[0], f.buffer());

  const auto cols = split(rows[1], Direction::Horizontal, {Constraint::percentage(50), Constraint::percentage(50)});
  List list;
  for (int i = 1; i <= 5; ++i) list.items.push_back(ListItem{Line("item " + std::to_string(i)), {}});
  list.block = Block::bordered().titled(" list ");
  list.highlight_symbol = "-> ";
  list.highlight_style = Style{}.with(Modifiers::kReversed);
  list.render(cols[0], f.buffer(), state);

  Table table;
  table.header = Row{{Line("key"), Line("action")}, Style{}.with_fg(Color::named(Named::Cyan)), 1};
  table.rows = {Row{{Line("j, k"), Line("move")}, {}, 0}, Row{{Line("q"), Line("quit")}, {}, 0}};
  table.widths = {Constraint::length(6), Constraint::min(1)};
  table.block = Block::bordered().titled(" keys ");
  table.render(cols[1], f.buffer());

  // A name with an escape sequence in it is shown, never obeyed.
  Paragraph status;
  // Drawn into the buffer, the ESC byte becomes U+FFFD and the [2J after it shows as plain text.
  status.text = Text({Line({Span("wide 世界 "), Span("name: evil\x1b[2Jname", fg(Color::named(Named::Red)))})});
  status.render(rows[2], f.buffer());
}

// Steps before enter_screen can return directly, as there is no screen mode to undo; once it has
// succeeded, failures break out of the loop so that leave_screen still runs.
int run() {
  auto tty = tty_fd();
  if (!tty) return 1;
  // Watching for resizes starts before the first measurement, so one that comes in between is
  // still seen.
  auto resize = ResizeSignal::install();
  if (!resize) return 1;
  auto size = terminal_size(*tty);
  if (!size) return 1;
  if (!enter_screen(*tty, STDOUT_FILENO, false)) return 1;
  FdWriter out(STDOUT_FILENO);
  Terminal terminal(out, *size);
  InputDecoder decoder;
  ListState state{0, 0};
  bool quit = false;
  int status = 0;
  while (!quit) {
    // Drawing comes before waiting: the first frame needs no key, and input handled below shows in
    // the next round's frame.
    if (!terminal.draw(*size, [&](Frame& f) { draw(f, *size, state); })) {
      status = 1;
      break;
    }
    struct pollfd fds[2] = {{*tty, POLLIN, 0}, {resize->fd(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      // A signal that interrupts the wait is no failure; the frame is drawn again and the wait
      // restarted.
      if (errno == EINTR) continue;
      status = 1;
      break;
    }
    if (fds[1].revents & POLLIN) {
      // Drained before measuring: the other way round, a resize between the two would be cleared
      // unseen. If measuring fails, the old size stays.
      resize->drain();
      if (auto now = terminal_size(*tty)) size = now;
    }
    // poll reports a descriptor that is not open at once each time, so going on would spin.
    if (fds[0].revents & POLLNVAL) break;
    // After a hangup or error the read returns 0 or less once no input is left, which ends the
    // loop.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char chunk[256];
      const ssize_t n = ::read(*tty, chunk, sizeof chunk);
      if (n <= 0) break;
      for (const Event& e : decoder.feed(std::string_view(chunk, static_cast<std::size_t>(n)))) {
        const auto* key = std::get_if<KeyEvent>(&e);
        if (key == nullptr || key->code != KeyCode::Char) continue;
        // Only the character is compared, so modifiers make no difference: byte 0x11 arrives as q
        // with Control and quits as well.
        if (key->ch == 'q') quit = true;
        if (key->ch == 'j') state.selected = *state.selected + 1;
        if (key->ch == 'k' && *state.selected > 0) state.selected = *state.selected - 1;
      }
    }
  }
  if (!leave_screen(STDOUT_FILENO, false)) return 1;
  return status;
}

}  // namespace

int main() { return run(); }
