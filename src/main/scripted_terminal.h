// Test support: a dialogue terminal whose answers come from a string and
// whose output is kept in memory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "main/configure_prompt.h"

namespace veltrane::testing {

// Gives a dialogue three in-memory streams through `io`: input read from the answers, and output
// and error text collected in growing buffers. The input stream reads the bytes of answers_ in
// place, so the object must outlive each use of `io` and cannot be copied.
class ScriptedTerminal {
 public:
  explicit ScriptedTerminal(std::string answers, bool interactive = true) : answers_(std::move(answers)) {
    // fmemopen may refuse a size of zero, so no answers means a stream that is at its end at once.
    in_ = answers_.empty() ? std::fopen("/dev/null", "r") : ::fmemopen(answers_.data(), answers_.size(), "r");
    out_ = ::open_memstream(&out_buffer_, &out_size_);
    err_ = ::open_memstream(&err_buffer_, &err_size_);
    io = {in_, out_, err_, interactive};
  }
  ScriptedTerminal(const ScriptedTerminal&) = delete;
  ~ScriptedTerminal() {
    // Closing comes first, since a memory stream may still write to its buffer until then; the
    // buffers are the caller's to free.
    std::fclose(in_);
    std::fclose(out_);
    std::fclose(err_);
    std::free(out_buffer_);
    std::free(err_buffer_);
  }

  std::string out() {
    // The buffer pointer and size are only up to date after a flush.
    std::fflush(out_);
    return std::string(out_buffer_, out_size_);
  }
  std::string err() {
    std::fflush(err_);
    return std::string(err_buffer_, err_size_);
  }

  configure_prompt::Terminal io;

 private:
  std::string answers_;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
  char* out_buffer_ = nullptr;
  char* err_buffer_ = nullptr;
  std::size_t out_size_ = 0;
  std::size_t err_size_ = 0;
};

}  // namespace veltrane::testing
