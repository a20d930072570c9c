/*
 * Asks the terminal what graphics it supports and picks a protocol from the reply. query writes
 * the bytes from query_sequence, then reads until the primary attributes arrive or the time, the
 * input or the size limit runs out, and passes the parsed answers to choose. parse_answers keeps
 * no state between calls: it runs over everything collected after each read, so an answer split
 * across two reads is understood once the rest is in.
 */
#include "common/term/graphics_query.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <charconv>

#include <fmt/format.h>

#include "common/ascii.h"
#include "common/printable.h"

namespace term::graphics {

namespace {

// The id 31 must match the one parse_answers looks for in the reply.
constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kCellSizeQuery = "\x1b[16t";
constexpr std::string_view kVersionQuery = "\x1b[>0q";
constexpr std::string_view kPrimaryQuery = "\x1b[c";
// Enough for every answer; more is noise, not read into memory.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
constexpr std::size_t kMaxVersionBytes = 256;

// Empty parts are kept, so "6;;10" gives three parts, and number then rejects the empty one.
std::vector<std::string_view> split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto at = text.find(by);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::optional<unsigned> number(std::string_view text) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits that fit an unsigned: "20x" fails because parsing stops before
  // its end.
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The body of a string sequence opened at `from` and ended by ST, or npos.
std::size_t string_end(std::string_view bytes, std::size_t from) {
  return bytes.find("\x1b\\", from);
}

// Takes the text between the bracket and the final byte: "?62;4" with 'c' reports sixel. Items are
// compared whole, so 14 or 42 does not pass for 4.
void read_csi(std::string_view body, char final, Answers& answers) {
  if (final == 'c' && body.starts_with('?')) {
    answers.capabilities.primary = true;
    answers.any = true;
    for (auto item : split(body.substr(1), ';')) {
      if (item == "4") answers.capabilities.sixel = true;
    }
  } else if (final == 't') {
    const auto parts = split(body, ';');
    // Height comes before width: "6;20;10" is a cell 10 wide and 20 high.
    if (parts.size() != 3 || parts[0] != "6") return;
    const auto height = number(parts[1]);
    const auto width = number(parts[2]);
    // Zero or absurd sizes come from terminals that do not know theirs.
    if (!height || !width || *height == 0 || *width == 0 || *height > 1000 || *width > 1000) return;
    answers.cell = {static_cast<std::uint16_t>(*width), static_cast<std::uint16_t>(*height)};
    answers.capabilities.cell_size = true;
    answers.any = true;
  }
}

bool named_in_version(std::string_view version, std::string_view word) {
  // Only the version is lowered, so `word` must be given in lower case.
  return common::ascii_lower(version).find(word) != std::string::npos;
}

}  // namespace

std::string passthrough(std::string_view sequence) {
  std::string wrapped = "\x1bPtmux;";
  for (char c : sequence) {
    // tmux expects each ESC inside the wrapper doubled; otherwise the ST of the inner sequence
    // would end the wrapper early.
    if (c == '\x1b') wrapped += '\x1b';
    wrapped += c;
  }
  wrapped += "\x1b\\";
  return wrapped;
}

std::string query_sequence(bool in_tmux) {
  if (!in_tmux) {
    // The primary attributes are asked for last because query stops reading at their answer, and
    // replies still on the way would be lost.
    return fmt::format("{}{}{}{}", kKittyQuery, kCellSizeQuery, kVersionQuery, kPrimaryQuery);
  }
  // tmux answers XTVERSION itself; the rest must reach the outer terminal,
  // whose primary attributes then end the wait.
  return fmt::format("{}{}{}{}", passthrough(kKittyQuery), passthrough(kCellSizeQuery), kVersionQuery,
                     passthrough(kPrimaryQuery));
}

Answers parse_answers(std::string_view bytes) {
  Answers answers;
  std::size_t i = 0;
  while (i + 1 < bytes.size()) {
    if (bytes[i] != '\x1b') {
      ++i;
      continue;
    }
    const char kind = bytes[i + 1];
    if (kind == '[') {
      std::size_t j = i + 2;
      // Parameter and intermediate bytes lie in 0x20 to 0x3f; the first byte outside that range is
      // taken as the final one.
      while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) >= 0x20 &&
             static_cast<unsigned char>(bytes[j]) < 0x40) {
        ++j;
      }
      // The sequence is still incomplete. What was found so far is returned, and the next call
      // starts over with more bytes.
      if (j >= bytes.size()) break;
      read_csi(bytes.substr(i + 2, j - i - 2), bytes[j], answers);
      i = j + 1;
    } else if (kind == '_' || kind == 'P') {
      const auto end = string_end(bytes, i + 2);
      if (end == std::string_view::npos) break;
      const auto body = bytes.substr(i + 2, end - i - 2);
      // A reply with this id that ends in anything but OK, such as an error, leaves kitty off.
      if (kind == '_' && body.starts_with("Gi=31") && body.ends_with(";OK")) {
        answers.capabilities.kitty = true;
        answers.any = true;
      } else if (kind == 'P' && body.starts_with(">|")) {
        answers.capabilities.version =
            std::string(common::printable(body.substr(2, kMaxVersionBytes)).view());
        answers.any = true;
      }
      i = end + 2;
    } else {
      i += 2;
    }
  }
  return answers;
}

Picker choose(const Answers& answers, const QueryOptions& options) {
  const auto allowed = [&](Protocol p) {
    return std::find(options.excluded.begin(), options.excluded.end(), p) == options.excluded.end();
  };
  const auto& caps = answers.capabilities;
  Picker picker;
  picker.cell = answers.cell;
  picker.in_tmux = options.in_tmux;
  picker.capabilities = caps;
  // None of the queries asks about the iTerm2 protocol, so it is recognised by the terminal's
  // name.
  const bool iterm = named_in_version(caps.version, "iterm2") || named_in_version(caps.version, "wezterm");
  // The order is the preference: kitty, iTerm2, sixel. An excluded protocol falls through to the
  // next, and half blocks remain when none fits.
  if (caps.kitty && allowed(Protocol::Kitty)) {
    picker.protocol = Protocol::Kitty;
  } else if (iterm && allowed(Protocol::Iterm2)) {
    picker.protocol = Protocol::Iterm2;
  } else if (caps.sixel && allowed(Protocol::Sixel)) {
    picker.protocol = Protocol::Sixel;
  }
  return picker;
}

common::Result<Picker> query(int in, int out, const QueryOptions& options) {
  const std::string sequence = query_sequence(options.in_tmux);
  std::string_view rest = sequence;
  // write may take only part of the sequence, so the loop goes on with what is left.
  while (!rest.empty()) {
    const ssize_t n = ::write(out, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return common::fail_os("writing the graphics query", errno);
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeout_ms);
  std::string bytes;
  while (bytes.size() < kMaxAnswerBytes) {
    // The time left is worked out anew from a fixed deadline, so neither signals nor a slow
    // trickle of bytes extend the wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{in, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char chunk[4096];
    const ssize_t n = ::read(in, chunk, std::min(sizeof chunk, kMaxAnswerBytes - bytes.size()));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (parse_answers(bytes).capabilities.primary) break;
  }
  const Answers answers = parse_answers(bytes);
  // Any understood answer is enough to go on, even if the primary attributes never came; only a
  // reply with none of them is an error.
  if (!answers.any) {
    return common::fail(fmt::format("the terminal did not answer the graphics query within {} ms", options.timeout_ms));
  }
  return choose(answers, options);
}

}  // namespace term::graphics
