/*
 * Turns a pair of string literals into one embedded layer. `pair_at` asks for a language, on the
 * before side first, and tries `layer` with it; if that fails it tries again with `Unknown`, for a
 * class list or plain text. `layer` decodes both literals, builds a code from each text, and hands
 * over the byte maps that lead back to the files. Both sides must succeed at each step, or there
 * is no layer.
 */
#include "diff/embedded/layer.h"

#include <algorithm>
#include <utility>

#include "common/utf8.h"
#include "diff/embedded/decode.h"
#include "diff/embedded/detect.h"
#include "diff/parallel_sides.h"
#include "diff/text/plain_text_diff.h"

namespace diff::embedded {

namespace {

bool is_script_host(code::Language host) {
  return host == code::Language::JavaScript || host == code::Language::TSX ||
         host == code::Language::TypeScript;
}

// Both codes, the before one on a side thread when both texts are large.
template <class Build>
auto build_both(const Decoded& before, const Decoded& after, Build build) {
  // The shorter length stands for both sides, so a long text paired with a short one counts as
  // small. `build` may run on two threads at once and must not change shared state.
  const std::size_t shorter = std::min(before.text.size(), after.text.size());
  return parallel_sides(
      shorter, shorter, [&] { return build(before.text); }, [&] { return build(after.text); });
}

}  // namespace

std::optional<code::Code> parsed_cleanly(std::string_view text, code::Language language) {
  if (!common::is_non_blank(text)) return std::nullopt;
  code::Code code = code::Code::from_string(text, language);
  // An error anywhere in the tree counts, and so does the lack of a tree, which is what `Unknown`
  // gives.
  if (!code.tree || ts_node_has_error(code.tree.root_node())) return std::nullopt;
  return code;
}

std::optional<EmbeddedDiff> layer(code::Language host, TSNode before, std::string_view before_text,
                                  std::string_view after_text, TSNode after, code::Language language) {
  // Asked only without a language, so a detected language goes before a class list. Both strings
  // must qualify; one alone leaves the pair to the text rules.
  const bool class_list = language == code::Language::Unknown &&
                          is_class_list(host, before, before_text) && is_class_list(host, after, after_text);
  // A quoted script string holds code only as a class list.
  if (!class_list && is_script_host(host) && std::string_view(ts_node_type(before)) == "string")
    return std::nullopt;
  std::optional<Decoded> before_decoded = decode(host, before, before_text);
  if (!before_decoded) return std::nullopt;
  std::optional<Decoded> after_decoded = decode(host, after, after_text);
  if (!after_decoded) return std::nullopt;

  EmbeddedDiff out;
  if (language != code::Language::Unknown) {
    auto [b, a] = build_both(*before_decoded, *after_decoded,
                             [language](std::string_view text) { return parsed_cleanly(text, language); });
    if (!b || !a) return std::nullopt;
    out.before_code = std::move(*b);
    out.after_code = std::move(*a);
  } else {
    // A one-line text needs at least two separate changes: `the quick fox` to `the slow fox` has
    // one and gives no layer. Class lists and texts with a line feed on either side skip this
    // test.
    const bool lines = before_decoded->text.find('\n') != std::string::npos ||
                       after_decoded->text.find('\n') != std::string::npos;
    if (!class_list && !lines) {
      const auto tokens = text::plain_text_diff::token_diff(before_decoded->text, after_decoded->text);
      if (!tokens || tokens->change_sites <= 1) return std::nullopt;
    }
    auto [b, a] = build_both(*before_decoded, *after_decoded, [](std::string_view text) {
      return code::Code::from_string(text, code::Language::Unknown);
    });
    out.before_code = std::move(b);
    out.after_code = std::move(a);
  }
  out.before_map = std::move(before_decoded->map);
  out.after_map = std::move(after_decoded->map);
  out.before_node = code::node_id(before);
  out.after_node = code::node_id(after);
  out.class_list = class_list;
  out.language = language;
  return out;
}

std::optional<EmbeddedDiff> pair_at(code::Language host, TSNode before, TSNode after,
                                    const code::Code& before_code, const code::Code& after_code) {
  // The after side is asked only when the before side says nothing. If both name a language and
  // they differ, the before one is used for both.
  std::optional<code::Language> language = detect(host, before, before_code.text);
  if (!language) language = detect(host, after, after_code.text);
  if (language) {
    // A failed parse is not final: YAML documentation broken on one side still gets a text layer
    // from the call below.
    if (auto found = layer(host, before, before_code.text, after_code.text, after, *language)) return found;
  }
  return layer(host, before, before_code.text, after_code.text, after, code::Language::Unknown);
}

}  // namespace diff::embedded
