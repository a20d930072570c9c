/*
 * Turns WOFF, WOFF2 and EOT files back into plain SFNT bytes, with unwrap choosing the function by
 * format. WOFF is rebuilt here table by table with zlib, after its declared sizes have been added
 * up and held against a limit. WOFF2 goes to a library loaded at run time, which writes into a
 * sink that enforces the same limit while it grows. EOT needs no unpacking: its font data is cut
 * from the end and, if flagged, XORed back. Failures come back as errors, and no partial output is
 * returned.
 */
#include "diff/content/font/unwrap.h"

#include <fmt/format.h>
#include <woff2/decode.h>
#include <woff2/output.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "diff/content/font/bytes.h"
#include "diff/content/shared_library.h"

namespace diff::content::font {

namespace {

constexpr std::size_t kWoffHeader = 44;
constexpr std::size_t kWoffEntry = 20;

// 1,000 bytes may unwrap to 100,000; from about 1.3 MB of input on, the fixed cap of 134,217,728
// is the smaller bound.
std::uint64_t unwrap_limit(std::size_t input) {
  return std::min<std::uint64_t>(std::uint64_t{input} * 100, kUnwrapCap);
}

void put_u16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}
void put_u32(std::string& out, std::uint32_t v) {
  put_u16(out, static_cast<std::uint16_t>(v >> 16));
  put_u16(out, static_cast<std::uint16_t>(v));
}

// The fields are in the order of a directory entry, and decode_woff fills them by position.
struct WoffTable {
  std::uint32_t tag, offset, comp_length, orig_length, checksum;
};

// The decoder proper, run once the declared size has passed the limit.
// Its failures are named like the variants of an error enumeration, as
// the error text shows them.
common::Result<std::string> decode_woff(Bytes in) {
  if (in.size() < kWoffHeader) return common::fail("HeaderTooShort");
  const std::uint32_t flavor = in.u32(4);
  const std::uint16_t count = in.u16(12);
  if (count == 0) return common::fail("NoTables");
  if (!in.holds(kWoffHeader, std::uint64_t{count} * kWoffEntry)) {
    return common::fail("DirectoryOutOfBounds");
  }
  std::vector<WoffTable> tables;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = kWoffHeader + std::uint64_t{i} * kWoffEntry;
    tables.push_back({in.u32(at), in.u32(at + 4), in.u32(at + 8), in.u32(at + 12), in.u32(at + 16)});
  }
  std::uint16_t power = 1, selector = 0;
  // Finds the largest power of two not above the count, and its exponent, for the search fields of
  // the header. Ten tables give power 8 and selector 3, so the fields are 128, 3 and 32.
  while (power * 2u <= count) {
    power = static_cast<std::uint16_t>(power * 2);
    ++selector;
  }
  std::string out;
  put_u32(out, flavor);
  put_u16(out, count);
  put_u16(out, static_cast<std::uint16_t>(power * 16));
  put_u16(out, selector);
  put_u16(out, static_cast<std::uint16_t>(count * 16 - power * 16));
  // Table data starts after the 12-byte header and 16 bytes per table, at 172 for ten tables.
  std::uint64_t offset = 12 + std::uint64_t{count} * 16;
  for (const WoffTable& t : tables) {
    put_u32(out, t.tag);
    put_u32(out, t.checksum);
    put_u32(out, static_cast<std::uint32_t>(offset));
    put_u32(out, t.orig_length);
    // Rounds up to a multiple of 4, so a table of 10 bytes takes 12. The padding after each table
    // below has to match, or the offsets written here would point to the wrong places.
    offset += (std::uint64_t{t.orig_length} + 3) & ~std::uint64_t{3};
  }
  // Goes in directory order, as the offsets were assigned, wherever the tables lie in the WOFF.
  for (const WoffTable& t : tables) {
    if (!in.holds(t.offset, t.comp_length)) return common::fail("TableOutOfBounds");
    const std::string_view packed = in.slice(t.offset, t.comp_length).view();
    if (t.comp_length > t.orig_length) return common::fail("CompressedLargerThanOriginal");
    // Equal lengths mean the table was stored without compression.
    if (t.comp_length == t.orig_length) {
      out.append(packed);
    } else {
      const std::size_t start = out.size();
      out.resize(start + t.orig_length);
      // Holds the room on the way in and the bytes written on the way out. A stream that yields
      // more fails in zlib; one that yields less is caught by the length test.
      uLongf length = t.orig_length;
      const int status = uncompress(reinterpret_cast<Bytef*>(out.data() + start), &length,
                                    reinterpret_cast<const Bytef*>(packed.data()), packed.size());
      if (status != Z_OK) return common::fail("DecompressionFailed");
      if (length != t.orig_length) return common::fail("LengthMismatch");
    }
    // The header and directory are a multiple of 4 long, so rounding the whole size pads exactly
    // this table.
    out.resize((out.size() + 3) & ~std::size_t{3}, '\0');
  }
  return out;
}

}  // namespace

