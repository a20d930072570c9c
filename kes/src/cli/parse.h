// Reading kes's command line: the full one of a search, and the reduced one
// used when the messages come from a file.
#pragma once

#include <string>
#include <variant>

#include "cli/args.h"
#include "cli/lexer.h"
#include "common/error.h"

namespace cli {

// "-h"/"--help" and "-V"/"--version": the caller prints and exits at once.
enum class EarlyExit { Help, Version };

using ParseOutcome = std::variant<CliArgs, EarlyExit>;

// Stops at the first refusal; nothing after help or version is looked at.
common::Result<ParseOutcome> parse_args(Lexer& lexer);

// The file mode: "-r", "-y" and one optional pattern, nothing else.
common::Result<CliArgs> parse_json_file_args(Lexer& lexer);

// The single rg argument for an option that kes does not handle itself.
common::Result<std::string> pass_through_option(Lexer& lexer, std::string_view name, bool is_short,
                                                bool takes_value);

}  // namespace cli
