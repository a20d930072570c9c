// The contained part of a headless or JSON run, and how its outcome becomes
// an exit status. Under git's external-diff form veltrane is git's display
// tool, so every handled outcome ends with 0 there.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "common/error.h"
#include "main/args.h"
#include "main/road.h"

namespace veltrane {

// An internal failure caught inside the contained region.
struct Caught {
  std::string message;
};
// Whether the two sides differ, an error, or a caught failure.
using Outcome = std::variant<common::Result<bool>, Caught>;

// Runs `body`; an internal failure (a Panic or any other exception) becomes
// Caught instead of ending the process.
Outcome contained(const std::function<common::Result<bool>()>& body);

// What finishing an outcome prints and returns. Standard error is written
// first; a failed write of `to_stdout` is the run's error.
struct Finish {
  std::string to_stderr;
  std::string to_stdout;
  common::Result<int> status;
};

Finish finish_contained(const Args& args, Road road, const std::optional<std::string>& tag_path,
                        Outcome outcome);

// 1 for differing sides with --exit-code outside git's form, else 0.
int diff_status(const Args& args, bool differ);

}  // namespace veltrane
