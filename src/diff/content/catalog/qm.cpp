/*
 * Reads a QM file in two passes: qm_messages() walks the tagged blocks and remembers the messages
 * block, then messages_of() walks the tagged fields inside it. Fields gather in an Open until an
 * end tag turns them into one (key, text) pair and resets it. Block and field lengths are checked
 * before their bytes are taken, and names and texts share one budget.
 */
#include "diff/content/catalog/qm.h"

#include <fmt/format.h>

#include "common/utf8.h"
#include "common/utf8_decode.h"
#include "diff/content/file_bytes.h"

namespace diff::content::catalog {

namespace {

constexpr std::size_t kMagicSize = 16;
constexpr std::uint8_t kMessagesTag = 0x69;
constexpr std::uint32_t kNoString = 0xFFFFFFFF;

// UTF-16 big-endian; an odd last byte is dropped, an unpaired surrogate
// becomes U+FFFD.
std::string from_utf16be(std::string_view bytes) {
  std::string out;
  const auto unit = [&](std::size_t i) {
    // Each byte goes through uint8_t first, since a negative char would spread its sign bits over
    // the high half.
    return static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) << 8 |
                                 static_cast<std::uint8_t>(bytes[i + 1]));
  };
  const std::size_t units = bytes.size() / 2;
  for (std::size_t u = 0; u < units; ++u) {
    const char16_t c = unit(2 * u);
    // A high surrogate counts only with a low one right after it: D83D DE00 gives 0x10000 + 0xF400
    // + 0x200 = U+1F600. Otherwise it alone is replaced, and the next unit is read afresh.
    if (c >= 0xD800 && c < 0xDC00 && u + 1 < units) {
      const char16_t low = unit(2 * u + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        common::append_utf8(out, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (low - 0xDC00));
        ++u;
        continue;
      }
    }
    const bool surrogate = c >= 0xD800 && c < 0xE000;
    common::append_utf8(out, surrogate ? common::kReplacementCharacter : char32_t{c});
  }
  return out;
}

// The message being gathered. The hash is optional so that a hash of 0 differs from none: "(hash
// 00000000)" against "(hash -)".
struct Open {
  std::string source;
  std::string context;
  std::string comment;
  std::optional<std::uint32_t> hash;
  std::vector<std::string> forms;
};

common::Result<std::vector<Message>> messages_of(const FileBytes& section, std::uint64_t limit) {
  std::vector<Message> out;
  std::uint64_t total = 0;
  Open message;
  std::uint64_t pos = 0;
  // The bytes of a string field whose length is at pos; nothing for the
  // "no string" length.
  const auto string_field = [&](std::uint32_t length) -> common::Result<std::string_view> {
    // Leaves pos alone, as no bytes follow this length.
    if (length == kNoString) return std::string_view();
    if (!section.has(pos, length)) return common::fail("a .qm field past the end");
    const std::string_view data = section.slice(pos, length);
    pos += length;
    return data;
  };
  while (pos < section.size()) {
    const std::uint8_t tag = *section.u8(pos++);
    if (tag == 1) {
      // The source text wins over the hash, and a placeholder keeps the middle part from being
      // empty and dropped by key().
      const std::string middle = !message.source.empty() ? message.source
                                 : message.hash ? fmt::format("(hash {:08x})", *message.hash)
                                                : std::string("(hash -)");
      std::string name = key({message.context, middle, message.comment});
      std::string text;
      for (std::size_t i = 0; i < message.forms.size(); ++i) {
        if (i > 0) text.push_back('\n');
        text += message.forms[i];
      }
      // Names are charged too, because a lone end tag of one byte yields the eight-byte name
      // "(hash -)".
      if (auto counted = count_text(total, name.size(), limit); !counted)
        return std::unexpected(std::move(counted.error()));
      if (auto counted = count_text(total, text.size(), limit); !counted)
        return std::unexpected(std::move(counted.error()));
      out.emplace_back(std::move(name), std::move(text));
      message = Open{};
      continue;
    }
    // Every tag but the end tag is followed by a four-byte value: a string length, or the hash
    // itself for tag 5.
    const auto value = section.be32(pos);
    if (!value) return common::fail("a short .qm");
    pos += 4;
    switch (tag) {
      case 2:
      case 6:
      case 4:
      case 7:
      case 8: {
        auto data = string_field(*value);
        if (!data) return std::unexpected(std::move(data.error()));
        std::string& into = tag == 4 || tag == 7 ? message.context
                            : tag == 8           ? message.comment
                                                 : message.source;
        // Assigned, not appended, so a repeated field replaces the earlier one; translations below
        // add up instead.
        into = common::lossy_utf8(*data);
        break;
      }
      case 3: {
        auto data = string_field(*value);
        if (!data) return std::unexpected(std::move(data.error()));
        // A one-byte translation holds no character and adds no form.
        if (*value == 1) break;
        // An empty translation still adds a form, so later forms keep their line.
        message.forms.push_back(data->empty() ? std::string() : from_utf16be(*data));
        break;
      }
      case 5:
        message.hash = *value;
        break;
      default:
        return common::fail(fmt::format("a .qm message field of unknown tag {:#x}", tag));
    }
  }
  // A message the block ends inside is not kept.
  return out;
}

}  // namespace

common::Result<std::vector<Message>> qm_messages(std::string_view bytes) {
  const FileBytes file(bytes);
  if (file.size() < kMagicSize + 5) return std::vector<Message>{};
  std::optional<std::string_view> messages;
  // A tail of fewer than five bytes cannot hold a tag and length, and ends the walk without an
  // error.
  for (std::uint64_t pos = kMagicSize; file.has(pos, 5);) {
    const std::uint8_t tag = *file.u8(pos);
    const std::uint32_t length = *file.be32(pos + 1);
    if (!file.has(pos + 5, length)) return common::fail("a .qm block past the end");
    // A later block of this tag replaces the earlier one.
    if (tag == kMessagesTag) messages = file.slice(pos + 5, length);
    pos += 5 + std::uint64_t{length};
  }
  if (!messages) return std::vector<Message>{};
  // The budget follows the size of the whole file, not of the block.
  return messages_of(FileBytes(*messages), text_limit(file.size()));
}

}  // namespace diff::content::catalog
