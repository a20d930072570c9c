#include "diff/apted/common/resolve.h"

#include "common/panic.h"

namespace diff::apted::common::resolve {

// The engine itself is not part of this build yet; failing loudly keeps a
// caller from taking an untouched diff for a resolved one.
void resolve_forest(std::vector<code::NodeId>, std::vector<code::NodeId>, const code::ASTMetadata&,
                    const code::ASTMetadata&, std::uint32_t, std::string_view, ASTDiff&) {
  ::common::panic("resolve_forest: the tree-edit-distance engine is missing");
}

}  // namespace diff::apted::common::resolve
