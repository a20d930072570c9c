/*
 * Decodes gzip, bzip2 and xz input held in memory. decompress picks a decoder class and drain
 * hands its read() to read_chunked, which asks for output piece by piece under the cap. The three
 * decoders share one contract: the constructor records in ok_ whether set-up worked, read() fills
 * the room it is given unless the data ends, and a read after the end gives 0. They point into the
 * caller's bytes without a copy, so the bytes must outlive the decoder.
 */
#include "diff/content/stream.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "common/panic.h"

namespace diff::content {

namespace {

// The most input that fits zlib's avail_in; longer input is refused at set-up, since the cast
// would cut its length short.
constexpr unsigned kZlibStep = UINT_MAX;

common::Error decoder_error(std::string text) {
  return common::Error(std::move(text)).context("decompressing");
}

bool only_zeros(const unsigned char* p, std::size_t n) {
  return std::all_of(p, p + n, [](unsigned char c) { return c == 0; });
}

class Gzip {
 public:
  explicit Gzip(std::string_view in) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    // 15 asks for the largest window and the added 16 for a gzip header, so a bare zlib stream is
    // an error. When the size test fails, inflateInit2 does not run and the destructor has nothing
    // to end.
    ok_ = in.size() <= kZlibStep && inflateInit2(&z_, 15 + 16) == Z_OK;
    z_.avail_in = static_cast<uInt>(in.size());
  }
  ~Gzip() {
    if (ok_) inflateEnd(&z_);
  }

  common::Result<std::size_t> read(char* into, std::size_t room) {
    if (!ok_) return common::fail(decoder_error("cannot set up the gzip decoder"));
    z_.next_out = reinterpret_cast<Bytef*>(into);
    z_.avail_out = static_cast<uInt>(room);
    // The loop also stops when the room is full. The end of the stream may then still be pending,
    // and the next read meets it and returns 0.
    while (!ended_ && z_.avail_out > 0) {
      const int rc = inflate(&z_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        // Members follow one another; zeros after the last are padding.
        if (z_.avail_in == 0 || only_zeros(z_.next_in, z_.avail_in)) {
          // Reached for input such as a member followed by 512 zero bytes. Other bytes must start
          // a further member, so trailing garbage turns into a decoder error.
          ended_ = true;
        } else if (inflateReset(&z_) != Z_OK) {
          return common::fail(decoder_error("cannot restart the gzip decoder"));
        }
        continue;
      }
      if (rc == Z_OK || rc == Z_BUF_ERROR) {
        // Room left and nothing more to read: the stream stops short.
        if (z_.avail_in == 0 && z_.avail_out > 0)
          return common::fail(decoder_error("unexpected end of file"));
        continue;
      }
      return common::fail(decoder_error(z_.msg != nullptr ? z_.msg : "corrupt deflate stream"));
    }
    return room - z_.avail_out;
  }

 private:
  z_stream z_{};
  bool ok_ = false;
  bool ended_ = false;
};

class Bzip2 {
 public:
  explicit Bzip2(std::string_view in) : in_(in) { start(); }
  ~Bzip2() {
    if (ok_) BZ2_bzDecompressEnd(&s_);
  }

  common::Result<std::size_t> read(char* into, std::size_t room) {
    // Must come before the ok_ test: after the last stream ok_ is false because the decoder has
    // been ended, and a read past the end would otherwise be reported as a failed set-up.
    if (ended_) return 0;
    if (!ok_) return common::fail(decoder_error("cannot set up the bzip2 decoder"));
    s_.next_out = into;
    s_.avail_out = static_cast<unsigned>(std::min<std::size_t>(room, UINT_MAX));
    const unsigned want = s_.avail_out;
    while (!ended_ && s_.avail_out > 0) {
      const int rc = BZ2_bzDecompress(&s_);
      if (rc == BZ_STREAM_END) {
        // The position just past this stream. With 100 bytes in the view and 40 unread, the next
        // stream starts at 60.
        const std::size_t used = in_.size() - s_.avail_in;
        const char* rest = s_.next_in;
        const unsigned rest_size = s_.avail_in;
        BZ2_bzDecompressEnd(&s_);
        // Keeps the destructor from ending the same decoder twice if the next start fails or there
        // is no next stream.
        ok_ = false;
        if (rest_size == 0 || only_zeros(reinterpret_cast<const unsigned char*>(rest), rest_size)) {
          ended_ = true;
          break;
        }
        in_ = in_.substr(used);
        // start() clears the whole bz_stream, so the output position is saved and put back;
        // otherwise the bytes already written to this chunk would be lost from the count.
        char* out = s_.next_out;
        const unsigned left = s_.avail_out;
        start();
        if (!ok_) return common::fail(decoder_error("cannot restart the bzip2 decoder"));
        s_.next_out = out;
        s_.avail_out = left;
        continue;
      }
      if (rc != BZ_OK) return common::fail(decoder_error(message(rc)));
      // Input used up with room to spare means that the stream was cut off. An empty input ends
      // here too.
      if (s_.avail_in == 0 && s_.avail_out > 0)
        return common::fail(decoder_error("unexpected end of file"));
    }
    return static_cast<std::size_t>(want - s_.avail_out);
  }

