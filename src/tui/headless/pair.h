// The two input files as every non-interactive output sees them: decoded
// to text where both can be, with their paths and whether their bytes
// differ. A pair that is neither text nor known content is compared as it
// streams past and never held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "common/error.h"
#include "common/file.h"
#include "diff/text/render_options.h"
#include "tui/job/diff_computation.h"

namespace tui::headless {

struct TextContents {
  std::string before;
  std::string after;
};
struct BinaryContents {
  std::string before;
  std::string after;
  // False when the files were only compared as they were read: neither is
  // held, and the pair is no content to compare.
  bool whole = true;
};
// Text when both files decode as text, else both files' bytes unchanged.
using PairContents = std::variant<TextContents, BinaryContents>;

// What reading a pair may cost.
struct ReadLimits {
  // Both sides held at once, before any diff; a text pair over it is refused.
  std::uint64_t held = default_held_limit();
  // One side that is not a regular file (a pipe, a device) may never end.
  std::uint64_t stream = common::kMaxStreamBytes;
  // Up to this for the two, a pair is held whatever it holds: its format is
  // named from all of it. Past it, from each file's first `head` bytes.
  std::uint64_t whole = std::uint64_t{64} << 20;
  std::size_t head = std::size_t{1} << 16;
  std::size_t chunk = std::size_t{1} << 20;

  // 1 GiB, or a sixth of the address space the process may take when that
  // is less: diffing a text costs a few times its size again.
  static std::uint64_t default_held_limit();
};

struct Pair {
  PairContents contents;
  std::string before_path;  // exactly as given
  std::string after_path;
  // From the raw bytes, so texts that decode alike from different bytes
  // (a byte-order mark, another encoding) still differ.
  bool differ = false;

  // Fails with "Failed to read file {}: {}" naming the first file that
  // cannot be read, or saying that a text pair is too large to hold.
  static common::Result<Pair> read(const std::string& before_path, const std::string& after_path,
                                   const ReadLimits& limits = {});

  // Diffs a text pair on a "veltrane-diff" thread and waits for it; an
  // internal failure there is raised again here. Display names replace the
  // paths in the result.
  common::Result<job::DiffOutput> diff_and_node_lines(
      const diff::text::render_options::RenderOptions& options, bool want_node_lines,
      std::optional<std::pair<std::string, std::string>> display_names = std::nullopt) &&;
};

}  // namespace tui::headless
