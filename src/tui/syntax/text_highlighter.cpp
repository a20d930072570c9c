#include "tui/syntax/text_highlighter.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "common/thread.h"

namespace tui::syntax {

namespace {

constexpr std::size_t kMaxParts = 8;

// Lines of a part coloured again from the true state, its guess not
// agreeing, before the later parts are guessed anew.
constexpr std::size_t kPatience = 100;

// A run of lines coloured from a guess, the root state or the state the
// first part rests in, except for the text's first part, which starts where
// the text does.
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

bool starts_unindented(std::string_view line) {
  return !line.empty() && line.front() != ' ' && line.front() != '\t';
}

std::string_view first_word(std::string_view line) { return line.substr(0, line.find_first_of(" \t")); }

// Where the first part rests: the state most often met before an unindented
// line, where declarations start (code inside one block, a namespace, rests
// there, not at the root), and the first words of lines met only in it.
struct Rest {
  LineHighlighter::Checkpoint state;
  std::set<std::string_view> words;
};

std::optional<Rest> resting_state(const Part& first, std::span<const std::string_view> lines) {
  std::vector<std::pair<LineHighlighter::Checkpoint, std::size_t>> seen;
  std::map<std::string_view, std::set<std::size_t>> words;  // word -> states seen before it
  for (std::size_t i = 0; i + 1 < first.after.size(); ++i) {
    const std::string_view line = lines[first.first + i + 1];
    if (!starts_unindented(line)) continue;
    auto at = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == first.after[i]; });
    if (at != seen.end()) {
      ++at->second;
    } else if (seen.size() < 16) {
      seen.emplace_back(first.after[i], 1);
      at = seen.end() - 1;
    } else {
      continue;
    }
    words[first_word(line)].insert(static_cast<std::size_t>(at - seen.begin()));
  }
  if (seen.empty()) return std::nullopt;
  const auto most =
      std::max_element(seen.begin(), seen.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  Rest rest{most->first, {}};
  const std::size_t index = static_cast<std::size_t>(most - seen.begin());
  for (const auto& [word, states] : words)
    if (states.size() == 1 && *states.begin() == index) rest.words.insert(word);
  return rest;
}

void colour_all(std::span<Part> parts, std::span<const std::string_view> lines,
                std::vector<std::vector<Piece>>& out) {
  std::atomic<std::size_t> next{0};
  common::run_on_threads(parts.size(), [&] {
    for (std::size_t k; (k = next.fetch_add(1)) < parts.size();) colour(parts[k], lines, out);
  });
}

// Parts from `from` on, coloured again from `rest`, each from an unindented
// line near its share (the part before takes the lines up to it).
void guess_again(std::vector<Part>& parts, std::size_t from, const Rest& rest, const Grammar& grammar,
                 const std::shared_ptr<const Theme>& theme, std::span<const std::string_view> lines,
                 std::vector<std::vector<Piece>>& out) {
  const auto starts_at_rest = [&](std::string_view line) {
    return starts_unindented(line) && rest.words.contains(first_word(line));
  };
  for (std::size_t k = from; k < parts.size(); ++k) {
    Part& p = parts[k];
    const std::size_t limit = p.first + (p.end - p.first) / 4;
    std::size_t at = p.first;
    while (at < limit && !starts_at_rest(lines[at])) ++at;
    if (at == limit)
      for (at = p.first; at < limit && !starts_unindented(lines[at]);) ++at;
    if (at < limit) {
      for (std::size_t i = p.first; i < at; ++i) out[i].clear();
      p.first = at;
      parts[k - 1].end = at;
    }
    p.highlighter = std::make_unique<LineHighlighter>(grammar, theme, false);
    p.highlighter->start_from(rest.state);
    p.before = p.highlighter->checkpoint();
    p.after.clear();
    p.failed = false;
  }
  colour_all(std::span<Part>(parts).subspan(from), lines, out);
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
  colour_all(parts, lines, out);
  if (parts[0].failed) return false;

  // Each later part's lines hold from the first line after which the true
  // state, carried on from the part before, equals the guessed one; the
  // lines before it are coloured again from the true state.
  // A guess that has not agreed after kPatience lines will not: the later
  // parts are guessed again, once, from where the first part rests.
  LineHighlighter* truth = parts[0].highlighter.get();
  bool guessed_again = false;
  for (std::size_t k = 1; k < count; ++k) {
    Part& p = parts[k];
    std::size_t done = 0;
    bool agreed = truth->checkpoint() == *p.before;
    while (!agreed && p.first + done < p.end) {
      if (!truth->highlight(lines[p.first + done], out[p.first + done])) return false;
      ++done;
      agreed = done <= p.after.size() && truth->checkpoint() == p.after[done - 1];
      if (!agreed && done == kPatience && !guessed_again) {
        guessed_again = true;
        const std::optional<Rest> rest = resting_state(parts[0], lines);
        if (!rest || rest->state == *p.before) continue;
        // This part's remaining lines too: the true state goes on to its
        // new start.
        const std::size_t at = p.first + done;
        parts[k - 1].end = p.first = at;
        guess_again(parts, k, *rest, grammar, theme, lines, out);
        for (std::size_t i = at; i < p.first; ++i)
          if (!truth->highlight(lines[i], out[i])) return false;
        done = 0;
        agreed = truth->checkpoint() == *p.before;
      }
    }
    if (!agreed) continue;
    if (p.failed) return false;
    truth = p.highlighter.get();
  }
  return true;
}

}  // namespace tui::syntax
