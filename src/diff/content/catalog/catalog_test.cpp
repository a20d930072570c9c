/*
 * Checks the parts the catalog parsers share: key joining and escaping, duplicate handling and
 * hashing in Catalog, and the text budget at its edges.
 */
#include "diff/content/catalog/catalog.h"

#include <gtest/gtest.h>

#include "code/hash.h"

namespace diff::content::catalog {
namespace {

TEST(CatalogKey, JoinsNonEmptyPartsAndEscapesControls) {
  struct Case {
    std::vector<std::string_view> parts;
    std::string want;
  };
  const Case cases[] = {
      {{"menu", "Open"}, "menu | Open"},          {{"", "Open"}, "Open"},
      {{"ctx", "", "note"}, "ctx | note"},        {{"", "", ""}, ""},
      {{"a\nb", "c\rd\te"}, "a\\nb | c\\rd\\te"},
  };
  for (const Case& c : cases) {
    // An initializer_list has its length fixed where it is written, so the two- and three-part
    // calls are spelled out.
    std::string got = c.parts.size() == 2 ? key({c.parts[0], c.parts[1]})
                                          : key({c.parts[0], c.parts[1], c.parts[2]});
    EXPECT_EQ(got, c.want);
  }
}

TEST(Catalog, KeepsTheFirstOfEachKeyAndHashesTextsOnly) {
  // The second "a" is dropped, so "c" lands at index 2 and the count is 3.
  Catalog c("MO", 99, {{"a", "same"}, {"b", "same"}, {"a", "later"}, {"c", ""}});
  EXPECT_EQ(c.info(), (container::ContainerInfo{"MO", 99, 3}));
  ASSERT_EQ(c.members().size(), 3u);
  EXPECT_EQ(c.members()[0].name, "a");
  EXPECT_EQ(c.members()[0].hash, c.members()[1].hash);
  EXPECT_EQ(c.members()[0].hash, code::hash::MetroHash64::hash("same"));
  EXPECT_EQ(std::get<container::TextContent>(*c.open(0)).text, "same");
  EXPECT_EQ(std::get<container::TextContent>(*c.open(2)).text, "");
}

TEST(CatalogTextLimit, FourTimesTheFilePlusOneMebibyteAtMost256) {
  EXPECT_EQ(text_limit(0), 1u << 20);
  EXPECT_EQ(text_limit(100), 400u + (1u << 20));
  EXPECT_EQ(text_limit(std::uint64_t{1} << 40), 1u << 28);
  // Without saturation, four times this size would wrap before the cap is taken.
  EXPECT_EQ(text_limit(~std::uint64_t{0}), 1u << 28);
  std::uint64_t total = 0;
  // Reaching the limit exactly still passes; the next call adds one byte to the same total and
  // fails.
  EXPECT_TRUE(count_text(total, 10, 10));
  auto over = count_text(total, 1, 10);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message(), "a catalog of more than 10 bytes of text");
}

}  // namespace
}  // namespace diff::content::catalog
