/*
 * Turns the bytes of a Java class file into text, reading strictly front to back: magic and
 * version, constant pool, class header, interfaces, fields, methods. The reading steps share one
 * offset, and each leaves it at the start of the next part, so none can be skipped or reordered. A
 * read past the end gives no listing at all, while a bad pool index is printed as its number. The
 * output is checked against a size limit as it grows, since many entries can name the same long
 * constant.
 */
#include "diff/content/class_file/listing.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "diff/content/class_file/descriptor.h"
#include "diff/content/class_file/pool.h"
#include "diff/content/class_file/references.h"
#include "diff/content/file_bytes.h"

namespace diff::content::class_file {

namespace {

struct Flag {
  std::uint16_t bit;
  std::string_view word;
};

constexpr Flag kClassFlags[] = {{0x0001, "public"},   {0x0010, "final"},     {0x0200, "interface"},
                                {0x0400, "abstract"}, {0x1000, "synthetic"}, {0x2000, "annotation"},
                                {0x4000, "enum"},     {0x8000, "module"}};
// Bit 0x0040 is volatile on a field but bridge on a method, and 0x0080 is transient or varargs, so
// the tables cannot be merged.
constexpr Flag kFieldFlags[] = {{0x0001, "public"},    {0x0002, "private"},   {0x0004, "protected"},
                                {0x0008, "static"},    {0x0010, "final"},     {0x0040, "volatile"},
                                {0x0080, "transient"}, {0x1000, "synthetic"}, {0x4000, "enum"}};
constexpr Flag kMethodFlags[] = {
    {0x0001, "public"}, {0x0002, "private"},      {0x0004, "protected"}, {0x0008, "static"},
    {0x0010, "final"},  {0x0020, "synchronized"}, {0x0040, "bridge"},    {0x0080, "varargs"},
    {0x0100, "native"}, {0x0400, "abstract"},     {0x0800, "strict"},    {0x1000, "synthetic"}};

// `name` is a copy, but `data` views the bytes given to listing(), so an Attribute must not
// outlive them.
struct Attribute {
  std::string name;
  std::string_view data;
};

// The attribute table at `pos`; nothing when it runs past the end.
std::optional<std::vector<Attribute>> read_attributes(const FileBytes& file, std::uint64_t& pos,
                                                      const Pool& pool) {
  const auto count = file.be16(pos);
  if (!count) return std::nullopt;
  pos += 2;
  std::vector<Attribute> out;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto name = file.be16(pos);
    const auto length = file.be32(pos + 2);
    if (!name || !length || !file.has(pos + 6, *length)) return std::nullopt;
    out.push_back({pool.utf8(*name), file.slice(pos + 6, *length)});
    // Widened first: in 32 bits, 6 plus a length near 0xFFFFFFFF would wrap to a small step.
    pos += 6 + std::uint64_t{*length};
  }
  return out;
}

struct Entry {
  std::uint16_t flags;
  std::string name;
  std::string descriptor;
  std::vector<Attribute> attributes;
};

// Fields and methods share this layout. A field's attributes are not printed, but they must still
// be walked to find where the next entry starts.
std::optional<Entry> read_entry(const FileBytes& file, std::uint64_t& pos, const Pool& pool) {
  const auto flags = file.be16(pos);
  const auto name = file.be16(pos + 2);
  const auto descriptor = file.be16(pos + 4);
  if (!flags || !name || !descriptor) return std::nullopt;
  pos += 6;
  auto attributes = read_attributes(file, pos, pool);
  if (!attributes) return std::nullopt;
  return Entry{*flags, pool.utf8(*name), pool.utf8(*descriptor), std::move(*attributes)};
}

}  // namespace

// Joins the words of the set bits in table order; bits without a word are dropped. For a field,
// 0x001A is 0x0002 + 0x0008 + 0x0010 and gives "private static final".
std::string modifiers(std::uint16_t flags, std::string_view kind) {
  const std::span<const Flag> table = kind == "class"   ? std::span<const Flag>(kClassFlags)
                                      : kind == "field" ? std::span<const Flag>(kFieldFlags)
                                                        : std::span<const Flag>(kMethodFlags);
  std::string out;
  for (const Flag& flag : table) {
    if ((flags & flag.bit) == 0) continue;
    if (!out.empty()) out.push_back(' ');
    out += flag.word;
  }
  return out;
}

