// Small decoded pictures and viewers made from them, for the viewer's tests.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "diff/picture/decoded.h"
#include "testing/picture_fixtures.h"
#include "tui/components/picture_viewer/picture_viewer.h"

namespace tui::components::picture_viewer::testing {

// What the tests build their pictures from; `using namespace testing` in a
// test brings these and the makers below.
using test_support::pictures::at;
using test_support::pictures::Pixel;
using test_support::pictures::set;
using test_support::pictures::solid;

constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kRed{200, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 200, 255};

inline diff::picture::Decoded still(diff::picture::Rgba picture, std::string format = "PNG") {
  diff::picture::PictureInfo info{std::move(format), picture.width, picture.height, "RGBA8", 10, 1, 0};
  return {info, diff::picture::Frames::still(std::move(picture))};
}

// Frame i is a w x h picture of colour (i, 0, 0) shown for its delay.
inline diff::picture::Decoded animation(std::uint32_t w, std::uint32_t h, std::vector<std::uint32_t> delays) {
  std::vector<std::pair<diff::picture::Rgba, std::uint32_t>> frames;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < delays.size(); ++i) {
    frames.emplace_back(test_support::pictures::solid(w, h, {static_cast<std::uint8_t>(i * 40), 0, 0, 255}),
                        delays[i]);
    total += delays[i];
  }
  diff::picture::PictureInfo info{"GIF", w, h, "RGBA8", 10, delays.size(), total};
  return {info, *diff::picture::Frames::from_frames(std::move(frames))};
}

inline PictureViewer viewer(std::optional<diff::picture::Decoded> before, std::optional<diff::picture::Decoded> after,
                            term::graphics::Picker picker = {}, std::optional<Markup> markup = std::nullopt) {
  return PictureViewer::from_decoded("a.png", "b.png", std::move(before), std::move(after), std::move(picker),
                                     std::move(markup));
}

}  // namespace tui::components::picture_viewer::testing
