/*
 * Writes a font's naming strings and its global metrics as text listings. For the names, the
 * record directory is read first, then one record is chosen per label by its language, and only
 * the chosen one is decoded. For the metrics, vertical values come from "OS/2" or "hhea" by a
 * chain of fallbacks. Damaged or short tables lead to missing lines, empty values, zeros or "-"
 * instead of an error.
 */
#include "diff/content/font/listings.h"

#include <fmt/format.h>
#include <unicode/ucnv.h>

#include <array>
#include <string_view>
#include <utility>

#include "common/utf8.h"
#include "diff/content/shortest_float.h"
#include "diff/content/utf16.h"

namespace diff::content::font {

namespace {

// Label and name id, in the order of the listing, which is not the order of the ids.
constexpr std::array<std::pair<std::string_view, std::uint16_t>, 11> kNames{{
    {"family", 1},
    {"style", 2},
    {"full name", 4},
    {"version", 5},
    {"PostScript name", 6},
    {"copyright", 0},
    {"trademark", 7},
    {"manufacturer", 8},
    {"designer", 9},
    {"license", 13},
    {"license URL", 14},
}};

// Only whether a tag is "en-US", "en", another or none decides a choice,
// so the common languages are enough.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 24> kWindows{{
    {0x0409, "en-US"}, {0x0809, "en-GB"}, {0x0C09, "en-AU"}, {0x1009, "en-CA"},
    {0x1409, "en-NZ"}, {0x1809, "en-IE"}, {0x0407, "de-DE"}, {0x040C, "fr-FR"},
    {0x0410, "it-IT"}, {0x0C0A, "es-ES"}, {0x040A, "es-ES_tradnl"}, {0x0416, "pt-BR"},
    {0x0816, "pt-PT"}, {0x0413, "nl-NL"}, {0x041D, "sv-SE"}, {0x0406, "da-DK"},
    {0x0414, "nb-NO"}, {0x040B, "fi-FI"}, {0x0415, "pl-PL"}, {0x0419, "ru-RU"},
    {0x0411, "ja-JP"}, {0x0412, "ko-KR"}, {0x0804, "zh-CN"}, {0x0404, "zh-TW"},
}};
// The position is the Macintosh language id, so "ja" must stay at 11.
constexpr std::array<std::string_view, 12> kMacintosh{
    "en", "fr", "de", "it", "nl", "sv", "es", "da", "pt", "no", "he", "ja",
};

