/*
 * Decides what the right-hand pane shows and stores it in view: a picture pair, a text pair, a
 * message or the bytes of a nested container. ensure_view() does nothing while a view exists, so
 * code that changes the selection, the picker or the grid mode has to reset view first. In grid
 * mode the pictures of a side are put together in one composite; otherwise build_member_view()
 * opens the selected row's members and chooses by their content. A failure to open or decode
 * becomes a message and is kept like other views.
 */
#include <utility>

#include <fmt/format.h>

#include "code/code.h"
#include "diff/content/class_file/listing.h"
#include "diff/content/content_diff.h"
#include "diff/picture/decode.h"
#include "tui/components/content_viewer/svg_text_view.h"
#include "tui/components/member_viewer/member_viewer.h"
#include "tui/components/member_viewer/picture_grid.h"

namespace tui::components::member_viewer {
namespace {

namespace container = diff::content::container;

std::string describe(const std::optional<container::ContainerInfo>& info) {
  if (!info) return "nothing";
  return fmt::format("{}, {} members, {} bytes", info->format, info->members, info->bytes);
}

// Moves the string out of the side, so it gives the content only once. An absent side gives an
// empty string, which is how an added or removed member gets a size of 0 on its other side.
std::string as_bytes(std::optional<container::MemberContent>& side) {
  if (!side) return {};
  if (auto* b = std::get_if<container::BytesContent>(&*side)) return std::move(b->bytes);
  if (auto* t = std::get_if<container::TextContent>(&*side)) return std::move(t->text);
  return {};
}

bool picture_or_absent(const std::optional<container::MemberContent>& side) {
  return !side || std::holds_alternative<container::PictureContent>(*side);
}

// Call it only when picture_or_absent() holds for the side, as std::get throws on other content.
std::optional<diff::picture::Decoded> take_picture(std::optional<container::MemberContent>& side) {
  if (!side) return std::nullopt;
  return std::move(std::get<container::PictureContent>(*side).decoded);
}

// A class file reads as its listing.
std::optional<std::string> member_text(const std::string& bytes) {
  if (auto listing = diff::content::class_file::listing(bytes)) return listing;
  // An empty result means that the bytes are not text, and the caller then reports the member as
  // binary.
  return code::decode_text(bytes);
}

}  // namespace

void MemberViewer::ensure_view() {
  if (view) return;
  if (!grid) {
    build_member_view();
    return;
  }
  std::vector<GridItem> items = grid_items(rows, before.get(), after.get());
  if (items.empty()) {
    view = Message{"No changed member is a picture: g shows the selected member again"};
    return;
  }
  const GridLayout layout = grid_layout(items);
  const std::string title = fmt::format("{} changed", items.size());
  // Both composites come from the same items and layout; the flag picks the before side with false
  // and the after side with true.
  auto b = grid_composite(items, layout, false);
  auto a = grid_composite(items, layout, true);
  view = PictureViewer::from_decoded(title, title, std::move(b), std::move(a), picker, std::nullopt);
}

void MemberViewer::build_member_view() {
  const auto shown = visible();
  // Row 0 stands for the whole container and members count from 1, hence selected - 1 below. A
  // selection past the visible rows gets the summary too, which keeps that index in range.
  if (selected == 0 || selected > shown.size()) {
    view = Message{fmt::format("{} -> {}\n\n{}", describe(diff.before), describe(diff.after), counts())};
    return;
  }
  const Aligned& row = *shown[selected - 1];
  const std::string name = row_name(row);
  std::string before_label = name;
  // Only a row with both members can be a rename. The before side is then labelled with the old
  // name, while messages use the new one.
  if (row.left && row.right && before && after) {
    const std::string& old_name = before->members()[*row.left].name;
    if (old_name != name) before_label = old_name;
  }

  std::optional<container::MemberContent> sides[2];
  // left is an index into before and right one into after, so each is paired with its own
  // container. A side that lacks either is skipped and stays empty.
  const std::pair<const container::Container*, std::optional<std::size_t>> opens[2] = {
      {before.get(), row.left}, {after.get(), row.right}};
  for (int i = 0; i < 2; ++i) {
    if (opens[i].first == nullptr || !opens[i].second) continue;
    auto opened = opens[i].first->open(*opens[i].second);
    if (!opened) {
      view = Message{fmt::format("{} does not open: {}", name, opened.error().message())};
      return;
    }
    sides[i] = std::move(*opened);
  }

  // Takes content that is already decoded, so no bytes are examined. An absent side is allowed,
  // which lets an added picture be shown against nothing.
  if (picture_or_absent(sides[0]) && picture_or_absent(sides[1])) {
    view = PictureViewer::from_decoded(before_label, name, take_picture(sides[0]), take_picture(sides[1]), picker,
                                       std::nullopt);
    return;
  }
  std::string b = as_bytes(sides[0]);
  std::string a = as_bytes(sides[1]);
  const diff::content::PairKind kind = diff::content::pair_kind(b, a);
  switch (kind.kind) {
    case diff::content::PairKind::Kind::Picture: {
      auto pictures = diff::picture::decode_pair(b, a);
      if (!pictures) {
        view = Message{fmt::format("{} does not decode: {}", name, pictures.error().message())};
        return;
      }
      auto markup = content_viewer::svg_text_view(before_label, name, b, a);
      view = PictureViewer::from_decoded(before_label, name, std::move(pictures->first),
                                         std::move(pictures->second), picker, std::move(markup));
      return;
    }
    case diff::content::PairKind::Kind::NotContent: {
      // Both sides must be readable for the text view. A removed 4-byte binary fails on its before
      // side and is reported as "binary, 4 -> 0 bytes".
      auto before_text = member_text(b);
      auto after_text = member_text(a);
      if (before_text && after_text) {
        view = TextPairView::create(name, std::move(*before_text), std::move(*after_text));
      } else {
        view = Message{fmt::format("{}: binary, {} -> {} bytes", name, b.size(), a.size())};
      }
      return;
    }
    case diff::content::PairKind::Kind::Container:
      // Only the bytes are kept here; handle_own_key() builds the nested viewer from them when
      // Enter is pressed.
      view = Nested{std::move(b), std::move(a)};
      return;
  }
}

}  // namespace tui::components::member_viewer
