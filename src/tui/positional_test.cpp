#include "tui/positional.h"

#include <gtest/gtest.h>

namespace tui::positional {
namespace {

using Names = std::optional<std::pair<std::string, std::string>>;

TEST(Positional, DisplayNamesOfGitsForms) {
  const std::string hex = "1234567";
  EXPECT_EQ(display_names({"a.rs", "/tmp/o", hex, "100644", "/tmp/n", hex, "100644"}),
            (Names{{"a.rs", "a.rs"}}));
  EXPECT_EQ(display_names({"a.rs", "/dev/null", ".", ".", "a.rs", hex, "100644"}),
            (Names{{"/dev/null", "a.rs"}}));
  EXPECT_EQ(display_names({"a.rs", "a.rs", hex, "100644", "/dev/null", ".", "."}),
            (Names{{"a.rs", "/dev/null"}}));
  EXPECT_EQ(display_names({"old.rs", "/tmp/o", hex, "100644", "new.rs", hex, "100644", "new.rs",
                           "similarity index 90%\n"}),
            (Names{{"old.rs", "new.rs"}}));
  EXPECT_EQ(display_names({"a", "b"}), std::nullopt);
  EXPECT_EQ(display_names({"a", "b", "c", "d", "e"}), std::nullopt);
}

}  // namespace
}  // namespace tui::positional
