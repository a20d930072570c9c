/*
 * Checks the label lookup, the choice of an encoding and the strict conversions, mostly through
 * tables of cases. The tests build on each other's subject: the converter and codec tests get
 * their encodings from lookup_label, so a broken lookup shows up there too.
 */
#include <gtest/gtest.h>

#include "encoding/choose.h"
#include "encoding/codec.h"
#include "encoding/labels.h"

namespace encoding {
namespace {

// Covers trimming, case folding and labels that must stay unknown. A blank inside, as in "utf 8",
// is not trimmed, and an empty label finds nothing.
TEST(Labels, LookupIgnoresCaseAndBlanks) {
  const struct {
    const char* label;
    const char* name;  // null: unknown
  } cases[] = {
      {"utf-8", "UTF-8"},         {" \tUTF8\n", "UTF-8"},        {"Latin1", "windows-1252"},
      {"us-ascii", "windows-1252"}, {"SJIS", "Shift_JIS"},       {"utf-16", "UTF-16LE"},
      {"utf-16be", "UTF-16BE"},   {"ks_c_5601-1987", "EUC-KR"}, {"iso-8859-16", nullptr},
      {"replacement", nullptr},   {"utf 8", nullptr},            {"", nullptr},
  };
  for (const auto& c : cases) {
    const Encoding* e = lookup_label(c.label);
    if (c.name == nullptr) {
      EXPECT_EQ(e, nullptr) << c.label;
    } else {
      ASSERT_NE(e, nullptr) << c.label;
      EXPECT_EQ(e->name, c.name) << c.label;
    }
  }
}

TEST(Labels, EveryKnownEncodingHasAWorkingConverter) {
  // One label for each table entry but UTF-8, which does not go through ICU. A new entry needs a
  // label here, or a converter name that ICU does not know would show up first at run time.
  for (const char* label : {"ibm866", "latin2", "latin3", "latin4", "cyrillic", "arabic", "greek",
                            "hebrew", "logical", "latin6", "iso-8859-13", "iso-8859-14", "l9",
                            "koi8-r", "koi8-u", "mac", "tis-620", "cp1250", "cp1251", "cp1252",
                            "cp1253", "cp1254", "cp1255", "cp1256", "cp1257", "cp1258",
                            "x-mac-cyrillic", "gbk", "gb18030", "big5", "euc-jp", "iso-2022-jp",
                            "sjis", "euc-kr", "utf-16be", "utf-16le"}) {
    const Encoding* e = lookup_label(label);
    ASSERT_NE(e, nullptr) << label;
    auto bytes = encode("abc", *e);
    ASSERT_TRUE(bytes.has_value()) << label << ": " << bytes.error().message();
    auto text = decode(*bytes, *e);
    ASSERT_TRUE(text.has_value()) << label;
    EXPECT_EQ(*text, "abc") << label;
  }
}

// The cases set neighbours in the order of choice against each other: a UTF-16 mark wins over the
// named windows-1252, and that name wins over bytes that are valid UTF-8.
TEST(Choose, MarkThenUserThenUtf8ThenDetector) {
  const Encoding* cp1252 = lookup_label("windows-1252");
  const struct {
    std::string bytes;
    const Encoding* user;
    std::optional<Bom> bom;
    std::string_view name;
  } cases[] = {
      // As rg does, the named encoding reads what follows a UTF-8 mark.
      {"\xEF\xBB\xBFx", cp1252, Bom::Utf8, "windows-1252"},
      {"\xEF\xBB\xBFx", nullptr, Bom::Utf8, "UTF-8"},
      {"\xFF\xFE\x00\x00", nullptr, Bom::Utf16le, "UTF-16LE"},
      {"\xFE\xFFx", cp1252, Bom::Utf16be, "UTF-16BE"},
      {"\xEF\xBB", nullptr, std::nullopt, "UTF-8"},  // too short for a mark; undecodable
      {"caf\xC3\xA9", cp1252, std::nullopt, "windows-1252"},
      {"plain ascii\n", nullptr, std::nullopt, "UTF-8"},
      {"", nullptr, std::nullopt, "UTF-8"},
      {"caf\xC3\xA9", nullptr, std::nullopt, "UTF-8"},
  };
  for (const auto& c : cases) {
    const Chosen chosen = choose_encoding(c.bytes, c.user);
    EXPECT_EQ(chosen.bom, c.bom) << c.bytes;
    EXPECT_EQ(chosen.encoding->name, c.name) << c.bytes;
  }
}

// Both directions must fail on what they cannot map, with messages that callers can show as they
// are.
TEST(Codec, StrictBothWays) {
  EXPECT_EQ(decode("\xFF", utf8()).error().outermost(), "malformed UTF-8");
  // A lone lead byte of a two-byte form.
  EXPECT_FALSE(decode("a\x82", *lookup_label("sjis")).has_value());
  // Units D800 and 0041: a high surrogate followed by "A". The length is given because of the zero
  // bytes, and the literal is split so that "A" is not read as another hex digit.
  EXPECT_FALSE(decode(std::string("\x00\xD8" "A\0", 4), utf16le()).has_value());  // lone surrogate
  // The same surrogate at the very end, with no unit after it.
  EXPECT_FALSE(decode(std::string("\x00\xD8", 2), utf16le()).has_value());
  EXPECT_EQ(encode("\xE2\x82\xAC", *lookup_label("latin2")).error().outermost(),
            "U+20AC cannot be written in ISO-8859-2");
  // No mark is written: the caller writes the one the file had.
  EXPECT_EQ(*encode("a", utf16be()), std::string("\0a", 2));
}

}  // namespace
}  // namespace encoding
