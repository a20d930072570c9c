/*
 * Turns git's zero-context patch of two files into invisible records for printed lines.
 * Patch::start runs git on a worker thread, PendingPatch::finish joins it and passes the output to
 * Patch::parse, and Annotation keeps the result if it fits both line counts. The SectionRecords an
 * Annotation hands out then look up a printed line by binary search, which relies on hunks
 * standing in ascending order, as git prints them. A SectionRecords holds a view and a pointer
 * into its Annotation, so the Annotation must outlive it and stay in place.
 */
#include "tui/osc1717.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

#include "common/control_chars.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"

namespace tui::osc1717 {

namespace {

// More lines than any text holds: a header naming more is malformed, and
// keeping every figure below it keeps the sums over hunks from overflowing.
constexpr std::uint64_t kMaxLine = std::uint64_t{1} << 61;

std::string number(std::optional<std::uint64_t> n) { return n ? fmt::format("{}", *n) : ""; }

// The text with controls and invalid sequences as U+FFFD; the record's
// terminator is ESC "\", and BEL or C1 ST would end it early on some
// terminals.
std::string record_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const common::Decoded d = common::decode_utf8(text, i);
    if (!d.valid || common::is_control(d.code_point)) {
      common::append_utf8(out, common::kReplacementCharacter);
    } else {
      out.append(text, i, d.length);
    }
    // An invalid sequence advances by its reported length too; a length of zero would keep the
    // loop from ending.
    i += d.length;
  }
  return out;
}

// "START[,COUNT]", count 1 when left out.
std::optional<std::pair<std::uint64_t, std::uint64_t>> parse_range(std::string_view text) {
  // For an unsigned type from_chars takes neither a sign nor a leading blank, and the end check
  // refuses leftovers, so "+2", "2x" and "" all fail.
  auto parse_number = [](std::string_view digits) -> std::optional<std::uint64_t> {
    std::uint64_t value = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
  };
  const std::size_t comma = text.find(',');
  // Without a comma the substring is the whole text, since npos runs to the end.
  const auto start = parse_number(text.substr(0, comma));
  if (!start) return std::nullopt;
  std::uint64_t count = 1;
  if (comma != std::string_view::npos) {
    const auto given = parse_number(text.substr(comma + 1));
    if (!given) return std::nullopt;
    count = *given;
  }
  // Refuses a range whose start plus count would wrap: a start of 18446744073709551615 leaves room
  // for 0, so a count of 2 fails.
  if (count > std::numeric_limits<std::uint64_t>::max() - *start) return std::nullopt;
  return std::pair{*start, count};
}

}  // namespace

bool negotiated_by(std::string_view value) {
  // One bad byte spoils the whole value, even when another item is a plain V1.
  if (!common::is_valid_utf8(value)) return false;
  for (;;) {
    const std::size_t comma = value.find(',');
    if (common::trim_white_space(value.substr(0, comma)) == "V1") return true;
    if (comma == std::string_view::npos) return false;
    value.remove_prefix(comma + 1);
  }
}

bool negotiated() {
  const char* value = std::getenv("OSC1717");
  return value != nullptr && negotiated_by(value);
}

std::string record(char kind, std::optional<std::uint64_t> first,
                   std::optional<std::uint64_t> second, std::string_view text) {
  // The kind goes into the sequence unescaped, while the text passes through record_text.
  common::check(kind > 0x20 && kind < 0x7F, "a printable record kind");
  return fmt::format("\x1b]1717;1;{};{};{};{}\x1b\\", kind, number(first), number(second),
                     record_text(text));
}

std::optional<Hunk> Hunk::parse(std::string_view header) {
  if (!header.starts_with("@@ -")) return std::nullopt;
  header.remove_prefix(4);
  // The first " @@" ends the ranges, so the function context git prints after it is ignored. "@@
  // -5,0 +6 @@ fn main() {" leaves "5,0 +6", which splits into 5,0 and 6 and gives {5, 0, 6, 1}.
  const std::size_t close = header.find(" @@");
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view ranges = header.substr(0, close);
  const std::size_t plus = ranges.find(" +");
  if (plus == std::string_view::npos) return std::nullopt;
  const auto before = parse_range(ranges.substr(0, plus));
  const auto after = parse_range(ranges.substr(plus + 2));
  if (!before || !after) return std::nullopt;
  return Hunk{before->first, before->second, after->first, after->second};
}

