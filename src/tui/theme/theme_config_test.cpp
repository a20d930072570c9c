/*
 * Pins down the settings file through its three entry points: the exact text written, which texts
 * load and as what, and how little an edit may touch. Everything works on text and records in
 * memory. One byte-exact sample fixes the layout, a round trip checks that writer and parser
 * agree, and tables of cases list what is taken or refused. The edit cases follow the order
 * edit_config needs: parse the text, change a copy of the record, edit the same text, parse the
 * outcome again. Changing a key name, the key order or a default means changing the literals here
 * too.
 */
#include "tui/theme/theme_config.h"

#include <functional>

#include <gtest/gtest.h>

namespace tui::theme {
namespace {

using diff::text::render_options::RenderOptions;

// Compared byte for byte, so key order, the blank line before each table and the final line feed
// all count. There is no wide_columns line, because an unset optional has nothing to write.
constexpr std::string_view DEFAULT_FILE =
    "theme = \"Dracula\"\n"
    "layout = \"Auto\"\n"
    "recent_pairs = []\n"
    "syntax_theme = \"\"\n"
    "node_highlight = false\n"
    "\n"
    "[custom_palette]\n"
    "insert_bg = \"#387d52\"\n"
    "delete_bg = \"#7e3b42\"\n"
    "move_bg = \"#5c5d64\"\n"
    "update_bg = \"#787d58\"\n"
    "overlay_fg = \"#f8f8f2\"\n"
    "cross_highlight_bg = \"#639dad\"\n"
    "search_bg = \"#a97f56\"\n"
    "before_title_fg = \"#cd0000\"\n"
    "after_title_fg = \"#00cd00\"\n"
    "\n"
    "[render_options]\n"
    "leading_whitespace = true\n"
    "structural_punctuation = true\n"
    "whole_pair_updates = false\n"
    "paint_reindent_only_moves = true\n"
    "paint_displaced_moves = true\n"
    "paint_resized_moves = true\n"
    "whole_identifier_updates = true\n"
    "interior_whitespace = true\n"
    "changed_trailing_whitespace = true\n"
    "whole_word_updates = true\n";

TEST(ThemeConfig, DefaultsWriteTheFixedLayout) {
  auto text = write_config(ThemeConfig{});
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, DEFAULT_FILE);
}

TEST(ThemeConfig, EmptyFileLoadsEveryDefault) {
  auto config = parse_config("");
  ASSERT_TRUE(config);
  EXPECT_EQ(*config, ThemeConfig{});
  // The check against ThemeConfig{} would still pass if a default changed, as both sides would
  // change together. This one and the next tie the defaults to the extended options and the
  // Dracula palette.
  EXPECT_EQ(config->render_options, RenderOptions::extended());
  EXPECT_EQ(config->custom_palette, CustomPalette::from_palette(palette(OverlayTheme::Dracula)));
}

// Gives each field of ThemeConfig a value other than its default, so that a field dropped by the
// writer or the parser leaves a difference after the trip.
TEST(ThemeConfig, EveryKeyRoundTrips) {
  ThemeConfig config;
  config.theme = OverlayTheme::GruvboxDark;
  config.layout = PanelLayout::Single;
  // Strings that are awkward in TOML: a quote, a backslash, a line feed and the control characters
  // 0x01 and 0x7F can stand in a one-line basic string only when escaped, and single quotes would
  // end a literal string.
  config.recent_pairs = {{"/a/before.rs", "/a/after.rs"},
                         {"quote\"back\\slash", "tab\tline\nfeed\x01\x7f"},
                         {"caf\xc3\xa9", "'single'"}};
  // Colours travel as plain text: one that is no colour survives the trip, and upper-case digits
  // are not folded to lower case.
  config.custom_palette.search_bg = "not a colour";
  config.custom_palette.insert_bg = "#ABCDEF";
  config.syntax_theme = "Solarized (dark)";
  config.node_highlight = true;
  config.render_options = RenderOptions::minimal();
  config.render_options.whole_pair_updates = true;
  config.wide_columns = 200;
  auto text = write_config(config);
  ASSERT_TRUE(text) << text.error().message();
  auto back = parse_config(*text);
  ASSERT_TRUE(back) << back.error().message() << "\n" << *text;
  EXPECT_EQ(*back, config);
  // The line feeds on both sides show that the key has a line of its own and a bare integer as its
  // value, which comparing records cannot show.
  EXPECT_NE(text->find("\nwide_columns = 200\n"), std::string::npos);

  for (PanelLayout layout : {PanelLayout::Auto, PanelLayout::Dual, PanelLayout::Single}) {
    for (OverlayTheme theme : OVERLAY_THEMES) {
      config.layout = layout;
      config.theme = theme;
      // Pairs each layout with each overlay theme, so a name spelled one way by the writer and
      // another by the parser fails here. A failed parse holds no value and so compares unequal to
      // the record.
      EXPECT_EQ(parse_config(*write_config(config)), config);
    }
  }
}

TEST(ThemeConfig, RecentPairsLayout) {
  ThemeConfig config;
  config.recent_pairs = {{"a", "b"}};
  // A single pair is folded into double brackets. Ending the searched text with syntax_theme shows
  // that the next key follows at once.
  EXPECT_NE(write_config(config)->find("recent_pairs = [[\n"
                                       "    \"a\",\n"
                                       "    \"b\",\n"
                                       "]]\n"
                                       "syntax_theme"),
            std::string::npos);
  // With two pairs the outer brackets take lines of their own, and each inner list opens indented
  // but closes at the margin. TOML ignores this spacing, but the written text must keep it.
  config.recent_pairs = {{"a", "b"}, {"c", "d"}};
  EXPECT_NE(write_config(config)->find("recent_pairs = [\n"
                                       "    [\n"
                                       "    \"a\",\n"
                                       "    \"b\",\n"
                                       "],\n"
                                       "    [\n"
                                       "    \"c\",\n"
                                       "    \"d\",\n"
                                       "],\n"
                                       "]\n"
                                       "syntax_theme"),
            std::string::npos);
}

TEST(ThemeConfig, NonUtf8PathCannotBeWritten) {
  ThemeConfig config;
  // The byte 0xFF occurs in no UTF-8 text. It sits in the second path of the pair, after a good
  // first one, so checking only the first would not be enough.
  config.recent_pairs = {{"ok", "bad\xff"}};
  EXPECT_FALSE(write_config(config));
  // Cleared so that the next refusal can come only from syntax_theme. C0 80 is an overlong form of
  // U+0000, which a check of the lead and continuation bits alone would let through.
  config.recent_pairs.clear();
  config.syntax_theme = "\xc0\x80";
  EXPECT_FALSE(write_config(config));
}

TEST(ThemeConfig, AcceptedFiles) {
  struct Case {
    std::string_view text;
    ThemeConfig expected;
  };
  // Each record below departs from the defaults only where its text sets something, so the
  // comparison also shows that absent keys keep their defaults.
  ThemeConfig custom_theme;
  custom_theme.theme = OverlayTheme::Custom;
  ThemeConfig dual;
  dual.layout = PanelLayout::Dual;
  dual.node_highlight = true;
  ThemeConfig narrow;
  narrow.wide_columns = 20;
  // The largest value std::uint16_t holds; 70000 is among the rejected texts further down.
  ThemeConfig extremes;
  extremes.wide_columns = 65535;
  // Zero is a width that was given, not a missing one: an optional holding 0 is unequal to an
  // empty one.
  ThemeConfig zero;
  zero.wide_columns = 0;
  // Its text lists all nine colours, since a palette table with only some of them is refused, as
  // the rejected texts show. The extra key is ignored.
  ThemeConfig word_colour;
  word_colour.custom_palette.search_bg = "red";
  ThemeConfig pairs;
  // Paths stay as they were typed. Path equality does not resolve the dots, so a loader that
  // turned x/../y into y would fail here, as would one that trimmed the spaces.
  pairs.recent_pairs = {{"x/../y", "  z"}};
  const Case cases[] = {
      {"theme = \"Custom\"\n", custom_theme},
      {"layout = \"Dual\"\nnode_highlight = true\nunknown = [1, 2]\n[other]\nk = 1\n", dual},
      {"wide_columns = 20\n", narrow},
      {"wide_columns = 65535\n", extremes},
      {"wide_columns = 0\n", zero},
      {"[custom_palette]\ninsert_bg = \"#387d52\"\ndelete_bg = \"#7e3b42\"\n"
       "move_bg = \"#5c5d64\"\nupdate_bg = \"#787d58\"\noverlay_fg = \"#f8f8f2\"\n"
       "cross_highlight_bg = \"#639dad\"\nsearch_bg = \"red\"\n"
       "before_title_fg = \"#cd0000\"\nafter_title_fg = \"#00cd00\"\nextra = 1\n",
       word_colour},
      {"recent_pairs = [['x/../y', '  z']]\n", pairs},
      {"# only a comment\n", ThemeConfig{}},
  };
  for (const auto& c : cases) {
    auto config = parse_config(c.text);
    ASSERT_TRUE(config) << c.text << ": " << config.error().message();
    EXPECT_EQ(*config, c.expected) << c.text;
  }
}

TEST(ThemeConfig, RejectedFiles) {
  // Names must match in case, a pair takes exactly two strings, and a wrong type fails instead of
  // falling back to the default. A table that is present must carry its required keys:
  // leading_whitespace alone is too little, while the edit cases load once structural_punctuation
  // joins it. 200.0 is refused as a float, and 70000 does not fit in 16 bits. The last entries
  // break TOML itself, with repeated keys, an unclosed string and a missing key name.
  const std::string_view cases[] = {
      "theme = \"dracula\"\n",
      "theme = 3\n",
      "layout = \"auto\"\n",
      "layout = \"Wide\"\n",
      "recent_pairs = [[\"a\"]]\n",
      "recent_pairs = [[\"a\", \"b\", \"c\"]]\n",
      "recent_pairs = [[\"a\", 1]]\n",
      "recent_pairs = [\"a\", \"b\"]\n",
      "recent_pairs = \"a\"\n",
      "[custom_palette]\ninsert_bg = \"#387d52\"\n",
      "custom_palette = 1\n",
      "syntax_theme = false\n",
      "node_highlight = \"true\"\n",
      "[render_options]\nleading_whitespace = true\n",
      "wide_columns = 70000\n",
      "wide_columns = -1\n",
      "wide_columns = 200.0\n",
      "wide_columns = \"200\"\n",
      "theme = \"Dracula\"\ntheme = \"Nord\"\n",
      "[render_options]\nleading_whitespace = true\nleading_whitespace = false\n"
      "structural_punctuation = true\n",
      "theme = \"Dracula\n",
      "= 1\n",
  };
  for (std::string_view text : cases) EXPECT_FALSE(parse_config(text)) << text;
}

TEST(ThemeConfig, MissingRenderOptionsTableIsExtended) {
  auto config = parse_config("theme = \"Nord\"\n");
  ASSERT_TRUE(config);
  // Leaving out the table is not the same as leaving out keys within it. Without the table the
  // extended preset applies whole; in a table that is present, an option such as
  // interior_whitespace loads as off when absent, and the edit cases below depend on that to have
  // something to switch on.
  EXPECT_EQ(config->render_options, RenderOptions::extended());
}

// Each case changes one setting of a file written by hand and gives the
// whole file expected back.
TEST(EditConfig, ChangesOnlyTheSettingsThatDiffer) {
  struct Case {
    std::string_view name;
    std::string_view text;
    // Applied to a copy of the parsed record, so a case names only the setting it changes and
    // takes the others from its own text.
    std::function<void(ThemeConfig&)> change;
    std::string_view expected;
  } cases[] = {
      {"comments, unknown keys and foreign tables stay",
       "# my own comment\nmy_unknown_key = \"precious\"\n\n[my_table]\nx = 1\n",
       [](ThemeConfig& c) { c.layout = PanelLayout::Single; },
       "# my own comment\nmy_unknown_key = \"precious\"\nlayout = \"Single\"\n\n[my_table]\nx = 1\n"},
      {"a value is replaced where it stands, its comment kept",
       "zzz = 1\ntheme = \"Nord\"   # the calm one\nlayout = \"Dual\"\n",
       [](ThemeConfig& c) { c.theme = OverlayTheme::Dark; },
       "zzz = 1\ntheme = \"Dark\"   # the calm one\nlayout = \"Dual\"\n"},
      {"columns count characters, not bytes",
       "syntax_theme = \"caf\xc3\xa9\" # \xc3\xbc\xc3\xbc\nnode_highlight = false # \xc3\xa9\n",
       [](ThemeConfig& c) { c.node_highlight = true; },
       "syntax_theme = \"caf\xc3\xa9\" # \xc3\xbc\xc3\xbc\nnode_highlight = true # \xc3\xa9\n"},
      {"a missing key goes after its table's last key, before the next table",
       "[render_options]\n# mine\nleading_whitespace = false\nstructural_punctuation = true\n\n[other]\nk = 1\n",
       [](ThemeConfig& c) { c.render_options.whole_word_updates = true; },
       "[render_options]\n# mine\nleading_whitespace = false\nstructural_punctuation = true\n"
       "whole_word_updates = true\n\n[other]\nk = 1\n"},
      {"a missing table comes at the end, whole",
       "theme = \"Custom\"",
       [](ThemeConfig& c) { c.custom_palette.move_bg = "#123456"; },
       "theme = \"Custom\"\n\n[custom_palette]\ninsert_bg = \"#387d52\"\ndelete_bg = \"#7e3b42\"\n"
       "move_bg = \"#123456\"\nupdate_bg = \"#787d58\"\noverlay_fg = \"#f8f8f2\"\n"
       "cross_highlight_bg = \"#639dad\"\nsearch_bg = \"#a97f56\"\nbefore_title_fg = \"#cd0000\"\n"
       "after_title_fg = \"#00cd00\"\n"},
      {"an inline table grows in place",
       "ro = { x = 1 }\nrender_options = { leading_whitespace = false, structural_punctuation = true } # short\n",
       [](ThemeConfig& c) { c.render_options.interior_whitespace = true; },
       "ro = { x = 1 }\nrender_options = { leading_whitespace = false, structural_punctuation = true, "
       "interior_whitespace = true } # short\n"},
      {"dotted keys get a dotted key",
       "render_options.leading_whitespace = false\nrender_options.structural_punctuation = true\n"
       "render_options.x = [\n  1,\n]\n[t]\n",
       [](ThemeConfig& c) {
         // This key is in the file and is replaced in place; the next one is absent and needs a
         // new line. That line must come after the bracket closing the list, or it would split the
         // list, and before [t], or it would belong to that table.
         c.render_options.leading_whitespace = true;
         c.render_options.interior_whitespace = true;
       },
       "render_options.leading_whitespace = true\nrender_options.structural_punctuation = true\n"
       "render_options.x = [\n  1,\n]\nrender_options.interior_whitespace = true\n[t]\n"},
      {"a list spread over lines is replaced whole",
       "recent_pairs = [\n  [\"/a\", \"/b\"], # old\n]\nlast = 1\n",
       [](ThemeConfig& c) { c.recent_pairs = {{"/c", "/d"}, {"/a", "/b"}}; },
       "recent_pairs = [\n    [\n    \"/c\",\n    \"/d\",\n],\n    [\n    \"/a\",\n    \"/b\",\n],\n]\nlast = 1\n"},
      {"a file of CR LF lines gets CR LF lines",
       "# c\r\ntheme = \"Nord\"\r\n",
       [](ThemeConfig& c) { c.wide_columns = 100; },
       "# c\r\ntheme = \"Nord\"\r\nwide_columns = 100\r\n"},
      {"a table whose sub-table comes first",
       "[render_options.extra]\nz = 1\n[render_options]\nleading_whitespace = true\nstructural_punctuation = true\n",
       [](ThemeConfig& c) { c.render_options.interior_whitespace = true; },
       "[render_options.extra]\nz = 1\n[render_options]\nleading_whitespace = true\nstructural_punctuation = true\n"
       "interior_whitespace = true\n"},
      {"nothing changed, nothing written differently",
       "# only a comment\n", [](ThemeConfig&) {}, "# only a comment\n"},
  };
  for (const Case& c : cases) {
    auto before = parse_config(c.text);
    ASSERT_TRUE(before) << c.name << ": " << before.error().message();
    // A copy, because before has to go on describing the text: the settings to write are found by
    // comparing the two records.
    ThemeConfig after = *before;
    c.change(after);
    auto edited = edit_config(c.text, *before, after);
    ASSERT_TRUE(edited) << c.name << ": " << edited.error().message();
    EXPECT_EQ(*edited, c.expected) << c.name;
    // The text comparison shows what was kept; parsing again shows that the edited text also means
    // what was asked for.
    EXPECT_EQ(parse_config(*edited), after) << c.name;
  }
}

TEST(EditConfig, RefusesWhatItCannotDoRatherThanLoseText) {
  // No setting is ever removed: the file is not touched.
  constexpr std::string_view text = "wide_columns = 90 # mine\n";
  auto before = parse_config(text);
  ASSERT_TRUE(before);
  ThemeConfig after = *before;
  // An empty optional has no TOML value to stand for it, so the change could only be made by
  // deleting the line, along with the comment on it.
  after.wide_columns.reset();
  EXPECT_FALSE(edit_config(text, *before, after));
}

}  // namespace
}  // namespace tui::theme
