/*
 * Turns PDF bytes into a list of members: a text description at index 0, then the pages, so page n
 * counted from 0 is member n + 1. Creation parses the bytes once, writes the description and
 * hashes the pages under one shared decoding budget, noting which may be drawn. That parse is then
 * dropped. Opening a page later parses the kept bytes again and renders the page to a picture,
 * while the description is served from memory.
 */
#include "diff/content/pdf/document.h"

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <optional>

#include "code/hash.h"
#include "common/panic.h"
#include "diff/content/pdf/date.h"
#include "diff/content/pdf/page_hash.h"
#include "diff/content/pdf/page_list.h"
#include "diff/content/pdf/pdf_text.h"
#include "diff/content/pdf/render.h"

namespace diff::content::pdf {

namespace {

// "1.4" -> 14; nothing for a version no reader names.
std::optional<int> version_number(std::string_view text) {
  // Reads the first three characters and ignores what follows them. "1.7" gives 17 and "2.0" gives
  // 20, while "1.8" gives nothing.
  if (text.size() < 3 || text[1] != '.') return std::nullopt;
  if (text[0] == '1' && text[2] >= '0' && text[2] <= '7') return 10 + (text[2] - '0');
  if (text[0] == '2' && text[2] == '0') return 20;
  return std::nullopt;
}

int header_version(std::string_view data) {
  // The marker may sit behind other bytes but must lie within the first 1024. A missing marker, a
  // cut-off number or an unknown version falls back to 10.
  const std::size_t at = data.substr(0, 1024).find("%PDF-");
  if (at == std::string_view::npos) return 10;
  return version_number(data.substr(at + 5, 3)).value_or(10);
}

struct InfoLine {
  const char* label;
  pdf_obj* key;
  bool date;
};

std::string describe(fz_context* ctx, pdf_document* doc, std::string_view data, int pages) {
  int version = header_version(data);
  const char* catalog_version = nullptr;
  pdf_obj* info = nullptr;
  (void)attempt(ctx, [&] {
    pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj* entry = pdf_dict_get(ctx, root, PDF_NAME(Version));
    if (pdf_is_name(ctx, entry)) catalog_version = pdf_to_name(ctx, entry);
    info = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info));
  });
  // The catalog's version wins over the header's when it is a known one; otherwise the header's
  // stays.
  if (catalog_version) version = version_number(catalog_version).value_or(version);
  std::string text =
      fmt::format("PDF version: Pdf{}\npages: {}\n", version, pages);
  const std::array<InfoLine, 8> lines{{
      {"title", PDF_NAME(Title), false},
      {"author", PDF_NAME(Author), false},
      {"subject", PDF_NAME(Subject), false},
      {"keywords", PDF_NAME(Keywords), false},
      {"creator", PDF_NAME(Creator), false},
      {"producer", PDF_NAME(Producer), false},
      {"created", PDF_NAME(CreationDate), true},
      {"modified", PDF_NAME(ModDate), true},
  }};
  for (const InfoLine& line : lines) {
    // Cleared for each line, so an entry that is absent, not a string or throws on reading is
    // skipped without costing the other lines.
    const char* bytes = nullptr;
    std::size_t length = 0;
    (void)attempt(ctx, [&] {
      pdf_obj* value = pdf_dict_get(ctx, info, line.key);
      if (pdf_is_string(ctx, value)) {
        bytes = pdf_to_str_buf(ctx, value);
        length = pdf_to_str_len(ctx, value);
      }
    });
    if (!bytes) continue;
    // The length is passed along because PDF strings may hold zero bytes, as UTF-16 text does.
    const std::string_view raw(bytes, length);
    if (line.date) {
      // A date that does not parse says nothing worth a line.
      if (auto date = parse_date(pdf_text(raw))) {
        fmt::format_to(std::back_inserter(text), "{}: {}\n", line.label, debug_form(*date));
      }
    } else {
      fmt::format_to(std::back_inserter(text), "{}: {}\n", line.label, pdf_text(raw));
    }
  }
  return text;
}

}  // namespace

Parsed::~Parsed() {
  // The document must go before its context and the bytes it reads in place. This body runs before
  // the members are destroyed, so both are still alive here.
  if (doc_) pdf_drop_document(context_.get(), doc_);
}

common::Result<std::unique_ptr<Parsed>> Document::reload(std::shared_ptr<const std::string> data) {
  auto context = Context::make();
  if (!context) return common::fail(std::move(context.error()).context("reading the PDF"));
  fz_context* ctx = context->get();
  fz_stream* stream = nullptr;
  pdf_document* doc = nullptr;
  auto opened = attempt(ctx, [&] {
    stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(data->data()),
                            data->size());
    doc = pdf_open_document_with_stream(ctx, stream);
    // Loading the page tree here makes a broken one a load error.
    pdf_count_pages(ctx, doc);
  });
  // Gives up this function's own reference; an opened document holds another one to the stream.
  if (stream) fz_drop_stream(ctx, stream);
  // Built before the result is checked so that its destructor frees a document that opened but
  // failed on its page tree. If opening itself failed, doc is null and nothing is dropped.
  auto parsed = std::make_unique<Parsed>(std::move(*context), std::move(data), doc);
  if (!opened) return common::fail(std::move(opened.error()).context("reading the PDF"));
  return parsed;
}

