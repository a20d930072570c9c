/*
 * Reads the constant pool into a vector whose positions equal the pool's own indices, so following
 * a reference is a plain lookup. Reading checks only sizes and tags; an index that points nowhere
 * or at the wrong kind of constant is noticed at lookup, which then returns "#" and an index
 * instead of failing.
 */
#include "diff/content/class_file/pool.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

#include "common/utf8.h"

namespace diff::content::class_file {

namespace {

std::string bad(std::uint32_t index) { return fmt::format("#{}", index); }

// The constant with `tag` whose bytes start at `pos`, moving `pos` past it.
std::optional<Constant> read_constant(const FileBytes& file, std::uint8_t tag, std::uint64_t& pos) {
  // The reads below may run past the end and give 0; a constant is returned only when all `size`
  // bytes are there.
  const auto take = [&](std::uint64_t size, Constant constant) -> std::optional<Constant> {
    if (!file.has(pos, size)) return std::nullopt;
    pos += size;
    return constant;
  };
  const std::uint16_t a = file.be16(pos).value_or(0);
  const std::uint16_t b = file.be16(pos + 2).value_or(0);
  const std::uint32_t word = file.be32(pos).value_or(0);
  const std::uint64_t wide = file.be64(pos).value_or(0);
  switch (tag) {
    case 1: {
      const auto length = file.be16(pos);
      if (!length || !file.has(pos + 2, *length)) return std::nullopt;
      std::string text = common::lossy_utf8(file.slice(pos + 2, *length));
      pos += 2 + std::uint64_t{*length};
      return Utf8{std::move(text)};
    }
    case 3:
      return take(4, Integer{static_cast<std::int32_t>(word)});
    case 4:
      return take(4, Float{std::bit_cast<float>(word)});
    case 5:
      return take(8, Long{static_cast<std::int64_t>(wide)});
    case 6:
      return take(8, Double{std::bit_cast<double>(wide)});
    case 7:
      return take(2, ClassRef{a});
    case 8:
      return take(2, StringRef{a});
    case 9:
    case 10:
    case 11:
      return take(4, MemberRef{tag, a, b});
    case 12:
      return take(4, NameAndType{a, b});
    case 15:
      return take(3, Unusable{});
    case 16:
      return take(2, MethodType{a});
    case 17:
    case 18:
      // Only the second half is kept: it points to the name and type, the first to a bootstrap
      // method.
      return take(4, Dynamic{b});
    case 19:
    case 20:
      return take(2, Unusable{});
    // Without a known size, the start of the next constant cannot be found.
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<Pool> Pool::read(const FileBytes& file, std::uint64_t& pos) {
  const auto count = file.be16(pos);
  if (!count) return std::nullopt;
  pos += 2;
  Pool pool;
  pool.entries_.reserve(*count);
  // Index 0 is not a constant, yet the count includes it: a count of 5 means indices 1 to 4.
  pool.entries_.emplace_back(Unusable{});
  while (pool.entries_.size() < *count) {
    const auto tag = file.u8(pos);
    if (!tag) return std::nullopt;
    ++pos;
    auto entry = read_constant(file, *tag, pos);
    if (!entry) return std::nullopt;
    pool.entries_.push_back(std::move(*entry));
    // Eight-byte constants take two slots.
    const bool wide = std::holds_alternative<Long>(pool.entries_.back()) ||
                      std::holds_alternative<Double>(pool.entries_.back());
    // A Long at index 3 leaves 4 unusable, so the next constant is 5. Without the filler, later
    // indices would be off by one.
    if (wide && pool.entries_.size() < *count) pool.entries_.emplace_back(Unusable{});
  }
  return pool;
}

std::string Pool::utf8(std::uint32_t index) const {
  if (const auto* text = at(index) ? std::get_if<Utf8>(at(index)) : nullptr) return text->text;
  return bad(index);
}

std::string Pool::class_name(std::uint32_t index) const {
  const auto* ref = at(index) ? std::get_if<ClassRef>(at(index)) : nullptr;
  if (ref == nullptr) return bad(index);
  const auto* name = at(ref->name) ? std::get_if<Utf8>(at(ref->name)) : nullptr;
  // The number shown is that of the missing name, not of the class constant.
  if (name == nullptr) return bad(ref->name);
  // Copied, so that the pool keeps its slashes. Array classes stay in descriptor form:
  // "[Ljava/lang/String;" becomes "[Ljava.lang.String;".
  std::string out = name->text;
  std::replace(out.begin(), out.end(), '/', '.');
  return out;
}

std::pair<std::string, std::string> Pool::name_and_type(std::uint32_t index) const {
  const auto* nat = at(index) ? std::get_if<NameAndType>(at(index)) : nullptr;
  if (nat == nullptr) return {bad(index), ""};
  return {utf8(nat->name), utf8(nat->descriptor)};
}

}  // namespace diff::content::class_file
