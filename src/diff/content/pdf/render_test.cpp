/*
 * Checks the scale and size that pixel_size picks at its limits, then draws a built one-page
 * document through render_page and looks for white paper and dark text.
 */
#include "diff/content/pdf/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "diff/content/pdf/document.h"
#include "diff/content/pdf/pdf_test_util.h"

namespace diff::content::pdf {
namespace {

TEST(PdfRender, PixelSizeKeepsPagesNearSixteenMegapixels) {
  auto small = pixel_size({600, 800});
  ASSERT_TRUE(small);
  EXPECT_EQ(small->scale, 1.25f);
  EXPECT_EQ(small->width, 750u);
  EXPECT_EQ(small->height, 1000u);

  // At 1.25 this page would have 75000000 pixels; the area limit scales it by 0.5912, and both
  // sides are rounded down.
  auto large = pixel_size({6000, 8000});
  ASSERT_TRUE(large);
  EXPECT_NEAR(large->scale, 0.5912f, 0.0001f);
  EXPECT_EQ(large->width, 3547u);
  EXPECT_EQ(large->height, 4729u);
  EXPECT_LE(std::uint64_t{large->width} * large->height, 16777216u);

  // Here the side limit decides: the scale is 65535 / 1000000, and float rounding may put the
  // product just under 65535, hence the range.
  auto long_strip = pixel_size({1000, 1000000});
  ASSERT_TRUE(long_strip);
  EXPECT_GE(long_strip->height, 65534u);
  EXPECT_LE(long_strip->height, 65535u);
}

TEST(PdfRender, PixelSizeErrors) {
  // The side itself is finite, but the product of two overflows to infinity.
  const float huge = std::numeric_limits<float>::max();
  EXPECT_EQ(pixel_size({huge, huge}).error().message(),
            "a page of 340282350000000000000000000000000000000 x "
            "340282350000000000000000000000000000000 points");
  // Fitting the height gives a scale of 0.65535, so the width comes to less than one whole column.
  EXPECT_EQ(pixel_size({1, 100000}).error().message(),
            "a page of 1 x 100000 points, too thin to draw");
}

TEST(PdfRender, DrawsThePageOverWhite) {
  testing::TestPdf pdf;
  pdf.pages[0].text = "MMMMMMMM";
  auto data = std::make_shared<const std::string>(pdf.build());
  auto parsed = Document::reload(data);
  ASSERT_TRUE(parsed) << parsed.error().message();
  auto size = pixel_size({600, 800});
  auto pixels = render_page((*parsed)->ctx(), (*parsed)->doc(), 0, *size);
  ASSERT_TRUE(pixels) << pixels.error().message();
  EXPECT_EQ(pixels->width, 750u);
  EXPECT_EQ(pixels->height, 1000u);
  ASSERT_EQ(pixels->pixels.size(), 750u * 1000u * 4u);
  EXPECT_EQ(std::vector(pixels->pixels.begin(), pixels->pixels.begin() + 4), std::vector<std::uint8_t>(4, 255));
  // The text stands 72 points from the left, 100 from the top.
  std::size_t dark = 0;
  // At 1.25 pixels a point the text starts at column 90 and stands at row 125; the window covers
  // the rows around it.
  for (std::size_t y = 90; y < 130; ++y) {
    for (std::size_t x = 90; x < 400; ++x) {
      if (pixels->pixels[(y * 750 + x) * 4] < 128) ++dark;
    }
  }
  EXPECT_GT(dark, 500u);
}

}  // namespace
}  // namespace diff::content::pdf
