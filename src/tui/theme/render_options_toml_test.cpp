/*
 * Checks the exact text written for the render options, that each combination survives a round
 * trip, and what reading does with missing, unknown and wrongly typed entries. Documents are
 * parsed by the read helper, which hands over only the value under render_options. That value need
 * not be a table, which the error cases use.
 */
#include "tui/theme/render_options_toml.h"

#include <gtest/gtest.h>

namespace tui::theme {
namespace {

using diff::text::render_options::OPTIONS;
using diff::text::render_options::RenderOptions;

// The document must hold a render_options key, because the looked-up node is dereferenced without
// a check.
common::Result<RenderOptions> read(std::string_view document) {
  toml::table root = toml::parse(document);
  return render_options_from_toml(*root.get("render_options"));
}

TEST(RenderOptionsToml, KeysFollowFieldOrder) {
  RenderOptions options = RenderOptions::minimal();
  // A single option switched on shows that a value lands beside its own key, here on the fifth
  // line.
  options.paint_displaced_moves = true;
  EXPECT_EQ(render_options_to_toml(options),
            "[render_options]\n"
            "leading_whitespace = false\n"
            "structural_punctuation = false\n"
            "whole_pair_updates = false\n"
            "paint_reindent_only_moves = false\n"
            "paint_displaced_moves = true\n"
            "paint_resized_moves = false\n"
            "whole_identifier_updates = false\n"
            "interior_whitespace = false\n"
            "changed_trailing_whitespace = false\n"
            "whole_word_updates = false\n");
}

TEST(RenderOptionsToml, EveryValueReadsBack) {
  // Ten options give 2^10 = 1024 combinations. Bit i sets field i, so bits = 5 turns on fields 0
  // and 2.
  for (unsigned bits = 0; bits < 1024; ++bits) {
    RenderOptions options;
    for (std::size_t i = 0; i < RenderOptions::COUNT; ++i) *options.field(i) = (bits >> i) & 1;
    auto back = read(render_options_to_toml(options));
    ASSERT_TRUE(back) << bits << ": " << back.error().message();
    EXPECT_EQ(*back, options) << bits;
  }
}

TEST(RenderOptionsToml, MissingKeysTakeTheirOwnDefaults) {
  auto options = read(
      "[render_options]\nleading_whitespace = false\nstructural_punctuation = true\n"
      "unknown = 3\n");
  ASSERT_TRUE(options) << options.error().message();
  RenderOptions expected = RenderOptions::minimal();
  expected.structural_punctuation = true;
  // These three default to true when missing; the other optional keys default to false, as
  // minimal() already has them.
  expected.paint_reindent_only_moves = true;
  expected.paint_displaced_moves = true;
  expected.paint_resized_moves = true;
  EXPECT_EQ(*options, expected);
}

TEST(RenderOptionsToml, ReadErrors) {
  // Built from OPTIONS so that exactly one required key is absent and nothing else can cause the
  // error.
  std::string all_but_structural;
  for (const auto& option : OPTIONS) {
    if (option.key != "structural_punctuation") {
      all_but_structural += std::string(option.key) + " = true\n";
    }
  }
  struct Case {
    std::string document;
    std::string message;
  };
  // An empty table lacks both required keys, and the message names the first in field order.
  const Case cases[] = {
      {"[render_options]\n" + all_but_structural, "missing field `structural_punctuation`"},
      {"[render_options]\n", "missing field `leading_whitespace`"},
      {"render_options = 5", "invalid type: integer `5`, expected struct RenderOptions"},
      {"render_options = \"x\"", "invalid type: string \"x\", expected struct RenderOptions"},
      {"render_options = [true]", "invalid type: sequence, expected struct RenderOptions"},
      {"[render_options]\nleading_whitespace = 1\nstructural_punctuation = true\n",
       "invalid type: integer `1`, expected a boolean"},
      {"[render_options]\nleading_whitespace = true\nstructural_punctuation = true\n"
       "whole_word_updates = \"yes\"\n",
       "invalid type: string \"yes\", expected a boolean"},
  };
  for (const auto& c : cases) {
    auto options = read(c.document);
    // Must stop the test on an unexpected success, since error() is only meaningful after a
    // failure.
    ASSERT_FALSE(options) << c.document;
    EXPECT_EQ(options.error().message(), c.message) << c.document;
  }
}

}  // namespace
}  // namespace tui::theme
