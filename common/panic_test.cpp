#include "common/panic.h"

#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "common/slice.h"

namespace common {
namespace {

static_assert(!std::is_base_of_v<std::exception, Panic>);

TEST(Panic, IsNotCaughtAsStdException) {
  bool as_std = false, as_panic = false;
  try {
    try {
      panic("broken");
    } catch (const std::exception&) {
      as_std = true;
    }
  } catch (const Panic& p) {
    as_panic = true;
    EXPECT_EQ(p.message(), "broken");
    EXPECT_NE(p.describe().find("panic_test.cpp:"), std::string::npos);
  }
  EXPECT_FALSE(as_std);
  EXPECT_TRUE(as_panic);
}

TEST(Panic, HookSeesThePanicBeforeItUnwinds) {
  std::vector<std::string> seen;
  PanicHook previous = set_panic_hook([&](const Panic& p) { seen.push_back(p.message()); });
  EXPECT_TRUE(previous);  // the process starts with the report
  EXPECT_THROW(panic("first"), Panic);
  EXPECT_THROW(check(false, "second"), Panic);
  check(true, "never");
  PanicHook mine = set_panic_hook({});
  EXPECT_THROW(panic("unreported"), Panic);  // an empty hook is allowed
  set_panic_hook(std::move(previous));
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(mine);
}

TEST(Slice, InRangeAndOutOfRange) {
  std::string_view text = "abcdef";
  EXPECT_EQ(slice(text, 1, 4), "bcd");
  EXPECT_EQ(slice(text, 6, 6), "");
  struct Case { std::size_t b, e; };
  for (Case c : {Case{0, 7}, Case{4, 3}, Case{7, 7}, Case{SIZE_MAX, 2}}) {
    EXPECT_THROW(slice(text, c.b, c.e), Panic) << c.b << ".." << c.e;
  }
  int data[3] = {1, 2, 3};
  EXPECT_EQ(slice(std::span<int>(data), 1, 3).size(), 2u);
  EXPECT_THROW(slice(std::span<int>(data), 2, 4), Panic);
}

}  // namespace
}  // namespace common
