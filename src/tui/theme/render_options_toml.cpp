/*
 * Converts the render options between their struct and their TOML table, driven by OPTIONS so that
 * keys and fields stay matched by index. Reading checks the kind of each present value first and
 * only then fills the fields, taking missing ones from WHEN_MISSING. Errors name the offending
 * value through describe, and a failed read returns no partly filled options.
 */
#include "tui/theme/render_options_toml.h"

#include <fmt/format.h>

#include <array>
#include <optional>

namespace tui::theme {

using diff::text::render_options::OPTIONS;
using diff::text::render_options::RenderOptions;

namespace {

// Value of a key missing from a table that is present; nullopt: required.
constexpr std::array<std::optional<bool>, RenderOptions::COUNT> WHEN_MISSING = {
    std::nullopt, std::nullopt, false, true, true, true, false, false, false, false};

std::string describe(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: {
      std::string out = "string \"";
      for (char c : node.as_string()->get()) {
        // Quotes and backslashes are escaped so the end of the string stays clear: a"b is shown as
        // "a\"b".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
      }
      return out + "\"";
    }
    case toml::node_type::integer:
      return fmt::format("integer `{}`", node.as_integer()->get());
    case toml::node_type::floating_point:
      return fmt::format("floating point `{}`", node.as_floating_point()->get());
    case toml::node_type::boolean:
      return fmt::format("boolean `{}`", node.as_boolean()->get());
    case toml::node_type::array:
      return "sequence";
    case toml::node_type::table:
      return "map";
    case toml::node_type::date:
    case toml::node_type::time:
    case toml::node_type::date_time:
      return "datetime";
    case toml::node_type::none:
      break;
  }
  return "unit value";
}

}  // namespace

common::Result<RenderOptions> render_options_from_toml(const toml::node& value) {
  const toml::table* table = value.as_table();
  if (table == nullptr) {
    return common::fail(
        fmt::format("invalid type: {}, expected struct RenderOptions", describe(value)));
  }
  RenderOptions options;
  // Wrong kinds first, then missing keys, each in field order.
  for (std::size_t i = 0; i < RenderOptions::COUNT; ++i) {
    // Only known keys are looked up, so an unknown key in the table is ignored.
    const toml::node* node = table->get(OPTIONS[i].key);
    // There is no conversion: 1 and "yes" are errors. With leading_whitespace = 1 and
    // structural_punctuation absent, the wrong kind is reported, not the missing key.
    if (node != nullptr && !node->is_boolean()) {
      return common::fail(fmt::format("invalid type: {}, expected a boolean", describe(*node)));
    }
  }
  // Every value found here is known to be a boolean, so as_boolean() cannot return null.
  for (std::size_t i = 0; i < RenderOptions::COUNT; ++i) {
    const toml::node* node = table->get(OPTIONS[i].key);
    if (node != nullptr) {
      *options.field(i) = node->as_boolean()->get();
    } else if (WHEN_MISSING[i]) {
      *options.field(i) = *WHEN_MISSING[i];
    } else {
      return common::fail(fmt::format("missing field `{}`", OPTIONS[i].key));
    }
  }
  return options;
}

std::string render_options_to_toml(const RenderOptions& options) {
  std::string out = "[render_options]\n";
  for (std::size_t i = 0; i < RenderOptions::COUNT; ++i) {
    // fmt writes a bool as true or false, which are also the TOML literals, so the text reads back
    // unchanged.
    out += fmt::format("{} = {}\n", OPTIONS[i].key, *options.field(i));
  }
  return out;
}

}  // namespace tui::theme
