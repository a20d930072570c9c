/*
 * Turns the raw bytes of two git listings into ChangedFile and Commit values. Both parsers cut the
 * input at NUL bytes with the same helper, which drops empty pieces, and convert each token or
 * record to valid UTF-8 before storing it. A truncated or short entry is left out without an error
 * being reported.
 */
#include "review/parse.h"

#include <string>

#include "common/utf8.h"

namespace review {
namespace {

// Non-empty pieces of `bytes` between separators.
std::vector<std::string_view> pieces(std::string_view bytes, char separator) {
  // The views point into the caller's bytes, so those must outlive the result.
  std::vector<std::string_view> out;
  while (!bytes.empty()) {
    std::size_t end = bytes.find(separator);
    std::string_view piece = bytes.substr(0, end);
    if (!piece.empty()) out.push_back(piece);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace

std::vector<ChangedFile> parse_name_status(std::string_view bytes) {
  std::vector<std::string_view> tokens = pieces(bytes, '\0');
  std::vector<ChangedFile> files;
  for (std::size_t i = 0; i < tokens.size();) {
    std::string status_token = common::lossy_utf8(tokens[i++]);
    // Git appends a similarity score, as in R097, so the first character alone decides.
    FileStatus status = status_from_letter(status_token.front());
    if (status == FileStatus::Renamed || status == FileStatus::Copied) {
      // `i` already stands past the status, and a rename needs two more tokens: with M, a, R100,
      // old it is 3, and 3 + 2 > 4 ends the parse with just the first file kept.
      if (i + 2 > tokens.size()) break;
      std::string old_path = common::lossy_utf8(tokens[i++]);
      files.push_back({status, common::lossy_utf8(tokens[i++]), std::move(old_path)});
    } else {
      if (i >= tokens.size()) break;
      files.push_back({status, common::lossy_utf8(tokens[i++]), std::nullopt});
    }
  }
  return files;
}

std::vector<Commit> parse_log(std::string_view bytes) {
  std::vector<Commit> commits;
  for (std::string_view record : pieces(bytes, '\0')) {
    std::string text = common::lossy_utf8(record);
    while (text.ends_with('\n')) text.pop_back();
    std::vector<std::string> fields;
    std::string_view rest = text;
    // The subject is the last field and keeps any separator it holds.
    while (fields.size() < 4) {
      std::size_t end = rest.find('\x1f');
      if (end == std::string_view::npos) break;
      fields.emplace_back(rest.substr(0, end));
      rest.remove_prefix(end + 1);
    }
    if (fields.size() < 4) continue;
    commits.push_back({std::move(fields[0]), std::move(fields[1]), std::move(fields[2]), std::move(fields[3]),
                       std::string(rest), {}});
  }
  return commits;
}

}  // namespace review
