// Archives and compressed streams on the program's headless, JSON and git
// roads.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/archive_fixtures.h"
#include "testing/picture_fixtures.h"
#include "main/program_test_util.h"
#include "testing/temp_dir.h"

namespace {

namespace fixtures = test_support::fixtures;

// Each test gets its own temporary directory, and the program runs with COLUMNS unset and NO_COLOR
// set, so the caller's terminal cannot change the expected text.
class ContentRoads : public ::testing::Test {
 protected:
  std::string file(const std::string& name, const std::string& bytes) {
    return dir.write(name, bytes);
  }
  veltrane::program_test::Ran veltrane(std::vector<std::string> args) {
    return veltrane::program_test::veltrane(std::move(args),
                                            {{"COLUMNS", std::nullopt}, {"NO_COLOR", "1"}});
  }
  test_support::TempDir dir;
};

// Together the two zips give one member of each status: keep.txt is unchanged, notes.txt changed,
// old.bin removed and new.bin added. The tests below rely on those counts and on three members a
// side.
const std::string kBeforeZip =
    fixtures::zip_of({{"keep.txt", "same\n"}, {"notes.txt", "one\ntwo\n"}, {"old.bin", "\x01"}});
const std::string kAfterZip =
    fixtures::zip_of({{"keep.txt", "same\n"}, {"notes.txt", "one\n2\n"}, {"new.bin", "\x02"}});

// The whole output is compared, so the order matters too: the removed member comes before the
// added one, and only the changed text member gets its lines printed. The unchanged keep.txt is
// counted but not named.
TEST_F(ContentRoads, HeadlessListsMembersAndChangedLines) {
  const auto a = file("a.zip", kBeforeZip);
  const auto b = file("b.zip", kAfterZip);
  const auto out = veltrane({a, b, "--headless", "--exit-code"});
  EXPECT_EQ(out.status, 1) << out.err;
  EXPECT_EQ(out.out,
            fmt::format("Archives {} and {}: ZIP, 3 members, {} bytes -> ZIP, 3 members, {} bytes\n"
                        "  1 changed, 1 added, 1 removed, 1 unchanged\n"
                        "    changed  notes.txt: 1 line removed, 1 added\n"
                        "      -two\n"
                        "      +2\n"
                        "    removed  old.bin\n"
                        "    added    new.bin\n",
                        a, b, kBeforeZip.size(), kAfterZip.size()));
}

// Without --exit-code the status is 0 although the archives differ. The pair is still marked
// binary with empty hunks, and the comparison sits beside that under "content". keep.txt shows up
// only in the "unchanged" count, never in the member list. Doubled braces in the format string are
// fmt's way to write one literal brace.
TEST_F(ContentRoads, JsonCarriesTheContentKey) {
  const auto a = file("a.zip", kBeforeZip);
  const auto b = file("b.zip", kAfterZip);
  const auto out = veltrane({a, b, "--mode", "json"});
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, fmt::format(R"({{
  "before": {{
    "path": "{}",
    "language": null,
    "hunks": []
  }},
  "after": {{
    "path": "{}",
    "language": null,
    "hunks": []
  }},
  "large_residual": false,
  "binary": true,
  "content": {{
    "kind": "container",
    "family": "archives",
    "before": {{
      "format": "ZIP",
      "bytes": {},
      "members": 3
    }},
    "after": {{
      "format": "ZIP",
      "bytes": {},
      "members": 3
    }},
    "unchanged": 1,
    "members": [
      {{
        "key": "notes.txt",
        "status": "changed",
        "detail": {{
          "kind": "text",
          "before_lines": 2,
          "after_lines": 2,
          "removed": 1,
          "added": 1,
          "words_kept": false
        }}
      }},
      {{
        "key": "old.bin",
        "status": "removed"
      }},
      {{
        "key": "new.bin",
        "status": "added"
      }}
    ]
  }}
}}
)",
                                 a, b, kBeforeZip.size(), kAfterZip.size()));
}

