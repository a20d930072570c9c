/*
 * Builds small trees in a temporary directory, searches them with a real rg and hands the parsed
 * items to perform_replacements. The tests then compare the bytes on disk and the text sent to the
 * error stream. Many of them change the tree or the items between search and perform, which is how
 * refusals are provoked. The suite runs twice, one file after another and on worker threads, and
 * expects the same results and the same report order both times. The current directory and the
 * threshold belong to the whole process, so the fixture sets them before each test and puts them
 * back after it.
 */
#include "replace/perform.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>

#include "common/process.h"
#include "model/replacement/replacement.h"
#include "rg/exec.h"
#include "testing/temp_dir.h"
#include "ui/line/item.h"

namespace replace {
namespace {

namespace fs = std::filesystem;
using model::replacement::ReplacementCriteria;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a mismatch
// against the expected text.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Holds for ASCII only: each character gets a zero high byte, so "a" becomes 61 00. No byte order
// mark is added; callers put FF FE in front themselves.
std::string utf16le(std::string_view ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// Runs in the tree, so paths read as rg wrote them; one file after another,
// and in windows on worker threads.
class Tree : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir());
    // With 1, a list of a single file already takes the threaded path; with the largest size_t no
    // list gets there.
    saved_parallel_files_ = set_parallel_files(GetParam() ? 1 : std::numeric_limits<std::size_t>::max());
  }
  void TearDown() override {
    // Leaves the directory before temp_ is destroyed, since members go only after TearDown has
    // run.
    fs::current_path(old_);
    set_parallel_files(saved_parallel_files_);
  }

  const fs::path& dir() const { return temp_.path(); }
  std::string write(const std::string& name, const std::string& bytes) {
    return temp_.write(name, bytes);
  }

  // What a real rg search in the tree prints.
  std::string rg_output(std::vector<std::string> args) {
    // --no-config keeps a user's own rg settings from changing the output the tests depend on.
    args.insert(args.begin(), {"rg", "--json", "--no-config"});
    auto r = common::run_process({.argv = args, .cwd = dir().string()});
    EXPECT_TRUE(r.has_value());
    EXPECT_EQ(r->err, "");
    return r->out;
  }
  ui::line::item::ItemList read(const std::string& output) {
    rg::exec::MessageReader reader(-1);
    EXPECT_TRUE(reader.feed(output).has_value());
    auto messages = reader.finish();
    // ASSERT macros cannot be used in a function that returns a value, so a failure is recorded
    // and an empty list returned. Tests that index into the list rely on the search having found
    // something.
    if (!messages) {
      ADD_FAILURE() << messages.error().message();
      return {};
    }
    return std::move(*messages);
  }
  ui::line::item::ItemList search(std::vector<std::string> args) {
    return read(rg_output(std::move(args)));
  }

  // `ok` is the result of the whole call, `err` the per-file lines. They are checked apart because
  // a skipped binary file writes a line without failing the call.
  struct Outcome {
    bool ok;
    std::string err;
  };
  Outcome perform(ReplacementCriteria criteria) {
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* err = ::open_memstream(&buf, &len);
    auto r = perform_replacements(std::move(criteria), err);
    // open_memstream sets buf and len for good only on flush or close, so the stream is closed
    // before the string is built. The buffer then belongs to the caller and has to be freed.
    std::fclose(err);
    Outcome out{r.has_value(), std::string(buf, len)};
    std::free(buf);
    if (!r) {
      EXPECT_EQ(r.error().outermost(), "Failed to perform all replacements, see log");
    }
    return out;
  }

  // Looks at the direct entries of `d` only, so tests that write in subdirectories call it for
  // each of those.
  void expect_no_temporaries(const fs::path& d) {
    for (const auto& e : fs::directory_iterator(d)) {
      EXPECT_FALSE(e.path().filename().string().starts_with(".tmp")) << e.path();
    }
  }

  test_support::TempDir temp_;
  fs::path old_;
  std::size_t saved_parallel_files_ = 0;
};

struct WriteCase {
  std::string name;
  std::string before;
  std::vector<std::string> args;  // after the pattern
  // Goes to the criteria, while -E in `args` goes to rg. The two are set separately so that a case
  // can name an encoding to one side only, as bom16-named does.
  std::optional<std::string> label;
  std::string replacement;
  std::string after;  // equal to `before`: refused
  std::string err;
};

