// Shell completion scripts generated from a command description.
#pragma once

#include <string>

#include "main/args.h"
#include "main/command.h"

namespace veltrane {

// The completion script of `root` for `shell`. Hidden aliases are left out.
std::string completion_script(const cli::Command& root, Shell shell);

}  // namespace veltrane
