/*
 * Tests the git wrapper against real repositories built in a sandbox. One fixture makes a
 * repository with two commits plus staged, unstaged and untracked changes, and load() gathers
 * these into a Review through the wrapper and the parsers. The fixture's tests compare such lists
 * or the bases of commits, while the standalone tests at the end look at error messages and raw
 * output. GitSandbox::git prepares state, and the unqualified git() is the function under test.
 */
#include "review/git.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "review/parse.h"
#include "testing/test_repo.h"

namespace review {
namespace {

namespace fs = std::filesystem;
using testing::GitSandbox;
using testing::read_file;
using testing::write_file;

// Builds an expected entry; old_path is given just for renames.
ChangedFile file(FileStatus status, std::string path, std::optional<std::string> old_path = std::nullopt) {
  return {status, std::move(path), std::move(old_path)};
}

// The lists the viewer's review picker shows, gathered with the commands it
// runs.
Review load(const fs::path& dir) {
  Review review;
  auto root = repository_root(dir);
  if (!root) {
    // ASSERT macros need a function returning void, so the failure is recorded by hand and an
    // empty review goes back.
    ADD_FAILURE() << root.error().message();
    return review;
  }
  review.root = *root;
  // With -z names arrive unquoted and end in NUL, so a name holding a line feed stays one entry.
  auto unstaged = git(review.root, {"diff", "--name-status", "-z"});
  EXPECT_TRUE(unstaged) << unstaged.error().message();
  review.working_tree = parse_name_status(*unstaged);
  auto others = git(review.root, {"ls-files", "--others", "--exclude-standard", "-z"});
  EXPECT_TRUE(others);
  std::string_view rest = *others;
  // Takes one NUL-terminated name per round: "a\0b\0" gives a, then b, and leaves rest empty. An
  // empty name is skipped, and a last name without a NUL is still taken before the break.
  while (!rest.empty()) {
    std::size_t end = rest.find('\0');
    if (end > 0) review.working_tree.push_back(file(FileStatus::Untracked, std::string(rest.substr(0, end))));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  auto staged = git(review.root, {"diff", "--cached", "--name-status", "-M", "-z"});
  EXPECT_TRUE(staged);
  review.staged = parse_name_status(*staged);
  // NUL separates the commits and the byte 0x1f the five fields, so blanks in an author or subject
  // do not split a record.
  auto log = git(review.root, {"log", "-z", "-n", "20", "--date=short", "--format=%H%x1f%h%x1f%an%x1f%ad%x1f%s"});
  EXPECT_TRUE(log) << log.error().message();
  review.commits = parse_log(*log);
  // Each commit is diffed against its own base, so the root commit lists its whole content as
  // added.
  for (auto& c : review.commits) {
    auto base = diff_base(review.root, c.hash);
    EXPECT_TRUE(base);
    auto files = git(review.root, {"diff", "--name-status", "-M", "-z", *base, c.hash});
    EXPECT_TRUE(files);
    c.files = parse_name_status(*files);
  }
  return review;
}

// Every test starts from the same history and the same uncommitted changes. The expected lists
// below depend on the exact names and contents written here, so a change in SetUp() means a change
// there.
class ReviewRepo : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = sandbox.init_repo();
    write_file(dir / "a.txt", "one\n");
    write_file(dir / "lib.rs", "pub fn f() {}\n");
    write_file(dir / "gone.txt", "soon deleted\n");
    write_file(dir / "old name.rs", "fn main() {\n    println!(\"moved\");\n}\n");
    GitSandbox::git(dir, {"add", "."});
    GitSandbox::git(dir, {"commit", "-q", "-m", "Root commit"});
    // Taken before the second commit moves HEAD.
    root_hash = head();
    fs::create_directories(dir / "src");
    // The file moves with its content unchanged, which lets -M report a rename instead of a
    // deletion and an addition.
    GitSandbox::git(dir, {"mv", "old name.rs", "src/with space.rs"});
    write_file(dir / "line\nbreak.txt", "two\nlines\n");
    GitSandbox::git(dir, {"add", "."});
    GitSandbox::git(dir, {"commit", "-q", "-m", "Rename and a name with a line feed"});
    rename_hash = head();
    // Staged: a change and a new file. Unstaged: a change and a deletion.
    // Untracked: two files, one with a blank and one with a line feed.
    write_file(dir / "lib.rs", "pub fn f() -> u8 { 1 }\n");
    write_file(dir / "new file.txt", "new\n");
    GitSandbox::git(dir, {"add", "lib.rs", "new file.txt"});
    write_file(dir / "a.txt", "one\ntwo\n");
    fs::remove(dir / "gone.txt");
    write_file(dir / "notes 1.txt", "n\n");
    write_file(dir / "odd\nuntracked", "u\n");
  }
  // The hash without the line feed that git prints after it.
  std::string head() {
    std::string h = GitSandbox::git(dir, {"rev-parse", "HEAD"});
    return h.substr(0, h.find('\n'));
  }