// Each case gets its own file and its own search for foo. Mode, owner and group must survive in
// both outcomes, a rewrite and a refusal.
TEST_P(Tree, FilesAreRewrittenInTheirOwnEncodingOrRefused) {
  // These are 89 bytes. With the space after them foo starts at byte 90, the offset that the
  // refusal for sj reports.
  const std::string kShiftJis =
      "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\x82\xc5\x82\xb7\x81\x42\x82"
      "\xb1\x82\xea\x82\xcd\x8c\x9f\x8d\xf5\x82\xc6\x92\x75\x8a\xb7\x82\xcc\x83\x65\x83\x58\x83\x67"
      "\x82\xc5\x82\xb7\x81\x42\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x95\xb6\x8e\x9a\x83\x52\x81"
      "\x5b\x83\x68\x82\xcd\x83\x56\x83\x74\x83\x67\x4a\x49\x53\x82\xc5\x82\xb7\x81\x42";
  // CF opens a two-byte UTF-8 sequence and F0 cannot continue it, so this text is malformed as
  // UTF-8 from its first byte.
  const std::string kCyrillic =
      "\xcf\xf0\xe8\xe2\xe5\xf2\x20\xec\xe8\xf0\x2c\x20\xfd\xf2\xee\x20\xef\xf0\xee\xe2\xe5\xf0\xea"
      "\xe0\x20\xea\xee\xe4\xe8\xf0\xee\xe2\xea\xe8\x20\xf4\xe0\xe9\xeb\xe0";
  // Replacements are given in UTF-8 and written in the file's encoding: in cp1252 the bytes C3 A9
  // land as the single byte E9. In "longer" the matches start at 0, 4 and 8, but their
  // replacements at 0, 5 and 10, so offsets from the search hold only for the old text.
  const WriteCase cases[] = {
      {"bom8",
       "\xEF\xBB\xBF"
       "foo x foo\n",
       {},
       {},
       "bar",
       "\xEF\xBB\xBF"
       "bar x bar\n",
       ""},
      {"bom16",
       "\xFF\xFE" + utf16le("a foo\nfoo\n"),
       {},
       {},
       "bar",
       "\xFF\xFE" + utf16le("a bar\nbar\n"),
       ""},
      // The mark decides, whatever the user named.
      {"bom16-named",
       "\xFF\xFE" + utf16le("foo\n"),
       {},
       "windows-1252",
       "ba",
       "\xFF\xFE" + utf16le("ba\n"),
       ""},
      {"cp1252",
       "caf\xE9 foo\n",
       {"-E", "windows-1252"},
       "windows-1252",
       "b\xC3\xA9t",
       "caf\xE9 b\xE9t\n",
       ""},
      // rg reads what follows a UTF-8 mark in the named encoding.
      {"bom8-named",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9 foo\n",
       {"-E", "windows-1252"},
       "windows-1252",
       "bar",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9 bar\n",
       ""},
      // Without -E rg searched the bytes undecoded: the refusal says to name
      // the encoding, and with it the file is rewritten.
      {"sj",
       kShiftJis + " foo\n",
       {},
       {},
       "bar",
       kShiftJis + " foo\n",
       "sj: Failed to make all replacements: Matched bytes at offset 90 no longer match in sj; it "
       "reads as Shift_JIS, but rg searched its bytes undecoded: pass -E Shift_JIS to replace in "
       "it\n"},
      {"sj-named",
       kShiftJis + " foo\n",
       {"-E", "shift_jis"},
       "shift_jis",
       "bar",
       kShiftJis + " bar\n",
       ""},
      {"cyrillic",
       kCyrillic + " foo\n",
       {},
       {},
       "bar",
       kCyrillic + " foo\n",
       "cyrillic: Failed to make all replacements: Failed to decode file: malformed UTF-8; rg "
       "searched the bytes of cyrillic undecoded: pass its encoding with -E\n"},
      {"cyrillic-named",
       kCyrillic + " foo\n",
       {"-E", "windows-1251"},
       "windows-1251",
       "bar",
       kCyrillic + " bar\n",
       ""},
      {"longer", "foo-foo-foo\nx\n", {}, {}, "quux", "quux-quux-quux\nx\n", ""},
      {"shorter", "foo-foo-foo\nx\n", {}, {}, "", "--\nx\n", ""},
      {"group0", "foo\n", {}, {}, "<$0>", "<foo>\n", ""},
      // A label nobody knows counts as none.
      {"unknown-label", "foo\n", {}, "no-such-encoding", "bar", "bar\n", ""},
      // ED 40 reads as a character that encodes back as FA 5C.
      {"sjis",
       "\xED\x40 foo\n",
       {"-E", "shift_jis"},
       "shift_jis",
       "bar",
       "\xED\x40 foo\n",
       "sjis: Failed to make all replacements: sjis does not encode back to its own bytes in "
       "Shift_JIS; not written\n"},
      {"unencodable",
       "caf\xE9 foo\n",
       {"-E", "windows-1252"},
       "windows-1252",
       "\xE2\x98\x83",
       "caf\xE9 foo\n",
       "unencodable: Failed to make all replacements: Failed to encode replaced string: U+2603 "
       "cannot be "
       "written in windows-1252\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write(c.name, c.before);
    ::chmod(path.c_str(), 0640);
    // Giving a file away needs privileges, so without them the test stops here. The ids differ
    // from those of the running user, so a new file that merely kept its creator's ids would be
    // noticed.
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    std::vector<std::string> args = {"foo", c.name};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto out = perform({search(args), c.replacement, c.label, std::nullopt});
    EXPECT_EQ(out.ok, c.err.empty());
    EXPECT_EQ(out.err, c.err);
    EXPECT_EQ(slurp(path), c.after);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits along with setuid, setgid and
    // sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
  expect_no_temporaries(dir());
}

// The matcher is built from the same pattern rg was given, so that $1 can be filled in for each
// match: key=22 captures 22 and becomes 22=key.
TEST_P(Tree, CapturesExpandOverTheWholeFile) {
  const std::string path = write("a", "key=1 key=22\n");
  auto matcher = model::replacement::build_capture_matcher({R"(key=(\d+))"}, {}, false);
  ASSERT_TRUE(matcher.has_value());
  auto out = perform({search({R"(key=(\d+))", "a"}), "$1=key", {}, std::move(**matcher)});
  EXPECT_TRUE(out.ok) << out.err;
  EXPECT_EQ(slurp(path), "1=key 22=key\n");
}

TEST_P(Tree, CapturesExpandInManyFilesAtOnce) {
  // Many files at once search one matcher from several threads.
  for (int f = 0; f < 400; ++f) write(fmt::format("d/f{:03}", f), fmt::format("key={} x key={}{}\n", f, f, f));
  auto matcher = model::replacement::build_capture_matcher({R"(key=(\d+))"}, {}, false);
  ASSERT_TRUE(matcher.has_value());
  auto out = perform({search({R"(key=(\d+))", "--sort=path", "d"}), "$1=key", {}, std::move(**matcher)});
  EXPECT_TRUE(out.ok) << out.err;
  for (int f = 0; f < 400; ++f)
    EXPECT_EQ(slurp(dir() / fmt::format("d/f{:03}", f)), fmt::format("{}=key x {}{}=key\n", f, f, f));
}

TEST_P(Tree, OnlySelectedSubmatchesChange) {
  const std::string path = write("a", "foo foo foo\n");
  auto items = search({"foo", "a"});
  // Item 1 is the matching line, after the message that opens the file. Its submatch 1 is the
  // middle foo, at bytes 4..7.
  items[1].sub_items()[1].selected = false;
  auto out = perform({std::move(items), "X", {}, {}});
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(slurp(path), "X foo X\n");
}

TEST_P(Tree, AFileWithNothingSelectedIsNotTouched) {
  // Unreadable for a reader: reading it would fail the call.
  const std::string path = write("a", "foo\n");
  auto items = search({"foo", "a"});
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  ::unlink(path.c_str());
  // With the file gone, an attempt to open it would fail even for root, so success shows that the
  // path was passed over.
  for (auto& item : items) {
    for (auto& s : item.sub_items()) s.selected = false;
  }
  EXPECT_TRUE(perform({std::move(items), "X", {}, {}}).ok);
}

TEST_P(Tree, AChangeAfterTheSearchRefusesThatFileOnly) {
  const std::string a = write("a", "foo 1\n");
  const std::string b = write("b", "foo 2\n");
  auto items = search({"foo", "a", "b"});
  // The length is unchanged, so range 0..3 still exists and only comparing the bytes reveals the
  // change.
  write("a", "fox 1\n");
  auto out = perform({std::move(items), "bar", {}, {}});
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.err,
            "a: Failed to make all replacements: Matched bytes at offset 0 no longer match in a\n");
  EXPECT_EQ(slurp(a), "fox 1\n");
  EXPECT_EQ(slurp(b), "bar 2\n");

  write("c", "foo\n");
  items = search({"foo", "c"});
  // Now the file has 2 bytes and range 0..3 ends past them, so the range is refused before any
  // bytes can be compared.
  write("c", "x\n");
  out = perform({std::move(items), "bar", {}, {}});
  EXPECT_EQ(out.err,
            "c: Failed to make all replacements: Matched range 0..3 is no longer valid in c\n");

  write("d", "foo\n");
  items = search({"foo", "d"});
  fs::remove(dir() / "d");
  out = perform({std::move(items), "bar", {}, {}});
  EXPECT_EQ(out.err, "d: Failed to make all replacements: No such file or directory\n");
  expect_no_temporaries(dir());
}

TEST_P(Tree, TheSamePathTwiceIsWrittenOnce) {
  const std::string a = write("a", "foo foo\n");
  // rg searches the file once per mention, so ranges 0..3 and 4..7 arrive twice. A second pass
  // over the result would find "oo " at 4..7 instead of foo and fail.
  auto out = perform({search({"foo", "a", "a"}), "foofoo", {}, {}});
  EXPECT_TRUE(out.ok) << out.err;
  EXPECT_EQ(slurp(a), "foofoo foofoo\n");
}

TEST_P(Tree, OverlappingRangesRefuseTheFile) {
  const std::string a = write("a", "abcdef\n");
  // Two searches as one list: the first one's summary would end it.
  std::string first = rg_output({"bcd", "a"});
  // Cuts off the last line, the summary. Starting at size - 2 steps over the final newline, so
  // rfind stops at the newline before the summary, and + 1 keeps that one.
  first.erase(first.rfind('\n', first.size() - 2) + 1);
  auto out = perform({read(first + rg_output({"cde", "a"})), "X", {}, {}});
  EXPECT_EQ(out.err,
            "a: Failed to make all replacements: Matched ranges 1..4 and 2..5 overlap in a\n");
  EXPECT_EQ(slurp(a), "abcdef\n");
}

TEST_P(Tree, ABinaryFileIsSkipped) {
  // The length is passed because a plain C string would end at the NUL: 3 + 1 + 4 + 4 = 12 bytes.
  const std::string bin = write("bin", std::string("foo\0bar\nfoo\n", 12));
  const std::string txt = write("txt", "foo\n");
  auto out = perform({search({"foo", "bin", "txt"}), "X", {}, {}});
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.err, "Skipped binary file: bin\n");
  EXPECT_EQ(slurp(bin), std::string("foo\0bar\nfoo\n", 12));
  EXPECT_EQ(slurp(txt), "X\n");
}

