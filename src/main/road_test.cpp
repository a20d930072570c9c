/*
 * Pins the accepted path counts and the road chosen for combinations of mode, headless flag,
 * terminal and path count. Error messages are compared word for word, so a change of wording in
 * either function has to be made here too.
 */
#include "main/road.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

TEST(PathCount, OnlyZeroTwoSevenAndNine) {
  for (std::size_t ok : {0u, 2u, 7u, 9u}) EXPECT_TRUE(check_path_count(ok)) << ok;
  // 8 sits between git's two forms and 10 lies just past the longer one, so a range test in place
  // of exact counts would fail here.
  for (std::size_t bad : {1u, 3u, 4u, 5u, 6u, 8u, 10u}) {
    const auto r = check_path_count(bad);
    // Must hold before error() is read. A failed ASSERT leaves the test at once, so later counts
    // are then not tried.
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().message(),
              "expected 0 positional arguments (empty viewer), 2 (BEFORE AFTER), or 7 "
              "(GIT_EXTERNAL_DIFF's `path old-file old-hex old-mode new-file new-hex new-mode`, "
              "or 9 with git's two extra rename/copy arguments), got " +
                  std::to_string(bad));
  }
}

constexpr std::string_view kJsonNeedsFiles =
    "`--mode json` needs BEFORE and AFTER - pass two files to diff";
constexpr std::string_view kTextNeedsFiles =
    "text mode needs BEFORE and AFTER - pass two files to diff";
// The same text is expected with Mode::Tui and with no mode at all.
constexpr std::string_view kNotATerminal =
    "stdout is not a terminal and no files were given - pass BEFORE and AFTER to run in text "
    "mode, or run from a real terminal to use the interactive viewer";

TEST(ChooseRoad, ModeTable) {
  // result holds either the expected road or the expected message, and the type held in the
  // variant tells the loop which outcome to check.
  struct Case {
    std::optional<Mode> mode;
    bool headless;
    bool terminal;
    std::size_t paths;
    std::variant<Road, std::string_view> result;
  } cases[] = {
      {Mode::Json, false, true, 0, kJsonNeedsFiles},
      {Mode::Json, false, false, 2, Road::Json},
      {Mode::Json, false, true, 7, Road::Json},
      {std::nullopt, true, true, 0, kTextNeedsFiles},
      {Mode::Headless, false, true, 0, kTextNeedsFiles},
      {Mode::Tui, false, false, 0, kNotATerminal},
      {std::nullopt, false, false, 0, kNotATerminal},
      {Mode::Tui, false, true, 0, Road::Viewer},
      {std::nullopt, false, true, 0, Road::Viewer},
      {std::nullopt, true, true, 2, Road::Headless},
      {Mode::Headless, false, true, 9, Road::Headless},
      {Mode::Tui, false, false, 2, Road::Headless},  // --mode tui cannot force the viewer
      {std::nullopt, false, false, 2, Road::Headless},
      {std::nullopt, false, true, 7, Road::Headless},  // git's form on a terminal
      {std::nullopt, false, true, 9, Road::Headless},
      {Mode::Tui, false, true, 7, Road::Viewer},
      {Mode::Tui, false, true, 2, Road::Viewer},
      {std::nullopt, false, true, 2, Road::Viewer},
  };
  for (const auto& c : cases) {
    Args args;
    args.mode = c.mode;
    args.headless = c.headless;
    // choose_road looks only at how many paths there are, so the entries are the same filler.
    args.paths.assign(c.paths, "p");
    const auto road = choose_road(args, c.terminal);
    if (const auto* expected = std::get_if<Road>(&c.result)) {
      ASSERT_TRUE(road) << road.error().message();
      EXPECT_EQ(*road, *expected);
    } else {
      ASSERT_FALSE(road);
      EXPECT_EQ(road.error().message(), std::get<std::string_view>(c.result));
    }
  }
}

}  // namespace
}  // namespace veltrane
