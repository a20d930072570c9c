// X cursor files: one shape at several nominal sizes, each a still image or
// an animation.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "diff/content/container.h"
#include "diff/picture/decoded.h"

namespace diff::content::cursor {

class Xcursor final : public container::Container {
 public:
  // Members "24px", "32px", ... in ascending size, each the images of that
  // size in file order; fails on the first bound a field breaks.
  static common::Result<std::unique_ptr<Xcursor>> read(std::string_view bytes);

  const container::ContainerInfo& info() const override { return info_; }
  std::span<const container::Member> members() const override { return members_; }
  common::Result<container::MemberContent> open(std::size_t index) const override;

  // The picture of member `index`.
  const picture::Decoded& picture(std::size_t index) const;

 private:
  Xcursor() = default;

  container::ContainerInfo info_;
  std::vector<container::Member> members_;
  std::vector<picture::Decoded> pictures_;
};

}  // namespace diff::content::cursor
