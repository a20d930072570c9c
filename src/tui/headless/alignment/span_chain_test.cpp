#include "tui/headless/alignment/span_chain.h"

#include <vector>

#include <gtest/gtest.h>

namespace tui::headless::alignment {
namespace {

TEST(BestSpanChain, KeepsTheHeaviestOrderOnBothSides) {
  struct Case {
    const char* name;
    std::vector<Span> spans;
    std::vector<std::size_t> chain;
  } cases[] = {
      {"empty", {}, {}},
      {"one", {{0, 2, 0, 2, 5}}, {0}},
      {"in order", {{0, 2, 0, 2, 1}, {2, 4, 2, 4, 1}, {4, 6, 4, 6, 1}}, {0, 1, 2}},
      // A moved to the end: B and C together outweigh A.
      {"moved block", {{0, 3, 6, 9, 3}, {3, 6, 0, 3, 3}, {6, 9, 3, 6, 3}}, {1, 2}},
      // A heavy span beats two light ones it crosses.
      {"weight first", {{0, 2, 2, 4, 10}, {2, 4, 0, 2, 1}, {4, 6, 4, 6, 1}}, {0, 2}},
      // Touching ends may follow each other; overlapping ones may not.
      {"touching", {{0, 2, 0, 2, 1}, {2, 3, 2, 3, 1}}, {0, 1}},
      {"overlapping", {{0, 3, 0, 3, 2}, {2, 4, 3, 5, 1}}, {0}},
      // Equal weight: the longer chain wins.
      {"length", {{0, 2, 4, 6, 2}, {2, 3, 0, 1, 1}, {3, 4, 1, 2, 1}}, {1, 2}},
      // Equal weight and length: the smaller before start wins...
      {"before start", {{0, 1, 5, 6, 1}, {2, 3, 0, 1, 1}}, {0}},
      // ...then the smaller after start, then the later input position.
      {"after start", {{0, 1, 5, 6, 1}, {0, 1, 2, 3, 1}}, {1}},
      {"position", {{0, 1, 2, 3, 1}, {0, 1, 2, 3, 1}}, {1}},
  };
  for (const Case& c : cases) EXPECT_EQ(best_span_chain(c.spans), c.chain) << c.name;
}

TEST(BestSpanChain, LongChainsAreFoundInOrder) {
  std::vector<Span> spans;
  // Every even span in order, every odd one crossing the rest backwards.
  for (std::uint32_t i = 0; i < 1000; ++i) {
    if (i % 2 == 0) {
      spans.push_back({i, i + 1, i, i + 1, 1});
    } else {
      spans.push_back({i, i + 1, 2000 - i, 2001 - i, 1});
    }
  }
  const std::vector<std::size_t> chain = best_span_chain(spans);
  ASSERT_EQ(chain.size(), 501u);  // the 500 even spans and one odd one
  for (std::size_t k = 1; k < chain.size(); ++k) {
    EXPECT_LE(spans[chain[k - 1]].before_end, spans[chain[k]].before_start);
    EXPECT_LE(spans[chain[k - 1]].after_end, spans[chain[k]].after_start);
  }
}

}  // namespace
}  // namespace tui::headless::alignment
