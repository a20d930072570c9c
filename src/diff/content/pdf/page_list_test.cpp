/*
 * Writes small PDFs object by object and checks PageList::walk against the reader's own page
 * lookup. Each case gives a page tree and how many pages the walk should place: on those both must
 * agree, and where the walk stops short of the document's count the lookup must fail on the next
 * page too. Afterwards the objects are probed for leftover marks. A second test runs a tree with
 * an untyped leaf through Document::create.
 */
#include "diff/content/pdf/page_list.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>

#include "diff/content/pdf/document.h"

namespace diff::content::pdf {
namespace {

// A PDF of these objects, numbered from 1; object 1 is the catalog and
// object 2 the root of the page tree.
std::string raw_pdf(const std::vector<std::string>& objects) {
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, since the cross-reference table needs the byte at which
    // it starts.
    offsets.push_back(out.size());
    out += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
  }
  const std::size_t xref = out.size();
  out += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
  // The space before the newline brings each entry to the 20 bytes the format fixes.
  for (std::size_t offset : offsets) out += fmt::format("{:010} 00000 n \n", offset);
  out += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", objects.size() + 1, xref);
  return out;
}

// The count is given apart from the kids so that a case can make the two disagree.
std::string node(std::string_view kids, int count) {
  return fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, count);
}
const std::string kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>";
const std::string kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";

bool reader_finds(fz_context* ctx, pdf_document* doc, int page) {
  // Volatile because fz_try rests on setjmp: a plain local changed inside it has no certain value
  // after a throw. A lookup that throws counts as not found.
  volatile bool found = false;
  fz_try(ctx) { found = pdf_lookup_page_obj(ctx, doc, page) != nullptr; }
  fz_catch(ctx) {}
  return found;
}

// 1 when object `number` was marked, 0 when not, -1 when it cannot load.
int was_marked(fz_context* ctx, pdf_document* doc, int number) {
  volatile int out = -1;
  fz_try(ctx) {
    pdf_obj* object = pdf_load_object(ctx, doc, number);
    // Marking reports whether the object was marked already; the unmark after it keeps the probe
    // from leaving a mark of its own.
    out = pdf_mark_obj(ctx, object);
    pdf_unmark_obj(ctx, object);
    pdf_drop_obj(ctx, object);
  }
  fz_catch(ctx) {}
  return out;
}

TEST(PageList, TheTreeIsWalkedOnceInTheReadersOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> objects;
    // For "an inner count past its leaves", object 3 claims 2 pages but has one kid: the walk
    // places page 0, runs out of kids with 1 of 2 placed and stops, hence 1.
    int placed;
  };
  const std::string untyped = "<< /Parent 2 0 R /MediaBox [0 0 5 5] >>";
  const Case cases[] = {
      {"flat", {kCatalog, node("3 0 R 4 0 R 5 0 R", 3), kPage, kPage, kPage}, 3},
      {"nested",
       {kCatalog, node("3 0 R 6 0 R", 3), node("4 0 R 5 0 R", 2), kPage, kPage, kPage},
       3},
      {"a page inside its node", {kCatalog, node("<< /Type /Page /MediaBox [0 0 5 5] >> 3 0 R", 2), kPage}, 2},
      // The reader places pages by the counts: page 2 is the one after the node.
      {"an inner count short of its leaves",
       {kCatalog, node("3 0 R 6 0 R 7 0 R", 3), node("4 0 R 5 0 R", 1), kPage, kPage, kPage, kPage},
       3},
      {"an inner count past its leaves",
       {kCatalog, node("3 0 R 5 0 R", 3), node("4 0 R", 2), kPage, kPage},
       1},
      {"a root count past the leaves", {kCatalog, node("3 0 R 4 0 R", 3), kPage, kPage}, 2},
      {"kids with no type", {kCatalog, node("3 0 R 4 0 R", 2), untyped, untyped}, 2},
      {"an untyped node",
       {kCatalog, node("3 0 R 4 0 R", 2), "<< /Kids [5 0 R] /Count 1 >>", kPage, kPage},
       2},
      {"a node with no kids", {kCatalog, node("3 0 R 4 0 R", 1), kPage, node("", 0)}, 1},
      {"a cycle", {kCatalog, node("3 0 R 4 0 R", 2), kPage, node("2 0 R", 1)}, 1},
      {"no page tree", {"<< /Type /Catalog >>", "<< >>"}, 0},
  };
  for (const Case& c : cases) {
    auto parsed = Document::reload(std::make_shared<const std::string>(raw_pdf(c.objects)));
    ASSERT_TRUE(parsed) << c.what << ": " << parsed.error().message();
    fz_context* ctx = (*parsed)->ctx();
    pdf_document* doc = (*parsed)->doc();
    const int pages = pdf_count_pages(ctx, doc);
    {
      // Lives only in this block, so the marks are probed after the list has let go of its
      // objects.
      const PageList list = PageList::walk(ctx, doc, pages);
      EXPECT_EQ(list.placed(), c.placed) << c.what;
      EXPECT_EQ(list.complete(), c.placed == pages) << c.what;
      for (int n = 0; n < list.placed(); ++n) {
        // Compares pointers: the walk must hold the very object the lookup returns, not one with
        // equal contents.
        EXPECT_EQ(list[n], pdf_lookup_page_obj(ctx, doc, n)) << c.what << " page " << n;
      }
      // The reader finds no page where the walk stopped short of the count.
      if (list.placed() < pages) {
        EXPECT_FALSE(reader_finds(ctx, doc, list.placed())) << c.what;
      }
    }
    // The walk leaves no object marked for the reader's own walks.
    for (int number = 2; number <= static_cast<int>(c.objects.size()); ++number) {
      EXPECT_EQ(was_marked(ctx, doc, number), 0) << c.what << " object " << number;
    }
  }
}

TEST(PageList, DocumentsWhoseTreeIsNotPlainStillListTheirPages) {
  // A leaf without a type: the reader's lookup takes it for a page.
  const std::string untyped = "<< /MediaBox [0 0 5 5] /Contents 5 0 R >>";
  const std::string content = "<< /Length 8 >>\nstream\n0 0 1 1 re\nendstream";
  auto document = Document::create(raw_pdf({kCatalog, node("3 0 R 4 0 R", 2), kPage, untyped, content}));
  ASSERT_TRUE(document) << document.error().message();
  ASSERT_EQ((*document)->members().size(), 3u);
  // The first page is 10 by 10 without contents, the second 5 by 5 with a stream, so equal hashes
  // would mean the two were not told apart.
  EXPECT_NE((*document)->members()[1].hash, (*document)->members()[2].hash);
}

}  // namespace
}  // namespace diff::content::pdf
