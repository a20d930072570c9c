/*
 * Builds the flat member list of a font file and opens its members on demand. Creation unwraps the
 * input to SFNT data, then adds two text listings and the glyphs of each face, mapped code points
 * before unmapped glyphs. Members and sources are appended in pairs, so one index must mean the
 * same entry in both. Glyph hashes are computed at creation, while pictures are drawn only when a
 * glyph is opened.
 */
#include "diff/content/font/font.h"

#include <fmt/format.h>
#include <unicode/uchar.h>

#include <unordered_map>
#include <unordered_set>

#include "code/hash.h"
#include "common/control_chars.h"
#include "common/panic.h"
#include "diff/content/font/cmap.h"
#include "diff/content/font/glyph_names.h"
#include "diff/content/font/glyph_picture.h"
#include "diff/content/font/listings.h"
#include "diff/content/font/outlines.h"
#include "diff/content/font/recorder.h"
#include "diff/content/font/sfnt.h"
#include "diff/content/font/unwrap.h"
#include "diff/content/utf16.h"

namespace diff::content::font {

namespace {

// A wrapped font is named after its wrapper; plain data goes by its first four bytes, with TTF for
// any other tag.
std::string format_name(std::string_view data, Format format) {
  if (format != Format::Sfnt) return format.name();
  if (data.starts_with("ttcf")) return "TTC";
  if (data.starts_with("OTTO")) return "OTF";
  return "TTF";
}

std::uint64_t glyph_hash(const Outlines& outlines, std::uint32_t id) {
  Recorder recorder;
  // A failure keeps what was recorded before it, so it still fingerprints.
  (void)outlines.draw(id, 0, recorder);
  // Hashing the advance makes a change of spacing alone count as a changed glyph; a missing
  // advance counts as 0.
  recorder.advance(outlines.advance(id, 0).value_or(0.0f));
  return code::hash::MetroHash64::hash(recorder.bytes());
}

struct Entry {
  std::string label;
  std::uint32_t id;
};

}  // namespace

std::string code_point_label(char32_t c) {
  std::string label = fmt::format("U+{:04X}", static_cast<std::uint32_t>(c));
  // Surrogates and values above 0x10FFFF have no UTF-8 form, so they must not reach the append
  // below.
  const bool scalar = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
  const bool control = common::is_control(c);
  if (scalar && !control && !u_isUWhiteSpace(static_cast<UChar32>(c))) {
    label.push_back(' ');
    append_utf8(label, c);
  }
  return label;
}

common::Result<std::unique_ptr<Font>> Font::create(std::string_view bytes, Format format) {
  auto data = unwrap(bytes, format);
  if (!data) return std::unexpected(std::move(data.error()));
  // The constructor is private, so std::make_unique cannot be used here.
  std::unique_ptr<Font> font(new Font());
  font->data_ = std::move(*data);
  auto faces = fonts(font->data_);
  if (!faces) return std::unexpected(std::move(faces.error()));
  // This goes by the number of faces, not by the file's tag, so a collection of one font gets no
  // "#1 " prefix.
  const bool single = faces->size() == 1;
  for (const Face& face : *faces) {
    const std::string prefix = single ? "" : fmt::format("#{} ", face.index + 1);
    auto outlines = Outlines::open(font->data_, face.index);
    if (!outlines) {
      return common::fail(std::move(outlines.error())
                              .context(single ? "reading the font" : "reading the font collection"));
    }
    for (auto [label, text] : {std::pair{"names", names(face)}, {"metrics", metrics(face)}}) {
      // The hash has to be taken before the next line moves the text away.
      font->members_.push_back({prefix + label, code::hash::MetroHash64::hash(text)});
      font->sources_.emplace_back(std::move(text));
    }

    // The glyph list, counted against the cap while it grows.
    const std::uint64_t made = font->members_.size();
    // The count in `made` includes earlier faces, so the cap holds for the whole collection and
    // not per font.
    bool over = false;
    std::vector<Entry> glyphs;
    std::unordered_set<std::uint32_t> mapped;
    each_mapping(face, [&](char32_t c, std::uint32_t id) {
      // Code points mapped to glyph 0 have no glyph of their own; glyph 0 is listed once, by the
      // unmapped pass.
      if (id == 0) return true;
      if (made + glyphs.size() + 1 > kMaxMembers) {
        over = true;
        return false;
      }
      glyphs.push_back({code_point_label(c), id});
      mapped.insert(id);
      return true;
    });
    if (!over) {
      const std::vector<std::string> names = glyph_names(face, *outlines);
      for (std::uint32_t id = 0; id < names.size(); ++id) {
        if (mapped.contains(id)) continue;
        if (made + glyphs.size() + 1 > kMaxMembers) {
          over = true;
          break;
        }
        glyphs.push_back({"glyph " + names[id], id});
      }
    }
    if (over) return common::fail(fmt::format("a font of more than {} members", kMaxMembers));

    // Several code points can share a glyph, which is then drawn and hashed once. The map is per
    // face because ids start again in each one.
    std::unordered_map<std::uint32_t, std::uint64_t> hashes;
    for (Entry& glyph : glyphs) {
      auto [at, fresh] = hashes.try_emplace(glyph.id, 0);
      if (fresh) at->second = glyph_hash(*outlines, glyph.id);
      font->members_.push_back({prefix + glyph.label, at->second});
      font->sources_.emplace_back(Glyph{face.index, glyph.id});
    }
  }
  // The size reported is that of the input as given, still wrapped, not of the unpacked data.
  font->info_ = {format_name(font->data_, format), bytes.size(), font->members_.size()};
  return font;
}

common::Result<container::MemberContent> Font::open(std::size_t index) const {
  common::check(index < sources_.size(), "a member index inside the font");
  if (const auto* text = std::get_if<std::string>(&sources_[index])) {
    return container::TextContent{*text};
  }
  const Glyph glyph = std::get<Glyph>(sources_[index]);
  auto rgba = draw_glyph(data_, glyph.font, glyph.id);
  if (!rgba) return std::unexpected(std::move(rgba.error()));
  std::vector<std::pair<picture::Rgba, std::uint32_t>> one;
  // The picture type is built from a list of frames, so the glyph goes in as a list of one.
  one.emplace_back(picture::Rgba{kGlyphSide, kGlyphSide, {rgba->begin(), rgba->end()}}, 0);
  auto frames = picture::Frames::from_frames(std::move(one));
  if (!frames) return std::unexpected(std::move(frames.error()));
  picture::PictureInfo info{"GLYPH", kGlyphSide, kGlyphSide, "RGBA8", 0, 1, 0};
  return container::PictureContent{picture::Decoded{std::move(info), std::move(*frames)}};
}

}  // namespace diff::content::font
