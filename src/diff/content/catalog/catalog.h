// Compiled translation catalogs as containers of messages: each member is a
// message keyed by its context, source text and comment, holding its
// translation.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diff/content/container.h"

namespace diff::content::catalog {

// (key, translated text).
using Message = std::pair<std::string, std::string>;

// The non-empty parts joined with " | ", with line feeds, carriage returns
// and tabs written as \n, \r and \t.
std::string key(std::initializer_list<std::string_view> parts);

class Catalog final : public container::Container {
 public:
  // Keeps the first message of each key, in file order; members are hashed
  // by their text alone.
  Catalog(std::string format, std::uint64_t bytes, std::vector<Message> messages);

  const container::ContainerInfo& info() const override { return info_; }
  std::span<const container::Member> members() const override { return members_; }
  common::Result<container::MemberContent> open(std::size_t index) const override;

 private:
  container::ContainerInfo info_;
  std::vector<container::Member> members_;
  std::vector<std::string> texts_;
};

// How much text a catalog of `file_size` bytes may hold: four times its size
// plus 1 MiB, at most 256 MiB.
std::uint64_t text_limit(std::uint64_t file_size);

// Adds `length` to `total` and fails with "a catalog of more than {} bytes
// of text" once it passes `limit`.
common::Result<void> count_text(std::uint64_t& total, std::uint64_t length, std::uint64_t limit);

}  // namespace diff::content::catalog
