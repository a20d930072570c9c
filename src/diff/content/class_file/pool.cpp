#include "diff/content/class_file/pool.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

#include "common/utf8.h"

namespace diff::content::class_file {

namespace {

std::string bad(std::uint32_t index) { return fmt::format("#{}", index); }

}  // namespace

std::optional<Pool> Pool::read(const FileBytes& file, std::uint64_t& pos) {
  const auto count = file.be16(pos);
  if (!count) return std::nullopt;
  pos += 2;
  Pool pool;
  pool.entries_.reserve(*count);
  pool.entries_.emplace_back(Unusable{});
  while (pool.entries_.size() < *count) {
    const auto tag = file.u8(pos);
    if (!tag) return std::nullopt;
    ++pos;
    const auto u16 = [&](std::uint64_t at) { return file.be16(pos + at); };
    std::optional<Constant> constant;
    std::uint64_t size = 0;
    bool wide = false;
    switch (*tag) {
      case 1:
        if (auto length = u16(0); length && file.has(pos + 2, *length)) {
          constant = Utf8{common::lossy_utf8(file.slice(pos + 2, *length))};
          size = 2 + std::uint64_t{*length};
        }
        break;
      case 3:
        if (auto v = file.be32(pos)) constant = Integer{static_cast<std::int32_t>(*v)}, size = 4;
        break;
      case 4:
        if (auto v = file.be32(pos)) constant = Float{std::bit_cast<float>(*v)}, size = 4;
        break;
      case 5:
        if (auto v = file.be64(pos)) constant = Long{static_cast<std::int64_t>(*v)}, size = 8, wide = true;
        break;
      case 6:
        if (auto v = file.be64(pos)) constant = Double{std::bit_cast<double>(*v)}, size = 8, wide = true;
        break;
      case 7:
        if (auto v = u16(0)) constant = ClassRef{*v}, size = 2;
        break;
      case 8:
        if (auto v = u16(0)) constant = StringRef{*v}, size = 2;
        break;
      case 9:
      case 10:
      case 11:
        if (auto c = u16(0), n = u16(2); c && n) constant = MemberRef{*tag, *c, *n}, size = 4;
        break;
      case 12:
        if (auto n = u16(0), d = u16(2); n && d) constant = NameAndType{*n, *d}, size = 4;
        break;
      case 15:
        if (file.has(pos, 3)) constant = Unusable{}, size = 3;
        break;
      case 16:
        if (auto v = u16(0)) constant = MethodType{*v}, size = 2;
        break;
      case 17:
      case 18:
        if (auto b = u16(0), n = u16(2); b && n) constant = Dynamic{*n}, size = 4;
        break;
      case 19:
      case 20:
        if (file.has(pos, 2)) constant = Unusable{}, size = 2;
        break;
      default:
        return std::nullopt;
    }
    if (!constant) return std::nullopt;
    pos += size;
    pool.entries_.push_back(std::move(*constant));
    // Eight-byte constants take two slots.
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
  if (name == nullptr) return bad(ref->name);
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
