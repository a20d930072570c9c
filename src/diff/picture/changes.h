// Pixel-by-pixel colour difference of two pictures of one size, and the
// connected regions of changed pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "diff/picture/comparison.h"
#include "diff/picture/rgba.h"

namespace diff::picture {

// Past this a pixel counts as changed, past the strong one as strongly
// changed: 0.1 and 0.3 of the largest possible delta, squared.
inline constexpr double kChangedDelta = 352.15;
inline constexpr double kStrongDelta = 3169.35;

// The weighted YIQ distance of two RGBA pixels, each blended over white.
double delta(const std::uint8_t* before, const std::uint8_t* after);

// The pictures must have the same size.
Changes changes(const Rgba& before, const Rgba& after);

// One flag per pixel in row order, set where `changes` counts a change.
std::vector<bool> changed_mask(const Rgba& before, const Rgba& after);

// Changed pixels within two of each other on both axes share a region;
// ordered by area descending, then y, then x.
std::vector<Region> regions(std::span<const std::uint8_t> changed, std::uint32_t width,
                            std::uint32_t height);

}  // namespace diff::picture
