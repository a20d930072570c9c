// The page objects of a document in reading order from one walk of its
// page tree, so that a document of many pages is not walked once per page.
#pragma once

#include <mupdf/pdf.h>

#include <vector>

namespace diff::content::pdf {

class PageList {
 public:
  // Page n of the reader's lookup is the n-th leaf of the walk when every
  // node's /Count holds; where one does not, pages are placed by the counts
  // as the reader's lookup places them. The walk stops at the first page it
  // cannot place that way (a count past a node's leaves, a cycle, a tree
  // deeper than it goes): those are left to the reader's own lookup.
  static PageList walk(fz_context* ctx, pdf_document* doc, int pages);

  PageList(const PageList&) = delete;
  PageList& operator=(const PageList&) = delete;
  PageList(PageList&& other) noexcept;
  PageList& operator=(PageList&&) = delete;
  ~PageList();

  // Pages 0 .. placed() - 1 are known, kept until the list goes.
  int placed() const { return static_cast<int>(pages_.size()); }
  bool complete() const { return complete_; }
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
