#include "tui/syntax/regex.h"

#include <oniguruma.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace tui::syntax {

namespace {

std::atomic<std::uint64_t> next_id{1};

void initialise_library() {
  static std::once_flag once;
  std::call_once(once, [] {
    OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
    onig_initialize(encodings, 1);
  });
}

// Whether `pattern` has an unescaped \G.
bool has_search_anchor(std::string_view pattern) {
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '\\') continue;
    if (pattern[i + 1] == 'G') return true;
    ++i;
  }
  return false;
}

// One match parameter block per thread: it is scratch space for a search.
struct MatchParam {
  OnigMatchParam* param;
  MatchParam() : param(onig_new_match_param()) {
    onig_initialize_match_param(param);
    onig_set_retry_limit_in_match_of_match_param(param, kRetryLimit);
  }
  ~MatchParam() { onig_free_match_param(param); }
};

struct Region {
  OnigRegion* region = onig_region_new();
  ~Region() { onig_region_free(region, 1); }
};

}  // namespace

std::unique_ptr<Regex> Regex::compile(std::string_view pattern) {
  initialise_library();
  OnigRegex compiled = nullptr;
  OnigErrorInfo info;
  const auto* begin = reinterpret_cast<const OnigUChar*>(pattern.data());
  const int r = onig_new(&compiled, begin, begin + pattern.size(), ONIG_OPTION_CAPTURE_GROUP, ONIG_ENCODING_UTF8,
                         ONIG_SYNTAX_DEFAULT, &info);
  if (r != ONIG_NORMAL) return nullptr;
  std::unique_ptr<Regex> out(new Regex);
  out->regex_ = compiled;
  out->id_ = next_id.fetch_add(1, std::memory_order_relaxed);
  out->uses_g_ = has_search_anchor(pattern);
  out->required_ = requirements(pattern);
  return out;
}

Regex::~Regex() {
  if (regex_ != nullptr) onig_free(static_cast<OnigRegex>(regex_));
}

SearchResult Regex::search(std::string_view text, std::size_t start, std::vector<Capture>& captures) const {
  if (!may_match(required_, text, start)) return SearchResult::NoMatch;
  thread_local MatchParam param;
  thread_local Region region;
  static const char kEmpty[] = "";
  const auto* str = reinterpret_cast<const OnigUChar*>(text.empty() ? kEmpty : text.data());
  const OnigUChar* end = str + text.size();
  const int r = onig_search_with_param(static_cast<OnigRegex>(regex_), str, end, str + start, end, region.region,
                                       ONIG_OPTION_NONE, param.param);
  if (r == ONIG_MISMATCH) return SearchResult::NoMatch;
  if (r < 0) return SearchResult::Error;
  captures.resize(static_cast<std::size_t>(region.region->num_regs));
  for (int i = 0; i < region.region->num_regs; ++i)
    captures[static_cast<std::size_t>(i)] = Capture{region.region->beg[i], region.region->end[i]};
  return SearchResult::Match;
}

}  // namespace tui::syntax
