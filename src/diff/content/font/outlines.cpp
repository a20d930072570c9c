/*
 * Loads one font from memory with FreeType and answers questions about its glyphs by id. Outline
 * drawing goes from the loaded glyph through the Decompose callbacks to the caller's Pen, while
 * coverage rasterises the same kind of outline into a byte grid. Copies of an Outlines share one
 * FreeType face, and with it the current size and the glyph slot that each load overwrites. The
 * scaled calls therefore set their size again first, and two threads must not use copies of the
 * same object at once.
 */
#include "diff/content/font/outlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H

#include <fmt/format.h>

#include <cmath>
#include <cstring>

namespace diff::content::font {

struct Outlines::Reader {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face goes first: FT_Done_FreeType also destroys the faces of its library, so the reverse
  // order would release the face twice.
  ~Reader() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

// Shown like the variant of an error enumeration.
std::string error_text(FT_Error error) {
  // Null when FreeType was built without its error strings; the text is then the bare code, such
  // as "FreeType(0x6)".
  const char* text = FT_Error_String(error);
  return text ? fmt::format("FreeType({:#x}: {})", error, text) : fmt::format("FreeType({:#x})", error);
}

// Passed through FreeType as the untyped user pointer. The scale is 1 for font units and 1/64 for
// 26.6 pixels, where 96 becomes 1.5. Each callback returns 0, since any other value would stop the
// decomposition.
struct Decompose {
  Pen* pen;
  float scale;
  bool open = false;

  static Decompose& of(void* user) { return *static_cast<Decompose*>(user); }
  float x(const FT_Vector* v) const { return static_cast<float>(v->x) * scale; }
  float y(const FT_Vector* v) const { return static_cast<float>(v->y) * scale; }

  static int move(const FT_Vector* to, void* user) {
    Decompose& d = of(user);
    // Contours are closed implicitly; the pen hears it before the next.
    if (d.open) d.pen->close();
    d.open = true;
    d.pen->move_to(d.x(to), d.y(to));
    return 0;
  }
  static int line(const FT_Vector* to, void* user) {
    Decompose& d = of(user);
    d.pen->line_to(d.x(to), d.y(to));
    return 0;
  }
  static int conic(const FT_Vector* c, const FT_Vector* to, void* user) {
    Decompose& d = of(user);
    d.pen->quad_to(d.x(c), d.y(c), d.x(to), d.y(to));
    return 0;
  }
  static int cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    Decompose& d = of(user);
    d.pen->curve_to(d.x(c1), d.y(c1), d.x(c2), d.y(c2), d.x(to), d.y(to));
    return 0;
  }
};

// At 72 dpi a point is a pixel, so 12.5 pixels is passed as 800 in 26.6 units; the width of 0
// means the same as the height. A size of 0 or less succeeds and leaves the face at its earlier
// size.
FT_Error set_size(FT_Face face, float pixels_per_em) {
  if (pixels_per_em <= 0) return 0;
  return FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixels_per_em * 64)), 72,
                          72);
}

}  // namespace

common::Result<Outlines> Outlines::open(std::string_view data, std::uint32_t index) {
  auto reader = std::make_shared<Reader>();
  if (FT_Error e = FT_Init_FreeType(&reader->library)) return common::fail(error_text(e));
  // FreeType reads from this memory for as long as the face exists; it makes no copy.
  if (FT_Error e = FT_New_Memory_Face(reader->library,
                                      reinterpret_cast<const FT_Byte*>(data.data()),
                                      static_cast<FT_Long>(data.size()), index, &reader->face)) {
    // Keeps the destructor from releasing a face that was never opened; the library is still
    // released.
    reader->face = nullptr;
    return common::fail(error_text(e));
  }
  Outlines outlines;
  outlines.reader_ = std::move(reader);
  return outlines;
}

