/*
 * Checks the JSON output mainly through its text: documents are built by hand, passed to
 * serialize, and compared whole or parsed back. The range filter, the byte-order-mark probe and
 * build_side are called directly on small inputs, with temporary files where a real file is
 * needed. The last tests add a content diff through set_content and pin the JSON of picture
 * comparisons and container members.
 */
#include "tui/json_output.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

namespace tui::json_output {
namespace {

using diff::text::render_options::RangeMatch;
using diff::text::render_options::TextOperation;
using diff::text::summary::DiffSummary;

// The destination may be left out because hunks_of copies it only for a move.
RangeMatch match(TextOperation op, diff::text_range::TextRange source,
                 diff::text_range::TextRange destination = {}) {
  return {source, destination, op};
}

// Pins a minimal text document byte for byte: two-space indent, a final line feed, an empty hunks
// array rather than a missing key, and no encoding, binary, picture or content key while those are
// unset.
TEST(JsonOutput, IdenticalPairDocument) {
  JsonDiff diff;
  diff.before = {"a.rs", code::Language::Rust, std::nullopt, {}};
  diff.after = {"b.rs", code::Language::Rust, std::nullopt, {}};
  diff.summary = DiffSummary::NoChanges;
  EXPECT_EQ(*serialize(diff),
            "{\n"
            "  \"before\": {\n"
            "    \"path\": \"a.rs\",\n"
            "    \"language\": \"Rust\",\n"
            "    \"hunks\": []\n"
            "  },\n"
            "  \"after\": {\n"
            "    \"path\": \"b.rs\",\n"
            "    \"language\": \"Rust\",\n"
            "    \"hunks\": []\n"
            "  },\n"
            "  \"large_residual\": false,\n"
            "  \"summary\": \"no_changes\"\n"
            "}\n");
}

TEST(JsonOutput, InvisibleAndControlCharactersAreEscapedNotRaw) {
  // ESC, line feed, DEL, a C1 control, the right-to-left override, a
  // byte-order mark, a zero width space and a tag character.
  const std::string path = "a\x1b[31m\n\x7f\xc2\x9b\xe2\x80\xae\xef\xbb\xbf\xe2\x80\x8b\xf3\xa0\x80\x81z.txt";
  JsonDiff diff;
  diff.before = {path, std::nullopt, std::nullopt, {}};
  diff.after = {"b\xc3\xa9.txt", std::nullopt, std::nullopt, {}};
  const std::string out = *serialize(diff);
  // ESC and the line feed are escaped by the JSON encoder itself, the others by the pass after it.
  // The tag character lies above U+FFFF, so it takes two escapes.
  EXPECT_NE(out.find("\"a\\u001b[31m\\n\\u007f\\u009b\\u202e\\ufeff\\u200b\\udb40\\udc01z.txt\""), std::string::npos)
      << out;
  EXPECT_NE(out.find("\"b\xc3\xa9.txt\""), std::string::npos) << out;  // other text stays as it is
  // Parsing gives the original bytes back, so the escapes change how the path is written but not
  // its value.
  const auto back = nlohmann::json::parse(out);
  EXPECT_EQ(back["before"]["path"], path);
}

// The two sides cover opposite cases: the first has an encoding and a move target but no language
// or reference line, the second a language and a reference line but neither of the others. No
// summary is set, so that key is missing.
TEST(JsonOutput, HunksKeepTheirKeysInOrder) {
  JsonDiff diff;
  // The quote and the backslash in this path must each come out with a backslash in front.
  diff.before = {"x\"\\.txt",
                 std::nullopt,
                 "UTF-16LE",
                 {{HunkOperation::Move, {0, 0, 2, 0}, JsonRange{5, 1, 7, 0}, std::nullopt}}};
  diff.after = {"y", code::Language::CPP, std::nullopt,
                {{HunkOperation::Insert, {3, 4, 3, 9}, std::nullopt, 1}}};
  diff.large_residual = true;
  EXPECT_EQ(*serialize(diff),
            "{\n"
            "  \"before\": {\n"
            "    \"path\": \"x\\\"\\\\.txt\",\n"
            "    \"language\": null,\n"
            "    \"encoding\": \"UTF-16LE\",\n"
            "    \"hunks\": [\n"
            "      {\n"
            "        \"operation\": \"move\",\n"
            "        \"range\": {\n"
            "          \"start_row\": 0,\n"
            "          \"start_column\": 0,\n"
            "          \"end_row\": 2,\n"
            "          \"end_column\": 0\n"
            "        },\n"
            "        \"move_target\": {\n"
            "          \"start_row\": 5,\n"
            "          \"start_column\": 1,\n"
            "          \"end_row\": 7,\n"
            "          \"end_column\": 0\n"
            "        }\n"
            "      }\n"
            "    ]\n"
            "  },\n"
            "  \"after\": {\n"
            "    \"path\": \"y\",\n"
            "    \"language\": \"CPP\",\n"
            "    \"hunks\": [\n"
            "      {\n"
            "        \"operation\": \"insert\",\n"
            "        \"range\": {\n"
            "          \"start_row\": 3,\n"
            "          \"start_column\": 4,\n"
            "          \"end_row\": 3,\n"
            "          \"end_column\": 9\n"
            "        },\n"
            "        \"reference_line\": 1\n"
            "      }\n"
            "    ]\n"
            "  },\n"
            "  \"large_residual\": true\n"
            "}\n");
}

// With no summary set the key is absent, and hunks is still written as an empty array. Neither
// name here yields a language, while main.go below is recognised from its path alone.
TEST(JsonOutput, BinaryPairDocument) {
  EXPECT_EQ(*serialize(binary_diff_json("logo.png", "notes")),
            "{\n"
            "  \"before\": {\n"
            "    \"path\": \"logo.png\",\n"
            "    \"language\": null,\n"
            "    \"hunks\": []\n"
            "  },\n"
            "  \"after\": {\n"
            "    \"path\": \"notes\",\n"
            "    \"language\": null,\n"
            "    \"hunks\": []\n"
            "  },\n"
            "  \"large_residual\": false,\n"
            "  \"binary\": true\n"
            "}\n");
  EXPECT_EQ(binary_diff_json("main.go", "x").before.language, code::Language::Go);
}

TEST(JsonOutput, PathThatIsNotUtf8FailsWithoutThrowing) {
  // Three ways to break UTF-8: a lead byte followed by a full stop, an overlong form of U+0000,
  // and the encoded surrogate U+D800. The last two have well-formed lead and continuation bytes,
  // so a check of the byte pattern alone would accept them.
  for (const char* bad : {"caf\xE9.txt", "\xC0\x80", "ok\xED\xA0\x80"}) {
    JsonDiff diff = binary_diff_json("fine", bad);
    const auto text = serialize(diff);
    ASSERT_FALSE(text) << bad;
    EXPECT_EQ(text.error().message(), "path contains invalid UTF-8 characters");
    // The swap puts the bad path on the before side, so both halves of the check in serialize are
    // exercised.
    std::swap(diff.before, diff.after);
    EXPECT_FALSE(serialize(diff));
  }
  // Control characters are escaped, not refused.
  EXPECT_NE(serialize(binary_diff_json("a\x1b\n", "b"))->find("\"a\\u001b\\n\""), std::string::npos);
}

// Six ranges go in and four hunks come out, still in the order of the ranges.
TEST(JsonOutput, HunksSkipIdenticalAndUnsetRanges) {
  const std::vector<RangeMatch> ranges = {
      match(TextOperation::Identical, {0, 0, 0, 3}),
      match(TextOperation::Update, {1, 2, 1, 5}, {1, 2, 1, 6}),
      match(TextOperation::NotYetSet, {2, 0, 2, 1}),
      match(TextOperation::Move, {3, 0, 4, 0}, {9, 0, 10, 0}),
      match(TextOperation::Delete, {5, 0, 5, 4}),
      match(TextOperation::Insert, {6, 0, 6, 4}),
  };
  // Answers nothing below row 4 and row - 4 from there on, so the hunks starting at rows 1 and 3
  // get no reference line, while those at rows 5 and 6 get 1 and 2.
  const auto hunks = hunks_of(ranges, [](std::size_t row) -> std::optional<std::size_t> {
    if (row < 4) return std::nullopt;
    return row - 4;
  });
  ASSERT_EQ(hunks.size(), 4u);
  // The update was given a destination as well, but it is dropped: only a move carries a target.
  EXPECT_EQ(hunks[0], (JsonHunk{HunkOperation::Update, {1, 2, 1, 5}, std::nullopt, std::nullopt}));
  EXPECT_EQ(hunks[1], (JsonHunk{HunkOperation::Move, {3, 0, 4, 0}, JsonRange{9, 0, 10, 0}, std::nullopt}));
  EXPECT_EQ(hunks[2], (JsonHunk{HunkOperation::Delete, {5, 0, 5, 4}, std::nullopt, 1}));
  EXPECT_EQ(hunks[3], (JsonHunk{HunkOperation::Insert, {6, 0, 6, 4}, std::nullopt, 2}));
}

TEST(JsonOutput, EncodingFromTheByteOrderMark) {
  const test_support::TempDir dir;
  // The inputs with zero bytes are built with an explicit length, since conversion from a plain
  // literal would stop at the first zero. FF FE 00 is UTF-16LE because three bytes cannot complete
  // the longer mark, and a UTF-8 mark is reported as no encoding.
  struct Case {
    std::string bytes;
    std::optional<std::string> encoding;
  } cases[] = {
      {std::string("\xFF\xFE\0\0", 4), "UTF-32LE"},
      {std::string("\0\0\xFE\xFF", 4), "UTF-32BE"},
      {std::string("\xFE\xFF\0a", 4), "UTF-16BE"},
      {std::string("\xFF\xFE" "a\0", 4), "UTF-16LE"},
      {std::string("\xFF\xFE\0", 3), "UTF-16LE"},
      {"\xEF\xBB\xBFx", std::nullopt},
      {"\xFF", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encoding_of_file(dir.write("f", c.bytes)), c.encoding) << c.bytes.size();
  }
  EXPECT_EQ(encoding_of_file((dir.path() / "missing").string()), std::nullopt);
  // Read once already and without a writer now: asking it must not block.
  const std::string fifo = (dir.path() / "fifo").string();
  // With no writer on this FIFO, a blocking open would hang the test rather than fail it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(encoding_of_file(fifo), std::nullopt);
}

TEST(JsonOutput, SideOfAnUnknownLanguageHasNoReferenceLines) {
  const std::vector<RangeMatch> ranges = {match(TextOperation::Insert, {1, 0, 1, 3})};
  // The text is passed in, so the missing file costs only the encoding and the hunk is still
  // built. No language is found for this extension, and the reference line stays unset.
  const JsonSide side = build_side("a\nbcd\n", "/nonexistent/notes.unknownext", ranges);
  EXPECT_EQ(side.language, std::nullopt);
  EXPECT_EQ(side.encoding, std::nullopt);
  ASSERT_EQ(side.hunks.size(), 1u);
  EXPECT_EQ(side.hunks[0].reference_line, std::nullopt);
  EXPECT_EQ(side.path, "/nonexistent/notes.unknownext");
}

}  // namespace
}  // namespace tui::json_output

