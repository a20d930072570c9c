// Bounds-checked reads of numbers from a file held in memory: every read
// says whether the bytes are there, so no length or offset from the file is
// used before it is checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace diff::content {

class FileBytes {
 public:
  explicit FileBytes(std::string_view bytes) : bytes_(bytes) {}

  std::uint64_t size() const { return bytes_.size(); }
  // Whether [offset, offset + length) lies inside, without overflow.
  bool has(std::uint64_t offset, std::uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  // The bytes [offset, offset + length), which must be inside.
  std::string_view slice(std::uint64_t offset, std::uint64_t length) const {
    return bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  }

  std::optional<std::uint8_t> u8(std::uint64_t offset) const;
  std::optional<std::uint16_t> be16(std::uint64_t offset) const;
  std::optional<std::uint32_t> be32(std::uint64_t offset) const;
  std::optional<std::uint64_t> be64(std::uint64_t offset) const;
  std::optional<std::uint32_t> le32(std::uint64_t offset) const;

 private:
  std::string_view bytes_;
};

// a + b and a * b, stopping at the largest value instead of wrapping.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b);
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b);

}  // namespace diff::content
