// The code diff of a pair: decoded as files are, parsed in a language the
// first byte picks, diffed with the invariant checker after every step,
// then turned into painted ranges.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "code/code.h"
#include "code/language.h"
#include "diff/diff.h"
#include "diff/text/move_reconciliation.h"
#include "diff/text/plain_ranges.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto language = static_cast<code::Language>(1 + data[0] % (code::kLanguageCount - 1));
  const auto [before_bytes, after_bytes] = fuzz::split_pair(fuzz::bytes_of(data + 1, size - 1));
  const std::optional<std::string> before_text = code::decode_text(before_bytes);
  const std::optional<std::string> after_text = code::decode_text(after_bytes);
  if (!before_text || !after_text) return 0;
  const code::Code before = code::Code::from_string(*before_text, language);
  const code::Code after = code::Code::from_string(*after_text, language);
  if (!before.tree || !after.tree) return 0;
  const diff::Diff d = diff::on_pipeline_stack([&] {
    return diff::run_finish_phase(diff::run_pending_phase(before, after, {}, diff::check_step),
                                  diff::check_step);
  });
  if (!d.ast) return 0;
  const diff::text::TextDiff painted = diff::text::plain_ranges(before, after, *d.ast, d.cache, {});
  (void)diff::text::merge_ranges(painted.before, painted.after);
  (void)diff::text::merge_ranges(painted.after, painted.before);
  return 0;
}