namespace tui::json_output {
namespace {

TEST(JsonOutput, PictureKeyCopiesThePictureComparison) {
  using namespace diff::picture;
  JsonDiff doc = binary_diff_json("a.gif", "b.gif");
  // The last two numbers are the frame count and the duration in milliseconds. Both appear in the
  // expected text for this picture, but neither does for the one below, which has a single frame
  // and no duration.
  const PictureInfo before{"GIF", 2, 1, "RGBA8", 40, 3, 30};
  const PictureInfo after{"GIF", 2, 1, "RGBA8", 41, 1, 0};
  // Holds one step each of the same, changed, deleted and inserted kinds. The closing values 2,
  // false and true come out as total_pixels, retimed and faint.
  const FrameComparison frames{{SameFrames{0, 0, 1}, ChangedFrame{1, 1, 2, {{2, 0, 0, 2, 1}}, 1},
                                DeletedFrames{2, 1}, InsertedFrames{2, 4}},
                               2, false, true};
  doc.set_content(diff::content::ContentDiff{PictureDiff{before, after, frames}});
  ASSERT_TRUE(doc.picture);
  const auto json = nlohmann::ordered_json::parse(*serialize(doc));
  EXPECT_EQ(json["content"]["kind"], "picture");
  // The content value is the picture value plus a kind tag, so with the tag erased the two must be
  // equal.
  auto content = json["content"];
  content.erase("kind");
  EXPECT_EQ(json["picture"], content);
  EXPECT_EQ(json["picture"]["before"].dump(),
            R"({"format":"GIF","width":2,"height":1,"color":"RGBA8","bytes":40,"frames":3,"duration_ms":30})");
  EXPECT_EQ(json["picture"]["after"].dump(), R"({"format":"GIF","width":2,"height":1,"color":"RGBA8","bytes":41})");
  EXPECT_EQ(json["picture"]["comparison"].dump(),
            R"({"kind":"frames","steps":[{"kind":"same","before":0,"after":0,"frames":1},)"
            R"({"kind":"changed","before":1,"after":1,"changed_pixels":2,)"
            R"("regions":[{"x":0,"y":0,"width":2,"height":1,"changed_pixels":2}],"strong_pixels":1},)"
            R"({"kind":"deleted","before":2,"frames":1},{"kind":"inserted","after":2,"frames":4}],)"
            R"("total_pixels":2,"retimed":false,"faint":true})");
}

TEST(JsonOutput, PictureComparisonKinds) {
  using namespace diff::picture;
  // Covers a one-sided picture, a resize without a scaled comparison, whose key is then left out,
  // and a resize with one, which is nested under scaled with its own kind tag.
  const std::pair<Comparison, const char*> cases[] = {
      {OneSided{}, R"({"kind":"one_sided"})"},
      {Resized{false, std::nullopt}, R"({"kind":"resized","aspect_kept":false})"},
      {Resized{true, Pixels{1, 4, {}, 1, 0, false}},
       R"({"kind":"resized","aspect_kept":true,"scaled":{"kind":"pixels","changed_pixels":1,"total_pixels":4,)"
       R"("regions":[],"differing_pixels":1,"strong_pixels":0,"layout_kept":false}})"},
  };
  for (const auto& [comparison, text] : cases) {
    JsonDiff doc = binary_diff_json("a", "b");
    // The before picture is absent in every case, even for a resize, and must be written as null
    // rather than left out.
    doc.set_content(diff::content::ContentDiff{PictureDiff{std::nullopt, PictureInfo{}, comparison}});
    const auto json = nlohmann::ordered_json::parse(*serialize(doc));
    EXPECT_EQ(json["picture"]["comparison"].dump(), text);
    EXPECT_TRUE(json["picture"]["before"].is_null());
  }
}

TEST(JsonOutput, MemberDetailsAreTaggedByTheirKind) {
  using namespace diff::content::container;
  using namespace diff::picture;
  const PictureInfo png{"PNG", 2, 2, "RGBA8", 70, 1, 0};
  // A TAR container serving as the detail of a ZIP member. Its JSON repeats the container form one
  // level down, ending in a binary detail with the byte counts 1 and 2.
  const diff::content::ContentDiff nested{ContainerDiff{
      diff::content::Family::Archives, ContainerInfo{"TAR", 10, 1}, ContainerInfo{"TAR", 12, 1}, 0,
      {{"x", MemberStatus::Changed, BinaryDetail{1, 2}}}}};
  // A member's picture detail has the same fields as the document's picture key, with the kind tag
  // in front to tell it from the other details.
  const std::pair<MemberDetail, const char*> cases[] = {
      {PictureDiff{png, png, Pixels{1, 4, {{1, 0, 0, 1, 1}}, 1, 0, true}},
       R"({"kind":"picture","before":{"format":"PNG","width":2,"height":2,"color":"RGBA8","bytes":70},)"
       R"("after":{"format":"PNG","width":2,"height":2,"color":"RGBA8","bytes":70},)"
       R"("comparison":{"kind":"pixels","changed_pixels":1,"total_pixels":4,)"
       R"("regions":[{"x":0,"y":0,"width":1,"height":1,"changed_pixels":1}],)"
       R"("differing_pixels":1,"strong_pixels":0,"layout_kept":true}})"},
      {PictureDiff{std::nullopt, png, OneSided{}},
       R"({"kind":"picture","before":null,"after":{"format":"PNG","width":2,"height":2,"color":"RGBA8",)"
       R"("bytes":70},"comparison":{"kind":"one_sided"}})"},
      {ContentDetail(nested),
       R"({"kind":"content","content":{"kind":"container","family":"archives",)"
       R"("before":{"format":"TAR","bytes":10,"members":1},"after":{"format":"TAR","bytes":12,"members":1},)"
       R"("unchanged":0,"members":[{"key":"x","status":"changed",)"
       R"("detail":{"kind":"binary","before_bytes":1,"after_bytes":2}}]}})"},
  };
  for (const auto& [detail, text] : cases) {
    JsonDiff doc = binary_diff_json("a.zip", "b.zip");
    // The same one-member ZIP wraps each detail, so only the detail differs between cases.
    doc.set_content(diff::content::ContentDiff{ContainerDiff{
        diff::content::Family::Archives, ContainerInfo{"ZIP", 1, 1}, ContainerInfo{"ZIP", 2, 1}, 0,
        {{"m", MemberStatus::Changed, detail}}}});
    const auto json = nlohmann::ordered_json::parse(*serialize(doc));
    // Two of the details are pictures, yet set_content looks only at the outermost value, which is
    // a container here.
    EXPECT_FALSE(json.contains("picture")) << "the document's picture key is for a picture pair only";
    EXPECT_EQ(json["content"]["members"][0]["detail"].dump(), text);
  }
}

}  // namespace
}  // namespace tui::json_output
