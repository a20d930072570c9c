/*
 * Drives the ZIP container over archives built in memory, some by libzip-style fixtures and some
 * raw, so that flags, sizes and signatures can be set to disagree with the data. Listing is tested
 * through create, which parses the directory, retries with UTF-8 flags cleared and checks the
 * local headers. Decompression is tested through read, where errors in the data first appear. A
 * listing can therefore succeed for an archive whose members then fail one at a time.
 */
#include "diff/content/archive/zip.h"

#include <gtest/gtest.h>

#include "diff/content/budget.h"
#include "testing/archive_fixtures.h"

namespace diff::content::archive {
namespace {

namespace fixtures = test_support::fixtures;

using fixtures::RawEntry;
using fixtures::ZipEntry;

std::vector<std::string> names_of(const Zip& zip) {
  std::vector<std::string> out;
  for (const auto& m : zip.members()) out.push_back(m.name);
  return out;
}

TEST(Zip, ListsFilesInDirectoryOrderAndReadsThem) {
  const std::string text(5000, 'a');
  // The entry "dir/" is skipped for its trailing slash while the empty name stays a member, so
  // members 0, 1 and 2 are directory entries 1, 2 and 3. Reading by member index has to go through
  // that mapping.
  auto zip = Zip::create(
      fixtures::zip({{"dir/", ""}, {"b.txt", text, ZIP_CM_STORE}, {"a.txt", text}, {"", "x"}}));
  ASSERT_TRUE(zip) << zip.error().message();
  EXPECT_EQ(names_of(**zip), (std::vector<std::string>{"b.txt", "a.txt", ""}));
  EXPECT_EQ((*zip)->info().format, "ZIP");
  EXPECT_EQ((*zip)->info().members, 3u);
  EXPECT_EQ(*(*zip)->read(0), text);
  EXPECT_EQ(*(*zip)->read(1), text);
  // Same size and CRC-32, stored or deflated: the same hash.
  EXPECT_EQ((*zip)->members()[0].hash, (*zip)->members()[1].hash);
  // The hash is the declared size XORed with the CRC-32 moved to the upper 32 bits. Both come from
  // the directory, so listing needs no decompression.
  EXPECT_EQ(
      (*zip)->members()[0].hash,
      5000u ^ (std::uint64_t{crc32(0, reinterpret_cast<const Bytef*>(text.data()), 5000)} << 32));
  auto opener = (*zip)->opener();
  EXPECT_EQ(std::get<container::BytesContent>(*opener(2)).bytes, "x");
}

TEST(Zip, OnlyDirectoriesMeansNoMembers) {
  // A trailing backslash marks a directory just as a slash does.
  auto zip = Zip::create(fixtures::raw_zip({{"a/", ""}, {"b\\", ""}}));
  ASSERT_TRUE(zip);
  EXPECT_TRUE((*zip)->members().empty());
}

TEST(Zip, NamesAreUtf8OrCodePage437) {
  // A lone 0x82 is a continuation byte and so not valid UTF-8, which sends the second name to the
  // code page 437 reading. The first is valid as it stands and is kept without a flag.
  auto zip = Zip::create(fixtures::raw_zip({
      {"caf\xc3\xa9.txt", "1"},              // valid UTF-8, not flagged
      {"\x82t\x82.txt", "2"},                // CP437 é
      {"\xe2\x94\x80.txt", "3", 0, 0x0800},  // flagged UTF-8
  }));
  ASSERT_TRUE(zip) << zip.error().message();
  EXPECT_EQ(names_of(**zip), (std::vector<std::string>{"caf\xc3\xa9.txt", "\xc3\xa9t\xc3\xa9.txt",
                                                       "\xe2\x94\x80.txt"}));
}

TEST(Zip, NamesFlaggedUtf8ThatTheReaderRefusesAreReadAsTheyAre) {
  // libzip refuses this directory at first, so the listing comes from a copy with the flags
  // cleared. The escape-character name is still valid UTF-8 and keeps its raw bytes; the 0x82
  // names fall back to code page 437.
  auto zip = Zip::create(fixtures::raw_zip({
      {"ok.txt", "1", 0, 0x0800},
      {"\x82t\x82.txt", "2", 0, 0x0800},  // flagged, not UTF-8: code page 437
      {"\x1b\xc2\x9b", "3", 0, 0x0800},  // UTF-8 holding a control character
      {"\x82", "4"},
  }));
  ASSERT_TRUE(zip) << zip.error().message();
  EXPECT_EQ(names_of(**zip),
            (std::vector<std::string>{"ok.txt", "\xc3\xa9t\xc3\xa9.txt", "\x1b\xc2\x9b", "\xc3\xa9"}));
  EXPECT_EQ(*(*zip)->read(1), "2");
  EXPECT_EQ(*(*zip)->read(2), "3");
  // The static name listing does its own retry with the flags cleared, apart from the one in
  // create.
  EXPECT_EQ(Zip::names(fixtures::raw_zip({{"\x82", "x", 0, 0x0800}})),
            (std::optional<std::vector<std::string>>{{"\xc3\xa9"}}));
}

// A ZIP64 archive whose end record claims 2^40 entries.
std::string claiming_many_entries() {
  std::string z = fixtures::raw_zip({{"a", "x", 0, 0, true}});
  const std::size_t record = z.find(std::string("PK\x06\x06", 4));
  // The ZIP64 end record holds the entry count twice, for this disk at 24 and in total at 32; both
  // are changed so that they agree.
  for (std::size_t field : {record + 24, record + 32}) {
    std::string count;
    fixtures::put64(count, std::uint64_t{1} << 40);
    z.replace(field, 8, count);
  }
  return z;
}

TEST(Zip, DirectoryErrors) {
  struct Case {
    std::string bytes;
    std::string message_start;
  };
  // Sizes are judged as declared, though each entry stores one byte. Two of 300 MiB pass singly
  // but sum to 629145600, over the cap of 536870912. Ten billion does not fit in 32 bits, hence
  // the ZIP64 entry.
  const Case cases[] = {
      {"PK\x03\x04 this is not an archive", "reading the zip's directory: "},
      {fixtures::raw_zip({{"a", "x", 300u << 20}, {"b", "y", 300u << 20}}),
       "expands past 536870912 bytes"},
      {fixtures::raw_zip({{"huge", "x", 10'000'000'000ull, 0, true}}),
       "expands past 536870912 bytes"},
      {claiming_many_entries(), "reading the zip's directory: "},
  };
  for (const Case& c : cases) {
    auto zip = Zip::create(c.bytes);
    ASSERT_FALSE(zip) << c.message_start;
    // Compares just the start, since libzip's own text follows the context.
    EXPECT_EQ(zip.error().message().substr(0, c.message_start.size()), c.message_start);
  }
}

TEST(Zip, AnEntryWhoseDataCannotBeLocatedFailsTheListing) {
  const std::string good = fixtures::raw_zip({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  std::string bad = good;
  const std::size_t second = 30 + 1 + 1;  // after the first local header, name and data
  ASSERT_EQ(bad.substr(second, 4), std::string("PK\x03\x04", 4));
  // Spoils the signature of the local header at offset 32. The central directory is untouched, so
  // libzip still opens the archive and the failure comes from the local header check.
  bad[second + 2] = 'X';
  auto zip = Zip::create(bad);
  ASSERT_FALSE(zip) << "listed " << (*zip)->members().size();
  EXPECT_EQ(zip.error().chain().front(), "reading the zip") << zip.error().message();
  // An encrypted entry is located, though it does not open.
  EXPECT_TRUE(Zip::create(fixtures::zip({{"secret", "x", ZIP_CM_DEFLATE, ZIP_FL_ENC_GUESS, ZIP_EM_AES_256}})));
}

TEST(Zip, DamagedDirectoriesListOrFail) {
  // The flagged 0x82 name forces the retry with cleared flags, and the ZIP64 entries mix both
  // entry layouts, so the damage below reaches those paths too.
  const std::string whole =
      fixtures::raw_zip({{"\x82", "x", 0, 0x0800, true}, {"b", "yy", 0, 0x0800}, {"c", "z", 0, 0, true}});
  ASSERT_TRUE(Zip::create(whole));
  for (std::size_t n = 0; n < whole.size(); ++n) {
    (void)Zip::create(whole.substr(0, n));
    (void)Zip::create(whole.substr(n));
    // Flips the lowest bit, the highest bit and then all eight bits of the byte. No outcome is
    // asserted: a damaged archive may list or fail, and its members may read or not, as long as
    // the process survives.
    for (const char flip : {'\x01', '\x80', '\xff'}) {
      std::string damaged = whole;
      damaged[n] = static_cast<char>(damaged[n] ^ flip);
      if (auto zip = Zip::create(damaged)) {
        for (std::size_t i = 0; i < (*zip)->members().size(); ++i) (void)(*zip)->read(i);
      }
    }
  }
}

TEST(Zip, Zip64EntriesAreListedAndRead) {
  auto zip = Zip::create(fixtures::raw_zip({{"big.txt", "hello\n", 0, 0, true}, {"small", "x"}}));
  ASSERT_TRUE(zip) << zip.error().message();
  EXPECT_EQ(names_of(**zip), (std::vector<std::string>{"big.txt", "small"}));
  EXPECT_EQ(*(*zip)->read(0), "hello\n");
}

TEST(Zip, EncryptedMembersDoNotOpenAndTheOthersDo) {
  // Names and sizes are readable without a password, so the listing succeeds. The failed read
  // hands its parsed directory back, and the next read can use it.
  auto zip = Zip::create(
      fixtures::zip({{"secret.txt", "hidden", ZIP_CM_DEFLATE, ZIP_FL_ENC_GUESS, ZIP_EM_AES_256},
                     {"plain.txt", "open"}}));
  ASSERT_TRUE(zip) << zip.error().message();
  EXPECT_FALSE((*zip)->read(0));
  EXPECT_EQ(*(*zip)->read(1), "open");
}

TEST(Zip, ReadsFailOnCorruptDataAndPastTheBudget) {
  std::string bytes = fixtures::raw_zip({{"a.txt", "abcdef"}});
  // Skips the 30-byte local header and the 5-byte name to reach the third data byte. Listing does
  // not look at the data, so create still succeeds.
  bytes[30 + 5 + 2] ^= 0x55;  // one byte of the stored data: the CRC-32 no longer matches
  auto zip = Zip::create(bytes);
  ASSERT_TRUE(zip);
  auto corrupt = (*zip)->read(0);
  ASSERT_FALSE(corrupt);
  EXPECT_EQ(corrupt.error().chain().front(), "decompressing");

  auto big = Zip::create(fixtures::zip({{"zeros", std::string(3 << 20, '\0')}, {"small", "x"}}));
  ASSERT_TRUE(big);
  // With full chunks of 1 MiB, two charges leave 524288 bytes and the third is refused. A refused
  // charge takes nothing, so the one-byte member still fits afterwards.
  Budget budget(5 << 19);  // two chunks and a half
  // Reads charge whichever budget is current on this thread, so the guard has to stay alive
  // through them.
  auto entered = budget.enter();
  auto past = (*big)->read(0);
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().message(), "the diff expands past 2621440 bytes");
  EXPECT_EQ(*(*big)->read(1), "x");
}

}  // namespace
}  // namespace diff::content::archive
