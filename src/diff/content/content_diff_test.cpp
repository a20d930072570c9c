/*
 * Tests the choice of pair kind and the top-level diff from outside, with small archives built in
 * memory. The kinds are checked from a table of leading bytes, and the diff for its three
 * outcomes: nothing, a comparison, or an error. Nested archives also show that copies share no
 * state and that nesting is followed only so far.
 */
#include "diff/content/content_diff.h"

#include <gtest/gtest.h>

#include "testing/archive_fixtures.h"

namespace diff::content {
namespace {

namespace fixtures = test_support::fixtures;

TEST(PairKind, ByBothSides) {
  const std::string png = "\x89PNG\r\n\x1a\n";
  const std::string zip = fixtures::zip_of({{"a", "1"}});
  const std::string tar = fixtures::tar({{"a", "1"}});
  const std::string gz = fixtures::gzip("x");
  const std::string mo = "\xde\x12\x04\x95";
  const std::string qm = "\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd";
  // The length is given because the bytes include zeros; without it the string would end at the
  // first one and be empty.
  const std::string ttf = std::string("\x00\x01\x00\x00\x00\x05", 6);
  struct Case {
    const char* what;
    std::string before, after;
    PairKind kind;
  };
  // A lone side decides the kind by itself; two sides must agree on picture or container, and
  // containers on the family as well.
  const Case cases[] = {
      {"two empty files", "", "", PairKind::not_content()},
      {"added picture", "", png, PairKind::picture()},
      {"added archive", "", zip, PairKind::container(Family::Archives)},
      {"removed text", "text", "", PairKind::not_content()},
      {"picture against archive", png, zip, PairKind::not_content()},
      {"zip against tar", zip, tar, PairKind::container(Family::Archives)},
      {"tar against gzip", tar, gz, PairKind::container(Family::Archives)},
      {"mo against qm", mo, qm, PairKind::container(Family::Catalogs)},
      {"font against catalog", ttf, mo, PairKind::not_content()},
      {"text against pdf", "text", "%PDF-1.4", PairKind::not_content()},
  };
  for (const Case& c : cases) EXPECT_EQ(pair_kind(c.before, c.after), c.kind) << c.what;
}

TEST(ContentDiff, NotContentHasNoComparisonAndCopiesAreDeep) {
  // The dereference takes the value of a successful result, so this checks for an empty optional,
  // not for a failure.
  EXPECT_FALSE(*diff("", ""));
  EXPECT_FALSE(*diff("a", "b"));
  auto nested = diff(fixtures::zip_of({{"in.zip", fixtures::zip_of({{"x", "1\n"}})}}),
                     fixtures::zip_of({{"in.zip", fixtures::zip_of({{"x", "2\n"}})}}));
  ASSERT_TRUE(nested && *nested);
  ContentDiff copy = **nested;
  auto& inner = std::get<container::ContentDetail>(
      *std::get<container::ContainerDiff>(copy.value).members[0].detail);
  auto& original = std::get<container::ContentDetail>(
      *std::get<container::ContainerDiff>((*nested)->value).members[0].detail);
  EXPECT_NE(inner.content.get(), original.content.get());
  // Writes through the copy; the original must keep its count of 0, as its only member changed.
  std::get<container::ContainerDiff>(inner.content->value).unchanged = 99;
  EXPECT_EQ(std::get<container::ContainerDiff>(original.content->value).unchanged, 0u);
}

// Streams of streams far deeper than any real file: followed only to the
// nesting limit, then compared as bytes.
TEST(ContentDiff, ADeepNestOfStreamsStopsAtTheDepthLimit) {
  std::string before = "1\n", after = "2\n";
  for (int i = 0; i < 40; ++i) {
    before = fixtures::gzip(before);
    after = fixtures::gzip(after);
  }
  auto nested = diff(before, after);
  ASSERT_TRUE(nested && *nested) << (nested ? "" : nested.error().message());
  unsigned depth = 0;
  const ContentDiff* level = &**nested;
  // Goes down one container per round, each with a single member, until a member's detail is no
  // longer a nested content diff.
  for (;;) {
    ++depth;
    const auto& members = std::get<container::ContainerDiff>(level->value).members;
    ASSERT_EQ(members.size(), 1u);
    ASSERT_TRUE(members[0].detail);
    const auto* inner = std::get_if<container::ContentDetail>(&*members[0].detail);
    if (!inner) break;
    level = inner->content.get();
  }
  // The pair itself and the levels below it that are followed.
  EXPECT_EQ(depth, kMaxDepth + 1);
}

// The first side starts like a zip, so the pair passes as Archives and fails only on decoding.
// That has to surface as an error, not as a pair that is not content.
TEST(ContentDiff, ADecodingFailureIsTheError) {
  auto failed = diff("PK\x03\x04 broken", fixtures::zip_of({{"a", "1"}}));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().chain().front(), "reading the zip's directory");
}

}  // namespace
}  // namespace diff::content
