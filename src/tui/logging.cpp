/*
 * Starts the log by handing its filter variable and directory name to common::log.
 */
#include "tui/logging.h"

#include "common/log.h"

namespace tui {

common::Result<void> initialize_logging() { return common::log::initialize("VELTRANE_LOG", "veltrane"); }

}  // namespace tui
