/*
 * Runs the batch writer against real files in scratch directories and checks both the results
 * returned and what is left on disk. A test stages new contents with the status a target has at
 * that moment, in some cases disturbs a target or a temporary, then commits and reads the files
 * back. Results are matched to files by staging order. Searches for leftover temporaries show that
 * success, failure and a batch dropped uncommitted all clean up.
 */
#include "replace/write_file.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "testing/temp_dir.h"

namespace replace {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Follows links, as stat does. If the call fails, the test is marked failed but goes on with a
// zeroed status.
struct stat status(const std::string& path) {
  struct stat st{};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// Finds leftovers by the `.tmp` prefix that write_open gives its names, in subdirectories too,
// since a temporary lies beside its target and not in one common place.
std::vector<std::string> temporaries(const fs::path& d) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(d)) {
    if (e.path().filename().string().starts_with(".tmp")) found.push_back(e.path().string());
  }
  return found;
}

TEST(Batch, StagedFilesChangeOnlyWhenCommitted) {
  test_support::TempDir temp;
  const std::string a = temp.write("a", "old a");
  const std::string b = temp.write("sub/b", "old b");
  // A mode set by hand, so that the check after the commit shows the mode was carried over to the
  // new file.
  ASSERT_EQ(::chmod(b.c_str(), 0640), 0);
  DirectorySyncs syncs;
  Batch batch;
  ASSERT_TRUE(batch.stage(a, status(a), "", "new a").has_value());
  ASSERT_TRUE(batch.stage(b, status(b), "\xEF\xBB\xBF", "new b").has_value());
  // Asked before the commit: the rename puts another inode at this path, and commit clears the set
  // of targets.
  EXPECT_TRUE(batch.holds(status(b).st_dev, status(b).st_ino));
  EXPECT_EQ(slurp(a), "old a");
  EXPECT_EQ(temporaries(temp.path()).size(), 2u);

  auto results = batch.commit(syncs);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].has_value());
  EXPECT_TRUE(results[1].has_value());
  EXPECT_EQ(batch.size(), 0u);
  EXPECT_EQ(slurp(a), "new a");
  EXPECT_EQ(slurp(b), "\xEF\xBB\xBFnew b");
  // The target is now the former temporary, so these bits are the ones write_open put on it.
  EXPECT_EQ(status(b).st_mode & 07777, 0640u);
  EXPECT_TRUE(syncs.sync_all().has_value());
  EXPECT_TRUE(temporaries(temp.path()).empty());
}

TEST(Batch, AFailedRenameLeavesThatFileAndTheOthersAreWritten) {
  test_support::TempDir temp;
  const std::string a = temp.write("a", "old a");
  const std::string b = temp.write("sub/b", "old b");
  const std::string c = temp.write("c", "old c");
  Batch batch;
  DirectorySyncs syncs;
  // Staging order fixes the indexes below: results[1] belongs to b.
  for (const std::string& p : {a, b, c}) ASSERT_TRUE(batch.stage(p, status(p), "", "new").has_value());
  // b's temporary gone: its rename fails, b untouched.
  const auto gone = temporaries(temp.path() / "sub");
  ASSERT_EQ(gone.size(), 1u);
  // b itself is untouched, so commit's check for a changed target passes and the error comes from
  // rename, which finds no source.
  fs::remove(gone[0]);

  auto results = batch.commit(syncs);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[0].has_value());
  ASSERT_FALSE(results[1].has_value());
  EXPECT_EQ(results[1].error().outermost(), "No such file or directory");
  EXPECT_TRUE(results[2].has_value());
  EXPECT_EQ(slurp(a), "new");
  EXPECT_EQ(slurp(b), "old b");
  EXPECT_EQ(slurp(c), "new");
  EXPECT_TRUE(temporaries(temp.path()).empty());
}

TEST(Batch, AFileChangedSinceItWasReadIsNotRenamedOver) {
  test_support::TempDir temp;
  const std::string a = temp.write("a", "old a");
  const std::string b = temp.write("b", "old b");
  const std::string c = temp.write("c", "old c");
  const std::string d = temp.write("d", "old d");
  Batch batch;
  DirectorySyncs syncs;
  const std::vector<std::string> all = {a, b, c, d};
  // The status is taken here, before the changes below, and is what commit compares with.
  for (const std::string& p : all) ASSERT_TRUE(batch.stage(p, status(p), "", "new").has_value());
  // Appended to, replaced by another file, replaced by a directory.
  std::ofstream(b, std::ios::app) << " appended";
  fs::remove(c);
  // "other" is 5 bytes long like "old c", so the size cannot give this change away; the inode or
  // the modification time must.
  temp.write("c", "other");
  fs::remove(d);
  // The path now names a directory. The comparison refuses it before a rename is tried, hence the
  // same message as for the other two.
  temp.write("d/inside", "x");

  auto results = batch.commit(syncs);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_TRUE(results[0].has_value());
  EXPECT_EQ(slurp(a), "new");
  for (std::size_t i : {1u, 2u, 3u}) {
    const std::string& p = all[i];
    ASSERT_FALSE(results[i].has_value()) << p;
    EXPECT_EQ(results[i].error().outermost(), p + " changed since it was read; not written");
  }
  EXPECT_EQ(slurp(b), "old b appended");
  EXPECT_EQ(slurp(c), "other");
  EXPECT_EQ(slurp(temp.path() / "d/inside"), "x");
  EXPECT_TRUE(temporaries(temp.path()).empty());
}

