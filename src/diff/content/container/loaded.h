// A container holding every member's bytes in memory.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "diff/content/container.h"

namespace diff::content::container {

class Loaded final : public Container {
 public:
  // Members in entry order, hashed by their bytes alone; names are neither
  // sorted nor made unique.
  Loaded(std::string format, std::uint64_t bytes,
         std::vector<std::pair<std::string, std::string>> entries);

  const ContainerInfo& info() const override { return info_; }
  std::span<const Member> members() const override { return members_; }
  common::Result<MemberContent> open(std::size_t index) const override;

 private:
  ContainerInfo info_;
  std::vector<Member> members_;
  std::vector<std::string> data_;
};

}  // namespace diff::content::container
