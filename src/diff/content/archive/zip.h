// ZIP archives, listed from the central directory alone; an entry is
// decompressed only when it is opened.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "diff/content/container.h"

namespace diff::content::archive {

class Zip final : public container::Container {
 public:
  // Fails with "reading the zip's directory" when there is none, with
  // "expands past {} bytes" when the declared sizes pass the stream cap.
  static common::Result<std::unique_ptr<Zip>> create(std::string_view bytes);

  // The decompressed bytes of member `index`, charged to the current budget.
  common::Result<std::string> read(std::size_t index) const;

  const container::ContainerInfo& info() const override { return info_; }
  std::span<const container::Member> members() const override { return members_; }
  common::Result<container::MemberContent> open(std::size_t index) const override;

  // Entry names at the archive's root level and below, decoded as members
  // are; nothing when the directory cannot be read.
  static std::optional<std::vector<std::string>> names(std::string_view bytes);

 private:
  Zip() = default;
  // Lists `bytes`, reporting `reported` bytes when given (for a copy the
  // names were mended in).
  static common::Result<std::unique_ptr<Zip>> list(std::string_view bytes,
                                                   std::optional<std::uint64_t> reported = {});

  container::ContainerInfo info_;
  std::vector<container::Member> members_;
  std::vector<std::uint64_t> entries_;  // directory index of each member
  std::shared_ptr<const std::string> bytes_;
  // Parsed directories over the bytes, one per concurrent read: a libzip
  // archive is not shared between threads, and parsing a large directory
  // again for every read would cost more than the read.
  struct Directories;
  std::shared_ptr<Directories> directories_;
};

}  // namespace diff::content::archive
