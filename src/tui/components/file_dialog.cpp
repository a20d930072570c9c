/*
 * Keeps a browsable directory view whose reads happen elsewhere: a request records the wanted
 * directory in pending_dir, and a detached thread reads it and sends the rows back as a
 * DirectoryListed action. accept_listing installs those rows only while pending_dir still names
 * their directory, so until then the old rows stay in place and keys keep acting on them. The
 * selected index counts rows of visible_entries, which key handling and drawing both rebuild from
 * entries, filter and show_hidden, so they agree on what a row number means.
 */
#include "tui/components/file_dialog.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "common/term/text.h"
#include "common/thread.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"
#include "tui/components/list_dialog.h"

namespace tui::components::file_dialog {

namespace {

using term::KeyCode;
using term::Mods;

constexpr std::string_view kHint =
    " type: filter | Enter: select/open dir | Backspace: unfilter/parent | Ctrl-h: hidden | Esc: cancel ";

// A directory that already ends in a slash gets no second one: "/" with "tmp" gives "/tmp", and
// "/d" with "tmp" gives "/d/tmp".
std::string join(const std::string& directory, const std::string& raw_name) {
  if (directory.empty()) return raw_name;
  if (directory.back() == '/') return directory + raw_name;
  return directory + "/" + raw_name;
}

// The type from readdir settles it unless the filesystem reports DT_UNKNOWN. The fallback is
// lstat, not stat, so a link to a directory counts as a non-directory on both routes.
bool entry_is_dir(const std::string& path, unsigned char type) {
  if (type == DT_DIR) return true;
  if (type != DT_UNKNOWN) return false;
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string working_directory() {
  // The error_code overload reports a failure, such as a deleted working directory, through ec
  // instead of throwing.
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

void pop_char(std::string& s) {
  if (s.empty()) return;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) so a whole character goes: "aω" is 61 CF
  // 89, end moves from 2 to 1, and "a" is left.
  std::size_t end = s.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  s.resize(end);
}

}  // namespace

bool has_parent(const std::string& directory) {
  const std::filesystem::path p(directory);
  return p.has_relative_path();
}

std::string parent_of(const std::string& directory) {
  std::filesystem::path p(directory);
  // "/tmp/" has an empty filename, so this first yields "/tmp" and the return then yields "/";
  // without it the parent of "/tmp/" would be "/tmp".
  if (!p.has_filename()) p = p.parent_path();  // a trailing separator
  return p.parent_path().string();
}

std::vector<DirEntryInfo> list_directory(const std::string& directory) {
  std::vector<DirEntryInfo> entries;
  if (DIR* dir = ::opendir(directory.empty() ? "" : directory.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string raw = entry->d_name;
      // arrange_listing adds its own ".." with a textual parent path, so the one read here would
      // show up twice.
      if (raw == "." || raw == "..") continue;
      std::string path = join(directory, raw);
      const bool is_dir = entry_is_dir(path, entry->d_type);
      // The shown name may have bytes replaced, while path keeps the raw bytes so the entry can
      // still be opened. path is moved from here, hence the kind is worked out first.
      entries.push_back(DirEntryInfo{common::lossy_utf8(raw), std::move(path), is_dir});
    }
    ::closedir(dir);
  }
  return arrange_listing(directory, std::move(entries));
}

std::vector<DirEntryInfo> arrange_listing(const std::string& directory, std::vector<DirEntryInfo> entries) {
  std::vector<std::pair<std::string, DirEntryInfo>> keyed;
  keyed.reserve(entries.size());
  // Keys are computed once per entry, not per comparison. std::move is only a cast, so the name is
  // still intact when it is lower-cased.
  for (auto& e : entries) keyed.emplace_back(common::lower_case(e.name), std::move(e));
  // Stability decides between equal keys: "A" and "a" both have the key "a" and keep their read
  // order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.second.is_dir != b.second.is_dir) return a.second.is_dir;
    return a.first < b.first;
  });
  std::vector<DirEntryInfo> sorted;
  sorted.reserve(keyed.size() + 1);
  if (has_parent(directory)) sorted.push_back(DirEntryInfo{"..", parent_of(directory), true});
  for (auto& [key, e] : keyed) sorted.push_back(std::move(e));
  return sorted;
}

FileDialog::FileDialog(std::string title_text, std::optional<actions::Sender> sender)
    : FileDialog(std::move(title_text), working_directory(), std::move(sender)) {}

FileDialog::FileDialog(std::string title_text, std::string directory, std::optional<actions::Sender> sender)
    : title(std::move(title_text)), current_dir(std::move(directory)), action_tx(std::move(sender)) {
  request_listing(current_dir);
}

