// Big-endian fields of font tables; a field past the end reads as zero, so
// hostile tables need bounds checks only where a length decides a loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace diff::content::font {

class Bytes {
 public:
  Bytes() = default;
  explicit Bytes(std::string_view data) : data_(data) {}

  std::size_t size() const { return data_.size(); }
  bool empty() const { return data_.empty(); }
  std::string_view view() const { return data_; }
  // Whether `length` bytes from `offset` lie inside.
  bool holds(std::uint64_t offset, std::uint64_t length) const {
    return offset <= data_.size() && length <= data_.size() - offset;
  }
  // The bytes from `offset` on, or up to `length` of them; empty past the end.
  Bytes from(std::uint64_t offset) const {
    return offset <= data_.size() ? Bytes(data_.substr(offset)) : Bytes();
  }
  Bytes slice(std::uint64_t offset, std::uint64_t length) const {
    return offset <= data_.size() ? Bytes(data_.substr(offset, length)) : Bytes();
  }

  std::uint8_t u8(std::uint64_t offset) const {
    return offset < data_.size() ? static_cast<std::uint8_t>(data_[offset]) : 0;
  }
  std::uint16_t u16(std::uint64_t offset) const {
    return static_cast<std::uint16_t>(u8(offset) << 8 | u8(offset + 1));
  }
  std::int16_t i16(std::uint64_t offset) const { return static_cast<std::int16_t>(u16(offset)); }
  std::uint32_t u32(std::uint64_t offset) const {
    return std::uint32_t{u16(offset)} << 16 | u16(offset + 2);
  }
  std::int32_t i32(std::uint64_t offset) const { return static_cast<std::int32_t>(u32(offset)); }

 private:
  std::string_view data_;
};

}  // namespace diff::content::font
