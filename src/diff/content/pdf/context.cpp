/*
 * Hands out MuPDF contexts by cloning one root context, which is made on first use with a table of
 * mutexes that MuPDF locks by index through the callbacks here.
 */
#include "diff/content/pdf/context.h"

#include <array>
#include <mutex>

namespace diff::content::pdf {

namespace {

std::array<std::mutex, FZ_LOCK_MAX> mutexes;

void lock(void*, int lock) { mutexes[static_cast<std::size_t>(lock)].lock(); }
void unlock(void*, int lock) { mutexes[static_cast<std::size_t>(lock)].unlock(); }
void ignore(void*, const char*) {}

// Lives as long as the process: clones may be dropped at any time.
fz_context* base() {
  // A local static is initialised once even when several threads arrive together. A failed start
  // is remembered too: the null stays, and later calls to make fail without another try.
  static fz_context* const ctx = [] {
    fz_locks_context locks{nullptr, &lock, &unlock};
    fz_context* made = fz_new_context(nullptr, &locks, FZ_STORE_DEFAULT);
    if (made) {
      fz_set_warning_callback(made, &ignore, nullptr);
      fz_set_error_callback(made, &ignore, nullptr);
    }
    return made;
  }();
  return ctx;
}

}  // namespace

common::Result<Context> Context::make() {
  fz_context* root = base();
  if (!root) return common::fail("starting the PDF reader");
  fz_context* clone = fz_clone_context(root);
  if (!clone) return common::fail("starting the PDF reader");
  fz_set_warning_callback(clone, &ignore, nullptr);
  fz_set_error_callback(clone, &ignore, nullptr);
  Context context;
  context.ctx_.reset(clone);
  return context;
}

}  // namespace diff::content::pdf
