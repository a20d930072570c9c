// Reading a file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/error.h"

namespace common {

// What is read at most from an input that is not a regular file (a device,
// a pipe): such an input may never end.
inline constexpr std::size_t kMaxStreamBytes = std::size_t{1} << 27;

// Every byte from `fd` to its end, interrupted reads retried; the error of
// a failed read carries its errno. Past `limit` bytes it fails with
// "longer than <limit> bytes" and no errno.
Result<std::string> read_all(int fd, std::size_t limit = SIZE_MAX);
// The same into `bytes` (its contents replaced), so that one buffer serves
// a run over many files; its capacity is where the first read goes, so a
// caller that knows the size reserves one byte more. With `regular` set,
// `fd` is a regular file, whose reads come up short only at its end: a
// short read ends it, and a file that keeps its size takes one read.
Result<void> read_all_into(int fd, std::string& bytes, std::size_t limit = SIZE_MAX, bool regular = false);

// Every byte of the file at `path`. Fails with "Failed to read file <path>"
// (the path made valid UTF-8) and the system's reason, or, for an input
// that is not a regular file, ": not a regular file, and longer than
// <stream_limit> bytes" once it goes past that.
Result<std::string> read_file(const std::string& path, std::size_t stream_limit = kMaxStreamBytes);

}  // namespace common
