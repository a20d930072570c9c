// Writing the confirmed replacements into every file that has a selected
// match, each in its own encoding. A file that fails any check is left as
// it was; the others are still written.
#pragma once

#include <cstddef>

#include <cstdio>

#include "common/error.h"
#include "model/replacement/criteria.h"

namespace replace {

// From this many files on, they are read and written on worker threads
// in windows (default 64); tests change it. Gives the value it replaces.
std::size_t set_parallel_files(std::size_t files);

// Each failed file is told on `err`; the call then fails as a whole.
common::Result<void> perform_replacements(
    const model::replacement::ReplacementCriteria& criteria, std::FILE* err = stderr);

}  // namespace replace
