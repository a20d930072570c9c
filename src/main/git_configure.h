// `veltrane git configure`: registers the program as git's diff tool and,
// on request, as its external diff.
#pragma once

#include <string>
#include <string_view>

#include "common/error.h"
#include "main/args.h"
#include "main/configure_prompt.h"

namespace veltrane::git_configure {

// The dialogue. Nothing is written until every question is answered.
common::Result<void> configure(configure_prompt::Terminal& io);

// Writes one key with `git config`, echoing the command on success.
// `local` picks --local, else --global.
common::Result<void> set_config(configure_prompt::Terminal& io, bool local, std::string_view key,
                                std::string_view value);

// "(currently: KEY = VALUE)\n" when the key has a value in that scope,
// else empty. Never fails.
std::string existing_value_note(std::string_view key, bool local);

// The `diff.external` command for a layout; stacked is the default and
// needs no option.
std::string external_command(std::string_view program_path, LayoutChoice layout);

}  // namespace veltrane::git_configure
