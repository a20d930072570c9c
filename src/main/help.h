// Help, usage and version texts of a command description.
#pragma once

#include <span>
#include <string>

#include "main/command.h"

namespace veltrane::cli {

// `path` runs from the root command to the command being described.
using CommandPath = std::span<const Command* const>;

// "-h" gives the short help; "--help" adds long texts and value lists.
std::string help_text(CommandPath path, bool long_help);
// The usage lines, without the "Usage: " label.
std::string usage(CommandPath path);
// "name version\n".
std::string version_text(const Command& root);
// The help subcommand's own help.
std::string help_command_text(CommandPath path);

// The values' names joined by ", ", as help and usage errors list them.
std::string value_names(std::span<const PossibleValue> values);

// "veltrane util completions".
std::string command_name(CommandPath path);

// Words of `text` filled into lines of at most `width` columns; paragraphs
// (split at empty lines) stay apart. Every line but the first is indented by
// `indent` spaces; the first is not (the caller has placed it).
std::string wrap(std::string_view text, std::size_t indent, std::size_t width);

inline constexpr std::size_t kHelpWidth = 100;

}  // namespace veltrane::cli