  GitSandbox sandbox;
  fs::path dir;
  std::string root_hash, rename_hash;
};

// Loading starts in src, so the root has to be found from a subdirectory. The vectors compare in
// order: tracked changes come first, then the untracked names that load() appends.
TEST_F(ReviewRepo, ListsWorkingTreeStagedAndCommitFiles) {
  Review review = load(dir / "src");
  EXPECT_EQ(review.root, dir);
  EXPECT_EQ(review.working_tree, (std::vector{file(FileStatus::Modified, "a.txt"),
                                              file(FileStatus::Deleted, "gone.txt"),
                                              file(FileStatus::Untracked, "notes 1.txt"),
                                              file(FileStatus::Untracked, "odd\nuntracked")}));
  EXPECT_EQ(review.staged, (std::vector{file(FileStatus::Modified, "lib.rs"),
                                        file(FileStatus::Added, "new file.txt")}));
  ASSERT_EQ(review.commits.size(), 2u);
  const Commit& latest = review.commits[0];
  EXPECT_EQ(latest.hash, rename_hash);
  // Git chooses the length of the short hash, so it is checked as a prefix of the full one.
  EXPECT_EQ(latest.short_hash, rename_hash.substr(0, latest.short_hash.size()));
  EXPECT_GE(latest.short_hash.size(), 7u);
  EXPECT_EQ(latest.author, "Ada Tester");
  EXPECT_EQ(latest.date, "2024-03-01");
  EXPECT_EQ(latest.subject, "Rename and a name with a line feed");
  EXPECT_EQ(latest.files, (std::vector{file(FileStatus::Added, "line\nbreak.txt"),
                                       file(FileStatus::Renamed, "src/with space.rs", "old name.rs")}));
  EXPECT_EQ(review.commits[1].hash, root_hash);
  EXPECT_EQ(review.commits[1].files,
            (std::vector{file(FileStatus::Added, "a.txt"), file(FileStatus::Added, "gone.txt"),
                         file(FileStatus::Added, "lib.rs"), file(FileStatus::Added, "old name.rs")}));
}

// Loads the lists twice, before and after hostile settings are put in place, and expects equal
// results and no trace of the hook having run.
TEST_F(ReviewRepo, RepositoryConfigurationRunsNothingAndChangesNoOutput) {
  Review before = load(dir);
  fs::path marker = sandbox.home.path() / "ran";
  fs::path hook = sandbox.home.path() / "hook";
  // Any run of the hook leaves its name and arguments in the marker file, which the check below
  // prints if it exists.
  write_file(hook, "#!/bin/sh\necho \"$0 $*\" >> '" + marker.string() + "'\nexit 1\n");
  ::chmod(hook.c_str(), 0755);
  // A textconv setting acts only on paths whose diff attribute names its driver, so all paths are
  // tied to conv.
  write_file(dir / ".git/info/attributes", "* diff=conv\n");
  // Some of these settings name a program to run; the others would add colour, signature text or
  // quoting to the output.
  for (auto [key, value] : {std::pair{"core.fsmonitor", hook.string()}, {"diff.external", hook.string()},
                            {"diff.conv.textconv", hook.string()}, {"gpg.program", hook.string()},
                            {"log.showSignature", std::string("true")}, {"color.ui", std::string("always")},
                            {"color.diff", std::string("always")}, {"core.quotePath", std::string("true")}}) {
    GitSandbox::git(dir, {"config", key, value});
  }
  // A signature header makes a signature check run the configured program.
  std::string object = GitSandbox::git(dir, {"cat-file", "commit", "HEAD"});
  // The first blank line ends the commit's header. Inserting at body + 1 puts the signature after
  // the last header line's line feed and keeps the blank line before the message.
  std::size_t body = object.find("\n\n");
  object.insert(body + 1,
                "gpgsig -----BEGIN PGP SIGNATURE-----\n \n iQEzBAABCAAdFiEE\n -----END PGP SIGNATURE-----\n");
  std::string signed_hash = GitSandbox::git(dir, {"hash-object", "-t", "commit", "-w", "--stdin"}, object);
  // HEAD now names a rewritten commit with a new hash, so the checks below compare files and
  // subject, not hashes.
  GitSandbox::git(dir, {"update-ref", "HEAD", signed_hash.substr(0, signed_hash.find('\n'))});

  Review after = load(dir);
  EXPECT_FALSE(fs::exists(marker)) << read_file(marker);
  EXPECT_EQ(after.working_tree, before.working_tree);
  EXPECT_EQ(after.staged, before.staged);
  ASSERT_EQ(after.commits.size(), before.commits.size());
  EXPECT_EQ(after.commits[0].files, before.commits[0].files);
  EXPECT_EQ(after.commits[0].subject, before.commits[0].subject);
}

// Covers a commit with one parent, with none and with two, and then a hash that names no object.
TEST_F(ReviewRepo, DiffBaseIsTheFirstParentOrTheEmptyTree) {
  EXPECT_EQ(diff_base(dir, rename_hash), root_hash);
  EXPECT_EQ(diff_base(dir, root_hash), kEmptyTree);
  // A merge is compared with its first parent.
  GitSandbox::git(dir, {"stash", "-q", "-u"});
  GitSandbox::git(dir, {"checkout", "-q", "-b", "side", root_hash});
  write_file(dir / "side.txt", "s\n");
  GitSandbox::git(dir, {"add", "side.txt"});
  GitSandbox::git(dir, {"commit", "-q", "-m", "side"});
  GitSandbox::git(dir, {"checkout", "-q", "main"});
  GitSandbox::git(dir, {"merge", "-q", "--no-ff", "-m", "merge", "side"});
  // The merge was made on main, so its parents are rename_hash first and the side commit second.
  std::string merge = head();
  EXPECT_EQ(diff_base(dir, merge), rename_hash);
  auto missing = diff_base(dir, "0123456789012345678901234567890123456789");
  ASSERT_FALSE(missing);
  // diff_base() passes the error on without context of its own, so the message begins with the git
  // command.
  EXPECT_TRUE(missing.error().message().starts_with("git rev-list --parents -n 1 0123456789012345678901234567890123456789 failed: "))
      << missing.error().message();
}

TEST(ReviewGit, FailuresReportTheFirstLineOrNoMessage) {
  GitSandbox sandbox;
  fs::path dir = sandbox.init_repo();
  // A repository without commits: git's own first line.
  auto head = git(dir, {"rev-parse", "--verify", "HEAD"});
  ASSERT_FALSE(head);
  EXPECT_EQ(head.error().message(), "git rev-parse --verify HEAD failed: fatal: Needed a single revision");
  // Quiet failure.
  auto quiet = git(dir, {"rev-parse", "--verify", "--quiet", "HEAD"});
  ASSERT_FALSE(quiet);
  EXPECT_EQ(quiet.error().message(), "git rev-parse --verify --quiet HEAD failed: no message");
  // A multi-line message: only its first line.
  auto bad = git(dir, {"frobnicate", "x"});
  ASSERT_FALSE(bad);
  // A command that ran and failed gives a single message; context is added only when the process
  // could not be run.
  EXPECT_EQ(bad.error().chain().size(), 1u);
  EXPECT_EQ(bad.error().message().find('\n'), std::string::npos);
  EXPECT_TRUE(bad.error().message().starts_with("git frobnicate x failed: git: 'frobnicate' is not a git command"))
      << bad.error().message();
}

TEST(ReviewGit, OutputIsReturnedUnchanged) {
  GitSandbox sandbox;
  fs::path dir = sandbox.init_repo();
  // The length is explicit because the text starts with a NUL, which would otherwise end it at
  // once. The invalid UTF-8 byte, the CR LF and the trailing blanks would show up any conversion
  // or trimming.
  write_file(dir / "bytes", std::string("\0\xff\r\n  ", 6));
  GitSandbox::git(dir, {"add", "bytes"});
  // ":bytes" reads the staged content, so no commit is needed.
  auto out = git(dir, {"show", ":bytes"});
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, std::string("\0\xff\r\n  ", 6));
}

