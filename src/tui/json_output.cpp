/*
 * Turns a text pair into one JSON document: text_of runs the diff, document builds both sides
 * through build_side and hunks_of, serialize renders the result, and run writes it to standard
 * output. JsonDiff is the plain value between building and rendering; a binary pair enters at that
 * point through binary_diff_json, without a diff. The rendered text passes through
 * escape_invisible last, because only there are the encoder's raw non-ASCII characters visible.
 */
#include "tui/json_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "code/code.h"
#include "common/keep_until_exit.h"
#include "common/printable.h"
#include "common/thread.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"
#include "diff/parallel_sides.h"
#include "tui/content_json.h"
#include "tui/job/diff_computation.h"
#include "tui/picture_json.h"
#include "tui/headless/painted_ranges.h"
#include "tui/headless/reference_line.h"
#include "tui/headless/summary.h"
#include "tui/headless/write_stdout.h"

namespace tui::json_output {

namespace {

using nlohmann::ordered_json;
using diff::text::render_options::RangeMatch;
using diff::text::render_options::TextOperation;

// The document may be read on a terminal: every character the sanitiser
// would escape is written as a JSON escape instead of raw (the encoder
// leaves DEL, C1 controls and the invisible format characters alone). All
// of them sit inside strings, the only place non-ASCII can be.
std::string escape_invisible(std::string text) {
  // Stays empty until the first character that needs an escape; then the untouched prefix is
  // copied in and all later text is appended. Still empty at the end means nothing changed.
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const common::Decoded d = common::decode_utf8(text, pos);
    // The lower bound keeps ASCII below DEL out of this branch: the encoder has already escaped
    // controls inside strings, and the raw line feeds left are the document's own layout.
    if (d.valid && d.code_point >= 0x7F && common::needs_escape(d.code_point)) {
      if (out.empty()) out.assign(text, 0, pos);
      auto unit = [&](unsigned u) { fmt::format_to(std::back_inserter(out), "\\u{:04x}", u); };
      if (d.code_point > 0xFFFF) {
        // JSON writes code points above U+FFFF as a surrogate pair. U+E0001 gives c = 0xD0001: the
        // upper bits 0x340 make db40, the lower ten bits 1 make dc01.
        const unsigned c = static_cast<unsigned>(d.code_point) - 0x10000;
        unit(0xD800 + (c >> 10));
        unit(0xDC00 + (c & 0x3FF));
      } else {
        unit(static_cast<unsigned>(d.code_point));
      }
    } else if (!out.empty()) {
      out.append(text, pos, d.length);
    }
    pos += d.length;
  }
  return out.empty() ? text : out;
}

std::string_view operation_name(HunkOperation op) {
  switch (op) {
    case HunkOperation::Insert: return "insert";
    case HunkOperation::Delete: return "delete";
    case HunkOperation::Update: return "update";
    case HunkOperation::Move: return "move";
  }
  return "update";
}

ordered_json range_json(const JsonRange& r) {
  ordered_json out;
  out["start_row"] = r.start_row;
  out["start_column"] = r.start_column;
  out["end_row"] = r.end_row;
  out["end_column"] = r.end_column;
  return out;
}

// ordered_json keeps insertion order, so the order of assignments here is the key order in the
// output. An unknown language is written as null, while an unset encoding, move target or
// reference line leaves its key out.
ordered_json side_json(const JsonSide& side) {
  ordered_json out;
  out["path"] = side.path;
  out["language"] = side.language ? ordered_json(code::to_string(*side.language)) : ordered_json(nullptr);
  if (side.encoding) out["encoding"] = *side.encoding;
  ordered_json hunks = ordered_json::array();
  for (const JsonHunk& hunk : side.hunks) {
    ordered_json h;
    h["operation"] = operation_name(hunk.operation);
    h["range"] = range_json(hunk.range);
    if (hunk.move_target) h["move_target"] = range_json(*hunk.move_target);
    if (hunk.reference_line) h["reference_line"] = *hunk.reference_line;
    hunks.push_back(std::move(h));
  }
  out["hunks"] = std::move(hunks);
  return out;
}

JsonRange json_range(const diff::text_range::TextRange& r) {
  return {r.start_line, r.start_column, r.end_line, r.end_column};
}

std::optional<HunkOperation> hunk_operation(TextOperation op) {
  switch (op) {
    case TextOperation::Insert: return HunkOperation::Insert;
    case TextOperation::Delete: return HunkOperation::Delete;
    case TextOperation::Update: return HunkOperation::Update;
    case TextOperation::Move: return HunkOperation::Move;
    case TextOperation::Identical:
    case TextOperation::NotYetSet: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

void JsonDiff::set_content(std::optional<diff::content::ContentDiff> diff) {
  // Resetting first means a later call with another kind of content, or with none, leaves no stale
  // picture. The picture must be copied before the content is moved below.
  picture.reset();
  if (diff) {
    if (const auto* p = std::get_if<diff::picture::PictureDiff>(&diff->value)) picture = *p;
  }
  content = std::move(diff);
}

common::Result<std::string> serialize(const JsonDiff& diff) {
  // Paths are refused up front because the replace handler below would otherwise turn bad bytes
  // into U+FFFD and print a path that names a different file.
  if (!common::is_valid_utf8(diff.before.path) || !common::is_valid_utf8(diff.after.path)) {
    return common::fail("path contains invalid UTF-8 characters");
  }
  ordered_json doc;
  doc["before"] = side_json(diff.before);
  doc["after"] = side_json(diff.after);
  doc["large_residual"] = diff.large_residual;
  if (diff.summary) doc["summary"] = diff::text::summary::summary_name(*diff.summary);
  if (diff.binary) doc["binary"] = true;
  if (diff.picture) doc["picture"] = picture_json::to_json(*diff.picture);
  if (diff.content) doc["content"] = content_json::to_json(*diff.content);
  try {
    // Every string is checked or ASCII; replacing stays the safety net.
    return escape_invisible(doc.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n");
  } catch (const ordered_json::exception& e) {
    return common::fail(e.what());
  }
}

// Keeps the order of the ranges. The reference line is looked up by the source's start row, for
// moves too.
std::vector<JsonHunk> hunks_of(std::span<const RangeMatch> ranges, const ReferenceLine& reference_line) {
  std::vector<JsonHunk> hunks;
  for (const RangeMatch& range : ranges) {
    const auto op = hunk_operation(range.operation);
    if (!op) continue;
    JsonHunk hunk{*op, json_range(range.source), std::nullopt, std::nullopt};
    if (*op == HunkOperation::Move) hunk.move_target = json_range(range.destination);
    if (reference_line) hunk.reference_line = reference_line(range.source.start_line);
    hunks.push_back(hunk);
  }
  return hunks;
}

std::optional<std::string> encoding_of_file(const std::string& path) {
  // The file is opened a second time here: a FIFO, already drained, would
  // block the opening or the read for ever, so only a regular file is asked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  // The type is tested on the open descriptor, so the file checked is the file read even if the
  // path is replaced in between.
  if (struct stat st; ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  unsigned char head[4];
  std::size_t got = 0;
  // A read may return fewer bytes than asked, so this goes on until four bytes, end of file or an
  // error.
  while (got < sizeof head) {
    const ssize_t n = ::read(fd, head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // The four-byte marks come first because FF FE, the UTF-16LE mark, also starts the UTF-32LE
  // mark. FF FE 61 00 fails both four-byte tests and ends as UTF-16LE.
  if (got == 4 && head[0] == 0xFF && head[1] == 0xFE && head[2] == 0 && head[3] == 0) return "UTF-32LE";
  if (got == 4 && head[0] == 0 && head[1] == 0 && head[2] == 0xFE && head[3] == 0xFF) return "UTF-32BE";
  if (got >= 2 && head[0] == 0xFE && head[1] == 0xFF) return "UTF-16BE";
  if (got >= 2 && head[0] == 0xFF && head[1] == 0xFE) return "UTF-16LE";
  return std::nullopt;
}

JsonSide build_side(std::string_view text, std::string path, std::span<const RangeMatch> ranges,
                    const std::optional<headless::ParsedSide>& known) {
  JsonSide side;
  const headless::ShownTree shown(path, text, known);
  side.language = shown.language();
  ReferenceLine reference;
  // Without a tree the callback stays empty and hunks_of sets no reference lines. With one, it
  // refers to the local side and relies on its language being set, so it must not outlive this
  // call.
  if (const code::Code* parsed = shown.code()) {
    reference = [&, parsed](std::size_t row) {
      return headless::nearest_reference_line(*parsed, *side.language, row);
    };
  }
  side.hunks = hunks_of(ranges, reference);
  side.encoding = encoding_of_file(path);
  // Moved last, since the tree lookup and the encoding probe above still need the path.
  side.path = std::move(path);
  return side;
}

JsonDiff document(const actions::DiffSessionData& data, bool large_residual,
                  const headless::OriginalTexts* originals, headless::ParsedSides parsed) {
  JsonDiff doc;
  doc.large_residual = large_residual;
  doc.summary = headless::summary_kind(data, originals);
  // Each builder reads its own side's text, ranges and tree and writes nothing the other reads, so
  // they may run in either order or at once.
  std::tie(doc.before, doc.after) = diff::parallel_sides(
      data.before_contents.size(), data.after_contents.size(),
      [&] { return build_side(data.before_contents, data.before_path, data.before_ranges, parsed.before); },
      [&] { return build_side(data.after_contents, data.after_path, data.after_ranges, parsed.after); });
  return doc;
}

common::Result<std::string> text_of(headless::Pair pair,
                                    const diff::text::render_options::RenderOptions& options,
                                    std::optional<diff::content::ContentDiff> content) {
  // The original texts are taken before the pair is moved into the diff. Further down, the render
  // options must be applied before document turns the ranges into hunks, and the diff may be given
  // away only after document has used its trees.
  const headless::OriginalTexts originals = headless::OriginalTexts::of(pair);
  auto diff = std::move(pair).diff_and_node_lines(options, false);
  if (!diff) return std::unexpected(std::move(diff.error()));
  actions::DiffSessionData& data = diff->data;
  headless::apply_render_options(data, originals, options);
  JsonDiff doc = document(data, diff->large_residual, &originals, headless::ParsedSides::of(*diff));
  common::drop_at_exit(std::move(*diff));
  doc.set_content(std::move(content));
  auto text = serialize(doc);
  common::drop_at_exit(std::move(doc));
  return text;
}

common::Result<bool> run(headless::Pair pair, const diff::text::render_options::RenderOptions& options,
                         std::optional<diff::content::ContentDiff> content) {
  // Read before the pair is moved into text_of; returned only when both diffing and writing
  // succeed.
  const bool differ = pair.differ;
  auto text = text_of(std::move(pair), options, std::move(content));
  if (!text) return std::unexpected(std::move(text.error()));
  if (auto written = headless::write_stdout(*text); !written) return std::unexpected(std::move(written.error()));
  return differ;
}

JsonDiff binary_diff_json(std::string before_path, std::string after_path) {
  auto side = [](std::string path) {
    JsonSide s;
    // The language must be looked up before the path is moved into the side.
    s.language = code::language::language_for_path(path);
    s.path = std::move(path);
    return s;
  };
  JsonDiff diff;
  diff.before = side(std::move(before_path));
  diff.after = side(std::move(after_path));
  diff.binary = true;
  return diff;
}

}  // namespace tui::json_output
