#include "diff/content/catalog/qm.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace diff::content::catalog {
namespace {

constexpr std::string_view kMagic =
    "\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd";

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
// A field carrying a string.
std::string field(std::uint8_t tag, std::string_view data) {
  return std::string(1, static_cast<char>(tag)) + be32(static_cast<std::uint32_t>(data.size())) +
         std::string(data);
}
std::string utf16(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c >> 8));
    out.push_back(static_cast<char>(c & 0xFF));
  }
  return out;
}
std::string block(std::uint8_t tag, std::string_view data) { return field(tag, data); }
std::string qm(std::string_view messages) {
  return std::string(kMagic) + block(0x42, "hash table") + block(0x69, messages);
}
const std::string kEnd = "\x01";

TEST(QmMessages, KeysFromContextSourceHashAndComment) {
  const std::string messages =
      field(7, "Dialog") + field(6, "Open") + field(3, utf16(u"Öffnen")) + kEnd +
      // No source text: the hash stands in.
      std::string("\x05") + be32(0xBEEF) + field(3, utf16(u"x")) + kEnd +
      // Neither source nor hash.
      field(8, "a comment") + kEnd +
      // Two forms; a source given twice keeps the later.
      field(2, "old") + field(2, "%n file") + field(3, utf16(u"%n Datei")) +
      field(3, utf16(u"%n Dateien")) + kEnd +
      // A one-byte translation adds no form; the no-string length adds an
      // empty one.
      field(6, "odd") + field(3, "Z") + std::string("\x03") + be32(0xFFFFFFFF) +
      field(3, utf16(u"x")) + kEnd +
      // A pair, an unpaired surrogate and an odd last byte.
      field(6, "u") + field(3, utf16(u"\U0001F600") + utf16(u"\xD800") + "!") + kEnd +
      // A message the block ends inside is dropped.
      field(6, "open at the end");
  auto got = qm_messages(qm(messages));
  ASSERT_TRUE(got) << got.error().message();
  EXPECT_EQ(*got, (std::vector<Message>{
                      {"Dialog | Open", "Öffnen"},
                      {"(hash 0000beef)", "x"},
                      {"(hash -) | a comment", ""},
                      {"%n file", "%n Datei\n%n Dateien"},
                      {"odd", "\nx"},
                      {"u", "😀\uFFFD"},
                  }));
}

TEST(QmMessages, ShortFilesAndFilesWithoutMessagesAreEmpty) {
  for (const std::string& bytes :
       {std::string(kMagic) + "1234", std::string(kMagic) + block(0x42, "x"),
        std::string(kMagic) + block(0x42, "") + "abcd"}) {
    auto got = qm_messages(bytes);
    ASSERT_TRUE(got) << got.error().message();
    EXPECT_TRUE(got->empty());
  }
}

TEST(QmMessages, TheLastMessagesBlockCounts) {
  const std::string bytes = std::string(kMagic) + block(0x69, field(6, "first") + kEnd) +
                            block(0x69, field(6, "second") + kEnd);
  EXPECT_EQ(*qm_messages(bytes), (std::vector<Message>{{"second", ""}}));
}

TEST(QmMessages, EveryBoundIsCheckedWithItsMessage) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  const std::string good = field(6, "Open") + kEnd;
  const Case cases[] = {
      {std::string(kMagic) + "\x69" + be32(100) + "short", "a .qm block past the end"},
      {std::string(kMagic) + "\x69" + be32(0xFFFFFFFF) + "short", "a .qm block past the end"},
      {qm("\x06\x00\x00"), "a short .qm"},
      {qm("\x05\x00\x00\x00"), "a short .qm"},
      {qm(std::string("\x06") + be32(10) + "abc"), "a .qm field past the end"},
      {qm(std::string("\x03") + be32(0xFFFFFFFE) + "abc"), "a .qm field past the end"},
      {qm(good + "\x09" + be32(0)), "a .qm message field of unknown tag 0x9"},
      {qm("\xab" + be32(0)), "a .qm message field of unknown tag 0xab"},
      // The value is read before the tag is looked at.
      {qm("\xab"), "a short .qm"},
  };
  for (const Case& c : cases) {
    auto got = qm_messages(c.bytes);
    ASSERT_FALSE(got) << c.message;
    EXPECT_EQ(got.error().message(), c.message);
  }
}

TEST(QmMessages, TextPastTheCatalogLimitFails) {
  // Every one-byte empty message has the eight-byte key "(hash -)", so keys
  // outgrow the file: 4n + 1 MiB is passed a little above 262,000 of them.
  const std::string ok = qm(std::string(200'000, '\x01'));
  auto fine = qm_messages(ok);
  ASSERT_TRUE(fine) << fine.error().message();
  EXPECT_EQ(fine->size(), 200'000u);

  const std::string bomb = qm(std::string(300'000, '\x01'));
  auto failed = qm_messages(bomb);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(),
            fmt::format("a catalog of more than {} bytes of text", 4 * bomb.size() + (1 << 20)));
}

}  // namespace
}  // namespace diff::content::catalog
