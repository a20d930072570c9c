// Which way a diff run goes: the interactive viewer, headless text or JSON.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/error.h"
#include "main/args.h"

namespace veltrane {

enum class Road : std::uint8_t { Viewer, Headless, Json };

// Only 0, 2, 7 and 9 positional paths mean something.
common::Result<void> check_path_count(std::size_t count);

// The road for these arguments; `stdout_is_terminal` is tested once by the
// caller. Without `--mode json` the road is never JSON; git's list without
// `--mode` is headless even on a terminal.
common::Result<Road> choose_road(const Args& args, bool stdout_is_terminal);

}  // namespace veltrane