common::Result<bool> Outlines::draw(std::uint32_t id, float pixels_per_em, Pen& pen) const {
  FT_Face face = reader_->face;
  const bool unscaled = pixels_per_em <= 0;
  // A bitmap-only face is not sized, so it ends in the false results below and not in an error.
  if (!unscaled && FT_IS_SCALABLE(face)) {
    if (FT_Error e = set_size(face, pixels_per_em)) return common::fail(error_text(e));
  }
  // FT_LOAD_NO_SCALE already implies no hinting and no bitmaps.
  const FT_Int32 flags = unscaled ? FT_LOAD_NO_SCALE : FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face, id, flags) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  // The braces zero shift and delta, so coordinates reach the callbacks unaltered.
  FT_Outline_Funcs funcs{};
  funcs.move_to = &Decompose::move;
  funcs.line_to = &Decompose::line;
  funcs.conic_to = &Decompose::conic;
  funcs.cubic_to = &Decompose::cubic;
  Decompose state{&pen, unscaled ? 1.0f : 1.0f / 64.0f};
  const FT_Error e = FT_Outline_Decompose(&face->glyph->outline, &funcs, &state);
  // The last contour has no following move to close it. This comes before the error check, so a
  // partly drawn outline is closed too.
  if (state.open) pen.close();
  if (e) return common::fail(error_text(e));
  return true;
}

common::Result<std::optional<std::string>> Outlines::coverage(std::uint32_t id,
                                                              float pixels_per_em, int x, int y,
                                                              int width, int height) const {
  FT_Face face = reader_->face;
  if (FT_Error e = set_size(face, pixels_per_em)) return common::fail(error_text(e));
  if (FT_Load_Glyph(face, id, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
    return std::optional<std::string>();
  }
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return std::optional<std::string>();
  FT_Outline* outline = &face->glyph->outline;
  // A blank glyph such as a space has no points and gives nothing, not a grid of zeros.
  if (outline->n_points < 2) return std::optional<std::string>();
  // Bitmap rows run down from the top while outline y runs up.
  FT_Outline_Translate(outline, x * 64, (height - y) * 64);
  // The rasteriser writes just the covered spans, so the rest must start at zero. Width and height
  // must not be negative, as the casts would turn them into huge sizes. With height 20 and y 15
  // the shift above is 5 pixels, or 320 units, up from the bottom row.
  std::string cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), '\0');
  FT_Bitmap bitmap{};
  bitmap.rows = static_cast<unsigned>(height);
  bitmap.width = static_cast<unsigned>(width);
  // A positive pitch makes the first row in memory the top one.
  bitmap.pitch = width;
  bitmap.buffer = reinterpret_cast<unsigned char*>(cells.data());
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  // Non-zero winding keeps overlapping contours solid, whatever fill rule the glyph asks for.
  outline->flags &= ~FT_OUTLINE_EVEN_ODD_FILL;
  if (FT_Error e = FT_Outline_Get_Bitmap(reader_->library, outline, &bitmap)) {
    return common::fail(error_text(e));
  }
  return std::optional<std::string>(std::move(cells));
}

std::optional<float> Outlines::advance(std::uint32_t id, float pixels_per_em) const {
  FT_Face face = reader_->face;
  if (id >= static_cast<std::uint64_t>(face->num_glyphs)) return std::nullopt;
  FT_Fixed value = 0;
  if (pixels_per_em <= 0) {
    if (FT_Get_Advance(face, id, FT_LOAD_NO_SCALE, &value) != 0) return std::nullopt;
    return static_cast<float>(value);
  }
  if (set_size(face, pixels_per_em) != 0) return std::nullopt;
  if (FT_Get_Advance(face, id, FT_LOAD_NO_HINTING, &value) != 0) return std::nullopt;
  // Scaled advances are 16.16 fixed point: 819200 / 65536 is 12.5. The unscaled ones above are
  // plain font units.
  return static_cast<float>(value / 65536.0);
}

bool Outlines::has_charset_names() const {
  FT_Face face = reader_->face;
  const char* format = FT_Get_Font_Format(face);
  // TrueType faces can carry glyph names as well, from another table, so the format is tested too.
  return format && std::strcmp(format, "CFF") == 0 && FT_HAS_GLYPH_NAMES(face);
}

std::uint32_t Outlines::glyph_count() const {
  return static_cast<std::uint32_t>(reader_->face->num_glyphs);
}

std::optional<std::string> Outlines::charset_name(std::uint32_t id) const {
  // A longer name is cut to 255 characters and its terminator.
  char buffer[256];
  if (FT_Get_Glyph_Name(reader_->face, id, buffer, sizeof buffer) != 0) return std::nullopt;
  return std::string(buffer);
}

}  // namespace diff::content::font
