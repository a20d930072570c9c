// Risky decoding and comparing steps run so that an internal failure inside
// one becomes an ordinary error under a short label, printing nothing.
#pragma once

#include <fmt/format.h>

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "common/error.h"

namespace diff::content {

namespace detail {

// Installs, once per process, a panic hook that stays silent while the
// failing thread runs a contained step and defers to the earlier hook
// otherwise.
void install_quiet_hook();
bool& quiet();
// The text a caught failure carries, or "a panic".
std::string failure_text(const std::exception_ptr& payload);

}  // namespace detail

// True while this thread runs inside a contained step.
bool quiet_now();

// Runs `step` (returning a common::Result); a failure that unwinds out of it
// becomes the error "{label} panicked: {text}".
template <class Step>
auto contained(std::string_view label, Step&& step) -> decltype(step()) {
  detail::install_quiet_hook();
  bool& flag = detail::quiet();
  const bool saved = flag;
  flag = true;
  std::exception_ptr failure;
  try {
    auto result = std::forward<Step>(step)();
    flag = saved;
    return result;
  } catch (...) {
    failure = std::current_exception();
  }
  flag = saved;
  return common::fail(fmt::format("{} panicked: {}", label, detail::failure_text(failure)));
}

}  // namespace diff::content
