/*
 * Checks how bytes become containers, on archives and streams built by the fixtures. The tests
 * cover what a compressed stream turns into, input that is refused, damaged streams and the
 * expansion limits, and finally a pair of sides with one absent or both broken. Most go through
 * the sniffing entry point, so format detection is tested along with decoding.
 */
#include "diff/content/decode.h"

#include <gtest/gtest.h>

#include "diff/content/budget.h"
#include "testing/archive_fixtures.h"
#include "diff/content/stream.h"

namespace diff::content {
namespace {

namespace fixtures = test_support::fixtures;

// Works only for members that open as plain bytes; any other content makes `std::get` throw.
std::string open_bytes(const container::Container& c, std::size_t i) {
  return std::get<container::BytesContent>(*c.open(i)).bytes;
}

TEST(DecodeContainer, StreamsHoldATarOrOneMember) {
  const std::string tar = fixtures::tar({{"a.txt", "a\n"}, {"b.txt", "b\n"}});
  struct Case {
    std::string bytes;
    std::string format;
    std::vector<std::string> names;
  };
  // The 261-byte text has "usta" at offset 257 and ends there, one byte short of the tar mark, so
  // it must stay a single member.
  const Case cases[] = {
      {fixtures::gzip(tar), "TAR.GZIP", {"a.txt", "b.txt"}},
      {fixtures::xz(tar), "TAR.XZ", {"a.txt", "b.txt"}},
      {fixtures::bzip2(tar), "TAR.BZIP2", {"a.txt", "b.txt"}},
      {fixtures::gzip("plain text\n"), "GZIP", {"(content)"}},
      {fixtures::xz(std::string(261, 'x').replace(257, 4, "usta")), "XZ", {"(content)"}},
      {tar, "TAR", {"a.txt", "b.txt"}},
  };
  for (const Case& c : cases) {
    auto decoded = decode_container(c.bytes);
    ASSERT_TRUE(decoded) << c.format << ": " << decoded.error().message();
    EXPECT_EQ((*decoded)->info().format, c.format);
    // For streams this is the compressed size, as given to the decoder.
    EXPECT_EQ((*decoded)->info().bytes, c.bytes.size());
    std::vector<std::string> names;
    for (const auto& m : (*decoded)->members()) names.push_back(m.name);
    EXPECT_EQ(names, c.names) << c.format;
  }
}

TEST(DecodeContainer, ConcatenatedMembersDecodeAsOne) {
  // Both formats allow several compressed streams back to back; stopping after the first would
  // lose "second".
  auto gz = decode_container(fixtures::gzip("first\n") + fixtures::gzip("second\n"));
  ASSERT_TRUE(gz);
  EXPECT_EQ(open_bytes(**gz, 0), "first\nsecond\n");
  auto bz = decode_container(fixtures::bzip2("one ") + fixtures::bzip2("two"));
  ASSERT_TRUE(bz);
  EXPECT_EQ(open_bytes(**bz, 0), "one two");
}

TEST(DecodeContainer, RefusesWhatIsNoContainer) {
  EXPECT_EQ(decode_container("hello").error().message(), "not content Veltrane knows");
  EXPECT_EQ(decode_container("\x89PNG\r\n\x1a\n").error().message(), "PNG is not a container");
}

TEST(DecodeContainer, TruncatedOrCorruptStreamsFailUnderDecompressing) {
  const std::string text(100000, 'q');
  const std::string streams[] = {fixtures::gzip(text), fixtures::xz(text), fixtures::bzip2(text)};
  for (const std::string& whole : streams) {
    auto cut = decode_container(whole.substr(0, whole.size() / 2));
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().chain().front(), "decompressing") << cut.error().message();
  }
  std::string bad = fixtures::gzip(text);
  // Flips one bit past gzip's fixed 10-byte header, so the file is still recognised as gzip and
  // fails while expanding.
  bad[12] ^= 0x40;
  auto corrupt = decode_container(bad);
  ASSERT_FALSE(corrupt);
  EXPECT_EQ(corrupt.error().chain().front(), "decompressing");
}

TEST(Decompress, TheCapItselfPassesAndOneByteMoreFails) {
  // The limit is inclusive: 3000 bytes pass a cap of 3000, and 3001 do not.
  EXPECT_EQ(decompress(Format::Gzip, fixtures::gzip_zeros(3000), 3000)->size(), 3000u);
  auto over = decompress(Format::Gzip, fixtures::gzip_zeros(3001), 3000);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message(), "expands past 3000 bytes");
}

TEST(Decompress, AGzipBombStopsAtTheStreamCapWithRoomInTheBudget) {
  // 600 MiB of zeros pack into less than 2 MiB, yet expanding must stop at 536870912 bytes, which
  // is 512 MiB.
  const std::string bomb = fixtures::gzip_zeros(600ull << 20);
  EXPECT_LT(bomb.size(), 2u << 20);
  auto decoded = decode_container(bomb);
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error().message(), "expands past 536870912 bytes");
}

TEST(DecodeContainerPair, AbsentSidesAndTheBeforeSidesErrorFirst) {
  const std::string zip = fixtures::zip_of({{"a", "1"}});
  auto added = decode_container_pair("", zip);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->first, nullptr);
  ASSERT_NE(added->second, nullptr);
  EXPECT_EQ(added->second->info().members, 1u);

  // Each side starts with a valid signature, zip before and gzip after, so both reach their
  // readers and fail there; the zip error must be the one returned.
  auto both_bad = decode_container_pair("PK\x03\x04 broken", "\x1f\x8b\x08 broken");
  ASSERT_FALSE(both_bad);
  EXPECT_EQ(both_bad.error().chain().front(), "reading the zip's directory");
}

}  // namespace
}  // namespace diff::content