// The write goes to the file the link points at and the link itself stays. The other hard link
// keeps the old text, because the target's name receives a new file instead of having its bytes
// overwritten in place.
TEST_P(Tree, ALinkIsWrittenThroughAndHardLinksSplit) {
  fs::create_directories(dir() / "real");
  const std::string target = write("real/t", "foo\n");
  fs::create_symlink("real/t", dir() / "link");
  fs::create_hard_link(target, dir() / "hard");
  auto out = perform({search({"foo", "link"}), "bar", {}, {}});
  EXPECT_TRUE(out.ok) << out.err;
  EXPECT_TRUE(fs::is_symlink(dir() / "link"));
  EXPECT_EQ(slurp(target), "bar\n");
  EXPECT_EQ(slurp(dir() / "hard"), "foo\n");
  // Looked for beside the target, not beside the link.
  expect_no_temporaries(dir() / "real");
}

TEST_P(Tree, AReadOnlyDirectoryRefusesTheFile) {
  fs::create_directories(dir() / "ro");
  const std::string a = write("ro/a", "foo\n");
  // Files written before and after the one refused.
  const std::string first = write("a/x", "foo\n");
  const std::string last = write("z/x", "foo\n");
  // The search comes first, while everything is still readable; the permissions are set up
  // afterwards.
  auto items = search({"foo", "--sort=path", "a", "ro", "z"});
  for (const std::string& p : {first, last}) {
    ASSERT_EQ(::chmod(p.c_str(), 0644), 0);
    // The child may run as another user, who must be able to create files in these two
    // directories.
    ASSERT_EQ(::chmod(fs::path(p).parent_path().c_str(), 0777), 0);
  }
  ASSERT_EQ(::chmod(dir().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(a.c_str(), 0644), 0);
  // Without write permission on the directory no file can be created or renamed in it, even though
  // its files can be read.
  ASSERT_EQ(::chmod((dir() / "ro").c_str(), 0555), 0);
  std::string err;
  // Root writes anywhere: the write runs in a child without privileges.
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipefd[0]);
    // The group goes first, since after setuid the process may no longer change it. Codes 3 and 4
    // keep a failed setup apart from the 1 expected below.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    if (::chdir(dir().c_str()) != 0) ::_exit(4);
    std::FILE* out = ::fdopen(pipefd[1], "w");
    auto r = perform_replacements({std::move(items), "bar", {}, {}}, out);
    // Closing flushes the report into the pipe; _exit alone would lose what stdio still buffers.
    std::fclose(out);
    ::_exit(r ? 0 : 1);
  }
  ::close(pipefd[1]);
  char buf[512];
  // The loop ends when no write end is open, so the parent has closed its own. Reading before
  // waitpid keeps a long report from blocking the child on a full pipe.
  ssize_t n;
  while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) err.append(buf, static_cast<std::size_t>(n));
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::chmod((dir() / "ro").c_str(), 0755);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(err, "ro/a: Failed to make all replacements: Permission denied\n");
  EXPECT_EQ(slurp(a), "foo\n");
  EXPECT_EQ(slurp(first), "bar\n");
  EXPECT_EQ(slurp(last), "bar\n");
  expect_no_temporaries(dir() / "ro");
  expect_no_temporaries(dir() / "a");
}

