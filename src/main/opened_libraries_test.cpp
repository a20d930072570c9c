// The libraries that only some content diffs need are mapped by those runs
// alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/program_test_util.h"
#include "review/test_repo.h"
#include "testing/archive_fixtures.h"
#include "testing/temp_dir.h"

namespace {

using review::testing::write_file;

constexpr const char* kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
    "<rect width=\"4\" height=\"4\" fill=\"#%s\"/></svg>\n";

std::string svg(const char* colour) {
  std::string out = kSvg;
  out.replace(out.find("%s"), 2, colour);
  return out;
}

// The loader's record of every library the run opened, at start or later.
std::string opened_by(const std::vector<std::string>& paths) {
  std::vector<std::string> args = {"--headless", "--color", "never"};
  args.insert(args.end(), paths.begin(), paths.end());
  const auto ran =
      veltrane::program_test::veltrane(args, {{"LD_DEBUG", "files"}, {"NO_COLOR", "1"}});
  EXPECT_EQ(ran.status, 0) << ran.err;
  return ran.err;
}

bool mapped(const std::string& record, const std::string& soname) {
  return record.find("file=" + soname + " ") != std::string::npos;
}

TEST(OpenedLibraries, EachContentDiffMapsOnlyWhatItReads) {
  using test_support::fixtures::tar;
  using test_support::fixtures::zip_of;
  test_support::TempDir dir;
  const auto file = [&](const std::string& name, const std::string& bytes) {
    write_file(dir.path() / name, bytes);
    return (dir.path() / name).string();
  };
  struct Case {
    std::vector<std::string> paths;
    std::vector<std::string> opened;
  };
  const std::vector<Case> cases = {
      {{file("a.c", "int a = 1;\n"), file("b.c", "int a = 2;\n")}, {}},
      {{file("a.svg", svg("000")), file("b.svg", svg("fff"))},
       {"librsvg-2.so.2", "libcairo.so.2", "libxml2.so.2"}},
      {{file("a.zip", zip_of({{"x", "1"}})), file("b.zip", zip_of({{"x", "2"}}))}, {"libzip.so.4"}},
      {{file("a.tar", tar({{.name = "x", .data = "1"}})),
        file("b.tar", tar({{.name = "x", .data = "2"}}))},
       {"libarchive.so.13", "libxml2.so.2"}},
  };
  const std::vector<std::string> all = {"librsvg-2.so.2", "libcairo.so.2", "libxml2.so.2",
                                        "libzip.so.4", "libarchive.so.13"};
  for (const Case& c : cases) {
    const std::string record = opened_by(c.paths);
    for (const std::string& soname : all) {
      const bool expected = std::find(c.opened.begin(), c.opened.end(), soname) != c.opened.end();
      EXPECT_EQ(mapped(record, soname), expected) << c.paths[0] << " " << soname;
    }
  }
}

}  // namespace
