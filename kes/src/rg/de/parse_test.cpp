/*
 * Tests the reading of rg's JSON lines, the message data types and the strict Base64 decoder. Most
 * parsing tests hand one line to `parse_message`, then inspect the message it gives or the start
 * of its error text. Two tests go through `both_readings`, which compares the combined entry point
 * with the general reader and sums up the result in one string. The last test does this for a
 * captured rg run, then checks chosen messages by their position in the file.
 */
#include "rg/de/parse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "rg/de/base64.h"
#include "rg/de/usual_line.h"

namespace rg::de {
namespace {

const std::string kStats =
    R"({"elapsed":{"secs":0,"nanos":5,"human":"0.000005s"},"searches":1,"searches_with_match":1,)"
    R"("bytes_searched":9,"bytes_printed":7,"matched_lines":1,"matches":2})";

// Pastes the members in unchecked, so the error cases can pass incomplete, repeated or ill-typed
// ones: `"absolute_offset":-1` becomes `{"type":"match","data":{"absolute_offset":-1}}`.
std::string match_line(const std::string& data_members) {
  return R"({"type":"match","data":{)" + data_members + "}}";
}

// In a raw literal `\n` stays a backslash and an `n`, so the JSON holds an escape. A line feed
// byte itself would be a control character, which a JSON string can't contain.
const std::string kMatchData =
    R"("path":{"text":"a.txt"},"lines":{"text":"foo\n"},"line_number":3,"absolute_offset":10,)"
    R"("submatches":[{"match":{"text":"foo"},"start":0,"end":3}])";

TEST(ParseMessage, KindsInEitherMemberOrder) {
  auto begin = parse_message(R"({"type":"begin","data":{"path":{"text":"a.txt"}}})");
  ASSERT_TRUE(begin) << begin.error().message();
  EXPECT_EQ(std::get<Begin>(*begin).path, ArbitraryData::text("a.txt"));

  auto usual = parse_message(match_line(kMatchData));
  // With `data` first, its members arrive before the kind that says how to read them, yet the
  // message must come out equal.
  auto swapped = parse_message(R"({"data":{)" + kMatchData + R"(},"type":"match"})");
  ASSERT_TRUE(usual) << usual.error().message();
  ASSERT_TRUE(swapped) << swapped.error().message();
  EXPECT_EQ(*usual, *swapped);
  const Match& m = std::get<Match>(*usual);
  EXPECT_EQ(m.lines, ArbitraryData::text("foo\n"));
  EXPECT_EQ(m.line_number, 3u);
  EXPECT_EQ(m.absolute_offset, 10u);
  ASSERT_EQ(m.submatches.size(), 1u);
  EXPECT_EQ(m.submatches[0], (SubMatch{ArbitraryData::text("foo"), 0, 3}));

  // `binary_offset` is left out altogether; its absence gives an empty optional, not a
  // missing-field error.
  auto end = parse_message(R"({"type":"end","data":{"path":{"text":"a"},"stats":)" + kStats + "}}");
  ASSERT_TRUE(end) << end.error().message();
  EXPECT_EQ(std::get<End>(*end).binary_offset, std::nullopt);
  EXPECT_EQ(std::get<End>(*end).stats.matches, 2u);
  EXPECT_EQ(std::get<End>(*end).stats.elapsed.human, "0.000005s");

  auto summary = parse_message(
      R"({"data":{"elapsed_total":{"human":"1s","nanos":5000000000,"secs":1},"stats":)" + kStats +
      R"(},"type":"summary"})");
  ASSERT_TRUE(summary) << summary.error().message();
  // More than a second, and more than 32 bits hold (4294967295); the value is kept as read and not
  // carried into `secs`.
  EXPECT_EQ(std::get<Summary>(*summary).elapsed_total.nanos, 5000000000u);
}

TEST(ParseMessage, UnknownMembersAndNullsAreSkipped) {
  // Unknown members stand at the outer level, inside `data` and inside the path object, some of
  // them nested, so skipping has to consume whole values. In `lines`, the number under `text`
  // can't serve as text, so `bytes` decides the kind.
  auto m = parse_message(
      R"( {"x":[1,{"y":[null,true]}],"type":"context","z":{"a":"b"},"data":{"extra":{"n":[[]]},)"
      R"("path":{"text":"p","more":1},"lines":{"bytes":"","text":7},"line_number":null,)"
      R"("absolute_offset":18446744073709551615,"submatches":[]},"w":"\u00e9\n"} )");
  ASSERT_TRUE(m) << m.error().message();
  const Context& c = std::get<Context>(*m);
  EXPECT_EQ(c.line_number, std::nullopt);
  // The largest u64 has to survive exactly; a detour through a double would round it up to 2^64.
  EXPECT_EQ(c.absolute_offset, 18446744073709551615u);
  EXPECT_EQ(c.lines, ArbitraryData::base64(""));
  EXPECT_TRUE(c.submatches.empty());
}

TEST(ParseMessage, ArbitraryDataVariants) {
  // Gives kind and stored value as one string, or the error. For the Base64 kind the value is
  // still the encoded text, hence `bytes:/w==` below and not the byte 0xFF.
  auto path_of = [](const std::string& path) -> std::string {
    auto m = parse_message(R"({"type":"begin","data":{"path":)" + path + "}}");
    if (!m) return "error: " + m.error().message();
    const ArbitraryData& d = std::get<Begin>(*m).path;
    return (d.kind == ArbitraryData::Kind::Text ? "text:" : "bytes:") + d.value;
  };
  EXPECT_EQ(path_of(R"({"text":"t","bytes":"/w=="})"), "text:t");
  EXPECT_EQ(path_of(R"({"text":null,"bytes":"/w=="})"), "bytes:/w==");
  EXPECT_EQ(path_of(R"({"text":"a\"b\\c\u0041\ud83d\ude00"})"), "text:a\"b\\cA\xF0\x9F\x98\x80");
  // A bare string, an empty object, a number, an array and a repeated `text` all end in the same
  // message, which doesn't say which variant failed or why.
  for (const char* bad :
       {R"("a.txt")", R"({})", R"({"text":1})", R"(["a"])", R"({"text":"a","text":"b"})"}) {
    EXPECT_TRUE(path_of(bad).starts_with(
        "error: data did not match any variant of untagged enum ArbitraryData"))
        << bad << " " << path_of(bad);
  }
}

TEST(ParseMessage, Errors) {
  struct Case {
    std::string line;
    // Only the start of the message, since the line and column follow it.
    std::string error_prefix;
  };
  // The table also fixes which fault is named when a line has several. A submatch without `match`
  // is reported as such even when its `start` is -1; a bad `start` is named once `match` is there.
  // A repeated member is reported before absent ones. Numbers are judged by form: 1e3 is whole but
  // counts as floating point, and so does 18446744073709551616, one past the u64 range. The 200
  // brackets exceed the nesting limit even inside an unknown member.
  const Case cases[] = {
      {"", "EOF while parsing a value"},
      {"   \t", "EOF while parsing a value"},
      {R"({"type":"begin","data":{"path":{"text":"a"}}} {})", "trailing characters"},
      {R"(["begin",{}])", "invalid type: sequence, expected adjacently tagged enum RgMessage"},
      {R"(7)", "invalid type: integer `7`, expected adjacently tagged enum RgMessage"},
      {R"({"type":"Begin","data":{}})",
       "unknown variant `Begin`, expected one of `begin`, `end`, `match`, `context`, `summary`"},
      {R"({"type":"begin","type":"end"})", "duplicate field `type`"},
      {R"({"type":"begin"})", "missing field `data`"},
      {R"({"data":{},"data":{}})", "duplicate field `data`"},
      {R"({"data":{"path":{"text":"a"}}})", "missing field `type`"},
      {R"({})", "missing field `type`"},
      {R"({"type":"begin","data":{"path":{"text":"a"}},"data":1})", "duplicate field `data`"},
      {R"({"data":{"path":{"text":"a"}},"type":"begin","type":"x"})", "duplicate field `type`"},
      {R"({"type":"begin","data":[]})",
       "invalid type: sequence, expected struct variant RgMessage::Begin"},
      {R"({"type":"end","data":"x"})",
       "invalid type: string \"x\", expected struct variant RgMessage::End"},
      {R"({"type":"match","data":1})",
       "invalid type: integer `1`, expected struct variant RgMessage::Match"},
      {R"({"type":"context","data":null})",
       "invalid type: null, expected struct variant RgMessage::Context"},
      {R"({"type":"summary","data":true})",
       "invalid type: boolean `true`, expected struct variant RgMessage::Summary"},
      {match_line(R"("absolute_offset":1,"submatches":[])"), "missing field `path`"},
      {match_line(R"("path":{"text":"a"},"lines":{"text":"a"},"submatches":[])"),
       "missing field `absolute_offset`"},
      {match_line(R"("path":{"text":"a"},"lines":{"text":"a"},"absolute_offset":1)"),
       "missing field `submatches`"},
      {match_line(R"("line_number":null,"line_number":1)"), "duplicate field `line_number`"},
      {match_line(R"("absolute_offset":-1)"), "invalid value: integer `-1`, expected u64"},
      {match_line(R"("absolute_offset":1.5)"), "invalid type: floating point `1.5`, expected u64"},
      {match_line(R"("absolute_offset":1e3)"), "invalid type: floating point `1e3`, expected u64"},
      {match_line(R"("absolute_offset":18446744073709551616)"), "invalid type: floating point"},
      {match_line(R"("absolute_offset":"1")"), "invalid type: string \"1\", expected u64"},
      {match_line(R"("submatches":{})"), "invalid type: map, expected a sequence"},
      {match_line(R"("submatches":[1])"), "invalid type: integer `1`, expected struct SubMatch"},
      {match_line(R"("submatches":[{"start":0}])"), "missing field `match`"},
      {match_line(R"("submatches":[{"start":-1,"end":"x"}])"), "missing field `match`"},
      {match_line(R"("submatches":[{"match":{"text":"a"},"match":{"text":"a"}}])"),
       "duplicate field `match`"},
      {match_line(R"("submatches":[{"match":{"text":"a"},"end":1}])"), "missing field `start`"},
      {match_line(R"("submatches":[{"match":{"text":"a"},"start":1}])"), "missing field `end`"},
      {match_line(R"("submatches":[{"end":1,"match":{"text":"a"},"end":2,"start":0}])"),
       "duplicate field `end`"},
      {match_line(R"("submatches":[{"match":{"text":"a"},"start":-2,"end":1}])"),
       "invalid value: integer `-2`, expected u64"},
      {R"({"type":"end","data":{"path":{"text":"a"},"stats":{"elapsed":{"secs":0,"nanos":0,"human":"x"},)"
       R"("searches":1,"searches_with_match":1,"bytes_searched":9,"bytes_printed":7,"matched_lines":1}}})",
       "missing field `matches`"},
      {R"({"type":"end","data":{"path":{"text":"a"},"stats":{"searches":1,"searches":2}}})",
       "duplicate field `searches`"},
      {R"({"type":"end","data":{"path":{"text":"a"},"stats":[]}})",
       "invalid type: sequence, expected struct Stats"},
      {R"({"type":"summary","data":{"elapsed_total":"1s"}})",
       "invalid type: string \"1s\", expected struct Duration"},
      {R"({"type":"summary","data":{"elapsed_total":{"secs":1,"nanos":0,"human":5}}})",
       "invalid type: integer `5`, expected a string"},
      {R"({"type":"summary","data":{"elapsed_total":{"secs":1,"human":""}}})",
       "missing field `nanos`"},
      // The data's own faults show only once the whole object is read.
      {R"({"data":{"path":1},"type":"begin","x":1,"type":"end"})", "duplicate field `type`"},
      // Malformed JSON.
      {R"({"type":"begin","data":{"path":{"text":"a\q"}}})", "invalid escape"},
      {R"({"type":"begin","data":{"path":{"text":"a)", "EOF while parsing a string"},
      {R"({"type" "begin"})", "expected `:`"},
      {R"({"type":"begin" "data":1})", "expected `,` or `}`"},
      {R"({"type":"begin","data":{"path":{"text":"a"}},})", "trailing comma"},
      {R"({"x":01})", "invalid number"},
      {R"({"x":tru})", "expected ident"},
      {std::string(200, '[') + std::string(200, ']'), "recursion limit exceeded"},
      {R"({"x":)" + std::string(200, '[') + std::string(200, ']') + "}",
       "recursion limit exceeded"},
  };
  for (const auto& c : cases) {
    auto m = parse_message(c.line);
    // Ends the test at the first line that parses, because the checks after it read `error()`,
    // which needs a failed result.
    ASSERT_FALSE(m) << c.line;
    EXPECT_TRUE(m.error().message().starts_with(c.error_prefix))
        << c.line << "\n  gave: " << m.error().message();
    // The position is always named.
    EXPECT_NE(m.error().message().find(" at line 1 column "), std::string::npos) << c.line;
  }
}

TEST(ArbitraryData, Conversions) {
  // `/` and `w` stand for 63 and 48, in bits 111111 110000; the first eight bits make 0xFF and the
  // four left over are zero.
  EXPECT_EQ(ArbitraryData::base64("/w==").to_vec(), "\xff");
  EXPECT_EQ(ArbitraryData::base64("/w==").to_string_lossy(), "\xEF\xBF\xBD");
  EXPECT_EQ(ArbitraryData::base64("").to_vec(), "");
  // The bytes are `caf`, E9, a space, `foo` and a line feed. E9 would open a three-byte character,
  // but a space follows, so E9 alone is replaced and the space is kept.
  EXPECT_EQ(ArbitraryData::base64("Y2Fm6SBmb28K").to_string_lossy(), "caf\xEF\xBF\xBD foo\n");
  EXPECT_EQ(ArbitraryData::text("t\xc3\xa9").to_vec(), "t\xc3\xa9");
  EXPECT_EQ(fmt::format("{}", ArbitraryData::base64("/w==")), "\xEF\xBF\xBD");
  EXPECT_EQ(RgEncoding{}.to_string(), "RgEncoding::None");
  EXPECT_EQ(fmt::format("{}", RgEncoding{"windows-1252"}), "RgEncoding::Some(windows-1252)");
}

TEST(Base64, StrictDecoding) {
  struct Case {
    std::string text;
    std::optional<std::string> bytes;
  };
  // `Zg==` and `Zh==` differ only in the four bits left over after the one byte: `g` is 100000 and
  // `h` is 100001, and leftover bits must be zero. `Zm9=` fails likewise, its two spare bits being
  // 01 where `Zm8=` has 00.
  const Case cases[] = {
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"+/+/", "\xfb\xff\xbf"},
      {"Zg", std::nullopt},    // padding required
      {"Zh==", std::nullopt},  // bits past the output set
      {"Zm9=", std::nullopt},
      {"Zg==Zg==", std::nullopt},  // padding inside
      {"Z===", std::nullopt},
      {"Zm 9", std::nullopt},
      {"Zm9v\n", std::nullopt},
      {"-_-_", std::nullopt},  // URL-safe alphabet
  };
  for (const auto& c : cases) EXPECT_EQ(decode_base64(c.text), c.bytes) << c.text;
}

