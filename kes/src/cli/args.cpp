#include "cli/args.h"

#include <algorithm>

namespace cli {

std::vector<std::string> CliArgs::rg_args() const {
  std::vector<std::string> args;
  std::vector<std::string> dashed;
  for (std::size_t i = 0; i < passthrough_args.size(); ++i) {
    const std::string& arg = passthrough_args[i];
    // A path that starts with a dash would reach rg as an option; it goes
    // after a "--" at the very end instead.
    if (i < positional.size() && positional[i] && arg.starts_with("-")) {
      dashed.push_back(arg);
    } else {
      args.push_back(arg);
    }
  }
  if (fixed_strings) args.push_back("--fixed-strings");
  if (encoding) args.push_back("--encoding=" + *encoding);
  if (replacement) args.push_back("--replace=" + *replacement);
  for (const auto& p : patterns) args.push_back("--regexp=" + p);
  if (!dashed.empty()) {
    args.push_back("--");
    args.insert(args.end(), dashed.begin(), dashed.end());
  }
  return args;
}

bool CliArgs::has_paths() const {
  return std::ranges::any_of(positional, [](bool p) { return p; });
}

}  // namespace cli
