#pragma once

#include "common/error.h"

namespace veltrane {

// Whether the error came from writing to a pipe whose reader has gone. That
// is the reader's choice (`veltrane ... | head`), not a failure to report.
bool is_broken_pipe(const common::Error& error);

}  // namespace veltrane
