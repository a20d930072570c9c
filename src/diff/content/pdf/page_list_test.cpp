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
    offsets.push_back(out.size());
    out += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
  }
  const std::size_t xref = out.size();
  out += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
  for (std::size_t offset : offsets) out += fmt::format("{:010} 00000 n \n", offset);
  out += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", objects.size() + 1, xref);
  return out;
}

std::string node(std::string_view kids, int count) {
  return fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, count);
}
const std::string kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>";
const std::string kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";

TEST(PageList, APlainTreeIsWalkedOnceInTheReadersOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> objects;
    bool complete;
  };
  const Case cases[] = {
      {"flat", {kCatalog, node("3 0 R 4 0 R 5 0 R", 3), kPage, kPage, kPage}, true},
      {"nested",
       {kCatalog, node("3 0 R 6 0 R", 3), node("4 0 R 5 0 R", 2), kPage, kPage, kPage},
       true},
      {"a page inside its node", {kCatalog, node("<< /Type /Page /MediaBox [0 0 5 5] >> 3 0 R", 2), kPage}, true},
      {"an inner count that does not hold",
       {kCatalog, node("3 0 R 6 0 R", 3), node("4 0 R 5 0 R", 1), kPage, kPage, kPage},
       false},
      {"a root count past the leaves", {kCatalog, node("3 0 R 4 0 R", 3), kPage, kPage}, false},
      {"a kid with no type", {kCatalog, node("3 0 R 4 0 R", 2), kPage, "<< /MediaBox [0 0 5 5] >>"}, false},
      {"a node with no kids", {kCatalog, node("3 0 R 4 0 R", 1), kPage, node("", 0)}, false},
      {"a cycle", {kCatalog, node("3 0 R 4 0 R", 2), kPage, node("2 0 R", 1)}, false},
      {"no page tree", {"<< /Type /Catalog >>", "<< >>"}, false},
  };
  for (const Case& c : cases) {
    auto parsed = Document::reload(std::make_shared<const std::string>(raw_pdf(c.objects)));
    ASSERT_TRUE(parsed) << c.what << ": " << parsed.error().message();
    fz_context* ctx = (*parsed)->ctx();
    pdf_document* doc = (*parsed)->doc();
    const int pages = pdf_count_pages(ctx, doc);
    {
      const PageList list = PageList::walk(ctx, doc, pages);
      EXPECT_EQ(list.complete(), c.complete) << c.what;
      for (int n = 0; list.complete() && n < pages; ++n) {
        EXPECT_EQ(list[n], pdf_lookup_page_obj(ctx, doc, n)) << c.what << " page " << n;
      }
    }
    // The walk leaves no object marked for the reader's own walks.
    for (int number = 2; number <= static_cast<int>(c.objects.size()); ++number) {
      volatile int was_marked = -1;
      fz_try(ctx) {
        pdf_obj* object = pdf_load_object(ctx, doc, number);
        was_marked = pdf_mark_obj(ctx, object);
        pdf_unmark_obj(ctx, object);
        pdf_drop_obj(ctx, object);
      }
      fz_catch(ctx) {}
      EXPECT_EQ(was_marked, 0) << c.what << " object " << number;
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
  EXPECT_NE((*document)->members()[1].hash, (*document)->members()[2].hash);
}

}  // namespace
}  // namespace diff::content::pdf