common::Command patch_command(const std::string& before_path, const std::string& after_path) {
  common::Command command;
  // The options keep user settings from changing the line figures: no external differ or text
  // conversion, no colour codes before the markers, and no context that would join close hunks.
  // --no-index compares plain files, inside a repository or not, and "--" keeps a path that starts
  // with a dash from being read as an option.
  command.argv = {"git",      "diff", "--no-index",          "--no-ext-diff", "--no-color",
                  "--no-textconv", "-U0",  "--inter-hunk-context=0", "--",  before_path,
                  after_path};
  // The run may itself be git's external diff, or be asked for records;
  // the child must print a plain patch either way.
  command.env = {{"GIT_EXTERNAL_DIFF", std::nullopt},
                 {"GIT_DIFF_OPTS", std::nullopt},
                 {"OSC1717", std::nullopt}};
  command.stdin_mode = common::Stdio::Null;
  command.stdout_mode = common::Stdio::Capture;
  command.stderr_mode = common::Stdio::Null;
  return command;
}

std::optional<PendingPatch> Patch::start(const std::string& before_path,
                                         const std::string& after_path) {
  // The command is built and captured before the thread starts, so the path references need not
  // outlive this call. Parsing happens later, on the thread that calls finish.
  auto child = common::spawn({"veltrane-patch", common::kWorkerThreadStack},
                             [command = patch_command(before_path, after_path)] {
                               return common::run_process(command);
                             });
  if (!child) return std::nullopt;
  return PendingPatch(std::move(*child));
}

std::optional<Patch> PendingPatch::finish() && {
  auto output = child_.join();
  if (!output) return std::nullopt;
  const common::ExitStatus status = output->status;
  // With --no-index git exits 0 for equal files and 1 for differing ones, so both carry a usable
  // patch. Other codes, and death by signal, may leave partial output.
  if (status.signal != 0 || (status.code != 0 && status.code != 1)) return std::nullopt;
  return Patch::parse(output->out);
}

std::optional<Patch> Patch::parse(std::string_view output) {
  // The line views below point into this local copy. The patch stores numbers alone, so nothing
  // refers to the copy after the return.
  const std::string text = common::lossy_utf8(output);
  Patch patch;
  std::int64_t shift = 0;
  bool in_hunk = false;
  std::uint64_t before_cursor = 0, after_cursor = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t feed = rest.find('\n');
    std::string_view line = rest.substr(0, feed);
    rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // This can be tested inside a hunk as well, because body lines start with a space, sign or
    // backslash and so cannot be mistaken for git's own message.
    if (line.starts_with("Binary files ") || line.starts_with("GIT binary patch")) return std::nullopt;
    if (line.starts_with("@@ -")) {
      const auto hunk = Hunk::parse(line);
      if (!hunk) return std::nullopt;
      in_hunk = true;
      before_cursor = hunk->before_start;
      after_cursor = hunk->after_start;
      // This comes before the casts to signed below, which are exact for figures up to kMaxLine.
      if (std::max({hunk->before_start, hunk->before_count, hunk->after_start, hunk->after_count}) > kMaxLine) {
        return std::nullopt;
      }
      // A hunk that covers no line on either side stays out of both tables, which must keep the
      // same length.
      if (hunk->before_count == 0 && hunk->after_count == 0) continue;
      shift += static_cast<std::int64_t>(hunk->after_count) - static_cast<std::int64_t>(hunk->before_count);
      // With the running shift held within 2^61 either way, adding one more count of at most 2^61
      // cannot overflow. Two insertions of 2^61 lines fail at the second, where the shift reaches
      // 2^62.
      if (shift > static_cast<std::int64_t>(kMaxLine) || shift < -static_cast<std::int64_t>(kMaxLine)) {
        return std::nullopt;
      }
      patch.hunks_.push_back(*hunk);
      // Entry k belongs to hunks_[k]. Hunks "-2 +2", "-4,0 +5,2" and "-6 +7,0" give shifts of 0, 2
      // and 1.
      patch.shift_through_.push_back(shift);
      continue;
    }
    // Skips the "---" and "+++" lines of a file header, which would otherwise count as a removal
    // and an addition.
    if (!in_hunk) continue;
    if (line.starts_with(' ')) {
      patch.other_.emplace_back(before_cursor++, after_cursor++);
    } else if (line.starts_with('-')) {
      ++before_cursor;
    } else if (line.starts_with('+')) {
      ++after_cursor;
    } else if (!line.starts_with('\\')) {
      in_hunk = false;  // the next file header
    }
  }
  // after_line_of searches this table by before line with lower_bound, which needs it sorted.
  std::sort(patch.other_.begin(), patch.other_.end());
  return patch;
}

