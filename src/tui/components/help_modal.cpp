/*
 * Shows a scrollable key reference under a legend of the theme's colours, and also offers the same
 * reference as data. One raw string feeds both: help_lines splits it into lines once, draw prints
 * those lines, and help_keys picks the key names out of them by column position. The spacing of
 * the text is therefore part of its meaning. Keys change only the scroll offset, which draw passes
 * on unclamped, and closing is left to whoever receives DialogCancelled.
 */
#include "tui/components/help_modal.h"

#include <string>

#include "common/term/block.h"
#include "common/term/clear.h"
#include "common/term/paragraph.h"
#include "common/term/text.h"
#include "tui/term_color.h"

namespace tui::components::help_modal {

namespace {

// help_keys reads this by position, so edits must keep the columns. Text at column 0 starts a new
// section, a key label has 17 columns (2 to 18) before its description, and a continuation line
// needs a blank at column 2 or its words would be taken for a key. A line's description must reach
// past column 19 for the line to count at all.
constexpr std::string_view kText = R"HELP(
Navigation
  Tab              Switch the active panel (Before/After)
  h/j/k/l          Move the cursor left/down/up/right
  Arrow keys       Same as h/j/k/l
  Enter            Jump to the counterpart of the range under the cursor (again: jump back)
  n/p              Jump to the next/previous change, skipping unchanged lines.
                   Walks both panels as one ordered sequence, switching sides when
                   that is where the next change is - so an insertion with nothing
                   on the before side is reached like any other change.
  g                Go to a line number
  /                Search the focused panel (smart-case; Enter jumps to nearest, Esc cancels)
                   Bare Enter repeats the last search; Enter on an erased query clears highlights
  >/<              Jump to the next/previous search match
  Ctrl-d/Ctrl-u    Move the cursor half a page down/up
  Ctrl-e/Ctrl-y    Scroll the view one line without moving the cursor
  Page Up/Down     Scroll by a page
  Home/End         Jump to the top/bottom of the file
  Mouse            Wheel scrolls; a click places the cursor and focuses that panel.
                   A drag selects text in one panel and copies it on release (OSC 52;
                   in tmux, set-clipboard on). Shift-drag uses the terminal's own selection

Files and diffing
  o                Open a file selector for the active panel
  1-9              On the empty start screen: reopen one of the recent file pairs
  r                Reload both files from disk and re-diff (keeps the cursor position)
  e                Open the focused panel's file in $VISUAL/$EDITOR at the cursor line
  G                Review git changes: a picker of the repository's unstaged files, staged
                   files, and recent commits (Enter unfolds a commit into its files).
                   Enter on a file opens its diff - index vs working tree, HEAD vs index,
                   or parent vs commit. `veltrane --review` starts here.
  ]/[              Next/previous file of the set the reviewed file came from
  Esc              While a diff is computing: cancel it and keep the previous result

Pictures
  t                For a pair of pictures (PNG, JPEG, GIF, WebP, BMP, ICO, TIFF, and Windows
                   .cur and .ani cursors): cycle the
                   view - side by side with the changed regions outlined in pink,
                   changed areas (the changed regions alone, the rest left blank), difference
                   (changed pixels over the faded after picture), blend, swipe. Drawn as
                   pixels where the terminal speaks kitty, sixel or iTerm2 graphics, in
                   half blocks elsewhere
  h/l, Left/Right  In the swipe view: move the divider between before and after
  ,/. and Space    For an animation: step a frame back or on, play or pause
  +/-, HJKL        Zoom in or out (up to 32x) on the same part of before and after; pan
                   with Shift+h/j/k/l while zoomed
  b                Draw every picture in half blocks, or with the terminal's graphics again:
                   for a terminal that claimed pictures it cannot show (crossed-out boxes).
                   VELTRANE_GRAPHICS=halfblocks starts that way and sends no graphics query

Archives and other containers
  j/k, Down/Up     For a pair of archives (zip, jar, tar, gzip, xz, bzip2), cursor themes
                   (X cursors, Hyprland .hlc), fonts (TTF, OTF, WOFF, WOFF2, EOT), message
                   catalogs (.mo, .qm) or PDFs: move through the members that changed, were
                   added or were removed; the selected one shows beside the list - text as
                   a line diff, pictures, glyphs and pages as above
  a                Show every member, unchanged ones too, or only the changed again
  g                Show every changed member that is a picture at once, as a grid on each
                   side - a font's changed glyphs, a theme's changed cursors
  J/K, PgDn/PgUp   In a text member - diffed by Veltrane as its language, a Java class file
                   as a listing of its methods and what they call - jump to the next or
                   previous change, or page; long lines are wrapped, long unchanged runs cut
  Enter            Open a text member in the full diff view, or a member that is itself an
                   archive in place; Backspace comes back out

Appearance
  M, c             Open the settings menu, full screen, on its Highlighting tab (M) or its
                   Colors tab (c). Tab / Shift-Tab switch tabs; every change is applied
                   and saved to the config the moment it is made, so Enter or Esc only
                   close it and nothing is undone on the way out.
                   Highlighting: the Minimal and Extended presets (also 1/2), then a
                   checkbox per setting in three groups, an example diff in the open
                   file's language (Rust when none is open) painted as you choose, and
                   the selected row's effect on it in bold and marked with a diamond in
                   the gutter; the last row is the node highlight (H).
                   Layout: the panel layout (v), and the width from which auto shows
                   two panels, 160 columns unless changed there or, for one run, by
                   VELTRANE_WIDE_COLUMNS.
                   Colors: the Theme and syntax-theme dropdowns, syntax highlighting on
                   or off (S), and one editable color per diff operation, the cursor
                   counterpart, search matches, and the Before/After titles. Enter
                   edits a color (type #rrggbb; Esc cancels the edit); editing any
                   color forks the selection to Custom, leaving the presets untouched.
                   Up/Down moves within a tab, Left/Right changes a value, Space toggles.
  v                Cycle the panel layout: auto / dual / single (persisted)
  S                Toggle syntax highlighting
  H                Toggle the node highlight (off by default): the range under the
                   cursor, and its match on the other panel, highlight when part of a
                   real change. Unchanged content is never highlighted either way.

Other
  ?                Toggle this help
  q or Esc         Quit, from the viewer. In a dialog, Esc closes the dialog and q is
                   an ordinary letter (a search for 'query' does not end the session)
  Ctrl-C           Quit, from any screen (terminal only; in a browser it copies)
  Ctrl-Z           Suspend to the shell (Unix); `fg` comes back to the same view

About
  veltrane - fast, robust, accurate content-aware diffing
)HELP";

// ch is compared only for Char keys, so whatever it holds for a special key such as Esc or Down
// cannot match a letter.
bool is_char(const term::KeyEvent& key, char32_t c) { return key.code == term::KeyCode::Char && key.ch == c; }

}  // namespace

// Split on the first call and kept for the life of the program. The views point into kText, which
// has static storage, so callers may hold on to them.
const std::vector<std::string_view>& help_lines() {
  static const std::vector<std::string_view> lines = [] {
    std::vector<std::string_view> out;
    // Left in place, that break would become an empty first line above "Navigation".
    std::string_view rest = kText.substr(1);  // the raw string's first line break
    // The text ends in a line break, so rest is empty after the last line and no blank entry
    // follows it. Blank lines inside do count: "a\n\nb\n" gives "a", "" and "b".
    while (!rest.empty()) {
      const auto end = rest.find('\n');
      out.push_back(rest.substr(0, end));
      // The npos case needs its own branch: npos + 1 wraps to 0, nothing would be removed, and the
      // loop would never end.
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return out;
  }();
  return lines;
}

// Walks the lines in order, remembering the latest heading, and cuts the label out of each line
// that starts an entry. The returned views point into kText and outlive the call.
std::vector<HelpKey> help_keys() {
  // Keys sit two columns in, their description at column 19; a section
  // heading starts at column 0; the About section names no keys.
  constexpr std::size_t kDescription = 19;
  std::vector<HelpKey> out;
  std::string_view section;
  for (std::string_view line : help_lines()) {
    // Must come before the look at line[0], which a blank line does not have.
    if (line.empty()) continue;
    // Any character other than a space at column 0 makes the whole line the current section, and
    // it yields no entry of its own.
    if (line[0] != ' ') {
      section = line;
      continue;
    }
    // The length test guards line[2] and the cut below, so it has to stand before them. "About" is
    // skipped by name because its one line has text at column 2 and would otherwise give the key
    // "veltrane - fast,".
    if (section == "About" || line.size() <= kDescription || line[2] == ' ') continue;
    std::string_view keys = line.substr(2, kDescription - 2);
    // Strips the padding: "h/l, Left/Right" is 15 characters followed by two spaces, and
    // find_last_not_of returns 14, so 15 are kept. A character is always found, as column 2 was
    // just seen to be no space.
    keys = keys.substr(0, keys.find_last_not_of(' ') + 1);
    out.push_back({section, keys});
  }
  return out;
}

// An action means the key was used: DialogCancelled asks the caller to close the modal, Render
// asks for a redraw. Other keys, "q" among them, return nullopt and leave the scroll as it was.
std::optional<actions::Action> HelpModal::handle_key_event(const term::KeyEvent& key) {
  if (key.code == term::KeyCode::Esc || is_char(key, '?')) return actions::DialogCancelled{};
  if (key.code == term::KeyCode::Down || is_char(key, 'j')) {
    // Stops at the top of the 16-bit range, since one more step would wrap to 0 and jump back to
    // the start. The length of the text is not the limit here.
    if (scroll < 0xFFFF) ++scroll;
    return actions::Render{};
  }
  if (key.code == term::KeyCode::Up || is_char(key, 'k')) {
    // scroll is unsigned, so a step up from 0 would wrap to 65535 and show an empty box.
    if (scroll > 0) --scroll;
    return actions::Render{};
  }
  return std::nullopt;
}

void HelpModal::draw(term::Buffer& buffer, term::Rect area) const {
  // Looked up on each draw, so a change of theme, or of the custom palette, shows the next time
  // the modal is drawn.
  const theme::OverlayPalette colours = theme::palette(theme);
  const term::Color text = to_term(colours.overlay_fg);
  // Each label is painted in the overlay text colour on the background it explains, so the legend
  // also shows how readable that pair is.
  const auto label = [&](std::string_view s, const theme::Color& background) {
    return term::Span(std::string(s), term::fg(text).with_bg(to_term(background)));
  };
  term::Paragraph p;
  p.text.lines.emplace_back("Colors (current theme)");
  term::Line legend;
  // The plain spans between labels keep neighbouring backgrounds from running together. The spaces
  // inside each label are coloured and belong to the swatch.
  legend.spans = {term::Span("  "),
                  label(" inserted ", colours.insert_bg),
                  term::Span(" "),
                  label(" deleted ", colours.delete_bg),
                  term::Span(" "),
                  label(" moved ", colours.move_bg),
                  term::Span(" "),
                  label(" updated ", colours.update_bg),
                  term::Span(" "),
                  label(" cursor/counterpart ", colours.cross_highlight_bg),
                  term::Span(" "),
                  label(" search match ", colours.search_bg)};
  p.text.lines.push_back(std::move(legend));
  // Heading, legend and this blank line make three lines ahead of the reference, so "Navigation"
  // reaches the top row at scroll 3 and the "Tab" line at scroll 4.
  p.text.lines.emplace_back("");
  for (std::string_view line : help_lines()) p.text.lines.emplace_back(std::string(line));
  term::Block block = term::Block::bordered().titled(term::Line(
      " Help - j/k scroll, ? or Esc to close ", term::fg(term::Color::named(term::Named::Cyan)).with(term::Modifiers::kBold)));
  block.border_style = term::fg(term::Color::named(term::Named::Cyan));
  p.block = block;
  // Passed on as it stands: an offset beyond the last line leaves the bordered box with no text in
  // it.
  p.scroll_y = scroll;
  // The modal lies over whatever was drawn before, so the area is wiped first; otherwise old cells
  // could show through where the paragraph writes nothing.
  term::clear(area, buffer);
  p.render(area, buffer);
}

}  // namespace tui::components::help_modal
