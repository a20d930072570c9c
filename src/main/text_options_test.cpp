/*
 * Checks how command-line flags combine with presets and the saved setting, and when colour is
 * used. The render cases pass their own loader to the template, so no configuration file is
 * involved and the test can see whether the loader ran.
 */
#include "main/text_options.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

using diff::text::render_options::RenderOptions;

TEST(RenderOptionsOfARun, PresetsFlagsAndTheSavedSetting) {
  RenderOptions saved = RenderOptions::minimal();
  saved.interior_whitespace = true;
  struct Case {
    bool minimal, extended, whole_updates, whole_words, reindent;
    // Whether the loader must be called: true exactly in the rows with neither preset.
    bool reads_saved;
    RenderOptions expected;
  };
  RenderOptions only_words = RenderOptions::minimal();
  only_words.whole_word_updates = true;
  RenderOptions all = RenderOptions::extended();
  all.whole_pair_updates = true;
  RenderOptions saved_reindent = saved;
  saved_reindent.paint_reindent_only_moves = true;
  // The single flags add to whichever base was chosen: the last row has no preset, so it loads
  // `saved` and then turns on paint_reindent_only_moves, keeping the other saved options.
  const Case cases[] = {
      {true, false, false, false, false, false, RenderOptions::minimal()},
      {false, true, false, false, false, false, RenderOptions::extended()},
      {true, false, false, true, false, false, only_words},
      {false, true, true, false, false, false, all},
      {false, false, false, false, false, true, saved},
      {false, false, false, false, true, true, saved_reindent},
  };
  for (const auto& c : cases) {
    Args args;
    args.minimal = c.minimal;
    args.extended = c.extended;
    args.whole_updates = c.whole_updates;
    args.whole_words = c.whole_words;
    args.paint_reindent_moves = c.reindent;
    // Set by the loader itself, so a needless read is caught even when the resulting options are
    // right.
    bool read = false;
    const RenderOptions got = render_options(args, [&] {
      read = true;
      return saved;
    });
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(read, c.reads_saved);
  }
}

TEST(ColorOfARun, NoColorOnlyCountsWhenNotEmpty) {
  EXPECT_TRUE(use_color(ColorChoice::Auto, nullptr));
  EXPECT_TRUE(use_color(ColorChoice::Auto, ""));
  EXPECT_FALSE(use_color(ColorChoice::Auto, "1"));
  // An explicit choice wins over NO_COLOR in both directions.
  EXPECT_TRUE(use_color(ColorChoice::Always, "1"));
  EXPECT_FALSE(use_color(ColorChoice::Never, nullptr));
}

}  // namespace
}  // namespace veltrane
