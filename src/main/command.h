// The declarative description of a command tree. One description drives the
// parser, the help texts, the man page and the shell completions, so they
// cannot drift apart.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace veltrane::cli {

struct PossibleValue {
  std::string_view name;
  std::string_view help;  // may be empty
};

// Validates an option's value. `option` is the option as help shows it
// ("--context <N>"); the error is the complete message.
using ValueCheck = std::expected<void, std::string> (*)(std::string_view option,
                                                        std::string_view value);

struct Option {
  std::string_view id;                                 // the field it fills
  std::string_view name;                               // long name, without "--"
  std::span<const std::string_view> hidden_aliases{};  // accepted, never shown
  std::string_view value_name{};                       // empty for a flag
  std::span<const PossibleValue> values{};             // a closed set, if any
  bool ignore_case = false;                            // ASCII case of `values`
  std::string_view default_value{};
  ValueCheck check = nullptr;
  std::string_view help{};       // one paragraph, without a final full stop when long_help is set
  std::string_view long_help{};  // the paragraph that --help adds

  bool is_flag() const { return value_name.empty(); }
};

struct Positional {
  std::string_view id;
  std::string_view value_name;
  bool required = false;
  bool multiple = false;
  bool raw = false;  // bytes as given; otherwise UTF-8 is required
  std::span<const PossibleValue> values{};
  std::string_view help{};
};

// Two arguments (by id) that cannot be given together.
struct Conflict {
  std::string_view first, second;
};

struct Command {
  std::string_view name;
  std::string_view about{};
  std::string_view long_about{};  // --help's text, when it differs from `about`
  std::string_view version{};     // adds -V/--version when set
  std::span<const Option> options{};
  std::span<const Positional> positionals{};
  std::span<const Command> subcommands{};
  bool subcommand_required = false;
  std::span<const Conflict> conflicts{};
  std::string_view after_help{};
};

// The about text of the help subcommand every command with subcommands gets.
inline constexpr std::string_view kHelpAbout =
    "Print this message or the help of the given subcommand(s)";

}  // namespace veltrane::cli
