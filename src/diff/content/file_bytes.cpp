/*
 * Turns byte ranges of a held file into fixed-width integers, with nullopt when any byte of the
 * range is missing. The wider readers share one template that checks the range and then folds the
 * bytes high first, and the little-endian read reverses that result. The saturating helpers pin
 * sums and products at the top of the 64-bit range.
 */
#include "diff/content/file_bytes.h"

#include <limits>

namespace diff::content {

namespace {

template <std::size_t N>
std::optional<std::uint64_t> big_endian(const FileBytes& file, std::uint64_t offset) {
  if (!file.has(offset, N)) return std::nullopt;
  const std::string_view b = file.slice(offset, N);
  std::uint64_t value = 0;
  // Without the cast to an unsigned byte, a char of 0x80 or more could sign-extend and set all the
  // higher bits.
  for (char c : b) value = value << 8 | static_cast<std::uint8_t>(c);
  return value;
}

}  // namespace

std::optional<std::uint8_t> FileBytes::u8(std::uint64_t offset) const {
  if (!has(offset, 1)) return std::nullopt;
  return static_cast<std::uint8_t>(bytes_[static_cast<std::size_t>(offset)]);
}

std::optional<std::uint16_t> FileBytes::be16(std::uint64_t offset) const {
  auto v = big_endian<2>(*this, offset);
  if (!v) return std::nullopt;
  return static_cast<std::uint16_t>(*v);
}

std::optional<std::uint32_t> FileBytes::be32(std::uint64_t offset) const {
  auto v = big_endian<4>(*this, offset);
  if (!v) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

std::optional<std::uint64_t> FileBytes::be64(std::uint64_t offset) const {
  return big_endian<8>(*this, offset);
}

std::optional<std::uint32_t> FileBytes::le32(std::uint64_t offset) const {
  auto v = big_endian<4>(*this, offset);
  if (!v) return std::nullopt;
  const auto x = static_cast<std::uint32_t>(*v);
  // Bytes 01 02 03 04 arrive as 0x01020304 and leave as 0x04030201.
  return (x >> 24) | ((x >> 8) & 0xFF00u) | ((x << 8) & 0xFF0000u) | (x << 24);
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  // Zero must be ruled out before the division; it then falls through to a product of 0.
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
    return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

}  // namespace diff::content
