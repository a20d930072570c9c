// Cursor shapes packaged as a ZIP with a manifest: the archive's files are
// the members, its SVG images drawn at the sizes the manifest declares.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "common/error.h"
#include "diff/content/archive/zip.h"
#include "diff/content/container.h"

namespace diff::content::cursor {

// Image name -> nominal size from the manifest's "define_size = SIZE, NAME"
// lines; a later line for a name wins, malformed lines are skipped.
std::map<std::string, std::uint32_t> declared_sizes(std::string_view manifest);

// The size an SVG image is drawn at: its declared size, 64 when it has none
// (or 0), at most 1024.
std::uint32_t nominal_size(const std::map<std::string, std::uint32_t>& sizes,
                           const std::string& name);

class Hyprcursor final : public container::Container {
 public:
  static common::Result<std::unique_ptr<Hyprcursor>> read(std::string_view bytes);

  const container::ContainerInfo& info() const override { return info_; }
  std::span<const container::Member> members() const override { return archive_->members(); }
  common::Result<container::MemberContent> open(std::size_t index) const override;

  const std::map<std::string, std::uint32_t>& sizes() const { return sizes_; }

 private:
  Hyprcursor() = default;

  std::unique_ptr<archive::Zip> archive_;
  container::ContainerInfo info_;
  std::map<std::string, std::uint32_t> sizes_;
};

}  // namespace diff::content::cursor
