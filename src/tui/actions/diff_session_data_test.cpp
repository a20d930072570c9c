#include "tui/actions/diff_session_data.h"

#include <gtest/gtest.h>

namespace tui::actions {
namespace {

using diff::text::render_options::RangeMatch;
using diff::text::render_options::TextOperation;

DiffSessionData sample() {
  DiffSessionData data;
  data.before_path = "a.txt";
  data.after_path = "b.txt";
  data.before_contents = "x\n";
  data.after_contents = "y\n";
  data.before_ranges = {RangeMatch{{0, 0, 0, 1}, {0, 0, 0, 1}, TextOperation::Update}};
  data.after_ranges = {RangeMatch{{0, 0, 0, 1}, {0, 0, 0, 1}, TextOperation::Update}};
  data.plain_text_fallback = true;
  return data;
}

TEST(DiffSessionData, DebugFormNamesTheFieldsInOrder) {
  const std::string text = debug_string(sample());
  EXPECT_TRUE(text.starts_with("DiffSessionData { before_path: \"a.txt\", after_path: \"b.txt\", "
                               "before_contents: \"x\\n\""))
      << text;
  std::size_t at = 0;
  for (const char* field : {"before_path", "after_path", "before_contents", "after_contents",
                            "before_ranges", "after_ranges", "comment_only", "plain_text_fallback"}) {
    const std::size_t found = text.find(std::string(field) + ": ", at);
    ASSERT_NE(found, std::string::npos) << field;
    at = found;
  }
  EXPECT_NE(text.find("operation: Update"), std::string::npos);
  EXPECT_TRUE(text.ends_with("comment_only: false, plain_text_fallback: true }")) << text;
}

}  // namespace
}  // namespace tui::actions
