// The page objects of a document in reading order from one walk of its
// page tree, so that a document of many pages under one node is not walked
// once per page.
#pragma once

#include <mupdf/pdf.h>

#include <vector>

namespace diff::content::pdf {

class PageList {
 public:
  // Complete only when the tree is plain: every node typed /Pages with
  // kids and a /Count that holds, every leaf typed /Page, no cycle, and
  // `pages` leaves in all. Then the walk's order is the reader's own.
  static PageList walk(fz_context* ctx, pdf_document* doc, int pages);

  PageList(const PageList&) = delete;
  PageList& operator=(const PageList&) = delete;
  PageList(PageList&& other) noexcept;
  PageList& operator=(PageList&&) = delete;
  ~PageList();

  bool complete() const { return complete_; }
  // Page `number` (from 0), kept until the list goes; only when complete.
  pdf_obj* operator[](int number) const { return pages_[static_cast<std::size_t>(number)]; }

 private:
  explicit PageList(fz_context* ctx) : ctx_(ctx) {}

  fz_context* ctx_;
  bool complete_ = false;
  std::vector<pdf_obj*> pages_;
  // Nodes and kid arrays walked, kept so that a repair of the file while
  // walking cannot free them; `marked_` are unmarked again at the end.
  std::vector<pdf_obj*> held_;
  std::vector<pdf_obj*> marked_;
};

}  // namespace diff::content::pdf
