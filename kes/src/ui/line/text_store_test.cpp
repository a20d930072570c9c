#include "ui/line/text_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ui::line::item {
namespace {

struct Wide {
  std::uint64_t a = 7;
  std::uint32_t b = 9;
};

TEST(TextStore, ViewsStayValidAcrossBlocksAndLargeTexts) {
  TextStore store;
  std::vector<std::string> texts;
  std::vector<std::string_view> views;
  std::vector<std::span<Wide>> arrays;
  // Odd sizes, so arrays start unaligned; a text larger than a block now
  // and then; enough of it all to fill several blocks.
  for (int i = 0; i < 40000; ++i) {
    texts.push_back(std::string(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26)));
    if (i % 5000 == 0) texts.back() = std::string(std::size_t(3) << 20, 'L');
    views.push_back(store.copy(texts.back()));
    if (i % 3 == 0) arrays.push_back(store.array<Wide>(static_cast<std::size_t>(1 + i % 4)));
  }
  for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(views[i], texts[i]) << i;
  for (const auto& a : arrays) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % alignof(Wide), 0u);
    for (const Wide& w : a) EXPECT_TRUE(w.a == 7 && w.b == 9);
  }
  EXPECT_TRUE(store.copy("").empty());
  EXPECT_TRUE(store.array<Wide>(0).empty());
}

}  // namespace
}  // namespace ui::line::item
