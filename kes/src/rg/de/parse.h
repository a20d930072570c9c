// Reading one line of rg's JSON output into a message.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "rg/de/message.h"

namespace rg::de {

struct SubMatchView {
  DataView match{};
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

enum class MessageKind { Begin, End, Match, Context, Summary };

// A message as read. Its texts view the line it came from or the parser's
// own buffers, so it lasts until the parser reads the next line. Only the
// fields of its kind are set.
struct MessageView {
  MessageKind kind = MessageKind::Begin;
  DataView path{};
  DataView lines{};
  std::optional<std::uint64_t> line_number{};
  std::uint64_t absolute_offset = 0;
  std::vector<SubMatchView> submatches{};
  std::optional<std::uint64_t> binary_offset{};
  Stats stats{};
  Duration elapsed_total{};

  RgMessage owned() const;
};

// Reads line after line without allocating once its buffers have grown.
class MessageParser {
 public:
  // `line` is UTF-8 without its line end. Gives the whole message or the
  // first error.
  common::Result<const MessageView*> parse(std::string_view line);
  // A line of rg's usual form, which need not be checked for UTF-8 first;
  // null for any other line, which `parse_general` must then read.
  const MessageView* parse_usual(std::string_view line);
  // The same through the general reader alone, which the reading of rg's
  // usual form must agree with.
  common::Result<const MessageView*> parse_general(std::string_view line);

  // Keeps a text read from `line`: views into the line stay as they are,
  // others (escapes resolved into a reader's buffer) are copied.
  std::string_view keep(std::string_view line, std::string_view text);
  // A string of its own for one text of the line being read.
  std::string& buffer();

 private:
  MessageView message_;
  std::vector<std::unique_ptr<std::string>> kept_;
  std::size_t kept_used_ = 0;
};

// The same for one line, as a message of its own.
common::Result<RgMessage> parse_message(std::string_view line);

}  // namespace rg::de