// A refusal and a skip are mixed here to show that both kinds of line share one order, also when
// workers finish in another.
TEST_P(Tree, ReportsComeInListOrder) {
  write("a", "foo\n");
  write("b", "foo\n");
  write("c", std::string("foo\0\nfoo\n", 9));
  write("d", "foo\n");
  auto items = search({"foo", "--sort=path", "a", "b", "c", "d"});
  write("b", "fox\n");
  auto out = perform({std::move(items), "bar", {}, {}});
  EXPECT_EQ(out.err,
            "b: Failed to make all replacements: Matched bytes at offset 0 no longer match in b\n"
            "Skipped binary file: c\n");
  EXPECT_EQ(slurp(dir() / "a"), "bar\n");
  EXPECT_EQ(slurp(dir() / "d"), "bar\n");
}

TEST_P(Tree, TwoPathsToOneFileBothLand) {
  const std::string t = write("t", "foo bar\n");
  fs::create_symlink("t", dir() / "l");
  // The file through its name, then through the link, as one list: the
  // second rewrite must start from the first one's result.
  std::string first = rg_output({"foo", "t"});
  first.erase(first.rfind('\n', first.size() - 2) + 1);
  // foo is at 0..3 and bar at 4..7. XYZ is as long as foo, so the second range still fits after
  // the first rewrite.
  auto out = perform({read(first + rg_output({"bar", "l"})), "XYZ", {}, {}});
  EXPECT_TRUE(out.ok) << out.err;
  EXPECT_EQ(slurp(t), "XYZ XYZ\n");
  EXPECT_TRUE(fs::is_symlink(dir() / "l"));
}