common::Result<std::unique_ptr<Document>> Document::create(std::string_view bytes) {
  std::unique_ptr<Document> document(new Document());
  // The caller's view may end after this call, so the bytes are copied once and that copy is
  // shared with later parses.
  document->data_ = std::make_shared<const std::string>(bytes);
  auto parsed = reload(document->data_);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  fz_context* ctx = (*parsed)->ctx();
  pdf_document* doc = (*parsed)->doc();
  int pages = 0;
  auto counted = attempt(ctx, [&] { pages = pdf_count_pages(ctx, doc); });
  if (!counted) return common::fail(std::move(counted.error()).context("reading the PDF"));

  document->text_ = describe(ctx, doc, *document->data_, pages);
  // The hash covers the description, which includes the page count, so adding or removing a page
  // changes this member too.
  document->members_.push_back(
      {"metadata", code::hash::MetroHash64::hash(document->text_)});
  std::uint64_t budget = kDocumentBudget;
  const PageList list = PageList::walk(ctx, doc, pages);
  for (int n = 0; n < pages; ++n) {
    // Pages the walk did not place are looked up one at a time by number.
    pdf_obj* page = n < list.placed() ? list[n] : nullptr;
    auto found = attempt(ctx, [&] {
      if (!page) page = pdf_lookup_page_obj(ctx, doc, n);
    });
    if (!found) return common::fail(std::move(found.error()).context("reading the PDF"));
    // The budget shrinks by what the page decodes. Once it is too small, later pages are hashed
    // undecoded and marked as not drawable.
    auto hashed = page_hash(ctx, page, budget);
    if (!hashed) return common::fail(std::move(hashed.error()).context("reading the PDF"));
    document->members_.push_back({fmt::format("page {}", n + 1), hashed->hash});
    document->drawable_.push_back(hashed->drawable);
  }
  document->info_ = {"PDF", bytes.size(), document->members_.size()};
  return document;
}

common::Result<container::MemberContent> Document::open_from(const Parsed& parsed,
                                                             std::size_t index) const {
  if (index == 0) return container::TextContent{text_};
  const std::size_t page = index - 1;
  fz_context* ctx = parsed.ctx();
  int pages = 0;
  pdf_obj* object = nullptr;
  auto found = attempt(ctx, [&] {
    pages = pdf_count_pages(ctx, parsed.doc());
    if (page < static_cast<std::size_t>(pages)) {
      object = pdf_lookup_page_obj(ctx, parsed.doc(), static_cast<int>(page));
    }
  });
  if (!found) return std::unexpected(std::move(found.error()));
  // Checked against the given parse, which may hold fewer pages than the document that listed the
  // members.
  if (page >= static_cast<std::size_t>(pages)) return common::fail("a page past the end");
  // Refuses before measuring or rendering, so content that hashing would not decode does not reach
  // the renderer.
  if (page >= drawable_.size() || !drawable_[page]) {
    return common::fail("a page of more content than is drawn");
  }
  auto size = page_size(ctx, object);
  if (!size) return std::unexpected(std::move(size.error()));
  auto pixels = pixel_size(*size);
  if (!pixels) return std::unexpected(std::move(pixels.error()));
  auto drawn = render_page(ctx, parsed.doc(), static_cast<int>(page), *pixels);
  if (!drawn) return std::unexpected(std::move(drawn.error()));
  // The sizes are copied out first because the next lines move the picture away.
  const std::uint32_t width = drawn->width, height = drawn->height;
  std::vector<std::pair<picture::Rgba, std::uint32_t>> one;
  one.emplace_back(std::move(*drawn), 0);
  auto frames = picture::Frames::from_frames(std::move(one));
  if (!frames) return std::unexpected(std::move(frames.error()));
  picture::PictureInfo info{"PAGE", width, height, "RGBA8", 0, 1, 0};
  return container::PictureContent{picture::Decoded{std::move(info), std::move(*frames)}};
}

common::Result<container::MemberContent> Document::open(std::size_t index) const {
  common::check(index < members_.size(), "a member index inside the document");
  if (index == 0) return container::TextContent{text_};
  // Parses anew for this one page; opener avoids that cost for a series of pages.
  auto parsed = reload(data_);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  return open_from(**parsed, index);
}

container::Opener Document::opener() const {
  // Copies of the returned function share this slot and so one parse, which ties them to a single
  // thread. The function also captures this, so the document must outlive it. A failed parse
  // leaves the slot empty, and the next page tries again.
  auto slot = std::make_shared<std::unique_ptr<Parsed>>();
  return [this, slot](std::size_t index) -> common::Result<container::MemberContent> {
    if (index == 0) return container::TextContent{text_};
    if (!*slot) {
      auto parsed = reload(data_);
      if (!parsed) return std::unexpected(std::move(parsed.error()));
      *slot = std::move(*parsed);
    }
    return open_from(**slot, index);
  };
}

}  // namespace diff::content::pdf
