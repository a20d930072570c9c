// veltrane's command line: the parsed record and its description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "main/command.h"
#include "main/parser.h"

namespace veltrane {

enum class Mode : std::uint8_t { Tui, Headless, Json };
enum class ColorChoice : std::uint8_t { Auto, Always, Never };
enum class LayoutChoice : std::uint8_t { Auto, Stacked, SideBySide };
enum class Shell : std::uint8_t { Bash, Elvish, Fish, PowerShell, Zsh };

enum class GitCommand : std::uint8_t { Configure };
enum class JjCommand : std::uint8_t { Configure };
struct Completions {
  Shell shell;
};
struct Man {};
struct Graphics {};
using UtilCommand = std::variant<Completions, Man, Graphics>;

struct Git {
  GitCommand command;
};
struct Jj {
  JjCommand command;
};
struct Util {
  UtilCommand command;
};
using TopCommand = std::variant<Git, Jj, Util>;

struct Args {
  std::vector<std::string> paths;  // raw bytes, no encoding required
  std::optional<Mode> mode;
  bool headless = false;
  bool minimal = false;
  bool extended = false;
  bool whole_updates = false;
  bool whole_words = false;
  bool paint_reindent_moves = false;
  ColorChoice color = ColorChoice::Auto;
  bool exit_code = false;
  std::size_t context = 3;
  LayoutChoice layout = LayoutChoice::Stacked;
  std::optional<std::size_t> width;
  bool review = false;
  double tui_tick_rate = 4;
  double tui_frame_rate = 60;
  std::optional<TopCommand> command;
};

// The description behind the parser, help, man page and completions.
const cli::Command& veltrane_command();

// Parses the arguments (program name first). Help, version and usage errors
// come back as the text to print and the status to end with.
std::variant<Args, cli::Exit> parse_args(std::span<const std::string> args);

std::string_view shell_name(Shell shell);

}  // namespace veltrane
