/*
 * Checks the hash functions against published values, and the helpers against results worked out
 * by hand. The incremental tests compare input fed in pieces with a single call, since both must
 * agree wherever the pieces are cut. The table tests use small id lists, so order, duplicates and
 * short input can be read off directly.
 */
#include "code/hash.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace code::hash {
namespace {

constexpr std::string_view kTestString =
    "012345678901234567890123456789012345678901234567890123456789012";

TEST(MetroHash64, PublishedTestVectors) {
  // The reference vectors are the hash's bytes in memory, little-endian.
  EXPECT_EQ(MetroHash64::hash(kTestString, 0), 0xAD4B7006AE3D756Bull);
  // The same text under another seed shows that the seed reaches the result.
  EXPECT_EQ(MetroHash64::hash(kTestString, 1), 0xDFB8B9F41C480D3Bull);
}

TEST(MetroHash64, IncrementalEqualsOneCall) {
  std::string input;
  // i * 7 % 26 stays in 0..25, so the bytes are lower-case letters; 7 and 26 share no factor, so
  // the pattern repeats after 26 bytes and not at block boundaries.
  for (int i = 0; i < 100; ++i) input.push_back(static_cast<char>('a' + i * 7 % 26));
  // Every length crosses each tail branch (16, 8, 4, 2, 1) with and without
  // full 32-byte blocks; every split point crosses the buffer boundary.
  for (std::size_t len = 0; len <= input.size(); ++len) {
    std::string_view whole = std::string_view(input).substr(0, len);
    std::uint64_t expected = MetroHash64::hash(whole);
    // Feeds three pieces: cut bytes, one byte, and the rest. At cut == len the last two are empty;
    // the min keeps substr from throwing on a start past the end.
    for (std::size_t cut = 0; cut <= len; cut += 5) {
      MetroHash64 h;
      h.update(whole.substr(0, cut));
      h.update(whole.substr(cut, 1));
      h.update(whole.substr(std::min(cut + 1, len)));
      ASSERT_EQ(h.finish(), expected) << len << " " << cut;
    }
  }
  MetroHash64 h;
  h.update(kTestString.substr(0, 40));
  std::uint64_t mid = h.finish();
  EXPECT_EQ(mid, MetroHash64::hash(kTestString.substr(0, 40)));  // finish leaves the state
  // Resumes with 8 bytes buffered and adds 23, which ends at 31 without completing the second
  // block.
  h.update(kTestString.substr(40));
  EXPECT_EQ(h.finish(), 0xAD4B7006AE3D756Bull);
}

TEST(MetroHash64, NothingFromNowhereChangesNothing) {
  // An empty vector's data() is null; after a partial block it once
  // reached memcpy.
  const std::vector<unsigned char> empty;
  MetroHash64 h;
  // Leaves 3 bytes in the buffer, so the empty calls below meet a partly filled one.
  h.update("abc", 3);
  h.update(empty.data(), empty.size());
  h.update(nullptr, 0);
  EXPECT_EQ(h.finish(), MetroHash64::hash("abc"));
}

TEST(MetroHash64, IntegersAreLittleEndian) {
  MetroHash64 h;
  h.write_u16(0x0102);
  h.write_u64(0x0807060504030201ull);
  // 0x0102 is fed as 02 01, then the eight bytes 01 to 08. No byte is zero, so the literal's
  // length is the full 10.
  EXPECT_EQ(h.finish(), MetroHash64::hash("\x02\x01\x01\x02\x03\x04\x05\x06\x07\x08"));
}

TEST(SplitMix64, PublishedSequenceForSeed1234567) {
  const std::uint64_t expected[] = {6457827717110365317ull, 3203168211198807973ull,
                                    9817491932198370423ull, 4593380528125082431ull,
                                    16408922859458223821ull};
  std::uint64_t state = 1234567;
  for (std::uint64_t want : expected) {
    EXPECT_EQ(splitmix64(state), want);
    // splitmix64 adds this step to its own copy of the argument, so the test moves the generator's
    // state itself.
    state += 0x9E3779B97F4A7C15ull;
  }
}

TEST(WriteSortedChildHashes, FeedsAscendingUnsigned) {
  const std::uint64_t hashes[] = {0, 0xFFFFFFFFFFFFFFFFull, 5, 3, 7};
  // Picks all ones, 7 and 5, leaving out positions 0 and 3. A signed sort would put all ones
  // first, as -1.
  const std::uint32_t children[] = {1, 4, 2};
  MetroHash64 h;
  write_sorted_child_hashes(h, children, hashes);
  MetroHash64 expected;
  expected.write_u64(5);
  expected.write_u64(7);
  expected.write_u64(0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(h.finish(), expected.finish());

  // Wider than the inline buffer.
  std::vector<std::uint64_t> many(40);
  std::vector<std::uint32_t> all(40);
  // Values fall from 100 to 61, so sorting has to reverse them; 40 children exceed the 32 inline
  // slots and take the heap path.
  for (std::uint32_t i = 0; i < 40; ++i) many[i] = 100 - i, all[i] = i;
  MetroHash64 wide, wide_expected;
  write_sorted_child_hashes(wide, all, many);
  for (std::uint32_t i = 0; i < 40; ++i) wide_expected.write_u64(61 + i);
  EXPECT_EQ(wide.finish(), wide_expected.finish());
}

TEST(RecordHashes, ReversePreorderAndShortInput) {
  auto index = std::make_shared<const NodeIndex>(std::vector<NodeId>{10, 11, 12, 13});
  NodeTable<std::uint64_t> table;
  HashIndex by_hash;
  std::vector<std::uint64_t> hashes = {7, 8, 7, 7};
  record_hashes(index, hashes, table, by_hash);
  EXPECT_EQ(table.at(12), 7u);
  std::vector<NodeId> sevens(by_hash.find(7).begin(), by_hash.find(7).end());
  // Nodes 10, 12 and 13 share hash 7 and come back last first.
  EXPECT_EQ(sevens, (std::vector<NodeId>{13, 12, 10}));
  EXPECT_EQ(by_hash.size(), 2u);
  EXPECT_TRUE(by_hash.find(9).empty());

  // Only min(records, hashes) take part; earlier contents are replaced.
  std::vector<std::uint64_t> two = {1, 1};
  // Four ids meet two hashes, so nodes 10 and 11 remain and 12 drops out of the table.
  record_hashes(index, two, table, by_hash);
  EXPECT_EQ(table.size(), 2u);
  EXPECT_FALSE(table.contains(12));
  EXPECT_FALSE(by_hash.contains(7));
  std::vector<NodeId> ones(by_hash.find(1).begin(), by_hash.find(1).end());
  EXPECT_EQ(ones, (std::vector<NodeId>{11, 10}));
}

}  // namespace
}  // namespace code::hash
