// The constant pool of a Java class file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "diff/content/file_bytes.h"

namespace diff::content::class_file {

struct Unusable {};
struct Utf8 {
  std::string text;
};
struct Integer {
  std::int32_t value;
};
struct Float {
  float value;
};
struct Long {
  std::int64_t value;
};
struct Double {
  double value;
};
struct ClassRef {
  std::uint16_t name;
};
struct StringRef {
  std::uint16_t text;
};
// Field, method and interface-method references.
struct MemberRef {
  std::uint8_t tag;
  std::uint16_t class_index;
  std::uint16_t name_and_type;
};
struct NameAndType {
  std::uint16_t name;
  std::uint16_t descriptor;
};
struct MethodType {
  std::uint16_t descriptor;
};
// Dynamic constants and invoke-dynamic call sites.
struct Dynamic {
  std::uint16_t name_and_type;
};

using Constant = std::variant<Unusable, Utf8, Integer, Float, Long, Double, ClassRef, StringRef,
                              MemberRef, NameAndType, MethodType, Dynamic>;

class Pool {
 public:
  // Reads the pool whose count is at `pos`, leaving `pos` after it; nothing
  // for an unknown tag or an entry past the end.
  static std::optional<Pool> read(const FileBytes& file, std::uint64_t& pos);

  const Constant* at(std::uint32_t index) const {
    return index < entries_.size() ? &entries_[index] : nullptr;
  }
  // The text of a UTF-8 constant, else "#{index}".
  std::string utf8(std::uint32_t index) const;
  // The class name with dots for slashes, else "#{}" of the bad index.
  std::string class_name(std::uint32_t index) const;
  // (name, descriptor); ("#{index}", "") for a bad index.
  std::pair<std::string, std::string> name_and_type(std::uint32_t index) const;

 private:
  std::vector<Constant> entries_;
};

}  // namespace diff::content::class_file
