/*
 * Tests mo_messages() in two ways: on real catalogs compiled by msgfmt, skipped where that tool is
 * missing, and on small files laid out by mo() and then damaged with set_word(). The first kind
 * covers both byte orders and a full diff, the second the text rules and each error message.
 */
#include "diff/content/catalog/mo.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "diff/content/content_diff.h"
#include "testing/tool_output.h"

namespace diff::content::catalog {
namespace {

// Five entries: the header, "Open" with and without a context, a plural, and a text with a line
// feed.
constexpr std::string_view kPo = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"PO-Revision-Date: 2024-01-01\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

msgctxt "menu"
msgid "Open"
msgstr "Öffnen"

msgid "Open"
msgstr "Aufmachen"

msgid "%d file"
msgid_plural "%d files"
msgstr[0] "%d Datei"
msgstr[1] "%d Dateien"

msgid "two\nlines"
msgstr "zwei\nZeilen"
)";

// Empty when the tool gives no output, which callers take as a reason to skip.
std::optional<std::string> msgfmt(std::string_view po, bool big_endian = false) {
  std::vector<std::string> argv{"msgfmt", "-o", "out.mo", "in.po"};
  if (big_endian) argv.insert(argv.begin() + 1, "--endianness=big");
  return test_support::tool_output(argv, {{"in.po", std::string(po)}}, "out.mo");
}

std::vector<std::string> keys(const std::vector<Message>& messages) {
  std::vector<std::string> out;
  for (const auto& m : messages) out.push_back(m.first);
  return out;
}

TEST(MoMessages, KeysAndTextsOfBothByteOrders) {
  const auto little = msgfmt(kPo);
  const auto big = msgfmt(kPo, true);
  if (!little || !big) GTEST_SKIP() << "msgfmt is not installed";
  // Equal bytes would mean the endianness option had no effect and the comparison below proved
  // nothing.
  ASSERT_NE(*little, *big);
  auto messages = mo_messages(*little);
  ASSERT_TRUE(messages) << messages.error().message();
  // msgfmt sorts by id string; a context sorts by its own bytes first.
  EXPECT_EQ(keys(*messages), (std::vector<std::string>{"(header)", "%d file", "Open", "menu | Open",
                                                       "two\\nlines"}));
  // Plural forms are split by a NUL in the file and by a line feed here.
  EXPECT_EQ((*messages)[1].second, "%d Datei\n%d Dateien");
  EXPECT_EQ((*messages)[3].second, "Öffnen");
  EXPECT_EQ((*messages)[4].second, "zwei\nZeilen");
  EXPECT_NE((*messages)[0].second.find("PO-Revision-Date"), std::string::npos);
  auto from_big = mo_messages(*big);
  ASSERT_TRUE(from_big);
  EXPECT_EQ(*from_big, *messages);
}

TEST(MoMessages, AChangedTranslationIsTheOneChangedMember) {
  std::string edited(kPo);
  edited.replace(edited.find("Aufmachen"), 9, "Oeffnen");
  const auto before = msgfmt(kPo);
  // Compiled in the other byte order on purpose: members are compared by key and text, so only the
  // edited message may differ.
  const auto after = msgfmt(edited, true);
  if (!before || !after) GTEST_SKIP() << "msgfmt is not installed";
  auto compared = diff(*before, *after);
  ASSERT_TRUE(compared && *compared);
  const auto& c = std::get<container::ContainerDiff>((*compared)->value);
  EXPECT_EQ(c.family, Family::Catalogs);
  EXPECT_EQ(c.after->format, "MO");
  // Five messages less the edited one. "menu | Open" stays unchanged because its context gives it
  // a key of its own.
  EXPECT_EQ(c.unchanged, 4u);
  ASSERT_EQ(c.members.size(), 1u);
  EXPECT_EQ(c.members[0].key, "Open");
  EXPECT_EQ(c.members[0].status, container::MemberStatus::Changed);
  const auto& text = std::get<container::TextDetail>(*c.members[0].detail);
  EXPECT_EQ(text.removed, 1u);
  EXPECT_EQ(text.added, 1u);
}

// A little-endian MO file of (id, translation) pairs, strings after the
// tables.
std::string mo(const std::vector<std::pair<std::string, std::string>>& strings) {
  std::string out;
  // Appends the low byte first, so the files built here are little-endian on any host.
  const auto put = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  const auto n = static_cast<std::uint32_t>(strings.size());
  // Assigns rather than appends, so this must come before the first put().
  out = "\xde\x12\x04\x95";
  put(0);
  put(n);
  // The header is seven words, 28 bytes. The id table follows it, then the translation table after
  // 8 bytes per string.
  put(28);
  put(28 + 8 * n);
  // Size and offset of the hash table, which mo_messages() does not read.
  put(0);
  put(0);
  // Where the strings begin, past both tables: 60 for two messages.
  std::uint32_t at = 28 + 16 * n;
  std::string data;
  for (int table = 0; table < 2; ++table) {
    for (const auto& s : strings) {
      const std::string& str = table == 0 ? s.first : s.second;
      // The length leaves out the NUL that is appended after each string.
      put(static_cast<std::uint32_t>(str.size()));
      put(at + static_cast<std::uint32_t>(data.size()));
      data += str;
      data.push_back('\0');
    }
  }
  return out + data;
}

// Overwrites a little-endian word in place, so the file keeps its size and other offsets stay
// valid.
void set_word(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(MoMessages, ContextsPluralsNulsAndLossyText) {
  // Explicit lengths keep the embedded NULs, which a plain literal would end at. The plural id
  // "many" is dropped from the key, while both translation forms are kept.
  auto messages = mo_messages(mo({{"", "header"},
                                  {"ctx\x04id", "t"},
                                  {std::string("one\0many", 8), std::string("a\0b", 3)},
                                  {"\xff", "\xfe"}}));
  ASSERT_TRUE(messages) << messages.error().message();
  EXPECT_EQ(*messages,
            (std::vector<Message>{
                {"(header)", "header"}, {"ctx | id", "t"}, {"one", "a\nb"}, {"\uFFFD", "\uFFFD"}}));
}

TEST(MoMessages, EveryBoundIsCheckedWithItsMessage) {
  // 68 bytes: 28 of header, 32 of tables and four strings of two bytes each with their NUL.
  const std::string good = mo({{"a", "b"}, {"c", "d"}});
  struct Case {
    std::string bytes;
    std::string message;
  };
  std::vector<Case> cases;
  // Cuts into the word at 16, the offset of the translation table.
  cases.push_back({good.substr(0, 19), "a short .mo"});
  std::string many = good;
  // 68 / 16 is 4, so 5 is the smallest count refused.
  set_word(many, 8, static_cast<std::uint32_t>(good.size() / 16 + 1));
  cases.push_back(
      {many, fmt::format("a .mo of {} messages in {} bytes", good.size() / 16 + 1, good.size())});
  std::string table_out = good;
  // The table starts at 64, so the length word just fits and the offset word at 68 does not.
  set_word(table_out, 16, static_cast<std::uint32_t>(good.size() - 4));
  cases.push_back({table_out, "a short .mo"});
  std::string table_wrap = good;
  // Adding 4 in 32 bits would give 0 and read the header as an offset; 64-bit sums stay past the
  // end.
  set_word(table_wrap, 12, 0xFFFFFFFC);
  cases.push_back({table_wrap, "a short .mo"});
  std::string past = good;
  set_word(past, 28 + 8 + 4, static_cast<std::uint32_t>(good.size()));  // second id's offset
  cases.push_back({past, "a .mo string past the end"});
  std::string wrap = good;
  set_word(wrap, 28 + 4, 0xFFFFFFFF);  // first id at the last offset, one byte long
  cases.push_back({wrap, "a .mo string past the end"});
  std::string huge = good;
  set_word(huge, 28, 0x7FFFFFFF);  // a length past the text limit, checked first
  cases.push_back(
      {huge, fmt::format("a catalog of more than {} bytes of text", 4 * good.size() + (1 << 20))});
  for (const Case& c : cases) {
    auto messages = mo_messages(c.bytes);
    ASSERT_FALSE(messages) << c.message;
    EXPECT_EQ(messages.error().message(), c.message);
  }
  // Every cut but that of the last string's NUL leaves something out.
  for (std::size_t n = 0; n + 1 < good.size(); ++n)
    EXPECT_FALSE(mo_messages(good.substr(0, n))) << n;
  // The loop stops at 66 bytes, since a cut to 67 loses only a NUL that no string length covers.
  EXPECT_TRUE(mo_messages(good));
}

}  // namespace
}  // namespace diff::content::catalog
