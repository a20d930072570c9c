/*
 * Runs diff jobs on C files in a temporary directory, directly through run_diff_job() and then
 * through DiffJobs with an action channel. The probe set with job::set_diff_probe() is called
 * inside a job, which lets a test make the job fail or hold it still. The probe is shared by the
 * process, so TearDown() removes it after each test.
 */
#include "tui/app/diff_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "testing/temp_dir.h"
#include "tui/job/diff_computation.h"

namespace tui::app {
namespace {

class DiffJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("a.c", "int f(void) { return 1; }\n");
    dir_.write("b.c", "int f(void) { return 2; }\n");
  }
  // A probe may capture the test's locals by reference, so it must not stay set once they are
  // gone.
  void TearDown() override { job::set_diff_probe({}); }
  std::string path(const char* name) const { return (dir_.path() / name).string(); }
  test_support::TempDir dir_;
};

TEST_F(DiffJobTest, ReportsTheDiffOrTheReadError) {
  auto ready = run_diff_job({path("a.c"), path("b.c"), {}, 1, {}});
  ASSERT_TRUE(std::holds_alternative<actions::DiffReadyOutcome>(ready));
  const auto& outcome = std::get<actions::DiffReadyOutcome>(ready);
  EXPECT_FALSE(outcome.data.after_ranges.empty());
  // Coloured on the job, for the very texts and settings the viewer shows.
  ASSERT_TRUE(outcome.highlight);
  // Index 1 is the after side. The colours must match its text, language and settings; the empty
  // settings are the same as in the request.
  EXPECT_TRUE((*outcome.highlight)[1].reusable_for(outcome.data.after_contents, code::Language::C, {}));
  EXPECT_FALSE((*outcome.highlight)[1].lines.empty());

  auto failed = run_diff_job({path("missing.c"), path("b.c"), {}, 1, {}});
  ASSERT_TRUE(std::holds_alternative<actions::DiffFailedOutcome>(failed));
  // The reason too, not only which file.
  EXPECT_EQ(std::get<actions::DiffFailedOutcome>(failed).message,
            "Failed to read file " + path("missing.c") + ": No such file or directory");
}

// Long texts are not held back for their colours: the viewer asks for them.
TEST_F(DiffJobTest, LongTextsComeWithoutColours) {
  std::string before, after;
  // 600 lines a side make 1200 together, above the limit of 1000 that is taken over both texts;
  // one side alone would stay below it.
  for (int i = 0; i < 600; ++i) {
    before += "int f" + std::to_string(i) + "(void) { return 1; }\n";
    // Every fiftieth line differs, from 0 to 550, which gives 12 changes.
    after += "int f" + std::to_string(i) + "(void) { return " + std::to_string(i % 50 ? 1 : 2) + "; }\n";
  }
  dir_.write("long_a.c", before);
  dir_.write("long_b.c", after);
  auto ready = run_diff_job({path("long_a.c"), path("long_b.c"), {}, 1, {}});
  ASSERT_TRUE(std::holds_alternative<actions::DiffReadyOutcome>(ready));
  const auto& outcome = std::get<actions::DiffReadyOutcome>(ready);
  EXPECT_FALSE(outcome.data.after_ranges.empty());
  EXPECT_FALSE(outcome.highlight);
}

TEST_F(DiffJobTest, AnInternalFailureBecomesAFailedOutcome) {
  // The failure is raised inside the job. run_diff_job() has to catch it and return its message
  // behind a fixed prefix.
  job::set_diff_probe([] { common::panic("probe"); });
  auto failed = run_diff_job({path("a.c"), path("b.c"), {}, 1, {}});
  ASSERT_TRUE(std::holds_alternative<actions::DiffFailedOutcome>(failed));
  EXPECT_EQ(std::get<actions::DiffFailedOutcome>(failed).message, "internal error while diffing: probe");
}

// While one job runs, a newer request takes the waiting one's place.
TEST_F(DiffJobTest, OneRunsOneWaitsTheNewestWins) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Only the first job to reach the probe sees 0 and waits; later ones pass straight through.
  std::atomic<int> started{0};
  job::set_diff_probe([&] {
    if (started++ == 0) released.wait();
  });
  auto [tx, rx] = actions::channel();
  DiffJobs jobs;
  jobs.submit({path("a.c"), path("b.c"), {}, 1, {}}, tx);
  while (started.load() == 0) std::this_thread::yield();
  // The first job is already inside the probe, so it counts as running. Request 2 therefore waits,
  // and request 3 replaces it.
  jobs.submit({path("a.c"), path("b.c"), {}, 2, {}}, tx);
  jobs.submit({path("a.c"), path("b.c"), {}, 3, {}}, tx);
  release.set_value();
  std::vector<std::uint64_t> seen;
  // Bounds the wait, so a lost report fails the comparison below and does not hang the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (seen.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    if (auto a = rx.try_recv()) {
      seen.push_back(std::get<actions::DiffComputed>(*a).generation);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 3}));
  while (jobs.busy()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Checked once no job is left, when a late report from request 2 would already be in the
  // channel.
  EXPECT_FALSE(rx.try_recv());
}

}  // namespace
}  // namespace tui::app
