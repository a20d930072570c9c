// The colouring of a panel's text: its lines, each cut into pieces that
// carry the syntax theme's foreground.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code/language.h"
#include "common/term/text.h"
#include "tui/syntax/syntax_set.h"

namespace tui::widgets::code_viewer {

inline constexpr std::string_view kDefaultTheme = "base16-ocean.dark";

struct HighlightSettings {
  std::optional<std::string> theme_name;  // none: the default theme
  bool enabled = true;
  friend bool operator==(const HighlightSettings&, const HighlightSettings&) = default;
};

std::string describe(const HighlightSettings& settings);

// One text coloured away from the interface thread, with what it was
// coloured for, so that a panel can tell whether it may reuse it.
struct Highlighted {
  std::string contents;
  std::optional<code::Language> language;
  HighlightSettings settings;
  std::vector<term::Line> lines;

  static Highlighted compute(std::string_view path, std::string_view text, HighlightSettings settings);

  // Whether these lines stand for `text` in `language` under `settings`, so
  // that a panel may take them over instead of colouring again.
  bool reusable_for(std::string_view text, std::optional<code::Language> language,
                    const HighlightSettings& settings) const {
    return contents == text && this->language == language && this->settings == settings;
  }
};

std::string describe(const Highlighted& highlighted);

// The process-wide sets, built on first use.
struct SyntaxSetHandle {
  const syntax::SyntaxSet& operator*() const;
  const syntax::SyntaxSet* operator->() const { return &**this; }
};
struct ThemeSetHandle {
  const syntax::ThemeSet& operator*() const;
  const syntax::ThemeSet* operator->() const { return &**this; }
};
inline constexpr SyntaxSetHandle SYNTAX_SET{};
inline constexpr ThemeSetHandle THEME_SET{};

// The syntax name a language is coloured with; none for plain lines.
std::optional<std::string_view> syntax_name(std::optional<code::Language> language);

// Lines cut at line feeds, a carriage return before a line feed dropped;
// no line after a final line feed.
std::vector<std::string_view> split_lines(std::string_view text);

// One styled line per line of `text`; plain lines when colouring is off,
// the language has no syntax, or the highlighter fails on any line.
std::vector<term::Line> highlighted_lines(std::string_view text, std::optional<code::Language> language,
                                          const HighlightSettings& settings);
// The same over given sets (for tests).
std::vector<term::Line> highlighted_lines(std::string_view text, std::string_view syntax, const HighlightSettings& settings,
                                          const syntax::SyntaxSet& syntaxes, const syntax::ThemeSet& themes);

using HighlightPair = std::shared_ptr<const std::array<Highlighted, 2>>;

struct Side {
  std::string_view path;
  std::string_view text;
  HighlightSettings settings;
};

// Both sides at once, the before side on a worker thread; none when the
// worker failed.
HighlightPair highlight_sides(const Side& before, const Side& after);

}  // namespace tui::widgets::code_viewer