// Git's seven arguments name the file first and the two sides' contents separately, so the heading
// must say pkg.tgz and neither temporary path. The empty before file reads as "nothing", and the
// one member therefore counts as added.
TEST_F(ContentRoads, GitsFormNamesTheOnePathAndAnAddedArchive) {
  const auto empty = file("empty", "");
  const auto b = file("b.tgz", fixtures::gzip(fixtures::tar({{"x.txt", "x\n"}})));
  const auto out = veltrane({"pkg.tgz", empty, ".", ".", b, "1234567", "100644"});
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_TRUE(out.out.starts_with("Archive pkg.tgz: nothing -> TAR.GZIP, 1 member, ")) << out.out;
  EXPECT_NE(out.out.find("  0 changed, 1 added, 0 removed, 0 unchanged\n    added    x.txt\n"),
            std::string::npos);
}

// These tars hold nothing but text and pass as a text pair, which would normally get a line diff.
// The container comparison has to take its place, or the tar's headers would be diffed as lines.
TEST_F(ContentRoads, ATextPairThatIsAContainerGetsItsMembersNotItsBytes) {
  const auto a = file("a.tar", fixtures::tar({{"x.txt", "one\n"}}));
  const auto b = file("b.tar", fixtures::tar({{"x.txt", "two\n"}}));
  const auto out = veltrane({a, b, "--headless"});
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_TRUE(out.out.starts_with(fmt::format("Archives {} and {}: TAR, 1 member, ", a, b)))
      << out.out;
  // ends_with is the real check here: any text diff printed after the member list would make it
  // fail.
  EXPECT_TRUE(out.out.ends_with(
      "  1 changed, 0 added, 0 removed, 0 unchanged\n"
      "    changed  x.txt: 1 line removed, 1 added\n      -one\n      +two\n"))
      << "no text diff of the tar's bytes follows: " << out.out;
  // The JSON has "content" but neither hunks nor the "binary" key, unlike the zip pair above,
  // which is marked binary.
  const auto json = veltrane({a, b, "--mode", "json"});
  EXPECT_EQ(json.out.find("\"operation\""), std::string::npos) << "no hunks of the tar's bytes";
  EXPECT_EQ(json.out.find("\"binary\""), std::string::npos) << "the pair is text";
  EXPECT_NE(json.out.find(
                "  \"content\": {\n    \"kind\": \"container\",\n    \"family\": \"archives\",\n"
                "    \"before\": {\n      \"format\": \"TAR\","),
            std::string::npos)
      << json.out;
  // The exit status follows the difference on this road too, though no text diff was printed.
  const auto status = veltrane({a, b, "--headless", "--exit-code"});
  EXPECT_EQ(status.status, 1) << status.err;

  // A drawing's source is text people edit: it keeps its text diff.
  const auto before_svg = file("a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="red"/></svg>)" "\n");
  const auto after_svg = file("b.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="blue"/></svg>)" "\n");
  // The picture summary must come first and the source diff after it; "blue" is the new fill value
  // and so stands for the diffed text.
  const auto svg = veltrane({before_svg, after_svg, "--headless", "--layout", "stacked", "--color", "never"});
  EXPECT_TRUE(svg.out.starts_with("Pictures ")) << svg.out;
  EXPECT_NE(svg.out.find("blue"), std::string::npos) << svg.out;
}

