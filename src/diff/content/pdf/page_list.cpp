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
  // Pages the reader's lookup places under this node, by its parent's view
  // of its /Count, and how many of them the walk has placed so far.
  std::size_t wanted = 0;
  std::size_t placed = 0;
};

// The reader's test for an inner node: typed /Pages, or untyped with kids
// and no media box.
bool is_node(fz_context* ctx, pdf_obj* kid) {
  pdf_obj* type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
  if (type) return pdf_name_eq(ctx, type, PDF_NAME(Pages));
  return pdf_dict_get(ctx, kid, PDF_NAME(Kids)) && !pdf_dict_get(ctx, kid, PDF_NAME(MediaBox));
}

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
  if (pages <= 0) {
    out.complete_ = pages == 0;
    return out;
  }
  const auto wanted = static_cast<std::size_t>(pages);
  std::vector<Level> levels;
  levels.reserve(kMaxDepth);
  // The root's /Count is the file's word only: room grows with the leaves.
  out.pages_.reserve(std::min<std::size_t>(wanted, 4096));
  // Only trivially destructible locals below: a throw of the reader skips
  // destructors, and everything kept is already in `out`.
  auto enter = [&](pdf_obj* node, std::size_t count) {
    pdf_obj* dict = pdf_keep_obj(ctx, pdf_resolve_indirect_chain(ctx, node));
    out.held_.push_back(dict);
    if (!pdf_is_dict(ctx, dict) || levels.size() >= kMaxDepth || pdf_mark_obj(ctx, dict)) return false;
    out.marked_.push_back(dict);
    pdf_obj* kids = pdf_keep_obj(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Kids)));
    out.held_.push_back(kids);
    levels.push_back({kids, 0, pdf_array_len(ctx, kids), count, 0});
    return true;
  };
  (void)attempt(ctx, [&] {
    pdf_obj* root = pdf_dict_get(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), PDF_NAME(Pages));
    if (!pdf_name_eq(ctx, pdf_dict_get(ctx, root, PDF_NAME(Type)), PDF_NAME(Pages)) || !enter(root, wanted)) return;
    while (!levels.empty()) {
      Level& level = levels.back();
      if (level.placed == level.wanted) {
        const std::size_t placed = level.placed;
        levels.pop_back();
        if (!levels.empty()) levels.back().placed += placed;
        continue;
      }
      // The node's count runs past its leaves: the reader finds no page.
      if (level.next == level.length) return;
      pdf_obj* kid = pdf_array_get(ctx, level.kids, level.next++);
      if (!is_node(ctx, kid)) {
        out.pages_.push_back(pdf_keep_obj(ctx, kid));
        ++level.placed;
        continue;
      }
      const int count = pdf_dict_get_int(ctx, kid, PDF_NAME(Count));
      // A negative count makes the reader skip backwards.
      if (count < 0) return;
      if (count == 0) continue;
      if (!enter(kid, std::min(static_cast<std::size_t>(count), level.wanted - level.placed))) return;
    }
  });
  // The reader's own lookups of the pages left to it mark nodes too.
  for (pdf_obj* node : out.marked_) pdf_unmark_obj(ctx, node);
  out.marked_.clear();
  out.complete_ = out.pages_.size() == wanted;
  return out;
}

}  // namespace diff::content::pdf
