/*
 * Exercises the path helpers with tables, then the workspace on real temporary directories, and
 * last the fetching of file sides from a scratch git repository. The fixture gives the write tests
 * a fresh workspace with a fixed stamp, so that part of its name does not depend on the clock.
 * Expected paths are spelled out below the workspace root, which pins the layout of side
 * directories and escaped names as well as the contents.
 */
#include "review/workspace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include <gtest/gtest.h>

#include "testing/test_repo.h"
#include "testing/temp_dir.h"

namespace review {
namespace {

namespace fs = std::filesystem;
using testing::GitSandbox;
using testing::read_file;
using test_support::TempDir;
using testing::write_file;

TEST(ContainedRelativePath, DropsEverythingThatCouldClimb) {
  struct Case { std::string_view path, relative; };
  // Dropping is not resolving: a/../b gives a/b, not b. A piece of three dots is an ordinary name
  // and stays, and the colon of C: is kept since only slashes and backslashes split.
  for (Case c : {Case{"./a//b/./c", "a/b/c"}, Case{"C:\\x\\y", "C:/x/y"}, Case{"..", ""},
                 Case{"a/../b", "a/b"}, Case{"/etc/passwd", "etc/passwd"},
                 Case{"../../etc/passwd", "etc/passwd"}, Case{"/./\\..//", ""}, Case{"", ""},
                 Case{"src/lib.rs", "src/lib.rs"}, Case{"...", "..."}}) {
    EXPECT_EQ(contained_relative_path(c.path), c.relative) << c.path;
  }
}

TEST(SideFileKey, GitPathsKeepTheirFormOthersAreEscaped) {
  struct Case { std::string_view path, key; };
  // One piece that needs escaping sends the whole path through the escaper, yet ordinary pieces
  // come out unchanged: a/../b keeps its a and b. Paths whose pieces all drop out give an empty
  // key instead of an escaped one, so .. does not become %2E%2E.
  for (Case c : {Case{"src/lib.rs", "src/lib.rs"}, Case{"with space.txt", "with space.txt"},
                 Case{"line\nfeed", "line\nfeed"}, Case{"a\\b", "a%5Cb"}, Case{"a/../b", "a/%2E%2E/b"},
                 Case{"./a", "%2E/a"}, Case{"/etc/passwd", "%/etc/passwd"}, Case{"a//b", "a/%/b"},
                 Case{"50%.txt", "50%25.txt"}, Case{"..", ""}, Case{"/", ""}, Case{"", ""}}) {
    EXPECT_EQ(side_file_key(c.path), c.key) << c.path;
  }
}

TEST(SideFileKey, DifferentPathsNeverShareAFile) {
  // The set mixes spellings that reduce to a/b with names that already look like escaped keys: a\b
  // becomes a%5Cb, so the literal a%5Cb has to move on to a%255Cb.
  std::vector<std::string> paths = {"a/b",  "a\\b",    "a/../b", "a/./b", "./a/b", "/a/b", "a//b",
                                    "a%5Cb", "a/%2E%2E/b", "a/b/", "%/a/b", "a%25b", "a%b"};
  std::set<std::string> keys;
  for (const auto& p : paths) {
    std::string key = side_file_key(p);
    ASSERT_FALSE(key.empty()) << p;
    EXPECT_TRUE(keys.insert(key).second) << p << " shares " << key;
    // A key that survives reduction unchanged has no empty, dot or backslash piece left, so it can
    // be joined below a directory as it is.
    EXPECT_EQ(contained_relative_path(key), key) << "key of " << p << " is not contained: " << key;
  }
}

TEST(Workspace, CreatedPrivateUnderTmpdir) {
  TempDir tmp;
  testing::ScopedEnv env;
  env.set("TMPDIR", tmp.path().string());
  EXPECT_EQ(temp_directory(), tmp.path());
  auto ws = Workspace::create();
  ASSERT_TRUE(ws) << ws.error().message();
  EXPECT_EQ(ws->root.parent_path(), tmp.path());
  std::string name = ws->root.filename().string();
  EXPECT_TRUE(name.starts_with("veltrane-review-" + std::to_string(::getpid()) + "-")) << name;
  EXPECT_TRUE(name.ends_with("-0")) << name;
  struct stat st;
  ASSERT_EQ(::stat(ws->root.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_TRUE(ws->write("before", "a/b.txt", "x"));
  ws->remove();
  EXPECT_FALSE(fs::exists(ws->root));
  ws->remove();  // already gone: still quiet
}

TEST(Workspace, SameStampGetsTheNextAttempt) {
  TempDir tmp;
  auto first = Workspace::create_in(tmp.path(), 42);
  auto second = Workspace::create_in(tmp.path(), 42);
  ASSERT_TRUE(first && second);
  std::string prefix = "veltrane-review-" + std::to_string(::getpid()) + "-42-";
  EXPECT_EQ(first->root.filename(), prefix + "0");
  EXPECT_EQ(second->root.filename(), prefix + "1");
}

TEST(Workspace, CreationFailures) {
  TempDir tmp;
  // Takes the names for attempts 0 to 99, the full range create_in tries for stamp 7.
  for (int i = 0; i < 100; ++i) {
    fs::create_directory(tmp.path() / ("veltrane-review-" + std::to_string(::getpid()) + "-7-" + std::to_string(i)));
  }
  auto full = Workspace::create_in(tmp.path(), 7);
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().message(), "cannot create a review directory under " + tmp.path().string() +
                                        ": every name tried already exists");
  // ENOENT does not mean a taken name, so the search stops at the first attempt and the message
  // names that one directory.
  auto missing = Workspace::create_in(tmp.path() / "missing", 7);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().outermost().starts_with("cannot create " + (tmp.path() / "missing").string() + "/"));
  EXPECT_EQ(missing.error().os_errno(), ENOENT);
}

class WorkspaceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = Workspace::create_in(tmp.path(), 1);
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use ws without
    // checking it.
    ASSERT_TRUE(created);
    ws = *created;
  }
  TempDir tmp;
  Workspace ws;
};

