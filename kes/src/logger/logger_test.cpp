/*
 * Checks how a filter text decides which records are on, and the exact form of a record. Nothing
 * here calls start, so no log file is made and the global state stays unset.
 */
#include "logger/logger.h"

#include <gtest/gtest.h>


namespace logger {
namespace {

// A target's own entry overrides the general level, so "trace,kes=off" silences "kes" but not
// "other". An entry also holds for nested targets: "kes = info" turns on "kes::ui::line::item".
TEST(Spec, FiltersByTargetAndLevel) {
  const struct {
    const char* spec;
    Level level;
    const char* target;
    bool on;
  } cases[] = {
      {"error", Level::Error, "kes", true},
      {"error", Level::Warn, "kes", false},
      {"warn,kes::replace=debug", Level::Debug, "kes::replace", true},
      {"warn,kes::replace=debug", Level::Debug, "kes::encoding", false},
      {"kes::encoding", Level::Trace, "kes::encoding", true},
      {"trace,kes=off", Level::Error, "kes", false},
      {"trace,kes=off", Level::Error, "other", true},
      {" kes = info , ", Level::Info, "kes::ui::line::item", true},
      {"", Level::Error, "kes", false},
  };
  for (const auto& c : cases) {
    auto spec = parse_spec(c.spec);
    ASSERT_TRUE(spec.has_value()) << c.spec;
    EXPECT_EQ(spec->filter.enabled(c.level, c.target), c.on) << c.spec << " " << c.target;
  }
  // An unknown level, an empty target and a pattern that does not compile.
  for (const char* bad : {"kes=loud", "=warn", "warn/(unclosed"}) {
    EXPECT_FALSE(parse_spec(bad).has_value()) << bad;
  }
  EXPECT_EQ(parse_spec("info/^File: ")->message_pattern, "^File: ");
}

TEST(Record, TimeLevelPlaceMessage) {
  const std::string line = format_record(Level::Warn, "/src/tree/kes/src/replace/perform.cpp", 42, "hello");
  // "[2026-12-31 06:24:15.941639 +00:00] WARN [...] hello"
  const std::string shape = "[dddd-dd-dd dd:dd:dd.dddddd +dd:dd]";
  ASSERT_GT(line.size(), shape.size()) << line;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == 'd') {
      EXPECT_TRUE(line[i] >= '0' && line[i] <= '9') << line;
    } else if (shape[i] == '+') {
      EXPECT_TRUE(line[i] == '+' || line[i] == '-') << line;
    } else {
      EXPECT_EQ(line[i], shape[i]) << line;
    }
  }
  EXPECT_EQ(line.substr(shape.size()), " WARN [kes/src/replace/perform.cpp:42] hello\n");
  EXPECT_TRUE(format_record(Level::Trace, "", 0, "x").ends_with("] TRACE [<unnamed>:0] x\n"));
}

}  // namespace
}  // namespace logger
