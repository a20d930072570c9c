// Containers scripted member by member, and archive pairs turned into
// member viewers, for the member viewer's tests.
#pragma once

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "diff/content/container.h"
#include "tui/components/content_viewer/content_viewer.h"
#include "tui/components/member_viewer/member_viewer.h"

namespace tui::components::member_viewer::testing {

namespace container = diff::content::container;

// Opens each member as scripted and counts the opens.
class ScriptedContainer : public container::Container {
 public:
  struct Entry {
    std::string name;
    common::Result<container::MemberContent> content;
  };
  explicit ScriptedContainer(std::vector<Entry> entries) : entries_(std::move(entries)) {
    for (std::size_t i = 0; i < entries_.size(); ++i) members_.push_back({entries_[i].name, i});
    info_ = {"TEST", 100, members_.size()};
  }
  const container::ContainerInfo& info() const override { return info_; }
  std::span<const container::Member> members() const override { return members_; }
  common::Result<container::MemberContent> open(std::size_t index) const override {
    ++*opens;
    return entries_[index].content;
  }
  std::shared_ptr<std::size_t> opens = std::make_shared<std::size_t>(0);

 private:
  std::vector<Entry> entries_;
  std::vector<container::Member> members_;
  container::ContainerInfo info_;
};

inline container::MemberContent bytes(std::string b) { return container::BytesContent{std::move(b)}; }
inline container::MemberContent text(std::string t) { return container::TextContent{std::move(t)}; }

// A viewer over two scripted containers with the given rows.
inline MemberViewer scripted(std::vector<ScriptedContainer::Entry> before, std::vector<ScriptedContainer::Entry> after,
                             std::vector<container::Aligned> rows) {
  container::ContainerDiff diff;
  diff.before = container::ContainerInfo{"TEST", 100, before.size()};
  diff.after = container::ContainerInfo{"TEST", 100, after.size()};
  return MemberViewer("a.test", "b.test", std::move(diff), std::move(rows),
                      std::make_unique<ScriptedContainer>(std::move(before)),
                      std::make_unique<ScriptedContainer>(std::move(after)), {}, diff::content::Family::Archives);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count; its interface header is not shipped.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// Bytes the heap holds for the program, over every arena.
inline std::int64_t live_heap_bytes() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = mallinfo2();
  return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#endif
}

// The member viewer of two archives' bytes.
inline MemberViewer members_of(const std::string& before, const std::string& after,
                               std::pair<std::string, std::string> titles = {"a.zip", "b.zip"}) {
  auto built = content_viewer::ContentViewer::from_bytes(std::move(titles), before, after, {});
  EXPECT_TRUE(built && *built && (*built)->members());
  return std::move(std::get<MemberViewer>((*built)->value));
}

}  // namespace tui::components::member_viewer::testing
