// Whether the terminal shows 24-bit colour, and fitting frames to the xterm
// 256-colour palette when it does not.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "common/term/buffer.h"
#include "common/term/style.h"

namespace tui::color_depth {

enum class ColorDepth { TrueColor, Palette256 };

// From COLORTERM and TERM (null when unset).
ColorDepth choose(const char* colorterm, const char* term);
ColorDepth from_environment();

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// An entry of the xterm palette with xterm's default colours.
Rgb xterm_256(std::uint8_t index);

// Palette indices for a colour, best first: the coloured cube entries by
// perceptual distance, or the one grey that matches.
std::vector<std::uint8_t> candidates(Rgb colour);

// Colours fitted so far in one frame.
using FitCache = std::unordered_map<term::Color, term::Color>;

// An RGB colour becomes its best palette entry; others stay as they are.
term::Color fit(FitCache& cache, term::Color colour);

// Gives each RGB colour of `highlights` (in order) its best palette entry
// that no earlier one took, so highlight colours stay apart after fitting.
void reserve(FitCache& cache, std::span<const term::Color> highlights);

// Fits the colours of every cell, except cells showing terminal graphics
// (their colours carry picture data).
void fit_frame(term::Buffer& buffer, FitCache& cache);

inline constexpr char32_t kGraphicsPlaceholder = 0x10EEEE;

}  // namespace tui::color_depth
