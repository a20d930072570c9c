/*
 * Drives parse, parsed and rasterize with small SVG strings built in memory and checks the
 * self_contained flag, error texts, pointer identity and single RGBA bytes. The string builders
 * supply a root element and embedded data URLs, so a case spells out little more than the markup
 * it is about. Parsing tests stop at the Parsed record; raster tests go on to pass its tree to
 * rasterize. Tests that are not about the cache call parse directly, so they do not depend on what
 * earlier inputs left in the process-wide cache.
 */
#include "diff/content/svg.h"

#include <fmt/format.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_dir.h"

// The SVG renderer's SAX handler keeps the value of a declared entity past
// the parse; the leak is the library's, once per entity.
extern "C" const char* __lsan_default_suppressions() { return "leak:xmlParseEntityValue\n"; }

namespace diff::content::svg {
namespace {

// The root declares both the SVG and the xlink namespace, so a body may use either href or
// xlink:href. `size` is pasted in as raw attribute text, which lets a caller give a viewBox in
// place of width and height.
std::string drawing(std::string_view body, std::string_view size = R"(width="10" height="10")") {
  return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" {}>{}</svg>)",
                     size, body);
}

// GLib hands back a newly allocated string that the caller owns, so it is freed only after fmt has
// copied it into `out`.
std::string data_url(std::string_view type, std::string_view bytes) {
  gchar* b64 = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out = fmt::format("data:{};base64,{}", type, b64);
  g_free(b64);
  return out;
}

TEST(Svg, SelfContainedOnlyWithItsOwnVectors) {
  const std::string rect = drawing(R"(<rect width="5" height="5" fill="red"/>)");
  // One level of embedding already; wrapping this in a further image below makes two, one more
  // than self_contained allows.
  const std::string nested_twice =
      drawing(fmt::format(R"(<image width="4" height="4" href="{}"/>)", data_url("image/svg+xml", rect)));
  struct Case {
    const char* what;
    std::string svg;
    bool self_contained;
  };
  // The namespace cases pull in opposite directions: a text element with no namespace counts as
  // text, while one bound to a foreign namespace is ignored. The entity case shows that the test
  // looks at the expanded document, since the text element appears only in the DOCTYPE.
  const Case cases[] = {
      {"plain vectors", rect, true},
      {"text", drawing("<text>hi</text>"), false},
      {"text in no namespace", R"(<svg width="4" height="4"><g><text>hi</text></g></svg>)", false},
      {"text of another namespace", drawing(R"(<x:text xmlns:x="urn:other">hi</x:text>)"), true},
      {"foreignObject", drawing("<foreignObject/>"), false},
      {"an image file", drawing(R"(<image href="pic.png" width="4" height="4"/>)"), false},
      {"an embedded PNG", drawing(R"(<image xlink:href="data:image/png;base64,iVBORw0KGgo=" width="4" height="4"/>)"), false},
      {"an embedded drawing",
       drawing(fmt::format(R"(<image width="4" height="4" xlink:href="{}"/>)", data_url("image/svg+xml", rect))), true},
      {"an embedded drawing that embeds one",
       drawing(fmt::format(R"(<image width="4" height="4" href="{}"/>)", data_url("image/svg+xml", nested_twice))), false},
      {"a media type in capitals",
       drawing(fmt::format(R"(<image width="4" height="4" href="{}"/>)", data_url("image/SVG+xml", rect))), false},
      {"text from an entity",
       R"(<!DOCTYPE svg [<!ENTITY t "<text>hi</text>">]><svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">&t;</svg>)",
       false},
  };
  for (const Case& c : cases) {
    auto p = parse(c.svg, true);
    ASSERT_TRUE(p) << c.what << ": " << p.error().message();
    EXPECT_EQ((*p)->self_contained, c.self_contained) << c.what;
  }
}

TEST(Svg, AnOutsideFileIsNeverRead) {
  test_support::TempDir dir;
  const std::string secret = (dir.path() / "secret.txt").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before parse could look for it.
  std::ofstream(secret) << "<text>secret</text>";
  // If the entity were loaded, the file's text element would join the document and self_contained
  // would turn false.
  const std::string svg = fmt::format(
      R"(<!DOCTYPE svg [<!ENTITY x SYSTEM "file://{}">]><svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><desc>&x;</desc></svg>)",
      secret);
  auto p = parse(svg, true);
  // Both outcomes are accepted: refusing the document, or parsing it without the file's contents.
  // Only the second leaves a flag to check.
  if (p) {
    EXPECT_TRUE((*p)->self_contained) << "the entity's text element was not read";
  }
}

TEST(Svg, TheCacheSharesParsesAndKeepsFour) {
  const std::string first = drawing("<circle r='1'/>", R"(width="3" height="3")");
  auto a = parsed(first);
  auto b = parsed(first);
  ASSERT_TRUE(a && b);
  // Equal addresses show one shared parse, not merely two equal ones.
  EXPECT_EQ(a->get(), b->get());
  // Widths 40 to 43 make four distinct inputs, just enough to push `first` out of a cache of four.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(parsed(drawing("", fmt::format(R"(width="{}" height="3")", 40 + i))));
  auto again = parsed(first);
  ASSERT_TRUE(again);
  // `a` still owns the old parse, so its address cannot be reused and a differing pointer really
  // means a second parse.
  EXPECT_NE(again->get(), a->get());
}

TEST(Svg, NotUtf8FailsAndTheFailureIsCached) {
  // The bytes 0xFF and 0xFE never occur in valid UTF-8.
  const std::string bad = "<svg>\xff\xfe</svg>";
  auto first = parsed(bad);
  ASSERT_FALSE(first);
  EXPECT_TRUE(first.error().message().starts_with("an SVG that is not UTF-8: ")) << first.error().message();
  auto second = parsed(bad);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().message(), first.error().message());
  EXPECT_FALSE(parsed("<svg"));
}

