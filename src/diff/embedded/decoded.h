// The text a string literal denotes, with the file offset every decoded
// byte came from, so that ranges in the decoded text can be painted on the
// literal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace diff::embedded {

struct Decoded {
  std::string text;  // valid UTF-8
  // One file offset per byte of `text`, then the offset where the decoded
  // content ends.
  std::vector<std::size_t> map;

  static Decoded with_capacity(std::size_t n);
  // File bytes [start, end) as they are.
  void push_verbatim(std::string_view file, std::size_t start, std::size_t end);
  // As many "_" as the file bytes [start, end): an interpolation keeps its
  // length, so the embedded code still parses and positions map one to one.
  void push_filler(std::size_t start, std::size_t end);
  // The UTF-8 bytes of `c`, each mapped to `from`, the escape's first byte.
  void push_char(char32_t c, std::size_t from);
  Decoded finish(std::size_t end) &&;
};

}  // namespace diff::embedded
