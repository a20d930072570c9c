// kes: interactive search and replace over rg's matches.
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/help.h"
#include "cli/parse.h"
#include "common/sigpipe.h"
#include "common/utf8.h"
#include "model/replacement/replacement.h"
#include "rg/exec.h"
#include "ui/line/item.h"

namespace {

[[noreturn]] void fail_with(const std::string& message) {
  std::fputs(message.c_str(), stderr);
  std::fputc('\n', stderr);
  std::exit(1);
}

void print_to_stdout(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  common::ignore_sigpipe();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  cli::Lexer lexer(std::move(args));

  cli::CliArgs cli_args;
  common::Result<rg::exec::Messages> messages = common::fail("no messages");
  if (const char* json_file = std::getenv("KES_JSON_FILE")) {
    int fd = ::open(json_file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      fail_with(fmt::format("Failed to open {}: {}", common::lossy_utf8(json_file),
                            std::strerror(errno)));
    }
    auto parsed = cli::parse_json_file_args(lexer);
    if (!parsed) {
      ::close(fd);
      fail_with("Failed to parse arguments: " + parsed.error().outermost());
    }
    cli_args = std::move(*parsed);
    messages = rg::exec::read_messages(fd);
    ::close(fd);
  } else {
    auto parsed = cli::parse_args(lexer);
    if (!parsed) fail_with("Failed to parse arguments: " + parsed.error().outermost());
    if (auto* early = std::get_if<cli::EarlyExit>(&*parsed)) {
      if (*early == cli::EarlyExit::Help) {
        cli::print_help();
      } else {
        print_to_stdout(cli::kVersionText);
      }
      return 0;
    }
    cli_args = std::get<cli::CliArgs>(std::move(*parsed));
    messages = rg::exec::run_rg(cli_args);
  }
  if (!messages) fail_with(messages.error().outermost());

  if (cli_args.autoreplace) {
    auto matcher = model::replacement::build_capture_matcher(
        cli_args.patterns, cli_args.matching_settings, cli_args.fixed_strings);
    if (!matcher) fail_with("Failed to prepare autoreplacements: " + matcher.error().outermost());
  }
  auto built = ui::line::item::build_items(std::move(*messages));
  std::size_t submatches = 0;
  for (const auto& item : built.items) submatches += item.sub_items.size();
  // The match list is ready, but neither the interface nor the writing of
  // files exists yet: say so rather than pretend to have replaced anything.
  fail_with(fmt::format(
      "kes found {} matches, but this build can neither show nor replace them yet; no file was "
      "changed.",
      submatches));
}
