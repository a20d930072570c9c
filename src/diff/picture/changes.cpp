/*
 * Grades two equal-sized RGBA pictures pixel by pixel and gathers the changed pixels into boxes.
 * One private pass, walk, scores the pixels with delta and yields a flag per pixel plus three
 * totals. Both changes and changed_mask rest on that pass, so they agree on what a changed pixel
 * is. changes then hands the flags to regions, which flood-fills them and sorts the boxes.
 */
#include "diff/picture/changes.h"

#include <algorithm>
#include <cstring>

#include "common/panic.h"

namespace diff::picture {

namespace {

struct Yiq {
  double y, i, q;
};

// Blending over white comes first, so an alpha of 0 gives 255 in all three channels whatever
// colour is stored.
Yiq yiq(const std::uint8_t* p) {
  const double a = p[3] / 255.0;
  const double r = 255.0 + (p[0] - 255.0) * a;
  const double g = 255.0 + (p[1] - 255.0) * a;
  const double b = 255.0 + (p[2] - 255.0) * a;
  return {0.29889531 * r + 0.58662247 * g + 0.11448223 * b,
          0.59597799 * r - 0.27417647 * g - 0.32180152 * b,
          0.21147017 * r - 0.52261724 * g + 0.31114707 * b};
}

// Per pixel: 0 unchanged or below the threshold, 1 changed, 2 strong.
struct Walk {
  std::vector<std::uint8_t> changed;
  std::uint64_t differing = 0, changed_count = 0, strong = 0;
};

Walk walk(const Rgba& before, const Rgba& after) {
  common::check(before.width == after.width && before.height == after.height,
                "pictures of one size compared");
  Walk w;
  const std::size_t n = before.pixel_count();
  w.changed.assign(n, 0);
  const std::uint8_t* b = before.pixels.data();
  const std::uint8_t* a = after.pixels.data();
  for (std::size_t i = 0; i < n; ++i, b += 4, a += 4) {
    if (std::memcmp(b, a, 4) == 0) continue;
    // A pair that is fully transparent on both sides is left out. Its delta is 0 as well, so it
    // reaches no other count either, and strong <= changed_count <= differing holds.
    if (b[3] != 0 || a[3] != 0) ++w.differing;
    const double d = delta(b, a);
    if (d > kChangedDelta) {
      w.changed[i] = 1;
      ++w.changed_count;
    }
    if (d > kStrongDelta) ++w.strong;
  }
  return w;
}

}  // namespace

// A sum of squares with no root taken, hence the squared thresholds. Greys differ in y alone:
// white against 228 gives 0.5053 * 27 * 27, about 368.4, just past kChangedDelta.
double delta(const std::uint8_t* before, const std::uint8_t* after) {
  const Yiq p = yiq(before), q = yiq(after);
  const double dy = p.y - q.y, di = p.i - q.i, dq = p.q - q.q;
  return 0.5053 * dy * dy + 0.299 * di * di + 0.1957 * dq * dq;
}

Changes changes(const Rgba& before, const Rgba& after) {
  Walk w = walk(before, after);
  Changes out;
  out.differing_pixels = w.differing;
  out.changed_pixels = w.changed_count;
  out.strong_pixels = w.strong;
  if (w.changed_count > 0) out.regions = regions(w.changed, before.width, before.height);
  return out;
}

std::vector<bool> changed_mask(const Rgba& before, const Rgba& after) {
  const Walk w = walk(before, after);
  return std::vector<bool>(w.changed.begin(), w.changed.end());
}

// `changed` must hold width * height flags. The fill keeps its own stack, so a large area does not
// deepen the call stack.
std::vector<Region> regions(std::span<const std::uint8_t> changed, std::uint32_t width,
                            std::uint32_t height) {
  std::vector<Region> out;
  std::vector<std::uint8_t> seen(changed.size(), 0);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> stack;
  const auto at = [&](std::uint32_t x, std::uint32_t y) { return std::size_t{y} * width + x; };
  for (std::uint32_t y0 = 0; y0 < height; ++y0) {
    for (std::uint32_t x0 = 0; x0 < width; ++x0) {
      if (!changed[at(x0, y0)] || seen[at(x0, y0)]) continue;
      // Marked when pushed, not when popped, so a pixel enters the stack once and is counted once.
      seen[at(x0, y0)] = 1;
      stack.emplace_back(x0, y0);
      std::uint32_t min_x = x0, max_x = x0, min_y = y0, max_y = y0;
      std::uint64_t count = 0;
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        ++count;
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
        // The 5 x 5 neighbourhood is clipped to the picture; x - 2 would wrap for x below 2.
        const std::uint32_t x_lo = x >= 2 ? x - 2 : 0, y_lo = y >= 2 ? y - 2 : 0;
        const std::uint32_t x_hi = std::min(width - 1, x + 2), y_hi = std::min(height - 1, y + 2);
        for (std::uint32_t ny = y_lo; ny <= y_hi; ++ny) {
          for (std::uint32_t nx = x_lo; nx <= x_hi; ++nx) {
            const std::size_t i = at(nx, ny);
            if (changed[i] && !seen[i]) {
              seen[i] = 1;
              stack.emplace_back(nx, ny);
            }
          }
        }
      }
      out.push_back({count, min_x, min_y, max_x - min_x + 1, max_y - min_y + 1});
    }
  }
  // Ranks by the area of the box, not by the changed pixels in it, so a sparse region can precede
  // a dense one.
  std::stable_sort(out.begin(), out.end(), [](const Region& a, const Region& b) {
    const std::uint64_t area_a = std::uint64_t{a.width} * a.height;
    const std::uint64_t area_b = std::uint64_t{b.width} * b.height;
    if (area_a != area_b) return area_a > area_b;
    if (a.y != b.y) return a.y < b.y;
    return a.x < b.x;
  });
  return out;
}

}  // namespace diff::picture
