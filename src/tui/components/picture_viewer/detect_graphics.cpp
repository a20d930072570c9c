/*
 * Picks the picture protocol by walking a chain of sources and returning at the first that settles
 * it, with a reason string naming that source. Everything outside the process is reached through
 * the functions in DetectionWorld; the overload without arguments fills them with the real ones
 * and hands over to the other. A forced half-block choice also sets the process-wide
 * HALF_BLOCKS_ONLY flag, which the drawing code reads. Queries wait for replies on the terminal's
 * input, so detection has to finish before anything else reads keys from there.
 */
#include "tui/components/picture_viewer/detect_graphics.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <fmt/format.h>

#include "common/ascii.h"
#include "common/term/tty.h"
#include "common/utf8.h"
#include "tui/components/picture_viewer/half_blocks_only.h"

namespace tui::components::picture_viewer {

namespace {

constexpr int kQueryTimeoutMs = 2000;

// Protocol and cell size stay at Picker's own defaults, which the tests pin as half blocks in
// cells of 10 by 20.
Picker default_for(bool in_tmux) {
  Picker picker;
  picker.in_tmux = in_tmux;
  return picker;
}

bool contains(const std::string& text, std::string_view word) { return text.find(word) != std::string::npos; }

struct Client {
  std::string name;
  std::string type;
  std::string features;
};

// tmux's answer about its client, when it can be used.
std::optional<Client> ask_tmux(const DetectionWorld& world) {
  common::Command command;
  command.argv = {"tmux", "display-message", "-p", "#{client_termname}\t#{client_termtype}\t#{client_termfeatures}"};
  command.stdin_mode = common::Stdio::Null;
  command.stdout_mode = common::Stdio::Capture;
  command.stderr_mode = common::Stdio::Null;
  auto output = world.run(command);
  // A tmux that cannot run and one that exits with an error end alike: no client, and the caller
  // asks the terminal directly.
  if (!output || !output->status.success()) return std::nullopt;
  const std::string text(common::trim_white_space_end(common::lossy_utf8(output->out)));
  const auto tab = text.find('\t');
  // Without a client name there is nothing to match, so output with no tab or with a leading tab
  // counts as no answer.
  if (tab == std::string::npos || tab == 0) return std::nullopt;
  Client client{text.substr(0, tab), {}, {}};
  const auto second = text.find('\t', tab + 1);
  if (second == std::string::npos) {
    client.type = text.substr(tab + 1);
  } else {
    // For "screen\tWezTerm 2024\tRGB" the tabs are at 6 and 19, so the type is the 19 - 6 - 1 = 12
    // characters from index 7.
    client.type = text.substr(tab + 1, second - tab - 1);
    client.features = text.substr(second + 1);
  }
  return client;
}

Detection from_tmux(const DetectionWorld& world, const Client& client) {
  // Only reached with TMUX set.
  const std::string description = client.type.empty() ? client.name : fmt::format("{} {}", client.name, client.type);
  const auto supported = protocols_for_client(client.name, client.type, client.features);
  if (supported.empty()) {
    return {default_for(true), fmt::format("tmux client {} draws no pictures; not asked", description)};
  }
  term::graphics::QueryOptions options{.timeout_ms = kQueryTimeoutMs, .in_tmux = true};
  // Whatever the client cannot draw is excluded from the query: a client with Kitty and Sixel
  // leaves only Iterm2 on the list.
  for (Protocol p : {Protocol::Kitty, Protocol::Sixel, Protocol::Iterm2}) {
    if (std::find(supported.begin(), supported.end(), p) == supported.end()) options.excluded.push_back(p);
  }
  auto answer = world.query(options);
  // Runs whether or not the query succeeded, since a late reply left in the input would later be
  // read as key presses.
  world.drain();
  if (!answer) return {std::nullopt, fmt::format("tmux client {}; the query failed", description)};
  Picker picker = std::move(*answer);
  // The client's list outranks the reply. A reply outside it, half blocks included, is replaced by
  // the client's first preference, while the measured cell size is kept.
  if (std::find(supported.begin(), supported.end(), picker.protocol) == supported.end()) {
    picker.protocol = supported.front();
  }
  return {std::move(picker), fmt::format("tmux client {}", description)};
}

}  // namespace

std::vector<Protocol> protocols_for_client(std::string_view name, std::string_view type, std::string_view features) {
  // Name and type are searched as one lower-case string, so either may carry the terminal's name,
  // in any ASCII case.
  const std::string s = common::ascii_lower(fmt::format("{} {}", name, type));
  std::vector<Protocol> protocols;
  if (contains(s, "kitty") || contains(s, "ghostty")) protocols.push_back(Protocol::Kitty);
  if (contains(s, "iterm") || contains(s, "wezterm")) protocols.push_back(Protocol::Iterm2);
  while (true) {
    const auto comma = features.find(',');
    // Features are compared as whole items and by exact case: "RGB,sixel,clipboard" matches at its
    // second item, while "Sixel" and "sixels" do not. With no comma left, substr takes the rest of
    // the string.
    if (features.substr(0, comma) == "sixel") {
      protocols.push_back(Protocol::Sixel);
      break;
    }
    if (comma == std::string_view::npos) break;
    features.remove_prefix(comma + 1);
  }
  return protocols;
}

Detection detect_graphics(const DetectionWorld& world) {
  const bool in_tmux = world.getenv("TMUX").has_value();
  // A value that is not valid UTF-8, or that matches no name below, falls through as if the
  // variable were unset.
  if (auto value = world.getenv("VELTRANE_GRAPHICS"); value && common::is_valid_utf8(*value)) {
    const std::string chosen = common::ascii_lower(*value);
    const std::string reason = fmt::format("VELTRANE_GRAPHICS={}", chosen);
    if (chosen == "off" || chosen == "none" || chosen == "blocks" || chosen == "halfblocks") {
      HALF_BLOCKS_ONLY = true;
      return {default_for(in_tmux), reason};
    }
    const std::optional<Protocol> named = chosen == "kitty"    ? std::optional(Protocol::Kitty)
                                          : chosen == "sixel"  ? std::optional(Protocol::Sixel)
                                          : chosen == "iterm2" ? std::optional(Protocol::Iterm2)
                                                               : std::nullopt;
    if (named) {
      // The protocol is already settled; the query is made for the other things the picker holds,
      // such as the cell size, and its failure only means the defaults are used.
      auto answer = world.query({.timeout_ms = kQueryTimeoutMs, .in_tmux = in_tmux});
      Picker picker = answer ? std::move(*answer) : default_for(in_tmux);
      picker.protocol = *named;
      return {std::move(picker), reason};
    }
  }
  if (in_tmux) {
    if (auto client = ask_tmux(world)) return from_tmux(world, *client);
  }
  auto answer = world.query({.timeout_ms = kQueryTimeoutMs, .in_tmux = in_tmux});
  // Both outcomes give the same reason; only the missing picker tells a failure apart.
  if (!answer) return {std::nullopt, "the terminal's answer"};
  return {std::move(*answer), "the terminal's answer"};
}

void drain_input(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return;
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  // Two limits apply: 150 ms of silence ends the loop early, and 500 ms ends it even while bytes
  // keep coming. The descriptor is non-blocking meanwhile, because the inner loop reads until
  // nothing is left and would otherwise hang there.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 150) <= 0) break;
    char chunk[4096];
    ssize_t n;
    // Bounded by the deadline too, so a terminal that never stops talking
    // cannot hold the start-up.
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0 && std::chrono::steady_clock::now() < deadline) {
    }
    // At end of input poll returns at once every time, so without this break the loop would spin
    // until the deadline.
    if (n == 0) break;  // end of input: nothing more will come
  }
  ::fcntl(fd, F_SETFL, flags);
}

Detection detect_graphics() {
  DetectionWorld world;
  world.getenv = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  world.run = [](const common::Command& command) { return common::run_process(command); };
  // Answers are read where raw mode was set: standard input when it is a
  // terminal. Queries go to the terminal even when standard output is a pipe.
  auto tty = term::tty_fd();
  const int in = tty ? *tty : STDIN_FILENO;
  const int out = ::isatty(STDOUT_FILENO) || !tty ? STDOUT_FILENO : *tty;
  world.query = [in, out](const term::graphics::QueryOptions& options) {
    return term::graphics::query(in, out, options);
  };
  world.drain = [in] { drain_input(in); };
  return detect_graphics(world);
}

}  // namespace tui::components::picture_viewer
