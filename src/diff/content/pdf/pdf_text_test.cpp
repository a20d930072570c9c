/*
 * Compares the UTF-8 from pdf_text with byte strings that range from a surrogate pair to a lone
 * half. Strings holding a zero byte carry an explicit length, or they would end there; the odd
 * fifth byte is dropped.
 */
#include "diff/content/pdf/pdf_text.h"

#include <gtest/gtest.h>

namespace diff::content::pdf {
namespace {

TEST(PdfText, Utf16AfterTheMarkElseLatin1) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  for (const Case& c : {
           Case{std::string("\xFE\xFF\0A\0\xE9", 6), "A\xC3\xA9"},
           Case{std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},
           Case{std::string("\xFE\xFF\xD8\x3D\0A", 6), "\xEF\xBF\xBD" "A"},
           Case{std::string("\xFE\xFF\0A\0", 5), "A"},
           Case{"\xFE\xFF", ""},
           Case{"caf\xE9", "caf\xC3\xA9"},
           Case{"\xFE", "\xC3\xBE"},
       }) {
    EXPECT_EQ(pdf_text(c.bytes), c.text);
  }
}

}  // namespace
}  // namespace diff::content::pdf
