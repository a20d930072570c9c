// A roff man page (section 1) generated from a command description.
#pragma once

#include <string>

#include "main/command.h"

namespace veltrane {

std::string man_page(const cli::Command& root);

}  // namespace veltrane
