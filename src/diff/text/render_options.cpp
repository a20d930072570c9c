#include "diff/text/render_options.h"

#include <fmt/format.h>

#include <optional>
#include <utility>

namespace diff::text::render_options {

const std::array<OptionInfo, RenderOptions::COUNT> OPTIONS = {{
    {"leading_whitespace", "Indentation of added lines", "indentation"},
    {"structural_punctuation", "Brackets and commas that shifted", "punctuation"},
    {"whole_pair_updates", "Changed text whole", "whole updates"},
    {"paint_reindent_only_moves", "Re-indented code", "re-indented moves"},
    {"paint_displaced_moves", "Code shifted by an edit beside it", "displaced moves"},
    {"paint_resized_moves", "Moves through rewritten code", "reshaped moves"},
    {"whole_identifier_updates", "Renamed names whole", "whole names"},
    {"interior_whitespace", "Spaces between colored pieces", "spaces between"},
    {"changed_trailing_whitespace", "Spaces at line ends", "trailing spaces"},
    {"whole_word_updates", "Changed words whole", "whole words"},
}};

namespace {

// Value of a key missing from a table that is present; nullopt: required.
constexpr std::array<std::optional<bool>, RenderOptions::COUNT> WHEN_MISSING = {
    std::nullopt, std::nullopt, false, true, true, true, false, false, false, false};

std::string describe(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: {
      std::string out = "string \"";
      for (char c : node.as_string()->get()) {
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

bool* RenderOptions::field(std::size_t index) {
  return const_cast<bool*>(std::as_const(*this).field(index));
}

const bool* RenderOptions::field(std::size_t index) const {
  switch (index) {
    case 0:
      return &leading_whitespace;
    case 1:
      return &structural_punctuation;
    case 2:
      return &whole_pair_updates;
    case 3:
      return &paint_reindent_only_moves;
    case 4:
      return &paint_displaced_moves;
    case 5:
      return &paint_resized_moves;
    case 6:
      return &whole_identifier_updates;
    case 7:
      return &interior_whitespace;
    case 8:
      return &changed_trailing_whitespace;
    case 9:
      return &whole_word_updates;
    default:
      return nullptr;
  }
}

void RenderOptions::toggle(std::size_t index) {
  if (bool* option = field(index)) *option = !*option;
}

RenderOptions preset_options(Preset preset) {
  return preset == Preset::Minimal ? RenderOptions::minimal() : RenderOptions::extended();
}

std::string_view preset_name(Preset preset) {
  return preset == Preset::Minimal ? "Minimal" : "Extended";
}

std::string_view preset_description(Preset preset) {
  if (preset == Preset::Minimal) {
    return "Color only the characters that changed, avoiding whitespace. Least to look at.";
  }
  return "Color all changed characters, and color some moved or surrounding code as well. "
         "The shape of a change is easier to see, but more characters will be highlighted.";
}

common::Result<RenderOptions> from_toml(const toml::node& value) {
  const toml::table* table = value.as_table();
  if (table == nullptr) {
    return common::fail(
        fmt::format("invalid type: {}, expected struct RenderOptions", describe(value)));
  }
  RenderOptions options;
  // Wrong kinds first, then missing keys, each in field order.
  for (std::size_t i = 0; i < RenderOptions::COUNT; ++i) {
    const toml::node* node = table->get(OPTIONS[i].key);
    if (node != nullptr && !node->is_boolean()) {
      return common::fail(fmt::format("invalid type: {}, expected a boolean", describe(*node)));
    }
  }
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

std::string to_toml(const RenderOptions& options) {
  std::string out = "[render_options]\n";
  for (std::size_t i = 0; i < RenderOptions::COUNT; ++i) {
    out += fmt::format("{} = {}\n", OPTIONS[i].key, *options.field(i));
  }
  return out;
}

}  // namespace diff::text::render_options
