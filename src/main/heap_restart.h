// The C library's allocator takes its settings from the environment when a
// program starts, and only then. A run that will diff large files starts
// again with settings for it: the heap grows in large steps backed by huge
// pages, where a large tree's tables would otherwise be faulted in, and
// unmapped when the process ends, 4 KiB at a time. A small run is not
// worth the second start; a sanitized build, whose allocator is the
// sanitizer's, never makes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltrane {

// Input bytes from which the second start pays.
inline constexpr std::uintmax_t kHeapRestartMinBytes = 32 << 10;

// Starts the program again with the allocator's settings when the regular
// files among `args` hold at least kHeapRestartMinBytes and the caller set
// none of them; returns when it does not (or cannot). After such a start,
// puts the environment back as the caller had it, so that the programs this
// one runs see it unchanged, and returns true. Call first in main, before
// any thread starts.
bool restart_for_large_inputs(char** argv, const std::vector<std::string>& args);

// The allocator settings to start with, given the caller's; none when the
// caller already chose how the heap grows or whether it uses huge pages.
std::optional<std::string> restart_tunables(const char* caller);

}  // namespace veltrane