std::optional<std::string> listing(std::string_view bytes) {
  const FileBytes file(bytes);
  // With ten bytes present, the unchecked version reads at offsets 4 and 6 cannot fail.
  if (file.size() < 10 || bytes.substr(0, 4) != "\xca\xfe\xba\xbe") return std::nullopt;
  const std::uint16_t minor = *file.be16(4);
  const std::uint16_t major = *file.be16(6);
  // Universal Mach-O binaries open with the same four bytes and keep an architecture count here,
  // so a small count is turned away as a version below 45.
  if (major < 45 || major > 100) return std::nullopt;
  std::uint64_t pos = 8;
  const auto pool = Pool::read(file, pos);
  if (!pool) return std::nullopt;
  const auto flags = file.be16(pos);
  const auto this_class = file.be16(pos + 2);
  const auto super_class = file.be16(pos + 4);
  const auto interface_count = file.be16(pos + 6);
  if (!flags || !this_class || !super_class || !interface_count) return std::nullopt;
  pos += 8;
  // A 1,000-byte file may list to 64,000 + 65,536 = 129,536 bytes. The arithmetic saturates, so a
  // huge size ends at the 64 MiB cap rather than wrapping.
  const std::uint64_t limit =
      std::min<std::uint64_t>(saturating_add(saturating_mul(64, file.size()), 65536), 64 << 20);

  std::vector<std::string> interfaces;
  std::uint64_t interface_bytes = 0;
  for (std::uint32_t i = 0; i < *interface_count; ++i) {
    const auto index = file.be16(pos);
    if (!index) return std::nullopt;
    pos += 2;
    interfaces.push_back(pool->class_name(*index));
    // The 2 stands for the ", " that the join adds. Counting here stops repeated long names before
    // they are joined.
    interface_bytes += interfaces.back().size() + 2;
    if (interface_bytes > limit) return std::nullopt;
  }

  const bool is_interface = (*flags & 0x0200) != 0;
  std::string out = fmt::format("{} {}{}", modifiers(*flags, "class"), is_interface ? "" : "class ",
                                pool->class_name(*this_class));
  // Index 0 means no superclass, as in java.lang.Object itself.
  if (*super_class != 0) out += " extends " + pool->class_name(*super_class);
  if (!interfaces.empty()) out += fmt::format(" implements {}", fmt::join(interfaces, ", "));
  out += fmt::format("\nclass file version {}.{}\n", major, minor);

  const auto fields = file.be16(pos);
  if (!fields) return std::nullopt;
  pos += 2;
  for (std::uint32_t i = 0; i < *fields; ++i) {
    const auto field = read_entry(file, pos, *pool);
    if (!field) return std::nullopt;
    out += fmt::format("\nfield {} {} {}\n", modifiers(field->flags, "field"),
                       field_type(field->descriptor), field->name);
    if (out.size() > limit) return std::nullopt;
  }

  const auto methods = file.be16(pos);
  if (!methods) return std::nullopt;
  pos += 2;
  for (std::uint32_t i = 0; i < *methods; ++i) {
    const auto method = read_entry(file, pos, *pool);
    if (!method) return std::nullopt;
    const auto [params, result] = method_types(method->descriptor);
    out += fmt::format("\nmethod {} {} {}{}", modifiers(method->flags, "method"), result,
                       method->name, params);
    const Attribute* code = nullptr;
    for (const Attribute& a : method->attributes) {
      if (a.name == "Code") {
        code = &a;
        break;
      }
    }
    if (code == nullptr) {
      out += "\n";
    } else {
      // The data opens with two 16-bit values, the stack and locals sizes, so the bytecode length
      // sits at 4 and the bytecode at 8.
      const FileBytes data(code->data);
      const auto length = data.be32(4);
      if (!length || !data.has(8, *length)) return std::nullopt;
      out += fmt::format("  [{} bytes of code]\n", *length);
      // The subtraction below is unsigned, so `out` has to be within the limit first.
      if (out.size() > limit) return std::nullopt;
      auto lines = references(data.slice(8, *length), *pool, limit - out.size());
      if (!lines) return std::nullopt;
      for (const std::string& line : *lines) out += fmt::format("    {}\n", line);
    }
    // The budget given to references() leaves out the indent and newline, five bytes a line, so
    // the total is checked again.
    if (out.size() > limit) return std::nullopt;
  }
  return out;
}

}  // namespace diff::content::class_file
