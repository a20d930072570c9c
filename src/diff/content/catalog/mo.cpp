/*
 * Reads an MO file through its two string tables, one of ids and one of translations, and pairs
 * entry i of the first with entry i of the second. Reader hides the byte order and checks bounds,
 * while mo_messages() holds the running text total that each string is charged to. The first
 * failure ends the parse and no partial list is returned.
 */
#include "diff/content/catalog/mo.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/utf8.h"
#include "diff/content/file_bytes.h"

namespace diff::content::catalog {

namespace {

constexpr std::string_view kShort = "a short .mo";

class Reader {
 public:
  // The first four bytes choose the order for every later word; anything but this sequence means
  // little-endian.
  explicit Reader(std::string_view bytes)
      : file_(bytes), big_endian_(bytes.substr(0, 4) == "\x95\x04\x12\xde") {}

  std::optional<std::uint32_t> word(std::uint64_t offset) const {
    return big_endian_ ? file_.be32(offset) : file_.le32(offset);
  }

  // The string whose table entry is at `entry`, its length counted first.
  common::Result<std::string> string(std::uint64_t entry, std::uint64_t& total,
                                     std::uint64_t limit) const {
    const auto length = word(entry);
    const auto offset = word(entry + 4);
    if (!length || !offset) return common::fail(std::string(kShort));
    // Charged before the bounds check and for each entry, so entries that point at the same bytes
    // still use up the budget.
    if (auto counted = count_text(total, *length, limit); !counted)
      return std::unexpected(std::move(counted.error()));
    if (!file_.has(*offset, *length)) return common::fail("a .mo string past the end");
    return common::lossy_utf8(file_.slice(*offset, *length));
  }

  std::uint64_t size() const { return file_.size(); }

 private:
  FileBytes file_;
  bool big_endian_;
};

}  // namespace

common::Result<std::vector<Message>> mo_messages(std::string_view bytes) {
  const Reader reader(bytes);
  const auto count = reader.word(8);
  const auto ids = reader.word(12);
  const auto translations = reader.word(16);
  if (!count || !ids || !translations) return common::fail(std::string(kShort));
  // A message needs two 8-byte table entries, so 68 bytes allow at most 4. This also bounds the
  // reserve() below.
  if (*count > reader.size() / 16)
    return common::fail(fmt::format("a .mo of {} messages in {} bytes", *count, reader.size()));
  const std::uint64_t limit = text_limit(reader.size());
  std::uint64_t total = 0;
  std::vector<Message> out;
  out.reserve(*count);
  for (std::uint64_t i = 0; i < *count; ++i) {
    // Widened to 64 bits so that a table offset near 4 GiB cannot wrap back into the file.
    auto id = reader.string(std::uint64_t{*ids} + 8 * i, total, limit);
    if (!id) return std::unexpected(std::move(id.error()));
    auto text = reader.string(std::uint64_t{*translations} + 8 * i, total, limit);
    if (!text) return std::unexpected(std::move(text.error()));
    std::string_view context;
    std::string_view message = *id;
    // An id may carry its context in front of an EOT byte: "menu\x04Open" gives "menu" and "Open".
    if (const auto eot = message.find('\x04'); eot != std::string_view::npos) {
      context = message.substr(0, eot);
      message = message.substr(eot + 1);
    }
    // The plural id follows the singular after a NUL.
    message = message.substr(0, message.find('\0'));
    std::replace(text->begin(), text->end(), '\0', '\n');
    out.emplace_back(context.empty() && message.empty() ? "(header)" : key({context, message}),
                     std::move(*text));
  }
  return out;
}

}  // namespace diff::content::catalog
