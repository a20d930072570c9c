/*
 * Compares two containers by aligning their members, opening the changed pairs through a parallel
 * map and folding the results back into the rows. Byte members are tried as nested content first,
 * which can lead back here for an archive within an archive until the depth limit, and then as
 * text or plain sizes. A member that fails to open or compare loses only its detail. Details are
 * matched to changed rows by position, so both passes over the rows must keep the same order.
 */
#include "diff/content/container/compare.h"

#include "code/code.h"
#include "common/panic.h"
#include "diff/content/budget.h"
#include "diff/content/class_file/listing.h"
#include "diff/content/contained.h"
#include "diff/content/container/align.h"
#include "diff/content/container/parallel_map.h"
#include "diff/content/container/text_detail.h"
#include "diff/content/content_diff.h"
#include "diff/picture/compare.h"

namespace diff::content::container {

namespace {

// A picture reports the size of what it was decoded from, not of its pixels. The last line can
// only meet text, since the other two kinds have returned.
std::uint64_t size_of(const MemberContent& content) {
  if (const auto* bytes = std::get_if<BytesContent>(&content)) return bytes->bytes.size();
  if (const auto* picture = std::get_if<PictureContent>(&content)) return picture->decoded.info.bytes;
  return std::get<TextContent>(content).text.size();
}

// A class file's listing, else the bytes decoded as text.
std::optional<std::string> as_text(std::string_view bytes) {
  if (auto listed = class_file::listing(bytes)) return listed;
  return code::decode_text(bytes);
}

MemberDetail compare_bytes(std::string before, std::string after, unsigned depth, Lines lines) {
  if (depth < kMaxDepth) {
    // An error or an empty result here is not passed on; the pair falls through to text and then
    // to sizes.
    auto nested = diff_at_depth(before, after, depth + 1, lines);
    if (nested && *nested) {
      // Pictures are returned bare, in the same form compare_members gives for two decoded
      // pictures, while other content is wrapped as a nested detail.
      if (auto* pictures = std::get_if<picture::PictureDiff>(&(*nested)->value)) return std::move(*pictures);
      return ContentDetail(std::move(**nested));
    }
  }
  auto before_text = as_text(before);
  auto after_text = as_text(after);
  // One side that is not text sends both to the size comparison.
  if (before_text && after_text) return text_detail(*before_text, *after_text, lines);
  return BinaryDetail{before.size(), after.size()};
}

// The same bytes, or the same text, on both sides.
bool same_content(const MemberContent& before, const MemberContent& after) {
  const auto* before_bytes = std::get_if<BytesContent>(&before);
  const auto* after_bytes = std::get_if<BytesContent>(&after);
  if (before_bytes && after_bytes) return before_bytes->bytes == after_bytes->bytes;
  const auto* before_text = std::get_if<TextContent>(&before);
  const auto* after_text = std::get_if<TextContent>(&after);
  // Pictures and pairs of different kinds answer false, so they go on to the full comparison.
  return before_text && after_text && before_text->text == after_text->text;
}

}  // namespace

MemberDetail compare_members(MemberContent before, MemberContent after, unsigned depth,
                             Lines lines) {
  auto* before_bytes = std::get_if<BytesContent>(&before);
  auto* after_bytes = std::get_if<BytesContent>(&after);
  if (before_bytes && after_bytes) {
    return compare_bytes(std::move(before_bytes->bytes), std::move(after_bytes->bytes), depth,
                         lines);
  }
  auto* before_text = std::get_if<TextContent>(&before);
  auto* after_text = std::get_if<TextContent>(&after);
  if (before_text && after_text) return text_detail(before_text->text, after_text->text, lines);
  auto* before_picture = std::get_if<PictureContent>(&before);
  auto* after_picture = std::get_if<PictureContent>(&after);
  if (before_picture && after_picture) {
    return picture::compare_decoded(&before_picture->decoded, &after_picture->decoded);
  }
  return BinaryDetail{size_of(before), size_of(after)};
}

ContainerDiff compare(Family family, const Container* before, const Container* after,
                      unsigned depth, Lines lines) {
  EnsureBudget ensured;
  const std::vector<Aligned> rows = align(before, after);
  // Only these rows need opening; the copy keeps row order, which next_detail relies on below.
  std::vector<Aligned> changed;
  for (const Aligned& row : rows) {
    if (row.status == MemberStatus::Changed) changed.push_back(row);
  }

  struct Openers {
    Opener before;
    Opener after;
  };
  // An opener belongs to a single worker thread, so the pair is made in setup instead of being
  // shared. With a side absent no row can be Changed, and the empty optional avoids calling
  // through a null container.
  auto setup = [&] {
    if (before == nullptr || after == nullptr) return std::optional<Openers>{};
    return std::optional<Openers>{Openers{before->opener(), after->opener()}};
  };
  // Hashes of two kinds of container (a zip's CRC-32, a tar's content hash)
  // never match, so a changed row is settled by the members themselves.
  struct Opened {
    // False with no detail means the pair could not be opened or compared.
    bool same = false;
    std::optional<MemberDetail> detail;
  };
  auto step = [&](std::optional<Openers>& openers, const Aligned& row) -> Opened {
    if (!openers) return {};
    // Containing the whole step turns a panic or exception from decoding or comparing into the
    // same outcome as an ordinary open error.
    auto opened = contained("opening a member", [&]() -> common::Result<Opened> {
      common::check(row.left.has_value() && row.right.has_value(),
                    "a changed member has both sides");
      auto left = openers->before(*row.left);
      if (!left) return std::unexpected(std::move(left.error()));
      auto right = openers->after(*row.right);
      if (!right) return std::unexpected(std::move(right.error()));
      // This has to come before the next line, which moves both contents away.
      if (same_content(*left, *right)) return Opened{true, std::nullopt};
      return Opened{false, compare_members(std::move(*left), std::move(*right), depth, lines)};
    });
    if (!opened) return {};
    return std::move(*opened);
  };
  std::vector<Opened> details = parallel_map(changed, setup, step);

  ContainerDiff out;
  out.family = family;
  if (before != nullptr) out.before = before->info();
  if (after != nullptr) out.after = after->info();
  std::size_t next_detail = 0;
  for (const Aligned& row : rows) {
    if (row.status == MemberStatus::Same) {
      ++out.unchanged;
      continue;
    }
    common::check(row.left.has_value() || row.right.has_value(), "a row's side is present");
    MemberDiff member;
    // Paired rows show the after name; pages matched by hash may be called "page 2" before and
    // "page 3" after.
    member.key = row.right ? after->members()[*row.right].name : before->members()[*row.left].name;
    member.status = row.status;
    if (row.status == MemberStatus::Changed) {
      common::check(next_detail < details.size(), "one detail per changed member");
      // The index advances for every Changed row, including those about to be counted as
      // unchanged; skipping one would give later rows their neighbour's detail.
      Opened& opened = details[next_detail++];
      if (opened.same) {
        ++out.unchanged;
        continue;
      }
      member.detail = std::move(opened.detail);
    }
    out.members.push_back(std::move(member));
  }
  return out;
}

}  // namespace diff::content::container
