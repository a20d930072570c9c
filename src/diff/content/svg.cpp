/*
 * Reads an SVG, tells whether it is self-contained and draws it into straight-alpha RGBA. parsed()
 * looks in a small cache and otherwise calls parse(), which walks the XML with libxml2 and then
 * has build() give the same bytes to librsvg. rasterize() sizes the canvas, lets
 * drawable_in_time() judge the cost from small drawings, and converts what Tree::render() drew
 * with cairo. The library table and the cache are shared by the whole process; the cache has its
 * own lock, and a tree is locked while it draws. The functions in the table may be null until
 * ready() has succeeded, so parse() asks that first.
 */
#include "diff/content/svg.h"

#include <cairo.h>
#include <fmt/format.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/utf8.h"
#include "diff/content/contained.h"
#include "diff/content/shared_library.h"
#include "diff/picture/limits.h"

namespace diff::content::svg {

namespace {

// The reader and the renderer bring a graphics stack that no other diff
// needs, so it is opened with the first SVG.
struct Libraries {
  // Members are initialised in order, so the six libraries are opened before the first function is
  // bound.
  SharedLibrary xml{"libxml2.so.2"};
  SharedLibrary glib{"libglib-2.0.so.0"};
  SharedLibrary gobject{"libgobject-2.0.so.0"};
  SharedLibrary gio{"libgio-2.0.so.0"};
  SharedLibrary cairo{"libcairo.so.2"};
  SharedLibrary rsvg{"librsvg-2.so.2"};
  VELTRANE_BIND(xml, xmlInitParser);
  VELTRANE_BIND(xml, xmlSetExternalEntityLoader);
  VELTRANE_BIND(xml, xmlNodeListGetString);
  VELTRANE_BIND(xml, xmlFree);
  VELTRANE_BIND(xml, xmlNewParserCtxt);
  VELTRANE_BIND(xml, xmlFreeDoc);
  VELTRANE_BIND(xml, xmlFreeParserCtxt);
  VELTRANE_BIND(xml, xmlCtxtReadMemory);
  VELTRANE_BIND(xml, xmlCtxtGetLastError);
  VELTRANE_BIND(xml, xmlDocGetRootElement);
  VELTRANE_BIND(glib, g_base64_decode);
  VELTRANE_BIND(glib, g_free);
  VELTRANE_BIND(glib, g_error_free);
  VELTRANE_BIND(gobject, g_object_unref);
  VELTRANE_BIND(gio, g_memory_input_stream_new_from_data);
  VELTRANE_BIND(cairo, cairo_image_surface_create_for_data);
  VELTRANE_BIND(cairo, cairo_surface_status);
  VELTRANE_BIND(cairo, cairo_surface_destroy);
  VELTRANE_BIND(cairo, cairo_surface_flush);
  VELTRANE_BIND(cairo, cairo_format_stride_for_width);
  VELTRANE_BIND(cairo, cairo_create);
  VELTRANE_BIND(cairo, cairo_scale);
  VELTRANE_BIND(cairo, cairo_destroy);
  VELTRANE_BIND(rsvg, rsvg_handle_new_from_stream_sync);
  VELTRANE_BIND(rsvg, rsvg_handle_get_intrinsic_size_in_pixels);
  VELTRANE_BIND(rsvg, rsvg_handle_get_intrinsic_dimensions);
  VELTRANE_BIND(rsvg, rsvg_handle_render_document);

