// The last step of a diff: every changed pair of string literals that may
// hold code gets a layer, diffed as code by a nested run of the pipeline.
#pragma once

#include "code/code.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"

namespace diff::embedded {

// Replaces `diff.embedded` with the layers of the pairs it finds, in
// preorder of the before strings; a string inside a layer's string is
// left to the layer's own run. Nothing for a host language that holds no
// code in strings, or a before side without a tree.
void attach_layers(const code::Code& before, const code::Code& after, const NodeCache& cache,
                   ASTDiff& diff);

}  // namespace diff::embedded
