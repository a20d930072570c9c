/*
 * Reads two files in step, a chunk at a time, working out whether their bytes differ, whether both
 * may be text and whether to keep them in memory, and then hands a text pair on to be diffed. Each
 * Side carries one file's descriptor, counters and bytes through the loop, while its Utf8Check
 * judges the text without needing the whole file. Once a pair is released it is not held again;
 * the loop then goes on to finish the comparison and to tell an oversized text from a binary.
 */
#include "tui/headless/pair.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "code/code.h"
#include "common/file.h"
#include "common/utf8.h"
#include "diff/content/content_diff.h"
#include "diff/diff.h"
#include "tui/headless/printable.h"

namespace tui::headless {

namespace {

// UTF-8 validity of a file met a chunk at a time: a character cut by a
// chunk's end is finished with the next one.
class Utf8Check {
 public:
  bool valid() const { return valid_; }
  void feed(std::string_view chunk) {
    if (!valid_) return;
    // With E2 82 left over and AC opening the next chunk, one byte is taken, E2 82 AC is checked,
    // and the rest of the chunk goes on below.
    if (!pending_.empty()) {
      const std::size_t length = lead_length(static_cast<unsigned char>(pending_[0]));
      const std::size_t take = std::min(length - pending_.size(), chunk.size());
      pending_.append(chunk.substr(0, take));
      chunk.remove_prefix(take);
      // A very short chunk may still not finish the character, so the bytes wait for another call.
      if (pending_.size() < length) return;
      valid_ = common::is_valid_utf8(pending_);
      pending_.clear();
      if (!valid_) return;
    }
    const std::size_t cut = incomplete_tail(chunk);
    valid_ = common::is_valid_utf8(chunk.substr(0, chunk.size() - cut));
    if (valid_) pending_.assign(chunk.substr(chunk.size() - cut));
  }
  // At the end, a character still waiting for its bytes is cut short.
  bool finish() {
    if (!pending_.empty()) valid_ = false;
    return valid_;
  }

 private:
  static std::size_t lead_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    // Stray continuation bytes also land here; they count as complete and are left for the
    // validity check to reject.
    return 1;
  }
  // How many bytes at the end start a character they do not finish.
  static std::size_t incomplete_tail(std::string_view bytes) {
    // A character has at most four bytes, so an unfinished one leaves at most three. For a tail of
    // E2 82, the first step skips 82 and the second finds a lead of length 3 with 2 bytes present,
    // giving 2.
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
      const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
      if ((c & 0xC0) == 0x80) continue;
      return lead_length(c) > back ? back : 0;
    }
    return 0;
  }

  std::string pending_;
  bool valid_ = true;
};

common::Error read_failure(const std::string& path, int err) {
  return common::Error::os(fmt::format("Failed to read file {}", common::lossy_utf8(path)), err);
}

// `size` bytes, or fewer at the input's end; interrupted reads retried.
std::expected<std::size_t, int> fill(int fd, char* data, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

struct Side {
  explicit Side(const std::string& p) : path(p) {}
  Side(const Side&) = delete;
  Side& operator=(const Side&) = delete;
  ~Side() {
    if (fd >= 0) ::close(fd);
  }

  // A reference, so the caller's string must outlive the Side.
  const std::string& path;
  int fd = -1;
  bool regular = false;
  std::uint64_t size = 0;  // of a regular file
  std::uint64_t read = 0;
  bool ended = false;
  // UTF-8 unless a byte-order mark says otherwise; only UTF-8 is checked as
  // it is read, the others when they are decoded.
  bool utf8 = true;
  Utf8Check check;
  std::string bytes;   // everything read while the pair is held
  std::string buffer;  // the last chunk
  // Views `buffer`, so it is stale once the buffer is resized or cleared.
  std::string_view last;
};

}  // namespace

std::uint64_t ReadLimits::default_held_limit() {
  std::uint64_t limit = std::uint64_t{1} << 30;
  struct rlimit space;
  if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
    // A 3 GiB address space gives 512 MiB; from 6 GiB upwards the 1 GiB limit stands.
    limit = std::min<std::uint64_t>(limit, space.rlim_cur / 6);
  }
  return limit;
}

