/*
 * Packs each three bytes into a 24-bit number written as four 6-bit letters, then pads a remainder
 * of one or two bytes.
 */
#include "common/base64.h"

namespace common {

void base64_encode(std::span<const std::uint8_t> bytes, std::string& out) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::size_t start = out.size();
  // Room for whole groups only; the tail is appended after the last use of `to`, because appending
  // may reallocate.
  out.resize(start + bytes.size() / 3 * 4);
  char* to = out.data() + start;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3, to += 4) {
    const std::uint32_t v = std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    to[0] = kAlphabet[v >> 18];
    to[1] = kAlphabet[(v >> 12) & 63];
    to[2] = kAlphabet[(v >> 6) & 63];
    to[3] = kAlphabet[v & 63];
  }
  if (i == bytes.size()) return;
  // Missing bytes count as zero: "f" (0x66) gives indexes 25 and 32, hence "Zg==".
  const bool two = i + 2 == bytes.size();
  const std::uint32_t v = std::uint32_t{bytes[i]} << 16 | (two ? std::uint32_t{bytes[i + 1]} << 8 : 0);
  out += kAlphabet[v >> 18];
  out += kAlphabet[(v >> 12) & 63];
  out += two ? kAlphabet[(v >> 6) & 63] : '=';
  out += '=';
}

}  // namespace common
