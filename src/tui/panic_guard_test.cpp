/*
 * Checks the guard counts on main and worker threads, the text made from caught payloads, and when
 * the quiet hook stays silent. The counts are process-wide, so the tests rely on each guard being
 * gone before the next test starts. The QuietHook fixture replaces the process hook with one that
 * records messages, and restores it afterwards.
 */
#include "tui/panic_guard.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/thread.h"

namespace tui::panic_guard {
namespace {

// The new thread holds no guard of its own, so the answer depends on RUNNING alone.
bool contained_on_worker() {
  auto worker = common::spawn({"guard-test"}, [] { return is_contained(); });
  return worker->join();
}

TEST(PanicGuard, WithoutGuardsNothingIsContained) {
  ASSERT_EQ(RUNNING.load(), 0u);
  EXPECT_FALSE(is_contained());
  EXPECT_FALSE(contained_on_worker());
}

TEST(PanicGuard, MainThreadCountsOnlyThroughItsOwnGuards) {
  {
    Running outer;
    EXPECT_TRUE(is_contained());
    EXPECT_TRUE(contained_on_worker());  // started inside the section
    {
      Running inner;
      EXPECT_EQ(HERE, 2u);
      EXPECT_EQ(RUNNING.load(), 2u);
    }
    EXPECT_EQ(HERE, 1u);
  }
  EXPECT_EQ(HERE, 0u);
  EXPECT_EQ(RUNNING.load(), 0u);

  // A guard held by a worker leaves the main thread uncontained.
  std::optional<bool> main_contained;
  auto worker = common::spawn({"guard-holder"}, [&] {
    Running guard;
    // The probe thread has HERE at 0 but sees the holder's guard in RUNNING, so it counts as
    // contained.
    main_contained = common::spawn({"guard-probe"}, [] { return is_contained(); })->join();
    // The return value is taken before guard is destroyed, hence the 1 expected from join.
    return HERE;
  });
  EXPECT_EQ(worker->join(), 1u);
  EXPECT_EQ(main_contained, true);
  EXPECT_FALSE(is_contained());
}

TEST(PanicGuard, MessageOfEachPayload) {
  auto thrown = [](auto&& raise) {
    try {
      raise();
    } catch (...) {
      return message(std::current_exception());
    }
    return std::string("nothing thrown");
  };
  EXPECT_EQ(thrown([] { common::panic("broken invariant"); }), "broken invariant");
  EXPECT_EQ(thrown([] { throw std::runtime_error("from the library"); }), "from the library");
  EXPECT_EQ(thrown([] { throw std::string("owned text"); }), "owned text");
  EXPECT_EQ(thrown([] { throw "fixed text"; }), "fixed text");
  // An int matches none of the typed handlers and falls to the catch-all.
  EXPECT_EQ(thrown([] { throw 42; }), "unknown panic");
  EXPECT_EQ(message(nullptr), "unknown panic");
}

TEST(PanicGuard, BacktraceVariableAsksForReports) {
  struct Case {
    const char* value;
    bool wanted;
  } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"full", true}};
  for (const Case& c : cases) EXPECT_EQ(reports_wanted(c.value), c.wanted) << (c.value ? c.value : "unset");
}

// The quiet hook around a recording hook, installed for the test's length.
class QuietHook : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = common::set_panic_hook(quiet_hook([this](const common::Panic& p) {
      reported_.push_back(p.message());
    }));
  }
  void TearDown() override {
    // The installed hook captures this, so it has to be replaced before the fixture is destroyed.
    common::set_panic_hook(std::move(previous_));
    unsetenv("VELTRANE_BACKTRACE");
  }
  // Panics on a worker inside a guarded section and returns what was reported.
  std::vector<std::string> panic_in_guarded_worker() {
    reported_.clear();
    // The guard sits on the test thread and must outlive the join; the worker is contained only
    // because RUNNING is 1 when it panics.
    Running guard;
    auto worker = common::spawn({"guard-worker"}, [] { common::panic("worker failed"); });
    EXPECT_THROW(worker->join(), common::Panic);
    return reported_;
  }

  common::PanicHook previous_;
  std::vector<std::string> reported_;
};

TEST_F(QuietHook, ContainedFailuresAreSilentUnlessReportsAreAsked) {
  unsetenv("VELTRANE_BACKTRACE");
  EXPECT_TRUE(panic_in_guarded_worker().empty());
  setenv("VELTRANE_BACKTRACE", "0", 1);
  EXPECT_TRUE(panic_in_guarded_worker().empty());
  setenv("VELTRANE_BACKTRACE", "1", 1);
  EXPECT_EQ(panic_in_guarded_worker(), std::vector<std::string>{"worker failed"});
}

TEST_F(QuietHook, FailuresOutsideGuardsReachThePreviousHook) {
  unsetenv("VELTRANE_BACKTRACE");
  // With no guard alive the hook passes the panic on to the recorder, and the exception still
  // reaches the caller.
  EXPECT_THROW(common::panic("uncontained"), common::Panic);
  EXPECT_EQ(reported_, std::vector<std::string>{"uncontained"});
}

}  // namespace
}  // namespace tui::panic_guard