// Both files are read side by side a chunk at a time. A large pair is held
// only while both may still be text, or their first bytes name a known
// content format; past that it is only compared, so a large binary pair
// costs two chunks.
common::Result<Pair> Pair::read(const std::string& before_path, const std::string& after_path,
                                const ReadLimits& limits) {
  Side before(before_path);
  Side after(after_path);
  const std::array<Side*, 2> sides = {&before, &after};
  for (Side* side : sides) {
    side->fd = ::open(side->path.c_str(), O_RDONLY | O_CLOEXEC);
    if (side->fd < 0) return std::unexpected(read_failure(side->path, errno));
    struct stat st;
    side->regular = ::fstat(side->fd, &st) == 0 && S_ISREG(st.st_mode);
    if (side->regular) side->size = static_cast<std::uint64_t>(st.st_size);
  }
  const bool both_regular = before.regular && after.regular;
  bool differ = both_regular && before.size != after.size;
  // A pipe or device has no size to go by, so such a pair starts out held and is released if it
  // grows past the limit.
  bool hold = !both_regular || before.size + after.size <= limits.held;
  if (hold && both_regular) {
    for (Side* side : sides) side->bytes.reserve(side->size);
  }
  bool kinds_known = false;
  bool content = false;
  auto head = [&](const Side& side) {
    return std::string_view(side.bytes).substr(0, limits.head);
  };
  auto release = [&] {
    hold = false;
    for (Side* side : sides) side->bytes = {};
  };

  while (!before.ended || !after.ended) {
    for (Side* side : sides) {
      side->last = {};
      if (side->ended) continue;
      side->buffer.resize(limits.chunk);
      auto got = fill(side->fd, side->buffer.data(), limits.chunk);
      if (!got) return std::unexpected(read_failure(side->path, got.error()));
      // fill stops short at the end of input alone, so a file that exactly fills its last chunk
      // needs one more, empty read to end.
      if (*got < limits.chunk) side->ended = true;
      side->last = std::string_view(side->buffer).substr(0, *got);
      // The first chunk settles the encoding for the whole side.
      if (side->read == 0) side->utf8 = code::encoding_name(side->last) == "UTF-8";
      side->read += *got;
      if (!side->regular && side->read > limits.stream) {
        return common::fail(fmt::format("Failed to read file {}: not a regular file, and longer than {} bytes",
                                        common::lossy_utf8(side->path), limits.stream));
      }
      if (side->utf8) side->check.feed(side->last);
      if (hold) side->bytes.append(side->last);
    }
    // Both sides ask for the same chunk size, so the two views cover the same offsets. A side that
    // has ended shows an empty view, which differs from whatever the longer one still brings.
    if (!differ) differ = before.last != after.last;
    if (hold && !kinds_known && (before.ended || before.bytes.size() >= limits.head) &&
        (after.ended || after.bytes.size() >= limits.head)) {
      kinds_known = true;
      content = diff::content::pair_kind(head(before), head(after)).is_content();
    }
    // A side in another encoding is not fed to its check, so it still counts as possible text
    // here.
    const bool text = before.check.valid() && after.check.valid();
    const std::uint64_t seen = before.read + after.read;
    // Regular files are judged by their full size from the start, without waiting for the bytes to
    // arrive; the larger figure covers a file that grows while it is read.
    const std::uint64_t total = both_regular ? std::max(seen, before.size + after.size) : seen;
    if (hold && ((kinds_known && !text && !content && total > limits.whole) || seen > limits.held)) {
      release();
    }
    // A released pair that may still be text is read to its end, since a late bad byte would make
    // it binary rather than too large.
    if (!hold && !text && (differ || (before.ended && after.ended))) break;
  }
  for (Side* side : sides) {
    ::close(side->fd);
    // Marks the descriptor as closed, so the destructor does not close the number again.
    side->fd = -1;
    side->buffer = {};
  }

  Pair pair;
  pair.differ = differ;
  pair.before_path = before_path;
  pair.after_path = after_path;
  auto text_of = [](Side& side, std::optional<std::string>& decoded) {
    if (side.utf8) return side.check.finish();
    decoded = code::decode_text(side.bytes);
    return decoded.has_value();
  };
  if (!hold) {
    if (before.check.finish() && after.check.finish() && !content) {
      return common::fail(fmt::format(
          "{} and {} are too large to compare: {} bytes of text together, more than the {} that can be held",
          printable_path(before_path), printable_path(after_path), before.read + after.read, limits.held));
    }
    // release() has emptied both strings, which is why the pair is marked as not whole.
    pair.contents = BinaryContents{std::move(before.bytes), std::move(after.bytes), false};
    return pair;
  }
  std::optional<std::string> before_decoded;
  std::optional<std::string> after_decoded;
  const bool before_text = text_of(before, before_decoded);
  if (before_text && text_of(after, after_decoded)) {
    // A UTF-8 file is its own text: no copy.
    pair.contents = TextContents{before_decoded ? std::move(*before_decoded) : std::move(before.bytes),
                                 after_decoded ? std::move(*after_decoded) : std::move(after.bytes)};
  } else {
    // Decoding writes to separate strings, so both sides still have their raw bytes here even if
    // the first one decoded.
    pair.contents = BinaryContents{std::move(before.bytes), std::move(after.bytes), true};
  }
  return pair;
}

common::Result<job::DiffOutput> Pair::diff_and_node_lines(
    const diff::text::render_options::RenderOptions& options, bool want_node_lines,
    std::optional<std::pair<std::string, std::string>> display_names) && {
  auto* text = std::get_if<TextContents>(&contents);
  if (text == nullptr) {
    return common::fail(fmt::format("{} and {} are not both text", printable_path(before_path),
                                    printable_path(after_path)));
  }
  // Moves the texts out of the pair, which is why the method is callable on an rvalue only.
  job::DecodedJob decoded{before_path, std::move(text->before), after_path, std::move(text->after),
                          options,     want_node_lines,         std::move(display_names)};
  return diff::on_pipeline_stack([&] { return job::compute_diff_of_decoded(std::move(decoded)); });
}

}  // namespace tui::headless
