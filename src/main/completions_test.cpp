/*
 * Generates completion scripts from the program's command description and checks them by running
 * real shells and by searching the script text. The bash, zsh, fish and elvish scripts go through
 * their shell's own parser or compiler, and the bash and fish ones are also asked for candidates
 * on sample lines. The PowerShell script is checked by text search alone. Shells are started
 * through run, so they must be installed for those tests to pass.
 */
#include "main/completions.h"


#include <gtest/gtest.h>

#include "common/process.h"
#include "testing/temp_dir.h"

namespace veltrane {
namespace {

std::string script(Shell shell) { return completion_script(veltrane_command(), shell); }

// A process that cannot be run records a test failure and yields an empty default output, so the
// caller carries on to its own expectations.
common::ProcessOutput run(std::vector<std::string> argv, std::string input = "") {
  common::Command command;
  command.argv = std::move(argv);
  command.input = std::move(input);
  auto out = common::run_process(command);
  if (!out) {
    ADD_FAILURE() << out.error().message();
    return {};
  }
  return *out;
}

TEST(Completions, ScriptsPassTheirShellsSyntaxCheck) {
  struct Case {
    Shell shell;
    std::vector<std::string> check;
  } cases[] = {
      {Shell::Bash, {"bash", "-n"}},
      {Shell::Zsh, {"zsh", "-n"}},
      {Shell::Fish, {"fish", "--no-execute"}},
  };
  for (const auto& c : cases) {
    // The script arrives on standard input, where these flags make the shell parse it without
    // executing it.
    const auto out = run(c.check, script(c.shell));
    EXPECT_TRUE(out.status.success()) << shell_name(c.shell) << ": " << out.err;
  }
}

TEST(Completions, ElvishScriptCompiles) {
  // The editor module exists only in an interactive shell: bind the
  // completer to a plain variable instead, then check it compiles.
  std::string text = script(Shell::Elvish);
  const std::string head = "set edit:completion:arg-completer[veltrane] = ";
  ASSERT_NE(text.find(head), std::string::npos);
  // The ASSERT above has to come first: replace throws when find returns npos.
  text.replace(text.find(head), head.size(), "var completer = ");
  const test_support::TempDir dir;
  const std::string path = dir.write("veltrane.elv", text);
  const auto out = run({"elvish", "-compileonly", path});
  EXPECT_TRUE(out.status.success()) << out.out << out.err;
}

// Completes the last word of `line` with the bash script; one word a line.
std::string bash_complete(const std::string& line) {
  // The line becomes bash array source, so a trailing '' turns into an empty last word, meaning
  // the cursor stands after a space. For `veltrane --mode ''` the array has three words and
  // COMP_CWORD is 2. The length check keeps printf from printing a blank line when nothing
  // matches.
  const std::string program = script(Shell::Bash) +
                              "COMP_WORDS=(" + line + ")\n"
                              "COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))\n"
                              "_veltrane\n"
                              "if (( ${#COMPREPLY[@]} )); then printf '%s\\n' \"${COMPREPLY[@]}\"; fi\n";
  return run({"bash", "-c", program}).out;
}

TEST(Completions, BashOffersTheRightWords) {
  EXPECT_EQ(bash_complete("veltrane --mo"), "--mode\n");
  EXPECT_EQ(bash_complete("veltrane --mode ''"), "tui\nheadless\njson\n");
  EXPECT_EQ(bash_complete("veltrane util completions f"), "fish\n");
  EXPECT_EQ(bash_complete("veltrane git ''"), "configure\nhelp\n");
  EXPECT_EQ(bash_complete("veltrane --ba"), "");  // hidden alias
}

// Completes `line` with the fish script; the offered words, one a line.
std::string fish_complete(const std::string& line) {
  const test_support::TempDir dir;
  const std::string path = dir.write("veltrane.fish", script(Shell::Fish));
  const auto out = run({"fish", "-c", "source " + path + "; complete -C '" + line + "'"}).out;
  std::string words;
  for (std::size_t start = 0; start < out.size();) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string entry = out.substr(start, end - start);
    // Fish may put a tab and a description after a word. Without a tab, find returns npos and
    // substr keeps the whole entry.
    words += entry.substr(0, entry.find('\t')) + "\n";
    start = end + 1;
  }
  return words;
}

TEST(Completions, FishOffersTheRightWords) {
  EXPECT_EQ(fish_complete("veltrane --mo"), "--mode\n");
  EXPECT_EQ(fish_complete("veltrane util completions "), "bash\nelvish\nfish\npowershell\nzsh\n");
  EXPECT_EQ(fish_complete("veltrane --color "), "always\nauto\nnever\n");
  EXPECT_EQ(fish_complete("veltrane --ba"), "");
}

TEST(Completions, HiddenAliasesAreNeverOffered) {
  // How each script offers an option; help texts may still mention an alias.
  struct Case {
    Shell shell;
    std::string_view offer;  // {} stands for the option's name
  } cases[] = {
      {Shell::Bash, " --{} "},
      {Shell::Elvish, "cand --{} "},
      {Shell::Fish, " -l {} "},
      {Shell::PowerShell, "new('--{}'"},
      {Shell::Zsh, "'--{}["},
  };
  auto offer = [](std::string_view pattern, std::string_view name) {
    std::string out(pattern);
    // The text around the braces is part of the match: " --{} " with "full" gives " --full ",
    // which a longer option name does not contain.
    out.replace(out.find("{}"), 2, name);
    return out;
  };
  for (const auto& c : cases) {
    const std::string text = script(c.shell);
    for (std::string_view hidden : {"batch", "maximal", "full"}) {
      EXPECT_EQ(text.find(offer(c.offer, hidden)), std::string::npos) << shell_name(c.shell) << " " << hidden;
    }
    // Names that must appear prove that the patterns still fit the scripts; otherwise the absence
    // checks above could pass without testing anything.
    for (std::string_view shown : {"headless", "extended", "review"}) {
      EXPECT_NE(text.find(offer(c.offer, shown)), std::string::npos) << shell_name(c.shell) << " " << shown;
    }
  }
}

}  // namespace
}  // namespace veltrane
