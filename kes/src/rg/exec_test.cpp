/*
 * Follows rg's JSON lines on their way to an ItemList: first the reader fed by hand, then files
 * read whole and in parts, then rg's arguments, then complete runs. A reader gets its bytes
 * through feed and gives its list or error at finish. One plain read of a file is the reference
 * for every read in parts. Apart from the missing-program case, the run tests put a shell script
 * in rg's place, so the test decides output, standard error and exit status. Progress is observed
 * on a pseudo-terminal; elsewhere a plain file or -1 takes the descriptor's place.
 */
#include "rg/exec.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "cli/parse.h"
#include "testing/temp_dir.h"

namespace rg::exec {
namespace {

namespace fs = std::filesystem;

// A begin message becomes an item but does not count as a match, so a stream of these alone ends
// in the "No matches" error.
const std::string kBegin = R"({"type":"begin","data":{"path":{"text":"a.txt"}}})";
// In the raw string, \n is a JSON escape of two characters, so the constant has no line feed of
// its own and its users add one. It has no single quote either, which lets the scripts below wrap
// it in '...'.
const std::string kMatch =
    R"({"type":"match","data":{"path":{"text":"a.txt"},"lines":{"text":"foo\n"},"line_number":1,)"
    R"("absolute_offset":0,"submatches":[{"match":{"text":"foo"},"start":0,"end":3}]}})";

class TempDir : public test_support::TempDir {
 public:
  // An executable `rg` in this directory running `script` under /bin/sh.
  std::string fake_rg(const std::string& script) const {
    std::string p = write("rg", "#!/bin/sh\n" + script + "\n");
    // The default mode of fs::permissions replaces the old bits, leaving 0700. Without the execute
    // bit the script could not be started as a program.
    fs::permissions(p, fs::perms::owner_all);
    return p;
  }
};

// Reads what was written to the other end of `fd` so far.
std::string drain(int fd) {
  std::string out;
  char buffer[4096];
  // Without O_NONBLOCK, the read after the last byte would wait for ever, because the test still
  // holds the other end open.
  int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // An empty queue gives -1 here rather than 0; both end the loop with what has been collected.
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

// The same 168-byte message and a line feed, repeated, so the number of lines is also the number
// of items a reader gives.
std::string lines(std::size_t matches) {
  std::string out;
  for (std::size_t i = 0; i < matches; ++i) out += kMatch + "\n";
  return out;
}

// The slave end is a real terminal, which switches the progress line on, and what is written to it
// is read back from the master. Both stay open until the destructor, so a drain after the reader
// is done still finds the text.
struct Pty {
  int master = -1, slave = -1;
  Pty() { EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
  ~Pty() {
    ::close(master);
    ::close(slave);
  }
};

TEST(MessageReader, ProgressEveryThousandMessagesOnATerminal) {
  struct Case {
    std::size_t messages;
    std::string progress;
  };
  // A full thousand is shown once a further message follows it: exactly 1000 messages print
  // nothing, 1001 print ~1000, and 2500 print two lines. The carriage return comes first, so each
  // count overwrites the one before.
  const Case cases[] = {
      {999, ""},
      {1000, ""},
      {1001, "\rMatches found: ~1000"},
      {2500, "\rMatches found: ~1000\rMatches found: ~2000"},
  };
  for (const auto& c : cases) {
    Pty pty;
    MessageReader reader(pty.slave);
    ASSERT_TRUE(reader.feed(lines(c.messages)));
    auto messages = reader.finish();
    ASSERT_TRUE(messages) << messages.error().message();
    EXPECT_EQ(messages->size(), c.messages);
    EXPECT_EQ(drain(pty.master), c.progress) << c.messages;
  }
}

TEST(MessageReader, NoProgressLineOnAFile) {
  TempDir dir;
  // A valid, writable descriptor that is no terminal: a size of zero proves that the reader looked
  // at the kind of descriptor, not just at whether writing would work.
  int fd = ::open((dir.path() / "err").c_str(), O_RDWR | O_CREAT, 0600);
  MessageReader reader(fd);
  ASSERT_TRUE(reader.feed(lines(2500)));
  ASSERT_TRUE(reader.finish());
  EXPECT_EQ(fs::file_size(dir.path() / "err"), 0u);
  ::close(fd);
}

TEST(MessageReader, LinesSplitAnywhere) {
  // Fed byte by byte, the last line without a line end, CRLF accepted.
  std::string stream = kBegin + "\r\n" + kMatch + "\n" + kMatch;
  MessageReader reader(-1);
  // The view covers one loop variable that is gone after the step, so the reader has to keep the
  // bytes of an unfinished line itself.
  for (char c : stream) ASSERT_TRUE(reader.feed(std::string_view(&c, 1)));
  auto messages = reader.finish();
  ASSERT_TRUE(messages) << messages.error().message();
  // The begin message and two matches; the second match has no line end and is completed by
  // finish.
  ASSERT_EQ(messages->size(), 3u);
  EXPECT_EQ((*messages)[0].kind, ui::line::item::ItemKind::Begin);
}

TEST(MessageReader, StreamErrors) {
  struct Case {
    std::string stream;
    std::string error;
  };
  // A stream without a match fails even if its lines are sound. An empty line between two messages
  // is not skipped: it is parsed as JSON and fails as an early end of input.
  const Case cases[] = {
      {kBegin + "\n", "No matches returned from rg!"},
      {"", "No matches returned from rg!"},
      {kMatch + "\n\n" + kMatch + "\n", "Failed to parse JSON: EOF while parsing a value"},
      {kMatch + "\n{\"type\":1}\n", "Failed to parse JSON: invalid type: integer `1`"},
      {kMatch + "\n\xff\n", "stream did not contain valid UTF-8"},
  };
  // Inside the texts of lines in rg's usual form as well: a stray byte, one
  // after an escape, a character cut short, an overlong form, a surrogate.
  const std::string long_text(15, 'x');
  // With fifteen x's before it, \xC3 is the sixteenth byte of the text. It needs a continuation
  // byte, but gets the closing quote in one case and an x in the other.
  for (const std::string& bad : std::vector<std::string>{"f\xffo", "f\\n\xff", long_text + "\xC3", long_text + "\xC3x",
           "\xC0\xAF", "\xED\xA0\x80"}) {
    std::string line = kMatch;
    // The five characters are f, o, o, backslash and n. That sequence occurs just in the "lines"
    // text, so the submatch's plain "foo" stays as it is and the line remains well-formed JSON
    // apart from the bad bytes.
    line.replace(line.find("foo\\n"), 5, bad);
    MessageReader reader(-1);
    auto fed = reader.feed(line + "\n");
    ASSERT_FALSE(fed) << bad;
    EXPECT_EQ(fed.error().message(), "stream did not contain valid UTF-8") << bad;
  }
  for (const auto& c : cases) {
    MessageReader reader(-1);
    auto fed = reader.feed(c.stream);
    // A bad line may already fail in feed, while a missing match shows up at finish. The first
    // error is kept, and finish is not called after a failed feed.
    auto result = fed ? reader.finish() : common::Result<ItemList>(std::unexpected(fed.error()));
    ASSERT_FALSE(result) << c.stream;
    EXPECT_TRUE(result.error().message().starts_with(c.error)) << result.error().message();
  }
}

TEST(ReadMessages, FromAFile) {
  TempDir dir;
  std::string p = dir.write("rg.json", kBegin + "\n" + lines(3));
  int fd = ::open(p.c_str(), O_RDONLY);
  auto messages = read_messages(fd, -1);
  ::close(fd);
  ASSERT_TRUE(messages) << messages.error().message();
  EXPECT_EQ(messages->size(), 4u);
}

// Every field of every item, and the summary.
std::string describe(const ItemList& items) {
  // Flattening a list to text lets two lists be compared with one string comparison, and a failure
  // shows both in full. The summary is kept beside the items, so it gets a line of its own.
  std::string out;
  for (const ui::line::item::Item& item : items) {
    out += fmt::format("{} {} {} {} {}", static_cast<int>(item.kind), item.index, item.path().value,
                       item.lines().value, item.absolute_offset);
    out += fmt::format(" n={} b={}", item.line_number().value_or(0), item.binary_offset().value_or(0));
    for (const auto& s : item.sub_items()) out += fmt::format(" [{},{} {}]", s.start, s.end, s.match.value);
    out += "\n";
  }
  if (items.summary()) out += fmt::format("summary {}\n", items.summary()->stats.matches);
  return out;
}

// Zero parts stands for read_messages, the reference; any other number goes to read_in_parts. The
// file is opened anew for each call, so no read starts at an offset left by another.
common::Result<ItemList> read_file(const std::string& path, std::size_t parts, int progress_fd = -1) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  // EXPECT rather than ASSERT, as GoogleTest's fatal assertions need a function that returns void.
  EXPECT_GE(fd, 0);
  auto items = parts == 0 ? read_messages(fd, progress_fd) : read_in_parts(fd, fs::file_size(path), parts, progress_fd);
  ::close(fd);
  return items;
}

TEST(ReadInParts, EveryCutGivesWhatOneReadGives) {
  TempDir dir;
  // The environment must name the source tree, since the captured stream is read from there; the
  // test fails at once if it is unset.
  const char* source = std::getenv("VELTRANE_SOURCE");
  ASSERT_NE(source, nullptr);
  std::ifstream in(fs::path(source) / "kes/src/rg/de/testdata/capture.jsonl", std::ios::binary);
  const std::string capture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(capture.empty());
  const std::string summary =
      R"({"type":"summary","data":{"elapsed_total":{"secs":0,"nanos":1,"human":"0s"},"stats":{"elapsed":{"secs":0,"nanos":1,"human":"0s"},"searches":1,"searches_with_match":1,"bytes_searched":1,"bytes_printed":1,"matched_lines":1,"matches":7}}})";
  struct Case {
    const char* name;
    std::string text;
  };
  // In the early-summary case, parts that begin after the summary hold good matches which must
  // still be dropped when the parts are joined: two items remain, not eight.
  const Case cases[] = {
      {"a real capture", capture},
      {"line feeds only at the end of some parts, CRLF, no final line feed", kBegin + "\r\n" + lines(5) + kMatch},
      {"a summary early: what follows is dropped", kBegin + "\n" + kMatch + "\n" + summary + "\n" + lines(6)},
      {"one long line", kBegin + "\n" + kMatch},
  };
  for (const Case& c : cases) {
    const std::string path = dir.write("rg.json", c.text);
    const auto whole = read_file(path, 0);
    ASSERT_TRUE(whole) << c.name << ": " << whole.error().message();
    const std::string expected = describe(*whole);
    // Cuts everywhere: inside lines, before and after line feeds, several
    // in one line.
    for (std::size_t parts = 1; parts <= 48; ++parts) {
      // The last case is 218 bytes long, under five bytes a part on average at 48 parts. It has
      // two lines, so at most two parts can begin one and the others must add nothing.
      const auto in_parts = read_file(path, parts);
      ASSERT_TRUE(in_parts) << c.name << ", " << parts << " parts: " << in_parts.error().message();
      EXPECT_EQ(describe(*in_parts), expected) << c.name << ", " << parts << " parts";
    }
  }
}

TEST(ReadInParts, TheFirstErrorOfTheStreamIsReported) {
  TempDir dir;
  const std::string text = lines(4) + "{\"type\":1}\n" + lines(4) + "\xff\n" + lines(4);
  const std::string path = dir.write("rg.json", text);
  const auto whole = read_file(path, 0);
  ASSERT_FALSE(whole);
  for (std::size_t parts : {2u, 3u, 5u, 13u, 40u}) {
    const auto in_parts = read_file(path, parts);
    ASSERT_FALSE(in_parts) << parts;
    EXPECT_EQ(in_parts.error().message(), whole.error().message()) << parts;
  }
  // Both parts are sound but neither has a match, so the check for one must be made on the joined
  // list.
  const std::string none = dir.write("none.json", kBegin + "\n" + kBegin + "\n");
  EXPECT_EQ(read_file(none, 2).error().message(), "No matches returned from rg!");
}

TEST(ReadInParts, ProgressAsOneReadShowsIt) {
  TempDir dir;
  const std::string path = dir.write("rg.json", lines(2500));
  // Three parts have to print the same two counts, in the same order, as the single read.
  for (std::size_t parts : {0u, 3u}) {
    Pty pty;
    ASSERT_TRUE(read_file(path, parts, pty.slave));
    EXPECT_EQ(drain(pty.master), "\rMatches found: ~1000\rMatches found: ~2000") << parts;
  }
}

// The arguments start after the program name. std::get throws if the parser gave something other
// than a command line to run.
cli::CliArgs parsed(std::vector<std::string> argv) {
  cli::Lexer lexer(std::move(argv));
  auto r = cli::parse_args(lexer);
  EXPECT_TRUE(r);
  return std::get<cli::CliArgs>(std::move(*r));
}

TEST(RgArguments, OwnArgumentsComeLast) {
  using Args = std::vector<std::string>;
  // The pattern leaves its place and returns as --regexp=, behind the user's options. The user's
  // own --json stays, so the flag appears twice, and "." is added because no path was given.
  EXPECT_EQ(rg_arguments(parsed({"foo", "--json", "-A1"})),
            (Args{"--json", "-A1", "--regexp=foo", "--json", "--no-binary", "--no-text",
                  "--no-config", "."}));
  EXPECT_EQ(rg_arguments(parsed({"foo", "src"})),
            (Args{"src", "--regexp=foo", "--json", "--no-binary", "--no-text", "--no-config"}));
  // What follows "--" is a path even if it looks like an option, so kes's flags go in front of it
  // and no "." is needed.
  EXPECT_EQ(
      rg_arguments(parsed({"foo", "--", "-f"})),
      (Args{"--regexp=foo", "--json", "--no-binary", "--no-text", "--no-config", "--", "-f"}));
}

TEST(RunRg, ArgumentsArriveAsAnArray) {
  TempDir dir;
  fs::path seen = dir.path() / "argv";
  // The script writes each argument in brackets, which shows where one ends and the next begins.
  // It must also print a match, or the run itself would fail.
  std::string rg = dir.fake_rg("for a in \"$@\"; do printf '[%s]' \"$a\"; done > '" +
                               seen.string() + "'\nprintf '%s\\n' '" + kMatch + "'");
  auto messages = run_rg(parsed({"a b;$(x)", "-g", "*.rs"}), {.program = rg, .diagnostics_fd = -1});
  ASSERT_TRUE(messages) << messages.error().message();
  std::ifstream in(seen);
  std::string argv((std::istreambuf_iterator<char>(in)), {});
  // The space, semicolon and $(x) arrive untouched inside one argument, so no shell has read them
  // on the way.
  EXPECT_EQ(argv, "[-g*.rs][--regexp=a b;$(x)][--json][--no-binary][--no-text][--no-config][.]");
}

TEST(RunRg, NotFound) {
  TempDir dir;
  // PATH names an empty directory and the program keeps its default name, so the search for rg
  // comes up empty whatever the machine has installed.
  auto messages =
      run_rg(parsed({"foo"}), {.env = {{"PATH", dir.path().string()}}, .diagnostics_fd = -1});
  ASSERT_FALSE(messages);
  EXPECT_EQ(messages.error().message(),
            "Failed to find `rg`! Please make sure it's installed and available in PATH.");
}

TEST(RunRg, FailuresAndTheirStderr) {
  struct Case {
    std::string script;
    std::string error;
    std::string copied;  // what reached our standard error
  };
  // The order of checks shows in the results: a stream without a match reports that first, even if
  // rg explained itself on standard error. With a match and a failing exit, rg's words are used if
  // there are any, and a silent exit 2 or a signal gives "No matches found". Bytes that are not
  // UTF-8 are still copied unchanged. The last script sleeps on after its bad line, so waiting for
  // its natural end would hold the test for 30 seconds.
  const Case cases[] = {
      // One unreadable file among matches: the run fails with rg's words.
      {"printf '%s\\n' '" + kMatch + "'; echo 'b.txt: Permission denied (os error 13)' >&2; exit 2",
       "An error occurred when running `rg`:\n\nb.txt: Permission denied (os error 13)",
       "b.txt: Permission denied (os error 13)\n"},
      {"printf '%s\\n' '" + kMatch + "'; exit 2", "No matches found", ""},
      {"printf '%s\\n' '" + kMatch + "'; kill -TERM $$", "No matches found", ""},
      {"echo 'regex parse error' >&2; exit 2", "No matches returned from rg!",
       "regex parse error\n"},
      {"printf '%s\\n' '" + kBegin + "'; exit 1", "No matches returned from rg!", ""},
      {"printf '%s\\n' '" + kMatch + "'; printf '\\377\\n' >&2; exit 2",
       "failed to read rg's stderr: stream did not contain valid UTF-8", "\xff\n"},
      {"echo 'not json'; sleep 30", "Failed to parse JSON: ", ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // A plain file gets no progress line, so its content must equal the copied standard error
    // exactly.
    int err = ::open((dir.path() / "stderr").c_str(), O_RDWR | O_CREAT, 0600);
    auto messages =
        run_rg(parsed({"foo"}), {.program = dir.fake_rg(c.script), .diagnostics_fd = err});
    ::close(err);
    ASSERT_FALSE(messages) << c.script;
    EXPECT_TRUE(messages.error().message().starts_with(c.error)) << messages.error().message();
    std::ifstream in(dir.path() / "stderr");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), c.copied) << c.script;
  }
}

TEST(RunRg, LargeOutputOnBothStreams) {
  // Far more than a pipe holds on each stream, stderr first: rg must never
  // stall while we wait on the other stream.
  TempDir dir;
  fs::path out = dir.path() / "out.json";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the script reads it.
  std::ofstream(out) << lines(30000);
  // Two million bytes on standard error come before about five million (30000 times 169) on
  // standard output.
  std::string rg =
      dir.fake_rg("head -c 2000000 /dev/zero | tr '\\0' e >&2; cat '" + out.string() + "'");
  int err = ::open((dir.path() / "stderr").c_str(), O_RDWR | O_CREAT, 0600);
  auto messages = run_rg(parsed({"foo"}), {.program = rg, .diagnostics_fd = err});
  ::close(err);
  ASSERT_TRUE(messages) << messages.error().message();
  EXPECT_EQ(messages->size(), 30000u);
  EXPECT_EQ(fs::file_size(dir.path() / "stderr"), 2000000u);
}

}  // namespace
}  // namespace rg::exec
