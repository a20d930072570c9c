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
    for (const auto& p : row.pieces) {
      out += (p.piece->color ? "<" + *p.piece->color + ">" : "") + std::string(p.text) + "|";
    }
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

TEST(SideBySideWrap, RowsReferToTheLineInsteadOfCopyingIt) {
  // A long line cut into many rows must not cost a copy of itself per row.
  const std::vector<TestPiece> pieces = {{std::string(10000, 'x'), {}}, {std::string(10000, 'y'), "31"}};
  const auto rows = wrap<TestPiece>(pieces, 7);
  ASSERT_EQ(rows.size(), (20000 + 6) / 7);
  std::size_t bytes = 0;
  for (const auto& row : rows) {
    for (const auto& slice : row.pieces) {
      const std::string& whole = slice.piece->text;
      EXPECT_GE(slice.text.data(), whole.data());
      EXPECT_LE(slice.text.data() + slice.text.size(), whole.data() + whole.size());
      bytes += slice.text.size();
    }
  }
  EXPECT_EQ(bytes, 20000u);
}

}  // namespace
}  // namespace tui::headless::side_by_side
