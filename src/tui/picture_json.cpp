/*
 * Converts a picture comparison into JSON whose keys keep the order in which they are assigned, so
 * moving an assignment changes the output. add_keys writes the two sides and the comparison into
 * an object the caller supplies, and to_json does the same starting from an empty one. The
 * comparison and each frame step carry a "kind" key, and the variant held decides which keys
 * follow it.
 */
#include "tui/picture_json.h"

namespace tui::picture_json {

namespace {

using nlohmann::ordered_json;
using namespace diff::picture;

ordered_json info_json(const std::optional<PictureInfo>& info) {
  // nullptr becomes JSON null, so a missing side still has its key.
  if (!info) return nullptr;
  ordered_json out;
  out["format"] = info->format;
  out["width"] = info->width;
  out["height"] = info->height;
  out["color"] = info->color;
  out["bytes"] = info->bytes;
  // A still picture gets neither key; 12 frames lasting 1250 ms gets both.
  if (info->frames > 1) out["frames"] = info->frames;
  if (info->duration_ms > 0) out["duration_ms"] = info->duration_ms;
  return out;
}

ordered_json regions_json(const std::vector<Region>& regions) {
  // A default-constructed value would print as null; starting from an array makes an empty list
  // print as [].
  ordered_json out = ordered_json::array();
  for (const Region& r : regions) {
    ordered_json item;
    item["x"] = r.x;
    item["y"] = r.y;
    item["width"] = r.width;
    item["height"] = r.height;
    item["changed_pixels"] = r.changed_pixels;
    out.push_back(std::move(item));
  }
  return out;
}

ordered_json pixels_json(const Pixels& p) {
  ordered_json out;
  out["kind"] = "pixels";
  out["changed_pixels"] = p.changed_pixels;
  out["total_pixels"] = p.total_pixels;
  out["regions"] = regions_json(p.regions);
  out["differing_pixels"] = p.differing_pixels;
  out["strong_pixels"] = p.strong_pixels;
  out["layout_kept"] = p.layout_kept;
  return out;
}

ordered_json step_json(const FrameStep& step) {
  ordered_json out;
  out["kind"] = step_kind(step);
  if (const auto* same = std::get_if<SameFrames>(&step)) {
    out["before"] = same->before;
    out["after"] = same->after;
    out["frames"] = same->frames;
  } else if (const auto* changed = std::get_if<ChangedFrame>(&step)) {
    out["before"] = changed->before;
    out["after"] = changed->after;
    out["changed_pixels"] = changed->changed_pixels;
    out["regions"] = regions_json(changed->regions);
    out["strong_pixels"] = changed->strong_pixels;
  } else if (const auto* inserted = std::get_if<InsertedFrames>(&step)) {
    out["after"] = inserted->after;
    out["frames"] = inserted->frames;
  } else {
    // The last alternative is assumed here: std::get throws if a new step type is added without
    // its own branch.
    const auto& deleted = std::get<DeletedFrames>(step);
    out["before"] = deleted.before;
    out["frames"] = deleted.frames;
  }
  return out;
}

ordered_json comparison_json(const Comparison& comparison) {
  // pixels_json writes its own "kind", so the object under "scaled" below carries "pixels" as
  // well.
  if (const auto* p = std::get_if<Pixels>(&comparison)) return pixels_json(*p);
  ordered_json out;
  // A comparison matching neither branch below, such as OneSided, consists of this key alone.
  out["kind"] = comparison_kind(comparison);
  if (const auto* r = std::get_if<Resized>(&comparison)) {
    out["aspect_kept"] = r->aspect_kept;
    if (r->scaled) out["scaled"] = pixels_json(*r->scaled);
  } else if (const auto* f = std::get_if<FrameComparison>(&comparison)) {
    ordered_json steps = ordered_json::array();
    for (const FrameStep& step : f->steps) steps.push_back(step_json(step));
    out["steps"] = std::move(steps);
    out["total_pixels"] = f->total_pixels;
    out["retimed"] = f->retimed;
    out["faint"] = f->faint;
  }
  return out;
}

}  // namespace

void add_keys(ordered_json& out, const PictureDiff& diff) {
  out["before"] = info_json(diff.before);
  out["after"] = info_json(diff.after);
  out["comparison"] = comparison_json(diff.comparison);
}

ordered_json to_json(const PictureDiff& diff) {
  ordered_json out = ordered_json::object();
  add_keys(out, diff);
  return out;
}

}  // namespace tui::picture_json