// With 200 files the batch is past the 64 at which commit groups renames by directory: d0 to d7
// and e make nine groups, shared among at most eight threads. Workers may finish in a different
// order, so the test checks that results still follow staging order.
TEST(Batch, ALargeBatchRenamesByDirectoryAndReportsInOrder) {
  // 200 files in 8 directories, the renames on workers; one fails.
  test_support::TempDir temp;
  std::vector<std::string> paths;
  // The one that fails alone in its directory.
  for (int f = 0; f < 200; ++f)
    paths.push_back(temp.write(f == 117 ? "e/f117" : fmt::format("d{}/f{:03}", f % 8, f), "old"));
  Batch batch;
  DirectorySyncs syncs;
  // Contents name their own path, so a temporary renamed over the wrong target would show.
  for (const std::string& p : paths) ASSERT_TRUE(batch.stage(p, status(p), "", fmt::format("new {}", p)).has_value());
  // e holds a single file, so the one temporary found there must be that of file 117; in d5, where
  // 117 % 8 would have put it, it could not be told from the others.
  const auto gone = temporaries(temp.path() / "e");
  ASSERT_EQ(gone.size(), 1u);
  fs::remove(gone[0]);

  auto results = batch.commit(syncs);
  ASSERT_EQ(results.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i == 117) {
      ASSERT_FALSE(results[i].has_value());
      EXPECT_EQ(results[i].error().outermost(), "No such file or directory");
      EXPECT_EQ(slurp(paths[i]), "old");
      continue;
    }
    EXPECT_TRUE(results[i].has_value()) << i;
    EXPECT_EQ(slurp(paths[i]), fmt::format("new {}", paths[i]));
  }
  for (int d = 0; d < 8; ++d) EXPECT_TRUE(temporaries(temp.path() / fmt::format("d{}", d)).empty()) << d;
}

TEST(Batch, ABatchNeverCommittedLeavesNothing) {
  test_support::TempDir temp;
  const std::string a = temp.write("a", "old a");
  {
    // The inner scope ends the batch's life before the checks; its destructor removes the
    // temporary.
    Batch batch;
    ASSERT_TRUE(batch.stage(a, status(a), "", "new a").has_value());
  }
  EXPECT_EQ(slurp(a), "old a");
  EXPECT_TRUE(temporaries(temp.path()).empty());
}

TEST(Batch, AFileWithoutAParentDirectoryFails) {
  Batch batch;
  // A zeroed status will do, because write_open refuses these paths before it uses the status or
  // creates a file.
  struct stat st{};
  for (const std::string path : {"", "/", "dir/"}) {
    auto staged = batch.stage(path, st, "", "x");
    ASSERT_FALSE(staged.has_value()) << path;
    EXPECT_EQ(staged.error().outermost(), "Failed to get parent directory for file: " + path);
  }
  EXPECT_EQ(batch.size(), 0u);
}

TEST(DirectorySyncs, ADirectoryGoneBeforeItsSyncIsReported) {
  test_support::TempDir temp;
  const std::string a = temp.write("sub/a", "old a");
  Batch batch;
  DirectorySyncs syncs;
  ASSERT_TRUE(batch.stage(a, status(a), "", "new a").has_value());
  ASSERT_TRUE(batch.commit(syncs).at(0).has_value());
  // The commit recorded the directory by its path, so after this move opening it for the sync
  // fails.
  fs::rename(temp.path() / "sub", temp.path() / "moved");
  auto synced = syncs.sync_all();
  ASSERT_FALSE(synced.has_value());
  EXPECT_EQ(synced.error().outermost(),
            "Failed to sync directory " + (temp.path() / "sub").string() + ": No such file or directory");
  // The failed sync undoes nothing: the rename had already put the new contents in place.
  EXPECT_EQ(slurp(temp.path() / "moved/a"), "new a");
}

}  // namespace
}  // namespace replace
