// What veltrane does with a parsed command line.
#pragma once

#include "common/error.h"
#include "main/args.h"

namespace veltrane {

// Runs a subcommand or the diff; returns the exit status, or the error that
// main reports with status 2.
common::Result<int> run(const Args& args);

}  // namespace veltrane
