// The PDF reader's context: one per thread, each cloned from a process-wide
// one whose locks let the clones share its caches.
#pragma once

#include <mupdf/fitz.h>

#include <memory>
#include <string>
#include <utility>

#include "common/error.h"

namespace diff::content::pdf {

class Context {
 public:
  // A fresh clone; the reader's warnings are dropped, not printed.
  static common::Result<Context> make();

  fz_context* get() const { return ctx_.get(); }

 private:
  struct Drop {
    void operator()(fz_context* ctx) const { fz_drop_context(ctx); }
  };
  std::unique_ptr<fz_context, Drop> ctx_;
};

// Runs `step`, a few reader calls that may throw in the reader's own way;
// its frames must hold nothing that needs destroying, as a throw skips
// them. A throw becomes an error carrying the reader's message.
template <class Step>
common::Result<void> attempt(fz_context* ctx, Step&& step) {
  // Set after the reader's jump back, so kept out of registers.
  const char* volatile message = nullptr;
  fz_try(ctx) { step(); }
  fz_catch(ctx) { message = fz_caught_message(ctx); }
  if (message) return common::fail(std::string(message));
  return {};
}

}  // namespace diff::content::pdf
