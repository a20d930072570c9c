/*
 * Turns a caught exception into text, and lets a thread silence the panic hook for itself through
 * a thread-local flag.
 */
#include "diff/content/contained.h"

#include <mutex>

#include "common/panic.h"

namespace diff::content {

namespace detail {

bool& quiet() {
  thread_local bool value = false;
  return value;
}

void install_quiet_hook() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The old hook is taken out first so that the new one can pass panics on to it; installing
    // twice would wrap the wrapper.
    common::PanicHook previous = common::set_panic_hook({});
    common::set_panic_hook([previous = std::move(previous)](const common::Panic& panic) {
      if (quiet()) return;
      if (previous) previous(panic);
    });
  });
}

std::string failure_text(const std::exception_ptr& payload) {
  try {
    std::rethrow_exception(payload);
  } catch (const common::Panic& panic) {
    return panic.message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (const std::string& text) {
    return text;
  } catch (const char* text) {
    // A null pointer falls through to "a panic".
    if (text != nullptr) return text;
  } catch (...) {
  }
  return "a panic";
}

}  // namespace detail

bool quiet_now() { return detail::quiet(); }

}  // namespace diff::content
