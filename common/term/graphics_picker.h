// What the terminal can show pictures with: the protocol, the cell size in
// pixels and what the terminal answered when asked.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace term::graphics {

enum class Protocol : std::uint8_t { HalfBlocks, Sixel, Kitty, Iterm2 };

// "halfblocks", "sixel", "kitty" or "iterm2".
std::string_view protocol_name(Protocol protocol);

// The terminal's answers to the query, as far as they were understood.
struct Capabilities {
  bool kitty = false;         // the graphics query came back OK
  bool sixel = false;         // attribute 4 in the primary attributes
  bool cell_size = false;     // the cell size report arrived
  std::string version;        // the XTVERSION name, sanitised
  bool primary = false;       // the primary attributes arrived
  friend bool operator==(const Capabilities&, const Capabilities&) = default;
};

struct CellSize {
  std::uint16_t width = 10;
  std::uint16_t height = 20;
  friend bool operator==(const CellSize&, const CellSize&) = default;
};

struct Picker {
  Protocol protocol = Protocol::HalfBlocks;
  CellSize cell;
  // RGBA laid under transparent pixels.
  std::optional<std::array<std::uint8_t, 4>> background;
  bool in_tmux = false;
  std::optional<Capabilities> capabilities;
};

// Whether this process runs inside tmux, read from TMUX.
bool in_tmux_from_environment();

// The default picker: half blocks at 10 x 20, tmux from the environment.
Picker default_picker();

}  // namespace term::graphics