void FileDialog::request_listing(const std::string& directory) {
  // Recorded even without a channel. A newer request overwrites the older one, whose thread still
  // runs to its end but whose reply no longer matches.
  pending_dir = directory;
  if (!action_tx) return;
  auto start = std::make_unique<common::detail::ThreadStart>();
  start->name = "veltrane-list";
  // The directory and the sender are captured by value because the detached thread can outlive
  // both the caller's string and the dialog.
  start->body = [directory, sender = *action_tx] {
    // A closed channel means the viewer is gone: the listing is dropped.
    try {
      (void)sender.send(actions::DirectoryListed{directory, list_directory(directory)});
    } catch (...) {
    }
  };
  auto thread = common::detail::start_thread(std::move(start), common::kWorkerThreadStack);
  // With no thread to be had, the listing is read on the calling thread and still answers through
  // the channel, so the receiver sees no difference.
  if (!thread) {
    (void)action_tx->send(actions::DirectoryListed{directory, list_directory(directory)});
    return;
  }
  pthread_detach(*thread);
}

// The pointers lead into entries and hold only until the next accepted listing replaces it.
std::vector<const DirEntryInfo*> FileDialog::visible_entries() const {
  const std::string wanted = common::lower_case(filter);
  std::vector<const DirEntryInfo*> out;
  for (const auto& e : entries) {
    // Tested first because ".." also starts with a dot; the way up thus survives both the hidden
    // rule and the filter.
    if (e.name == "..") {
      out.push_back(&e);
    } else if (!e.name.starts_with('.') || show_hidden) {
      if (wanted.empty() || common::lower_case(e.name).find(wanted) != std::string::npos) out.push_back(&e);
    }
  }
  return out;
}

std::optional<actions::Action> FileDialog::handle_key_event(const term::KeyEvent& key) {
  const bool ctrl = (key.mods & Mods::kControl) != 0;
  switch (key.code) {
    case KeyCode::Esc: return actions::DialogCancelled{};
    case KeyCode::Up:
      if (selected > 0) --selected;
      return actions::Render{};
    case KeyCode::Down:
      if (selected + 1 < visible_entries().size()) ++selected;
      return actions::Render{};
    case KeyCode::Enter: {
      const auto visible = visible_entries();
      // An empty listing leaves selected at 0 with no rows, so Enter has nothing to act on.
      if (selected >= visible.size()) return std::nullopt;
      const DirEntryInfo& entry = *visible[selected];
      if (!entry.is_dir) return actions::FileSelected{entry.path};
      const std::string path = entry.path;
      request_listing(path);
      return actions::Render{};
    }
    case KeyCode::Backspace:
      // Backspace goes to the parent only once the filter is empty; before that it shortens the
      // filter.
      if (!filter.empty()) {
        pop_char(filter);
      } else if (has_parent(current_dir)) {
        request_listing(parent_of(current_dir));
      }
      selected = 0;
      return actions::Render{};
    case KeyCode::Char:
      if (ctrl && key.ch == 'h') {
        show_hidden = !show_hidden;
      } else {
        common::append_utf8(filter, key.ch);
      }
      // A changed filter or hidden setting changes the rows, so the old index could mean another
      // row or none.
      selected = 0;
      return actions::Render{};
    default: return std::nullopt;
  }
}

bool FileDialog::accept_listing(const std::string& directory, std::vector<DirEntryInfo> listed) {
  if (!pending_dir || *pending_dir != directory) return false;
  current_dir = directory;
  entries = std::move(listed);
  selected = 0;
  filter.clear();
  // Clearing the request makes a second reply for the same directory fail the check above.
  pending_dir.reset();
  return true;
}

void FileDialog::draw(term::Buffer& buffer, term::Rect area) const {
  using term::Color;
  using term::Named;
  term::Line heading;
  heading.spans.emplace_back(title, term::fg(Color::named(Named::Cyan)).with(term::Modifiers::kBold));
  heading.spans.emplace_back(" - ");
  heading.spans.emplace_back(common::lossy_utf8(current_dir));
  if (!filter.empty()) {
    heading.spans.emplace_back("  filter: " + filter, term::fg(Color::named(Named::Yellow)).with(term::Modifiers::kBold));
  }
  std::vector<std::string> items;
  for (const DirEntryInfo* e : visible_entries()) items.push_back(e->is_dir ? e->name + "/" : e->name);
  render_list_dialog(buffer, area, heading, items, selected, kHint);
}

}  // namespace tui::components::file_dialog
