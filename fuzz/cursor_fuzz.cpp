// Animated cursors (their icons decoded to pictures whose size the chunk
// names) and cursor directories read as icon directories.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "diff/content/cursor/ani.h"
#include "diff/content/cursor/icon_directory.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace cursor = diff::content::cursor;
  const auto bytes = fuzz::bytes_of(data, size);
  (void)cursor::icon_directory(bytes);
  // Stands in for the picture decoder: a chunk's first two bytes give its
  // size, so icons of different sizes meet.
  const cursor::IconDecoder decode = [](std::string_view chunk) -> common::Result<cursor::Frame> {
    if (chunk.size() < 2) return common::fail("no icon");
    cursor::Frame frame;
    frame.width = 1 + static_cast<std::uint8_t>(chunk[0]) % 64;
    frame.height = 1 + static_cast<std::uint8_t>(chunk[1]) % 64;
    frame.rgba.assign(std::size_t{4} * frame.width * frame.height, 0x7f);
    return frame;
  };
  (void)cursor::read_ani(bytes, decode);
  return 0;
}
