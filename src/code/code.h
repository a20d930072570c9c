// One side of a diff: decoded text, its language, its syntax tree when a
// grammar accepted it, and the node metadata derived from that tree.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tree_sitter/api.h>

#include "code/language.h"
#include "code/metadata.h"
#include "common/error.h"

namespace code {

// Trees with more nodes than this are not trusted to stay cheap for the
// later stages; such a side is diffed by lines.
inline constexpr std::uint32_t kMaxTreeNodes = 300000;

// How far a parse may go before it is given up as one that will not end
// in reasonable time or memory (some grammars' error recovery can run away
// on small malformed inputs). Operations are the runtime's parse steps.
struct ParseBudget {
  std::uint64_t operations = 0;
  std::chrono::steady_clock::duration time{};
};

// The time a parse may take per byte of text, past a fixed allowance.
inline constexpr std::uint64_t kParseNanosPerByte = 500;

// The budget for a text of `bytes` bytes: steps a few times the node
// ceiling, time growing with the size.
ParseBudget parse_budget(std::size_t bytes);

// An owned tree-sitter tree; empty when there is none.
class Tree {
 public:
  Tree() = default;
  explicit Tree(TSTree* tree) : tree_(tree) {}

  const TSTree* get() const { return tree_.get(); }
  explicit operator bool() const { return tree_ != nullptr; }
  TSNode root_node() const { return ts_tree_root_node(tree_.get()); }
  void reset() { tree_.reset(); }

 private:
  struct Delete {
    void operator()(TSTree* tree) const { ts_tree_delete(tree); }
  };
  std::unique_ptr<TSTree, Delete> tree_;
};

struct Metadata {
  // The display path, exactly as given to from_file.
  std::optional<std::string> path;
  // Absent means no grammar; node metadata then counts it as Unknown.
  std::optional<Language> language;
  std::optional<ASTMetadata> ast;
};

struct Code {
  std::string text;  // UTF-8; a byte-order mark stays as U+FEFF
  Metadata metadata;
  Tree tree;

  // Parses `text` and computes its metadata; never fails (a failure to
  // compute metadata is reported on standard error and leaves none).
  static Code from_string(std::string_view text, Language language);
  // As from_string, without metadata.
  static Code parse_only(std::string_view text, Language language);
  // As parse_only, keeping `text` itself: a large text is not held twice.
  static Code parse_owned(std::string text, Language language);
  // The metadata parse_only left out; nothing without a tree. Failures are
  // reported as from_string reports them.
  void compute_metadata();
  // Reads, decodes and detects the language of `path`, then from_string.
  static common::Result<Code> from_file(const std::string& path);

  // Replaces `tree` with a parse of `text` by the language's grammar, or
  // none when the parse is rejected or runs past its budget; does nothing
  // without a grammar.
  void parse(TSParser* parser);
  void parse(TSParser* parser, const ParseBudget& budget);

  Language language() const { return metadata.language.value_or(Language::Unknown); }
};

// Decodes by byte-order mark: UTF-32 and UTF-16 of either order are turned
// into UTF-8 (keeping the mark as U+FEFF); anything else must already be
// valid UTF-8. Nothing when the bytes are not valid in their encoding.
std::optional<std::string> decode_text(std::string_view bytes);

// The encoding decode_text chooses for `bytes`: "UTF-32BE", "UTF-32LE",
// "UTF-16LE", "UTF-16BE" or "UTF-8".
std::string_view encoding_name(std::string_view bytes);

// Whether only byte-order marks and whitespace lie outside the root's range,
// and the range falls on character boundaries.
bool root_covers_text(TSNode root, std::string_view text);

// All children, named and anonymous, in order.
std::vector<TSNode> children_of(TSNode node);

// Reads a whole file and decodes it.
common::Result<std::string> read_text(const std::string& path);

}  // namespace code
