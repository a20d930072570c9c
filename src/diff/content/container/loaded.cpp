/*
 * Keeps names and hashes in one vector and the bytes in another under the same index, so opening a
 * member is a bounds check and a copy.
 */
#include "diff/content/container/loaded.h"

#include "code/hash.h"
#include "common/panic.h"

namespace diff::content::container {

Loaded::Loaded(std::string format, std::uint64_t bytes,
               std::vector<std::pair<std::string, std::string>> entries) {
  members_.reserve(entries.size());
  data_.reserve(entries.size());
  for (auto& [name, data] : entries) {
    // The hash must be taken before the next line moves the bytes away.
    members_.push_back({std::move(name), code::hash::MetroHash64::hash(data)});
    data_.push_back(std::move(data));
  }
  info_ = {std::move(format), bytes, members_.size()};
}

common::Result<MemberContent> Loaded::open(std::size_t index) const {
  common::check(index < data_.size(), "a member index inside the container");
  return BytesContent{data_[index]};
}

}  // namespace diff::content::container
