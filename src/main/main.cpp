#include <fmt/format.h>

#include <malloc.h>

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "common/error.h"
#include "common/keep_until_exit.h"
#include "common/sigpipe.h"
#include "main/args.h"
#include "main/broken_pipe.h"
#include "main/git_tail.h"
#include "main/large_inputs.h"
#include "main/run.h"
#include "tui/headless/printable.h"
#include "tui/headless/write_stdout.h"

#if defined(__SANITIZE_ADDRESS__)
// Two libraries leak what they allocate for some inputs: the SQL grammar's
// scanner its restored dollar-quote tags, the XML parser an SVG's declared
// entity values. Sanitized runs of hostile input must not stop at them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:tree_sitter_sql_external_scanner_deserialize\nleak:xmlParseEntityValue\n";
}
#endif

namespace {

int report(const common::Error& error) {
  if (veltrane::is_broken_pipe(error)) return 0;
  const std::string message = fmt::format(
      "veltrane: {}\n", tui::headless::printable(common::join_chain(error, ": ")));
  std::fputs(message.c_str(), stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) args.emplace_back(argv[i]);
  const bool huge_pages = veltrane::use_huge_pages_for(args);
  // One pair per process: what its diff leaves is reclaimed with the process.
  common::set_keep_until_exit(true);
  // Each kept worker would hold a malloc arena of its own; a few shared
  // arenas keep far less memory resident, at no cost in time. On huge pages
  // each arena holds at least one 2 MiB page, so fewer still.
#ifdef M_ARENA_MAX
  mallopt(M_ARENA_MAX, huge_pages ? 4 : 8);
#endif
  common::ignore_sigpipe();
  veltrane::rewrite_git_tail(args);

  auto parsed = veltrane::parse_args(args);
  if (auto* exit = std::get_if<veltrane::cli::Exit>(&parsed)) {
    if (exit->status != 0) {
      std::fputs(exit->text.c_str(), stderr);
      return exit->status;
    }
    if (auto written = tui::headless::write_stdout(exit->text); !written) {
      return report(written.error());
    }
    return 0;
  }
  const auto result = veltrane::run(std::get<veltrane::Args>(parsed));
  if (!result) return report(result.error());
  return *result;
}
