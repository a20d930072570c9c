/*
 * Checks both listings against fonts whose tables are built or patched in memory. For the names,
 * records are laid out as a "name" table, put into the shared test font and listed again. For the
 * metrics, single fields of "hhea" and "OS/2" are overwritten so that each fallback is reached in
 * turn.
 */
#include "diff/content/font/listings.h"

#include <gtest/gtest.h>

#include <tuple>

#include "diff/content/font/font_test_util.h"

namespace diff::content::font {
namespace {

using testing::be16;

// One name to store; its bytes are already encoded as its platform and encoding ask, so a case can
// also hold ill-formed text.
struct Record {
  std::uint16_t platform, encoding, language, id;
  std::string bytes;
};

// A "name" table of `records`, with format 1 language tags when given.
std::string name_table(const std::vector<Record>& records,
                       const std::vector<std::string>& tags = {}) {
  std::string table, storage;
  be16(table, tags.empty() ? 0 : 1);
  be16(table, static_cast<std::uint32_t>(records.size()));
  // Where the strings begin, worked out before anything is written because the header states it.
  // One record without tags gives 18; two records and one tag give 6 + 24 + 2 + 4 = 36.
  const std::uint32_t header = 6 + 12 * static_cast<std::uint32_t>(records.size()) +
                               (tags.empty() ? 0 : 2 + 4 * static_cast<std::uint32_t>(tags.size()));
  be16(table, header);
  for (const Record& r : records) {
    for (std::uint16_t v : {r.platform, r.encoding, r.language, r.id}) be16(table, v);
    be16(table, static_cast<std::uint32_t>(r.bytes.size()));
    // Offsets count from the start of the storage, so its size before the append is the offset of
    // this string.
    be16(table, static_cast<std::uint32_t>(storage.size()));
    storage += r.bytes;
  }
  if (!tags.empty()) {
    be16(table, static_cast<std::uint32_t>(tags.size()));
    // Tags share the storage with the names, behind them, and are found by the same kind of length
    // and offset pair.
    for (const std::string& tag : tags) {
      be16(table, static_cast<std::uint32_t>(tag.size()));
      be16(table, static_cast<std::uint32_t>(storage.size()));
      storage += tag;
    }
  }
  return table + storage;
}

// Lists the names of the test font with its "name" table replaced by `table`, which may be cut
// short or empty.
std::string listing_of(const std::string& table) {
  auto tables = testing::TestFont{}.tables();
  for (auto& [tag, data] : tables) {
    if (tag == "name") data = table;
  }
  const std::string bytes = testing::layout({tables}, false);
  auto faces = fonts(bytes);
  EXPECT_TRUE(faces);
  return names((*faces)[0]);
}

TEST(FontNames, ChoosesOneRecordPerName) {
  const std::string de = testing::utf16be(u"Schrift");
  const std::string us = testing::utf16be(u"Font");
  const std::string uni = testing::utf16be(u"Unicode");
  struct Case {
    std::vector<Record> records;
    std::vector<std::string> tags;
    std::string listing;
  };
  for (const Case& c : {
           // en-US wins wherever it stands.
           Case{{{3, 1, 0x0407, 1, de}, {0, 3, 0, 1, uni}, {3, 1, 0x0409, 1, us}},
                {},
                "family: Font\n"},
           // Macintosh English beats a record without language.
           Case{{{0, 3, 0, 1, uni}, {1, 0, 0, 1, "Mac caf\x8E"}}, {}, "family: Mac caf\xC3\xA9\n"},
           // Without language beats a first record in another language.
           Case{{{3, 1, 0x0407, 1, de}, {0, 3, 0, 1, uni}}, {}, "family: Unicode\n"},
           // The first of other languages; later ones score nothing.
           Case{{{3, 1, 0x0407, 1, de}, {3, 1, 0x040C, 1, us}}, {}, "family: Schrift\n"},
           // The table's own tags name languages from 0x8000.
           Case{{{3, 1, 0x0407, 1, de}, {3, 1, 0x8000, 1, us}},
                {testing::utf16be(u"en-US")},
                "family: Font\n"},
           // Listing order, trimmed values, other encodings empty.
           Case{{{3, 1, 0x0409, 14, testing::utf16be(u" https://x \n")},
                 {3, 1, 0x0409, 4, us},
                 {3, 5, 0x0409, 0, us}},
                {},
                "full name: Font\ncopyright: \nlicense URL: https://x\n"},
           // An unpaired surrogate becomes U+FFFD.
           Case{{{3, 1, 0x0409, 1, std::string("\xD8\x00\x00" "A", 4)}}, {},
                "family: \xEF\xBF\xBD" "A\n"},
       }) {
    EXPECT_EQ(listing_of(name_table(c.records, c.tags)), c.listing);
  }
}

TEST(FontNames, RecordsPastTheTableGiveEmptyValues) {
  std::string table = name_table({{3, 1, 0x0409, 1, testing::utf16be(u"Font")}});
  // Cuts the last character off the storage. The record still fits, at 6 to 18, but its 8-byte
  // string now reaches past the end at 24, so the label stays with an empty value. An empty table
  // has no records and lists nothing.
  table.resize(table.size() - 2);
  EXPECT_EQ(listing_of(table), "family: \n");
  EXPECT_EQ(listing_of(""), "");
}

TEST(FontMetrics, FallBackToOs2WhenTheHorizontalHeaderIsEmpty) {
  struct Case {
    std::int16_t typo_ascender, typo_descender;
    std::string lines;
  };
  // In the first case one typographic height is enough to take all three values from there. In the
  // second both are zero, so the heights come from the last pair of "OS/2" fields and the gap is
  // the zeroed one of "hhea".
  for (const Case& c : {
           Case{750, -250, "ascent: 750\ndescent: -250\nline gap: 100\n"},
           Case{0, 0, "ascent: 900\ndescent: -300\nline gap: 0\n"},
       }) {
    auto tables = testing::TestFont{}.tables();
    for (auto& [tag, data] : tables) {
      // Ascent, descent and line gap are the three 16-bit fields from offset 4.
      if (tag == "hhea") data.replace(4, 6, std::string(6, '\0'));
      if (tag == "OS/2") {
        // Fields are big-endian: 750 is stored as 02 EE and -250 as FF 06.
        data[68] = static_cast<char>(c.typo_ascender >> 8);
        data[69] = static_cast<char>(c.typo_ascender & 0xFF);
        data[70] = static_cast<char>(c.typo_descender >> 8);
        data[71] = static_cast<char>(c.typo_descender & 0xFF);
      }
    }
    const std::string bytes = testing::layout({tables}, false);
    auto faces = fonts(bytes);
    ASSERT_TRUE(faces);
    // The glyph count line in front pins the match to the start of the ascent line, and the lines
    // must follow one another without a gap.
    EXPECT_NE(metrics((*faces)[0]).find("glyphs: 4\n" + c.lines), std::string::npos)
        << metrics((*faces)[0]);
  }
}

}  // namespace
}  // namespace diff::content::font
