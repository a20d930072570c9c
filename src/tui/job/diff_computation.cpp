/*
 * Turns two sides into one diff result in fixed stages: pick languages and parse, let an empty
 * side borrow the other's language, compute metadata for both, then diff. The three compute_ entry
 * points differ in where the text comes from and what they hand back; all end in diff_parsed,
 * which takes the tree diff when both sides have a tree and the line diff otherwise. Failures to
 * read or diff come back in the Result, while a worker thread that cannot be started panics. The
 * state shared between calls is the test probe, guarded by its mutex.
 */
#include "tui/job/diff_computation.h"

#include <fmt/format.h>

#include <malloc.h>
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

#include "code/language.h"
#include "code/metadata.h"
#include "common/panic.h"
#include "common/thread.h"
#include "diff/diff.h"
#include "diff/node_cache.h"
#include "diff/parallel_sides.h"
#include "diff/text/comment_only_scan.h"
#include "diff/text/move_reconciliation.h"
#include "diff/text/plain_ranges.h"
#include "diff/text/plain_text_diff.h"
#include "diff/text/trailing_whitespace.h"
#include "tui/headless/alignment/mapping.h"
#include "tui/job/display_safe.h"

namespace tui::job {

namespace {

// Guards diff_probe, which a test sets on its own thread while run_probe reads it on the diff
// thread.
std::mutex probe_mutex;
std::function<void()> diff_probe;

void run_probe() {
  std::function<void()> probe;
  {
    // The probe is copied under the lock and called after it is released, so a probe may throw,
    // block or call set_diff_probe without holding up the mutex.
    std::lock_guard lock(probe_mutex);
    probe = diff_probe;
  }
  if (probe) probe();
}

// Languages are noted before either substitution, so the second side sees
// the first side's language as it was.
void substitute_both(code::Code& before, const std::string& before_path, code::Code& after,
                     const std::string& after_path) {
  const auto before_language = before.metadata.language;
  const auto after_language = after.metadata.language;
  substitute_missing_language(before, after_language, before_path);
  substitute_missing_language(after, before_language, after_path);
}

// A missing language becomes Unknown, which leaves the side without a tree and so sends the pair
// to the line diff.
code::Code parsed_side(std::string_view name, std::string_view text, std::optional<code::Language> language) {
  code::Code side = code::Code::parse_only(text, language.value_or(code::Language::Unknown));
  side.metadata.path = std::string(name);
  return side;
}

code::Code owned_side(std::string_view name, std::string text, std::optional<code::Language> language) {
  code::Code side = code::Code::parse_owned(std::move(text), language.value_or(code::Language::Unknown));
  side.metadata.path = std::string(name);
  return side;
}

// A side as side_from_text builds it, without metadata yet.
code::Code parsed_side_from_text(std::string_view name, std::string_view text) {
  return parsed_side(name, text, code::language::language_for_path_and_content(name, text));
}

// Metadata waits until both trees are known to be kept: with a side over
// the node ceiling the pair goes to the line diff, which reads none.
void compute_metadata_of_both(code::Code& before, code::Code& after) {
  if (!before.tree || !after.tree) return;
  auto compute = [](code::Code& side) {
    // A side that already has its metadata keeps it. The returned true carries no meaning:
    // parallel_sides hands back one value per side, so each callback has to return something.
    if (!side.metadata.ast) side.compute_metadata();
    return true;
  };
  (void)diff::parallel_sides(before.text.size(), after.text.size(), [&] { return compute(before); },
                             [&] { return compute(after); });
  // The walks' scratch tables, freed on many threads' heaps, go back to the
  // system rather than stay resident beside the diff that comes next.
  malloc_trim(0);
}

DiffOutput line_diff(std::string before_path, std::string after_path, const code::Code& before,
                     const code::Code& after) {
  auto ranges = diff::text::plain_text_diff::plain_text_line_diff(before.text, after.text);
  DiffOutput out;
  out.data.before_path = std::move(before_path);
  out.data.after_path = std::move(after_path);
  // The ranges were computed on the raw text but are shown over this one. They still fit because
  // the replacement keeps the byte length: a vertical tab, for example, becomes one space.
  out.data.before_contents = display_safe(before.text);
  out.data.after_contents = display_safe(after.text);
  out.data.before_ranges = std::move(ranges.before);
  out.data.after_ranges = std::move(ranges.after);
  out.data.comment_only = false;
  out.data.plain_text_fallback = true;
  return out;
}

// Starts `body` on an unnamed worker with the default stack; joined before
// the caller returns, so it may borrow.
template <class F>
auto worker(F&& body) {
  auto thread = common::spawn({"", common::kWorkerThreadStack}, std::forward<F>(body));
  if (!thread) common::panic(fmt::format("failed to spawn a worker thread: {}", thread.error().message()));
  return std::move(*thread);
}

// Diffs two sides that both have a tree. The diff and the painting run on the calling thread; when
// node lines are wanted, one worker builds the mapping's trees during the diff and a second works
// out the lines during the painting. Both workers borrow locals and parameters of this function,
// so each must be joined before it returns.
common::Result<DiffOutput> tree_diff(std::string before_path, std::string after_path,
                                     const code::Code& before, const code::Code& after,
                                     const RenderOptions& options, bool want_node_lines) {
  namespace mapping = headless::alignment::mapping;
  using TreesWorker = decltype(worker([&] { return mapping::Trees::of(before, after); }));
  // The decltype only names the worker's type; its operand is not evaluated, so no thread starts
  // here.
  std::optional<TreesWorker> trees_worker;
  if (want_node_lines) trees_worker.emplace(worker([&] { return mapping::Trees::of(before, after); }));

  const diff::Diff finished =
      diff::PendingDiff::finish(diff::Diff::pending_with_config(before, after, {}));

  std::optional<mapping::Trees> trees;
  // The join has to come before the lines worker starts, because that worker reads the finished
  // trees.
  if (trees_worker) trees.emplace(trees_worker->join());
  DiffOutput out;
  out.large_residual = finished.large_residual;

  using LinesWorker = decltype(worker([&] { return mapping::node_lines(*trees, before.text, after.text, *finished.ast); }));
  std::optional<LinesWorker> lines_worker;
  if (trees && finished.ast) {
    lines_worker.emplace(
        worker([&] { return mapping::node_lines(*trees, before.text, after.text, *finished.ast); }));
  }
  const diff::NodeCache& cache = finished.cache;
  // Without a mapping there is nothing to paint from, so the caller gets an error; the pair does
  // not fall back to the line diff.
  if (!finished.ast) {
    if (lines_worker) (void)lines_worker->join();
    return common::fail("diff produced no AST mapping");
  }
  const diff::ASTDiff& ast = *finished.ast;

  // Found once and used by both the painting and the comment scans, so that they agree on which
  // siblings were reordered.
  const diff::text::ReorderedNodes reordered = diff::text::reordered_siblings(ast, cache);
  const diff::text::TextDiff painted =
      diff::text::plain_ranges(before, after, ast, cache, options, reordered);
  // Each list is merged with its own side first and the other side second; both calls read the
  // same painted result.
  std::vector<diff::text::render_options::RangeMatch> before_list =
      diff::text::merge_ranges(painted.before, painted.after);
  std::vector<diff::text::render_options::RangeMatch> after_list =
      diff::text::merge_ranges(painted.after, painted.before);
  if (options.changed_trailing_whitespace) {
    namespace trailing = diff::text::trailing_whitespace;
    // The runs are recomputed from the two texts. Painted ranges are first cut back from trailing
    // whitespace and the runs then merged in by position; without the cut the same columns could
    // be covered twice.
    const diff::text::TextDiff runs = trailing::changed_trailing_whitespace(before.text, after.text);
    trailing::without_trailing_runs(before_list, before.text);
    before_list = trailing::merged_by_position(before_list, runs.before);
    trailing::without_trailing_runs(after_list, after.text);
    after_list = trailing::merged_by_position(after_list, runs.after);
  }

  namespace comments = diff::text::summary::is_comment_only_diff;
  const auto before_meta = code::metadata::metadata_of(before);
  const auto after_meta = code::metadata::metadata_of(after);
  const comments::Scan before_scan =
      comments::scan(before.tree.root_node(), ast, cache, *before_meta, before.text, after.text,
                     &reordered.before);
  // The after scan mirrors the before one: its own text comes first and the other side's second.
  const comments::Scan after_scan = comments::scan(after.tree.root_node(), ast, cache, *after_meta,
                                                   after.text, before.text, &reordered.after);

  out.data.before_path = std::move(before_path);
  out.data.after_path = std::move(after_path);
  out.data.before_contents = display_safe(before.text);
  out.data.after_contents = display_safe(after.text);
  out.data.before_ranges = std::move(before_list);
  out.data.after_ranges = std::move(after_list);
  out.data.comment_only = comments::comment_only(before_scan, after_scan);
  out.data.plain_text_fallback = false;
  // Joined last, so that the painting and scans above overlap with the worker. Its result is
  // absent when node lines were not asked for.
  if (lines_worker) out.node_lines = lines_worker->join();
  return out;
}

}  // namespace

// Replaces the earlier probe; an empty function removes it.
void set_diff_probe(std::function<void()> probe) {
  std::lock_guard lock(probe_mutex);
  diff_probe = std::move(probe);
}

// Computes the metadata at once, whereas the compute_ entry points wait until the empty side has
// its language and both trees are known.
code::Code side_from_text(std::string_view name, std::string_view text) {
  code::Code side = parsed_side_from_text(name, text);
  side.compute_metadata();
  return side;
}

void substitute_missing_language(code::Code& side, std::optional<code::Language> other,
                                 std::string_view path) {
  // Replaces the side only if it has no tree, has no text and the other side has a language. A
  // file with text but no grammar therefore stays as it is and goes to the line diff.
  if (side.tree || !side.text.empty() || !other) return;
  side = code::Code::from_string("", *other);
  // The line above built a new side, so the path has to be set again.
  side.metadata.path = std::string(path);
}

common::Result<DiffOutput> diff_parsed(std::string before_path, std::string after_path,
                                       code::Code before, code::Code after,
                                       const RenderOptions& options, bool want_node_lines) {
  run_probe();
  // One missing tree is enough for the line diff: "a.py" against "b.txt" is compared by lines on
  // both sides.
  common::Result<DiffOutput> out =
      !before.tree || !after.tree
          ? line_diff(std::move(before_path), std::move(after_path), before, after)
          : tree_diff(std::move(before_path), std::move(after_path), before, after, options,
                      want_node_lines);
  // The sides are moved out only now because both diffs borrow them. After a failure they are
  // dropped with this call.
  if (out) {
    out->before_code = std::move(before);
    out->after_code = std::move(after);
  }
  return out;
}

common::Result<std::pair<actions::DiffSessionData, bool>> compute_diff_with_options(
    const std::string& before_path, const std::string& after_path, const RenderOptions& options) {
  auto read_side = [](const std::string& path) -> common::Result<code::Code> {
    auto text = code::read_text(path);
    if (!text) return std::unexpected(std::move(text.error()));
    return parsed_side_from_text(path, *text);
  };
  // Sizes as the files stand: a side that cannot be sized reads as small.
  const auto bytes = [](const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? std::size_t{0} : static_cast<std::size_t>(size);
  };
  auto [before, after] = diff::parallel_sides(bytes(before_path), bytes(after_path),
                                              [&] { return read_side(before_path); },
                                              [&] { return read_side(after_path); });
  // Both files have been read by this point. Checking the before side first makes the reported
  // error the same whichever read finished first.
  if (!before) return std::unexpected(std::move(before.error()));
  if (!after) return std::unexpected(std::move(after.error()));
  substitute_both(*before, before_path, *after, after_path);
  compute_metadata_of_both(*before, *after);
  // Node lines are not requested, since only the session data and the residual flag are returned.
  auto out = diff_parsed(before_path, after_path, std::move(*before), std::move(*after), options, false);
  if (!out) return std::unexpected(std::move(out.error()));
  return std::pair{std::move(out->data), out->large_residual};
}

common::Result<DiffOutput> compute_diff_of_decoded(DecodedJob job) {
  using code::language::language_for_path_and_content;
  // The languages must be found before the parse below, which moves the texts out of the job. They
  // are kept apart from the sides because an empty side may borrow a language next.
  const auto before_language = language_for_path_and_content(job.before_path, job.before_text);
  const auto after_language = language_for_path_and_content(job.after_path, job.after_text);
  auto [before, after] = diff::parallel_sides(
      job.before_text.size(), job.after_text.size(),
      [&] { return owned_side(job.before_path, std::move(job.before_text), before_language); },
      [&] { return owned_side(job.after_path, std::move(job.after_text), after_language); });
  substitute_both(before, job.before_path, after, job.after_path);
  compute_metadata_of_both(before, after);
  // The names are swapped only after the real paths have served for language choice and
  // substitution. With "x.c" shown as "a/x.txt" the side is still parsed as C.
  if (job.display_names) {
    job.before_path = std::move(job.display_names->first);
    job.after_path = std::move(job.display_names->second);
  }
  auto out = diff_parsed(std::move(job.before_path), std::move(job.after_path), std::move(before),
                         std::move(after), job.options, job.want_node_lines);
  if (out) {
    // These are the files' own languages: an empty "new.unknown" against "y.c" is diffed as C but
    // reported here as having none.
    out->before_language = before_language;
    out->after_language = after_language;
  }
  return out;
}

common::Result<std::pair<actions::DiffSessionData, bool>> compute_diff_of_texts(
    std::string_view before_name, std::string_view before_text, std::string_view after_name,
    std::string_view after_text, const RenderOptions& options) {
  auto [before, after] = diff::parallel_sides(
      before_text.size(), after_text.size(),
      [&] { return parsed_side_from_text(before_name, before_text); },
      [&] { return parsed_side_from_text(after_name, after_text); });
  // Parsing is already done; substitution, metadata and the diff run in this callback on the diff
  // thread. It captures by reference, which holds because the call blocks until the callback has
  // finished.
  return diff::on_pipeline_stack(
      [&]() -> common::Result<std::pair<actions::DiffSessionData, bool>> {
        const std::string before_path(before_name);
        const std::string after_path(after_name);
        substitute_both(before, before_path, after, after_path);
        compute_metadata_of_both(before, after);
        auto out = diff_parsed(before_path, after_path, std::move(before), std::move(after),
                               options, false);
        if (!out) return std::unexpected(std::move(out.error()));
        return std::pair{std::move(out->data), out->large_residual};
      });
}

}  // namespace tui::job
