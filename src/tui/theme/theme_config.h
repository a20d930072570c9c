// The configuration file's record and its TOML text, both ways.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "diff/text/render_options.h"
#include "tui/theme/palette.h"

namespace tui::theme {

enum class PanelLayout : std::uint8_t { Auto, Dual, Single };
std::string_view layout_name(PanelLayout layout);
std::optional<PanelLayout> layout_from_name(std::string_view name);

// (before path, after path)
using RecentPair = std::pair<std::filesystem::path, std::filesystem::path>;

// Every field has a default, so every load yields a complete record.
struct ThemeConfig {
  OverlayTheme theme = OverlayTheme::Dracula;
  PanelLayout layout = PanelLayout::Auto;
  std::vector<RecentPair> recent_pairs;  // newest first
  CustomPalette custom_palette;
  std::string syntax_theme;  // empty: none chosen
  bool node_highlight = false;
  diff::text::render_options::RenderOptions render_options;
  // Terminal width from which the Auto layout shows both panels.
  std::optional<std::uint16_t> wide_columns;

  friend bool operator==(const ThemeConfig&, const ThemeConfig&) = default;
};

// Maps TOML text onto a record; missing keys keep their defaults and unknown
// keys are ignored. The error says what broke, for logs: users are only
// ever shown "Bad TOML data".
common::Result<ThemeConfig> parse_config(std::string_view text);

// The whole file: top-level keys, then the palette and render-option tables,
// always in the same order. Fails for strings that are not UTF-8.
common::Result<std::string> write_config(const ThemeConfig& config);

// `text`, which loads as `before`, with only the settings that differ in
// `after` changed: comments, order, unknown keys and other tables stay as
// they were. A changed value is replaced where it stands; a missing key
// goes after the last key of its table, a missing table at the end with
// every key. Fails, rather than lose anything, when the result would not
// load as `after` with everything else unchanged.
common::Result<std::string> edit_config(std::string_view text, const ThemeConfig& before,
                                        const ThemeConfig& after);

}  // namespace tui::theme
