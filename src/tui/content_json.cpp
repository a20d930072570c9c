/*
 * Turns a content comparison into ordered JSON by branching on the alternative each variant holds.
 * The top level is either a picture, whose keys picture_json adds, or a container, whose members
 * keep their given order. A member's detail can hold another whole comparison, so detail_json
 * calls to_json again and the output nests as deep as the data does.
 */
#include "tui/content_json.h"

#include "tui/picture_json.h"

namespace tui::content_json {

namespace {

using nlohmann::ordered_json;
using namespace diff::content::container;

// A side without info becomes null, so "before" and "after" are present for every container.
ordered_json info_json(const std::optional<ContainerInfo>& info) {
  if (!info) return nullptr;
  ordered_json out;
  out["format"] = info->format;
  out["bytes"] = info->bytes;
  out["members"] = info->members;
  return out;
}

ordered_json detail_json(const MemberDetail& detail) {
  ordered_json out;
  out["kind"] = detail_kind(detail);
  if (const auto* text = std::get_if<TextDetail>(&detail)) {
    out["before_lines"] = text->before_lines;
    out["after_lines"] = text->after_lines;
    out["removed"] = text->removed;
    out["added"] = text->added;
    // Left out rather than null when no whitespace kind is set.
    if (text->whitespace)
      out["whitespace"] = *text->whitespace == Whitespace::Trailing ? "trailing" : "anywhere";
    out["words_kept"] = text->words_kept;
  } else if (const auto* binary = std::get_if<BinaryDetail>(&detail)) {
    out["before_bytes"] = binary->before_bytes;
    out["after_bytes"] = binary->after_bytes;
  } else if (const auto* pictures = std::get_if<diff::picture::PictureDiff>(&detail)) {
    picture_json::add_keys(out, *pictures);
  } else {
    // The last branch relies on ContentDetail being the only alternative left; std::get throws on
    // any other.
    out["content"] = to_json(*std::get<ContentDetail>(detail).content);
  }
  return out;
}

}  // namespace

ordered_json to_json(const diff::content::ContentDiff& diff) {
  ordered_json out;
  if (const auto* picture = std::get_if<diff::picture::PictureDiff>(&diff.value)) {
    out["kind"] = "picture";
    picture_json::add_keys(out, *picture);
    return out;
  }
  const auto& container = std::get<ContainerDiff>(diff.value);
  out["kind"] = "container";
  out["family"] = diff::content::family_name(container.family);
  out["before"] = info_json(container.before);
  out["after"] = info_json(container.after);
  out["unchanged"] = container.unchanged;
  ordered_json members = ordered_json::array();
  for (const MemberDiff& member : container.members) {
    ordered_json m;
    m["key"] = member.key;
    m["status"] = status_name(member.status);
    // A member without detail gets no "detail" key at all.
    if (member.detail) m["detail"] = detail_json(*member.detail);
    members.push_back(std::move(m));
  }
  out["members"] = std::move(members);
  return out;
}

}  // namespace tui::content_json
