/*
 * Aligns the frames of two pictures by pixel hash, compares the left-over frames pixel by pixel,
 * and writes the outcome as a list of steps. compare_frames gets the equal pairs from align, and
 * plan fills the gaps between them with frames to compare, delete or insert. compare_pairs then
 * does the costly comparisons on worker threads. A last pass over the plan picks up those results
 * by position, so it relies on getting one result per planned pair, in the same order.
 */
#include "diff/picture/frame_compare.h"

#include <optional>
#include <thread>
#include <variant>

#include "common/panic.h"
#include "common/thread.h"
#include "diff/picture/align.h"
#include "diff/picture/changes.h"

namespace diff::picture {

namespace {

// Inflating and comparing two canvases needs more than a small stack's
// worth only in the decoders, so a modest stack does.
constexpr std::size_t kWorkerStack = std::size_t{8} << 20;

// Packed frames already carry their hash. A still does not, so it is hashed here and becomes a
// sequence of one that can be aligned with an animation.
std::vector<std::uint64_t> hashes(const Frames& frames) {
  if (const auto* animation = frames.animation()) {
    std::vector<std::uint64_t> out;
    out.reserve(animation->size());
    for (const PackedFrame& f : *animation) out.push_back(f.hash);
    return out;
  }
  return {pixel_hash(frames.pixels(0)->pixels)};
}

// A still counts as delay 0, so matching it to a frame with any other delay marks the comparison
// as retimed.
std::uint32_t delay(const Frames& frames, std::size_t index) {
  if (const auto* animation = frames.animation()) return (*animation)[index].delay_ms;
  return 0;
}

struct Matched {
  std::size_t before, after;
};
struct Deleted {
  std::size_t before, frames;
};
struct Inserted {
  std::size_t after, frames;
};
using Entry = std::variant<Matched, Planned, Deleted, Inserted>;

// pairs must rise on both sides, because the gaps are unsigned differences. With 3 frames a side
// and pairs (0,0) and (2,2), the plan is Matched 0,0, then Planned 1,1, then Matched 2,2.
std::vector<Entry> plan(const std::vector<std::pair<std::size_t, std::size_t>>& pairs, std::size_t nb,
                        std::size_t na) {
  std::vector<Entry> out;
  std::size_t b = 0, a = 0;
  // b and a are the first frames not yet covered. The gap before the next match is paired off from
  // its start, and the surplus of the longer side is deleted or inserted: 3 frames against 1 give
  // one Planned and a Deleted of 2.
  const auto step = [&](std::size_t i, std::size_t j, bool end) {
    const std::size_t gb = i - b, ga = j - a, k = std::min(gb, ga);
    for (std::size_t t = 0; t < k; ++t) out.push_back(Planned{b + t, a + t});
    if (gb > ga) out.push_back(Deleted{b + k, gb - k});
    if (ga > gb) out.push_back(Inserted{a + k, ga - k});
    if (!end) out.push_back(Matched{i, j});
    b = i + 1;
    a = j + 1;
  };
  for (const auto& [i, j] : pairs) step(i, j, false);
  // Handles the frames after the last match. nb and na lie one past the end, so end keeps them
  // from being pushed as a match.
  step(nb, na, true);
  return out;
}

// Extends the last run only if both sides continue it. After {0, 0, 2}, the pair (2, 2) makes it
// {0, 0, 3}, while (2, 1) starts a new run.
void add_same(std::vector<FrameStep>& steps, std::size_t i, std::size_t j) {
  if (!steps.empty()) {
    if (auto* last = std::get_if<SameFrames>(&steps.back());
        last && i == last->before + last->frames && j == last->after + last->frames) {
      ++last->frames;
      return;
    }
  }
  steps.emplace_back(std::in_place_type<SameFrames>, i, j, 1);
}

}  // namespace

std::vector<Changes> compare_pairs(const std::vector<Planned>& pairs, const Frames& before,
                                   const Frames& after) {
  if (pairs.empty()) return {};
  // hardware_concurrency may return 0, which would make the division below fail.
  const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
  // Rounded up so that there are never more chunks than threads: 10 pairs on 4 threads give chunks
  // of 3, 3, 3 and 1.
  const std::size_t chunk = std::max<std::size_t>(1, (pairs.size() + threads - 1) / threads);
  using Chunk = std::vector<Changes>;
  std::vector<common::JoinHandle<Chunk>> workers;
  for (std::size_t first = 0; first < pairs.size(); first += chunk) {
    const std::size_t last = std::min(pairs.size(), first + chunk);
    // first and last are copied because they change with the loop, while pairs and both Frames are
    // shared by reference and must outlive the joins below.
    auto started = common::spawn({"", kWorkerStack}, [&, first, last] {
      Chunk out;
      for (std::size_t k = first; k < last; ++k) {
        const FramePixels b = before.pixels(pairs[k].before);
        const FramePixels a = after.pixels(pairs[k].after);
        out.push_back(changes(*b, *a));
      }
      return out;
    });
    if (!started) common::panic("starting a frame worker");
    workers.push_back(std::move(*started));
  }
  std::vector<Changes> out;
  out.reserve(pairs.size());
  bool failed = false;
  // Joining in starting order puts the results back in the order of pairs. A failed worker does
  // not end the loop, so the others are joined before the panic.
  for (auto& worker : workers) {
    try {
      for (Changes& c : worker.join()) out.push_back(std::move(c));
    } catch (...) {
      failed = true;
    }
  }
  if (failed) common::panic("comparing frames panicked");
  if (out.size() != pairs.size()) common::panic("one result per pair");
  return out;
}

FrameComparison compare_frames(const Frames& before, const Frames& after) {
  const std::vector<std::uint64_t> hb = hashes(before), ha = hashes(after);
  const std::vector<Entry> entries = plan(align(hb, ha), hb.size(), ha.size());
  std::vector<Planned> pairs;
  for (const Entry& e : entries) {
    if (const auto* p = std::get_if<Planned>(&e)) pairs.push_back(*p);
  }
  std::vector<Changes> compared = compare_pairs(pairs, before, after);

  FrameComparison out;
  out.total_pixels = std::uint64_t{before.width()} * before.height();
  std::size_t next = 0;
  const auto matched = [&](std::size_t i, std::size_t j) {
    if (delay(before, i) != delay(after, j)) out.retimed = true;
    add_same(out.steps, i, j);
  };
  for (const Entry& e : entries) {
    if (const auto* m = std::get_if<Matched>(&e)) {
      matched(m->before, m->after);
    } else if (const auto* p = std::get_if<Planned>(&e)) {
      // Advances once per Planned entry, in step with the order in which pairs was filled.
      Changes& c = compared[next++];
      if (!c.regions.empty()) {
        out.steps.emplace_back(std::in_place_type<ChangedFrame>, p->before, p->after, c.changed_pixels,
                               std::move(c.regions), c.strong_pixels);
      } else {
        // Without a region to show, the pair joins the run of equal frames, and any slight
        // difference is kept only as the faint flag.
        matched(p->before, p->after);
        if (c.differing_pixels != 0) out.faint = true;
      }
    } else if (const auto* d = std::get_if<Deleted>(&e)) {
      out.steps.emplace_back(std::in_place_type<DeletedFrames>, d->before, d->frames);
    } else {
      const auto& ins = std::get<Inserted>(e);
      out.steps.emplace_back(std::in_place_type<InsertedFrames>, ins.after, ins.frames);
    }
  }
  return out;
}

}  // namespace diff::picture
