// Anything a content diff treats as a list of named members: archives,
// streams and the other container formats share this shape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>

#include "common/error.h"
#include "diff/picture/decoded.h"

namespace diff::content::container {

struct ContainerInfo {
  std::string format;       // display name, "ZIP", "TAR.GZIP", ...
  std::uint64_t bytes = 0;  // size of the input it was decoded from
  std::uint64_t members = 0;
  friend bool operator==(const ContainerInfo&, const ContainerInfo&) = default;
};

struct Member {
  std::string name;  // the key: shown, aligned by, written
  // From the content, never the name; equal hashes count as identical
  // without opening either member.
  std::uint64_t hash = 0;
  friend bool operator==(const Member&, const Member&) = default;
};

// An opened member: raw bytes, a text the container produced itself, or a
// picture it decoded or drew (cursor sizes, glyphs, pages).
struct BytesContent {
  std::string bytes;
};
struct TextContent {
  std::string text;
};
struct PictureContent {
  picture::Decoded decoded;
};
using MemberContent = std::variant<BytesContent, TextContent, PictureContent>;

// Opens members by index from one thread.
using Opener = std::function<common::Result<MemberContent>(std::size_t index)>;

// Immutable once built: `open` may run on several threads at once.
class Container {
 public:
  virtual ~Container() = default;

  virtual const ContainerInfo& info() const = 0;
  virtual std::span<const Member> members() const = 0;
  // `index` must be below members().size().
  virtual common::Result<MemberContent> open(std::size_t index) const = 0;
  // One per worker thread, used by that thread only; the container
  // outlives it.
  virtual Opener opener() const {
    return [this](std::size_t index) { return open(index); };
  }
  // Whether the member order means something in itself.
  virtual bool ordered() const { return false; }
};

}  // namespace diff::content::container
