// Parses a command line against a command description.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "main/command.h"

namespace veltrane::cli {

// What a command level received.
struct Matches {
  const Command* command = nullptr;
  // By argument id, in command-line order; a flag holds one empty value.
  // Options that were not given but have a default hold the default.
  std::map<std::string, std::vector<std::string>, std::less<>> values;
  std::vector<std::string> given;  // ids given on the command line
  std::unique_ptr<Matches> subcommand;

  bool has(std::string_view id) const { return values.contains(id); }
  const std::string& value(std::string_view id) const { return values.find(id)->second.front(); }
};

// The process ends here: help or version (status 0, on standard output) or
// a usage error (status 2, on standard error).
struct Exit {
  int status;
  std::string text;
};

inline constexpr int kUsageError = 2;

// `args[0]` is the program name; the root's name is used in messages.
std::variant<Matches, Exit> parse(const Command& root, std::span<const std::string> args);

// "--mode <MODE>", "--headless", "[PATHS]...", "<SHELL>".
std::string option_display(const Option& option);
std::string positional_display(const Positional& positional);

}  // namespace veltrane::cli