// Adds up the exact output size from the directory before anything is allocated, since a small
// file can declare gigabytes. A count of 0 passes here and is turned down by decode_woff.
common::Result<std::string> unwrap_woff(std::string_view bytes) {
  const Bytes in(bytes);
  // The table count is in bytes 12 and 13.
  if (in.size() <= 13) return common::fail("a short WOFF");
  const std::uint16_t count = in.u16(12);
  std::uint64_t size = 12 + std::uint64_t{count} * 16;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t field = kWoffHeader + std::uint64_t{i} * kWoffEntry + 12;
    if (!in.holds(field, 4)) return common::fail("a short WOFF");
    size += (std::uint64_t{in.u32(field)} + 3) & ~std::uint64_t{3};
  }
  const std::uint64_t limit = unwrap_limit(bytes.size());
  if (size > limit) {
    return common::fail(fmt::format("a WOFF that unwraps to {} bytes, past {}", size, limit));
  }
  auto decoded = decode_woff(in);
  if (!decoded) return common::fail(std::move(decoded.error()).context("reading the WOFF"));
  return decoded;
}

namespace {

// Opened with the first WOFF2 font: the decoder and its C++ runtime would
// cost every other run their loading. Its interface is C++, so its entry is
// bound by its mangled name.
using ConvertWoff2 = bool (*)(const std::uint8_t*, std::size_t, woff2::WOFF2Out*);
// A symbol found by name has no type to check. The cast fails to compile if the header's function
// stops matching ConvertWoff2, and being unevaluated it needs no linking.
static_assert(std::is_same_v<ConvertWoff2, decltype(static_cast<ConvertWoff2>(&woff2::ConvertWOFF2ToTTF))>);

common::Result<ConvertWoff2> convert_woff2() {
  // Both statics are initialised once, on the first call, even if threads race for it. The library
  // must come first, as the symbol is looked up in it.
  static const SharedLibrary library{"libwoff2dec.so.1.0.2"};
  static const auto convert = library.symbol<ConvertWoff2>("_ZN5woff217ConvertWOFF2ToTTFEPKhmPNS_8WOFF2OutE");
  if (auto ready = library.ready(); !ready) return std::unexpected(std::move(ready.error()));
  return convert;
}

// The decoder's output, grown up to a limit; the library's own string sink
// is defined in the library, which is not loaded before the first call.
class LimitedOut final : public woff2::WOFF2Out {
 public:
  LimitedOut(std::string& buffer, std::size_t limit) : buffer_(buffer), limit_(limit) {}
  bool Write(const void* data, std::size_t n) override { return Write(data, offset_, n); }
  bool Write(const void* data, std::size_t offset, std::size_t n) override {
    // Written as a subtraction because offset + n could wrap. With a limit of 100, 20 bytes at 90
    // are refused, and the buffer is left as it was.
    if (offset > limit_ || n > limit_ - offset) return false;
    if (offset + n > buffer_.size()) buffer_.resize(offset + n);
    if (n > 0) std::memcpy(buffer_.data() + offset, data, n);
    // The furthest byte written, not the last position: going back to patch the header must not
    // move where the next plain Write appends.
    offset_ = std::max(offset_, offset + n);
    return true;
  }
  std::size_t Size() override { return offset_; }

 private:
  std::string& buffer_;
  std::size_t limit_;
  std::size_t offset_ = 0;
};

}  // namespace

common::Result<std::string> unwrap_woff2(std::string_view bytes) {
  std::string out;
  LimitedOut sink(out, unwrap_limit(bytes.size()));
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  auto convert = convert_woff2();
  if (!convert) return common::fail(std::move(convert.error()).context("reading the WOFF2"));
  if (!(*convert)(data, bytes.size(), &sink)) {
    // Any refusal by the decoder gets this one name, including one caused by the sink's limit.
    return common::fail(common::Error("InvalidFont").context("reading the WOFF2"));
  }
  out.resize(sink.Size());
  return out;
}

common::Result<std::string> unwrap_eot(std::string_view bytes) {
  if (bytes.size() < 16) return common::fail("a short EOT header");
  // Little-endian, unlike the other wrappers. It checks no bounds; the 16 bytes tested above cover
  // its last read, at 12.
  auto le32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  const std::uint32_t eot_size = le32(0);
  const std::uint32_t data_size = le32(4);
  const std::uint32_t flags = le32(12);
  if (flags & 0x4) return common::fail("an EOT compressed with MicroType Express");
  // Must precede the subtraction below, which would wrap.
  if (eot_size < data_size) return common::fail("an EOT larger than itself");
  if (bytes.size() < eot_size) return common::fail("an EOT's font data past its end");
  // The font data is the tail of the declared size: 1000 and 800 give the bytes from 200 on. Bytes
  // after the declared size are dropped.
  std::string out(bytes.substr(eot_size - data_size, data_size));
  if (flags & 0x10000000) {
    // XOR undoes itself, so the step that hid the bytes also restores them.
    for (char& c : out) c = static_cast<char>(c ^ 0x50);
  }
  return out;
}

common::Result<std::string> unwrap(std::string_view bytes, Format format) {
  switch (format.value()) {
    case Format::Sfnt:
      return std::string(bytes);
    case Format::Woff:
      return unwrap_woff(bytes);
    case Format::Woff2:
      return unwrap_woff2(bytes);
    case Format::Eot:
      return unwrap_eot(bytes);
    default:
      return common::fail(fmt::format("{} is not a font", format.name()));
  }
}

}  // namespace diff::content::font
