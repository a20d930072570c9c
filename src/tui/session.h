// The interactive session: start-up, the loop, and the three things that
// need the terminal itself (the editor, suspending, quitting).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/process.h"
#include "diff/text/render_options.h"

namespace tui {

struct SessionOptions {
  double tick_rate = 4;
  double frame_rate = 60;
  bool minimal = false;
  bool extended = false;
  bool whole_updates = false;
  bool whole_words = false;
  bool paint_reindent_moves = false;
  bool review = false;
};

// Runs the viewer until the user quits; a path that cannot be opened ends
// it before the screen is touched.
common::Result<void> run_tui(const std::optional<std::pair<std::string, std::string>>& paths,
                             const SessionOptions& options);

// The render options the command line chooses for this run, if any; the
// saved ones are read only when a flag adds to them.
std::optional<diff::text::render_options::RenderOptions> render_options_override(const SessionOptions& options);

// The wide-columns width from VELTRANE_WIDE_COLUMNS when it is usable.
std::optional<std::uint16_t> wide_columns_from_env(const char* value);

// The editor command for a request: sh -c 'EDITOR "$@"' EDITOR +LINE PATH.
std::vector<std::string> editor_command(const char* visual, const char* editor, const std::string& path,
                                        std::size_t line);

// What the status line says after the editor command ran, when it never
// started the editor: sh answers 127 for a command it cannot find and 126
// for one it cannot run.
std::optional<std::string> editor_failure(const common::Result<common::ProcessOutput>& ran,
                                          std::string_view program);

}  // namespace tui
