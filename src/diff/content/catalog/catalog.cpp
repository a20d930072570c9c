/*
 * Turns the (key, text) pairs of a parsed catalog into container members, and bounds how much text
 * a parser may gather. Parsers build names with key() and charge each string to count_text()
 * against text_limit(). Catalog then splits the pairs into members_ and texts_, filled in step so
 * that one index serves both.
 */
#include "diff/content/catalog/catalog.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "code/hash.h"
#include "common/panic.h"
#include "diff/content/file_bytes.h"

namespace diff::content::catalog {

std::string key(std::initializer_list<std::string_view> parts) {
  std::string out;
  bool first = true;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (!first) out += " | ";
    first = false;
    for (char c : part) {
      switch (c) {
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          out.push_back(c);
      }
    }
  }
  return out;
}

Catalog::Catalog(std::string format, std::uint64_t bytes, std::vector<Message> messages) {
  std::unordered_set<std::string> seen;
  for (auto& [name, text] : messages) {
    // insert() copies the name, so it can still be moved below; a repeated key leaves before
    // either vector grows.
    if (!seen.insert(name).second) continue;
    members_.push_back({std::move(name), code::hash::MetroHash64::hash(text)});
    texts_.push_back(std::move(text));
  }
  info_ = {std::move(format), bytes, members_.size()};
}

common::Result<container::MemberContent> Catalog::open(std::size_t index) const {
  common::check(index < texts_.size(), "a member index inside the catalog");
  return container::TextContent{texts_[index]};
}

std::uint64_t text_limit(std::uint64_t file_size) {
  // Saturating steps keep a huge file size from wrapping round to a small limit before the cap
  // applies.
  return std::min<std::uint64_t>(saturating_add(saturating_mul(4, file_size), 1 << 20), 1 << 28);
}

common::Result<void> count_text(std::uint64_t& total, std::uint64_t length, std::uint64_t limit) {
  total = saturating_add(total, length);
  if (total > limit)
    return common::fail(fmt::format("a catalog of more than {} bytes of text", limit));
  return {};
}

}  // namespace diff::content::catalog
