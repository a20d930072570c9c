#include "diff/picture/layout.h"

#include <algorithm>
#include <cmath>

namespace diff::picture {

std::vector<float> layout(const Rgba& picture) {
  const std::uint32_t w = picture.width, h = picture.height;
  const std::uint32_t gw = w == 0 ? 1 : std::min<std::uint32_t>(w, 16);
  const std::uint32_t gh = h == 0 ? 1 : std::min<std::uint32_t>(h, 16);
  std::vector<double> sum(std::size_t{gw} * gh, 0.0);
  std::vector<std::uint64_t> count(sum.size(), 0);
  const std::uint8_t* p = picture.pixels.data();
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::size_t row = std::size_t{y} * gh / h * gw;
    for (std::uint32_t x = 0; x < w; ++x, p += 4) {
      const double a = p[3] / 255.0;
      const double r = 255.0 + (p[0] - 255.0) * a;
      const double g = 255.0 + (p[1] - 255.0) * a;
      const double b = 255.0 + (p[2] - 255.0) * a;
      const std::size_t cell = row + std::size_t{x} * gw / w;
      sum[cell] += 0.299 * r + 0.587 * g + 0.114 * b;
      ++count[cell];
    }
  }
  std::vector<float> out(sum.size());
  for (std::size_t i = 0; i < sum.size(); ++i)
    out[i] = count[i] ? static_cast<float>(sum[i] / static_cast<double>(count[i])) : 0.0f;
  return out;
}

bool layout_kept(const std::vector<float>& before, const std::vector<float>& after) {
  const std::size_t n = std::min(before.size(), after.size());
  if (n == 0) return true;
  double mean_a = 0, mean_b = 0;
  for (std::size_t i = 0; i < n; ++i) {
    mean_a += before[i];
    mean_b += after[i];
  }
  mean_a /= static_cast<double>(n);
  mean_b /= static_cast<double>(n);
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = before[i] - mean_a, b = after[i] - mean_b;
    sab += a * b;
    saa += a * a;
    sbb += b * b;
  }
  const double t = static_cast<double>(n) * 0.01;
  if (saa < t || sbb < t) return saa < t && sbb < t;
  return std::abs(sab / std::sqrt(saa * sbb)) >= 0.6;
}

}  // namespace diff::picture
