// `veltrane jj configure`: registers the program as a jj diff tool and, on
// request, as the default diff formatter.
#pragma once

#include <string>
#include <string_view>

#include "common/error.h"
#include "main/configure_prompt.h"

namespace veltrane::jj_configure {

// The dialogue. Nothing is written until every question is answered.
common::Result<void> configure(configure_prompt::Terminal& io);

// Writes one key with `jj config set`, echoing the command on success.
// `repo` picks --repo, else --user.
common::Result<void> set_config(configure_prompt::Terminal& io, bool repo, std::string_view key,
                                std::string_view value);

// "(currently: ...)\n" with what jj lists for the key in that scope, else
// empty. Never fails.
std::string existing_value_note(std::string_view key, bool repo);

}  // namespace veltrane::jj_configure
