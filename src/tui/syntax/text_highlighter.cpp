#include "tui/syntax/text_highlighter.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "common/thread.h"

namespace tui::syntax {

namespace {

constexpr std::size_t kMaxParts = 8;

// A run of lines coloured from a guess, the root state, except for the
// text's first part, which starts where the text does.
struct Part {
  std::size_t first = 0;
  std::size_t end = 0;
  std::unique_ptr<LineHighlighter> highlighter;
  std::optional<LineHighlighter::Checkpoint> before;
  std::vector<LineHighlighter::Checkpoint> after;  // the state after each line coloured
  bool failed = false;                             // on line first + after.size()
};

void colour(Part& part, std::span<const std::string_view> lines, std::vector<std::vector<Piece>>& out) {
  part.after.reserve(part.end - part.first);
  for (std::size_t i = part.first; i < part.end; ++i) {
    if (!part.highlighter->highlight(lines[i], out[i])) {
      part.failed = true;
      return;
    }
    part.after.push_back(part.highlighter->checkpoint());
  }
}

}  // namespace

bool highlight_text(const Grammar& grammar, const std::shared_ptr<const Theme>& theme,
                    std::span<const std::string_view> lines, std::vector<std::vector<Piece>>& out,
                    Split split) {
  out.assign(lines.size(), {});
  const std::size_t most =
      split.most_parts ? split.most_parts
                       : std::min<std::size_t>(std::max(std::thread::hardware_concurrency(), 1u), kMaxParts);
  const std::size_t count =
      std::clamp<std::size_t>(lines.size() / std::max<std::size_t>(split.lines_per_part, 1), 1, most);
  std::vector<Part> parts(count);
  for (std::size_t k = 0; k < count; ++k) {
    Part& p = parts[k];
    p.first = lines.size() * k / count;
    p.end = lines.size() * (k + 1) / count;
    p.highlighter = std::make_unique<LineHighlighter>(grammar, theme, k == 0);
    p.before = p.highlighter->checkpoint();
  }
  std::atomic<std::size_t> next{0};
  common::run_on_threads(count, [&] {
    for (std::size_t k; (k = next.fetch_add(1)) < count;) colour(parts[k], lines, out);
  });
  if (parts[0].failed) return false;

  // Each later part's lines hold from the first line after which the true
  // state, carried on from the part before, equals the guessed one; the
  // lines before it are coloured again from the true state.
  LineHighlighter* truth = parts[0].highlighter.get();
  for (std::size_t k = 1; k < count; ++k) {
    Part& p = parts[k];
    std::size_t done = 0;
    bool agreed = truth->checkpoint() == *p.before;
    while (!agreed && p.first + done < p.end) {
      if (!truth->highlight(lines[p.first + done], out[p.first + done])) return false;
      ++done;
      agreed = done <= p.after.size() && truth->checkpoint() == p.after[done - 1];
    }
    if (!agreed) continue;
    if (p.failed) return false;
    truth = p.highlighter.get();
  }
  return true;
}

}  // namespace tui::syntax