// The reading that any line gets against the general reader's alone: the
// same message, or the same error.
std::string both_readings(const std::string& line, bool& usual) {
  // Each reading needs its own parser: a message may view its parser's buffers and lasts only
  // until that parser reads again, and both messages are still needed for the comparison at the
  // end.
  MessageParser parser, general;
  MessageView scratch;
  MessageParser probe;
  // `parse` doesn't tell which way it read the line, so the quick reader is also called directly,
  // with a parser and message apart from the two being compared.
  usual = read_usual_line(line, scratch, probe);
  auto a = parser.parse(line);
  auto b = general.parse_general(line);
  if (a.has_value() != b.has_value()) return "one reading failed";
  if (!a) {
    // The texts include the column, so this compares the error positions too.
    if (a.error().message() != b.error().message()) return "errors differ";
    return "error: " + a.error().message();
  }
  if ((*a)->owned() != (*b)->owned()) return "messages differ";
  return "ok";
}

TEST(ParseMessage, TheUsualFormReadsAsTheGeneralReaderReadsIt) {
  // Up to the value of `lines` this is 56 bytes. With `{"text":"x"}` (12) and `,"line_number":`
  // (15) after it, a line number begins at column 84, so -1 is reported at 85 and 1.0 at 86, the
  // columns of their last characters.
  const std::string head = R"({"type":"match","data":{"path":{"text":"a.txt"},"lines":)";
  const std::string sub = R"({"match":{"text":"foo"},"start":0,"end":3})";
  const std::string tail = R"(,"line_number":3,"absolute_offset":10,"submatches":[)" + sub + "]}}";
  // Counted from after the opening quote, fifteen letters make the next byte the last of the first
  // 16-byte step. With one letter fewer, the four-byte character below covers bytes 14 to 17 and
  // so spans two steps.
  const std::string long_text = std::string(15, 'x');  // the special byte at 15, 16 and 17
  const struct {
    std::string line;
    bool usual;  // whether the usual form's reader takes it
    // What `both_readings` gives. "ok" can go with a false `usual`: 18446744073709551615 fits a
    // u64, but its twenty digits leave it to the general reader, while the nineteen of
    // 1234567890123456789 do not.
    std::string outcome;
  } cases[] = {
      {head + R"({"text":"foo\n"})" + tail, true, "ok"},
      {head + R"({"text":"\"\\\/\b\f\n\r\t"})" + tail, true, "ok"},
      {head + R"({"text":")" + long_text + R"(\n"})" + tail, true, "ok"},
      {head + R"({"text":")" + long_text + R"(x\n"})" + tail, true, "ok"},
      {head + R"({"text":")" + long_text + R"(xx\ny"})" + tail, true, "ok"},
      {head + R"({"text":"cafÃ© é"})" + tail, true, "ok"},
      // Characters across the scan's 16-byte steps.
      {head + R"({"text":")" + long_text + "\xC3\xA9\"}" + tail, true, "ok"},
      {head + R"({"text":")" + long_text.substr(1) + "\xF0\x9F\x98\x80\\n\xE2\x82\xAC\"}" + tail, true, "ok"},
      {head + R"({"bytes":"Zm9vCg=="})" + tail, true, "ok"},
      {R"({"type":"context","data":{"path":{"bytes":"YQ=="},"lines":{"text":"b\n"},"line_number":null,"absolute_offset":0,"submatches":[]}})",
       true, "ok"},
      {head + R"({"text":"foo foo"},"line_number":1,"absolute_offset":0,"submatches":[)" + sub + "," +
           R"({"match":{"bytes":"Zm9v"},"start":4,"end":7}]}})",
       true, "ok"},
      {head + R"({"text":"x"},"line_number":0,"absolute_offset":1234567890123456789,"submatches":[]}})",
       true, "ok"},
      // Left to the general reader.
      {head + R"({"text":"\u00e9"})" + tail, false, "ok"},
      {head + R"({"text":"x"},"line_number":18446744073709551615,"absolute_offset":0,"submatches":[]}})",
       false, "ok"},
      {head + R"({"text":"x"},"line_number":18446744073709551616,"absolute_offset":0,"submatches":[]}})",
       false, "error: invalid type: floating point `18446744073709551616`, expected u64 at line 1 column 103"},
      {head + R"({"text":"x"},"line_number":01,"absolute_offset":0,"submatches":[]}})", false,
       "error: invalid number at line 1 column 84"},
      {head + R"({"text":"x"},"line_number":1.0,"absolute_offset":0,"submatches":[]}})", false,
       "error: invalid type: floating point `1.0`, expected u64 at line 1 column 86"},
      {head + R"({"text":"x"},"line_number":-1,"absolute_offset":0,"submatches":[]}})", false,
       "error: invalid value: integer `-1`, expected u64 at line 1 column 85"},
      {head + R"({"text":"x"},"line_number":1,"absolute_offset":0,"submatches":[],"extra":[1]}})",
       false, "ok"},
      {R"({"type": "match","data":{"path":{"text":"a"},"lines":{"text":"x"},"line_number":1,"absolute_offset":0,"submatches":[]}})",
       false, "ok"},
      {R"({"data":{"path":{"text":"a"},"lines":{"text":"x"},"line_number":1,"absolute_offset":0,"submatches":[]},"type":"match"})",
       false, "ok"},
      {head + R"({"text":"a","text":"b"})" + tail, false,
       "error: data did not match any variant of untagged enum ArbitraryData at line 1 column 79"},
      {head + "{\"text\":\"a\tb\"}" + tail, false,
       "error: control character (\\u0000-\\u001F) found while parsing a string at line 1 column 67"},
      {head + R"({"text":"a\x"})" + tail, false, "error: invalid escape at line 1 column 68"},
      {head + R"({"text":"a\)", false, "error: EOF while parsing a string at line 1 column 67"},
      {head + R"({"text":"foo\n"})" + tail + " ", false, "ok"},
      {head + R"({"text":"foo\n"})" + tail + "x", false, "error: trailing characters at line 1 column 170"},
      {head + R"({"text":"foo\n"})" + tail.substr(0, tail.size() - 1), false,
       "error: EOF while parsing an object at line 1 column 168"},
      {head + R"({"text":"x"},"line_number":1,"absolute_offset":0,"submatches":[)" + sub + ",]}}", false,
       "error: trailing comma at line 1 column 163"},
  };
  for (const auto& c : cases) {
    bool usual = false;
    EXPECT_EQ(both_readings(c.line, usual), c.outcome) << c.line;
    // Checked apart from the outcome, since a line that wrongly fell through to the general reader
    // would still give "ok".
    EXPECT_EQ(usual, c.usual) << c.line;
  }
}