// A content comparison that fails is not a failed run: the status stays 0, stdout falls back to
// the plain binary line, and stderr gives the reason.
TEST_F(ContentRoads, AComparisonThatFailsFallsBackToTheBinaryLineAndSaysWhy) {
  const std::string text(100000, 'q');
  const std::string gz = fixtures::gzip(text), xz = fixtures::xz(text), bz2 = fixtures::bzip2(text);
  struct Case {
    const char* name;
    std::string before, after;
    std::string reason_start;
  };
  // The first zip has a signature but no directory behind it. In the second, each member claims
  // 300 << 20 = 314572800 bytes, which is under the limit of 536870912, but the two add up to
  // 629145600, so it is the sum that is refused. The last three are streams cut in half, which
  // start well and then end early.
  const Case cases[] = {
      {"a.zip", "PK\x03\x04 not really", kAfterZip, "reading the zip's directory: "},
      {"a.zip", fixtures::raw_zip({{"a", "x", 300u << 20}, {"b", "y", 300u << 20}}), kAfterZip,
       "expands past 536870912 bytes"},
      {"a.gz", gz.substr(0, gz.size() / 2), gz, "decompressing: "},
      {"a.xz", xz.substr(0, xz.size() / 2), xz, "decompressing: "},
      {"a.bz2", bz2.substr(0, bz2.size() / 2), bz2, "decompressing: "},
  };
  for (const Case& c : cases) {
    const auto a = file(c.name, c.before);
    // c.name + 1 skips the leading "a", so "a.zip" gives "b.zip" and both sides keep the same
    // extension.
    const auto b = file(std::string("b") + (c.name + 1), c.after);
    for (const char* mode : {"headless", "json"}) {
      const auto out = veltrane({a, b, "--mode", mode});
      EXPECT_EQ(out.status, 0) << out.err;
      // Only the headless text is compared in full; the JSON pass checks the status and the
      // message on stderr.
      if (std::string_view(mode) == "headless") {
        EXPECT_EQ(out.out, fmt::format("Binary files {} and {} differ\n", a, b));
      }
      const std::string said = fmt::format("veltrane: could not compare the content of {} and {}: ", a, b);
      // Just the start of the reason is compared, because what follows it can carry a library's
      // own wording.
      EXPECT_EQ(out.err.substr(0, said.size() + c.reason_start.size()), said + c.reason_start) << out.err;
      // Exactly one newline means the reason is reported once and stays on a single line.
      EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << out.err;
    }
  }
}

// One pixel of a 4 by 4 picture changes, so 1 / 16 = 6.25% and a single region of one pixel at x
// 1, y 2.
TEST_F(ContentRoads, APictureMemberIsDescribedByItsPixels) {
  namespace pictures = test_support::pictures;
  auto picture = pictures::solid(4, 4, {255, 0, 0, 255});
  const std::string before_png = pictures::png(picture);
  // set() alters the picture in place, so the before PNG has to be encoded ahead of this call.
  pictures::set(picture, 1, 2, {0, 0, 255, 255});
  const std::string after_png = pictures::png(picture);
  const auto a = file("a.zip", fixtures::zip_of({{"p.png", before_png}}));
  const auto b = file("b.zip", fixtures::zip_of({{"p.png", after_png}}));
  const auto out = veltrane({a, b, "--headless"});
  EXPECT_NE(out.out.find("\n    changed  p.png: 6.25% of pixels changed, in 1 region\n"), std::string::npos)
      << out.out;
  const auto json = veltrane({a, b, "--mode", "json"});
  // The expected piece starts with a newline and stops after the regions list, which fixes the
  // indentation of the nested keys but leaves the rest of the comparison open.
  EXPECT_NE(json.out.find(fmt::format(R"(
        "detail": {{
          "kind": "picture",
          "before": {{
            "format": "PNG",
            "width": 4,
            "height": 4,
            "color": "RGBA8",
            "bytes": {}
          }},
          "after": {{
            "format": "PNG",
            "width": 4,
            "height": 4,
            "color": "RGBA8",
            "bytes": {}
          }},
          "comparison": {{
            "kind": "pixels",
            "changed_pixels": 1,
            "total_pixels": 16,
            "regions": [
              {{
                "x": 1,
                "y": 2,
                "width": 1,
                "height": 1,
                "changed_pixels": 1
              }}
            ],)",
                                      before_png.size(), after_png.size())),
            std::string::npos)
      << json.out;
}

}  // namespace
