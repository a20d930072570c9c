/*
 * Takes one text pair from its diff to the printed output. A line patch, for the annotation or for
 * the rows, is started before the tree diff and collected after it, and at most one is pending at
 * a time. The side-by-side renderer is tried first and the stacked one takes over when it returns
 * nothing. The pair is consumed by the diff, so whatever is needed from it later is taken
 * beforehand.
 */
#include "tui/headless/run.h"

#include <cstdio>
#include <string_view>
#include <variant>

#include "common/keep_until_exit.h"
#include "tui/headless/painted_ranges.h"
#include "tui/headless/side_by_side/render.h"
#include "tui/headless/stacked.h"
#include "tui/headless/write_stdout.h"
#include "tui/osc1717.h"

namespace tui::headless {

namespace {

constexpr std::string_view kLargeResidualWarning =
    "veltrane: this diff left an unusually large unmatched residual after the heuristic passes; "
    "the structural matching for that portion may be coarser than usual.\n";

// An empty slot gives no patch, so callers need not know whether one was started. The reset is
// needed because an optional whose value was moved out still counts as filled.
std::optional<osc1717::Patch> finish(std::optional<osc1717::PendingPatch>& pending) {
  if (!pending) return std::nullopt;
  auto patch = std::move(*pending).finish();
  pending.reset();
  return patch;
}

}  // namespace

bool wants_rows_patch(std::uint64_t total_lines, const LayoutRequest& layout, bool annotation_patch) {
  return total_lines >= kPatchedRowsMinLines && layout.layout != Layout::Stacked && layout.width &&
         !annotation_patch;
}

common::Result<bool> run(Pair pair, const RunOptions& options) {
  const bool differ = pair.differ;
  const bool wants_width = options.layout.layout != Layout::Stacked && options.layout.width.has_value();
  std::optional<osc1717::PendingPatch> annotation_patch, rows_patch;
  auto start = [&](std::optional<osc1717::PendingPatch>& slot) {
    // A patch that cannot start leaves the slot empty and the run goes on without it; a failed
    // annotation patch therefore still allows one for the rows.
    if (auto pending = osc1717::Patch::start(pair.before_path, pair.after_path)) slot.emplace(std::move(*pending));
  };
  if (options.tag_path) start(annotation_patch);
  // Counted once: making the texts safe to show keeps every line feed.
  std::uint64_t before_lines = 0, after_lines = 0;
  // Contents of another kind leave both counts at 0 and start no patch for the rows.
  if (const auto* text = std::get_if<TextContents>(&pair.contents)) {
    before_lines = osc1717::line_count(text->before);
    after_lines = osc1717::line_count(text->after);
    if (wants_rows_patch(before_lines + after_lines, options.layout,
                         annotation_patch.has_value())) {
      start(rows_patch);
    }
  }

  const OriginalTexts originals = OriginalTexts::of(pair);
  auto diff = std::move(pair).diff_and_node_lines(options.render, wants_width, options.display_names);
  if (!diff) {
    // A pending patch is finished on the error path as well, and its result dropped.
    finish(annotation_patch);
    finish(rows_patch);
    return std::unexpected(std::move(diff.error()));
  }
  actions::DiffSessionData& data = diff->data;
  std::optional<osc1717::Annotation> annotation;
  if (options.tag_path) {
    annotation.emplace(*options.tag_path, finish(annotation_patch), before_lines, after_lines);
  }
  apply_render_options(data, originals, options.render);
  if (diff->large_residual) {
    std::fwrite(kLargeResidualWarning.data(), 1, kLargeResidualWarning.size(), stderr);
    std::fflush(stderr);
  }
  const std::optional<osc1717::Patch> large_patch = finish(rows_patch);
  ParsedSides parsed = ParsedSides::of(*diff);
  // ParsedSides::of fills both sides but not their line counts, so these are added here.
  parsed.before->lines = before_lines;
  parsed.after->lines = after_lines;

  std::optional<std::string> text = side_by_side::render(
      data, options.color, options.context, annotation ? &*annotation : nullptr,
      large_patch ? &*large_patch : nullptr, diff->node_lines ? &*diff->node_lines : nullptr, options.layout,
      &originals, parsed);
  if (!text) {
    text = render_annotated_text_diff(data, options.color, options.context, annotation ? &*annotation : nullptr,
                                      &originals, parsed);
  }
  // Both layouts open with the summary line.
  if (!options.unchanged_note.empty()) {
    // Built with the same colour setting as the output, since the prefix must match byte for byte
    // to be replaced.
    const std::string identical = summary_line("No changes - files are identical", options.color);
    if (text->starts_with(identical)) text->replace(0, identical.size(), summary_line(options.unchanged_note, options.color));
  }
  auto written = write_stdout(*text);
  // The write has to come first: both objects are given away here.
  common::drop_at_exit(std::move(*diff));
  common::drop_at_exit(std::move(*text));
  if (!written) return std::unexpected(std::move(written.error()));
  return differ;
}

}  // namespace tui::headless
