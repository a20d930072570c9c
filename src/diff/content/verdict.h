// The short judgement of a changed picture or member: how much changed,
// and marks for what kind of change it was.
#pragma once

#include <cstdint>
#include <string>

namespace diff::content {

enum class VerdictKind : std::uint8_t {
  Invisible,
  Imperceptible,
  Artifacts,
  Edited,
  Redrawn,
  Replaced
};

enum class VerdictFlag : std::uint8_t {
  Resized,
  Canvas,
  Rotated,
  Timing,
  Frames,
  AddedFiles,
  RemovedFiles,
  ChangedFiles,
};

// The words a kind takes: pictures, text members, and contexts 2 and 3
// (raw bytes read "changed").
enum class VerdictContext : std::uint8_t { Picture, Text, Other, Bytes };

struct Verdict {
  std::uint16_t flags = 0;
  VerdictKind kind = VerdictKind::Invisible;

  Verdict& set(VerdictFlag flag) {
    flags = static_cast<std::uint16_t>(flags | 1u << static_cast<unsigned>(flag));
    return *this;
  }
  bool has(VerdictFlag flag) const { return (flags >> static_cast<unsigned>(flag)) & 1u; }

  // The kind's plain word, then "+flag" for each flag in bit order.
  std::string text() const;
  std::string label_in(VerdictContext context) const;

  friend bool operator==(const Verdict&, const Verdict&) = default;
};

}  // namespace diff::content