TEST(Svg, RasterSizesRoundAndNeverVanish) {
  struct Case {
    const char* size;
    std::uint32_t w, h;
  };
  // At scale 1, 0.4 rounds to 0 and is raised to 1, while 100.5 rounds up to 101.
  const Case cases[] = {{R"(width="0.4" height="0.4")", 1, 1}, {R"(width="100.5" height="20")", 101, 20}};
  for (const Case& c : cases) {
    auto p = parse(drawing("", c.size), true);
    ASSERT_TRUE(p);
    auto r = rasterize(*(*p)->tree, 1.0f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width, c.w);
    EXPECT_EQ(r->height, c.h);
  }
}

TEST(Svg, EntitiesThatExpandBeyondReasonAreRefused) {
  // Ten levels of ten: a billion copies of "lol" from under 1 KB.
  std::string nested = R"(<!ENTITY l0 "lol">)";
  // Each level refers ten times to the one below, so l1 stands for 10 copies, l2 for 100 and l9
  // for 10^9.
  for (int i = 1; i <= 9; ++i) {
    std::string refs;
    for (int j = 0; j < 10; ++j) refs += fmt::format("&l{};", i - 1);
    nested += fmt::format(R"(<!ENTITY l{} "{}">)", i, refs);
  }
  // One flat entity of 20 KB used 20,000 times: 400 MB from 100 KB.
  std::string uses;
  for (int i = 0; i < 20000; ++i) uses += "&l9;";
  // Nothing is nested here, so a limit on entity depth alone would not catch this input.
  const std::string flat = fmt::format(R"(<!ENTITY l9 "{}">)", std::string(20000, 'x'));
  for (const auto& [entities, body] : {std::pair{nested, std::string("&l9;")}, std::pair{flat, uses}}) {
    // A DOCTYPE has to come before the root element, so it is put in front of the finished
    // drawing.
    auto p = parse(fmt::format("<!DOCTYPE svg [{}]>", entities) + drawing("<desc>" + body + "</desc>"), true);
    ASSERT_FALSE(p);
    // Neither input contains a cycle; excessive expansion is reported with the same words as a
    // real loop.
    EXPECT_EQ(p.error().message(), "reading the SVG: Detected an entity reference loop");
  }
}

TEST(Svg, AnEmptyViewportDrawsNothing) {
  // The second literal needs the x delimiter because the text url(#f)" contains the )" that would
  // end a plain raw string.
  const std::string blurred = R"(<filter id="f"><feGaussianBlur stdDeviation="1"/></filter>)"
                              R"x(<g filter="url(#f)"><rect width="3" height="3"/></g>)x";
  for (const char* size : {R"(width="0" height="6")", R"(width="6" height="0")", R"(viewBox="0 0 0 0")"}) {
    auto p = parse(drawing(blurred, size), true);
    ASSERT_TRUE(p) << size;
    auto r = rasterize(*(*p)->tree, 1.0f);
    ASSERT_TRUE(r) << size;
    // The expected vector takes its length from the result, so this checks for full transparency
    // whatever size an empty viewport yields.
    EXPECT_EQ(r->pixels, std::vector<std::uint8_t>(r->pixels.size(), 0)) << size;
  }
}

TEST(Svg, PixelsAreStraightAlphaOnNothing) {
  auto p = parse(drawing(R"(<rect width="2" height="4" fill="#ff0000" fill-opacity="0.502"/>)", R"(width="4" height="4")"),
                 true);
  ASSERT_TRUE(p);
  auto r = rasterize(*(*p)->tree, 2.0f);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->width, 8u);
  // Scale 2 turns the 2-unit rectangle into pixels 0 to 3 of an 8-pixel row, so pixel 0 is inside
  // and pixel 7 outside. Opacity 0.502 * 255 is about 128; red stays 255 because the alpha is
  // straight, where premultiplied red would be 128 too.
  const std::uint8_t* inside = r->pixels.data();
  EXPECT_EQ(inside[0], 255);
  EXPECT_EQ(inside[1], 0);
  EXPECT_EQ(inside[3], 128);
  const std::uint8_t* outside = r->pixels.data() + 7 * 4;
  EXPECT_EQ(std::vector<std::uint8_t>(outside, outside + 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(SvgRaster, ADrawingOverItsTimeIsNotDrawn) {
  using namespace std::chrono_literals;
  const std::string rect = R"(<rect width="10" height="10" fill="red"/>)";
  struct Case {
    const char* what;
    std::string size;
    std::chrono::steady_clock::duration allowed;
    bool drawn;
  };
  // 30 x 30 is 900 pixels and succeeds even with no time allowed; 100 x 300 is 30,000 and depends
  // on the limit.
  const Case cases[] = {
      // Small enough to draw at once: nothing is timed.
      {"small, no time", R"(width="30" height="30")", 0s, true},
      {"large, no time", R"(width="100" height="300")", 0s, false},
      {"large, a minute", R"(width="100" height="300")", 60s, true},
  };
  for (const Case& c : cases) {
    auto p = parse(drawing(rect, c.size), false);
    ASSERT_TRUE(p) << c.what;
    auto r = rasterize(*(*p)->tree, 1.0f, c.allowed);
    EXPECT_EQ(r.has_value(), c.drawn) << c.what;
    if (r) {
      EXPECT_EQ(r->pixels[0], 255) << c.what;
    } else {
      // The message quotes the allowed time; the one failing case allows 0 s, so a fixed text is
      // enough.
      EXPECT_EQ(r.error().message(), "not drawn: drawing it would take past 0 s") << c.what;
    }
  }
}

}  // namespace
}  // namespace diff::content::svg
