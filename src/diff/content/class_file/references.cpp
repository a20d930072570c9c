/*
 * Walks a method's bytecode one instruction at a time and turns the constants it uses into short
 * lines. length_at gives the step to the next opcode, word_of tells whether an opcode's pool index
 * is listed and under which verb, and describe renders the constant. A wrong length would make
 * operands read as opcodes, so the walk stops at the first instruction whose length cannot be
 * told.
 */
#include "diff/content/class_file/references.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <set>
#include <system_error>
#include <unordered_set>

#include "common/printable.h"
#include "common/utf8_decode.h"
#include "diff/content/class_file/descriptor.h"

namespace diff::content::class_file {

namespace {

// The shortest decimal that reads back as the same value, never with an
// exponent; whole numbers have no fraction.
template <class F>
std::string number(F value) {
  // Java's spellings; to_chars would write "nan" and "inf". NaNs with different bits all read the
  // same.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  // Room for a sign and any double: the largest takes 309 digits, and 5e-324 takes 326 characters
  // with its leading zeros.
  char buffer[400];
  const auto done = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // The longest such double has a few hundred digits.
  if (done.ec != std::errc()) return std::to_string(value);
  return std::string(buffer, done.ptr);
}

// Escaping line breaks keeps each string on one line of the listing, which a line-by-line
// comparison relies on.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const common::Decoded d = common::decode_utf8(text, pos);
    const char32_t c = d.code_point;
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case 0:
        out += "\\0";
        break;
      default:
        if (common::needs_escape(c)) {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        } else {
          out.append(text.substr(pos, d.length));
        }
    }
    pos += d.length;
  }
  return out + "\"";
}

std::string member(const Pool& pool, const MemberRef& ref) {
  const auto [name, descriptor] = pool.name_and_type(ref.name_and_type);
  const std::string owner = pool.class_name(ref.class_index);
  // The descriptor, not the tag, tells methods from fields. The return type is left out, so
  // methods that differ only there read the same.
  if (descriptor.starts_with('(')) return owner + "." + name + method_types(descriptor).first;
  return fmt::format("{}.{}: {}", owner, name, field_type(descriptor));
}

// The opcodes named here have their pool index right after the opcode byte. Opcode 188 also
// creates an array but carries a type code instead of an index, so it has no word. The words are
// literals, so views of them can be kept as set keys.
std::string_view word_of(std::uint8_t op) {
  switch (op) {
    case 18:
    case 19:
    case 20:
      return "loads";
    case 178:
    case 180:
      return "reads";
    case 179:
    case 181:
      return "writes";
    case 182:
    case 183:
    case 184:
    case 185:
    case 186:
      return "calls";
    case 187:
    case 189:
    case 197:
      return "creates";
    case 192:
    case 193:
      return "checks";
    default:
      return {};
  }
}

// The length of the instruction at `pos`, or nothing where the walk must
// stop.
std::optional<std::uint64_t> length_at(std::string_view code, std::uint64_t pos) {
  // `pos` must lie inside `code`, as the opcode read below is not checked.
  const FileBytes bytes(code);
  const std::uint8_t op = *bytes.u8(pos);
  if (op <= 15 || (op >= 26 && op <= 53) || (op >= 59 && op <= 131) || (op >= 133 && op <= 152) ||
      (op >= 172 && op <= 177) || op == 190 || op == 191 || op == 194 || op == 195 || op == 202 ||
      op == 254 || op == 255)
    return 1;
  if (op == 16 || op == 18 || (op >= 21 && op <= 25) || (op >= 54 && op <= 58) || op == 169 ||
      op == 188)
    return 2;
  if (op == 17 || op == 19 || op == 20 || op == 132 || (op >= 153 && op <= 168) ||
      (op >= 178 && op <= 184) || op == 187 || op == 189 || op == 192 || op == 193 || op == 198 ||
      op == 199)
    return 3;
  if (op == 197) return 4;
  if (op == 185 || op == 186 || op == 200 || op == 201) return 5;
  if (op == 196) {
    const auto next = bytes.u8(pos + 1);
    if (!next) return std::nullopt;
    // After the wide prefix, an increment (132) has a two-byte index and a two-byte constant, 1 +
    // 1 + 2 + 2 = 6; the others have only the index.
    return *next == 132 ? 6 : 4;
  }
  if (op == 170 || op == 171) {
    // Switch operands start at a multiple of 4 from the start of the code: at 4 for an opcode at 0
    // or 3, at 36 for one at 33.
    const std::uint64_t header = (pos + 4) / 4 * 4;  // past the padding
    const auto a = bytes.be32(header + 4);
    const auto b = bytes.be32(header + 8);
    if (op == 170) {
      if (!a || !b) return std::nullopt;
      // Computed in 64 bits, as high - low + 1 can reach 2^32. Low 1 and high 2 give 2 entries of
      // 4 bytes.
      const std::int64_t entries =
          std::int64_t{static_cast<std::int32_t>(*b)} - static_cast<std::int32_t>(*a) + 1;
      if (entries < 0) return std::nullopt;
      return header + 12 + 4 * static_cast<std::uint64_t>(entries) - pos;
    }
    if (!a) return std::nullopt;
    const auto pairs = static_cast<std::int32_t>(*a);
    if (pairs < 0) return std::nullopt;
    // The default and the count take 8 bytes, then each match and offset pair another 8.
    return header + 8 + 8 * static_cast<std::uint64_t>(pairs) - pos;
  }
  return std::nullopt;
}

}  // namespace

