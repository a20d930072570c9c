// Writing the confirmed replacements into every file that has a selected
// match, each in its own encoding. A file that fails any check is left as
// it was; the others are still written.
#pragma once

#include <cstdio>

#include "common/error.h"
#include "model/replacement/criteria.h"

namespace replace {

// Each failed file is told on `err`; the call then fails as a whole.
common::Result<void> perform_replacements(
    const model::replacement::ReplacementCriteria& criteria, std::FILE* err = stderr);

}  // namespace replace
