// The pieces of the tree edit distance that forest resolution and the
// matching passes share: the cost model, the edit-mapping reconstruction,
// emission, and the containment context of a resolution.
#pragma once

#include "diff/apted/common/cost_model.h"
#include "diff/apted/common/edit_mapping.h"
#include "diff/apted/common/emit.h"
#include "diff/apted/common/resolve.h"
