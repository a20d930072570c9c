/*
 * Converts whole files between their bytes and UTF-8 text by way of UTF-16: one ICU call fills a
 * vector of units, a second turns that into the result. A converter is opened afresh for each
 * conversion and stops at the first bad sequence, which comes back as an error. UTF-8 skips ICU
 * and is just validated. The view forms call the copying ones for other encodings and differ in
 * who owns the result.
 */
#include "encoding/codec.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <climits>
#include <fmt/format.h>
#include <memory>
#include <vector>

#include "common/utf8.h"

namespace encoding {
namespace {

struct CloseConverter {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

// By default ICU puts a substitute in place of what it cannot map and goes on. The STOP callbacks
// make it end the call with an error status instead; without them the loss would go unnoticed.
common::Result<Converter> open_strict(const Encoding& encoding) {
  UErrorCode status = U_ZERO_ERROR;
  Converter c(ucnv_open(std::string(encoding.converter).c_str(), &status));
  if (U_FAILURE(status)) {
    return common::fail(fmt::format("no converter for {}: {}", encoding.name, u_errorName(status)));
  }
  ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return common::fail(u_errorName(status));
  return c;
}

// ICU counts in int32_t.
common::Result<int32_t> icu_length(std::size_t n) {
  // A quarter of the range leaves room for what decode adds: at the limit of 536870911 bytes,
  // three bytes per unit make 1610612733, which still fits in int32_t.
  if (n > INT32_MAX / 4) return common::fail("file too large to convert");
  return static_cast<int32_t>(n);
}

std::string reason(UErrorCode status, const UConverter* c) {
  if (status == U_ILLEGAL_CHAR_FOUND || status == U_INVALID_CHAR_FOUND ||
      status == U_TRUNCATED_CHAR_FOUND) {
    UErrorCode ignored = U_ZERO_ERROR;
    char bytes[32];
    // In and out: the room in `bytes` going in, the count of offending bytes coming back. Bytes
    // 0x81 0x20 are shown as "81 20".
    int8_t len = sizeof bytes;
    ucnv_getInvalidChars(c, bytes, &len, &ignored);
    std::string shown;
    for (int8_t i = 0; U_SUCCESS(ignored) && i < len; ++i) {
      shown += fmt::format("{}{:02X}", i ? " " : "", static_cast<unsigned char>(bytes[i]));
    }
    const char* what = status == U_INVALID_CHAR_FOUND   ? "unmappable"
                       : status == U_ILLEGAL_CHAR_FOUND ? "malformed"
                                                        : "incomplete";
    return shown.empty() ? fmt::format("{} sequence", what)
                         : fmt::format("{} sequence [{}]", what, shown);
  }
  return u_errorName(status);
}

}  // namespace

common::Result<std::string> decode(std::string_view bytes, const Encoding& encoding) {
  // Compared by address: utf8() refers to the table's own entry, so a copy of that Encoding would
  // miss this path and go through ICU.
  if (&encoding == &utf8()) {
    if (!common::is_valid_utf8(bytes)) return common::fail("malformed UTF-8");
    return std::string(bytes);
  }
  auto c = open_strict(encoding);
  if (!c) return std::unexpected(c.error());
  auto n = icu_length(bytes.size());
  if (!n) return std::unexpected(n.error());
  // Every byte gives at most one UTF-16 unit, and a four-byte form two.
  std::vector<UChar> units(static_cast<std::size_t>(*n) + 8);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t got = ucnv_toUChars(c->get(), units.data(), static_cast<int32_t>(units.size()),
                                    bytes.data(), *n, &status);
  if (U_FAILURE(status)) return common::fail(reason(status, c->get()));
  // UTF-8 needs at most three bytes per unit: U+20AC is one unit and three bytes, a surrogate pair
  // two units and four bytes.
  std::string text(static_cast<std::size_t>(got) * 3, '\0');
  int32_t len = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(text.data(), static_cast<int32_t>(text.size()), &len, units.data(), got, &status);
  if (U_FAILURE(status)) return common::fail("unpaired surrogate");
  text.resize(static_cast<std::size_t>(len));
  return text;
}

common::Result<std::string> encode(std::string_view text, const Encoding& encoding) {
  if (&encoding == &utf8()) {
    if (!common::is_valid_utf8(text)) return common::fail("malformed UTF-8");
    return std::string(text);
  }
  auto c = open_strict(encoding);
  if (!c) return std::unexpected(c.error());
  auto n = icu_length(text.size());
  if (!n) return std::unexpected(n.error());
  // UTF-8 text has at least as many bytes as UTF-16 units; the extra unit keeps the buffer
  // non-empty for empty text.
  std::vector<UChar> units(static_cast<std::size_t>(*n) + 1);
  int32_t got = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &got, text.data(), *n, &status);
  if (U_FAILURE(status)) return common::fail("malformed UTF-8");
  const std::size_t cap = UCNV_GET_MAX_BYTES_FOR_STRING(static_cast<std::size_t>(got),
                                                        ucnv_getMaxCharSize(c->get())) + 16;
  if (cap > INT32_MAX) return common::fail("file too large to convert");
  std::string out(cap, '\0');
  status = U_ZERO_ERROR;
  const int32_t len = ucnv_fromUChars(c->get(), out.data(), static_cast<int32_t>(out.size()),
                                      units.data(), got, &status);
  if (U_FAILURE(status)) {
    UErrorCode ignored = U_ZERO_ERROR;
    UChar bad[8];
    int8_t bad_len = 8;
    ucnv_getInvalidUChars(c->get(), bad, &bad_len, &ignored);
    if (U_SUCCESS(ignored) && bad_len > 0) {
      UChar32 cp = bad[0];
      // A character beyond U+FFFF arrives as two units, which have to be joined to name it: D83D
      // DE00 gives U+1F600.
      if (bad_len > 1 && U16_IS_LEAD(bad[0]) && U16_IS_TRAIL(bad[1])) {
        cp = U16_GET_SUPPLEMENTARY(bad[0], bad[1]);
      }
      return common::fail(fmt::format("U+{:04X} cannot be written in {}", cp, encoding.name));
    }
    return common::fail(u_errorName(status));
  }
  out.resize(static_cast<std::size_t>(len));
  return out;
}

// `storage` is left alone for UTF-8 and on failure. The caller has to keep both `bytes` and
// `storage` alive and unchanged while using the view, since it may point into either.
common::Result<std::string_view> decode_view(std::string_view bytes, const Encoding& encoding,
                                             std::string& storage) {
  if (&encoding == &utf8()) {
    if (!common::is_valid_utf8(bytes)) return common::fail("malformed UTF-8");
    return bytes;
  }
  auto text = decode(bytes, encoding);
  if (!text) return std::unexpected(text.error());
  storage = std::move(*text);
  return std::string_view(storage);
}

common::Result<std::string_view> encode_view(std::string_view text, const Encoding& encoding,
                                             std::string& storage) {
  if (&encoding == &utf8()) {
    if (!common::is_valid_utf8(text)) return common::fail("malformed UTF-8");
    return text;
  }
  auto bytes = encode(text, encoding);
  if (!bytes) return std::unexpected(bytes.error());
  storage = std::move(*bytes);
  return std::string_view(storage);
}

}  // namespace encoding
