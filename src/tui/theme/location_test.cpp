/*
 * Checks the order in which config_file() and user_config_file() look for a file, and the one-time
 * move of the older per-user file. The tests steer both functions through environment variables,
 * the working directory and files created below the sandbox's directories. Each call looks
 * everything up afresh, so one test can change a variable or add a file and ask again.
 */
#include "tui/theme/location.h"

#include <gtest/gtest.h>

#include "tui/theme/sandbox_test_util.h"

namespace tui::theme {
namespace {

namespace fs = std::filesystem;

using LocationTest = ConfigSandbox;

TEST_F(LocationTest, ExplicitVariablesComeFirst) {
  // A project file is present throughout, which shows that either variable beats the upward
  // search. The paths named by the variables are never created: they are returned without a check
  // that they exist.
  write(work() / ".veltrane.toml", "");
  ::setenv("BRENVALE_CONFIG", "old/name.toml", 1);
  EXPECT_EQ(config_file().path, "old/name.toml");
  EXPECT_FALSE(config_file().project_local);
  ::setenv("VELTRANE_CONFIG", "rel/c.toml", 1);
  EXPECT_EQ(config_file().path, "rel/c.toml");
  EXPECT_FALSE(config_file().project_local);
}

TEST_F(LocationTest, EmptyOrNonUtf8VariableCountsAsUnset) {
  ::setenv("VELTRANE_CONFIG", "", 1);
  ::setenv("BRENVALE_CONFIG", "/x/brenvale.toml", 1);
  EXPECT_EQ(config_file().path, "/x/brenvale.toml");
  ::setenv("VELTRANE_CONFIG", "/x/\xff.toml", 1);
  // The byte 0xff never occurs in valid UTF-8, so the first variable is skipped and the second
  // still gets its turn.
  EXPECT_EQ(config_file().path, "/x/brenvale.toml");
  ::setenv("BRENVALE_CONFIG", "", 1);
  EXPECT_EQ(config_file().path, user_file());
}

TEST_F(LocationTest, UpwardSearch) {
  fs::path deep = work() / "a" / "b";
  fs::create_directories(deep);
  fs::current_path(deep);
  // Nothing has been written yet, so the search climbs to the root and falls back to the per-user
  // file.
  EXPECT_EQ(config_file().path, user_file());
  EXPECT_FALSE(config_file().project_local);

  write(work() / ".veltrane.toml", "");
  EXPECT_EQ(config_file().path, work() / ".veltrane.toml");
  EXPECT_TRUE(config_file().project_local);

  // The nearer directory wins over the newer name.
  write(work() / "a" / ".brenvale.toml", "");
  EXPECT_EQ(config_file().path, work() / "a" / ".brenvale.toml");
  write(work() / "a" / ".veltrane.toml", "");
  EXPECT_EQ(config_file().path, work() / "a" / ".veltrane.toml");

  // Directories are passed over; links to regular files are taken.
  fs::create_directory(deep / ".veltrane.toml");
  // The directory in `deep` fails the regular-file test, and the search goes on to the parent
  // instead of stopping there.
  EXPECT_EQ(config_file().path, work() / "a" / ".veltrane.toml");
  write(root() / "elsewhere.toml", "");
  fs::create_symlink(root() / "elsewhere.toml", deep / ".brenvale.toml");
  EXPECT_EQ(config_file().path, deep / ".brenvale.toml");
  EXPECT_TRUE(config_file().project_local);
}

TEST_F(LocationTest, PerUserPath) {
  EXPECT_EQ(user_config_file(), user_file());
  ::setenv("XDG_CONFIG_HOME", "", 1);
  // An empty XDG_CONFIG_HOME falls through to HOME rather than giving a path that starts at
  // "veltrane".
  EXPECT_EQ(user_config_file(), user_file());
  ::setenv("XDG_CONFIG_HOME", (root() / "xdg").c_str(), 1);
  EXPECT_EQ(user_config_file(), root() / "xdg/veltrane/config.toml");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "\xfe", 1);
  EXPECT_EQ(user_config_file(), ".veltrane.toml");
  ::unsetenv("HOME");
  EXPECT_EQ(user_config_file(), ".veltrane.toml");
  // The upward search finds nothing here either, so config_file() hands on the same relative path.
  EXPECT_EQ(config_file().path, ".veltrane.toml");
}

TEST_F(LocationTest, OlderPerUserFileMovesOnce) {
  ::setenv("XDG_CONFIG_HOME", (root() / "xdg").c_str(), 1);
  write(root() / "xdg/brenvale/config.toml", "theme = \"Nord\"\n");
  fs::path chosen = user_config_file();
  EXPECT_EQ(chosen, root() / "xdg/veltrane/config.toml");
  EXPECT_EQ(read(chosen), "theme = \"Nord\"\n");
  EXPECT_FALSE(fs::exists(root() / "xdg/brenvale/config.toml"));

  // A newer file is never overwritten by an older one.
  write(root() / "xdg/brenvale/config.toml", "theme = \"Dark\"\n");
  // Called only for its side effect: the chosen file now exists, so the move is skipped.
  user_config_file();
  EXPECT_EQ(read(chosen), "theme = \"Nord\"\n");
}

// With no usable base directory the function returns before it reaches the move, so a "brenvale"
// directory under the working directory is left alone.
TEST_F(LocationTest, NoOlderFileMoveWithoutABase) {
  ::unsetenv("HOME");
  write(work() / "brenvale" / "config.toml", "");
  EXPECT_EQ(user_config_file(), ".veltrane.toml");
  EXPECT_TRUE(fs::exists(work() / "brenvale" / "config.toml"));
  EXPECT_FALSE(fs::exists(work() / ".veltrane.toml"));
}

}  // namespace
}  // namespace tui::theme
