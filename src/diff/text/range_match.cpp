#include "diff/text/range_match.h"

namespace diff::text::render_options {

std::string_view operation_name(TextOperation op) {
  switch (op) {
    case TextOperation::NotYetSet: return "NotYetSet";
    case TextOperation::Identical: return "Identical";
    case TextOperation::Move: return "Move";
    case TextOperation::Update: return "Update";
    case TextOperation::Insert: return "Insert";
    case TextOperation::Delete: return "Delete";
  }
  return "NotYetSet";
}

}  // namespace diff::text::render_options
