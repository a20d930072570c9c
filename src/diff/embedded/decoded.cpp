/*
 * Grows the decoded text and its byte map in step: each push adds one offset per byte, and
 * `finish`, called last and once, adds the end offset.
 */
#include "diff/embedded/decoded.h"

#include "common/utf8_decode.h"

namespace diff::embedded {

Decoded Decoded::with_capacity(std::size_t n) {
  Decoded d;
  d.text.reserve(n);
  d.map.reserve(n + 1);
  return d;
}

void Decoded::push_verbatim(std::string_view file, std::size_t start, std::size_t end) {
  text.append(file.substr(start, end - start));
  for (std::size_t i = start; i < end; ++i) map.push_back(i);
}

void Decoded::push_filler(std::size_t start, std::size_t end) {
  text.append(end - start, '_');
  for (std::size_t i = start; i < end; ++i) map.push_back(i);
}

void Decoded::push_char(char32_t c, std::size_t from) {
  // The encoded length varies: U+00E9 takes two bytes and so adds `from` twice.
  const std::size_t before = text.size();
  common::append_utf8(text, c);
  map.insert(map.end(), text.size() - before, from);
}

Decoded Decoded::finish(std::size_t end) && {
  map.push_back(end);
  return std::move(*this);
}

}  // namespace diff::embedded
