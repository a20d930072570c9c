/*
 * Builds small PDFs in memory and checks them as containers: the names and hashes of their
 * members, the rows a comparison lists, and the pictures of opened pages. Most tests go through
 * Document::create by way of made. Those on budgets, limits and page sizes call reload and hand
 * the page object straight to page_hash or page_size.
 */
#include "diff/content/pdf/document.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "diff/content/container/compare.h"
#include "diff/content/content_diff.h"
#include "diff/content/decode.h"
#include "diff/content/pdf/page_hash.h"
#include "diff/content/pdf/pdf_test_util.h"

namespace diff::content::pdf {
namespace {

using testing::Packing;
using testing::TestPage;
using testing::TestPdf;

// A failure is recorded with its message but does not end the test, so callers must check for null
// before using the result.
std::unique_ptr<Document> made(const TestPdf& pdf) {
  auto document = Document::create(pdf.build());
  EXPECT_TRUE(document) << document.error().message();
  return document ? std::move(*document) : nullptr;
}

// Gives one string per listed member, its status and key. Members that did not change yield no
// row, and a PDF that fails to load yields a row that matches no expectation.
std::vector<std::string> changes(const TestPdf& before, const TestPdf& after) {
  auto a = made(before);
  auto b = made(after);
  if (!a || !b) return {"no document"};
  const auto diff = container::compare(Family::Documents, a.get(), b.get(), 0);
  std::vector<std::string> out;
  for (const auto& m : diff.members) {
    out.push_back(fmt::format("{} {}", container::status_name(m.status), m.key));
  }
  return out;
}

TestPdf three_pages() {
  TestPdf pdf;
  // The modification date is deliberately not a date: it must leave no line in the description.
  pdf.info = {"/Title (Report)", "/CreationDate (D:20240102030405Z)", "/ModDate (soon)"};
  pdf.pages = {testing::page("one"), testing::page("two"), testing::page("three")};
  return pdf;
}

TEST(PdfDocument, DescribesTheDocumentAndNamesItsPages) {
  TestPdf pdf = three_pages();
  // The hex string is é in UTF-16 behind a byte order mark, expected back as the UTF-8 bytes C3
  // A9. The author is added last but printed after the title, as the description follows its own
  // order.
  pdf.info.push_back("/Author <FEFF00E9>");
  auto document = made(pdf);
  ASSERT_TRUE(document);
  std::vector<std::string> names;
  for (const auto& m : document->members()) names.push_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"metadata", "page 1", "page 2", "page 3"}));
  EXPECT_EQ(document->info(), (container::ContainerInfo{"PDF", pdf.build().size(), 4}));
  EXPECT_TRUE(document->ordered());
  EXPECT_EQ(std::get<container::TextContent>(*document->open(0)).text,
            "PDF version: Pdf14\npages: 3\ntitle: Report\nauthor: \xC3\xA9\n"
            "created: DateTime { year: 2024, month: 1, day: 2, hour: 3, minute: 4, second: 5, "
            "utc_offset_hour: 0, utc_offset_minute: 0 }\n");
}

TEST(PdfDocument, DocumentWithoutPagesHasOnlyItsMetadata) {
  // A new TestPdf already has pages, so they are cleared to get a document of none.
  TestPdf pdf;
  pdf.version = "1.7";
  pdf.pages.clear();
  auto document = made(pdf);
  ASSERT_TRUE(document);
  ASSERT_EQ(document->members().size(), 1u);
  EXPECT_EQ(document->text(), "PDF version: Pdf17\npages: 0\n");
}

TEST(PdfDocument, ChangesShowInTheirOwnMembers) {
  const TestPdf base = three_pages();
  TestPdf retitled = base;
  retitled.info[0] = "/Title (Summary)";
  TestPdf edited = base;
  edited.pages[1].text = "deux";
  // Going from three pages to four alters the page count in the description, so the metadata
  // changes along with the added page. Edits that keep the count leave the metadata alone.
  TestPdf inserted = base;
  inserted.pages.insert(inserted.pages.begin() + 1, testing::page("new"));
  TestPdf rotated = base;
  rotated.pages[2].rotate = 90;
  // B A C against C C: the last pages match, B pairs with the first C as changed page 1, and A is
  // left over as removed page 2.
  TestPdf bac = base, cc = base;
  bac.pages = {testing::page("B"), testing::page("A"), testing::page("C")};
  cc.pages = {testing::page("C"), testing::page("C")};
  struct Case {
    const TestPdf* before;
    const TestPdf* after;
    std::vector<std::string> rows;
  };
  for (const Case& c : {
           Case{&base, &retitled, {"changed metadata"}},
           Case{&base, &edited, {"changed page 2"}},
           // Aligned by page hashes: the later pages keep their pairing.
           Case{&base, &inserted, {"changed metadata", "added page 2"}},
           Case{&base, &rotated, {"changed page 3"}},
           // The common last page anchors; the first pages pair up and compare.
           Case{&bac, &cc, {"changed metadata", "changed page 1", "removed page 2"}},
       }) {
    EXPECT_EQ(changes(*c.before, *c.after), c.rows);
  }
}

