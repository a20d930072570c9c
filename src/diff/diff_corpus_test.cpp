// Whole-pipeline properties over a few real files of different languages,
// with the invariant checker after every step.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "code/code.h"
#include "diff/diff.h"
#include "diff/invariants.h"

namespace diff {
namespace {

// Without VELTRANE_SOURCE in the environment the list is empty, so the suite gets no parameters
// and its tests do not run.
std::vector<std::string> corpus() {
  const char* source = std::getenv("VELTRANE_SOURCE");
  std::vector<std::string> out;
  if (!source) return out;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) / "src/diff/testdata"))
    out.push_back(entry.path().string());
  // Directory iteration order is unspecified; sorting keeps the order of the tests stable.
  std::sort(out.begin(), out.end());
  return out;
}

// Calls the two run functions directly because they take an observer, and hands check_step to
// both. A panic from the checker is thrown again on the test's own thread by on_pipeline_stack.
Diff checked_diff(const code::Code& before, const code::Code& after) {
  return on_pipeline_stack(
      [&] { return run_finish_phase(run_pending_phase(before, after, {}, check_step), check_step); });
}

class Corpus : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so the bodies can read the tree metadata
    // without checking it again.
    auto read = code::Code::from_file(GetParam());
    ASSERT_TRUE(read) << read.error().message();
    code_ = std::move(*read);
    ASSERT_TRUE(code_.tree) << "no grammar took " << GetParam();
    // A tiny tree would satisfy the properties below almost trivially.
    ASSERT_GT(code_.metadata.ast->node_count(), 20u);
  }
  code::Code code_;
};

TEST_P(Corpus, AgainstItselfEverythingIsIdentical) {
  const Diff d = checked_diff(code_, code_);
  ASSERT_TRUE(d.ast);
  for (const auto& [key, mapping] : d.ast->mappings) {
    // Id 0 marks a missing partner, as in an insertion or deletion.
    EXPECT_NE(key.first, 0u);
    EXPECT_NE(key.second, 0u);
    EXPECT_EQ(mapping.kind, MappingKind::Identical) << fmt::format("{}", mapping.origin);
  }
  // The loop above would also pass on an empty record; the two counts force each node into a pair.
  EXPECT_EQ(d.ast->before_to_after.paired_count(), code_.metadata.ast->node_count());
  EXPECT_EQ(d.ast->after_to_before.paired_count(), code_.metadata.ast->node_count());
}

TEST_P(Corpus, AgainstAnEmptyFileEverythingIsInsertedOrDeleted) {
  const code::Code empty = code::Code::from_string("", code_.language());
  for (bool inserted : {true, false}) {
    const code::Code& before = inserted ? empty : code_;
    const code::Code& after = inserted ? code_ : empty;
    const Diff d = checked_diff(before, after);
    ASSERT_TRUE(d.ast);
    // Every node of the file but its root is recorded; the roots may pair.
    const DirectionMap& held = inserted ? d.ast->after_to_before : d.ast->before_to_after;
    const code::ASTMetadata& meta = *code_.metadata.ast;
    for (std::uint32_t i = 1; i < meta.node_count(); ++i) {
      const auto found = d.ast->mapping_for_node(meta.index->id_at(i));
      ASSERT_TRUE(found) << i;
      EXPECT_EQ(found->first, 0u) << i;
      EXPECT_EQ(found->second.kind, inserted ? MappingKind::Insert : MappingKind::Delete) << i;
    }
    // The root must be recorded too, whether or not it is the one node allowed a partner.
    EXPECT_EQ(held.node_count(), meta.node_count());
    EXPECT_LE(held.paired_count(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(corpus()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = std::filesystem::path(info.param).filename().string();
                           // GoogleTest takes only letters, digits and underscores here: "a-b.py"
                           // becomes "a_b_py". Names must stay unique, so "a.b.py" could not join
                           // it.
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

}  // namespace
}  // namespace diff
