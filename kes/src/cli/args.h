// The parsed command line: kes's own options, the rg options kes must
// understand to recover capture groups, and what is forwarded to rg.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cli {

enum class RegexEngine { Default = 0, Pcre2 = 1, Automatic = 2 };
enum class CaseMode { Sensitive = 0, Insensitive = 1, Smart = 2 };

struct MatchingSettings {
  bool multiline = false;
  bool multiline_dotall = false;
  bool crlf = false;
  bool word_regexp = false;
  bool line_regexp = false;
  bool unicode = true;
  RegexEngine engine = RegexEngine::Default;
  CaseMode case_mode = CaseMode::Sensitive;

  friend bool operator==(const MatchingSettings&, const MatchingSettings&) = default;
};

struct CliArgs {
  std::vector<std::string> patterns;
  // Forwarded options (each one argument) and further positionals, in order.
  std::vector<std::string> passthrough_args;
  // Which entries of passthrough_args are positionals (paths), in order.
  std::vector<bool> positional;
  bool fixed_strings = false;
  std::optional<std::string> encoding;
  std::optional<std::string> replacement;
  bool autoreplace = false;
  MatchingSettings matching_settings;
  bool json_file = false;

  // rg's arguments for this command line, before those of the run itself.
  std::vector<std::string> rg_args() const;
  // Whether any positional names a path to search.
  bool has_paths() const;
};

}  // namespace cli