  common::Result<void> ready() const {
    // Gives the first failure in this order; the libraries after it are not looked at.
    for (const SharedLibrary* l : {&xml, &glib, &gobject, &gio, &cairo, &rsvg}) {
      if (auto ok = l->ready(); !ok) return ok;
    }
    return {};
  }
};

const Libraries& lib() {
  // Built on the first call, once even with several threads. A library that failed to open is not
  // tried again while the process runs.
  static const Libraries libraries;
  return libraries;
}

}  // namespace

struct Tree::Handle {
  // The one reference this handle owns. It stays null when librsvg rejects the bytes, and the
  // destructor then has nothing to release.
  RsvgHandle* rsvg = nullptr;
  ~Handle() {
    if (rsvg) lib().g_object_unref(rsvg);
  }
};

Tree::Tree(std::unique_ptr<Handle> handle, float width, float height)
    : handle_(std::move(handle)), width_(width), height_(height) {}
// Defined here, where Handle is complete, because destroying the unique_ptr needs its destructor.
Tree::~Tree() = default;

// Draws over what `argb` already holds, so callers pass a zeroed buffer of at least stride *
// height bytes. The result is cairo's premultiplied ARGB32, one native-endian 32-bit word a pixel.
common::Result<void> Tree::render(unsigned char* argb, int width, int height, int stride, double scale) const {
  // An empty viewport shows nothing, and the renderer aborts the process
  // when a filter meets one.
  if (!(width_ > 0) || !(height_ > 0)) return {};
  cairo_surface_t* surface =
      lib().cairo_image_surface_create_for_data(argb, CAIRO_FORMAT_ARGB32, width, height, stride);
  // On failure cairo returns a surface in an error state instead of null, so the status has to be
  // asked.
  if (lib().cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    lib().cairo_surface_destroy(surface);
    return common::fail("starting the SVG raster");
  }
  cairo_t* cr = lib().cairo_create(surface);
  // The viewport below stays in the tree's own units and this scale maps it to pixels: a 24 wide
  // tree at scale 2 covers 48 columns.
  lib().cairo_scale(cr, scale, scale);
  const RsvgRectangle viewport{0, 0, width_, height_};
  GError* error = nullptr;
  gboolean ok = FALSE;
  {
    // Trees are handed out as shared pointers, so two threads may draw the same one; its renderer
    // handle takes one drawing at a time.
    std::lock_guard lock(drawing_);
    ok = lib().rsvg_handle_render_document(handle_->rsvg, cr, &viewport, &error);
  }
  lib().cairo_destroy(cr);
  // Makes cairo finish pending drawing into `argb` before the caller reads it.
  lib().cairo_surface_flush(surface);
  lib().cairo_surface_destroy(surface);
  if (!ok) {
    // The message belongs to the GError, so it is copied before the error is freed.
    std::string text = error ? error->message : "the renderer failed";
    if (error) lib().g_error_free(error);
    return common::fail(common::Error(std::move(text)).context("drawing the SVG"));
  }
  return {};
}

namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr std::string_view kXlinkNamespace = "http://www.w3.org/1999/xlink";
constexpr std::size_t kCacheEntries = 4;

// Refuses every outside entity and document: an SVG here reads nothing but
// its own bytes.
xmlParserInputPtr refuse_outside(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

// The entity loader is one setting for the whole process, not for one parser, so it is put in
// place before the first document is read.
void setup_xml() {
  static std::once_flag once;
  std::call_once(once, [] {
    lib().xmlInitParser();
    lib().xmlSetExternalEntityLoader(refuse_outside);
  });
}

// An element without a namespace counts as SVG, so a bare image element is checked as well.
// Elements of other namespaces are not judged by name, but their children are still walked.
bool svg_or_no_namespace(const xmlNode* node) {
  return !node->ns || !node->ns->href || std::string_view(reinterpret_cast<const char*>(node->ns->href)) == kSvgNamespace;
}

std::string_view name_of(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// The first href in attribute order that is plain or in the XLink namespace. No such attribute
// gives nullopt, while an empty one gives an empty string, which rejects() treats as a reference
// outside.
std::optional<std::string> href_of(xmlNode* node) {
  for (xmlAttr* a = node->properties; a; a = a->next) {
    if (std::string_view(reinterpret_cast<const char*>(a->name)) != "href") continue;
    const bool plain = !a->ns;
    const bool xlink = a->ns && a->ns->href &&
                       std::string_view(reinterpret_cast<const char*>(a->ns->href)) == kXlinkNamespace;
    if (!plain && !xlink) continue;
    // Returns a fresh string with entities resolved, or null for an attribute without content.
    // libxml2's own free has to release it.
    xmlChar* value = lib().xmlNodeListGetString(node->doc, a->children, 1);
    std::string out = value ? reinterpret_cast<const char*>(value) : "";
    (*lib().xmlFree)(value);
    return out;
  }
  return std::nullopt;
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The media type and decoded bytes of a data URL, or nothing.
std::optional<std::pair<std::string, std::string>> data_url(std::string_view url) {
  // Leading whitespace is skipped, so an href that begins on a new line is still recognised.
  std::size_t start = 0;
  while (start < url.size() && std::isspace(static_cast<unsigned char>(url[start]))) ++start;
  url.remove_prefix(start);
  // The scheme is taken in all lower or all upper case; a mixed "Data:" gives nullopt and so
  // counts as an outside reference.
  if (url.size() < 5 || !(url.substr(0, 5) == "data:" || url.substr(0, 5) == "DATA:")) return std::nullopt;
  url.remove_prefix(5);
  const std::size_t comma = url.find(',');
  // Still a data URL, but with an empty type, which rejects() then turns down because it is not
  // image/svg+xml.
  if (comma == std::string_view::npos) return std::pair{std::string(), std::string()};
  std::string_view meta = url.substr(0, comma);
  const std::string_view payload = url.substr(comma + 1);
  bool base64 = false;
  // The marker counts only at the very end of the part before the comma.
  if (meta.size() >= 7 && meta.substr(meta.size() - 7) == ";base64") {
    base64 = true;
    meta.remove_suffix(7);
  }
  // Parameters are cut off: "image/svg+xml;charset=utf-8" gives "image/svg+xml". Without a
  // semicolon, find() gives npos and the whole text stays.
  std::string type(meta.substr(0, meta.find(';')));
  std::string bytes;
  if (base64) {
    std::string clean;
    for (char c : payload)
      if (!std::isspace(static_cast<unsigned char>(c))) clean += c;
    gsize n = 0;
    guchar* decoded = lib().g_base64_decode(clean.c_str(), &n);
    if (decoded) bytes.assign(reinterpret_cast<const char*>(decoded), n);
    lib().g_free(decoded);
  } else {
    for (std::size_t i = 0; i < payload.size(); ++i) {
      // "%3C" becomes 3 * 16 + 12 = 60, the character "<". An escape that is cut short or has
      // other digits is copied as it stands.
      if (payload[i] == '%' && i + 2 < payload.size() + 0 && hex(payload[i + 1]) >= 0 && hex(payload[i + 2]) >= 0) {
        bytes += static_cast<char>(hex(payload[i + 1]) * 16 + hex(payload[i + 2]));
        i += 2;
      } else {
        bytes += payload[i];
      }
    }
  }
  return std::pair{std::move(type), std::move(bytes)};
}

// Walks the document; true once something outside the picture's own
// vectors is met.
bool rejects(xmlNode* node, bool allow_nested) {
  // Goes along the siblings in this loop and down to children by recursion, so the call with the
  // root covers the tree below it. A null node ends it at once, which is how a leaf returns false.
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) {
      // Nodes that are not elements have no tag to judge, but elements may lie beneath them.
      if (node->children && rejects(node->children, allow_nested)) return true;
      continue;
    }
    const std::string_view name = name_of(node);
    if (svg_or_no_namespace(node)) {
      // Text is drawn with fonts installed on the machine, so its look does not follow from the
      // bytes alone.
      if (name == "text" || name == "foreignObject") return true;
      if (name == "image" || name == "feImage") {
        // An image without an href refers to nothing and passes.
        if (const auto href = href_of(node)) {
          const auto data = data_url(*href);
          if (!data) {
            // feImage may name an element of this document.
            if (!(name == "feImage" && href->starts_with("#"))) return true;
          } else {
            // Embedded data must itself be SVG, and only one level down: the nested parse gets
            // allow_nested false, so an image with a data URL inside it is rejected. An embedded
            // PNG is turned down here by its type.
            if (!allow_nested || data->first != "image/svg+xml") return true;
            // A nested picture that cannot be parsed counts as rejected and does not fail the
            // outer one.
            auto nested = parse(data->second, false);
            if (!nested || !(*nested)->self_contained) return true;
          }
        }
      }
    }
    if (rejects(node->children, allow_nested)) return true;
  }
  return false;
}

// Owns the parser context and the tree read with it, so that each early return in parse() frees
// both.
struct Document {
  xmlParserCtxtPtr context = lib().xmlNewParserCtxt();
  xmlDocPtr doc = nullptr;
  ~Document() {
    if (doc) lib().xmlFreeDoc(doc);
    if (context) lib().xmlFreeParserCtxt(context);
  }
};

// Builds the renderer's handle and sets the natural size in pixels; on failure width and height
// are left as they were.
common::Result<std::unique_ptr<Tree::Handle>> build(std::string_view bytes, float& width, float& height) {
  // The stream reads the caller's bytes in place and has no free function for them. They must stay
  // alive until the loading call below has read them.
  GInputStream* stream =
      lib().g_memory_input_stream_new_from_data(bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
  GError* error = nullptr;
  auto handle = std::make_unique<Tree::Handle>();
  // No base file: the renderer loads nothing beside the bytes.
  handle->rsvg = lib().rsvg_handle_new_from_stream_sync(stream, nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
  lib().g_object_unref(stream);
  if (!handle->rsvg) {
    std::string text = error ? error->message : "the renderer cannot read it";
    if (error) lib().g_error_free(error);
    return common::fail(common::Error(std::move(text)).context("reading the SVG"));
  }
  double w = 0, h = 0;
  // False when the size has no fixed pixel value, as with a width of 100%. The view box then gives
  // the size: "0 0 24 16" makes 24 x 16, and without a box it is 100 x 100.
  if (lib().rsvg_handle_get_intrinsic_size_in_pixels(handle->rsvg, &w, &h)) {
    width = static_cast<float>(w);
    height = static_cast<float>(h);
  } else {
    gboolean has_w = FALSE, has_h = FALSE, has_box = FALSE;
    RsvgLength lw, lh;
    RsvgRectangle box;
    lib().rsvg_handle_get_intrinsic_dimensions(handle->rsvg, &has_w, &lw, &has_h, &lh, &has_box, &box);
    width = has_box ? static_cast<float>(box.width) : 100.0f;
    height = has_box ? static_cast<float>(box.height) : 100.0f;
  }
  return handle;
}

// One cached outcome, with the full bytes as key. Failures are kept as text, so a broken SVG is
// not parsed again while its entry lasts.
struct Entry {
  std::string key;
  std::variant<std::shared_ptr<const Parsed>, std::string> result;
};

std::mutex& cache_lock() {
  static std::mutex m;
  return m;
}
// Callers hold cache_lock() for as long as they use the returned reference.
std::vector<Entry>& cache() {
  static std::vector<Entry> entries;
  return entries;
}

common::Result<std::shared_ptr<const Parsed>> from_entry(const Entry& e) {
  // Copies the shared pointer, so a picture in use outlives the removal of its entry.
  if (const auto* p = std::get_if<std::shared_ptr<const Parsed>>(&e.result)) return *p;
  return common::fail(std::get<std::string>(e.result));
}

}  // namespace

common::Result<std::shared_ptr<const Parsed>> parse(std::string_view bytes, bool allow_nested) {
  if (auto ready = lib().ready(); !ready) return common::fail(std::move(ready.error()).context("reading the SVG"));
  // XML may declare other encodings, but such input is refused even where libxml2 could read it.
  if (!common::is_valid_utf8(bytes))
    return common::fail(common::Error("the bytes are not UTF-8").context("an SVG that is not UTF-8"));
  setup_xml();
  bool rejected = false;
  {
    // The scope frees the XML tree before librsvg reads the same bytes again.
    Document d;
    if (!d.context) return common::fail("starting the XML reader");
    // Entities are expanded within libxml2's amplification guard; none
    // from outside is read.
    d.doc = lib().xmlCtxtReadMemory(d.context, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                              XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!d.doc) {
      // The error belongs to the parser context, so its text is copied while `d` still exists.
      const xmlError* e = lib().xmlCtxtGetLastError(d.context);
      std::string text = e && e->message ? e->message : "not well-formed XML";
      while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
      return common::fail(common::Error(std::move(text)).context("reading the SVG"));
    }
    // A rejected document is not an error: its tree is still built, and self_contained becomes
    // false.
    rejected = rejects(lib().xmlDocGetRootElement(d.doc), allow_nested);
  }
  float width = 0, height = 0;
  auto handle = build(bytes, width, height);
  if (!handle) return std::unexpected(std::move(handle.error()));
  auto out = std::make_shared<Parsed>();
  out->tree = std::make_shared<const Tree>(std::move(*handle), width, height);
  out->self_contained = !rejected;
  return std::shared_ptr<const Parsed>(std::move(out));
}

common::Result<std::shared_ptr<const Parsed>> parsed(std::string_view bytes) {
  {
    // The lock is released before parsing, so a slow SVG does not hold up other lookups. Two
    // threads that miss on the same bytes both parse them and both add an entry.
    std::lock_guard lock(cache_lock());
    for (const Entry& e : cache()) {
      if (e.key.size() == bytes.size() && e.key == bytes) return from_entry(e);
    }
  }
  auto result = contained("reading an SVG", [&] { return parse(bytes, true); });
  Entry entry{std::string(bytes), std::string()};
  if (result) {
    entry.result = *result;
  } else {
    entry.result = common::join_chain(result.error());
  }
  std::lock_guard lock(cache_lock());
  // Drops the entry added first. A hit does not move an entry, so this is insertion order and not
  // last use.
  if (cache().size() >= kCacheEntries) cache().erase(cache().begin());
  cache().push_back(std::move(entry));
  return from_entry(cache().back());
}

bool mentions_svg(std::string_view bytes) {
  if (bytes.size() < 4) return false;
  // Looks at the first 4096 bytes, so the tag must start at offset 4092 or earlier to be seen
  // whole.
  return bytes.substr(0, std::min<std::size_t>(bytes.size(), 4096)).find("<svg") != std::string_view::npos;
}

namespace {

std::uint32_t to_pixels(double v) {
  // The negated test also sends NaN to 0. Values past the 32-bit range stop at its maximum,
  // because casting them would be undefined.
  if (!(v > 0)) return 0;
  const double r = std::round(v);
  return r >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(r);
}

}  // namespace

namespace {

// The renderer cannot be stopped once drawing, so a drawing's cost is
// learnt from drawing it small first: each step doubles both sides up to
// half the full size, and the time the last step took, grown as the last
// two steps grew, says whether the rest fits in what is left. Small steps
// mostly time the renderer's fixed costs, so only the worst growth lets
// one skip the steps that remain.
constexpr double kFirstSide = 16;
// Doubling both sides quadruples the pixels and doubles every radius a
// filter spreads over; morphology's work grows with the pixels and the
// square of the radius, 64 times.
constexpr double kMostGrowth = 64;
// A step quicker than this tells the renderer's fixed costs, not growth.
constexpr double kTelling = 0.005;

common::Result<void> drawable_in_time(const Tree& tree, std::uint32_t w, std::uint32_t h, double scale,
                                      std::chrono::steady_clock::duration allowed) {
  using Clock = std::chrono::steady_clock;
  const double longest = std::max(w, h);
  // Up to 32 pixels on the longer side, the drawing goes ahead without a trial.
  if (longest <= 2 * kFirstSide) return {};
  const double limit = std::chrono::duration<double>(allowed).count();
  double previous = 0;
  double elapsed = 0;
  // A 1000 x 500 picture starts at factor 0.016 and is tried at 16 x 8, 32 x 16 and so on to 512 x
  // 256. It stops as soon as a step settles the answer.
  for (double factor = kFirstSide / longest; factor < 1; factor *= 2) {
    const int sw = std::max(1, static_cast<int>(std::lround(w * factor)));
    const int sh = std::max(1, static_cast<int>(std::lround(h * factor)));
    const int stride = lib().cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, sw);
    std::vector<unsigned char> scratch(static_cast<std::size_t>(stride) * static_cast<std::size_t>(sh), 0);
    const Clock::time_point start = Clock::now();
    // The scale shrinks by the same factor as the sides, so each trial shows the whole picture.
    if (auto drawn = tree.render(scratch.data(), sw, sh, stride, scale * factor); !drawn)
      return std::unexpected(std::move(drawn.error()));
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    elapsed += took;
    const auto grown = [&](double growth) {
      double out = took;
      // Multiplies once for each doubling still needed to reach full size: from factor 0.256 that
      // is twice, for 0.256 and 0.512.
      for (double f = factor; f < 1; f *= 2) out *= growth;
      return out;
    };
    const auto refuse = [&] { return common::fail(fmt::format("not drawn: drawing it would take past {:g} s", limit)); };
    if (elapsed > limit) return refuse();
    // Accepts when even the worst growth fits. With a limit of 10 s and two doublings left, a step
    // of 0.01 s could grow to 0.01 * 64 * 64 = 41 s, so the trials go on.
    if (elapsed + grown(kMostGrowth) <= limit) return {};
    // Refuses on the growth that was measured, once there is an earlier step to compare with. If
    // that 0.01 s step followed one of 0.0025 s, growth is 4 and the forecast 0.16 s, which is no
    // reason to refuse.
    if (previous > 0 && took >= kTelling &&
        elapsed + grown(std::clamp(took / previous, 1.0, kMostGrowth)) > limit) {
      return refuse();
    }
    previous = took;
  }
  return {};
}

}  // namespace

common::Result<picture::Rgba> rasterize(const Tree& tree, float scale) {
  return rasterize(tree, scale, kDrawTime);
}

common::Result<picture::Rgba> rasterize(const Tree& tree, float scale, std::chrono::steady_clock::duration allowed) {
  // An infinite width comes back as 4294967295 and is caught by the next test; a NaN comes back as
  // 0.
  std::uint32_t w = to_pixels(static_cast<double>(tree.width() * scale));
  std::uint32_t h = to_pixels(static_cast<double>(tree.height() * scale));
  if (w >= 536870912) return common::fail("an SVG of no size");
  // A side that rounds to 0, such as 0.3 pixels, still gets one pixel. For a tree whose own width
  // is zero, render() draws nothing and that pixel stays blank.
  w = std::max<std::uint32_t>(w, 1);
  h = std::max<std::uint32_t>(h, 1);
  // Callers cap the scale; a raster past the canvas limit is still refused.
  if (auto fits = picture::check_canvas(w, h); !fits) return std::unexpected(fits.error());
  if (w > 32767 || h > 32767) return common::fail("an SVG raster wider than the renderer draws");
  // Comes after the size checks, so that no time goes into trials for a canvas that would be
  // refused anyway.
  if (auto in_time = drawable_in_time(tree, w, h, scale, allowed); !in_time)
    return std::unexpected(std::move(in_time.error()));
  const int stride = lib().cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, static_cast<int>(w));
  // Starts fully transparent, so whatever the picture leaves uncovered keeps alpha 0.
  std::vector<unsigned char> argb(static_cast<std::size_t>(stride) * h, 0);
  if (auto drawn = tree.render(argb.data(), static_cast<int>(w), static_cast<int>(h), stride, scale); !drawn)
    return std::unexpected(std::move(drawn.error()));
  picture::Rgba out = picture::blank(w, h);
  if (argb.size() < std::size_t{w} * h * 4) return common::fail("an SVG's pixels");
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint32_t px;
      // Read as one 32-bit word, the alpha sits in the top byte whatever the machine's byte order.
      // Rows are found by cairo's stride and not by the width.
      std::memcpy(&px, argb.data() + static_cast<std::size_t>(y) * stride + x * 4, 4);
      const unsigned a = px >> 24, r = px >> 16 & 0xff, g = px >> 8 & 0xff, b = px & 0xff;
      std::uint8_t* dst = out.pixels.data() + (std::size_t{y} * w + x) * 4;
      // Without alpha there is no colour to recover, and the division below would be by zero.
      if (a == 0) continue;
      const auto straight = [&](unsigned c) {
        if (a == 255) return static_cast<std::uint8_t>(c);
        // Undoes the premultiplication, rounding to nearest: 64 under alpha 128 is 127.5 and
        // becomes 128. The minimum covers a colour value above its alpha.
        return static_cast<std::uint8_t>(std::min(255.0, std::floor(c * 255.0 / a + 0.5)));
      };
      dst[0] = straight(r), dst[1] = straight(g), dst[2] = straight(b), dst[3] = static_cast<std::uint8_t>(a);
    }
  }
  return out;
}

}  // namespace diff::content::svg
