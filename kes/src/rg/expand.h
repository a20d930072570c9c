// rg's own expansion of a replacement: rg searches again with the same
// command line and a replacement that brackets each expansion and its match
// between markers drawn for the run, so that the groups are exactly those
// rg finds, whatever its syntax holds.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "cli/args.h"
#include "common/error.h"
#include "model/replacement/criteria.h"
#include "model/replacement/replacement.h"
#include "rg/exec.h"

namespace rg::exec {

// Whether rg must expand `replacement`: a single pattern of rg's default
// engine (or the automatic choice), searched by rg, and a replacement with
// a reference in it.
bool expands_with_rg(const cli::CliArgs& args, std::string_view replacement);

// The expansion of every submatch of `items`. A file whose matches rg does
// not give again, in order and with the same bytes, has none: its writing
// fails. rg failing fails the call.
common::Result<model::replacement::RgExpansions> expand_with_rg(
    const cli::CliArgs& args, std::string_view replacement, const ui::line::item::ItemList& items,
    const RunOptions& options = {});

// For the preview: the texts of the groups of every submatch, as rg finds
// them, for every group the pattern could have (one per parenthesis, a
// hundred at most) and every name it writes.
common::Result<model::replacement::GroupTexts> group_texts_with_rg(
    const cli::CliArgs& args, const ui::line::item::ItemList& items,
    const RunOptions& options = {});

}  // namespace rg::exec
