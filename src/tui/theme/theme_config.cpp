/*
 * Turns configuration text into a ThemeConfig and back, and carries changed settings into text
 * that a user may have written by hand. parse_config reads and checks the settings one by one;
 * write_config gives the full text of a configuration. edit_config builds on both: it renders the
 * settings before and after, parses these two texts and the file into trees, and turns the
 * differences into Edits on the file's bytes. Positions maps toml++'s lines and columns to the
 * offsets those edits need. The edited text is parsed again and refused unless it reads as
 * intended.
 */
#include "tui/theme/theme_config.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/control_chars.h"
#include "common/utf8.h"
#include "tui/theme/render_options_toml.h"

namespace tui::theme {

namespace {

// In the order of PanelLayout's values: layout_name indexes with the value and layout_from_name
// casts the index back, so a change to either order must be made in both.
constexpr std::array<std::string_view, 3> LAYOUT_NAMES = {"Auto", "Dual", "Single"};

// `what` is the setting's name and goes into the message.
common::Result<std::string> read_string(const toml::node& node, std::string_view what) {
  if (const auto* s = node.as_string()) return s->get();
  return common::fail(fmt::format("{}: expected a string", what));
}

// An empty array is a valid, empty list. One malformed element fails the whole list, so no entry
// is dropped silently.
common::Result<std::vector<RecentPair>> read_recent_pairs(const toml::node& node) {
  const toml::array* list = node.as_array();
  if (list == nullptr) return common::fail("recent_pairs: expected an array");
  std::vector<RecentPair> pairs;
  for (const toml::node& element : *list) {
    const toml::array* pair = element.as_array();
    // The size is checked before get(0) and get(1) are dereferenced below.
    if (pair == nullptr || pair->size() != 2) {
      return common::fail("recent_pairs: expected arrays of two strings");
    }
    auto before = read_string(*pair->get(0), "recent_pairs");
    if (!before) return common::fail(before.error());
    auto after = read_string(*pair->get(1), "recent_pairs");
    if (!after) return common::fail(after.error());
    pairs.emplace_back(std::filesystem::path(*before), std::filesystem::path(*after));
  }
  return pairs;
}

// A palette is all or nothing: a table with insert_bg alone fails on the next key. Keys outside
// PALETTE_KEYS are not looked at, and the values are checked for being strings, not for being
// colours.
common::Result<CustomPalette> read_custom_palette(const toml::node& node) {
  const toml::table* table = node.as_table();
  if (table == nullptr) return common::fail("custom_palette: expected a table");
  CustomPalette palette;
  for (std::size_t i = 0; i < PALETTE_SIZE; ++i) {
    const toml::node* value = table->get(PALETTE_KEYS[i]);
    if (value == nullptr) {
      return common::fail(fmt::format("custom_palette: missing field `{}`", PALETTE_KEYS[i]));
    }
    auto text = read_string(*value, fmt::format("custom_palette.{}", PALETTE_KEYS[i]));
    if (!text) return common::fail(text.error());
    // Index i means the same colour in at() and in PALETTE_KEYS; write_config relies on this too.
    palette.at(i) = std::move(*text);
  }
  return palette;
}

// A TOML basic string that reads back to `text`.
common::Result<std::string> quote(std::string_view text) {
  // Checked up front for the whole text, so the loop can go byte by byte and copy the parts of a
  // multi-byte character unchanged.
  if (!common::is_valid_utf8(text)) return common::fail("string is not valid UTF-8");
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (common::is_ascii_control(static_cast<unsigned char>(c))) {
          out += fmt::format("\\u{:04X}", static_cast<unsigned>(c));
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Arrays of two or more elements put each element on its own line, indented
// by four blanks whatever the depth, with the closing bracket at the start
// of a line; a single element stays on the bracket's line.
std::string array_text(const std::vector<std::string>& elements) {
  // An empty list comes out as "[]". Elements are not indented again, so a single pair inside the
  // outer list opens with "[[" and closes with "]]" at the start of a line.
  if (elements.size() == 1) return "[" + elements[0] + "]";
  std::string out = "[";
  // The comma after the last element is valid in a TOML array.
  for (const auto& element : elements) out += "\n    " + element + ",";
  if (!elements.empty()) out += "\n";
  return out + "]";
}

// Byte offsets of toml++'s positions (lines from 1, columns from 1 in
// characters) in the text they came from.
class Positions {
 public:
  // Keeps a view, so the text must outlive the object. For "a\nbc\n" the starts are 0, 2 and 5: a
  // final line end opens one more, empty line.
  explicit Positions(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') starts_.push_back(i + 1);
    }
  }
  std::size_t lines() const { return starts_.size(); }
  // Steps over whole characters, not bytes. In "é = 1" the digit is at column 5, and four steps
  // lead to offset 5, because é takes two bytes. A column past the end of its line stops at the
  // line end.
  std::size_t offset(const toml::source_position& at) const {
    std::size_t i = line_start(at.line);
    for (toml::source_index column = 1; column < at.column && i < text_.size() && text_[i] != '\n'; ++column) {
      ++i;
      while (i < text_.size() && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
  }
  // The start of line `line` (from 1); the text's end past its last line.
  std::size_t line_start(std::size_t line) const {
    if (line == 0) return 0;
    return line - 1 < starts_.size() ? starts_[line - 1] : text_.size();
  }
  // The region's end is taken as one past its last character.
  std::string_view slice(const toml::source_region& region) const {
    const std::size_t begin = offset(region.begin);
    return text_.substr(begin, offset(region.end) - begin);
  }

 private:
  std::string_view text_;
  // Ascending offsets, one for each line; never empty, as the first line starts at 0.
  std::vector<std::size_t> starts_;
};

// Replaces the bytes from `begin` up to `end` with `text`; equal offsets make it an insertion.
// Both refer to the file's text before any edit.
struct Edit {
  std::size_t begin, end;
  std::string text;
};

// The last line of the key/value lines that belong to `table` itself, not
// to a table or array of tables with a header of its own; 0 when there are
// none. A table of dotted keys ends where its last value does.
std::size_t last_value_line(std::string_view text, const Positions& at, const toml::table& table) {
  std::size_t last = 0;
  for (const auto& [key, node] : table) {
    // Judged by the line the key stands on: if it opens with a bracket, the key comes from a
    // header and its values belong to that section.
    std::string_view line = text.substr(at.line_start(key.source().begin.line));
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (line.starts_with('[')) continue;
    const toml::table* dotted = node.as_table();
    last = std::max<std::size_t>(last, dotted != nullptr && !dotted->is_inline()
                                           ? last_value_line(text, at, *dotted)
                                           : node.source().end.line);
  }
  return last;
}

// Tells a table opened by a [name] line from one made of dotted keys. edit_config needs to know,
// as a new key is written bare under a header but with the table's name in front otherwise.
bool is_header_table(std::string_view text, const Positions& at, const toml::table& table) {
  if (table.is_inline()) return false;
  const std::size_t begin = at.offset(table.source().begin);
  return begin < text.size() && text[begin] == '[';
}

bool same(const toml::node& a, const toml::node& b) {
  // Different types are unequal even for equal numbers, so 1 and 1.0 differ. This also means that
  // the casts of `b` below cannot give null.
  if (a.type() != b.type()) return false;
  if (const auto* table = a.as_table()) return *table == *b.as_table();
  if (const auto* array = a.as_array()) return *array == *b.as_array();
  return a.visit([&](const auto& value) {
    using T = std::remove_cvref_t<decltype(value)>;
    // The visitor is compiled for tables and arrays as well, which have no value_type; those were
    // answered above, so the other branch is there for the compiler.
    if constexpr (toml::is_value<T>) {
      return value == *b.as<typename T::value_type>();
    } else {
      return false;
    }
  });
}

// Turns the exception toml++ throws into a failed Result, so edit_config has one way of failing.
common::Result<toml::table> parse_tree(std::string_view text) {
  try {
    return toml::parse(text);
  } catch (const toml::parse_error& error) {
    return common::fail(std::string(error.description()));
  }
}

}  // namespace

std::string_view layout_name(PanelLayout layout) {
  // at() throws for a value outside the table.
  return LAYOUT_NAMES.at(static_cast<std::size_t>(layout));
}

// Exact match including case: "dual" gives nullopt.
std::optional<PanelLayout> layout_from_name(std::string_view name) {
  for (std::size_t i = 0; i < LAYOUT_NAMES.size(); ++i) {
    if (LAYOUT_NAMES[i] == name) return static_cast<PanelLayout>(i);
  }
  return std::nullopt;
}

// An absent key keeps the default from ThemeConfig and an unknown key is ignored, but the first
// bad value fails the whole text. No partly read configuration is returned.
common::Result<ThemeConfig> parse_config(std::string_view text) {
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& error) {
    return common::fail(fmt::format("{} at line {}, column {}", error.description(),
                                    error.source().begin.line, error.source().begin.column));
  }

  ThemeConfig config;
  if (const toml::node* node = root.get("theme")) {
    auto name = read_string(*node, "theme");
    if (!name) return common::fail(name.error());
    auto theme = theme_from_file_name(*name);
    if (!theme) return common::fail(fmt::format("theme: unknown variant `{}`", *name));
    config.theme = *theme;
  }
  if (const toml::node* node = root.get("layout")) {
    auto name = read_string(*node, "layout");
    if (!name) return common::fail(name.error());
    auto layout = layout_from_name(*name);
    if (!layout) return common::fail(fmt::format("layout: unknown variant `{}`", *name));
    config.layout = *layout;
  }
  if (const toml::node* node = root.get("recent_pairs")) {
    auto pairs = read_recent_pairs(*node);
    if (!pairs) return common::fail(pairs.error());
    config.recent_pairs = std::move(*pairs);
  }
  if (const toml::node* node = root.get("custom_palette")) {
    auto palette = read_custom_palette(*node);
    if (!palette) return common::fail(palette.error());
    config.custom_palette = std::move(*palette);
  }
  if (const toml::node* node = root.get("syntax_theme")) {
    auto name = read_string(*node, "syntax_theme");
    if (!name) return common::fail(name.error());
    config.syntax_theme = std::move(*name);
  }
  if (const toml::node* node = root.get("node_highlight")) {
    const auto* value = node->as_boolean();
    if (value == nullptr) return common::fail("node_highlight: expected a boolean");
    config.node_highlight = value->get();
  }
  if (const toml::node* node = root.get("render_options")) {
    auto options = render_options_from_toml(*node);
    if (!options) return common::fail(std::move(options.error()).context("render_options"));
    config.render_options = *options;
  }
  if (const toml::node* node = root.get("wide_columns")) {
    const auto* value = node->as_integer();
    // The range is checked before the narrowing cast, which would turn 70000 into 4464.
    if (value == nullptr || value->get() < 0 || value->get() > 65535) {
      return common::fail("wide_columns: expected an integer from 0 to 65535");
    }
    config.wide_columns = static_cast<std::uint16_t>(value->get());
  }
  return config;
}

// The full text in a fixed order. Fails when a path, the syntax theme or a palette value is not
// valid UTF-8, as TOML cannot hold it. edit_config also uses this text as the source of the values
// it inserts.
common::Result<std::string> write_config(const ThemeConfig& config) {
  std::vector<std::string> pairs;
  for (const auto& [before, after] : config.recent_pairs) {
    auto b = quote(before.native());
    if (!b) return common::fail(std::move(b.error()).context("recent_pairs"));
    auto a = quote(after.native());
    if (!a) return common::fail(std::move(a.error()).context("recent_pairs"));
    pairs.push_back(array_text({*b, *a}));
  }
  auto syntax_theme = quote(config.syntax_theme);
  if (!syntax_theme) return common::fail(std::move(syntax_theme.error()).context("syntax_theme"));

  std::string out;
  out += fmt::format("theme = \"{}\"\n", file_name(config.theme));
  out += fmt::format("layout = \"{}\"\n", layout_name(config.layout));
  out += fmt::format("recent_pairs = {}\n", array_text(pairs));
  out += fmt::format("syntax_theme = {}\n", *syntax_theme);
  out += fmt::format("node_highlight = {}\n", config.node_highlight);
  // Tests whether a width is set, not its value, so a width of 0 is written.
  if (config.wide_columns) out += fmt::format("wide_columns = {}\n", *config.wide_columns);

  // Tables come after the plain keys, since a key below a header would belong to that table.
  out += "\n[custom_palette]\n";
  for (std::size_t i = 0; i < PALETTE_SIZE; ++i) {
    auto value = quote(config.custom_palette.at(i));
    if (!value) {
      return common::fail(
          std::move(value.error()).context(fmt::format("custom_palette.{}", PALETTE_KEYS[i])));
    }
    out += fmt::format("{} = {}\n", PALETTE_KEYS[i], *value);
  }

  out += "\n";
  out += render_options_to_toml(config.render_options);
  return out;
}


// `before` should be what `text` loads as: a setting that is equal in `before` and `after` is not
// touched, and the last check compares the outcome with the whole of `after`.
common::Result<std::string> edit_config(std::string_view text, const ThemeConfig& before,
                                        const ThemeConfig& after) {
  // Both sides go through the same writer, so a difference between the trees is a difference in
  // settings and not in layout.
  auto old_text = write_config(before);
  if (!old_text) return common::fail(std::move(old_text.error()));
  auto new_text = write_config(after);
  if (!new_text) return common::fail(std::move(new_text.error()));
  auto file = parse_tree(text);
  auto old_tree = parse_tree(*old_text);
  auto new_tree = parse_tree(*new_text);
  if (!file || !old_tree || !new_tree) return common::fail("the settings do not read back as TOML");
  // Two maps for two texts: file_at gives the places to edit, new_at the text of the new values.
  const Positions file_at(text);
  const Positions new_at(*new_text);
  // One CRLF anywhere in the file is enough for inserted lines to end that way.
  const std::string eol = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";

  // What the file must read as: itself, with each changed setting set.
  toml::table expected = *file;
  std::vector<Edit> edits;
  // Lines go in at a line's start; a text without a final line end gets one.
  auto insert_after_line = [&](std::size_t line, std::string lines) {
    std::size_t at = file_at.line_start(line + 1);
    if (line >= file_at.lines()) at = text.size();
    // Without this, a key added after a last line "a = 1" with no line end would run on from it.
    if (at == text.size() && !text.empty() && text.back() != '\n') lines = eol + lines;
    edits.push_back({at, at, std::move(lines)});
  };
  auto entry = [&](std::string_view key, const toml::node& value) {
    return fmt::format("{} = {}{}", key, new_at.slice(value.source()), eol);
  };

  for (const auto& [key, new_node] : *new_tree) {
    const toml::node* old_node = old_tree->get(key);
    // An unchanged setting is left alone even when the file lacks it, so defaults are not spelled
    // out in a user's file.
    if (old_node != nullptr && same(*old_node, new_node)) continue;
    const toml::node* in_file = file->get(key);
    if (const toml::table* new_table = new_node.as_table()) {
      const toml::table* file_table = in_file != nullptr ? in_file->as_table() : nullptr;
      if (in_file != nullptr && file_table == nullptr) return common::fail(fmt::format("{} is not a table", key.str()));
      if (file_table == nullptr) {
        // A table the file lacks comes whole, so that it loads on its own.
        std::string section = eol + "[" + std::string(key.str()) + "]" + eol;
        // In the order write_config gives them.
        std::vector<std::pair<std::size_t, std::string>> lines;
        for (const auto& [leaf, value] : *new_table) {
          lines.emplace_back(value.source().begin.line, entry(leaf.str(), value));
        }
        // A toml++ table iterates by key name; sorting by source line restores the written order.
        std::sort(lines.begin(), lines.end());
        for (auto& [line, entry_text] : lines) section += entry_text;
        // A new section goes to the end of the file, since lines below its header would become
        // part of it.
        insert_after_line(file_at.lines(), std::move(section));
        expected.insert_or_assign(key, *new_table);
        continue;
      }
      const toml::table* old_table = old_node != nullptr ? old_node->as_table() : nullptr;
      toml::table* expected_table = expected.get(key)->as_table();
      std::vector<std::pair<std::size_t, std::string>> missing;
      for (const auto& [leaf, value] : *new_table) {
        const toml::node* old_value = old_table != nullptr ? old_table->get(leaf) : nullptr;
        // Leaves are compared singly, so changing one option leaves the others as the user wrote
        // them.
        if (old_value != nullptr && same(*old_value, value)) continue;
        expected_table->insert_or_assign(leaf, value);
        if (const toml::node* present = file_table->get(leaf)) {
          // Covers the value alone, so the key, the spacing and a comment at the end of the line
          // stay.
          edits.push_back({file_at.offset(present->source().begin), file_at.offset(present->source().end),
                           std::string(new_at.slice(value.source()))});
        } else {
          missing.emplace_back(value.source().begin.line, entry(leaf.str(), value));
        }
      }
      if (missing.empty()) continue;
      std::sort(missing.begin(), missing.end());
      // An inline table takes new pairs inside its braces, not on lines of their own.
      if (file_table->is_inline()) {
        // Before the closing brace and the blanks that lead to it.
        std::size_t close = file_at.offset(file_table->source().end) - 1;
        if (!file_table->empty()) {
          while (close > 0 && (text[close - 1] == ' ' || text[close - 1] == '\t')) --close;
        }
        std::string added;
        for (auto& [line, entry_text] : missing) {
          std::string_view pair = entry_text;
          // entry() ends in a line end, which must not land inside the braces.
          pair.remove_suffix(eol.size());
          added += (file_table->empty() && added.empty() ? " " : ", ") + std::string(pair);
        }
        // `{ a = 1 }` becomes `{ a = 1, b = 2 }`: the text goes in after the 1, and the blank
        // before the brace stays. An empty `{}` becomes `{ b = 2 }`.
        edits.push_back({close, close, file_table->empty() ? added + " " : added});
        continue;
      }
      std::string lines;
      const bool header = is_header_table(text, file_at, *file_table);
      for (auto& [line, entry_text] : missing) {
        // Under a header the bare key is enough; among dotted keys it needs the prefix, as in
        // render_options.leading_whitespace.
        lines += header ? entry_text : std::string(key.str()) + "." + entry_text;
      }
      std::size_t last = last_value_line(text, file_at, *file_table);
      // A header with no values below it takes the new lines directly after itself.
      if (last == 0 && header) last = file_table->source().begin.line;
      if (last == 0) return common::fail(fmt::format("no place for the keys of {}", key.str()));
      insert_after_line(last, std::move(lines));
      continue;
    }
    // Plain values and arrays are replaced as a whole, so recent_pairs is written anew even if one
    // pair moved.
    expected.insert_or_assign(key, new_node);
    if (in_file != nullptr) {
      edits.push_back({file_at.offset(in_file->source().begin), file_at.offset(in_file->source().end),
                       std::string(new_at.slice(new_node.source()))});
    } else {
      // After the file's last top-level key, or first of all.
      insert_after_line(last_value_line(text, file_at, *file), entry(key.str(), new_node));
    }
  }
  // Edits add or replace but do not delete. A width that was set and is now unset therefore fails
  // when the file has the key, instead of leaving the old value in place.
  for (const auto& [key, old_node] : *old_tree) {
    if (new_tree->get(key) == nullptr && file->get(key) != nullptr) {
      return common::fail(fmt::format("{} cannot be removed", key.str()));
    }
  }

  // From the end, so that earlier offsets still hold; insertions at one
  // place keep the order they were made in.
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
  std::string out(text);
  for (auto it = edits.begin(); it != edits.end();) {
    auto same = it;
    std::string joined;
    // Insertions at one offset are joined first. Put in one at a time, "x" and then "y" at offset
    // 10 would come out as "yx".
    while (same != edits.end() && same->begin == it->begin && same->end == same->begin) {
      joined += same->text;
      ++same;
    }
    if (same == it) {
      out.replace(it->begin, it->end - it->begin, it->text);
      ++it;
    } else {
      out.insert(it->begin, joined);
      it = same;
    }
  }

  auto reread = parse_tree(out);
  // Compares everything the file holds, unknown keys included, so an edit that put a key into the
  // wrong table is caught here. Comments and spacing are not part of the trees.
  if (!reread || *reread != expected) return common::fail("the edited file would not keep the rest as it was");
  auto config = parse_config(out);
  // The second check is by settings: it fails when `before` did not match the file and an
  // unchanged field therefore kept another value.
  if (!config || *config != after) return common::fail("the edited file would not load as the new settings");
  return out;
}

}  // namespace tui::theme