TEST(PdfDocument, AChangedPageComparesAsItsPicture) {
  const TestPdf base = three_pages();
  TestPdf edited = base;
  edited.pages[1].text = "deux";
  auto before = made(base);
  auto after = made(edited);
  ASSERT_TRUE(before && after);
  const auto diff = container::compare(Family::Documents, before.get(), after.get(), 0);
  ASSERT_EQ(diff.members.size(), 1u);
  ASSERT_TRUE(diff.members[0].detail) << "the page is drawn";
  const auto& pictures = std::get<picture::PictureDiff>(*diff.members[0].detail);
  // A page of 600 by 800 points is drawn at 1.25 pixels to the point, which gives 750 by 1000.
  EXPECT_EQ(pictures.before, (picture::PictureInfo{"PAGE", 750, 1000, "RGBA8", 0, 1, 0}));
  const auto& pixels = std::get<picture::Pixels>(pictures.comparison);
  EXPECT_GT(pixels.changed_pixels, 0u);
  // One hundredth of 750 by 1000 pixels is 7500, room enough for the differing word but not for a
  // page drawn differently.
  EXPECT_LT(pixels.changed_pixels, pixels.total_pixels / 100) << "only the words changed";

  // A page of content the limits kept from decoding is listed without a
  // picture.
  TestPdf dct = base, dct_edited = edited;
  // The Dct packing cannot be decoded within the rules for content, so the page still counts as
  // changed by its hash but has no picture to compare.
  dct.pages[1].packing = dct_edited.pages[1].packing = Packing::Dct;
  auto undrawn_before = made(dct);
  auto undrawn_after = made(dct_edited);
  ASSERT_TRUE(undrawn_before && undrawn_after);
  const auto undrawn = container::compare(Family::Documents, undrawn_before.get(), undrawn_after.get(), 0);
  ASSERT_EQ(undrawn.members.size(), 1u);
  EXPECT_FALSE(undrawn.members[0].detail);
}

TEST(PdfDocument, EveryPageChangedIsOpenedOnWorkers) {
  // Each worker parses the document on its own thread with its own
  // reader context; every page is checked and listed.
  TestPdf before, after;
  before.pages.clear();
  after.pages.clear();
  for (int i = 0; i < 40; ++i) {
    before.pages.push_back(testing::page(fmt::format("before {}", i)));
    after.pages.push_back(testing::page(fmt::format("after {}", i)));
  }
  const auto rows = changes(before, after);
  // Exactly the 40 pages: both documents have the same page count and information, so the metadata
  // adds no row. The last row being page 40 shows that the order holds.
  ASSERT_EQ(rows.size(), 40u);
  EXPECT_EQ(rows.back(), "changed page 40");
}

TEST(PdfDocument, PagesHashTheirDecodedContent) {
  TestPdf pdf;
  pdf.pages = {testing::page("same"), testing::page("same", Packing::Zlib),
               testing::page("same", Packing::RawDeflate), testing::page("same", Packing::Dct),
               testing::page("other", Packing::Dct)};
  auto document = made(pdf);
  ASSERT_TRUE(document);
  const auto members = document->members();
  // Member 0 is the metadata, so members[1] is the first page. Plain, zlib and raw DEFLATE
  // packings of one text must hash alike, as the decoded bytes are what counts.
  EXPECT_EQ(members[1].hash, members[2].hash);
  EXPECT_EQ(members[1].hash, members[3].hash);
  // The Dct page holds the same text but is hashed undecoded, so it differs from the first page.
  // Two Dct pages with different texts still differ from each other.
  EXPECT_NE(members[4].hash, members[1].hash);
  EXPECT_NE(members[4].hash, members[5].hash);
  // Here pages count from 0, so the three decodable packings are pages 0 to 2.
  for (std::size_t page = 0; page < 5; ++page) EXPECT_EQ(document->drawable(page), page < 3);
  // Images count by name and bytes, in name order.
  pdf.pages = {testing::page("i", Packing::Plain, {{"B", "\x10"}, {"A", "\x20"}}),
               testing::page("i", Packing::Plain, {{"A", "\x20"}, {"B", "\x10"}}),
               testing::page("i", Packing::Plain, {{"A", "\x20"}, {"B", "\x11"}})};
  auto images = made(pdf);
  ASSERT_TRUE(images);
  // The first two pages list the same images in opposite order and must agree; the third changes
  // one byte of image B and must not.
  EXPECT_EQ(images->members()[1].hash, images->members()[2].hash);
  EXPECT_NE(images->members()[2].hash, images->members()[3].hash);

  // Member 4 is the fourth page, the first of the Dct ones.
  auto opened = document->open(4);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().message(), "a page of more content than is drawn");
}

