// Small archives and compressed streams built in memory for tests.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <bzlib.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support::fixtures {

// The defaults make a name and data enough for a deflated, unencrypted entry.
struct ZipEntry {
  std::string name{};
  std::string data{};
  std::int32_t method = ZIP_CM_DEFLATE;
  zip_flags_t name_flags = ZIP_FL_ENC_GUESS;
  std::uint16_t encryption = ZIP_EM_NONE;
  std::uint32_t level = 0;  // 0: the library's default
};

// A ZIP written by libzip.
inline std::string zip(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  // An empty memory source that libzip fills with the finished archive.
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr);
  // The archive takes over the source and releases it on closing. This extra reference keeps the
  // bytes readable afterwards.
  zip_source_keep(buffer);
  for (const ZipEntry& e : entries) {
    // The final 0 means libzip neither copies nor frees the data, so `entries` must stay alive
    // until the archive is closed.
    zip_source_t* data = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
    const zip_int64_t index = zip_file_add(archive, e.name.c_str(), data, e.name_flags);
    EXPECT_GE(index, 0) << zip_strerror(archive);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), e.method, e.level);
    if (e.encryption != ZIP_EM_NONE) {
      EXPECT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), e.encryption,
                                        "secret"),
                0)
          << zip_strerror(archive);
    }
  }
  // libzip compresses and writes on closing, so the buffer holds no archive before this call.
  EXPECT_EQ(zip_close(archive), 0);
  std::string out;
  zip_source_open(buffer);
  // Seeking to the end and asking for the position gives the size; the second seek goes back for
  // the read.
  zip_source_seek(buffer, 0, SEEK_END);
  out.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
  zip_source_seek(buffer, 0, SEEK_SET);
  zip_source_read(buffer, out.data(), out.size());
  zip_source_close(buffer);
  // Gives up the reference kept above.
  zip_source_free(buffer);
  zip_error_fini(&error);
  return out;
}

inline std::string zip_of(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<ZipEntry> entries;
  for (const auto& [name, data] : files) entries.push_back({name, data});
  return zip(entries);
}

// Low byte first, as ZIP requires, whatever the host's byte order: 0x1234 is written as 34 12.
inline void put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void put32(std::string& s, std::uint32_t v) {
  // Low half first, so the signature 0x04034b50 comes out as the bytes "PK", 3, 4.
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}
inline void put64(std::string& s, std::uint64_t v) {
  put32(s, static_cast<std::uint32_t>(v));
  put32(s, static_cast<std::uint32_t>(v >> 32));
}

// One stored entry written byte by byte, so that its raw name, its flags
// and the size it declares can be anything; `zip64` records the sizes in
// a ZIP64 extra field and ends the archive with the ZIP64 records.
struct RawEntry {
  std::string name{};
  std::string data{};
  std::uint64_t declared = 0;  // the uncompressed size written; data.size() when 0
  std::uint16_t flags = 0;
  bool zip64 = false;
};

// Builds two strings side by side: the local records with their data, and the central directory
// that describes them. The directory can be appended only at the end, once every offset is known.
inline std::string raw_zip(const std::vector<RawEntry>& entries) {
  std::string out, directory;
  for (const RawEntry& e : entries) {
    // Zero stands for the real size, so a declared size of zero cannot be requested for an entry
    // with data.
    const std::uint64_t size = e.declared != 0 ? e.declared : e.data.size();
    // Taken over the real bytes, also when the declared size says something else.
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
    // Read before the local record is appended, so it is the position where that record begins.
    const std::uint64_t offset = out.size();
    std::string extra;
    if (e.zip64) {
      // Field id 1 is ZIP64. Its 24 bytes are three 64-bit values: uncompressed size, compressed
      // size and offset, in that order.
      put16(extra, 1);
      put16(extra, 24);
      put64(extra, size);
      put64(extra, e.data.size());
      put64(extra, offset);
    }
    // All ones in a 32-bit field tells a reader to take the value from the ZIP64 extra field.
    const std::uint32_t size32 = e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
    const std::uint32_t comp32 = e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(e.data.size());
    std::string local;
    put32(local, 0x04034b50);
    // The version needed to extract, times ten: 4.5 for ZIP64, otherwise 2.0.
    put16(local, e.zip64 ? 45 : 20);
    put16(local, e.flags);
    put16(local, 0);  // stored
    put32(local, 0);  // time and date
    put32(local, crc);
    // The header puts the compressed size first, the reverse of the order in the extra field.
    put32(local, comp32);
    put32(local, size32);
    put16(local, static_cast<std::uint32_t>(e.name.size()));
    std::string local_extra;
    if (e.zip64) {
      put16(local_extra, 1);
      // Only the two sizes, 16 bytes: a local record does not hold its own offset.
      put16(local_extra, 16);
      put64(local_extra, size);
      put64(local_extra, e.data.size());
    }
    put16(local, static_cast<std::uint32_t>(local_extra.size()));
    out += local + e.name + local_extra + e.data;

    put32(directory, 0x02014b50);
    put16(directory, e.zip64 ? 45 : 20);
    put16(directory, e.zip64 ? 45 : 20);
    put16(directory, e.flags);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, crc);
    put32(directory, comp32);
    put32(directory, size32);
    put16(directory, static_cast<std::uint32_t>(e.name.size()));
    put16(directory, static_cast<std::uint32_t>(extra.size()));
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    // The offset follows the same rule as the sizes: all ones here, the real value in the extra
    // field.
    put32(directory, e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(offset));
    directory += e.name + extra;
  }
  const std::uint64_t directory_offset = out.size();
  out += directory;
  bool any64 = false;
  // A single ZIP64 entry is enough to switch the closing records of the whole archive.
  for (const RawEntry& e : entries) any64 = any64 || e.zip64;
  if (any64) {
    const std::uint64_t record = out.size();
    put32(out, 0x06064b50);
    // The size of the record after this field: two 2-byte, two 4-byte and four 8-byte values make
    // 4 + 8 + 32 = 44.
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, entries.size());
    put64(out, entries.size());
    put64(out, directory.size());
    put64(out, directory_offset);
    // The locator, which a reader finds just before the final record and follows to the ZIP64
    // record at `record`.
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, record);
    put32(out, 1);
  }
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  // The count appears twice, for this disk and for the whole archive. With ZIP64, both give way to
  // the marker.
  put16(out, any64 ? 0xFFFF : static_cast<std::uint32_t>(entries.size()));
  put16(out, any64 ? 0xFFFF : static_cast<std::uint32_t>(entries.size()));
  put32(out, any64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(directory.size()));
  put32(out, any64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(directory_offset));
  put16(out, 0);
  return out;
}