bool Patch::fits(std::uint64_t before_lines, std::uint64_t after_lines) const {
  for (const Hunk& h : hunks_) {
    // A count of 0 names the line before the gap, so the start itself is the last line touched. It
    // may be 0 for an insertion at the top, and subtracting 1 there would wrap.
    const std::uint64_t before_last = h.before_count ? h.before_start + h.before_count - 1 : h.before_start;
    const std::uint64_t after_last = h.after_count ? h.after_start + h.after_count - 1 : h.after_start;
    if (before_last > before_lines || after_last > after_lines) return false;
  }
  return std::ranges::all_of(other_, [&](const auto& line) {
    return line.first <= before_lines && line.second <= after_lines;
  });
}

bool Patch::adds(std::uint64_t n) const {
  // Ranges follow each other on both sides, so a hunk's end orders them.
  const auto it = std::ranges::partition_point(
      hunks_, [n](const Hunk& h) { return h.after_start + h.after_count <= n; });
  return it != hunks_.end() && it->after_start <= n && it->after_count > 0;
}

// The same search on the before side, shared by removes and removed_at. The result points into
// hunks_ and is valid only as long as that vector is unchanged.
const Hunk* Patch::removing(std::uint64_t n) const {
  const auto it = std::ranges::partition_point(
      hunks_, [n](const Hunk& h) { return h.before_start + h.before_count <= n; });
  if (it == hunks_.end() || it->before_start > n || it->before_count == 0) return nullptr;
  return &*it;
}

bool Patch::removes(std::uint64_t n) const { return removing(n) != nullptr; }

std::optional<std::uint64_t> Patch::removed_at(std::uint64_t n, std::uint64_t after_lines) const {
  const Hunk* h = removing(n);
  if (!h) return std::nullopt;
  // All removed lines of a replacement share the first line that takes their place.
  if (h->after_count > 0) return h->after_start;
  // A pure removal sits before the after line that follows it; at the end
  // of the text that is its last line.
  return std::min(h->after_start + 1, std::max<std::uint64_t>(after_lines, 1));
}

std::uint64_t Patch::after_line_of(std::uint64_t n) const {
  const auto other = std::ranges::lower_bound(other_, n, {}, &std::pair<std::uint64_t, std::uint64_t>::first);
  if (other != other_.end() && other->first == n) return other->second;
  const auto ended = std::ranges::partition_point(hunks_, [n](const Hunk& h) {
    return h.before_start + std::max<std::uint64_t>(h.before_count, 1) <= n;
  });
  const std::size_t k = static_cast<std::size_t>(ended - hunks_.begin());
  const std::int64_t shift = k ? shift_through_[k - 1] : 0;
  const std::int64_t line = static_cast<std::int64_t>(n) + shift;
  return line < 1 ? 1 : static_cast<std::uint64_t>(line);
}

std::optional<std::string> SectionRecords::content(std::size_t index) const {
  const std::uint64_t n = static_cast<std::uint64_t>(index) + 1;
  if (!patch || n > (shows_after ? after_lines : before_lines)) return std::nullopt;
  if (shows_after) return record(patch->adds(n) ? 'a' : 'c', n, std::nullopt, text);
  // A removed line carries two numbers, its place in the after text and then its own. An unchanged
  // before line carries just its after number, so both sections name it alike.
  if (const auto at = patch->removed_at(n, after_lines)) return record('d', *at, n, text);
  return record('c', patch->after_line_of(n), std::nullopt, text);
}

std::optional<std::string> SectionRecords::heading(std::uint64_t n) const {
  if (!shows_after || !patch || n == 0 || n > after_lines) return std::nullopt;
  return record('h', n, std::nullopt, text);
}

// Needs no bound check for a patch that fits, as no hunk then reaches past the end of the text.
bool SectionRecords::lists(std::size_t index) const {
  if (!patch) return false;
  const std::uint64_t n = static_cast<std::uint64_t>(index) + 1;
  return shows_after ? patch->adds(n) : patch->removes(n);
}

Annotation::Annotation(std::string tag_path, std::optional<Patch> patch, std::uint64_t before_lines,
                       std::uint64_t after_lines)
    : tag_path_(std::move(tag_path)), before_lines_(before_lines), after_lines_(after_lines) {
  // A patch that does not fit is dropped whole: the sections then give no line records, while
  // file_record still works.
  if (patch && patch->fits(before_lines, after_lines)) patch_ = std::move(patch);
}

std::string Annotation::file_record() const { return record('f', std::nullopt, std::nullopt, tag_path_); }

SectionRecords Annotation::section(bool shows_after) const {
  return SectionRecords{tag_path_, patch(), before_lines_, after_lines_, shows_after};
}

std::uint64_t line_count(std::string_view text) {
  const auto feeds = static_cast<std::uint64_t>(std::ranges::count(text, '\n'));
  // The empty test must come first, since back() needs a character. "a\n\nb" has two feeds and an
  // open last line, which makes 3.
  return feeds + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace tui::osc1717
