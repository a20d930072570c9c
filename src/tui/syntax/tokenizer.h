// Colours the lines of one text in order, the parse state carried from
// each line to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tui/syntax/grammar.h"
#include "tui/syntax/required_text.h"
#include "tui/syntax/scope_stack.h"
#include "tui/syntax/theme.h"

namespace tui::syntax {

struct Piece {
  Foreground foreground;
  std::size_t length;  // bytes
};

class LineHighlighter {
  struct State;
  using StatePtr = std::shared_ptr<State>;

 public:
  // With `first_line` false the lines given are a later part of a text, so
  // that `\A` matches on none of them; the state starts at the root.
  LineHighlighter(const Grammar& grammar, std::shared_ptr<const Theme> theme, bool first_line = true);
  ~LineHighlighter();
  LineHighlighter(const LineHighlighter&) = delete;
  LineHighlighter& operator=(const LineHighlighter&) = delete;

  // The pieces of `line` (given without its terminator), covering it
  // whole; false when a pattern failed (it backtracked past its limit).
  bool highlight(std::string_view line, std::vector<Piece>& pieces);

  // The state between two lines. Two highlighters of one grammar and theme
  // whose checkpoints are equal colour the next lines alike.
  class Checkpoint {
   public:
    Checkpoint(const Checkpoint&) = default;
    Checkpoint(Checkpoint&&) = default;
    Checkpoint& operator=(const Checkpoint&) = default;
    Checkpoint& operator=(Checkpoint&&) = default;
    ~Checkpoint();
    bool operator==(const Checkpoint& other) const;

   private:
    friend class LineHighlighter;
    explicit Checkpoint(StatePtr state) : state_(std::move(state)) {}
    StatePtr state_;
  };
  Checkpoint checkpoint() const { return Checkpoint(stack_); }
  // Colours the next lines as a highlighter at `at` would. Its own copy of
  // the state: another thread may go on from the same checkpoint.
  void start_from(const Checkpoint& at);

 private:
  struct Found {
    int rule_id;
    std::vector<Capture> captures;
  };
  // What one pattern's last search on a text showed: from `position` on,
  // its first match or none.
  struct Cached {
    std::uint64_t text_id = 0;
    int position = 0;
    bool found = false;
    std::vector<Capture> captures;
  };
  struct Tokens {
    std::vector<std::pair<int, Foreground>> starts;
    int last_end = 0;
    void produce(const ScopeStack& scopes, int end);
  };

  ScopeStackPtr push_scopes(const ScopeStackPtr& base, const std::optional<std::string>& name) const;
  bool find(const Rule& rule, const std::string* dynamic, std::string_view text, std::uint64_t text_id, int pos,
            bool allow_a, bool allow_g, bool for_while, Found& out);
  bool match_rule_or_injections(std::string_view text, std::uint64_t text_id, bool first_line, int pos,
                                const StatePtr& stack, int anchor, Found& out, bool& found);
  StatePtr tokenize(std::string_view text, std::uint64_t text_id, bool first_line, int pos, StatePtr stack,
                    Tokens& tokens, bool check_while);
  void handle_captures(std::string_view text, bool first_line, const StatePtr& stack, Tokens& tokens,
                       const std::vector<int>& rules, const std::vector<Capture>& captures);
  const Regex* dynamic_regex(const std::string& source, bool has_anchor, bool allow_a, bool allow_g);

  const Grammar& grammar_;
  std::shared_ptr<const Theme> theme_;
  StatePtr stack_;
  bool first_line_ = true;
  bool started_ = false;
  bool failed_ = false;
  static constexpr int kMaxCaptureDepth = 64;
  int capture_depth_ = 0;
  std::uint64_t next_text_id_ = 1;
  std::vector<Cached> dense_;                         // by the grammar's regex slot
  std::unordered_map<std::uint64_t, Cached> cache_;  // the rest, by regex id
  Found own_, best_, next_;                          // scratch of match_rule_or_injections
  std::unordered_map<std::string, std::unique_ptr<Regex>> dynamic_;
  // Scope nodes by parent and name, so that pushing the same scope again
  // gives the node the theme resolved once. A node keeps its parent alive,
  // so no key's address is reused while it is kept.
  struct ScopeKey {
    const ScopeStack* parent;
    std::string_view scope;  // the node's own
    bool operator==(const ScopeKey&) const = default;
  };
  struct ScopeKeyHash {
    std::size_t operator()(const ScopeKey& k) const {
      return std::hash<const void*>()(k.parent) * 31 + std::hash<std::string_view>()(k.scope);
    }
  };
  mutable std::unordered_map<ScopeKey, ScopeStackPtr, ScopeKeyHash> scope_nodes_;
  std::string line_;
  std::uint64_t index_text_id_ = 0;  // the text `index_` was taken from
  TextIndex index_{""};
};

}  // namespace tui::syntax