TEST(PdfDocument, BudgetShrinksWithWhatPagesDecode) {
  TestPdf pdf;
  pdf.pages = {testing::page("budget", Packing::Zlib)};
  auto parsed = Document::reload(std::make_shared<const std::string>(pdf.build()));
  ASSERT_TRUE(parsed);
  pdf_obj* page = pdf_lookup_page_obj((*parsed)->ctx(), (*parsed)->doc(), 0);
  // Must match the content that testing::page writes for this text, 37 bytes. The budget starts at
  // 47, so the first call leaves 10.
  const std::uint64_t decoded = std::string("BT /F1 24 Tf 72 700 Td (budget) Tj ET").size();
  std::uint64_t budget = decoded + 10;
  auto full = page_hash((*parsed)->ctx(), page, budget);
  ASSERT_TRUE(full);
  EXPECT_TRUE(full->drawable);
  EXPECT_EQ(budget, 10u);
  // Past the budget the stream is hashed as it stands and not drawn.
  auto starved = page_hash((*parsed)->ctx(), page, budget);
  ASSERT_TRUE(starved);
  EXPECT_FALSE(starved->drawable);
  EXPECT_NE(starved->hash, full->hash);
  EXPECT_EQ(budget, 10u);
}

TEST(PdfDocument, AStreamPastThePageLimitStopsDecodingThere) {
  TestPdf pdf;
  pdf.pages = {testing::page(std::string(4096, 'x'), Packing::Zlib)};
  auto parsed = Document::reload(std::make_shared<const std::string>(pdf.build()));
  ASSERT_TRUE(parsed);
  pdf_obj* page = pdf_lookup_page_obj((*parsed)->ctx(), (*parsed)->doc(), 0);
  std::uint64_t budget = 1 << 20;
  // The last argument limits this page alone. The 4096 letters exceed 1024, though the document's
  // budget of 1048576 would allow them.
  auto limited = page_hash((*parsed)->ctx(), page, budget, 1024);
  ASSERT_TRUE(limited);
  EXPECT_FALSE(limited->drawable);
  // The stream stopped at the page's limit, so the document paid nothing.
  EXPECT_EQ(budget, 1u << 20);
  // At 8192 the letters and the few operators around them fit, so the same page decodes, is
  // drawable and is charged to the budget.
  auto whole = page_hash((*parsed)->ctx(), page, budget, 8192);
  ASSERT_TRUE(whole);
  EXPECT_TRUE(whole->drawable);
  EXPECT_LT(budget, 1u << 20);
}

TEST(PdfDocument, PageSizeAndRotationMeasure) {
  struct Case {
    TestPage page;
    PageSize size;
  };
  TestPage a4_crop;
  // The left and right edges are both 10, so the box has no width and the size falls back to A4,
  // about 595 by 842 points.
  a4_crop.crop = "10 10 10 500";
  TestPage cropped;
  // The box is cut to the page of 600 by 800: 0 to 300 across and 100 to 800 up, which leaves 300
  // by 700.
  cropped.crop = "-100 100 300 1000";
  TestPage turned;
  // A turn of -270 degrees is the same as 90, and a quarter turn swaps the sides to 800 by 600.
  turned.rotate = -270;
  TestPage sliver;
  // A side shorter than one point is raised to 1.
  sliver.width = 0.5f;
  for (const Case& c : {
           Case{TestPage{}, {600, 800, 0}},
           Case{a4_crop, {595.27557f, 841.88977f, 0}},
           Case{cropped, {300, 700, 0}},
           Case{turned, {800, 600, 90}},
           Case{sliver, {1, 800, 0}},
       }) {
    TestPdf pdf;
    pdf.pages = {c.page};
    auto parsed = Document::reload(std::make_shared<const std::string>(pdf.build()));
    ASSERT_TRUE(parsed);
    pdf_obj* page = pdf_lookup_page_obj((*parsed)->ctx(), (*parsed)->doc(), 0);
    auto size = page_size((*parsed)->ctx(), page);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, c.size.width);
    EXPECT_EQ(size->height, c.size.height);
    EXPECT_EQ(size->rotation, c.size.rotation);
  }
}

TEST(PdfDocument, OpenersCheckThePageBeforeDrawing) {
  auto document = made(three_pages());
  ASSERT_TRUE(document);
  // Member 3 of the listed document is its third page, which the default TestPdf parsed here does
  // not have. The open must fail by the count of the parse it was given.
  auto parsed = Document::reload(std::make_shared<const std::string>(TestPdf{}.build()));
  ASSERT_TRUE(parsed);
  // A parse of a shorter document than the one listed.
  EXPECT_EQ(document->open_from(**parsed, 3).error().message(), "a page past the end");
  auto opener = document->opener();
  EXPECT_EQ(std::get<container::TextContent>(*opener(0)).text, document->text());
}

TEST(PdfDocument, SniffedAndDecodedAsAContainer) {
  const std::string bytes = three_pages().build();
  auto container = decode_container(bytes);
  ASSERT_TRUE(container) << container.error().message();
  EXPECT_EQ((*container)->info().format, "PDF");
  // A header without a page tree must fail when the document is created, not when a page is first
  // opened.
  auto broken = Document::create("%PDF-1.4\n");
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().message().starts_with("reading the PDF: ")) << broken.error().message();
}

}  // namespace
}  // namespace diff::content::pdf