 private:
  void start() {
    s_ = bz_stream{};
    ok_ = in_.size() <= UINT_MAX && BZ2_bzDecompressInit(&s_, 0, 0) == BZ_OK;
    s_.next_in = const_cast<char*>(in_.data());
    s_.avail_in = static_cast<unsigned>(in_.size());
  }
  static std::string message(int rc) {
    switch (rc) {
      case BZ_DATA_ERROR:
        return "corrupt bzip2 data";
      case BZ_DATA_ERROR_MAGIC:
        return "not bzip2 data";
      case BZ_MEM_ERROR:
        return "out of memory";
      default:
        return "bzip2 decoder error";
    }
  }

  std::string_view in_;
  bz_stream s_{};
  bool ok_ = false;
  bool ended_ = false;
};

class Xz {
 public:
  explicit Xz(std::string_view in) {
    // No dictionary needs to be larger than the most a stream may produce.
    ok_ = lzma_stream_decoder(&s_, kStreamCap, LZMA_CONCATENATED) == LZMA_OK;
    s_.next_in = reinterpret_cast<const std::uint8_t*>(in.data());
    s_.avail_in = in.size();
  }
  // lzma_end accepts a stream whose set-up failed, so ok_ is not tested.
  ~Xz() { lzma_end(&s_); }

  common::Result<std::size_t> read(char* into, std::size_t room) {
    if (!ok_) return common::fail(decoder_error("cannot set up the xz decoder"));
    s_.next_out = reinterpret_cast<std::uint8_t*>(into);
    s_.avail_out = room;
    while (!ended_ && s_.avail_out > 0) {
      // With LZMA_CONCATENATED the decoder reports the end only after LZMA_FINISH, as another
      // stream could follow. On truncated input, repeated calls without progress give
      // LZMA_BUF_ERROR, which ends the loop.
      const lzma_ret rc = lzma_code(&s_, s_.avail_in == 0 ? LZMA_FINISH : LZMA_RUN);
      if (rc == LZMA_STREAM_END) {
        ended_ = true;
      } else if (rc != LZMA_OK) {
        return common::fail(decoder_error(message(rc)));
      }
    }
    return room - s_.avail_out;
  }

 private:
  static std::string message(lzma_ret rc) {
    switch (rc) {
      case LZMA_MEMLIMIT_ERROR:
        return "the stream needs too large a dictionary";
      case LZMA_FORMAT_ERROR:
        return "not xz data";
      case LZMA_OPTIONS_ERROR:
        return "unsupported xz options";
      case LZMA_DATA_ERROR:
        return "corrupt xz data";
      case LZMA_BUF_ERROR:
        return "unexpected end of file";
      default:
        return "xz decoder error";
    }
  }

  lzma_stream s_ = LZMA_STREAM_INIT;
  bool ok_ = false;
  bool ended_ = false;
};

template <class Decoder>
common::Result<std::string> drain(std::string_view bytes, std::uint64_t cap) {
  Decoder decoder(bytes);
  return read_chunked([&](char* into, std::size_t room) { return decoder.read(into, room); }, cap);
}

}  // namespace

common::Result<std::string> decompress(Format format, std::string_view bytes, std::uint64_t cap) {
  if (format == Format::Gzip) return drain<Gzip>(bytes, cap);
  if (format == Format::Bzip2) return drain<Bzip2>(bytes, cap);
  // Without this check another Format value would be fed to the xz decoder.
  common::check(format == Format::Xz, "a compressed stream format");
  return drain<Xz>(bytes, cap);
}

}  // namespace diff::content