std::string describe(const Pool& pool, std::uint32_t index) {
  const Constant* constant = pool.at(index);
  if (constant == nullptr) return fmt::format("#{}", index);
  if (const auto* v = std::get_if<Integer>(constant)) return std::to_string(v->value);
  if (const auto* v = std::get_if<Long>(constant)) return std::to_string(v->value) + "L";
  if (const auto* v = std::get_if<Float>(constant)) {
    // The suffix tells 2f, 2d and the integer 2 apart; NaN and the infinities get none.
    return std::isfinite(v->value) ? number(v->value) + "f" : number(v->value);
  }
  if (const auto* v = std::get_if<Double>(constant)) {
    return std::isfinite(v->value) ? number(v->value) + "d" : number(v->value);
  }
  if (std::holds_alternative<ClassRef>(*constant)) return pool.class_name(index);
  if (const auto* v = std::get_if<StringRef>(constant)) {
    const Constant* text = pool.at(v->text);
    if (const auto* utf8 = text ? std::get_if<Utf8>(text) : nullptr) return quoted(utf8->text);
    return fmt::format("#{}", v->text);
  }
  if (const auto* v = std::get_if<MemberRef>(constant)) return member(pool, *v);
  if (const auto* v = std::get_if<MethodType>(constant))
    return method_types(pool.utf8(v->descriptor)).first;
  if (const auto* v = std::get_if<Dynamic>(constant)) {
    const auto [name, descriptor] = pool.name_and_type(v->name_and_type);
    return fmt::format("dynamic {}{}", name, descriptor);
  }
  return fmt::format("#{}", index);
}

std::optional<std::vector<std::string>> references(std::string_view code, const Pool& pool,
                                                   std::uint64_t budget) {
  const FileBytes bytes(code);
  std::vector<std::string> lines;
  std::unordered_set<std::string> seen_lines;
  std::set<std::pair<std::string_view, std::uint32_t>> seen_refs;
  std::uint64_t total = 0;
  // Gives false only when the budget is passed; a repeated line costs nothing.
  const auto add = [&](std::string line) {
    if (seen_lines.contains(line)) return true;
    total += line.size();
    if (total > budget) return false;
    seen_lines.insert(line);
    lines.push_back(std::move(line));
    return true;
  };
  for (std::uint64_t pos = 0; pos < code.size();) {
    const auto length = length_at(code, pos);
    if (!length) {
      if (!add(std::string(kUnreadable))) return std::nullopt;
      break;
    }
    const std::uint8_t op = *bytes.u8(pos);
    if (const std::string_view word = word_of(op); !word.empty()) {
      // Of the opcodes with a word, only 18 has a one-byte index.
      const auto index = op == 18 ? std::optional<std::uint32_t>(bytes.u8(pos + 1))
                                  : std::optional<std::uint32_t>(bytes.be16(pos + 1));
      // Two filters are at work: this one avoids describing the same index again, while seen_lines
      // catches different indices that read the same.
      if (index && seen_refs.insert({word, *index}).second) {
        if (!add(fmt::format("{} {}", word, describe(pool, *index)))) return std::nullopt;
      }
    }
    // A length is at least 1, so the loop ends. One reaching past the end of the code just
    // finishes it.
    pos += *length;
  }
  return lines;
}

}  // namespace diff::content::class_file