TEST_F(WorkspaceFiles, WriteReplacesAndStaysInside) {
  auto first = ws.write("before", "dir/file.txt", "old contents");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, ws.root / "before/dir/file.txt");
  auto again = ws.write("before", "dir/file.txt", "new");
  ASSERT_TRUE(again);
  EXPECT_EQ(read_file(*again), "new");
  // A link placed at the target is replaced, not followed.
  fs::path outside = tmp.path() / "outside";
  write_file(outside, "keep");
  fs::remove(*first);
  fs::create_symlink(outside, *first);
  ASSERT_TRUE(ws.write("before", "dir/file.txt", "through?"));
  EXPECT_EQ(read_file(outside), "keep");
  EXPECT_FALSE(fs::is_symlink(*first));
  // Climbing paths and side names stay inside.
  auto climbing = ws.write("../../x", "../../../escape", "e");
  ASSERT_TRUE(climbing);
  // The side ../../x is reduced to x, while the path keeps its three climbing pieces in escaped
  // form.
  EXPECT_EQ(*climbing, ws.root / "x/%2E%2E/%2E%2E/%2E%2E/escape");
}

TEST_F(WorkspaceFiles, PathsThatReduceToNothingAreRefused) {
  // Four of these reduce to nothing. The last has one real piece, a plus a line feed, so it gets a
  // key with the .. escaped.
  for (std::string_view path : {"..", "", "/", "./.", "a\n/.."}) {
    auto r = ws.write("after", path, "x");
    if (path == "a\n/..") {
      EXPECT_TRUE(r);  // names "a\n", so it is written
      continue;
    }
    ASSERT_FALSE(r) << path;
    EXPECT_EQ(r.error().message(), "refusing to write " + quote(path) + " outside the review workspace");
  }
  EXPECT_EQ(quote(".."), "\"..\"");
  EXPECT_EQ(quote("a\"\\\n\x01"), "\"a\\\"\\\\\\n\\u{1}\"");
}

TEST_F(WorkspaceFiles, CollidingLookingPathsGetTheirOwnFiles) {
  auto plain = ws.write("before", "a/b", "plain");
  auto backslash = ws.write("before", "a\\b", "backslash");
  auto dotdot = ws.write("before", "a/../b", "dotdot");
  ASSERT_TRUE(plain && backslash && dotdot);
  EXPECT_NE(*plain, *backslash);
  EXPECT_NE(*plain, *dotdot);
  EXPECT_EQ(read_file(*plain), "plain");
  EXPECT_EQ(read_file(*backslash), "backslash");
  EXPECT_EQ(read_file(*dotdot), "dotdot");
}

