/*
 * Recognises a broken pipe by comparing the error's errno with EPIPE.
 */
#include "main/broken_pipe.h"

#include <cerrno>

namespace veltrane {

bool is_broken_pipe(const common::Error& error) { return error.os_errno() == EPIPE; }

}  // namespace veltrane