struct TarEntry {
  std::string name{};
  std::string data{};
  unsigned type = AE_IFREG;
  std::string link{};  // for symbolic links
};

// A pax-restricted TAR (ustar headers, pax records for long names).
inline std::string tar(const std::vector<TarEntry>& entries) {
  // 4 MiB holds the entire archive, headers and padding included, so the entries together must
  // stay below that.
  std::vector<char> buffer(1 << 22);
  std::size_t used = 0;
  struct archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  // Keeps the last block from being padded to the full block size.
  archive_write_set_bytes_in_last_block(a, 1);
  EXPECT_EQ(archive_write_open_memory(a, buffer.data(), buffer.size(), &used), ARCHIVE_OK);
  for (const TarEntry& e : entries) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, 0644);
    if (!e.link.empty()) archive_entry_set_symlink(entry, e.link.c_str());
    // The header goes out before the data and must already state its length. Links and directories
    // have no body, so theirs is zero.
    archive_entry_set_size(entry, e.type == AE_IFREG ? static_cast<la_int64_t>(e.data.size()) : 0);
    EXPECT_EQ(archive_write_header(a, entry), ARCHIVE_OK) << archive_error_string(a);
    if (e.type == AE_IFREG) archive_write_data(a, e.data.data(), e.data.size());
    archive_entry_free(entry);
  }
  // Closing writes the end of the archive, so `used` is final only after it.
  archive_write_close(a);
  archive_write_free(a);
  return std::string(buffer.data(), used);
}

// One gzip member.
inline std::string gzip(std::string_view data) {
  z_stream z{};
  // 15 is the largest window; adding 16 asks zlib for a gzip wrapper instead of its own.
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // Room for the worst case, because the single call below must finish the stream.
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A gzip member of `total` zero bytes, compressed a chunk at a time.
inline std::string gzip_zeros(std::uint64_t total) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
  // One block of 1 MiB is fed again and again, so memory does not grow with `total` beyond the
  // compressed output.
  const std::string zeros(1 << 20, '\0');
  std::string out;
  std::string chunk(1 << 16, '\0');
  // The exit test is at the bottom, so a total of zero still passes once and gives a complete,
  // empty member. For 2.5 MiB the rounds take 1, 1 and 0.5 MiB, and only the last one finishes the
  // stream.
  for (std::uint64_t left = total;;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
    left -= n;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(n);
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    do {
      z.next_out = reinterpret_cast<Bytef*>(chunk.data());
      z.avail_out = static_cast<uInt>(chunk.size());
      rc = deflate(&z, flush);
      out.append(chunk.data(), chunk.size() - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    if (left == 0) break;
  }
  deflateEnd(&z);
  return out;
}

inline std::string xz(std::string_view data) {
  // Sized for the worst case, then cut to `pos`, the number of bytes the encoder wrote.
  std::string out(lzma_stream_buffer_bound(data.size()), '\0');
  std::size_t pos = 0;
  EXPECT_EQ(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr,
                                    reinterpret_cast<const std::uint8_t*>(data.data()), data.size(),
                                    reinterpret_cast<std::uint8_t*>(out.data()), &pos, out.size()),
            LZMA_OK);
  out.resize(pos);
  return out;
}

inline std::string bzip2(std::string_view data) {
  // bzip2 asks for one percent more than the input plus 600 bytes. `size` goes in as the capacity
  // and comes back as the length written.
  unsigned size = static_cast<unsigned>(data.size() + data.size() / 100 + 600);
  std::string out(size, '\0');
  EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(data.data()),
                                     static_cast<unsigned>(data.size()), 9, 0, 0),
            BZ_OK);
  out.resize(size);
  return out;
}

}  // namespace test_support::fixtures
