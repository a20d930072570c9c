#include "tui/syntax/regex.h"

#include <oniguruma.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <optional>

#include "tui/syntax/pattern_class.h"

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

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Past the group opening at `i` when nothing in it repeats without bound
// or refers to other groups; npos otherwise.
std::size_t past_bounded_group(std::string_view p, std::size_t i) {
  int depth = 0;
  for (std::size_t j = i; j < p.size(); ++j) {
    switch (p[j]) {
      case '\\':
        if (j + 1 >= p.size()) return std::string_view::npos;
        if (p[j + 1] == 'g' || p[j + 1] == 'k' || (p[j + 1] >= '0' && p[j + 1] <= '9')) return std::string_view::npos;
        ++j;
        break;
      case '[': {
        const auto past = class_end(p, j);
        if (!past) return std::string_view::npos;
        j = *past - 1;
        break;
      }
      case '(':
        ++depth;
        break;
      case ')':
        if (--depth == 0) return j + 1;
        break;
      case '*':
      case '+':
      case '{':
        return std::string_view::npos;
      default:
        break;
    }
  }
  return std::string_view::npos;
}

// The ASCII character a literal at `i` stands for, and where it ends.
std::optional<std::pair<char, std::size_t>> literal_at(std::string_view p, std::size_t i) {
  if (i >= p.size()) return std::nullopt;
  const char c = p[i];
  if (c == '\\') {
    if (i + 1 < p.size() && std::ispunct(static_cast<unsigned char>(p[i + 1]))) return std::pair{p[i + 1], i + 2};
    return std::nullopt;
  }
  if (static_cast<unsigned char>(c) >= 0x80 || !std::isprint(static_cast<unsigned char>(c))) return std::nullopt;
  if (std::string_view("\\|()[]{}.?*+^$").find(c) != std::string_view::npos) return std::nullopt;
  return std::pair{c, i + 1};
}

// Whether `p` has an alternation outside every group.
bool has_outer_alternation(std::string_view p) {
  int depth = 0;
  for (std::size_t j = 0; j < p.size(); ++j) {
    if (p[j] == '\\') {
      ++j;
    } else if (p[j] == '[') {
      const auto past = class_end(p, j);
      if (!past) return true;
      j = *past - 1;
    } else if (p[j] == '(') {
      ++depth;
    } else if (p[j] == ')') {
      --depth;
    } else if (p[j] == '|' && depth == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

Opening opening(std::string_view p) {
  if (has_outer_alternation(p)) return {};
  std::size_t i = 0;
  while (i < p.size()) {
    if (p.substr(i, 4) == "(?<=" || p.substr(i, 4) == "(?<!" || p.substr(i, 3) == "(?=" || p.substr(i, 3) == "(?!") {
      i = past_bounded_group(p, i);
      if (i == std::string_view::npos) return {};
    } else if (p.substr(i, 2) == "\\b" || p.substr(i, 2) == "\\B") {
      i += 2;
    } else if (p[i] == '^') {
      i += 1;
    } else {
      break;
    }
  }
  Opening out;
  for (std::string_view blanks : {"\\s*+", "\\s*", "\\s++", "\\s+"}) {
    if (p.substr(i, blanks.size()) == blanks) {
      out.blanks = true;
      i += blanks.size();
      break;
    }
  }
  // Without blanks the library's own search skips to the character.
  if (!out.blanks) return {};
  // The character, alone, as a plain group or in a lookahead.
  std::size_t close = 0;
  if (p.substr(i, 3) == "(?=") close = 3;
  else if (p.substr(i, 1) == "(" && p.substr(i, 2) != "(?") close = 1;
  const auto lit = literal_at(p, i + close);
  if (!lit) return {};
  std::size_t end = lit->second;
  if (close != 0) {
    if (end >= p.size() || p[end] != ')') return {};
    ++end;
  }
  // Nothing may make it optional.
  if (end < p.size() && (p[end] == '?' || p[end] == '*' || p[end] == '{')) return {};
  out.characters = std::string(1, lit->first);
  return out;
}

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
  if (!out->uses_g_) out->opening_ = opening(pattern);
  return out;
}

Regex::~Regex() {
  if (regex_ != nullptr) onig_free(static_cast<OnigRegex>(regex_));
}

SearchResult Regex::search(std::string_view text, std::size_t start, std::vector<Capture>& captures,
                           const TextIndex* index) const {
  if (!may_match(required_, text, start, index)) return SearchResult::NoMatch;
  thread_local MatchParam param;
  thread_local Region region;
  static const char kEmpty[] = "";
  const auto* str = reinterpret_cast<const OnigUChar*>(text.empty() ? kEmpty : text.data());
  const OnigUChar* end = str + text.size();
  const auto fill = [&] {
    captures.resize(static_cast<std::size_t>(region.region->num_regs));
    for (int i = 0; i < region.region->num_regs; ++i)
      captures[static_cast<std::size_t>(i)] = Capture{region.region->beg[i], region.region->end[i]};
  };
  // Try only the places a match can begin at, in order, when the text
  // from the start on is ASCII (a blank elsewhere may be wider). The
  // library's own search would try every place.
  if (!opening_.characters.empty() && (index == nullptr || index->last_non_ascii < static_cast<int>(start))) {
    bool plain = true;
    if (index == nullptr)
      for (std::size_t i = start; i < text.size() && plain; ++i) plain = static_cast<unsigned char>(text[i]) < 0x80;
    if (plain) {
      std::size_t tried = start;  // places before this are done
      for (std::size_t q = start; q < text.size(); ++q) {
        if (opening_.characters.find(text[q]) == std::string::npos) continue;
        std::size_t p = q;
        if (opening_.blanks)
          while (p > tried && is_blank(text[p - 1])) --p;
        for (; p <= q; ++p) {
          const int r = onig_match_with_param(static_cast<OnigRegex>(regex_), str, end, str + p, region.region,
                                              ONIG_OPTION_NONE, param.param);
          if (r >= 0) {
            fill();
            return SearchResult::Match;
          }
          // A place the library's search might not have tried: let it decide.
          if (r != ONIG_MISMATCH) goto whole;
        }
        tried = q + 1;
      }
      return SearchResult::NoMatch;
    }
  }
whole:
  const int r = onig_search_with_param(static_cast<OnigRegex>(regex_), str, end, str + start, end, region.region,
                                       ONIG_OPTION_NONE, param.param);
  if (r == ONIG_MISMATCH) return SearchResult::NoMatch;
  if (r < 0) return SearchResult::Error;
  fill();
  return SearchResult::Match;
}

}  // namespace tui::syntax
