/*
 * Holds a fixed table of encodings and finds entries in it, by label in lookup_label and by exact
 * name or position for the three accessors. A lookup trims and lowercases the label, then compares
 * it with the labels of one entry after another. Results point into the table, so they last as
 * long as the program and can be compared by address, as the codec does for UTF-8. UTF-8 has to
 * stay the first entry, since utf8() takes it by position.
 */
#include "encoding/labels.h"

#include <string>


namespace encoding {
namespace {

// `labels` must be in lower case and parted by single spaces: lookup_label lowercases just its
// argument, and a doubled space would make an empty label that blank input matches.
struct Entry {
  Encoding encoding;
  std::string_view labels;  // separated by spaces
};

// ISO-8859-16 is missing: ICU ships no converter for it. The "replacement"
// labels are missing too: that encoding decodes every file to one U+FFFD.
const Entry kEntries[] = {
    {{"UTF-8", "UTF-8"},
     "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8"},
    {{"IBM866", "IBM866"}, "866 cp866 csibm866 ibm866"},
    {{"ISO-8859-2", "ISO-8859-2"},
     "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2"},
    {{"ISO-8859-3", "ISO-8859-3"},
     "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3"},
    {{"ISO-8859-4", "ISO-8859-4"},
     "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4"},
    {{"ISO-8859-5", "ISO-8859-5"},
     "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 iso_8859-5:1988"},
    {{"ISO-8859-6", "ISO-8859-6"},
     "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e iso-8859-6-i iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987"},
    {{"ISO-8859-7", "ISO-8859-7"},
     "csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 iso88597 iso_8859-7 iso_8859-7:1987 sun_eu_greek"},
    {{"ISO-8859-8", "ISO-8859-8"},
     "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 iso88598 iso_8859-8 iso_8859-8:1988 visual"},
    {{"ISO-8859-8-I", "ISO-8859-8"}, "csiso88598i iso-8859-8-i logical"},
    {{"ISO-8859-10", "ISO-8859-10"},
     "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6"},
    {{"ISO-8859-13", "ISO-8859-13"}, "iso-8859-13 iso8859-13 iso885913"},
    {{"ISO-8859-14", "ISO-8859-14"}, "iso-8859-14 iso8859-14 iso885914"},
    {{"ISO-8859-15", "ISO-8859-15"},
     "csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9"},
    {{"KOI8-R", "KOI8-R"}, "cskoi8r koi koi8 koi8-r koi8_r"},
    {{"KOI8-U", "KOI8-U"}, "koi8-ru koi8-u"},
    {{"macintosh", "macintosh"}, "csmacintosh mac macintosh x-mac-roman"},
    {{"windows-874", "windows-874"},
     "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874"},
    {{"windows-1250", "windows-1250"}, "cp1250 windows-1250 x-cp1250"},
    {{"windows-1251", "windows-1251"}, "cp1251 windows-1251 x-cp1251"},
    {{"windows-1252", "windows-1252"},
     "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 iso88591 iso_8859-1 iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252"},
    {{"windows-1253", "windows-1253"}, "cp1253 windows-1253 x-cp1253"},
    {{"windows-1254", "windows-1254"},
     "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 l5 latin5 windows-1254 x-cp1254"},
    {{"windows-1255", "windows-1255"}, "cp1255 windows-1255 x-cp1255"},
    {{"windows-1256", "windows-1256"}, "cp1256 windows-1256 x-cp1256"},
    {{"windows-1257", "windows-1257"}, "cp1257 windows-1257 x-cp1257"},
    {{"windows-1258", "windows-1258"}, "cp1258 windows-1258 x-cp1258"},
    {{"x-mac-cyrillic", "x-mac-cyrillic"}, "x-mac-cyrillic x-mac-ukrainian"},
    {{"GBK", "GBK"},
     "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk"},
    {{"gb18030", "GB18030"}, "gb18030"},
    {{"Big5", "Big5-HKSCS"}, "big5 big5-hkscs cn-big5 csbig5 x-x-big5"},
    {{"EUC-JP", "EUC-JP"}, "cseucpkdfmtjapanese euc-jp x-euc-jp"},
    {{"ISO-2022-JP", "ISO-2022-JP"}, "csiso2022jp iso-2022-jp"},
    {{"Shift_JIS", "windows-31j"},
     "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis"},
    {{"EUC-KR", "windows-949"},
     "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 ksc_5601 windows-949"},
    {{"UTF-16BE", "UTF-16BE"}, "unicodefffe utf-16be"},
    {{"UTF-16LE", "UTF-16LE"},
     "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le"},
};

// Matches the entry's `name` exactly, case included, not its labels. A name that is not in the
// table gives UTF-8 instead of an error, so a renamed UTF-16 entry needs its accessor changed
// along with it.
const Encoding& by_name(std::string_view name) {
  for (const auto& e : kEntries) {
    if (e.encoding.name == name) return e.encoding;
  }
  return kEntries[0].encoding;
}

// Vertical tab and Unicode spaces do not count as blanks and so stay part of the label.
bool is_ascii_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

}  // namespace

// Gives null for a label that is unknown, empty or made of blanks alone. " \tUTF8\n" becomes
// "utf8" and finds the first entry.
const Encoding* lookup_label(std::string_view label) {
  while (!label.empty() && is_ascii_blank(label.front())) label.remove_prefix(1);
  while (!label.empty() && is_ascii_blank(label.back())) label.remove_suffix(1);
  std::string lower(label);
  for (char& c : lower) {
    // Folded by hand so that the locale has no say; bytes outside A to Z pass unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const auto& e : kEntries) {
    std::string_view rest = e.labels;
    while (!rest.empty()) {
      // For "cp866" in "866 cp866 csibm866 ibm866" the first space is at 3 and "866" differs; the
      // rest then starts at "cp866", which matches in the second round.
      const std::size_t space = rest.find(' ');
      if (rest.substr(0, space) == lower) return &e.encoding;
      // The last label has no space after it. As npos + 1 wraps to 0, substr would then return the
      // same rest again and the loop would not end.
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
  }
  return nullptr;
}

const Encoding& utf8() { return kEntries[0].encoding; }
// The bare label "utf-16" finds this entry too, so without a stated byte order little-endian is
// taken.
const Encoding& utf16le() { return by_name("UTF-16LE"); }
const Encoding& utf16be() { return by_name("UTF-16BE"); }

}  // namespace encoding
