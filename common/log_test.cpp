#include "common/log.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/temp_dir.h"

namespace common::log {
namespace {

TEST(LogFilter, Directives) {
  struct Case {
    const char* spec;
    Level level;
    const char* target;
    bool want;
  };
  const Case cases[] = {
      {"debug", Level::Debug, "src/tui/app.cpp", true},
      {"debug", Level::Trace, "src/tui/app.cpp", false},
      {"warn,src/tui=trace", Level::Trace, "src/tui/input.cpp", true},
      {"warn,src/tui=trace", Level::Info, "src/diff/diff.cpp", false},
      {"warn,src/tui=trace", Level::Error, "src/diff/diff.cpp", true},
      {"trace,src/diff=off", Level::Error, "src/diff/diff.cpp", false},
      {"src/tui=info,src/tui/input=off", Level::Info, "src/tui/input.cpp", false},
      {"src/tui=info,src/tui/input=off", Level::Info, "src/tui/app.cpp", true},
      {"INFO", Level::Info, "x", true},
      {"bogus, =info, a=loud, info", Level::Info, "x", true},
      {"bogus", Level::Error, "x", false},
      {"off", Level::Error, "x", false},
      {"src/tui=debug", Level::Error, "src/diff/x.cpp", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Filter::parse(c.spec).enabled(c.level, c.target), c.want) << c.spec;
  EXPECT_EQ(Filter::parse("warn,src/tui=trace").max_level(), Level::Trace);
  EXPECT_EQ(Filter::parse("").max_level(), Level::Off);
}

class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1); else ::unsetenv(name);
  }
  ~Env() {
    if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(LogDirectory, StateHomeThenHomeThenTemporary) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* tmp;
    const char* want;
  };
  const Case cases[] = {
      {"/s", "/h", "/t", "/s/veltrane"},
      {"rel", "/h", "/t", "rel/veltrane"},
      {"", "/h", "/t", "/h/.local/state/veltrane"},
      {nullptr, "", "/t", "/t/veltrane"},
      {nullptr, nullptr, nullptr, "/data/local/tmp/veltrane"},
  };
  for (const Case& c : cases) {
    Env x("XDG_STATE_HOME", c.xdg), h("HOME", c.home), t("TMPDIR", c.tmp);
    EXPECT_EQ(log_directory("veltrane"), c.want);
  }
}

TEST(LogLine, HasTimeLevelPlaceAndMessage) {
  const std::string line = format_line(Record{Level::Warn, "src/a.cpp", 12, "hello"});
  EXPECT_TRUE(line.ends_with(" WARN src/a.cpp:12: hello\n")) << line;
  EXPECT_EQ(line[4], '-');
  EXPECT_NE(line.find("Z "), std::string::npos) << line;
}

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One process-wide logger: the whole life of one is one test.
TEST(Logging, OffWhenUnsetThenOnceOnAndWritingRecords) {
  const test_support::TempDir dir;
  const std::filesystem::path& root = dir.path();
  Env xdg("XDG_STATE_HOME", (root / "state").c_str());

  for (const char* off : {static_cast<const char*>(nullptr), ""}) {
    Env v("TEST_LOG", off);
    ASSERT_TRUE(initialize("TEST_LOG", "app"));
    EXPECT_FALSE(std::filesystem::exists(root / "state"));
  }
  int evaluated = 0;
  LOGF_ERROR("{}", ++evaluated);
  EXPECT_EQ(evaluated, 0);

  // An unwritable base directory.
  {
    Env v("TEST_LOG", "info");
    Env blocked("XDG_STATE_HOME", "/proc/no-such-dir");
    auto r = initialize("TEST_LOG", "app");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().outermost(), "failed to create /proc/no-such-dir/app");
    EXPECT_TRUE(r.error().os_errno());
  }

  std::filesystem::create_directories(root / "state" / "app");
  std::ofstream(root / "state" / "app" / "log.txt") << "old run\n";
  Env v("TEST_LOG", "warn,common/log_test=debug");
  ASSERT_TRUE(initialize("TEST_LOG", "app"));
  EXPECT_EQ(slurp(root / "state" / "app" / "log.txt"), "");
  LOGF_DEBUG("seen {}", 1);
  LOGF_TRACE("not seen {}", ++evaluated);
  EXPECT_EQ(evaluated, 0);
  const std::string text = slurp(root / "state" / "app" / "log.txt");
  EXPECT_NE(text.find("DEBUG common/log_test.cpp:"), std::string::npos) << text;
  EXPECT_NE(text.find(": seen 1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("not seen"), std::string::npos) << text;

  auto again = initialize("TEST_LOG", "app");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message(), "a logger is already installed");
}

}  // namespace
}  // namespace common::log
