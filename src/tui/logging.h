// The viewer's log: off unless VELTRANE_LOG holds a filter, then a fresh
// file veltrane/log.txt in the state directory.
#pragma once

#include "common/error.h"

namespace tui {

common::Result<void> initialize_logging();

}  // namespace tui
