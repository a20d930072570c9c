/*
 * Counts the pixels of at least half alpha into one bin per 15-bit colour, cuts the list of filled
 * bins into at most 256 boxes, and takes each box's mean as a palette colour. Rounds of
 * reassigning bins and moving colours follow, and at the end each pixel looks up its bin's colour.
 * After the count the work is done on bins, not pixels.
 */
#include "common/term/sixel_palette.h"

#include <algorithm>
#include <limits>

namespace term::graphics {

namespace {

constexpr std::size_t kMaxColours = 256;
constexpr std::size_t kBins = 1 << 15;
constexpr int kRefinements = 3;

// The sums hold full 8-bit values, so means regain the precision that the 5-bit key drops.
struct Bin {
  std::uint64_t count = 0;
  std::uint64_t sum[3] = {0, 0, 0};
};

// Red is on top: 255, 128, 0 gives 31 << 10 | 16 << 5 | 0 = 32256. channel undoes this, with c = 0
// for red.
std::uint16_t key(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)); }
unsigned channel(std::uint16_t k, int c) { return (k >> (10 - 5 * c)) & 31; }

// Bins [first, last) of the sorted key list.
struct Box {
  std::size_t first = 0, last = 0;
  std::uint64_t count = 0;
  int widest = 0;      // the channel with the largest range
  unsigned range = 0;  // that range, in 5-bit steps
};

// The box must hold at least one bin, or hi - lo would wrap. Call it again whenever a box's bounds
// change.
void measure(Box& box, const std::vector<std::uint16_t>& keys, const std::vector<Bin>& bins) {
  unsigned lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
  box.count = 0;
  for (std::size_t i = box.first; i < box.last; ++i) {
    box.count += bins[keys[i]].count;
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], channel(keys[i], c));
      hi[c] = std::max(hi[c], channel(keys[i], c));
    }
  }
  box.widest = 0;
  box.range = hi[0] - lo[0];
  for (int c = 1; c < 3; ++c) {
    // On a tie the earlier channel stays.
    if (hi[c] - lo[c] > box.range) {
      box.range = hi[c] - lo[c];
      box.widest = c;
    }
  }
}

}  // namespace

Palette quantise(const RgbaView& picture) {
  Palette palette;
  const std::size_t n = std::size_t{picture.width} * picture.height;
  palette.indices.assign(n, 0);
  // Short pixel data gives zeroed indices and no colours, as does a picture with no pixel of half
  // alpha or more.
  if (n == 0 || picture.pixels.size() < n * 4) return palette;

  std::vector<Bin> bins(kBins);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = picture.pixels.data() + i * 4;
    if (p[3] < 128) continue;
    Bin& bin = bins[key(p)];
    ++bin.count;
    for (int c = 0; c < 3; ++c) bin.sum[c] += p[c];
  }
  std::vector<std::uint16_t> keys;
  for (std::size_t k = 0; k < kBins; ++k)
    if (bins[k].count > 0) keys.push_back(static_cast<std::uint16_t>(k));
  if (keys.empty()) return palette;

  std::vector<Box> boxes{Box{0, keys.size()}};
  measure(boxes[0], keys, bins);
  while (boxes.size() < kMaxColours) {
    // Split the box whose pixels spread most: population times range.
    std::size_t best = boxes.size();
    std::uint64_t best_score = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      // A single bin can't be split. When only such boxes are left the loop ends early, which is
      // how a picture with few colours gets one entry for each bin.
      if (boxes[i].last - boxes[i].first < 2) continue;
      const std::uint64_t score = boxes[i].count * (boxes[i].range + 1);
      if (best == boxes.size() || score > best_score) {
        best = i;
        best_score = score;
      }
    }
    if (best == boxes.size()) break;
    Box& box = boxes[best];
    const int c = box.widest;
    // Sorts only this box's slice, so the ranges of the other boxes stay valid. Falling back to
    // the key makes the order, and so the palette, repeatable.
    std::sort(keys.begin() + static_cast<std::ptrdiff_t>(box.first), keys.begin() + static_cast<std::ptrdiff_t>(box.last),
              [c](std::uint16_t a, std::uint16_t b) { return channel(a, c) != channel(b, c) ? channel(a, c) < channel(b, c) : a < b; });
    // The median by population, leaving at least one bin on each side.
    std::uint64_t seen = 0;
    std::size_t cut = box.first + 1;
    // Stops at half the population or before the last bin: counts 1, 1, 6 never reach half early,
    // so the cut falls after the second and the heavy bin stands alone.
    for (std::size_t i = box.first; i + 1 < box.last; ++i) {
      seen += bins[keys[i]].count;
      cut = i + 1;
      if (seen * 2 >= box.count) break;
    }
    Box upper{cut, box.last};
    box.last = cut;
    measure(box, keys, bins);
    measure(upper, keys, bins);
    // Growing the vector may move its boxes and leave `box` dangling, so this comes after its last
    // use.
    boxes.push_back(upper);
  }

  for (const Box& box : boxes) {
    std::uint64_t sum[3] = {0, 0, 0};
    for (std::size_t i = box.first; i < box.last; ++i)
      for (int c = 0; c < 3; ++c) sum[c] += bins[keys[i]].sum[c];
    std::array<std::uint8_t, 3> colour{};
    // Adding half the count rounds to nearest. The count can't be zero, as each box keeps at least
    // one filled bin.
    for (int c = 0; c < 3; ++c) colour[c] = static_cast<std::uint8_t>((sum[c] + box.count / 2) / box.count);
    palette.colours.push_back(colour);
  }

  // Each bin takes the palette colour nearest its own mean; a few rounds
  // of moving each colour to the mean of its bins then tighten the cut.
  std::vector<std::uint8_t> nearest(kBins, 0);
  const auto assign = [&] {
    for (std::uint16_t k : keys) {
      const Bin& bin = bins[k];
      int mean[3];
      for (int c = 0; c < 3; ++c) mean[c] = static_cast<int>((bin.sum[c] + bin.count / 2) / bin.count);
      int best = std::numeric_limits<int>::max();
      for (std::size_t i = 0; i < palette.colours.size(); ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += (mean[c] - palette.colours[i][c]) * (mean[c] - palette.colours[i][c]);
        // Equal distances go to the lower index.
        if (d < best) {
          best = d;
          nearest[k] = static_cast<std::uint8_t>(i);
        }
      }
    }
  };
  for (int round = 0; round < kRefinements; ++round) {
    assign();
    std::vector<Bin> groups(palette.colours.size());
    for (std::uint16_t k : keys) {
      Bin& g = groups[nearest[k]];
      g.count += bins[k].count;
      for (int c = 0; c < 3; ++c) g.sum[c] += bins[k].sum[c];
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
      // A colour that no bin chose stays where it was; its mean would divide by zero.
      if (groups[i].count == 0) continue;
      for (int c = 0; c < 3; ++c)
        palette.colours[i][c] = static_cast<std::uint8_t>((groups[i].sum[c] + groups[i].count / 2) / groups[i].count);
    }
  }
  // The last round moved the colours after assigning, so the bins must be matched once more before
  // the indices are written.
  assign();
  for (std::size_t i = 0; i < n; ++i) palette.indices[i] = nearest[key(picture.pixels.data() + i * 4)];
  return palette;
}

}  // namespace term::graphics