TEST(ParseMessage, RealRgCapture) {
  // begin/match/context/end/summary, Base64 lines and paths, a null line
  // number and a multi-line match, as rg wrote them.
  const char* source = std::getenv("VELTRANE_SOURCE");
  // Ends the test when the variable is unset, as building a `std::string` from a null pointer is
  // undefined.
  ASSERT_NE(source, nullptr);
  std::ifstream in(std::string(source) + "/kes/src/rg/de/testdata/capture.jsonl");
  ASSERT_TRUE(in);
  std::vector<RgMessage> messages;
  for (std::string line; std::getline(in, line);) {
    bool usual = false;
    EXPECT_EQ(both_readings(line, usual), "ok") << line;
    // This message owns its texts, so it can be stored while the next read overwrites `line`.
    auto m = parse_message(line);
    ASSERT_TRUE(m) << line << "\n" << m.error().message();
    messages.push_back(std::move(*m));
  }
  // Has to end the test on failure, since the checks below index up to element 16.
  ASSERT_EQ(messages.size(), 17u);
  std::size_t kinds[5] = {};
  // `index()` is the alternative's position in the variant, which gives the order begin, end,
  // match, context, summary. The expected counts add up to the 17 lines.
  for (const auto& m : messages) ++kinds[m.index()];
  EXPECT_EQ(kinds[0], 4u);  // begin
  EXPECT_EQ(kinds[1], 4u);  // end
  EXPECT_EQ(kinds[2], 5u);  // match
  EXPECT_EQ(kinds[3], 1u);  // context
  EXPECT_EQ(kinds[4], 3u);  // summary

  const Match& latin = std::get<Match>(messages[1]);
  EXPECT_EQ(latin.lines.kind, ArbitraryData::Kind::Base64);
  EXPECT_EQ(latin.lines.to_vec(), "caf\xe9 foo\n");
  // Offsets count bytes of the decoded line, not Base64 characters or bytes of the lossy text.
  // `caf`, E9 and the space take five bytes, so `start` is 5; in the lossy text, where E9 becomes
  // three bytes, `foo` would sit at 7.
  EXPECT_EQ(latin.lines.to_vec().substr(latin.submatches[0].start, 3), "foo");

  const Begin& naive = std::get<Begin>(messages[9]);
  EXPECT_EQ(naive.path.to_vec(), "na\xefve.txt");
  EXPECT_EQ(std::get<Match>(messages[10]).line_number, std::nullopt);

  const Match& multi = std::get<Match>(messages[14]);
  // One match message carries all three lines the match touches, and its submatch keeps the line
  // feeds between them.
  EXPECT_EQ(multi.lines.to_vec(), "one foo\ntwo\nthree foo\n");
  EXPECT_EQ(multi.submatches[0].match.to_vec(), "foo\ntwo\nthree");
  EXPECT_EQ(std::get<Summary>(messages[16]).stats.matched_lines, 3u);
}

}  // namespace
}  // namespace rg::de