TEST_P(Tree, ManyFilesOverSeveralWindows) {
  // 1,300 files in 13 directories; a second path to an earlier file (a
  // link searched right after the first directory), rewritten once, and a
  // file changed after the search.
  std::vector<std::string> paths;
  for (int f = 0; f < 1300; ++f)
    paths.push_back(write(fmt::format("d{:02}/f{:04}", f / 100, f), fmt::format("foo {} foo\n", f)));
  // The link target is relative to d09. rg follows a link named as an argument but passes over
  // links met while walking a directory, so the d09 argument does not bring it up again.
  fs::create_symlink("../d00/f0010", dir() / "d09" / "f0900l");
  std::vector<std::string> args = {"foo", "--sort=path", "d00", "d09/f0900l"};
  for (int d = 1; d < 13; ++d) args.push_back(fmt::format("d{:02}", d));
  auto items = search(args);
  write("d07/f0700", "fox\n");
  auto out = perform({std::move(items), "bar", {}, {}});
  // This must be the only line. f0010 comes in twice with the same ranges, and rewriting it a
  // second time would meet bar where foo is expected and add another.
  EXPECT_EQ(out.err,
            "d07/f0700: Failed to make all replacements: Matched bytes at offset 0 no longer match "
            "in d07/f0700\n");
  for (int f = 0; f < 1300; ++f) {
    if (f == 700) continue;
    EXPECT_EQ(slurp(paths[f]), fmt::format("bar {} bar\n", f)) << paths[f];
  }
  EXPECT_EQ(slurp(paths[700]), "fox\n");
  EXPECT_TRUE(fs::is_symlink(dir() / "d09" / "f0900l"));
  for (int d = 0; d < 13; ++d) expect_no_temporaries(dir() / fmt::format("d{:02}", d));
}

