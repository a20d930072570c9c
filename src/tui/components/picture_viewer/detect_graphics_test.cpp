/*
 * Runs detection against a scripted world and checks three things: the picker, the reason, and
 * what was asked on the way. Script supplies the environment, the tmux output and the terminal's
 * reply, and records each query, command and drain. The fixture guards the global half-block flag,
 * which detection can set and does not clear. The last two tests need no script: one checks the
 * client matching by table, the other drains a real pipe.
 */
#include "tui/components/picture_viewer/detect_graphics.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "common/ascii.h"
#include "tui/components/picture_viewer/half_blocks_only.h"

namespace tui::components::picture_viewer {
namespace {

using term::graphics::QueryOptions;

// A scripted environment, tmux and terminal, recording what was asked.
struct Script {
  std::map<std::string, std::string> env{};
  std::optional<common::ProcessOutput> tmux{};  // absent: tmux cannot run
  std::optional<Protocol> terminal{};           // absent: the terminal does not answer
  std::vector<QueryOptions> queries{};
  std::vector<std::vector<std::string>> commands{};
  int drains = 0;

  // The functions capture this Script by pointer, so it must stay alive and in place while the
  // returned world is in use.
  DetectionWorld world() {
    DetectionWorld w;
    w.getenv = [this](const char* name) -> std::optional<std::string> {
      auto it = env.find(name);
      if (it == env.end()) return std::nullopt;
      return it->second;
    };
    w.run = [this](const common::Command& c) -> common::Result<common::ProcessOutput> {
      commands.push_back(c.argv);
      if (!tmux) return common::fail("no tmux");
      return *tmux;
    };
    w.query = [this](const QueryOptions& o) -> common::Result<Picker> {
      queries.push_back(o);
      if (!terminal) return common::fail("no answer");
      Picker p;
      p.protocol = *terminal;
      // Differs from the default of 10 by 20, so a test can tell whether the cell size came from
      // the reply or from the fallback.
      p.cell = {8, 16};
      return p;
    };
    w.drain = [this] { ++drains; };
    return w;
  }
};

// A non-zero code makes the run count as failed even when the text is well formed.
common::ProcessOutput tmux_says(std::string out, int code = 0) {
  common::ProcessOutput o;
  o.status.code = code;
  o.out = std::move(out);
  return o;
}

class DetectGraphics : public ::testing::Test {
 protected:
  // The flag is global to the process, so a value left by one test would leak into the next.
  void SetUp() override { HALF_BLOCKS_ONLY = false; }
  void TearDown() override { HALF_BLOCKS_ONLY = false; }
};

TEST_F(DetectGraphics, HalfBlocksByEnvironmentAskNothing) {
  for (const char* value : {"Off", "NONE", "blocks", "HalfBlocks"}) {
    // Cleared for each value, so that every spelling has to set the flag by itself.
    HALF_BLOCKS_ONLY = false;
    // Both tmux and a willing terminal are on offer, which makes the empty query and command lists
    // below prove that the override comes first.
    Script s{.env = {{"VELTRANE_GRAPHICS", value}, {"TMUX", "/tmp/x"}}, .terminal = Protocol::Kitty};
    const auto d = detect_graphics(s.world());
    ASSERT_TRUE(d.picker);
    EXPECT_EQ(d.picker->protocol, Protocol::HalfBlocks);
    EXPECT_EQ(d.picker->cell, (term::graphics::CellSize{10, 20}));
    EXPECT_EQ(d.reason, "VELTRANE_GRAPHICS=" + common::ascii_lower(value));
    EXPECT_TRUE(HALF_BLOCKS_ONLY);
    EXPECT_TRUE(s.queries.empty());
    EXPECT_TRUE(s.commands.empty());
  }
}

TEST_F(DetectGraphics, NamedProtocolOverridesTheAnswer) {
  // The terminal stays silent here, yet a picker is expected: the named protocol with the default
  // cell size.
  Script silent{.env = {{"VELTRANE_GRAPHICS", "Kitty"}}};
  auto d = detect_graphics(silent.world());
  ASSERT_TRUE(d.picker);
  EXPECT_EQ(d.picker->protocol, Protocol::Kitty);
  EXPECT_EQ(d.picker->cell, (term::graphics::CellSize{10, 20}));
  EXPECT_EQ(d.reason, "VELTRANE_GRAPHICS=kitty");
  ASSERT_EQ(silent.queries.size(), 1u);
  EXPECT_EQ(silent.queries[0].timeout_ms, 2000);
  EXPECT_TRUE(silent.queries[0].excluded.empty());

  // The reply's protocol, Kitty, is overridden, but its cell size of 8 by 16 survives.
  Script answering{.env = {{"VELTRANE_GRAPHICS", "sixel"}}, .terminal = Protocol::Kitty};
  d = detect_graphics(answering.world());
  EXPECT_EQ(d.picker->protocol, Protocol::Sixel);
  EXPECT_EQ(d.picker->cell, (term::graphics::CellSize{8, 16}));
  EXPECT_FALSE(HALF_BLOCKS_ONLY);
}

TEST_F(DetectGraphics, OtherValuesActAsUnset) {
  // The second value would name a protocol but for its last byte, which makes it invalid UTF-8.
  for (std::string value : {std::string("vga"), std::string("kitty\xff")}) {
    Script s{.env = {{"VELTRANE_GRAPHICS", value}}, .terminal = Protocol::Sixel};
    const auto d = detect_graphics(s.world());
    ASSERT_TRUE(d.picker);
    EXPECT_EQ(d.picker->protocol, Protocol::Sixel);
    EXPECT_EQ(d.reason, "the terminal's answer");
  }
  // With no variable, no tmux and no reply, the result has a reason but no picker.
  Script silent;
  const auto d = detect_graphics(silent.world());
  EXPECT_FALSE(d.picker);
  EXPECT_EQ(d.reason, "the terminal's answer");
}

TEST_F(DetectGraphics, AsksTmuxForItsClient) {
  // The name gives Kitty and the feature list gives Sixel, so only Iterm2 is excluded. The Sixel
  // reply stands although Kitty comes first in the client's list, because the order matters only
  // when a reply has to be replaced.
  Script s{.env = {{"TMUX", "/tmp/s,1,0"}}, .tmux = tmux_says("xterm-kitty\t\tRGB,sixel\n"), .terminal = Protocol::Sixel};
  const auto d = detect_graphics(s.world());
  ASSERT_EQ(s.commands.size(), 1u);
  EXPECT_EQ(s.commands[0], (std::vector<std::string>{"tmux", "display-message", "-p",
                                                     "#{client_termname}\t#{client_termtype}\t#{client_termfeatures}"}));
  ASSERT_TRUE(d.picker);
  EXPECT_EQ(d.picker->protocol, Protocol::Sixel);
  // The empty type adds neither text nor a trailing space to the description.
  EXPECT_EQ(d.reason, "tmux client xterm-kitty");
  ASSERT_EQ(s.queries.size(), 1u);
  EXPECT_TRUE(s.queries[0].in_tmux);
  EXPECT_EQ(s.queries[0].excluded, std::vector<Protocol>{Protocol::Iterm2});
  EXPECT_EQ(s.drains, 1);
}

TEST_F(DetectGraphics, TmuxClientOutcomes) {
  struct Case {
    const char* name;
    std::string tmux_out;
    std::optional<Protocol> terminal;
    std::optional<Protocol> protocol;  // absent: no picker
    std::string reason;
    std::size_t queries;
  };
  // In the first case "Sixel" with a capital is no match, so nothing is supported and no query is
  // sent. In the second, WezTerm supports only Iterm2, which replaces the Sixel reply. In the last
  // two the client line is unusable, so the terminal is asked directly and the reason no longer
  // mentions tmux.
  const Case cases[] = {
      {"no pictures", "xterm-256color\tXTerm(380)\tRGB,Sixel", Protocol::Sixel, Protocol::HalfBlocks,
       "tmux client xterm-256color XTerm(380) draws no pictures; not asked", 0},
      {"unsupported answer replaced", "screen\tWezTerm 2024\tRGB", Protocol::Sixel, Protocol::Iterm2,
       "tmux client screen WezTerm 2024", 1},
      {"query failed", "foot\t\tsixel", std::nullopt, std::nullopt, "tmux client foot; the query failed", 1},
      {"empty name asks the terminal", "\tkitty\t", Protocol::Kitty, Protocol::Kitty, "the terminal's answer", 1},
      {"no tab asks the terminal", "xterm", std::nullopt, std::nullopt, "the terminal's answer", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script s{.env = {{"TMUX", "x"}}, .tmux = tmux_says(c.tmux_out), .terminal = c.terminal};
    const auto d = detect_graphics(s.world());
    EXPECT_EQ(d.picker.has_value(), c.protocol.has_value());
    // Guarded because the expectation above does not stop the test, and reading an absent value
    // would be undefined.
    if (d.picker && c.protocol) {
      EXPECT_EQ(d.picker->protocol, *c.protocol);
    }
    EXPECT_EQ(d.reason, c.reason);
    EXPECT_EQ(s.queries.size(), c.queries);
  }
}

TEST_F(DetectGraphics, UnusableTmuxAsksTheTerminal) {
  Script missing{.env = {{"TMUX", "x"}}, .terminal = Protocol::Kitty};
  auto d = detect_graphics(missing.world());
  EXPECT_EQ(d.reason, "the terminal's answer");
  EXPECT_EQ(d.picker->protocol, Protocol::Kitty);
  // Even when tmux gives no client, the query must still know that it runs inside tmux.
  EXPECT_TRUE(missing.queries.at(0).in_tmux);

  // The output alone would name a kitty client; the exit code of 1 is what rules it out.
  Script failing{.env = {{"TMUX", "x"}}, .tmux = tmux_says("kitty\t\t", 1), .terminal = Protocol::Sixel};
  d = detect_graphics(failing.world());
  EXPECT_EQ(d.reason, "the terminal's answer");
  // Only the path with a known tmux client drains; the direct query does not.
  EXPECT_EQ(failing.drains, 0);
}

TEST(ProtocolsForClient, FollowsNamesAndFeatures) {
  struct Case {
    const char* name;
    const char* type;
    const char* features;
    std::vector<Protocol> expected;
  };
  // Expected lists are in preference order, with Sixel last since the features are read after the
  // names. "RGB, sixel" yields nothing because the space belongs to the item, and "sixels" because
  // a prefix is not enough.
  const Case cases[] = {
      {"xterm-KiTTY", "", "", {Protocol::Kitty}},
      {"xterm-ghostty", "", "sixel", {Protocol::Kitty, Protocol::Sixel}},
      {"screen", "WEZTERM 2024", "", {Protocol::Iterm2}},
      {"xterm", "iTerm2 3.5", "RGB,sixel,clipboard", {Protocol::Iterm2, Protocol::Sixel}},
      {"xterm", "", "RGB,Sixel", {}},
      {"xterm", "", "RGB, sixel", {}},
      {"xterm", "", "sixels", {}},
      {"xterm", "", "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(protocols_for_client(c.name, c.type, c.features), c.expected) << c.name << " " << c.type;
  }
}

TEST(DrainInput, SwallowsLateAnswersAndRestoresTheFlags) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Larger than the 4096-byte chunk, so emptying the pipe takes at least three reads.
  const std::string late(10000, 'x');
  ASSERT_EQ(::write(fds[1], late.data(), late.size()), static_cast<ssize_t>(late.size()));
  const int flags = ::fcntl(fds[0], F_GETFL);
  drain_input(fds[0]);
  // Flags must come back exactly, or later readers of the descriptor would find it non-blocking.
  EXPECT_EQ(::fcntl(fds[0], F_GETFL), flags);
  ::fcntl(fds[0], F_SETFL, flags | O_NONBLOCK);
  char byte;
  // The write end is still open, so an empty pipe gives -1 here; 0 would mean end of input, and 1
  // a byte that was left behind. Without the non-blocking flag this read would hang.
  EXPECT_EQ(::read(fds[0], &byte, 1), -1);
  ::close(fds[0]);
  ::close(fds[1]);
  // No flags to read: nothing is done.
  drain_input(-1);
}

}  // namespace
}  // namespace tui::components::picture_viewer
