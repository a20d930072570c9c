#include "rg/de/usual_line.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>

namespace rg::de {
namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view line) : p_(line.data()), end_(line.data() + line.size()) {}

  bool done() const { return p_ == end_; }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size()) return false;
    if (std::memcmp(p_, word.data(), word.size()) != 0) return false;
    p_ += word.size();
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
    value = v;
    return true;
  }

  // The rest of a string whose opening quote is consumed.
  bool string(std::string_view& value, MessageParser& parser) {
    const char* start = p_;
    p_ = special(p_);
    if (p_ == end_) return false;
    if (*p_ == '"') {
      value = std::string_view(start, static_cast<std::size_t>(p_ - start));
      ++p_;
      return true;
    }
    if (*p_ != '\\') return false;  // a control character
    std::string& out = parser.buffer();
    out.assign(start, p_);
    while (true) {
      // At a backslash.
      if (end_ - p_ < 2) return false;
      const char e = p_[1];
      char c;
      switch (e) {
        case '"': c = '"'; break;
        case '\\': c = '\\'; break;
        case '/': c = '/'; break;
        case 'b': c = '\b'; break;
        case 'f': c = '\f'; break;
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        default: return false;
      }
      out += c;
      p_ += 2;
      const char* run = p_;
      p_ = special(p_);
      out.append(run, p_);
      if (p_ == end_) return false;
      if (*p_ == '"') {
        value = out;
        ++p_;
        return true;
      }
      if (*p_ != '\\') return false;
    }
  }

 private:
  // The first '"', '\\' or control character from `p`, or the end.
  const char* special(const char* p) const {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i below_space = _mm_set1_epi8(0x1F);
    while (end_ - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i hit = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
          _mm_cmpeq_epi8(_mm_min_epu8(v, below_space), v));
      if (const int mask = _mm_movemask_epi8(hit)) {
        return p + __builtin_ctz(static_cast<unsigned>(mask));
      }
      p += 16;
    }
#endif
    while (p < end_) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c == '"' || c == '\\' || c < 0x20) return p;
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
      if (!c.literal(",")) return false;
    }
  }
  return c.literal("}}") && c.done();
}

}  // namespace rg::de
