// Class files built byte by byte for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace diff::content::class_file::testing {

// Appends the low 16 bits, high byte first, as class files store their numbers; higher bits are
// dropped.
inline void u16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}
inline void u32(std::string& out, std::uint32_t v) {
  u16(out, v >> 16);
  u16(out, v & 0xFFFF);
}

// Describes a field or a method, as both share this layout. name and descriptor are pool indices
// returned by utf8().
struct Method {
  std::uint16_t flags = 0x0001;
  std::uint16_t name = 0;
  std::uint16_t descriptor = 0;
  std::string code{};  // no Code attribute when empty
  // This alone decides whether build() writes a Code attribute for a method.
  bool has_code = true;
};

// Add constants first, store the returned indices in the public fields, then call build() once,
// since it adds a constant of its own. pool_ and next_ must advance together, or later indices
// point at the wrong entry.
class ClassBuilder {
 public:
  // Constants in pool order, index 1 first; returns the index.
  std::uint16_t utf8(std::string_view text) {
    pool_ += '\x01';
    u16(pool_, static_cast<std::uint32_t>(text.size()));
    pool_ += text;
    return next_++;
  }
  std::uint16_t class_ref(std::string_view name) {
    // The text goes in first because the reference needs its index; the result is the index of the
    // reference, not of the text.
    const std::uint16_t n = utf8(name);
    pool_ += '\x07';
    u16(pool_, n);
    return next_++;
  }
  std::uint16_t string_ref(std::string_view text) {
    const std::uint16_t t = utf8(text);
    pool_ += '\x08';
    u16(pool_, t);
    return next_++;
  }
  // Tags 3 and 4 take four bytes and one index. Others take eight bytes and two indices: added at
  // 5, the next constant gets 7.
  std::uint16_t number(char tag, std::uint64_t bits) {
    pool_ += tag;
    if (tag == 3 || tag == 4) {
      u32(pool_, static_cast<std::uint32_t>(bits));
      return next_++;
    }
    u32(pool_, static_cast<std::uint32_t>(bits >> 32));
    u32(pool_, static_cast<std::uint32_t>(bits));
    const std::uint16_t at = next_;
    next_ += 2;
    return at;
  }
  // Adds four entries: name, descriptor, the pair of them, then the reference. With next_ at 3
  // they take 3 to 6, and 6 is returned.
  std::uint16_t member_ref(char tag, std::uint16_t owner, std::string_view name,
                           std::string_view descriptor) {
    const std::uint16_t n = utf8(name);
    const std::uint16_t d = utf8(descriptor);
    pool_ += '\x0c';
    u16(pool_, n);
    u16(pool_, d);
    const std::uint16_t nat = next_++;
    pool_ += tag;
    u16(pool_, owner);
    u16(pool_, nat);
    return next_++;
  }

  std::uint16_t flags = 0x0021;
  std::uint16_t this_class = 0;
  std::uint16_t super_class = 0;
  std::vector<std::uint16_t> interfaces{};
  std::vector<Method> fields{};  // code unused
  std::vector<Method> methods{};
  std::uint16_t major = 61;

  std::string build() {
    // Must precede the pool count and the pool bytes, or the name would be missing from both.
    const std::uint16_t code_name = utf8("Code");
    std::string out = "\xca\xfe\xba\xbe";
    u16(out, 0);
    u16(out, major);
    // The format stores one more than the last index, which is what next_ holds.
    u16(out, next_);
    out += pool_;
    u16(out, flags);
    u16(out, this_class);
    u16(out, super_class);
    u16(out, static_cast<std::uint32_t>(interfaces.size()));
    for (auto i : interfaces) u16(out, i);
    for (const auto* list : {&fields, &methods}) {
      u16(out, static_cast<std::uint32_t>(list->size()));
      for (const Method& m : *list) {
        u16(out, m.flags);
        u16(out, m.name);
        u16(out, m.descriptor);
        if (list == &fields || !m.has_code) {
          u16(out, 0);
          continue;
        }
        u16(out, 1);
        u16(out, code_name);
        // The 12 bytes besides the code are two 2-byte limits, the 4-byte code length and two
        // 2-byte counts.
        u32(out, static_cast<std::uint32_t>(12 + m.code.size()));
        u16(out, 2);  // max stack
        u16(out, 2);  // max locals
        u32(out, static_cast<std::uint32_t>(m.code.size()));
        out += m.code;
        u16(out, 0);  // exception table
        u16(out, 0);  // attributes
      }
    }
    u16(out, 0);  // class attributes
    return out;
  }

 private:
  std::string pool_;
  // Index 0 is not a usable entry in a class file.
  std::uint16_t next_ = 1;
};

}  // namespace diff::content::class_file::testing
