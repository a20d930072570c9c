#include "diff/content/pdf/page_list.h"

#include "diff/content/pdf/context.h"

namespace diff::content::pdf {

namespace {

// Deeper trees are left to the reader's own lookup.
constexpr std::size_t kMaxDepth = 64;

struct Level {
  pdf_obj* kids = nullptr;
  int next = 0;
  int length = 0;
  int count = 0;
  std::size_t leaves_before = 0;
};

}  // namespace

PageList::PageList(PageList&& other) noexcept
    : ctx_(other.ctx_),
      complete_(other.complete_),
      pages_(std::move(other.pages_)),
      held_(std::move(other.held_)),
      marked_(std::move(other.marked_)) {
  other.pages_.clear();
  other.held_.clear();
  other.marked_.clear();
}

PageList::~PageList() {
  for (pdf_obj* node : marked_) pdf_unmark_obj(ctx_, node);
  for (pdf_obj* object : pages_) pdf_drop_obj(ctx_, object);
  for (pdf_obj* object : held_) pdf_drop_obj(ctx_, object);
}

PageList PageList::walk(fz_context* ctx, pdf_document* doc, int pages) {
  PageList out(ctx);
  std::vector<Level> levels;
  levels.reserve(kMaxDepth);
  out.pages_.reserve(static_cast<std::size_t>(std::max(pages, 0)));
  bool plain = true;
  // Only trivially destructible locals below: a throw of the reader skips
  // destructors, and everything kept is already in `out`.
  auto enter = [&](pdf_obj* node) {
    pdf_obj* dict = pdf_keep_obj(ctx, pdf_resolve_indirect_chain(ctx, node));
    out.held_.push_back(dict);
    if (!pdf_is_dict(ctx, dict) || !pdf_name_eq(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Type)), PDF_NAME(Pages)) ||
        levels.size() >= kMaxDepth || pdf_mark_obj(ctx, dict)) {
      return false;
    }
    out.marked_.push_back(dict);
    pdf_obj* kids = pdf_keep_obj(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Kids)));
    out.held_.push_back(kids);
    const int length = pdf_array_len(ctx, kids);
    if (length <= 0) return false;
    levels.push_back({kids, 0, length, pdf_dict_get_int(ctx, dict, PDF_NAME(Count)), out.pages_.size()});
    return true;
  };
  auto walked = attempt(ctx, [&] {
    pdf_obj* root = pdf_dict_get(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), PDF_NAME(Pages));
    if (!enter(root)) {
      plain = false;
      return;
    }
    while (!levels.empty()) {
      Level& level = levels.back();
      if (level.next == level.length) {
        if (out.pages_.size() - level.leaves_before != static_cast<std::size_t>(level.count)) {
          plain = false;
          return;
        }
        levels.pop_back();
        continue;
      }
      pdf_obj* kid = pdf_array_get(ctx, level.kids, level.next++);
      pdf_obj* type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
      if (pdf_name_eq(ctx, type, PDF_NAME(Page))) {
        out.pages_.push_back(pdf_keep_obj(ctx, kid));
      } else if (!enter(kid)) {
        plain = false;
        return;
      }
    }
  });
  out.complete_ = walked && plain && out.pages_.size() == static_cast<std::size_t>(pages);
  return out;
}

}  // namespace diff::content::pdf
