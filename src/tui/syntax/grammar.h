// A grammar compiled for one root language: its rules, and those of every
// grammar it includes, numbered, with their patterns resolved. Built whole
// on construction and read-only after, but for the scanners, which are
// compiled on first use under a lock, so one grammar serves many threads.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tui/syntax/regex.h"
#include "tui/syntax/selector.h"

namespace tui::syntax {

// Rule numbers of the two pseudo-rules a scanner can report.
inline constexpr int kEndRule = -1;
inline constexpr int kWhileRule = -2;

// A pattern as written, with its \A and \G anchors switchable: an anchor
// that may not match is replaced by a character no text holds.
struct RegexSource {
  std::string source;
  int rule_id = 0;
  bool has_anchor = false;
  bool has_back_references = false;

  RegexSource() = default;
  RegexSource(std::string_view pattern, int rule);
  std::string resolved(bool allow_a, bool allow_g) const;
  // `source` with \1 and the like replaced by the text they captured.
  std::string with_back_references(std::string_view line, const std::vector<Capture>& captures) const;
};

// The patterns a rule scans for, in order; at most one of them (the end or
// while pattern with back-references) is given per use.
struct Scanner {
  std::vector<const Regex*> regexes;  // null where a pattern does not compile; owned by the grammar
  std::vector<int> rule_ids;
  int dynamic = -1;          // index of the pattern given per use
  bool dynamic_anchor = false;
};

struct Rule {
  enum class Kind { Match, IncludeOnly, BeginEnd, BeginWhile, Capture };
  Kind kind = Kind::IncludeOnly;
  int id = 0;
  std::optional<std::string> name;
  std::optional<std::string> content_name;
  bool name_has_captures = false;
  bool content_name_has_captures = false;

  RegexSource match;  // Match: the pattern; BeginEnd, BeginWhile: begin
  RegexSource end;    // BeginEnd: end; BeginWhile: while
  std::vector<int> captures;        // capture rule per group, 0 for none (Match)
  std::vector<int> begin_captures;  // BeginEnd, BeginWhile
  std::vector<int> end_captures;    // end or while captures
  bool apply_end_pattern_last = false;
  std::vector<int> patterns;
  bool has_missing_patterns = false;
  int retokenize_with = 0;  // Capture: rule whose patterns run inside the capture

  std::optional<std::string> name_for(std::string_view line, const std::vector<Capture>* captures) const;
  std::optional<std::string> content_name_for(std::string_view line, const std::vector<Capture>& captures) const;

  // Scanners by \A and \G allowance; from [4] on for the while pattern.
  mutable std::atomic<const Scanner*> scanners[8] = {};
};

struct Injection {
  std::function<bool(const ScopeNames&)> matches;
  int rule_id;
  int priority;
};

// Where raw grammars come from: JSON text by scope name, and the grammars
// that inject themselves into a root scope.
struct GrammarSource {
  std::function<std::optional<std::string_view>(std::string_view scope)> lookup;
  std::function<std::vector<std::string>(std::string_view scope)> injections;
};

class Grammar {
 public:
  // Null when the root grammar is absent or not a grammar.
  static std::unique_ptr<Grammar> load(std::string_view root_scope, const GrammarSource& source);
  ~Grammar();

  const Rule& rule(int id) const { return *rules_[static_cast<std::size_t>(id)]; }
  int root_rule() const { return root_; }
  const std::vector<Injection>& injections() const { return injections_; }

  // The scanner of `rule` for the given anchors; `for_while` asks for the
  // while pattern of a BeginWhile rule.
  const Scanner& scanner(const Rule& rule, bool allow_a, bool allow_g, bool for_while) const;
  // Slots given to the regexes of the scanners built so far.
  std::uint32_t slot_count() const { return next_slot_.load(std::memory_order_acquire); }

  // The raw grammars behind the rules, kept while they are built.
  struct Impl;

 private:
  Grammar();
  std::vector<std::unique_ptr<Rule>> rules_;
  int root_ = 0;
  std::vector<Injection> injections_;
  std::unique_ptr<Impl> impl_;
  mutable std::mutex scanner_mutex_;
  mutable std::atomic<std::uint32_t> next_slot_{0};
  // One compiled regex per distinct pattern, shared by every scanner that
  // scans for it, so that a search's result carries over between them.
  mutable std::unordered_map<std::string, std::unique_ptr<Regex>> regexes_;
};

}  // namespace tui::syntax