TEST(ReviewGit, GitThatCannotStart) {
  GitSandbox sandbox;
  // Nothing creates this directory, so the search for git finds no program.
  sandbox.env.set("PATH", (sandbox.home.path() / "empty").string());
  auto out = git(sandbox.home.path(), {"status", "--short"});
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().outermost(), "cannot run git status --short");
  // The system's error number is still available after git() has added its context.
  EXPECT_EQ(out.error().os_errno(), ENOENT);
}

TEST(ReviewGit, RepositoryRootOutsideARepository) {
  GitSandbox sandbox;
  // Stops git from searching upwards past the sandbox, where a repository around the temporary
  // directory would make the lookup succeed.
  sandbox.env.set("GIT_CEILING_DIRECTORIES", sandbox.home.path().parent_path().string());
  fs::path plain = sandbox.home.path() / "plain";
  fs::create_directories(plain);
  auto root = repository_root(plain);
  ASSERT_FALSE(root);
  // outermost() gives just the context added by repository_root(), while message() also holds
  // git's own failure beneath it.
  EXPECT_EQ(root.error().outermost(), plain.string() + " is not inside a git repository");
  EXPECT_TRUE(root.error().message().find("git rev-parse --show-toplevel failed: fatal: not a git repository") !=
              std::string::npos)
      << root.error().message();
}

}  // namespace
}  // namespace review
