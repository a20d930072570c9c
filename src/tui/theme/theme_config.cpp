#include "tui/theme/theme_config.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <array>
#include <cstddef>

#include "common/control_chars.h"
#include "common/utf8.h"
#include "tui/theme/render_options_toml.h"

namespace tui::theme {

namespace {

constexpr std::array<std::string_view, 3> LAYOUT_NAMES = {"Auto", "Dual", "Single"};

common::Result<std::string> read_string(const toml::node& node, std::string_view what) {
  if (const auto* s = node.as_string()) return s->get();
  return common::fail(fmt::format("{}: expected a string", what));
}

common::Result<std::vector<RecentPair>> read_recent_pairs(const toml::node& node) {
  const toml::array* list = node.as_array();
  if (list == nullptr) return common::fail("recent_pairs: expected an array");
  std::vector<RecentPair> pairs;
  for (const toml::node& element : *list) {
    const toml::array* pair = element.as_array();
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
    palette.at(i) = std::move(*text);
  }
  return palette;
}

// A TOML basic string that reads back to `text`.
common::Result<std::string> quote(std::string_view text) {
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
  if (elements.size() == 1) return "[" + elements[0] + "]";
  std::string out = "[";
  for (const auto& element : elements) out += "\n    " + element + ",";
  if (!elements.empty()) out += "\n";
  return out + "]";
}

}  // namespace

std::string_view layout_name(PanelLayout layout) {
  return LAYOUT_NAMES.at(static_cast<std::size_t>(layout));
}

std::optional<PanelLayout> layout_from_name(std::string_view name) {
  for (std::size_t i = 0; i < LAYOUT_NAMES.size(); ++i) {
    if (LAYOUT_NAMES[i] == name) return static_cast<PanelLayout>(i);
  }
  return std::nullopt;
}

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
    if (value == nullptr || value->get() < 0 || value->get() > 65535) {
      return common::fail("wide_columns: expected an integer from 0 to 65535");
    }
    config.wide_columns = static_cast<std::uint16_t>(value->get());
  }
  return config;
}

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
  if (config.wide_columns) out += fmt::format("wide_columns = {}\n", *config.wide_columns);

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

}  // namespace tui::theme