// A Mac Roman byte becomes at most three bytes of UTF-8, so the buffer holds any result and a
// terminator; 0x8E, for one, becomes the two bytes C3 A9. A failed conversion gives an empty
// string.
std::string mac_roman(std::string_view bytes) {
  std::string out(bytes.size() * 3 + 1, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t length =
      ucnv_convert("UTF-8", "macintosh", out.data(), static_cast<std::int32_t>(out.size()),
                   bytes.data(), static_cast<std::int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}


// The six fields stand in the order of the 12-byte record, as they are filled by position.
struct NameRecord {
  std::uint16_t platform, encoding, language, id, length, offset;
};

}  // namespace

// An id missing from the tables gives no tag, which the choice of a record treats like a record
// without language.
std::optional<std::string> language_tag(std::uint16_t platform, std::uint16_t language) {
  if (platform == 3) {
    for (auto [id, tag] : kWindows) {
      if (id == language) return std::string(tag);
    }
  } else if (platform == 1 && language < kMacintosh.size()) {
    return std::string(kMacintosh[language]);
  }
  return std::nullopt;
}

std::string names(const Face& face) {
  const Bytes table = face.table("name");
  const std::uint16_t format = table.u16(0);
  const std::uint16_t count = table.u16(2);
  const std::uint16_t storage = table.u16(4);
  std::vector<NameRecord> records;
  // Reading stops at the first record that does not fit whole, whatever the count says.
  for (std::uint32_t i = 0; i < count && table.holds(6 + i * 12, 12); ++i) {
    const std::uint32_t at = 6 + i * 12;
    records.push_back({table.u16(at), table.u16(at + 2), table.u16(at + 4), table.u16(at + 6),
                       table.u16(at + 8), table.u16(at + 10)});
  }
  // The table's own tags start after the full directory: a count of 2 puts their number at 30 and
  // the first length and offset pair at 32. Only format 1 has them.
  const std::uint32_t tags_at = 6 + std::uint32_t{count} * 12;
  const std::uint16_t tag_count = format == 1 ? table.u16(tags_at) : 0;

  // Finds a string in the storage area, for record values and language tags alike. The sum is made
  // in 64 bits so that it cannot wrap, and a string reaching past the table gives nullopt.
  auto string_of = [&](std::uint16_t length, std::uint16_t offset) -> std::optional<std::string_view> {
    const std::uint64_t at = std::uint64_t{storage} + offset;
    if (!table.holds(at, length)) return std::nullopt;
    return table.slice(at, length).view();
  };
  auto language_of = [&](const NameRecord& r) -> std::optional<std::string> {
    if (r.platform == 0) return std::nullopt;
    // Ids from 0x8000 index the table's own tags, so 0x8001 is the second one.
    if (r.language >= 0x8000) {
      const std::uint32_t index = r.language - 0x8000u;
      if (index >= tag_count) return std::nullopt;
      const std::uint32_t at = tags_at + 2 + index * 4;
      auto raw = string_of(table.u16(at), table.u16(at + 2));
      if (!raw) return std::nullopt;
      return utf16be_to_utf8(*raw);
    }
    return language_tag(r.platform, r.language);
  };
  // Decodes by platform and encoding: UTF-16BE for platform 0 and three Windows encodings, Mac
  // Roman for platform 1 with encoding 0. Anything else, or a string outside the table, becomes
  // empty, but its line is still listed.
  auto decoded = [&](const NameRecord& r) -> std::string {
    auto raw = string_of(r.length, r.offset);
    if (!raw) return {};
    const bool utf16 = r.platform == 0 ||
                       (r.platform == 3 && (r.encoding == 0 || r.encoding == 1 || r.encoding == 10));
    if (utf16) return utf16be_to_utf8(*raw);
    if (r.platform == 1 && r.encoding == 0) return mac_roman(*raw);
    return {};
  };

  std::string listing;
  for (auto [label, id] : kNames) {
    const NameRecord* chosen = nullptr;
    int best = -1;
    bool first = true;
    // "en-US" ends the search at once. Otherwise "en" scores 2, no language 1, and another
    // language 0 if it is the first record with this id, else -1, which cannot beat the starting
    // score. Among equal scores the earlier record stays, since only a higher one replaces it.
    // With German, then French, then no language, the German record is taken first and the last
    // one replaces it.
    for (const NameRecord& r : records) {
      if (r.id != id) continue;
      const auto language = language_of(r);
      if (language == "en-US") {
        chosen = &r;
        break;
      }
      int score = -1;
      if (language == "en") {
        score = 2;
      } else if (!language) {
        score = 1;
      } else if (first) {
        score = 0;
      }
      // Cleared after any record with this id, so a later foreign language cannot score 0 even
      // when the first record was of another kind.
      first = false;
      if (score > best) {
        best = score;
        chosen = &r;
      }
    }
    if (!chosen) continue;
    fmt::format_to(std::back_inserter(listing), "{}: {}\n", label, common::trim_white_space(decoded(*chosen)));
  }
  return listing;
}

std::string metrics(const Face& face) {
  const Bytes head = face.table("head");
  const Bytes maxp = face.table("maxp");
  const Bytes hhea = face.table("hhea");
  const Bytes os2 = face.table("OS/2");
  const Bytes post = face.table("post");

  const unsigned units = head.size() >= 54 ? head.u16(18) : 0;
  const unsigned glyphs = maxp.size() >= 6 ? maxp.u16(4) : 0;
  const bool has_os2 = os2.size() >= 78;
  const std::int16_t typo_ascender = os2.i16(68);
  const std::int16_t typo_descender = os2.i16(70);
  const std::int16_t typo_gap = os2.i16(72);
  float ascent, descent, gap;
  // Bit 7 of the field at 62 puts the typographic values ahead of "hhea", even when "hhea" has its
  // own.
  if (has_os2 && (os2.u16(62) & 0x80)) {
    ascent = typo_ascender;
    descent = typo_descender;
    gap = typo_gap;
  } else {
    ascent = hhea.i16(4);
    descent = hhea.i16(6);
    gap = hhea.i16(8);
    // With both "hhea" heights zero, the typographic values step in if either is set.
    if (ascent == 0 && descent == 0 && has_os2) {
      if (typo_ascender != 0 || typo_descender != 0) {
        ascent = typo_ascender;
        descent = typo_descender;
        gap = typo_gap;
      } else {
        // The last resort is the unsigned pair at 74 and 76. The second counts downwards as a
        // positive number, so 300 becomes a descent of -300. The line gap stays that of "hhea".
        ascent = os2.u16(74);
        descent = -static_cast<float>(os2.u16(76));
      }
    }
  }
  // The x and cap heights came with version 2, at offsets 86 and 88.
  auto v2_field = [&](std::size_t at) -> std::string {
    if (os2.u16(0) < 2 || !os2.holds(at, 2)) return "-";
    return shortest_float(os2.i16(at));
  };
  // The angle is a 16.16 fixed-point number: -786432 / 65536 is -12. Without it the angle is 0.
  const float italic = post.holds(4, 4) ? static_cast<float>(post.i32(4) / 65536.0) : 0.0f;
  return fmt::format(
      "units per em: {}\nglyphs: {}\nascent: {}\ndescent: {}\nline gap: {}\ncap height: {}\n"
      "x height: {}\nitalic angle: {}\n",
      units, glyphs, shortest_float(ascent), shortest_float(descent), shortest_float(gap),
      v2_field(88), v2_field(86), shortest_float(italic));
}

}  // namespace diff::content::font
