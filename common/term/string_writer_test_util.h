// Test support: a terminal writer that keeps everything it is sent.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "common/term/terminal.h"

namespace term::testing {

class StringWriter final : public Writer {
 public:
  common::Result<void> write(std::string_view bytes) override {
    out.append(bytes);
    return {};
  }
  // What came since the last take.
  std::string take() { return std::exchange(out, {}); }
  std::string out;
};

}  // namespace term::testing