TEST_P(Tree, APathWithANulByteNamesNoFile) {
  const std::string a = write("a", "foo\n");
  auto items = search({"foo", "a"});
  // "a" NUL "b", as a hand-made results file could give it.
  static const rg::de::DataView nul_path(rg::de::ArbitraryData::Kind::Base64, "YQBi");
  items[1].set_path(&nul_path);
  auto out = perform({std::move(items), "bar", {}, {}});
  EXPECT_EQ(out.err,
            "a\\0b: Failed to make all replacements: a\\0b holds a NUL byte and names no file\n");
  // As a C string the path would end at the NUL and name this very file, so it must be unchanged.
  EXPECT_EQ(slurp(a), "foo\n");
}

// Gives nullopt when the attribute is missing, and also when its value is longer than the 256
// bytes of the buffer.
std::optional<std::string> attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  if (n < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(n));
}

TEST_P(Tree, AccessAclAndAttributesPassToTheNewFile) {
  const std::string a = write("a", "foo\n");
  ASSERT_EQ(::chmod(a.c_str(), 0644), 0);
  auto acl = common::run_process({.argv = {"setfacl", "-m", "u:1234:rw", a}});
  if (!acl || !acl->status.success()) GTEST_SKIP() << "setfacl is unavailable here";
  ASSERT_EQ(::setxattr(a.c_str(), "user.kes-test", "u", 1, 0), 0);
  // Setting a security attribute can need privileges the test lacks, so the outcome is remembered
  // and the check below made only if it worked.
  const bool label = ::setxattr(a.c_str(), "security.kes-test", "label", 5, 0) == 0;
  const auto before = attribute(a, "system.posix_acl_access");
  ASSERT_TRUE(before.has_value());
  struct stat old_st;
  ASSERT_EQ(::stat(a.c_str(), &old_st), 0);

  auto out = perform({search({"foo", "a"}), "bar", {}, {}});
  EXPECT_TRUE(out.ok) << out.err;
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(slurp(a), "bar\n");
  // The owning group's entry is still r--, the mask rw-.
  EXPECT_EQ(attribute(a, "system.posix_acl_access"), before);
  struct stat st;
  ASSERT_EQ(::stat(a.c_str(), &st), 0);
  // With an ACL the group bits of the mode show the mask, here rw-, and not the owning group's
  // r--. Equal modes alone would therefore not prove that the ACL was carried over, hence the
  // entries are read as well.
  EXPECT_EQ(st.st_mode & 07777, old_st.st_mode & 07777);
  auto shown = common::run_process({.argv = {"getfacl", "-cp", a}});
  ASSERT_TRUE(shown.has_value());
  EXPECT_NE(shown->out.find("group::r--\n"), std::string::npos) << shown->out;
  EXPECT_NE(shown->out.find("user:1234:rw-\n"), std::string::npos) << shown->out;
  EXPECT_EQ(attribute(a, "user.kes-test"), "u");
  if (label) {
    EXPECT_EQ(attribute(a, "security.kes-test"), "label");
  }
}

// false is named OneByOne and true Windows, matching how SetUp picks the threshold.
INSTANTIATE_TEST_SUITE_P(Roads, Tree, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Windows" : "OneByOne"; });

}  // namespace
}  // namespace replace
