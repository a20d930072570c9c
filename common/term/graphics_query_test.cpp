/*
 * Runs the terminal query against scripted replies rather than a real terminal. Pipes stand in for
 * both directions: the answers are queued before query() is called, and what it wrote is read back
 * afterwards. One table maps sets of replies to the protocol and cell size picked from them. The
 * remaining tests cover the time-out, input that must not count as an answer, the cleaning of the
 * version text, and the tmux wrapping.
 */
#include "common/term/graphics_query.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace term::graphics {
namespace {

// A terminal whose answers are already waiting on a pipe; what the query
// writes lands in another pipe.
struct ScriptedReplies {
  // The replies are written in full before anyone reads, so they must fit in the pipe's buffer.
  // The write end stays open until the destructor, so a reader that has used up the replies sees
  // silence, as from a quiet terminal, and not end of file.
  explicit ScriptedReplies(const std::string& replies) {
    EXPECT_EQ(::pipe(answers), 0);
    EXPECT_EQ(::pipe(written), 0);
    ::fcntl(written[0], F_SETFL, O_NONBLOCK);
    EXPECT_EQ(::write(answers[1], replies.data(), replies.size()), static_cast<ssize_t>(replies.size()));
  }
  ~ScriptedReplies() {
    for (int fd : {answers[0], answers[1], written[0], written[1]}) ::close(fd);
  }
  std::string sent() {
    std::string out;
    char chunk[512];
    // The read end is non-blocking, so the loop ends with -1 once the pipe is drained; a blocking
    // read would hang here, as the write end is still open.
    ssize_t n;
    while ((n = ::read(written[0], chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<std::size_t>(n));
    return out;
  }
  int answers[2];
  int written[2];
};

const std::string kKittyOk = "\x1b_Gi=31;OK\x1b\\";
// Height comes before width in this report: 18;9 is expected back as the cell size {9, 18}.
const std::string kCell = "\x1b[6;18;9t";
const std::string kPlainDa = "\x1b[?62;22c";
// Differs from the plain attributes by the 4, which announces sixel.
const std::string kSixelDa = "\x1b[?62;4;22c";
const std::string kTmuxVersion = "\x1bP>|tmux 3.3a\x1b\\";

TEST(GraphicsQuery, ChoosesFromScriptedReplies) {
  struct Case {
    const char* name;
    std::string replies;
    std::vector<Protocol> excluded;
    Protocol protocol;
    CellSize cell;
  };
  // Where no usable cell size is reported, {10, 20} is expected. The WezTerm case also announces
  // sixel, so it shows that the version outranks the attributes.
  const Case cases[] = {
      {"kitty answers OK", kKittyOk + kCell + "\x1bP>|kitty(0.26)\x1b\\" + kPlainDa, {}, Protocol::Kitty, {9, 18}},
      {"kitty excluded falls to sixel", kKittyOk + kSixelDa, {Protocol::Kitty}, Protocol::Sixel, {10, 20}},
      {"sixel in the primary attributes", kCell + kSixelDa, {}, Protocol::Sixel, {9, 18}},
      {"iterm2 by version", "\x1bP>|WezTerm 2024\x1b\\" + kSixelDa, {}, Protocol::Iterm2, {10, 20}},
      {"no pictures", kPlainDa, {}, Protocol::HalfBlocks, {10, 20}},
      {"a zero cell size is ignored", "\x1b[6;0;0t" + kPlainDa, {}, Protocol::HalfBlocks, {10, 20}},
      // tmux without passthrough answers only the version, so the wait ends
      // at the time-out.
      {"tmux XTVERSION only", kTmuxVersion, {}, Protocol::HalfBlocks, {10, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedReplies terminal(c.replies);
    auto picker = query(terminal.answers[0], terminal.written[1], {.timeout_ms = 100, .excluded = c.excluded});
    ASSERT_TRUE(picker) << picker.error().message();
    EXPECT_EQ(picker->protocol, c.protocol);
    EXPECT_EQ(picker->cell, c.cell);
    EXPECT_EQ(terminal.sent(), query_sequence(false));
  }
}

TEST(GraphicsQuery, KeepsTheVersionTheTerminalGave) {
  ScriptedReplies terminal(kTmuxVersion);
  auto picker = query(terminal.answers[0], terminal.written[1], {.timeout_ms = 50, .in_tmux = true});
  ASSERT_TRUE(picker);
  ASSERT_TRUE(picker->capabilities);
  EXPECT_EQ(picker->capabilities->version, "tmux 3.3a");
  // No attributes were sent, so this result was reached by the time-out and still keeps the
  // version.
  EXPECT_FALSE(picker->capabilities->primary);
  EXPECT_TRUE(picker->in_tmux);
}

TEST(GraphicsQuery, NoReplyFailsAfterTheTimeOut) {
  ScriptedReplies terminal("");
  auto picker = query(terminal.answers[0], terminal.written[1], {.timeout_ms = 50});
  ASSERT_FALSE(picker);
  EXPECT_NE(picker.error().message().find("did not answer"), std::string::npos);
}

TEST(GraphicsQuery, NoiseAndCutAnswersAreNotUnderstood) {
  // In order: a lone escape, two answers without their ending, a kitty answer with id 7 where the
  // accepted one has 31, and a long run of bare escapes.
  for (const std::string& noise : {std::string("abc\x1b"), std::string("\x1b[?62;4"), std::string("\x1b_Gi=31;OK"),
                                  std::string("\x1b_Gi=7;OK\x1b\\"), std::string(70000, '\x1b')}) {
    EXPECT_FALSE(parse_answers(noise).any);
  }
}

TEST(GraphicsQuery, VersionIsSanitised) {
  const auto answers = parse_answers("\x1bP>|evil\x07\x1b]0;x\x1b\\");
  EXPECT_EQ(answers.capabilities.version.find('\x07'), std::string::npos);
  EXPECT_TRUE(answers.any);
}

TEST(GraphicsQuery, TmuxWrapsOuterQueriesForPassthrough) {
  // The inner escape is doubled: ESC [ c becomes ESC ESC [ c between the tmux prefix and the
  // closing ESC \.
  EXPECT_EQ(passthrough("\x1b[c"), "\x1bPtmux;\x1b\x1b[c\x1b\\");
  const std::string sequence = query_sequence(true);
  EXPECT_NE(sequence.find(passthrough("\x1b[c")), std::string::npos);
  EXPECT_NE(sequence.find(passthrough("\x1b[16t")), std::string::npos);
  // tmux answers XTVERSION itself.
  EXPECT_NE(sequence.find("\x1b[>0q"), std::string::npos);
  EXPECT_EQ(sequence.find(passthrough("\x1b[>0q")), std::string::npos);
}

}  // namespace
}  // namespace term::graphics
