// The libraries that only some content diffs need are mapped by those runs
// alone.
#include <gtest/gtest.h>
#include <woff2/encode.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "diff/content/font/font_test_util.h"
#include "main/program_test_util.h"
#include "testing/test_repo.h"
#include "testing/archive_fixtures.h"
#include "testing/temp_dir.h"

namespace {

using review::testing::write_file;

constexpr const char* kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
    "<rect width=\"4\" height=\"4\" fill=\"#%s\"/></svg>\n";

std::string svg(const char* colour) {
  std::string out = kSvg;
  // The two characters %s are replaced by hand and no format function is involved: svg("fff")
  // gives fill="#fff".
  out.replace(out.find("%s"), 2, colour);
  return out;
}

// The loader's record of every library the run opened, at start or later.
std::string opened_by(const std::vector<std::string>& paths) {
  std::vector<std::string> args = {"--headless", "--color", "never"};
  args.insert(args.end(), paths.begin(), paths.end());
  // LD_DEBUG=files makes the dynamic loader write its record to stderr, so the run's error stream
  // is the result.
  const auto ran =
      veltrane::program_test::veltrane(args, {{"LD_DEBUG", "files"}, {"NO_COLOR", "1"}});
  // ASSERT needs a function that returns void, so a failed run is only noted here and its record
  // still goes back to the caller.
  EXPECT_EQ(ran.status, 0) << ran.err;
  return ran.err;
}

bool mapped(const std::string& record, const std::string& soname) {
  // The loader writes a space after the name. Searching for it too keeps libz.so.1 from matching a
  // longer name such as libz.so.1.2.
  return record.find("file=" + soname + " ") != std::string::npos;
}

std::string woff2_font(std::u16string family) {
  diff::content::font::testing::TestFont font;
  font.family = std::move(family);
  const std::string sfnt = font.build();
  const auto* in = reinterpret_cast<const std::uint8_t*>(sfnt.data());
  // The buffer starts at the library's upper bound for the compressed size. The conversion takes
  // size as the room available and writes back the length used, and the resize then cuts off the
  // unused tail.
  std::string out(woff2::MaxWOFF2CompressedSize(in, sfnt.size()), '\0');
  std::size_t size = out.size();
  EXPECT_TRUE(woff2::ConvertTTFToWOFF2(in, sfnt.size(), reinterpret_cast<std::uint8_t*>(out.data()), &size));
  out.resize(size);
  return out;
}

TEST(OpenedLibraries, EachContentDiffMapsOnlyWhatItReads) {
  using test_support::fixtures::tar;
  using test_support::fixtures::zip_of;
  test_support::TempDir dir;
  // Writes the file and returns its path, so the table below can create its inputs as it is built.
  // They last as long as dir.
  const auto file = [&](const std::string& name, const std::string& bytes) {
    write_file(dir.path() / name, bytes);
    return (dir.path() / name).string();
  };
  struct Case {
    std::vector<std::string> paths;
    std::vector<std::string> opened;
  };
  // The second list names the libraries a pair must map; the others in "all" must stay out. The
  // plain C pair must map none of them.
  const std::vector<Case> cases = {
      {{file("a.c", "int a = 1;\n"), file("b.c", "int a = 2;\n")}, {}},
      {{file("a.svg", svg("000")), file("b.svg", svg("fff"))},
       {"librsvg-2.so.2", "libcairo.so.2", "libxml2.so.2"}},
      {{file("a.zip", zip_of({{"x", "1"}})), file("b.zip", zip_of({{"x", "2"}}))}, {"libzip.so.4"}},
      {{file("a.tar", tar({{.name = "x", .data = "1"}})),
        file("b.tar", tar({{.name = "x", .data = "2"}}))},
       {"libarchive.so.13", "libxml2.so.2"}},
      {{file("a.woff2", woff2_font(u"One")), file("b.woff2", woff2_font(u"Two"))},
       {"libwoff2dec.so.1.0.2"}},
  };
  // A library named in a case has to be listed here too, because the loop asks only about these
  // names.
  const std::vector<std::string> all = {"librsvg-2.so.2", "libcairo.so.2", "libxml2.so.2",
                                        "libzip.so.4", "libarchive.so.13", "libwoff2dec.so.1.0.2"};
  for (const Case& c : cases) {
    const std::string record = opened_by(c.paths);
    for (const std::string& soname : all) {
      // Tested in both directions: the zip pair has to map libzip.so.4, and fails just as well if
      // it maps libcairo.so.2.
      const bool expected = std::find(c.opened.begin(), c.opened.end(), soname) != c.opened.end();
      EXPECT_EQ(mapped(record, soname), expected) << c.paths[0] << " " << soname;
    }
  }
}

TEST(OpenedLibraries, ACodeDiffLoadsNoLibraryItsProgramCanCarry) {
  test_support::TempDir dir;
  write_file(dir.path() / "a.c", "int a = 1;\n");
  write_file(dir.path() / "b.c", "int a = 2;\n");
  const std::string record =
      opened_by({(dir.path() / "a.c").string(), (dir.path() / "b.c").string()});
  // The match is on the full soname with its version, so moving to another version of a library
  // means changing its name here too.
  std::vector<std::string> carried = {"libfmt.so.9", "libicuuc.so.72", "libicudata.so.72",
                                      "libtomlplusplus.so.3", "libutf8proc.so.2", "libpng16.so.16",
                                      "libz.so.1", "libbrotlidec.so.1", "libwoff2dec.so.1.0.2"};
#ifndef __SANITIZE_ADDRESS__
  // A sanitized build keeps the shared C++ runtime.
  carried.insert(carried.end(), {"libstdc++.so.6", "libgcc_s.so.1"});
#endif
  for (const std::string& soname : carried) EXPECT_FALSE(mapped(record, soname)) << soname;
  // The C library must be in the record; without this check an empty record would pass all the
  // tests for absence above.
  EXPECT_TRUE(mapped(record, "libc.so.6")) << record;
}

}  // namespace
