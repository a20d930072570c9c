/*
 * Builds NodeIndex objects from id lists and checks the mapping both ways: find turns an id into
 * its position in the list, id_at turns the position back, and an id outside the list gives
 * nullopt. A list with a repeated id must throw instead.
 */
#include "code/node_table.h"

#include <vector>

#include <gtest/gtest.h>

#include "common/panic.h"

namespace code {
namespace {

TEST(NodeIndex, FindsEveryIdAndNothingElse) {
  struct Case {
    const char* name;
    std::vector<NodeId> ids;
    std::vector<NodeId> absent;
  };
  // Needs more than 32 bits, so its distance from id 8 does too.
  const NodeId far = NodeId{1} << 40;
  const Case cases[] = {
      {"aligned addresses, siblings side by side",
       {0x7f0000001000, 0x7f0000001008, 0x7f0000001010, 0x7f0000000ff0, 0x7f0000204000},
       {0x7f0000001004, 0x7f0000001018, 0x7f0000000fe8, 0x7f0000204008, 0, 1}},
      {"small dense ids", {10, 11, 12, 13}, {9, 14, 0, 1000}},
      {"one node", {0x5000}, {0x4ff8, 0x5008, 0x5001}},
      {"ids too far apart for 32-bit keys", {8, far, far + 8}, {16, far - 8, far + 16}},
  };
  for (const Case& c : cases) {
    const NodeIndex index(c.ids);
    ASSERT_EQ(index.size(), c.ids.size()) << c.name;
    for (std::uint32_t i = 0; i < c.ids.size(); ++i) {
      EXPECT_EQ(index.find(c.ids[i]), i) << c.name;
      EXPECT_EQ(index.id_at(i), c.ids[i]) << c.name;
    }
    for (NodeId id : c.absent) EXPECT_EQ(index.find(id), std::nullopt) << c.name << " " << id;
  }
}

TEST(NodeIndex, ManyNodesCollideAndStillResolve) {
  // Runs of eight neighbours fill whole cache lines, so probes spill over.
  std::vector<NodeId> ids;
  for (NodeId run = 0; run < 5000; ++run)
    for (NodeId k = 0; k < 8; ++k) ids.push_back(0x10000 + run * 0x1000 + k * 8);
  const NodeIndex index(ids);
  for (std::uint32_t i = 0; i < ids.size(); ++i) ASSERT_EQ(index.find(ids[i]), i);
  // Run 0 holds 0x10000 to 0x10038 and run 1 starts at 0x11000, so 0x10040 is a near miss just
  // past a full run.
  EXPECT_EQ(index.find(0x10000 + 8 * 8), std::nullopt);
}

TEST(NodeIndex, AnIdListedTwicePanics) {
  // In both lists another id separates the repeats, so comparing neighbours would miss them.
  EXPECT_THROW(NodeIndex(std::vector<NodeId>{0x1000, 0x1008, 0x1000}), common::Panic);
  EXPECT_THROW(NodeIndex(std::vector<NodeId>{8, NodeId{1} << 40, 8}), common::Panic);
}

}  // namespace
}  // namespace code
