/*
 * Decodes PDF streams under a byte limit, as a string or straight into a hash. A lone FlateDecode
 * filter without parameters is inflated here with zlib, which counts the output as it grows. Other
 * chains go to MuPDF, which decodes them whole, so they are admitted only when the raw size times
 * the worst growth of the chain fits the limit. MuPDF calls that may throw run inside attempt,
 * with their results held in variables outside it.
 */
#include "diff/content/pdf/decode_counted.h"

#include <zlib.h>

#include <array>
#include <functional>
#include <cstring>
#include <utility>

#include "diff/content/pdf/context.h"

namespace diff::content::pdf {

namespace {

// Inflates chunk by chunk into `sink`: the count of bytes, or nothing on
// an error or past the limit.
std::optional<std::uint64_t> inflate_into(std::string_view raw, std::uint64_t limit, int window, bool& error,
                                          const std::function<void(std::string_view)>& sink) {
  // The zeroed fields select zlib's default allocator, and inflateInit2 reads them. Each exit
  // after a successful init has to call inflateEnd, or the inflate state leaks.
  z_stream z{};
  error = false;
  if (inflateInit2(&z, window) != Z_OK) {
    error = true;
    return std::nullopt;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  z.avail_in = static_cast<uInt>(raw.size());
  std::uint64_t total = 0;
  std::array<char, 65536> chunk;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_out = chunk.size();
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      // Truncated data that gave some output still decoded what it holds,
      // as readers of content streams take it.
      if (status == Z_BUF_ERROR && z.avail_in == 0 && z.avail_out == chunk.size()) break;
      inflateEnd(&z);
      error = true;
      return std::nullopt;
    }
    const std::size_t n = chunk.size() - z.avail_out;
    total += n;
    // Checked before the sink sees the chunk, so the sink receives at most limit bytes. Here error
    // stays false, which is how callers tell output that is too large from data that is broken.
    if (total > limit) {
      inflateEnd(&z);
      return std::nullopt;
    }
    sink(std::string_view(chunk.data(), n));
  }
  inflateEnd(&z);
  return total;
}

// Chunks gathered before a failure are dropped, so a caller gets the whole output or nothing.
std::optional<std::string> inflate_as(std::string_view raw, std::uint64_t limit, int window, bool& error) {
  std::string out;
  if (!inflate_into(raw, limit, window, error, [&](std::string_view part) { out.append(part); })) return std::nullopt;
  return out;
}

// Parameters can name a predictor that rewrites the bytes after inflating, so zlib alone would
// give the wrong content for such a stream.
bool plain_flate(const std::vector<std::string>& names, bool has_params) {
  return names.size() == 1 && names[0] == "FlateDecode" && !has_params;
}

struct Filters {
  std::vector<std::string> names;
  bool has_params = false;
};

Filters filters_of(fz_context* ctx, pdf_obj* stream) {
  Filters out;
  pdf_obj* filter = nullptr;
  int count = 0;
  bool is_name = false;
  // Plain pointers, turned into strings after attempt returns: a std::string built inside the step
  // could be skipped by a throw and not destroyed.
  const char* names[64];
  int taken = 0;
  auto read = attempt(ctx, [&] {
    filter = pdf_dict_get(ctx, stream, PDF_NAME(Filter));
    out.has_params = pdf_dict_get(ctx, stream, PDF_NAME(DecodeParms)) != nullptr ||
                     pdf_dict_get(ctx, stream, PDF_NAME(DP)) != nullptr;
    is_name = pdf_is_name(ctx, filter);
    if (is_name) {
      names[taken++] = pdf_to_name(ctx, filter);
    } else if (pdf_is_array(ctx, filter)) {
      count = pdf_array_len(ctx, filter);
      for (int i = 0; i < count && taken < 64; ++i) {
        names[taken++] = pdf_to_name(ctx, pdf_array_get(ctx, filter, i));
      }
    }
  });
  if (!read) return out;
  // A chain longer than anything real is as good as an unknown filter.
  if (count > 64) names[taken - 1] = "";
  for (int i = 0; i < taken; ++i) out.names.emplace_back(names[i]);
  return out;
}

}  // namespace

std::optional<std::string> inflate_limited(std::string_view raw, std::uint64_t limit, bool& error) {
  auto out = inflate_as(raw, limit, MAX_WBITS, error);
  // Only broken data earns the second try, where the negative window means DEFLATE without a zlib
  // header. Output past the limit is final, as a second pass could not make it smaller.
  if (out || !error) return out;
  return inflate_as(raw, limit, -MAX_WBITS, error);
}

