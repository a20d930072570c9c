/*
 * Unpacks a tar held in memory into pairs of path and content and hands them to a
 * container::Loaded. libarchive is loaded at run time into one shared table, so its functions are
 * called through lib() and not by their linked names. Entries are read strictly in order, header
 * first and then data, and a failure at any point gives up the whole archive, including what was
 * already read.
 */
#include "diff/content/archive/tar.h"

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "common/utf8.h"
#include "diff/content/budget.h"
#include "diff/content/shared_library.h"

namespace diff::content::archive {

namespace {

// Opened with the first tar: its compression and crypto libraries would
// cost every other run their loading.
struct Libraries {
  // Must stay the first member: the bindings below take it as an argument, and members are
  // initialised in the order of declaration.
  SharedLibrary library{"libarchive.so.13"};
  VELTRANE_BIND(library, archive_entry_filetype);
  VELTRANE_BIND(library, archive_entry_hardlink);
  VELTRANE_BIND(library, archive_entry_pathname);
  VELTRANE_BIND(library, archive_entry_size);
  VELTRANE_BIND(library, archive_entry_size_is_set);
  VELTRANE_BIND(library, archive_error_string);
  VELTRANE_BIND(library, archive_read_data);
  VELTRANE_BIND(library, archive_read_free);
  VELTRANE_BIND(library, archive_read_new);
  VELTRANE_BIND(library, archive_read_next_header);
  VELTRANE_BIND(library, archive_read_open_memory);
  VELTRANE_BIND(library, archive_read_support_format_tar);
};

const Libraries& lib() {
  static const Libraries libraries;
  return libraries;
}

struct Free {
  void operator()(struct archive* a) const { lib().archive_read_free(a); }
};

common::Error reader_error(struct archive* a) {
  const char* text = lib().archive_error_string(a);
  return common::Error(text != nullptr ? text : "the tar reader failed");
}

}  // namespace

common::Result<std::unique_ptr<container::Loaded>> tar(std::string_view bytes, std::string format,
                                                       std::uint64_t reported) {
  if (auto ready = lib().library.ready(); !ready) return common::fail(std::move(ready.error()).context("reading the tar"));
  std::unique_ptr<struct archive, Free> a(lib().archive_read_new());
  if (!a) return common::fail("cannot set up the tar reader");
  lib().archive_read_support_format_tar(a.get());
  if (lib().archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    return common::fail(reader_error(a.get()).context("reading a tar entry"));
  }
  std::vector<std::pair<std::string, std::string>> entries;
  std::uint64_t total = 0;
  for (;;) {
    struct archive_entry* entry = nullptr;
    const int rc = lib().archive_read_next_header(a.get(), &entry);
    if (rc == ARCHIVE_EOF) break;
    // Warnings are let through because the entry is still usable; the codes below ARCHIVE_WARN are
    // failures.
    if (rc < ARCHIVE_WARN)
      return common::fail(reader_error(a.get()).context("reading a tar entry"));
    // Directories, symbolic links and hard links are passed over before the size is added, so they
    // do not count towards the cap.
    if (lib().archive_entry_filetype(entry) != AE_IFREG ||
        lib().archive_entry_hardlink(entry) != nullptr)
      continue;
    if (!lib().archive_entry_size_is_set(entry)) {
      return common::fail(common::Error("an entry without a size").context("reading a tar entry"));
    }
    const auto size = static_cast<std::uint64_t>(lib().archive_entry_size(entry));
    total += size;
    // Tested on the declared size before the entry's data is read. The loop below holds each entry
    // to that size, so the content kept cannot outgrow total. Exactly kStreamCap is still allowed.
    if (total > kStreamCap) return common::fail(fmt::format("expands past {} bytes", kStreamCap));
    const char* path = lib().archive_entry_pathname(entry);
    std::string data;
    // Sparse entries aside, no entry holds more than the archive does.
    data.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes.size())));
    char buffer[1 << 16];
    for (;;) {
      const la_ssize_t n = lib().archive_read_data(a.get(), buffer, sizeof buffer);
      if (n < 0) return common::fail(reader_error(a.get()).context("reading a tar entry"));
      if (n == 0) break;
      // Tested before the append: with a size of 10 and 8 bytes held, a chunk of 3 fails.
      if (data.size() + static_cast<std::size_t>(n) > size) {
        return common::fail(
            common::Error("an entry longer than its header says").context("reading a tar entry"));
      }
      data.append(buffer, static_cast<std::size_t>(n));
    }
    // The path belongs to the entry, which the next header call reuses, so it is copied here.
    entries.emplace_back(common::lossy_utf8(path != nullptr ? path : ""), std::move(data));
  }
  return std::make_unique<container::Loaded>(std::move(format), reported, std::move(entries));
}

}  // namespace diff::content::archive
