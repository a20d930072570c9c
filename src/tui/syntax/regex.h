// Oniguruma regular expressions as grammars use them, with a bound on
// backtracking so that a pathological pattern fails instead of hanging.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tui/syntax/required_text.h"

namespace tui::syntax {

struct Capture {
  int start = -1;  // byte offsets; -1 when the group took no part
  int end = -1;
  int length() const { return end - start; }
};

// Attempts one match may make before the search gives up with an error.
inline constexpr unsigned long kRetryLimit = 1'000'000;

enum class SearchResult { Match, NoMatch, Error };

// How a pattern may open: looks that take no character and hold no loop,
// then blanks (\s*) when `blanks`, then one of `characters`. A match can
// then begin only on such a character or in the blanks before it.
struct Opening {
  std::string characters;  // empty: the pattern opens some other way
  bool blanks = false;
};
Opening opening(std::string_view pattern);

class Regex {
 public:
  // Null when the pattern does not compile.
  static std::unique_ptr<Regex> compile(std::string_view pattern);
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // The first match in `text` from `start` on; fills `captures` on a match.
  // `index`, when given, is that of `text`.
  SearchResult search(std::string_view text, std::size_t start, std::vector<Capture>& captures,
                      const TextIndex* index = nullptr) const;

  // Process-unique, for caches keyed by expression.
  std::uint64_t id() const { return id_; }
  // Whether it uses \G, whose meaning moves with the search start.
  bool uses_search_anchor() const { return uses_g_; }
  // A small number unique within one grammar, for dense caches; kNoSlot
  // when none was given.
  static constexpr std::uint32_t kNoSlot = 0xFFFFFFFF;
  std::uint32_t slot() const { return slot_; }
  void set_slot(std::uint32_t slot) { slot_ = slot; }

 private:
  Regex() = default;
  void* regex_ = nullptr;
  std::uint64_t id_ = 0;
  bool uses_g_ = false;
  std::uint32_t slot_ = kNoSlot;
  Requirements required_;
  Opening opening_;
};

}  // namespace tui::syntax
