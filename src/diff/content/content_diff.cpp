/*
 * Decides whether two byte strings are compared by content and runs that comparison. Each side is
 * sniffed for its format, the formats map to a picture or a container family, and the pair is
 * content only when both sides agree. diff_at_depth then decodes both sides and hands them to the
 * picture or the container comparison. diff wraps it for the top level with a budget and
 * containment, while pair_kind answers the first question alone, by the same rules.
 */
#include "diff/content/content_diff.h"

#include "diff/content/budget.h"
#include "diff/content/contained.h"
#include "diff/content/container/compare.h"
#include "diff/content/decode.h"
#include "diff/content/format.h"
#include "diff/picture/compare.h"
#include "diff/picture/decode.h"

namespace diff::content {

namespace {

// The family has meaning only for containers; for the other kinds it keeps its default.
struct Side {
  enum class Kind : std::uint8_t { Unrecognised, Picture, Container } kind;
  Family family = Family::Archives;
};

Side side_of(const std::optional<Format>& format) {
  if (!format) return {Side::Kind::Unrecognised};
  if (format->is_picture_kind()) return {Side::Kind::Picture};
  // These three are compared as pictures although is_picture_kind does not cover them.
  switch (format->value()) {
    case Format::Cur:
    case Format::Ani:
    case Format::Svg:
      return {Side::Kind::Picture};
    case Format::Zip:
    case Format::Tar:
    case Format::Gzip:
    case Format::Xz:
    case Format::Bzip2:
      return {Side::Kind::Container, Family::Archives};
    case Format::Xcursor:
    case Format::Hyprcursor:
      return {Side::Kind::Container, Family::Cursors};
    case Format::Sfnt:
    case Format::Woff:
    case Format::Woff2:
    case Format::Eot:
      return {Side::Kind::Container, Family::Fonts};
    case Format::Mo:
    case Format::Qm:
      return {Side::Kind::Container, Family::Catalogs};
    default:
      // Any recognised format not named above is taken as a document, so a new format that belongs
      // elsewhere needs its own case.
      return {Side::Kind::Container, Family::Documents};
  }
}

PairKind kind_of(const Side& side) {
  switch (side.kind) {
    case Side::Kind::Unrecognised:
      return PairKind::not_content();
    case Side::Kind::Picture:
      return PairKind::picture();
    case Side::Kind::Container:
      return PairKind::container(side.family);
  }
  return PairKind::not_content();
}

// The kind of a pair whose non-empty sides sniffed as given.
PairKind kind_of_pair(std::string_view before, const std::optional<Format>& before_format,
                      std::string_view after, const std::optional<Format>& after_format) {
  // Empty sides are handled before the formats are looked at: an empty side has no format and
  // would otherwise make an added or removed file not content. With one side empty, the other
  // decides alone.
  if (before.empty() && after.empty()) return PairKind::not_content();
  if (before.empty()) return kind_of(side_of(after_format));
  if (after.empty()) return kind_of(side_of(before_format));
  const Side b = side_of(before_format);
  const Side a = side_of(after_format);
  if (b.kind == Side::Kind::Unrecognised || a.kind == Side::Kind::Unrecognised)
    return PairKind::not_content();
  if (b.kind == Side::Kind::Picture && a.kind == Side::Kind::Picture) return PairKind::picture();
  // Formats may differ within a family: zip against tar is a pair of Archives, but a font against
  // a catalog is not content.
  if (b.kind != a.kind || b.family != a.family) return PairKind::not_content();
  return PairKind::container(b.family);
}

std::optional<Format> sniff_side(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  return sniff(bytes);
}

}  // namespace

PairKind pair_kind(std::string_view before, std::string_view after) {
  return kind_of_pair(before, sniff_side(before), after, sniff_side(after));
}

common::Result<std::optional<ContentDiff>> diff(std::string_view before, std::string_view after,
                                                container::Lines lines) {
  // Must outlive the call below, which works under the thread's budget.
  EnsureBudget ensured;
  return contained("diffing the pair", [&] { return diff_at_depth(before, after, 0, lines); });
}

common::Result<std::optional<ContentDiff>> diff_at_depth(std::string_view before,
                                                         std::string_view after, unsigned depth,
                                                         container::Lines lines) {
  const std::optional<Format> before_format = sniff_side(before);
  const std::optional<Format> after_format = sniff_side(after);
  const PairKind kind = kind_of_pair(before, before_format, after, after_format);
  // Success with nothing in it, which callers can tell apart from an error.
  if (kind.kind == PairKind::Kind::NotContent) return std::optional<ContentDiff>{};
  if (kind.kind == PairKind::Kind::Picture) {
    auto pictures = picture::decode_pair(before, after);
    if (!pictures) return std::unexpected(std::move(pictures.error()));
    // Either picture may be absent, for an added or removed file; the comparison then gets a null
    // pointer for that side.
    const auto& b = pictures->first;
    const auto& a = pictures->second;
    // Starts as a success holding an empty optional, which the next statement fills in place.
    common::Result<std::optional<ContentDiff>> out{std::in_place};
    out->emplace(ContentDiff{picture::compare_decoded(b ? &*b : nullptr, a ? &*a : nullptr)});
    return out;
  }
  // Passes on the formats found above, so the decoder works from the same ones that chose the
  // family.
  auto decoded = decode_container_pair(before, before_format, after, after_format);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  common::Result<std::optional<ContentDiff>> out{std::in_place};
  // The comparison borrows raw pointers; decoded keeps both containers alive until it returns.
  out->emplace(ContentDiff{
      container::compare(kind.family, decoded->first.get(), decoded->second.get(), depth, lines)});
  return out;
}

}  // namespace diff::content
