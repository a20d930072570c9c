// The demo program in a real terminal: tmux on a private server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "common/process.h"

namespace term {
namespace {

class Tmux {
 public:
  Tmux() : socket_("term-demo-" + std::to_string(::getpid())) {}
  ~Tmux() { run({"kill-server"}); }

  common::ProcessOutput run(std::vector<std::string> args) {
    common::Command c;
    c.argv = {"tmux", "-L", socket_, "-f", "/dev/null"};
    c.argv.insert(c.argv.end(), args.begin(), args.end());
    c.env = {{"TMUX", std::nullopt}, {"TERM", "xterm-256color"}};
    auto out = common::run_process(c);
    if (!out) {
      ADD_FAILURE() << out.error().message();
      return {};
    }
    return *out;
  }

  std::string screen() { return run({"capture-pane", "-p", "-t", "t"}).out; }
  std::string show(const char* format) {
    std::string s = run({"display-message", "-p", "-t", "t", format}).out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }

  // Polls the pane until `ok` holds, for at most 30 seconds (slow under a loaded
  // sanitizer build).
  bool wait_for(const std::function<bool(const std::string&)>& ok, std::string* last) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      *last = screen();
      if (ok(*last)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Polls a pane variable until it reads `expected`; returns what it read.
  std::string wait_for_show(const char* format, const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string value;
    while (std::chrono::steady_clock::now() < deadline) {
      value = show(format);
      if (value == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return value;
  }
  bool wait_for_text(const std::string& text, std::string* last) {
    return wait_for([&](const std::string& s) { return s.find(text) != std::string::npos; }, last);
  }

 private:
  std::string socket_;
};

TEST(DemoInTmux, DrawsResizesRedrawsAndGivesTheShellBack) {
  const char* bin = std::getenv("VELTRANE_BIN");
  ASSERT_NE(bin, nullptr);
  const std::string demo = std::string(bin) + "/term_demo";
  Tmux tmux;
  ASSERT_TRUE(tmux.run({"new-session", "-d", "-s", "t", "-x", "80", "-y", "24", "-e", "PS1=$ ", "sh"}).status.success());
  std::string screen;
  tmux.run({"send-keys", "-t", "t", "echo shell-was-here", "Enter"});
  ASSERT_TRUE(tmux.wait_for_text("\nshell-was-here\n", &screen)) << screen;

  tmux.run({"send-keys", "-t", "t", demo, "Enter"});
  ASSERT_TRUE(tmux.wait_for_text("size 80x24", &screen)) << screen;
  // The modes and the first frame are separate writes: the pane may show
  // one before the other.
  EXPECT_EQ(tmux.wait_for_show("#{alternate_on} #{cursor_flag}", "1 0"), "1 0");
  EXPECT_NE(screen.find("╭ term demo ───"), std::string::npos) << screen;
  EXPECT_NE(screen.find("-> item 1"), std::string::npos) << screen;
  EXPECT_NE(screen.find("wide 世界 name: evil\uFFFD[2Jname"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("shell-was-here"), std::string::npos) << screen;

  tmux.run({"resize-window", "-t", "t", "-x", "100", "-y", "30"});
  ASSERT_TRUE(tmux.wait_for_text("size 100x30", &screen)) << screen;
  // Drawn again whole at the new size: the bottom frame sits on the new
  // last rows, the status line on the last one.
  EXPECT_NE(screen.find("wide 世界"), std::string::npos) << screen;

  tmux.run({"send-keys", "-t", "t", "j"});
  ASSERT_TRUE(tmux.wait_for_text("-> item 2", &screen)) << screen;
  EXPECT_NE(screen.find("   item 1"), std::string::npos) << screen;

  tmux.run({"send-keys", "-t", "t", "q"});
  ASSERT_TRUE(tmux.wait_for(
      [](const std::string& s) {
        return s.find("shell-was-here") != std::string::npos && s.find("size 100x30") == std::string::npos;
      },
      &screen))
      << screen;
  EXPECT_EQ(tmux.wait_for_show("#{alternate_on} #{cursor_flag}", "0 1"), "0 1");
}

}  // namespace
}  // namespace term
