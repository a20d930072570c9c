// Comments, attributes and decorators are small and alike, so hash matching
// leaves many of them unpaired. The run of them directly in front of a
// paired node is paired with the identical run in front of its partner.
#pragma once

#include <string_view>

#include "code/code.h"
#include "code/language.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"

namespace diff::solve_attached_comments {

// Comments in every language; attributes in Rust; decorators in Python
// and TypeScript.
bool is_attachable(std::string_view kind, code::Language language);

// `language` is the before side's, used for both.
void solve(const code::Code& before, const code::Code& after, const NodeCache& cache,
           code::Language language, ASTDiff& diff);

}  // namespace diff::solve_attached_comments
