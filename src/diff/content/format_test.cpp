/*
 * Feeds short byte strings to sniff and compares the name it reports with the expected one, where
 * nullopt means the bytes must stay unrecognised. A table pairs signatures with near misses, such
 * as a wrong level, count or length. Zip archives from the fixtures and the fixed numbers of
 * Format have tests of their own.
 */
#include "diff/content/format.h"

#include <gtest/gtest.h>

#include "testing/archive_fixtures.h"

namespace diff::content {
namespace {

namespace fixtures = test_support::fixtures;

using namespace std::string_literals;

// The result stays size bytes long only while head fits behind at. With "ustar", 262 and 257 the
// text fills bytes 257 to 261, the last five of the string.
std::string padded(std::string head, std::size_t size, std::size_t at = 0) {
  std::string out(size, 'x');
  out.replace(at, head.size(), head);
  return out;
}

struct Case {
  const char* what;
  std::string bytes;
  std::optional<std::string> name;
};

TEST(Sniff, FormatsByLeadingBytes) {
  std::string tar_bytes = padded("ustar", 262, 257);
  // Byte 0 holds the string's own length, 40, and bytes 34 and 35 hold LP. Changing the length to
  // 41 must be enough to lose the match.
  std::string eot(40, '\0');
  eot[0] = 40;
  eot[34] = 'L';
  eot[35] = 'P';
  std::string eot_wrong = eot;
  eot_wrong[0] = 41;
  // Rows with zero bytes need the s suffix: as a plain literal the ico row would end at its first
  // byte and be empty. The xz literals are split because the hex escape would otherwise swallow
  // the 7.
  const Case cases[] = {
      {"empty", "", std::nullopt},
      {"plain text", "hello\n", std::nullopt},
      {"png", "\x89PNG\r\n\x1a\n"s, "PNG"},
      {"jpeg", "\xff\xd8\xff"s, "JPEG"},
      {"gif", "GIF87a", "GIF"},
      {"webp", "RIFF....WEBP", "WEBP"},
      {"tiff", "II\x2a\x00"s, "TIFF"},
      {"bmp", "BM", "BMP"},
      {"ico with any count", "\x00\x00\x01\x00\x00\x00"s, "ICO"},
      {"cur", "\x00\x00\x02\x00\x01\x00"s, "CUR"},
      {"cur without images", "\x00\x00\x02\x00\x00\x00"s, std::nullopt},
      {"pnm is no picture here", "P6\n1 1\n255\n", std::nullopt},
      {"gzip in three bytes", "\x1f\x8b\x08"s, "GZIP"},
      {"not deflate", "\x1f\x8b\x09"s, std::nullopt},
      {"xz",
       "\xfd"
       "7zXZ\x00"s,
       "XZ"},
      {"xz cut short",
       "\xfd"
       "7zXZ"s,
       std::nullopt},
      {"bzip2", "BZh9", "BZIP2"},
      {"bzip2 level 0", "BZh0", std::nullopt},
      {"tar", tar_bytes, "TAR"},
      {"261 bytes are never tar", padded("ustar", 261, 256), std::nullopt},
      {"zip end record", "PK\x05\x06"s + std::string(18, '\0'), "ZIP"},
      {"unreadable zip is a zip", "PK\x03\x04junk"s, "ZIP"},
      {"ttcf in four bytes", "ttcf", "SFNT"},
      {"truetype with 0 tables", "\x00\x01\x00\x00\x00\x00"s, std::nullopt},
      {"truetype with 201 tables", "\x00\x01\x00\x00\x00\xc9"s, std::nullopt},
      {"opentype", "OTTO\x00\x0a"s, "SFNT"},
      {"woff", "wOFF", "WOFF"},
      {"woff2", "wOF2", "WOFF2"},
      {"eot", eot, "EOT"},
      {"eot with another size", eot_wrong, std::nullopt},
      {"mo", "\xde\x12\x04\x95"s, "MO"},
      {"mo big-endian", "\x95\x04\x12\xde"s, "MO"},
      {"qm", "\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd"s, "QM"},
      {"pdf at 1019", padded("%PDF-", 2000, 1019), "PDF"},
      {"pdf at 1020", padded("%PDF-", 2000, 1020), std::nullopt},
      {"ani", "RIFF....ACON", "ANI"},
      {"xcursor", "Xcur", "XCURSOR"},
  };
  for (const Case& c : cases) {
    const auto format = sniff(c.bytes);
    EXPECT_EQ(format ? std::optional(format->name()) : std::nullopt, c.name) << c.what;
  }
}

TEST(Sniff, CursorThemeArchivesByTheirManifestAtTheRoot) {
  EXPECT_EQ(sniff(fixtures::zip_of({{"meta.toml", "x"}}))->name(), "HYPRCURSOR");
  EXPECT_EQ(sniff(fixtures::zip_of({{"meta.hl", "x"}}))->name(), "HYPRCURSOR");
  // One folder down, the same manifest no longer counts and the archive is a plain zip.
  EXPECT_EQ(sniff(fixtures::zip_of({{"theme/meta.hl", "x"}}))->name(), "ZIP");
}

TEST(Format, ValuesAndNames) {
  EXPECT_EQ(Format::picture(RasterKind::Png).value(), 0);
  EXPECT_EQ(Format::picture(RasterKind::Pcx).name(), "PCX");
  EXPECT_EQ(Format(Format::Zip).value(), 16);
  EXPECT_EQ(Format(Format::Svg).value(), 32);
  EXPECT_EQ(Format(Format::Hyprcursor).name(), "HYPRCURSOR");
}

}  // namespace
}  // namespace diff::content
