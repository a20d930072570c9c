/*
 * Pins down the exact rows alignment yields for matching by name, absent sides and ordered
 * containers, then how a loaded container hashes its entries. Inputs are short strings expanded by
 * `of`, and `Ordered` wraps the same data but reports that its order matters, which lets alignment
 * go by hashes once the lengths differ.
 */
#include "diff/content/container/align.h"

#include <gtest/gtest.h>

#include "diff/content/container/loaded.h"

namespace diff::content::container {
namespace {

// Members named by letters; a letter's content is its upper-case form
// unless given as "name=content".
Loaded of(std::vector<std::string> listed) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& item : listed) {
    const auto eq = item.find('=');
    if (eq == std::string::npos) {
      // Without "=" the content is the name plus "!", so "a" holds "a!" and hashes the same on
      // both sides.
      entries.emplace_back(item, item + "!");
    } else {
      entries.emplace_back(item.substr(0, eq), item.substr(eq + 1));
    }
  }
  return Loaded("TEST", 0, std::move(entries));
}

class Ordered final : public Container {
 public:
  explicit Ordered(std::vector<std::string> listed) : loaded_(of(std::move(listed))) {}
  const ContainerInfo& info() const override { return loaded_.info(); }
  std::span<const Member> members() const override { return loaded_.members(); }
  common::Result<MemberContent> open(std::size_t i) const override { return loaded_.open(i); }
  bool ordered() const override { return true; }

 private:
  Loaded loaded_;
};

constexpr auto S = MemberStatus::Same;
constexpr auto C = MemberStatus::Changed;
constexpr auto A = MemberStatus::Added;
constexpr auto R = MemberStatus::Removed;
constexpr std::optional<std::size_t> none = std::nullopt;

TEST(Align, ByName) {
  struct Case {
    const char* what;
    std::vector<std::string> before, after;
    std::vector<Aligned> rows;
  };
  // Rows read as before index, after index, status. In the first case "b" is gone and the last
  // survivor ahead of it is "a", at after index 0, so its row follows that one. With duplicates
  // both after entries find before index 1, the last "d".
  const Case cases[] = {
      {"removed member placed after its predecessor",
       {"a", "b", "c"},
       {"a", "c", "d"},
       {{0, 0, S}, {1, none, R}, {2, 1, S}, {none, 2, A}}},
      {"leading removed members come first", {"x", "a"}, {"a"}, {{0, none, R}, {1, 0, S}}},
      {"changed by hash", {"a=1"}, {"a=2"}, {{0, 0, C}}},
      {"a rename with the same content is a removal and an addition",
       {"old=same"},
       {"new=same"},
       {{0, none, R}, {none, 0, A}}},
      {"order does not matter", {"a", "b"}, {"b", "a"}, {{1, 0, S}, {0, 1, S}}},
      {"duplicates pair with the last before member",
       {"d=1", "d=2", "z"},
       {"d=2", "d=2"},
       {{1, 0, S}, {1, 1, S}, {2, none, R}}},
  };
  for (const Case& c : cases) {
    Loaded before = of(c.before), after = of(c.after);
    EXPECT_EQ(align(&before, &after), c.rows) << c.what;
  }
}

TEST(Align, AbsentSides) {
  Loaded two = of({"a", "b"});
  EXPECT_EQ(align(nullptr, &two), (std::vector<Aligned>{{none, 0, A}, {none, 1, A}}));
  EXPECT_EQ(align(&two, nullptr), (std::vector<Aligned>{{0, none, R}, {1, none, R}}));
  EXPECT_TRUE(align(nullptr, nullptr).empty());
}

TEST(Align, OrderedContainersOfDifferentLengthsByHashes) {
  Ordered before({"page 1=A", "page 2=B", "page 3=C"});
  Ordered after({"page 1=A", "page 2=X", "page 3=B", "page 4=C"});
  // The inserted page shifts the later names by one. By name, pages 2 and 3 would both look
  // changed; by hash B and C stay paired and only X is added.
  EXPECT_EQ(align(&before, &after),
            (std::vector<Aligned>{{0, 0, S}, {none, 1, A}, {1, 2, S}, {2, 3, S}}));
  // B A C -> C C: the common last page anchors, the first pages pair up.
  Ordered bac({"1=B", "2=A", "3=C"});
  Ordered cc({"1=C", "2=C"});
  EXPECT_EQ(align(&bac, &cc), (std::vector<Aligned>{{0, 0, C}, {1, none, R}, {2, 1, S}}));
  // On a tie a before entry is dropped first.
  Ordered ab({"1=A", "2=B"});
  Ordered bac2({"1=B", "2=A", "3=C"});
  EXPECT_EQ(align(&ab, &bac2), (std::vector<Aligned>{{0, none, R}, {1, 0, S}, {none, 1, A}, {none, 2, A}}));
  // Equal lengths go by name even when both sides are ordered, so Z is a change to page 2.
  Ordered same_length({"page 1=A", "page 2=Z", "page 3=C"});
  EXPECT_EQ(align(&before, &same_length), (std::vector<Aligned>{{0, 0, S}, {1, 1, C}, {2, 2, S}}));
}

TEST(Loaded, HashesContentOnlyAndKeepsEveryEntry) {
  Loaded empty("TAR", 0, {});
  EXPECT_EQ(empty.info().members, 0u);
  // The second "a" stays a member of its own, and "e=" is an entry with no bytes that still opens.
  Loaded c = of({"a=same", "b=same", "a=other", "e="});
  ASSERT_EQ(c.members().size(), 4u);
  EXPECT_EQ(c.members()[0].hash, c.members()[1].hash);
  EXPECT_NE(c.members()[0].hash, c.members()[2].hash);
  EXPECT_EQ(std::get<BytesContent>(*c.open(3)).bytes, "");
  EXPECT_FALSE(c.ordered());
}

}  // namespace
}  // namespace diff::content::container
