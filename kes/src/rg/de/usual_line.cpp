/*
 * Reads a match or context line in one forward pass, comparing fixed stretches of JSON and picking
 * out the values between them. `read_usual_line` drives a `Cursor` over the line and gives up at
 * the first departure from the expected form, leaving the output partly filled. Texts become views
 * of the line, or of a parser buffer once an escape has to be resolved.
 */
#include "rg/de/usual_line.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>

#include "common/utf8_decode.h"

namespace rg::de {
namespace {

// Moves only forward, with `p_` never past `end_`. A failed `literal` leaves the position alone,
// so callers can try another; a failed `number` or `string` may have moved it, and the line must
// then be given up.
class Cursor {
 public:
  explicit Cursor(std::string_view line) : p_(line.data()), end_(line.data() + line.size()) {}

  bool done() const { return p_ == end_; }

  // The length is known when compiled, so the comparison is inlined.
  template <std::size_t N>
  bool literal(const char (&word)[N]) {
    constexpr std::size_t size = N - 1;
    // Comes first, so that the comparison can't read past the end.
    if (static_cast<std::size_t>(end_ - p_) < size) return false;
    if (std::memcmp(p_, word, size) != 0) return false;
    p_ += size;
    return true;
  }

  bool peek(char c) const { return p_ < end_ && *p_ == c; }

  // A u64 as the general reader takes it, in its shortest form.
  bool number(std::uint64_t& value) {
    const char* start = p_;
    if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
    if (*p_ == '0') {
      ++p_;
      value = 0;
      return p_ == end_ || *p_ < '0' || *p_ > '9';
    }
    std::uint64_t v = 0;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
      // Nineteen digits always fit; a longer number is the general reader's.
      if (p_ - start == 19) return false;
      v = v * 10 + static_cast<std::uint64_t>(*p_ - '0');
      ++p_;
    }
    // Stops at the first non-digit: 1.5 gives 1 here, and the caller's next literal then refuses
    // the `.5`.
    value = v;
    return true;
  }

  // The rest of a string whose opening quote is consumed. Its UTF-8 is
  // checked on the way, so that a line read here needs no check of its own.
  bool string(std::string_view& value, MessageParser& parser) {
    const char* start = p_;
    const char* run = p_;  // not yet copied to `out`
    std::string* out = nullptr;
    while (true) {
      p_ = special(p_);
      if (p_ == end_) return false;
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c >= 0x80) {
        const common::Decoded d =
            common::decode_utf8(std::string_view(p_, static_cast<std::size_t>(end_ - p_)), 0);
        if (!d.valid) return false;
        p_ += d.length;
        continue;
      }
      if (c == '"') {
        if (out) {
          out->append(run, p_);
          value = *out;
        } else {
          value = std::string_view(start, static_cast<std::size_t>(p_ - start));
        }
        ++p_;
        return true;
      }
      if (c != '\\') return false;  // a control character
      if (!out) {
        out = &parser.buffer();
        // For `a\"b`, `a` goes in here, the quote is added below, and `b` follows from `run` when
        // the string closes. `assign` also drops anything the buffer held before.
        out->assign(start, p_);
      } else {
        out->append(run, p_);
      }
      // A backslash as the last byte has nothing after it to look at.
      if (end_ - p_ < 2) return false;
      char e;
      switch (p_[1]) {
        case '"': e = '"'; break;
        case '\\': e = '\\'; break;
        case '/': e = '/'; break;
        case 'b': e = '\b'; break;
        case 'f': e = '\f'; break;
        case 'n': e = '\n'; break;
        case 'r': e = '\r'; break;
        case 't': e = '\t'; break;
        default: return false;
      }
      *out += e;
      p_ += 2;
      run = p_;
    }
  }

 private:
  // The first '"', '\\', control character or non-ASCII byte from `p`, or
  // the end.
  const char* special(const char* p) const {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // SSE2 orders bytes only as signed, which would take 0x80 and above as small. The unsigned
    // minimum with 0x1F equals the byte just when the byte is at most 0x1F: 0x0A stays 0x0A, while
    // `a` becomes 0x1F.
    const __m128i below_space = _mm_set1_epi8(0x1F);
    while (end_ - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i hit = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
          _mm_cmpeq_epi8(_mm_min_epu8(v, below_space), v));
      // The high bit of each byte marks the non-ASCII ones.
      if (const int mask = _mm_movemask_epi8(hit) | _mm_movemask_epi8(v)) {
        // Bit i stands for byte i, so the lowest set bit is the first hit: in `foo\n"` bits 3 and
        // 5 are set, giving 3.
        return p + __builtin_ctz(static_cast<unsigned>(mask));
      }
      p += 16;
    }
#endif
    while (p < end_) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) return p;
      ++p;
    }
    return p;
  }

  const char* p_;
  const char* end_;
};

bool data(Cursor& c, DataView& out, MessageParser& parser) {
  if (c.literal(R"({"text":")")) {
    out.kind = ArbitraryData::Kind::Text;
  } else if (c.literal(R"({"bytes":")")) {
    out.kind = ArbitraryData::Kind::Base64;
  } else {
    return false;
  }
  // Base64 stays encoded in `value`. The brace must follow the string at once, so an object with a
  // second member is refused.
  return c.string(out.value, parser) && c.literal("}");
}

}  // namespace

bool read_usual_line(std::string_view line, MessageView& out, MessageParser& parser) {
  Cursor c(line);
  if (c.literal(R"({"type":"match","data":{"path":)")) {
    out.kind = MessageKind::Match;
  } else if (c.literal(R"({"type":"context","data":{"path":)")) {
    out.kind = MessageKind::Context;
  } else {
    return false;
  }
  if (!data(c, out.path, parser) || !c.literal(R"(,"lines":)") || !data(c, out.lines, parser) ||
      !c.literal(R"(,"line_number":)")) {
    return false;
  }
  if (c.literal("null")) {
    out.line_number.reset();
  } else {
    std::uint64_t n;
    if (!c.number(n)) return false;
    out.line_number = n;
  }
  if (!c.literal(R"(,"absolute_offset":)") || !c.number(out.absolute_offset) ||
      !c.literal(R"(,"submatches":[)")) {
    return false;
  }
  out.submatches.clear();
  if (!c.literal("]")) {
    while (true) {
      SubMatchView& m = out.submatches.emplace_back();
      if (!c.literal(R"({"match":)") || !data(c, m.match, parser) ||
          !c.literal(R"(,"start":)") || !c.number(m.start) || !c.literal(R"(,"end":)") ||
          !c.number(m.end) || !c.literal("}")) {
        return false;
      }
      if (c.literal("]")) break;
      // Another submatch must follow the comma, so `,]` fails at the next `{"match":`.
      if (!c.literal(",")) return false;
    }
  }
  return c.literal("}}") && c.done();
}

}  // namespace rg::de
