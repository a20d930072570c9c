/*
 * Hashes what a page draws: its content streams, then its size and rotation, then its XObjects
 * sorted by name, all fed to one MetroHash64 in that order. Content goes in decoded while the
 * limits allow, and raw from the first stream that gives no decoded size, which also makes the
 * page not drawable. Decoded content and the raw XObject bytes draw on the same budget, passed by
 * reference, so what one page spends is gone for the next one that shares it.
 */
#include "diff/content/pdf/page_hash.h"

#include <algorithm>
#include <bit>
#include <string>
#include <utility>
#include <vector>

#include "code/hash.h"
#include "diff/content/pdf/context.h"
#include "diff/content/pdf/decode_counted.h"

namespace diff::content::pdf {

namespace {

// Both sides of the nearest 32-bit floats to 210 mm and 297 mm.
constexpr float kA4Width = 595.27557f;
constexpr float kA4Height = 841.88977f;
// A box side must be above this to count; otherwise page_size takes A4 for the whole box.
constexpr float kNoExtent = 0.000244140625f;

void hash_float(code::hash::MetroHash64& hasher, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  // Shifting puts the low byte first on every machine, so the hash does not depend on byte order:
  // 1.0f is 0x3F800000 and goes in as 00 00 80 3F.
  unsigned char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
  hasher.update(bytes, 4);
}

common::Result<std::vector<pdf_obj*>> content_streams(fz_context* ctx, pdf_obj* page) {
  std::vector<pdf_obj*> out;
  pdf_obj* contents = nullptr;
  // Stays -1 when Contents is neither an array nor a stream, so nothing below is added and the
  // page is hashed without content.
  int count = -1;
  auto read = attempt(ctx, [&] {
    contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    if (pdf_is_array(ctx, contents)) {
      count = pdf_array_len(ctx, contents);
    } else if (pdf_is_stream(ctx, contents)) {
      count = 0;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  if (count == 0) out.push_back(contents);
  for (int i = 0; i < count; ++i) {
    pdf_obj* item = nullptr;
    bool stream = false;
    auto got = attempt(ctx, [&] {
      item = pdf_array_get(ctx, contents, i);
      stream = pdf_is_stream(ctx, item);
    });
    if (!got) return std::unexpected(std::move(got.error()));
    // Array entries that are not streams are passed over without an error. The pointers are
    // borrowed, so the result must not outlive the page's hold on them.
    if (stream) out.push_back(item);
  }
  return out;
}

common::Result<std::vector<std::pair<std::string, pdf_obj*>>> xobjects(fz_context* ctx,
                                                                        pdf_obj* page) {
  std::vector<std::pair<std::string, pdf_obj*>> out;
  pdf_obj* dict = nullptr;
  int count = 0;
  auto read = attempt(ctx, [&] {
    pdf_obj* resources = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
    dict = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
    count = pdf_dict_len(ctx, dict);
  });
  if (!read) return std::unexpected(std::move(read.error()));
  for (int i = 0; i < count; ++i) {
    const char* name = nullptr;
    pdf_obj* value = nullptr;
    auto got = attempt(ctx, [&] {
      name = pdf_to_name(ctx, pdf_dict_get_key(ctx, dict, i));
      value = pdf_dict_get_val(ctx, dict, i);
      // A name whose value is no stream stays in the list with a null, and page_hash then hashes
      // the name alone.
      if (!pdf_is_stream(ctx, value)) value = nullptr;
    });
    if (!got) return std::unexpected(std::move(got.error()));
    out.emplace_back(name ? name : "", value);
  }
  // Sorting takes the dictionary's own order out of the hash: resources listing B before A hash
  // like those listing A before B.
  std::ranges::stable_sort(out, {}, &std::pair<std::string, pdf_obj*>::first);
  return out;
}

}  // namespace

// These strings go into the page hash, so changing one changes the hash of the pages with that
// rotation.
std::string_view rotation_name(int rotation) {
  switch (rotation) {
    case 90:
      return "Horizontal";
    case 180:
      return "Flipped";
    case 270:
      return "FlippedHorizontal";
    default:
      return "None";
  }
}

common::Result<PageSize> page_size(fz_context* ctx, pdf_obj* page) {
  fz_rect media{}, crop{};
  int rotate = 0;
  auto read = attempt(ctx, [&] {
    media = pdf_to_rect(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(MediaBox)));
    pdf_obj* crop_box = pdf_dict_get_inheritable(ctx, page, PDF_NAME(CropBox));
    // Without a crop box the media box stands in, and the intersection below leaves it as it is.
    crop = crop_box ? pdf_to_rect(ctx, crop_box) : media;
    rotate = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate)));
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // Any angle becomes the nearest quarter turn, as readers draw it.
  rotate %= 360;
  // The remainder keeps its sign in C++: -90 stays -90 and becomes 270 here.
  if (rotate < 0) rotate += 360;
  // The outer remainder folds a full turn back to 0: 350 gives 395 / 90 = 4, then 360, then 0,
  // while 100 gives 145 / 90 = 1, so 90.
  rotate = 90 * ((rotate + 45) / 90) % 360;
  const fz_rect box = fz_intersect_rect(crop, media);
  float width = box.x1 - box.x0;
  float height = box.y1 - box.y0;
  // Written as negated comparisons so that a NaN side also falls back to A4, not only a zero or
  // negative one.
  if (!(width > kNoExtent) || !(height > kNoExtent)) {
    width = kA4Width;
    height = kA4Height;
  } else {
    width = std::max(width, 1.0f);
    height = std::max(height, 1.0f);
  }
  if (rotate == 90 || rotate == 270) std::swap(width, height);
  return PageSize{width, height, rotate};
}

common::Result<PageHash> page_hash(fz_context* ctx, pdf_obj* page, std::uint64_t& budget,
                                   std::uint64_t page_limit) {
  code::hash::MetroHash64 hasher;
  PageHash out;
  auto streams = content_streams(ctx, page);
  if (!streams) return std::unexpected(std::move(streams.error()));
  std::uint64_t decoded_total = 0;
  bool decoding = true;
  for (pdf_obj* stream : *streams) {
    // What the document has left would let one stream expand to a
    // gigabyte before it is given up as too much to draw.
    std::optional<std::uint64_t> decoded;
    // The unsigned subtraction relies on hash_decoded never reporting more than the limit it was
    // given; decoded_total then stays within page_limit.
    if (decoding) decoded = hash_decoded(ctx, stream, std::min(budget, page_limit - decoded_total), hasher);
    if (decoded) {
      budget -= *decoded;
      decoded_total += *decoded;
    } else {
      // Never set back, so later streams of this page go in raw even if they would fit.
      decoding = false;
      hasher.update(raw_bytes(ctx, stream));
    }
    // Keeps the break between streams in the hash: "a" and "b" go in as "a b ", a single "ab" as
    // "ab ".
    hasher.update(" ");
  }
  out.drawable = decoding;

  auto size = page_size(ctx, page);
  if (!size) return std::unexpected(std::move(size.error()));
  hash_float(hasher, size->width);
  hash_float(hasher, size->height);
  hasher.update(rotation_name(size->rotation));

  auto named = xobjects(ctx, page);
  if (!named) return std::unexpected(std::move(named.error()));
  for (const auto& [name, stream] : *named) {
    hasher.update(name);
    if (!stream) continue;
    const std::string raw = raw_bytes(ctx, stream);
    if (raw.size() <= budget) {
      hasher.update(raw);
      budget -= raw.size();
    } else {
      // A stream larger than the remaining budget counts by its length alone and spends nothing,
      // so a smaller one after it can still go in whole.
      hasher.write_u64(raw.size());
    }
  }
  out.hash = hasher.finish();
  return out;
}

}  // namespace diff::content::pdf
