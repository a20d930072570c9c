/*
 * Turns file bytes into UTF-8 text, parses that text under limits of steps and time, and keeps the
 * tree only if it passes the checks on errors, coverage and size. Loading runs from read_text
 * through decode_text to language detection; build then sets text and language before it parses,
 * because the parse reads both from the Code. Metadata comes last, from the finished tree. A text
 * without a usable tree is still a result: from_file returns errors for reading and decoding, not
 * for parsing.
 */
#include "code/code.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <fmt/format.h>

#include "common/file.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"

namespace code {

namespace {

enum class Encoding { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark FF FE, so the four-byte marks are
// tested first; the other way round UTF-32LE would be taken for UTF-16LE.
Encoding detect_encoding(std::string_view bytes) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t n = bytes.size();
  if (n >= 4 && at(0) == 0x00 && at(1) == 0x00 && at(2) == 0xFE && at(3) == 0xFF)
    return Encoding::Utf32Be;
  if (n >= 4 && at(0) == 0xFF && at(1) == 0xFE && at(2) == 0x00 && at(3) == 0x00)
    return Encoding::Utf32Le;
  if (n >= 2 && at(0) == 0xFF && at(1) == 0xFE) return Encoding::Utf16Le;
  if (n >= 2 && at(0) == 0xFE && at(1) == 0xFF) return Encoding::Utf16Be;
  return Encoding::Utf8;
}

// Expects the two-byte mark that detect_encoding found: it is written out as U+FEFF up front and
// the loop starts after it.
std::optional<std::string> decode_utf16(std::string_view bytes, bool little) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  auto unit = [&](std::size_t i) -> char32_t {
    auto lo = static_cast<unsigned char>(bytes[i + (little ? 0 : 1)]);
    auto hi = static_cast<unsigned char>(bytes[i + (little ? 1 : 0)]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  std::string out;
  // A two-byte unit becomes at most three bytes of UTF-8, and a four-byte pair becomes four, so
  // this is enough for the whole text.
  out.reserve(bytes.size() * 3 / 2);
  common::append_utf8(out, 0xFEFF);
  for (std::size_t i = 2; i < bytes.size(); i += 2) {
    char32_t u = unit(i);
    if (u >= 0xDC00 && u <= 0xDFFF) return std::nullopt;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 2 >= bytes.size()) return std::nullopt;
      char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step below
      // passes the low half, which would otherwise be refused as a lone surrogate.
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    common::append_utf8(out, u);
  }
  return out;
}

std::optional<std::string> decode_utf32(std::string_view bytes, bool little) {
  if (bytes.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(bytes.size());
  // Starts at 0, unlike the UTF-16 loop: the mark decodes to U+FEFF like any other character.
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    char32_t u = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      // Takes the highest byte first in either order: little-endian 41 00 00 00 is read from its
      // end and gives 0x41.
      auto b = static_cast<unsigned char>(bytes[i + (little ? 3 - k : k)]);
      u = (u << 8) | b;
    }
    if ((u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) return std::nullopt;
    common::append_utf8(out, u);
  }
  return out;
}

// Hands the parser all the text from `byte_index` on as one chunk, without copying; a length of
// zero tells it the input has ended.
const char* read_whole(void* payload, std::uint32_t byte_index, TSPoint, std::uint32_t* bytes_read) {
  auto text = static_cast<const std::string_view*>(payload);
  if (byte_index >= text->size()) {
    *bytes_read = 0;
    return "";
  }
  *bytes_read = static_cast<std::uint32_t>(text->size() - byte_index);
  return text->data() + byte_index;
}

struct ParseProgress {
  std::uint64_t calls_left = 0;
  std::chrono::steady_clock::time_point deadline;
};

// The runtime asks once per this many of its operations.
constexpr std::uint64_t kOperationsPerProgressCall = 100;

bool stop_parse(TSParseState* state) {
  auto* progress = static_cast<ParseProgress*>(state->payload);
  // Tested before the decrement, as the unsigned count would wrap at zero. A budget of 1000
  // operations gives 10 calls, and the eleventh stops the parse.
  if (progress->calls_left == 0) return true;
  --progress->calls_left;
  return std::chrono::steady_clock::now() > progress->deadline;
}

struct ParserDelete {
  void operator()(TSParser* p) const { ts_parser_delete(p); }
};
using Parser = std::unique_ptr<TSParser, ParserDelete>;

Code build(std::string text, Language language, bool with_metadata) {
  Code code;
  code.text = std::move(text);
  code.metadata.language = language;
  Parser parser(ts_parser_new());
  code.parse(parser.get());
  // The tree does not need its parser, so the parser's memory is given back before metadata is
  // computed.
  parser.reset();
  if (with_metadata) code.compute_metadata();
  return code;
}

}  // namespace

std::vector<TSNode> children_of(TSNode node) {
  std::vector<TSNode> out;
  const std::uint32_t count = ts_node_child_count(node);
  if (count == 0) return out;
  out.reserve(count);
  // A cursor steps from sibling to sibling, where asking for each child by index would search from
  // the first one again.
  TSTreeCursor cursor = ts_tree_cursor_new(node);
  if (ts_tree_cursor_goto_first_child(&cursor)) {
    do {
      out.push_back(ts_tree_cursor_current_node(&cursor));
    } while (ts_tree_cursor_goto_next_sibling(&cursor));
  }
  ts_tree_cursor_delete(&cursor);
  return out;
}

// A root that leaves anything but marks and whitespace out does not
// describe the file.
bool root_covers_text(TSNode root, std::string_view text) {
  std::uint32_t start = ts_node_start_byte(root);
  std::uint32_t end = ts_node_end_byte(root);
  // Must come before the substr calls below, which throw when the start lies past the end of the
  // text.
  if (start > end || end > text.size()) return false;
  if (!common::is_char_boundary(text, start) || !common::is_char_boundary(text, end)) return false;
  auto blank = [](std::string_view s) {
    return common::is_all_white_space(common::skip_byte_order_marks(s));
  };
  return blank(text.substr(0, start)) && blank(text.substr(end));
}

std::optional<std::string> decode_text(std::string_view bytes) {
  switch (detect_encoding(bytes)) {
    case Encoding::Utf32Be:
      return decode_utf32(bytes, false);
    case Encoding::Utf32Le:
      return decode_utf32(bytes, true);
    case Encoding::Utf16Le:
      return decode_utf16(bytes, true);
    case Encoding::Utf16Be:
      return decode_utf16(bytes, false);
    case Encoding::Utf8:
      break;
  }
  // UTF-8 is checked and copied as it is, so a mark at the front stays in the text.
  if (!common::is_valid_utf8(bytes)) return std::nullopt;
  return std::string(bytes);
}

std::string_view encoding_name(std::string_view bytes) {
  switch (detect_encoding(bytes)) {
    case Encoding::Utf32Be:
      return "UTF-32BE";
    case Encoding::Utf32Le:
      return "UTF-32LE";
    case Encoding::Utf16Le:
      return "UTF-16LE";
    case Encoding::Utf16Be:
      return "UTF-16BE";
    case Encoding::Utf8:
      break;
  }
  return "UTF-8";
}

common::Result<std::string> read_text(const std::string& path) {
  // Used in the message alone; the file is opened by its exact path, which need not be UTF-8.
  std::string shown = common::lossy_utf8(path);
  auto read = common::read_file(path);
  if (!read) return std::unexpected(std::move(read.error()));
  const std::string& bytes = *read;
  auto text = decode_text(bytes);
  if (!text)
    return common::fail(
        fmt::format("Failed to read file {}: not valid {} text", shown, encoding_name(bytes)));
  return std::move(*text);
}

ParseBudget parse_budget(std::size_t bytes) {
  using namespace std::chrono_literals;
  // A sound parse of the slowest grammars (HTML, XML) runs at 7 MB/s and
  // more; four times that cost lets a busy machine finish one, while a
  // runaway parse of a large hostile file is given up within seconds.
  return {std::uint64_t{kMaxTreeNodes} * 20, 2s + std::chrono::nanoseconds(bytes * kParseNanosPerByte)};
}

void Code::parse(TSParser* parser) { parse(parser, parse_budget(text.size())); }

void Code::parse(TSParser* parser, const ParseBudget& budget) {
  const TSLanguage* grammar = language::grammar(this->language());
  // Without a grammar an earlier tree stays, while a grammar the runtime cannot take drops it
  // below.
  if (!grammar) return;
  std::uint32_t abi = ts_language_abi_version(grammar);
  if (abi < 13 || abi > 15 || !ts_parser_set_language(parser, grammar)) {
    tree.reset();
    return;
  }
  // Makes the parser start afresh instead of resuming a parse that was stopped earlier.
  ts_parser_reset(parser);
  std::string_view whole = text;
  TSInput input{&whole, read_whole, TSInputEncodingUTF8, nullptr};
  // The default budget of 6,000,000 operations becomes 60,000 calls. The parser holds pointers to
  // `whole` and `progress`, so both must outlive the call below.
  ParseProgress progress{budget.operations / kOperationsPerProgressCall,
                         std::chrono::steady_clock::now() + budget.time};
  const TSParseOptions options{&progress, stop_parse};
  Tree parsed(ts_parser_parse_with_options(parser, nullptr, input, options));
  // A stopped parse keeps its stacks for resuming; they may be large.
  if (!parsed) ts_parser_reset(parser);
  if (parsed) {
    TSNode root = parsed.root_node();
    Language lang = this->language();
    // Error nodes are accepted in other languages; for these two a single one discards the tree.
    bool rejected = ((lang == Language::Vue || lang == Language::SQL) && ts_node_has_error(root)) ||
                    !root_covers_text(root, text) ||
                    ts_node_descendant_count(root) > kMaxTreeNodes;
    if (rejected) parsed.reset();
  }
  // Assigned even when empty, so a stopped or rejected parse does not leave the tree of an earlier
  // text behind.
  tree = std::move(parsed);
}

Code Code::from_string(std::string_view text, Language language) {
  return build(std::string(text), language, true);
}

Code Code::parse_only(std::string_view text, Language language) {
  return build(std::string(text), language, false);
}

Code Code::parse_owned(std::string text, Language language) {
  return build(std::move(text), language, false);
}

void Code::compute_metadata() {
  if (!tree) return;
  auto ast = metadata::compute_ast_metadata(*this);
  if (ast) {
    metadata.ast = std::move(*ast);
  } else {
    fmt::print(stderr, "Failed to compute AST metadata: {}\n", ast.error().message());
  }
}

common::Result<Code> Code::from_file(const std::string& path) {
  auto text = read_text(path);
  if (!text) return std::unexpected(std::move(text.error()));
  Language language =
      language::language_for_path_and_content(path, *text).value_or(Language::Unknown);
  // The path is set afterwards because from_string knows nothing of files.
  Code code = from_string(*text, language);
  code.metadata.path = path;
  return code;
}

}  // namespace code
