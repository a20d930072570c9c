/*
 * Formats comparison results as the plain text shown for a pair of paths. content_notice chooses
 * picture_text or container_text by the variant held; each writes a title line and then appends
 * details up to fixed limits. A picture inside a container is shortened to one phrase by
 * picture_detail. Seven or nine paths mean git's argument form, which display_names and
 * git_change_note read by position. Names, formats and member lines go through printable or
 * printable_path before they are written.
 */
#include "tui/positional.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "tui/headless/printable.h"

namespace tui::positional {

namespace {

using diff::content::Family;
using diff::content::container::ContainerDiff;
using diff::content::container::MemberDiff;
using diff::content::container::MemberStatus;
using headless::printable;
using headless::printable_path;

// Entries beyond these three limits are not printed one by one; a closing "... N more" line gives
// their number.
constexpr std::size_t kListedMembers = 20;
constexpr std::size_t kListedRegions = 10;
constexpr std::size_t kListedSteps = 10;
// Changed lines of text members in one notice, whatever each member keeps.
constexpr std::size_t kListedLines = 40;

namespace picture = diff::picture;

// A total of 0 or 1 divides by 1, so an empty picture gives 0.00 instead of a division by zero. 4
// of 100 gives "4.00"; the caller adds the percent sign.
std::string percent(std::uint64_t changed, std::uint64_t total) {
  const double t = total < 2 ? 1.0 : static_cast<double>(total);
  return fmt::format("{:.2f}", 100.0 * static_cast<double>(changed) / t);
}

std::string_view plural_s(std::size_t n) { return n == 1 ? "" : "s"; }

// The member-line words for a nested picture comparison.
std::string picture_detail(const picture::PictureDiff& diff) {
  if (std::holds_alternative<picture::OneSided>(diff.comparison)) return "added or removed";
  if (const auto* p = std::get_if<picture::Pixels>(&diff.comparison)) {
    // The region list decides this, not the pixel counts, so a comparison may hold other nonzero
    // counts and still read as unchanged.
    if (p->regions.empty()) return "no pixel changed";
    return fmt::format("{}% of pixels changed, in {} region{}", percent(p->changed_pixels, p->total_pixels),
                       p->regions.size(), plural_s(p->regions.size()));
  }
  if (std::holds_alternative<picture::Resized>(diff.comparison)) {
    // Both sizes are needed for the arrow form; with either side missing only the word remains.
    if (!diff.before || !diff.after) return "resized";
    return fmt::format("resized, {}x{} -> {}x{}", diff.before->width, diff.before->height, diff.after->width,
                       diff.after->height);
  }
  // The returns above leave FrameComparison as the alternative expected here; std::get throws for
  // anything else.
  return picture::FrameCounts::of(std::get<picture::FrameComparison>(diff.comparison)).describe();
}

// The range is inclusive: first 3 with 3 frames gives "frames 3-5". frames must be at least 1,
// since 0 would put the end before the start.
std::string frame_run(std::uint64_t first, std::uint64_t frames) {
  if (frames == 1) return fmt::format("frame {}", first);
  return fmt::format("frames {}-{}", first, first + frames - 1);
}

void frames_text(std::string& out, const picture::FrameComparison& f) {
  out += "  " + picture::FrameCounts::of(f).describe();
  if (f.retimed) out += "; frames that look the same show for different times";
  out += "\n";
  // others counts every step that is not a run of same frames, while listed stops at the limit.
  // With 13 such steps, 10 are printed and the difference gives "... 3 more".
  std::size_t listed = 0, others = 0;
  for (const picture::FrameStep& step : f.steps) {
    // Skipped before counting, so unchanged runs do not use up the limit.
    if (std::holds_alternative<picture::SameFrames>(step)) continue;
    if (++others > kListedSteps) continue;
    ++listed;
    if (const auto* c = std::get_if<picture::ChangedFrame>(&step)) {
      out += fmt::format("    frame {} -> {}: changed, in {} region{}\n", c->before, c->after, c->regions.size(),
                         plural_s(c->regions.size()));
    } else if (const auto* ins = std::get_if<picture::InsertedFrames>(&step)) {
      out += fmt::format("    {} added\n", frame_run(ins->after, ins->frames));
    } else {
      const auto& del = std::get<picture::DeletedFrames>(step);
      out += fmt::format("    {} removed\n", frame_run(del.before, del.frames));
    }
  }
  if (others > listed) out += fmt::format("    ... {} more\n", others - listed);
}

std::string picture_text(const std::vector<std::string>& paths, std::string_view before_path,
                         std::string_view after_path, const picture::PictureDiff& diff) {
  // Git's form passes temporary files as the two sides, so the title uses the path in paths[0] and
  // ignores before_path and after_path.
  const bool git_form = paths.size() == 7 || paths.size() == 9;
  const std::string title = git_form ? fmt::format("Picture {}", printable_path(paths[0]))
                                     : fmt::format("Pictures {} and {}", printable_path(before_path),
                                                   printable_path(after_path));
  std::string out = fmt::format("{}: {} -> {}\n", title, picture_notice(diff.before), picture_notice(diff.after));
  if (const auto* p = std::get_if<picture::Pixels>(&diff.comparison)) {
    if (p->regions.empty()) return out + "  no pixel changed\n";
    out += fmt::format("  {}% of pixels changed ({} of {}), in {} {}:\n", percent(p->changed_pixels, p->total_pixels),
                       p->changed_pixels, p->total_pixels, p->regions.size(),
                       p->regions.size() == 1 ? "region" : "regions");
    for (std::size_t i = 0; i < p->regions.size() && i < kListedRegions; ++i) {
      const picture::Region& r = p->regions[i];
      out += fmt::format("    {}x{} at ({}, {})\n", r.width, r.height, r.x, r.y);
    }
    if (p->regions.size() > kListedRegions)
      out += fmt::format("    ... {} more\n", p->regions.size() - kListedRegions);
  } else if (const auto* r = std::get_if<picture::Resized>(&diff.comparison)) {
    // Without a scaled comparison there are no pixel counts to report.
    if (!r->scaled) return out + "  resized to another shape, so not compared pixel by pixel\n";
    out += fmt::format("  resized; scaled to one size, {}% of pixels changed\n",
                       percent(r->scaled->changed_pixels, r->scaled->total_pixels));
  } else if (const auto* f = std::get_if<picture::FrameComparison>(&diff.comparison)) {
    frames_text(out, *f);
  }
  // A OneSided comparison matches no branch above and leaves the title line as the whole notice.
  return out;
}

// detail_text lowers the first letter by ASCII arithmetic, so each name returned here must be
// non-empty and start with a capital A to Z. The return after the switch covers values outside the
// enumeration.
std::string_view singular(Family family) {
  switch (family) {
    case Family::Pictures: return "Picture";
    case Family::Archives: return "Archive";
    case Family::Cursors: return "Cursor";
    case Family::Fonts: return "Font";
    case Family::Catalogs: return "Catalog";
    case Family::Documents: return "Document";
  }
  return "Archive";
}


std::string detail_text(const diff::content::container::MemberDetail& detail) {
  using namespace diff::content::container;
  if (const auto* text = std::get_if<TextDetail>(&detail)) {
    // The member is reported as changed although no line was added or removed, so the difference
    // lies outside the text of the lines.
    if (text->removed == 0 && text->added == 0) return "only line endings or the encoding changed";
    return fmt::format("{} {} removed, {} added", text->removed, text->removed == 1 ? "line" : "lines",
                       text->added);
  }
  if (const auto* binary = std::get_if<BinaryDetail>(&detail)) {
    return fmt::format("{} -> {} bytes", binary->before_bytes, binary->after_bytes);
  }
  if (const auto* pictures = std::get_if<picture::PictureDiff>(&detail)) return picture_detail(*pictures);
  const auto& content = std::get<ContentDetail>(detail).content->value;
  // A picture may come directly as the detail or wrapped in a content diff; both give the same
  // words.
  if (const auto* pictures = std::get_if<picture::PictureDiff>(&content)) return picture_detail(*pictures);
  const auto& nested = std::get<ContainerDiff>(content);
  std::string word(singular(nested.family));
  // Turns "Archive" into "archive", because the word stands in the middle of a line.
  word[0] = static_cast<char>(word[0] - 'A' + 'a');
  // A nested container is summed up by its counts; its own members are not listed.
  return fmt::format("{} with {} changed, {} added, {} removed", word, nested.count(MemberStatus::Changed),
                     nested.count(MemberStatus::Added), nested.count(MemberStatus::Removed));
}

// `lines_left` is what the notice may still show of changed lines.
void member_line(std::string& out, const MemberDiff& member, std::size_t& lines_left) {
  const auto name = printable(member.key);
  switch (member.status) {
    case MemberStatus::Added: out += fmt::format("    added    {}\n", name); return;
    case MemberStatus::Removed: out += fmt::format("    removed  {}\n", name); return;
    case MemberStatus::Same:
    case MemberStatus::Changed: break;
  }
  // A changed member without a detail has nothing to describe, and returning here keeps the
  // dereferences below valid.
  if (!member.detail) {
    out += fmt::format("    changed  {}: does not open\n", name);
    return;
  }
  out += fmt::format("    changed  {}: {}\n", name, detail_text(*member.detail));
  if (const auto* text = std::get_if<diff::content::container::TextDetail>(&*member.detail)) {
    const std::uint64_t changed = text->removed + text->added;
    std::uint64_t shown = 0;
    for (const auto& line : text->lines) {
      // lines_left belongs to the whole notice and is passed by reference, so lines printed for
      // one member reduce what later members may show. At 0 a member still gets its heading and
      // the count of its lines.
      if (lines_left == 0) break;
      --lines_left;
      ++shown;
      out += fmt::format("      {}{}", line.sign, printable(line.text));
      if (line.cut > 0) out += fmt::format(" ... {} more bytes", line.cut);
      out += '\n';
    }
    // The remainder is taken from the totals, not from text->lines, so it covers lines the member
    // did not keep as well as lines the notice had no room for. With 1 removed, 3 added and 2
    // shown it reads "... 2 more lines". The comparison also keeps the unsigned subtraction from
    // wrapping.
    if (changed > shown) out += fmt::format("      ... {} more line{}\n", changed - shown, plural_s(changed - shown));
  }
}

std::string container_text(const std::vector<std::string>& paths, std::string_view before_path,
                           std::string_view after_path, const ContainerDiff& diff) {
  const bool git_form = paths.size() == 7 || paths.size() == 9;
  const std::string title =
      git_form ? fmt::format("{} {}", singular(diff.family), printable_path(paths[0]))
               : fmt::format("{} {} and {}", family_plural(diff.family), printable_path(before_path),
                             printable_path(after_path));
  std::string out = fmt::format("{}: {} -> {}\n", title, container_notice(diff.before), container_notice(diff.after));
  out += fmt::format("  {} changed, {} added, {} removed, {} unchanged\n", diff.count(MemberStatus::Changed),
                     diff.count(MemberStatus::Added), diff.count(MemberStatus::Removed), diff.unchanged);
  // Set once per notice, outside the loop, so that all members share it.
  std::size_t lines_left = kListedLines;
  for (std::size_t i = 0; i < diff.members.size() && i < kListedMembers; ++i)
    member_line(out, diff.members[i], lines_left);
  if (diff.members.size() > kListedMembers) {
    out += fmt::format("    ... {} more\n", diff.members.size() - kListedMembers);
  }
  return out;
}

}  // namespace

std::optional<std::pair<std::string, std::string>> display_names(const std::vector<std::string>& paths) {
  if (paths.size() != 7 && paths.size() != 9) return std::nullopt;
  // paths[2] and paths[5] are the old and new hex; "." there marks the side that does not exist.
  std::string before = paths[2] == "." ? "/dev/null" : paths[0];
  // In the nine-argument form the new name is paths[7]; in the seven-argument form both sides
  // share paths[0].
  std::string after = paths[5] == "." ? "/dev/null" : paths.size() == 9 ? paths[7] : paths[0];
  return std::pair{std::move(before), std::move(after)};
}

std::string git_change_note(const std::vector<std::string>& paths) {
  if (paths.size() != 7 && paths.size() != 9) return "";
  std::vector<std::string> parts;
  if (paths.size() == 9 && paths[7] != paths[0]) {
    // The leading newline ties the match to the start of a line after the first, so the same words
    // inside a file name do not count. Without such a line the change is called a rename.
    const bool copied = paths[8].find("\ncopy from ") != std::string::npos;
    parts.push_back(fmt::format("{} from {} to {}", copied ? "Copied" : "Renamed", printable_path(paths[0]),
                                printable_path(paths[7])));
  }
  // An added or deleted file has "." as one of its modes; that is not a mode change, although the
  // two strings differ.
  if (paths[3] != "." && paths[6] != "." && paths[3] != paths[6]) {
    // The wording depends on position: "Mode changed 100644 -> 100755" when alone, "mode 100644 ->
    // 100755" after a rename or copy.
    parts.push_back(fmt::format("{} {} -> {}", parts.empty() ? "Mode changed" : "mode", printable(paths[3]),
                                printable(paths[6])));
  }
  if (parts.empty()) return "";
  // Nothing here compares the contents, so the caller must already know that they are identical.
  return fmt::format("{} - contents identical", fmt::join(parts, ", "));
}

std::string picture_notice(const std::optional<diff::picture::PictureInfo>& info) {
  if (!info) return "nothing";
  const auto format = printable(info->format);
  // Frame counts of 0 and 1 both read as a still picture, and any duration is then left out.
  if (info->frames < 2) {
    return fmt::format("{} {}x{} {}, {} bytes", format, info->width, info->height, printable(info->color), info->bytes);
  }
  return fmt::format("{} {}x{} {}, {} frames, {:.1f}s, {} bytes", format, info->width, info->height,
                     printable(info->color), info->frames, static_cast<double>(info->duration_ms) / 1000.0,
                     info->bytes);
}

std::string container_notice(const std::optional<diff::content::container::ContainerInfo>& info) {
  if (!info) return "nothing";
  return fmt::format("{}, {} member{}, {} bytes", printable(info->format), info->members,
                     info->members == 1 ? "" : "s", info->bytes);
}

std::string content_notice(const std::vector<std::string>& paths, std::string_view before_path,
                           std::string_view after_path, const diff::content::ContentDiff& diff) {
  if (const auto* pictures = std::get_if<picture::PictureDiff>(&diff.value))
    return picture_text(paths, before_path, after_path, *pictures);
  // Whatever is not a picture comparison must be a ContainerDiff, or std::get throws.
  return container_text(paths, before_path, after_path, std::get<ContainerDiff>(diff.value));
}

std::string_view family_plural(Family family) {
  switch (family) {
    case Family::Pictures: return "Pictures";
    case Family::Archives: return "Archives";
    case Family::Cursors: return "Cursors";
    case Family::Fonts: return "Fonts";
    case Family::Catalogs: return "Catalogs";
    case Family::Documents: return "Documents";
  }
  return "Archives";
}

}  // namespace tui::positional
