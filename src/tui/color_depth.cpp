/*
 * Decides the colour depth from the environment and maps RGB colours to the 256-colour palette.
 * Colourful inputs are ranked against the coloured cube entries, and near-greys go straight to one
 * grey. The cache joins the steps: reserve fills it with distinct entries for the highlight
 * colours, and fit looks there first, so reserve must run before fit_frame.
 */
#include "tui/color_depth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string_view>

#include "common/ascii.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"

namespace tui::color_depth {

namespace {

constexpr std::array<Rgb, 16> kSystem{{
    {0, 0, 0}, {205, 0, 0}, {0, 205, 0}, {205, 205, 0}, {0, 0, 238}, {205, 0, 205}, {0, 205, 205}, {229, 229, 229},
    {127, 127, 127}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {92, 92, 255}, {255, 0, 255}, {0, 255, 255},
    {255, 255, 255},
}};
constexpr std::array<std::uint8_t, 6> kLevels{0, 95, 135, 175, 215, 255};

// Compares brightness (the mean of the channels) and what remains of each channel around it. The
// last term is zero when both remainders point the same way and grows as the hues part; its weight
// makes a wrong hue cost more than a wrong strength of colour.
float distance(Rgb a, Rgb b) {
  const float ma = (float(a.r) + float(a.g) + float(a.b)) / 3.0f;
  const float mb = (float(b.r) + float(b.g) + float(b.b)) / 3.0f;
  const float ca[3] = {float(a.r) - ma, float(a.g) - ma, float(a.b) - ma};
  const float cb[3] = {float(b.r) - mb, float(b.g) - mb, float(b.b) - mb};
  const float la = std::sqrt(ca[0] * ca[0] + ca[1] * ca[1] + ca[2] * ca[2]);
  const float lb = std::sqrt(cb[0] * cb[0] + cb[1] * cb[1] + cb[2] * cb[2]);
  const float dot = ca[0] * cb[0] + ca[1] * cb[1] + ca[2] * cb[2];
  const float dm = ma - mb;
  const float dl = la - lb;
  return dm * dm + 0.25f * dl * dl + 4.0f * (la * lb - dot);
}

bool contains_placeholder(std::string_view symbol) {
  for (std::size_t pos = 0; pos < symbol.size();) {
    const common::Decoded d = common::decode_utf8(symbol, pos);
    if (d.valid && d.code_point == kGraphicsPlaceholder) return true;
    pos += d.length;
  }
  return false;
}

}  // namespace

// COLORTERM must be one of the two words, in any case, while TERM only needs the "-direct" ending.
// Anything else, including both unset, means 256 colours.
ColorDepth choose(const char* colorterm, const char* term) {
  if (colorterm != nullptr && common::is_valid_utf8(colorterm) &&
      (common::ascii_iequals(colorterm, "24bit") || common::ascii_iequals(colorterm, "truecolor")))
    return ColorDepth::TrueColor;
  if (term != nullptr && common::is_valid_utf8(term) && std::string_view(term).ends_with("-direct"))
    return ColorDepth::TrueColor;
  return ColorDepth::Palette256;
}

ColorDepth from_environment() { return choose(std::getenv("COLORTERM"), std::getenv("TERM")); }

Rgb xterm_256(std::uint8_t index) {
  if (index < 16) return kSystem[index];
  if (index < 232) {
    // The cube index is a base-6 number of red, green and blue. Entry 208 gives 192, whose digits
    // are 5, 2 and 0, so the colour is (255, 135, 0).
    const int i = index - 16;
    return Rgb{kLevels[i / 36], kLevels[(i / 6) % 6], kLevels[i % 6]};
  }
  const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
  return Rgb{grey, grey, grey};
}

std::vector<std::uint8_t> candidates(Rgb c) {
  const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  // Channels more than 12 apart count as a colour; closer ones are treated as grey.
  if (hi - lo > 12) {
    std::vector<std::pair<float, std::uint8_t>> scored;
    scored.reserve(210);
    for (int i = 16; i < 232; ++i) {
      const Rgb e = xterm_256(static_cast<std::uint8_t>(i));
      // The cube's six greys are left out so that a colour does not lose its hue, which leaves 210
      // entries.
      if (e.r == e.g && e.g == e.b) continue;
      scored.emplace_back(distance(c, e), static_cast<std::uint8_t>(i));
    }
    // The stable sort keeps the lower index first among equal distances, so the choice is the same
    // every time.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::uint8_t> out;
    out.reserve(scored.size());
    for (const auto& s : scored) out.push_back(s.second);
    return out;
  }
  const int s = c.r + c.g + c.b;
  // Near black and near white use the cube's corners, because the grey ramp runs only from 8 to
  // 238.
  if (s <= 12) return {16};
  if (s > 740) return {231};
  // Ramp steps are 10 apart. For (128, 128, 128) the sum is 384 and (128 - 3) / 10 is 12, giving
  // entry 244, which is exactly 128. The minimum holds the brightest greys at entry 255.
  return {static_cast<std::uint8_t>(232 + std::min(23, (s / 3 - 3) / 10))};
}

term::Color fit(FitCache& cache, term::Color colour) {
  if (auto it = cache.find(colour); it != cache.end()) return it->second;
  term::Color out = colour;
  if (colour.kind == term::ColorKind::Rgb)
    out = term::Color::indexed(candidates(Rgb{colour.r, colour.g, colour.b}).front());
  cache.emplace(colour, out);
  return out;
}

void reserve(FitCache& cache, std::span<const term::Color> highlights) {
  std::vector<std::uint8_t> taken;
  for (const term::Color& c : highlights) {
    if (c.kind != term::ColorKind::Rgb || cache.contains(c)) continue;
    const std::vector<std::uint8_t> options = candidates(Rgb{c.r, c.g, c.b});
    // Stays the choice when all candidates are taken. A near-grey has a single candidate, so two
    // similar greys can still share an entry.
    std::uint8_t chosen = options.front();
    for (std::uint8_t o : options) {
      if (std::find(taken.begin(), taken.end(), o) == taken.end()) {
        chosen = o;
        break;
      }
    }
    taken.push_back(chosen);
    cache.emplace(c, term::Color::indexed(chosen));
  }
}

void fit_frame(term::Buffer& buffer, FitCache& cache) {
  const term::Rect area = buffer.area();
  for (std::uint16_t y = area.y; y < area.bottom(); ++y) {
    for (std::uint16_t x = area.x; x < area.right(); ++x) {
      term::Cell& cell = buffer.at(x, y);
      // Skipped whole, since changing even one of the cell's colours would alter the picture data.
      if (contains_placeholder(cell.symbol)) continue;
      cell.fg = fit(cache, cell.fg);
      cell.bg = fit(cache, cell.bg);
      cell.underline = fit(cache, cell.underline);
    }
  }
}

}  // namespace tui::color_depth
