// SVG bytes through the pre-scan and the parse with its self-contained
// test (embedded SVGs included), then a self-contained drawing rasterised
// small, as the picture diff would at a larger size.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "diff/content/svg.h"
#include "fuzz/fuzz_input.h"

// The renderer's SAX handler keeps the value of a declared entity past the
// parse; the leak is the library's, once per entity.
extern "C" const char* __lsan_default_suppressions() { return "leak:xmlParseEntityValue\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace svg = diff::content::svg;
  const auto bytes = fuzz::bytes_of(data, size);
  (void)svg::mentions_svg(bytes);
  auto parsed = svg::parse(bytes, true);
  if (!parsed || !(*parsed)->self_contained) return 0;
  const svg::Tree& tree = *(*parsed)->tree;
  const float longest = std::max({tree.width(), tree.height(), 1.0f});
  (void)svg::rasterize(tree, std::min(1.0f, 64.0f / longest));
  return 0;
}