TEST_F(WorkspaceFiles, WriteFailures) {
  // The parent exists as a file.
  ASSERT_TRUE(ws.write("before", "a", "file"));
  // The parent directory of a/b would be the file a, so the failure comes from creating
  // directories, before anything is opened.
  auto under_file = ws.write("before", "a/b", "x");
  ASSERT_FALSE(under_file);
  EXPECT_EQ(under_file.error().outermost(), "cannot create " + (ws.root / "before/a").string());
  // A directory stands at the target and cannot be removed.
  ASSERT_TRUE(ws.write("before", "d/inner", "x"));
  // d holds inner, and remove deletes a directory only when it is empty.
  auto over_dir = ws.write("before", "d", "x");
  ASSERT_FALSE(over_dir);
  EXPECT_EQ(over_dir.error().outermost(), "cannot replace " + (ws.root / "before/d").string());
  // Root ignores permission bits, so the case would not fail there. Without the write bit the
  // directory exists and can be searched, so the steps before the open succeed.
  if (::geteuid() != 0) {
    fs::create_directories(ws.root / "locked");
    fs::permissions(ws.root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    auto locked = ws.write("locked", "f", "x");
    // Restored before the assertions, so an early return cannot leave a directory that resists
    // cleanup.
    fs::permissions(ws.root / "locked", fs::perms::owner_all);
    ASSERT_FALSE(locked);
    EXPECT_EQ(locked.error().outermost(), "cannot write " + (ws.root / "locked/f").string());
  }
}

TEST(MaterializeSide, IndexRevisionWorkingTreeAndAbsent) {
  GitSandbox sandbox;
  fs::path repo = sandbox.init_repo();
  // Three contents of one path, in commit, index and working tree, so a side read from the wrong
  // place shows in the comparison.
  write_file(repo / "src/lib.rs", "head\n");
  GitSandbox::git(repo, {"add", "."});
  GitSandbox::git(repo, {"commit", "-q", "-m", "one"});
  write_file(repo / "src/lib.rs", "index\n");
  GitSandbox::git(repo, {"add", "."});
  write_file(repo / "src/lib.rs", "disk\n");

  auto ws = Workspace::create_in(sandbox.home.path(), 5);
  ASSERT_TRUE(ws);
  struct Case { Side side; fs::path path; std::string content; };
  // HEAD~0 names the same commit as HEAD but gets the directory HEAD_0, as ~ is neither a letter
  // nor a digit.
  Case cases[] = {
      {AtRevision{"", "src/lib.rs"}, ws->root / "index/src/lib.rs", "index\n"},
      {AtRevision{"HEAD", "src/lib.rs"}, ws->root / "HEAD/src/lib.rs", "head\n"},
      {AtRevision{"HEAD~0", "src/lib.rs"}, ws->root / "HEAD_0/src/lib.rs", "head\n"},
      {OnDisk{"src/lib.rs"}, repo / "src/lib.rs", "disk\n"},
      {Absent{"src/new.rs"}, ws->root / "absent/src/new.rs", ""},
  };
  for (const auto& c : cases) {
    auto path = ws->materialize_side(repo, c.side);
    ASSERT_TRUE(path) << debug_form(c.side) << ": " << path.error().message();
    EXPECT_EQ(*path, c.path);
    EXPECT_EQ(read_file(*path), c.content) << debug_form(c.side);
  }
  EXPECT_FALSE(fs::exists(ws->root / "src")) << "working-tree files are not copied";

  // A staged name that looks like a stage number is still the staged file.
  write_file(repo / "1:notes", "colon\n");
  GitSandbox::git(repo, {"add", "1:notes"});
  auto colon = ws->materialize_side(repo, AtRevision{"", "1:notes"});
  ASSERT_TRUE(colon) << colon.error().message();
  EXPECT_EQ(*colon, ws->root / "index/1:notes");
  EXPECT_EQ(read_file(*colon), "colon\n");

  auto missing = ws->materialize_side(repo, AtRevision{"HEAD", "nope.rs"});
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().message().starts_with("git show HEAD:nope.rs failed: fatal: ")) << missing.error().message();
}

}  // namespace
}  // namespace review
