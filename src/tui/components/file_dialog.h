// The file selector: a filtered listing of one directory at a time, the
// listings read off the interface thread and accepted only when they answer
// the latest request.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/term/buffer.h"
#include "common/term/event.h"
#include "tui/actions/action.h"
#include "tui/actions/channel.h"

namespace tui::components::file_dialog {

using actions::DirEntryInfo;

struct FileDialog {
  std::string title;
  std::string current_dir;
  std::vector<DirEntryInfo> entries;
  std::string filter;
  std::optional<std::string> pending_dir;
  std::optional<actions::Sender> action_tx;
  std::size_t selected = 0;
  bool show_hidden = false;

  // Starts in the working directory ("." when it is unknown) and asks for it.
  FileDialog(std::string title, std::optional<actions::Sender> sender);
  FileDialog(std::string title, std::string directory, std::optional<actions::Sender> sender);

  void request_listing(const std::string& directory);
  std::vector<const DirEntryInfo*> visible_entries() const;
  std::optional<actions::Action> handle_key_event(const term::KeyEvent& key);
  void draw(term::Buffer& buffer, term::Rect area) const;
  // Takes a listing that answers the latest request; false when it is stale.
  bool accept_listing(const std::string& directory, std::vector<DirEntryInfo> listed);
};

// The listing as the selector shows it: directories first, then by
// lower-cased name, ".." in front when the directory has a parent. A
// directory that cannot be read lists only "..".
std::vector<DirEntryInfo> list_directory(const std::string& directory);
// The ordering and ".." of list_directory over entries in read order.
std::vector<DirEntryInfo> arrange_listing(const std::string& directory, std::vector<DirEntryInfo> entries);

// Textual: a path whose last component is a name, "." or ".." has one.
bool has_parent(const std::string& directory);
std::string parent_of(const std::string& directory);

}  // namespace tui::components::file_dialog
