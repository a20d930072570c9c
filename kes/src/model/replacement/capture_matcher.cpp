/*
 * Compiles a search pattern and its matching settings into PCRE2 code and finds matches with the
 * ranges of their groups. For the default engine, compile first has the pattern checked and
 * rewritten by the pattern_check functions; it then wraps it for whole-line or whole-word search
 * and hands over an Impl that owns the code. The for_each_match template in the header drives
 * find_at, which searches on from an offset and fills Captures. Threads can share one matcher
 * because the match data that PCRE2 writes to belongs to the calling thread.
 */
#include "model/replacement/capture_matcher.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <atomic>
#include <fmt/format.h>
#include <pcre2.h>

#include "model/replacement/pattern_check.h"

namespace model::replacement {
namespace {

// The default engine's limit on nested groups.
constexpr std::uint32_t kNestLimit = 250;

std::string pcre2_message(int code) {
  PCRE2_UCHAR buffer[256];
  int n = pcre2_get_error_message(code, buffer, sizeof buffer);
  // A negative length means PCRE2 could not give a full text for the code, so the bare number is
  // reported.
  if (n < 0) return fmt::format("PCRE2 error {}", code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

struct CodeDeleter {
  void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};
struct CompileContextDeleter {
  void operator()(pcre2_compile_context* c) const { pcre2_compile_context_free(c); }
};

}  // namespace

struct CaptureMatcher::Impl {
  Engine engine;
  bool line_by_line;
  bool crlf;
  bool utf;
  std::unique_ptr<pcre2_code, CodeDeleter> code;
  std::uint32_t capture_count = 0;
  std::uint64_t id = 0;  // told apart from every other matcher, freed or not
};

namespace {

// Starts at 1, because 0 is what a thread's cache holds while it has no match data.
std::atomic<std::uint64_t> g_next_matcher{1};

// The calling thread's match data for the matcher `id`: one matcher is
// searched from several threads at once.
pcre2_match_data* thread_match_data(std::uint64_t id, const pcre2_code* code) {
  thread_local std::uint64_t for_id = 0;
  thread_local std::unique_ptr<pcre2_match_data, MatchDataDeleter> data;
  // The cache keeps one entry per thread and is keyed by id, not by the address of the code: a new
  // matcher may get the address of a freed one, and its pattern may need room for more groups. A
  // failed allocation resets the id to 0, so the next call tries again.
  if (for_id != id || !data) {
    data.reset(pcre2_match_data_create_from_pattern(code, nullptr));
    for_id = data ? id : 0;
  }
  return data.get();
}

}  // namespace

CaptureMatcher::CaptureMatcher(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The moves and the destructor are defined here because unique_ptr needs the complete Impl to
// delete it. A matcher that was moved from has no Impl, so it may only be assigned to or
// destroyed.
CaptureMatcher::CaptureMatcher(CaptureMatcher&&) noexcept = default;
CaptureMatcher& CaptureMatcher::operator=(CaptureMatcher&&) noexcept = default;
CaptureMatcher::~CaptureMatcher() = default;

CaptureMatcher::Engine CaptureMatcher::engine() const { return impl_->engine; }
std::size_t CaptureMatcher::capture_count() const { return impl_->capture_count; }
bool CaptureMatcher::line_by_line() const { return impl_->line_by_line; }
bool CaptureMatcher::crlf() const { return impl_->crlf; }

std::optional<std::size_t> CaptureMatcher::group_index(std::string_view name) const {
  // PCRE2 wants a name that ends in a zero byte, which a string_view does not promise.
  std::string n(name);
  int index =
      pcre2_substring_number_from_name(impl_->code.get(), reinterpret_cast<PCRE2_SPTR>(n.c_str()));
  if (index < 0) return std::nullopt;
  return static_cast<std::size_t>(index);
}

common::Result<CaptureMatcher> CaptureMatcher::compile(std::string_view pattern,
                                                       const cli::MatchingSettings& s,
                                                       Engine engine) {
  if (engine == Engine::Default) {
    if (auto refusal = default_engine_refusal(pattern, s.multiline)) {
      return common::fail(fmt::format("regex parse error: {}", *refusal));
    }
  }
  // `^` has to match after any line feed, also in line-by-line search: the subject there still
  // holds the earlier lines, and the search starts at an offset inside it.
  std::uint32_t options = PCRE2_MULTILINE;
  bool caseless = s.case_mode == cli::CaseMode::Insensitive;
  if (s.case_mode == cli::CaseMode::Smart) {
    // Decided on the pattern as the user wrote it. After the rewrite below, `[[:alnum:]]` would
    // contain A-Z and count as upper case.
    caseless = engine == Engine::Default ? default_smart_case_insensitive(pattern)
                                         : pcre2_smart_case_insensitive(pattern);
  }
  if (caseless) options |= PCRE2_CASELESS;
  if (s.multiline_dotall) options |= PCRE2_DOTALL;
  // PCRE2_MATCH_INVALID_UTF lets files with broken UTF-8 be searched, where a match would
  // otherwise end in an error.
  if (s.unicode) options |= PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;

  std::string translated;
  if (engine == Engine::Default) {
    translated = ascii_posix_classes(pattern);
    pattern = translated;
  }
  std::string wrapped;
  if (s.line_regexp) {
    // The inner group keeps an alternation together: `a|b` must fill the whole line with either
    // side. It does not capture, so the user's group numbers stay the same.
    wrapped = fmt::format("(?m:^)(?:{})(?m:$)", pattern);
  } else if (s.word_regexp) {
    // Look-around instead of `\b`, so that a pattern may begin or end with a symbol: `-2` is found
    // in "x -2", where `\b` sees no boundary before the minus.
    wrapped = fmt::format("(?<!\\w)(?:{})(?!\\w)", pattern);
  } else {
    wrapped = std::string(pattern);
  }

  std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context(
      pcre2_compile_context_create(nullptr));
  if (!context) return common::fail("cannot allocate a regex compile context");
  if (s.crlf) pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
  if (engine == Engine::Default) pcre2_set_parens_nest_limit(context.get(), kNestLimit);

  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(wrapped.data()), wrapped.size(),
                                   options, &error_code, &error_offset, context.get());
  if (!code) {
    return common::fail(fmt::format("error compiling pattern at offset {}: {}", error_offset,
                                    pcre2_message(error_code)));
  }
  auto impl = std::make_unique<Impl>();
  impl->engine = engine;
  impl->line_by_line = !s.multiline;
  impl->crlf = s.crlf;
  impl->utf = s.unicode;
  impl->code.reset(code);
  // Relaxed order is enough, as the number only has to be unique and orders no other memory.
  impl->id = g_next_matcher.fetch_add(1, std::memory_order_relaxed);
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &impl->capture_count);
  return CaptureMatcher(std::move(impl));
}

common::Result<bool> CaptureMatcher::find_at(std::string_view subject, std::size_t from,
                                             Captures& out) const {
  pcre2_match_data* data = thread_match_data(impl_->id, impl_->code.get());
  if (!data) return common::fail("cannot allocate regex match data");
  // The whole subject is passed with an offset, not a shortened one, so look-behind can see the
  // text before `from` and the ranges count from the subject's start.
  int rc = pcre2_match(impl_->code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                       subject.size(), from, 0, data, nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) return common::fail(pcre2_message(rc));
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  out.groups.assign(impl_->capture_count + 1, std::nullopt);
  for (std::size_t g = 0; g <= impl_->capture_count; ++g) {
    // For `(a)|(b)` on "b" the result has three entries: 0 to 1 for the whole match, none for
    // group 1, and 0 to 1 for group 2.
    if (ovector[2 * g] == PCRE2_UNSET) continue;
    out.groups[g] = Range{ovector[2 * g], ovector[2 * g + 1]};
  }
  return true;
}

}  // namespace model::replacement
