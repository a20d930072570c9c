/*
 * Tests which pairs get a viewer, which viewer they get, and when an SVG pair also offers its
 * markup. Small pictures and archives are made in memory, and svg_at places the "<svg" tag at an
 * exact byte so that the 4 KiB limit can be tested on both sides. The viewer() helper serves the
 * cases that expect a result, while the refusals call from_bytes directly to tell an empty result
 * from an error.
 */
#include "tui/components/content_viewer/content_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/archive_fixtures.h"
#include "testing/picture_fixtures.h"
#include "tui/components/content_viewer/svg_text_view.h"
#include "tui/components/picture_viewer/half_blocks_only.h"
#include "tui/theme/sandbox_test_util.h"

namespace tui::components::content_viewer {
namespace {

using test_support::pictures::solid;

const std::string kRect = R"(<rect width="4" height="4" fill="red"/>)";

// An SVG of `size` bytes whose "<svg" starts at byte `offset`.
std::string svg_at(std::size_t offset, std::size_t size, const std::string& body = kRect) {
  // A leading comment costs seven bytes for its marks, so offset must be 0 or at least 7: for 4092
  // it holds 4085 filler bytes.
  std::string out = offset == 0 ? "" : "<!--" + std::string(offset - 7, 'x') + "-->";
  out += R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">)" + body + "</svg>";
  // Pads the end to the requested size, which must leave at least seven bytes after the closing
  // tag for this comment's marks.
  out += "<!--" + std::string(size - out.size() - 7, 'y') + "-->";
  return out;
}

// Fails the running test on an error and then returns nothing, so callers still have to check the
// result before using it.
std::optional<ContentViewer> viewer(const std::string& before, const std::string& after) {
  auto built = ContentViewer::from_bytes({"a", "b"}, before, after, {});
  EXPECT_TRUE(built) << built.error().message();
  return built ? std::move(*built) : std::nullopt;
}

TEST(SvgTextView, OnlySelfContainedUtf8SvgsWithAnEarlyTagGiveMarkup) {
  ASSERT_EQ(svg_at(4092, 5000).size(), 5000u);
  ASSERT_EQ(svg_at(4092, 5000).find("<svg"), 4092u);
  struct Case {
    std::string name;
    std::string side;
    bool markup;
  };
  // The four bytes of "<svg" starting at 4092 end exactly at 4096 and count; starting at 4093 they
  // reach one byte past the limit. The other refusals are valid-looking SVGs with text, a link, an
  // embedded raster or bad UTF-8, and inputs that are no SVG at all.
  const std::vector<Case> cases = {
      {"plain", svg_at(0, 200), true},
      {"tag at 4092", svg_at(4092, 5000), true},
      {"tag at 4093", svg_at(4093, 5000), false},
      {"text element", svg_at(0, 300, R"(<text x="0" y="2">hi</text>)"), false},
      {"outside link", svg_at(0, 300, R"(<image href="http://example.com/a.png" width="4" height="4"/>)"), false},
      {"embedded raster",
       svg_at(0, 400, R"(<image href="data:image/png;base64,iVBORw0KGgo=" width="4" height="4"/>)"), false},
      {"not UTF-8", svg_at(0, 200, kRect + "<!-- \xff -->"), false},
      {"three bytes", "<sv", false},
      {"a PNG", test_support::pictures::png(solid(2, 2, {1, 2, 3, 255})), false},
  };
  for (const Case& c : cases) {
    // Both sides are the same here; the second check pairs the case with an SVG known to pass.
    EXPECT_EQ(svg_text_view("a.svg", "b.svg", c.side, c.side).has_value(), c.markup) << c.name;
    // One failing side is enough to give none.
    EXPECT_EQ(svg_text_view("a.svg", "b.svg", svg_at(0, 200), c.side).has_value(), c.markup) << c.name;
  }
}

TEST(SvgTextView, AnAddedSvgIsLabelledByItsAfterNameWithAnEmptyBefore) {
  const std::string svg = svg_at(0, 200);
  auto markup = svg_text_view("old.svg", "new.svg", "", svg);
  ASSERT_TRUE(markup);
  EXPECT_EQ(markup->label(), "new.svg");
  ASSERT_TRUE(markup->texts());
  EXPECT_EQ(markup->texts()->first, "");
  EXPECT_EQ(markup->texts()->second, svg);
  // With both sides present the label is the before name.
  EXPECT_EQ(svg_text_view("old.svg", "new.svg", svg, svg)->label(), "old.svg");
}

class ContentViewerTest : public theme::ConfigSandbox {};

TEST_F(ContentViewerTest, PicturesAndContainersGetTheirViewers) {
  const std::string red = test_support::pictures::png(solid(2, 2, {255, 0, 0, 255}));
  const std::string blue = test_support::pictures::png(solid(2, 2, {0, 0, 255, 255}));
  auto pictures = viewer(red, blue);
  ASSERT_TRUE(pictures && pictures->pictures());
  EXPECT_EQ(pictures->pictures()->before_title, "a");
  // PNG pairs decode as pictures but have no markup to show; the SVG pair below has both.
  EXPECT_FALSE(pictures->pictures()->markup);

  auto svgs = viewer(svg_at(0, 200), svg_at(0, 220));
  ASSERT_TRUE(svgs && svgs->pictures());
  EXPECT_TRUE(svgs->pictures()->markup);

  // One file differs and one exists only on the after side, which gives the two rows and the
  // counts checked below.
  const std::string zip_a = test_support::fixtures::zip_of({{"x.txt", "1\n"}});
  const std::string zip_b = test_support::fixtures::zip_of({{"x.txt", "2\n"}, {"y.txt", "3\n"}});
  auto members = viewer(zip_a, zip_b);
  ASSERT_TRUE(members && members->members());
  const MemberViewer& m = *members->members();
  EXPECT_EQ(m.family, diff::content::Family::Archives);
  EXPECT_EQ(m.rows.size(), 2u);
  EXPECT_EQ(m.counts(), "1 changed, 1 added, 0 removed, 0 unchanged");
  EXPECT_EQ(m.selected, 0u);
  // Nothing is opened or expanded until a key asks for it.
  EXPECT_FALSE(m.show_all || m.grid || m.view || m.nested || m.open_request);
  EXPECT_EQ(members->status(), m.status());
}

TEST_F(ContentViewerTest, PairsThatAreNotContentOrDoNotDecodeGiveNoViewer) {
  const std::string png = test_support::pictures::png(solid(2, 2, {255, 0, 0, 255}));
  const std::string zip = test_support::fixtures::zip_of({{"x.txt", "1\n"}});
  struct Case {
    std::string name;
    std::string before;
    std::string after;
  };
  // Each pair must give a successful result that holds no viewer. A picture beside an archive is
  // refused although either could be shown with a partner of its own kind, and one truncated side
  // is enough to refuse the pair.
  const std::vector<Case> cases = {
      {"text", "int a;\n", "int b;\n"},
      {"picture and archive", png, zip},
      {"broken picture", png.substr(0, 40), png},
      {"broken archive", zip.substr(0, 30), zip},
      {"both empty", "", ""},
  };
  for (const Case& c : cases) {
    auto built = ContentViewer::from_bytes({"a", "b"}, c.before, c.after, {});
    ASSERT_TRUE(built) << c.name;
    EXPECT_FALSE(*built) << c.name;
  }
}

TEST_F(ContentViewerTest, BFlipsHalfBlocksWithAnyModifiers) {
  auto v = viewer(test_support::fixtures::zip_of({{"x", "1"}}), test_support::fixtures::zip_of({{"x", "2"}}));
  ASSERT_TRUE(v);
  // The switch is global, so the test compares with its starting value and flips it twice, leaving
  // it as it was for later tests.
  const bool was = picture_viewer::HALF_BLOCKS_ONLY;
  EXPECT_TRUE(v->handle_key(term::KeyEvent::chr('b')));
  EXPECT_NE(picture_viewer::HALF_BLOCKS_ONLY, was);
  EXPECT_TRUE(v->handle_key(term::KeyEvent::chr('b', term::Mods::kControl | term::Mods::kAlt)));
  EXPECT_EQ(picture_viewer::HALF_BLOCKS_ONLY, was);
  EXPECT_TRUE(v->handle_key(term::KeyEvent::chr('j')));
  EXPECT_EQ(v->members()->selected, 1u);
}

TEST(ContentViewer, AZipAndATarOfTheSameFilesListOnlyWhatDiffers) {
  const std::vector<std::pair<std::string, std::string>> files = {{"a.txt", "one\n"}, {"b.txt", "two\n"}};
  std::vector<test_support::fixtures::TarEntry> tar_files;
  for (const auto& [name, data] : files) tar_files.push_back({name, data});
  // Only b.txt differs between the two archives; a.txt holds the same bytes in both.
  tar_files[1].data = "two, changed\n";
  auto built = viewer(test_support::fixtures::zip_of(files), test_support::fixtures::tar(tar_files));
  ASSERT_TRUE(built && built->members());
  // An alignment by hash alone could list a.txt as changed, so a single visible row shows that
  // from_bytes corrected its status.
  const auto shown = built->members()->visible();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(built->members()->row_name(*shown[0]), "b.txt");
}

}  // namespace
}  // namespace tui::components::content_viewer
