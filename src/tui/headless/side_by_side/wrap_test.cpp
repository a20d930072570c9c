#include "tui/headless/side_by_side/wrap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tui::headless::side_by_side {
namespace {

struct TestPiece {
  std::string text;
  std::optional<std::string> color;
};

std::string show(const std::vector<WrappedRow<TestPiece>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    out += '[';
    for (const auto& p : row.pieces) out += (p.color ? "<" + *p.color + ">" : "") + p.text + "|";
    out += std::to_string(row.width) + ']';
  }
  return out;
}

TEST(SideBySideWrap, RowsKeepColoursAndWidths) {
  const std::vector<TestPiece> pieces = {{"abc", {}}, {"defg", "32"}, {"h", {}}};
  EXPECT_EQ(show(wrap<TestPiece>(pieces, 3)), "[abc|3][<32>def|3][<32>g|h|2]");
  EXPECT_EQ(show(wrap<TestPiece>(pieces, 100)), "[abc|<32>defg|h|8]");
  EXPECT_EQ(show(wrap<TestPiece>({}, 3)), "[0]");
}

TEST(SideBySideWrap, WideAndZeroWidthCharacters) {
  // A wide character wider than the column stands alone; a combining mark
  // stays with its base even at the edge.
  const std::vector<TestPiece> wide = {{"字a字", {}}};
  EXPECT_EQ(show(wrap<TestPiece>(wide, 1)), "[字|2][a|1][字|2]");
  EXPECT_EQ(show(wrap<TestPiece>(wide, 3)), "[字a|3][字|2]");
  const std::vector<TestPiece> marks = {{"ab\xCC\x81" "c", {}}};
  EXPECT_EQ(show(wrap<TestPiece>(marks, 2)), "[ab\xCC\x81|2][c|1]");
}

}  // namespace
}  // namespace tui::headless::side_by_side
