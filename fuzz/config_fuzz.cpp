// The configuration file's text parsed, and a parsed one written back and
// parsed again: what is written must read back the same.
#include <cstddef>
#include <cstdint>

#include "common/panic.h"
#include "fuzz/fuzz_input.h"
#include "tui/theme/theme_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto config = tui::theme::parse_config(fuzz::bytes_of(data, size));
  if (!config) return 0;
  auto written = tui::theme::write_config(*config);
  if (!written) return 0;
  auto again = tui::theme::parse_config(*written);
  common::check(again.has_value() && *again == *config, "a written configuration reads back the same");
  return 0;
}