std::optional<std::uint64_t> expansion_bound(const std::vector<std::string>& filters) {
  static constexpr std::pair<std::string_view, std::uint64_t> kBounds[] = {
      {"ASCIIHexDecode", 1}, {"ASCII85Decode", 1},    {"LZWDecode", 1400},
      {"FlateDecode", 1400}, {"RunLengthDecode", 128}, {"Crypt", 1},
  };
  // An empty chain keeps the factor 1. ASCII85Decode, LZWDecode and RunLengthDecode together give
  // 1 * 1400 * 128 = 179200.
  std::uint64_t product = 1;
  for (const std::string& name : filters) {
    std::uint64_t bound = 0;
    for (auto [known, value] : kBounds) {
      if (name == known) bound = value;
    }
    if (bound == 0 || __builtin_mul_overflow(product, bound, &product)) return std::nullopt;
  }
  return product;
}

// The buffer is declared outside the step so that it can be dropped whatever happens, and its
// bytes are copied out before that.
std::string raw_bytes(fz_context* ctx, pdf_obj* stream) {
  fz_buffer* buffer = nullptr;
  auto loaded = attempt(ctx, [&] { buffer = pdf_load_raw_stream(ctx, stream); });
  std::string out;
  if (loaded && buffer) {
    unsigned char* data = nullptr;
    const std::size_t length = fz_buffer_storage(ctx, buffer, &data);
    out.assign(reinterpret_cast<const char*>(data), length);
  }
  if (buffer) fz_drop_buffer(ctx, buffer);
  return out;
}

std::optional<std::string> decode_counted(fz_context* ctx, pdf_obj* stream, std::uint64_t limit) {
  const Filters filters = filters_of(ctx, stream);
  const std::string raw = raw_bytes(ctx, stream);
  if (filters.names.empty()) {
    if (raw.size() > limit) return std::nullopt;
    return raw;
  }
  if (plain_flate(filters.names, filters.has_params)) {
    bool error = false;
    auto out = inflate_limited(raw, limit, error);
    // Falls through only when the data is broken in both forms; MuPDF may then try, under the
    // bound below.
    if (out || !error) return out;
  }
  auto bound = expansion_bound(filters.names);
  std::uint64_t worst = 0;
  // Judged by the worst case, not the real size: 1000 raw bytes of FlateDecode count as 1400000
  // and are refused under a limit of 1000000, however little they would decode to.
  if (!bound || __builtin_mul_overflow(std::uint64_t{raw.size()}, *bound, &worst) ||
      worst > limit) {
    return std::nullopt;
  }
  fz_buffer* buffer = nullptr;
  auto decoded = attempt(ctx, [&] { buffer = pdf_load_stream(ctx, stream); });
  std::optional<std::string> out;
  if (decoded && buffer) {
    unsigned char* data = nullptr;
    const std::size_t length = fz_buffer_storage(ctx, buffer, &data);
    if (length <= limit) out.emplace(reinterpret_cast<const char*>(data), length);
  }
  if (buffer) fz_drop_buffer(ctx, buffer);
  return out;
}

std::optional<std::uint64_t> hash_decoded(fz_context* ctx, pdf_obj* stream, std::uint64_t limit,
                                          code::hash::MetroHash64& hasher) {
  const Filters filters = filters_of(ctx, stream);
  if (plain_flate(filters.names, filters.has_params)) {
    const std::string raw = raw_bytes(ctx, stream);
    for (int window : {MAX_WBITS, -MAX_WBITS}) {
      // Hashes into a copy, because a failed attempt may already have fed it some chunks. The
      // caller's hasher is replaced only after a complete pass.
      code::hash::MetroHash64 trial = hasher;
      bool error = false;
      auto n = inflate_into(raw, limit, window, error, [&](std::string_view part) { trial.update(part); });
      if (n) hasher = trial;
      if (n || !error) return n;
    }
  }
  // Reached by other filter chains and by Flate data that failed with both windows. The output is
  // held whole here, and the hasher is untouched if decoding fails.
  auto decoded = decode_counted(ctx, stream, limit);
  if (!decoded) return std::nullopt;
  hasher.update(*decoded);
  return decoded->size();
}

}  // namespace diff::content::pdf
