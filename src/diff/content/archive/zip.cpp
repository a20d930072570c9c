#include "diff/content/archive/zip.h"

#include <fmt/format.h>
#include <zip.h>

#include <condition_variable>

#include "common/panic.h"
#include "common/utf8.h"
#include "diff/content/budget.h"
#include "diff/content/shared_library.h"

namespace diff::content::archive {

namespace {

// Opened with the first zip: its compression and crypto libraries would
// cost every other run their loading.
struct Libraries {
  SharedLibrary library{"libzip.so.4"};
  VELTRANE_BIND(library, zip_discard);
  VELTRANE_BIND(library, zip_error_fini);
  VELTRANE_BIND(library, zip_error_init);
  VELTRANE_BIND(library, zip_error_strerror);
  VELTRANE_BIND(library, zip_fclose);
  VELTRANE_BIND(library, zip_file_get_error);
  VELTRANE_BIND(library, zip_fopen_index);
  VELTRANE_BIND(library, zip_fread);
  VELTRANE_BIND(library, zip_get_error);
  VELTRANE_BIND(library, zip_get_name);
  VELTRANE_BIND(library, zip_get_num_entries);
  VELTRANE_BIND(library, zip_open_from_source);
  VELTRANE_BIND(library, zip_source_buffer_create);
  VELTRANE_BIND(library, zip_source_free);
  VELTRANE_BIND(library, zip_stat_index);
  VELTRANE_BIND(library, zip_stat_init);
};

const Libraries& lib() {
  static const Libraries libraries;
  return libraries;
}

struct Discard {
  void operator()(zip_t* archive) const { lib().zip_discard(archive); }
};
using Handle = std::unique_ptr<zip_t, Discard>;

struct Close {
  void operator()(zip_file_t* file) const { lib().zip_fclose(file); }
};

std::string error_text(zip_error_t* error) { return lib().zip_error_strerror(error); }

// A read-only directory over bytes that outlive it.
common::Result<Handle> open_archive(std::string_view bytes) {
  zip_error_t error;
  lib().zip_error_init(&error);
  zip_source_t* source = lib().zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    std::string text = error_text(&error);
    lib().zip_error_fini(&error);
    return common::fail(std::move(text));
  }
  zip_t* archive = lib().zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    lib().zip_source_free(source);
    std::string text = error_text(&error);
    lib().zip_error_fini(&error);
    return common::fail(std::move(text));
  }
  lib().zip_error_fini(&error);
  return Handle(archive);
}

bool is_directory(std::string_view raw) {
  return !raw.empty() && (raw.back() == '/' || raw.back() == '\\');
}

std::uint32_t get16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
std::uint64_t get32(std::string_view b, std::size_t at) { return get16(b, at) | std::uint64_t{get16(b, at + 2)} << 16; }
std::uint64_t get64(std::string_view b, std::size_t at) { return get32(b, at) | get32(b, at + 4) << 32; }

// Where a central-directory entry lies and where it says its local header
// does.
struct DirectoryEntry {
  std::size_t at = 0;
  std::uint64_t local = 0;
};

constexpr std::uint64_t kUnset32 = 0xFFFFFFFF;

// The local header offset of an entry whose directory field defers it to
// the ZIP64 extra field, which holds the sizes first when they are deferred
// too.
std::optional<std::uint64_t> zip64_offset(std::string_view entry, std::string_view extra) {
  std::size_t skip = 0;
  if (get32(entry, 24) == kUnset32) skip += 8;
  if (get32(entry, 20) == kUnset32) skip += 8;
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const std::size_t length = get16(extra, at + 2);
    if (get16(extra, at) == 1 && at + 4 + length <= extra.size() && skip + 8 <= length)
      return get64(extra, at + 4 + skip);
    at += 4 + length;
  }
  return std::nullopt;
}

// The central directory's entries, read only as far as libzip leaves out:
// where each says its local header is, and where its flags are. Nothing
// when the directory cannot be found this way.
std::optional<std::vector<DirectoryEntry>> directory_entries(std::string_view bytes) {
  constexpr std::size_t kEnd = 22, kLocator = 20, kRecord = 56, kEntry = 46;
  if (bytes.size() < kEnd) return std::nullopt;
  const std::size_t lowest = bytes.size() - kEnd - std::min<std::size_t>(bytes.size() - kEnd, 0xFFFF);
  std::size_t end = bytes.size() - kEnd;
  while (bytes.substr(end, 4) != std::string_view("PK\x05\x06", 4)) {
    if (end == lowest) return std::nullopt;
    --end;
  }
  std::uint64_t count = get16(bytes, end + 10);
  std::uint64_t offset = get32(bytes, end + 16);
  if ((count == 0xFFFF || offset == kUnset32) && end >= kLocator &&
      bytes.substr(end - kLocator, 4) == std::string_view("PK\x06\x07", 4)) {
    const std::uint64_t record = get64(bytes, end - kLocator + 8);
    if (bytes.size() < kRecord || record > bytes.size() - kRecord ||
        bytes.substr(record, 4) != std::string_view("PK\x06\x06", 4))
      return std::nullopt;
    count = get64(bytes, record + 32);
    offset = get64(bytes, record + 48);
  }
  std::vector<DirectoryEntry> out;
  for (std::uint64_t k = 0; k < count; ++k) {
    if (bytes.size() < kEntry || offset > bytes.size() - kEntry ||
        bytes.substr(offset, 4) != std::string_view("PK\x01\x02", 4))
      return std::nullopt;
    const std::string_view entry = bytes.substr(offset, kEntry);
    const std::uint64_t name = get16(entry, 28), extra = get16(entry, 30), comment = get16(entry, 32);
    if (kEntry + name + extra + comment > bytes.size() - offset) return std::nullopt;
    DirectoryEntry e{offset, get32(entry, 42)};
    if (e.local == kUnset32) {
      const auto deferred = zip64_offset(entry, bytes.substr(offset + kEntry + name, extra));
      if (!deferred) return std::nullopt;
      e.local = *deferred;
    }
    out.push_back(e);
    offset += kEntry + name + extra + comment;
  }
  return out;
}

// A copy of the bytes with the UTF-8 flag cleared on every directory entry;
// nothing when no entry has it. libzip refuses a whole directory over one
// name flagged UTF-8 that is not, or that holds a control character;
// unflagged, such a name is read as the others are.
std::optional<std::string> without_utf8_flags(std::string_view bytes) {
  constexpr std::uint32_t kUtf8 = 0x0800;
  const auto entries = directory_entries(bytes);
  if (!entries) return std::nullopt;
  std::string copy(bytes);
  bool cleared = false;
  for (const DirectoryEntry& e : *entries) {
    const std::uint32_t flags = get16(copy, e.at + 8);
    if ((flags & kUtf8) == 0) continue;
    copy[e.at + 9] = static_cast<char>((flags & ~kUtf8) >> 8);
    cleared = true;
  }
  if (!cleared) return std::nullopt;
  return copy;
}

// libzip 1.7 finds an entry's data by its local header without checking
// that one is there; `unzip` calls such an entry's offset bad.
common::Result<void> check_local_headers(std::string_view bytes, std::uint64_t count) {
  const auto entries = directory_entries(bytes);
  // A directory libzip reads but this does not is left to libzip.
  if (!entries || entries->size() != count) return {};
  constexpr std::size_t kLocal = 30;
  for (const DirectoryEntry& e : *entries) {
    if (bytes.size() < kLocal || e.local > bytes.size() - kLocal ||
        bytes.substr(e.local, 4) != std::string_view("PK\x03\x04", 4)) {
      return common::fail(common::Error(fmt::format("no local header at offset {}", e.local))
                              .context("reading the zip"));
    }
  }
  return {};
}

// The raw name when it is UTF-8, else libzip's code page 437 reading; a name
// flagged UTF-8 has no other reading (see without_utf8_flags).
common::Result<std::string> member_name(zip_t* archive, zip_uint64_t index, std::string_view raw) {
  if (common::is_valid_utf8(raw)) return std::string(raw);
  const char* guessed = lib().zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
  if (guessed != nullptr && common::is_valid_utf8(guessed)) return std::string(guessed);
  return common::fail(common::Error("the name is not valid UTF-8 though the archive says it is")
                          .context("reading a member's name"));
}

common::Result<std::string> read_entry(zip_t* archive, std::uint64_t entry) {
  std::unique_ptr<zip_file_t, Close> file(lib().zip_fopen_index(archive, entry, 0));
  if (!file) return common::fail(error_text(lib().zip_get_error(archive)));
  return read_chunked([&](char* into, std::size_t room) -> common::Result<std::size_t> {
    const zip_int64_t n = lib().zip_fread(file.get(), into, room);
    if (n < 0)
      return common::fail(
          common::Error(error_text(lib().zip_file_get_error(file.get()))).context("decompressing"));
    return static_cast<std::size_t>(n);
  });
}

}  // namespace

// Reads wait for a free directory once this many exist: parsing one costs
// as much as the whole directory, reading a member only what it holds.
constexpr std::size_t kMaxDirectories = 4;

struct Zip::Directories {
  std::mutex lock;
  std::condition_variable freed;
  std::vector<Handle> free;
  std::size_t made = 0;
};

common::Result<std::unique_ptr<Zip>> Zip::create(std::string_view input) {
  if (auto ready = lib().library.ready(); !ready) return common::fail(std::move(ready.error()).context("reading the zip"));
  auto listed = list(input);
  if (listed) return listed;
  if (auto unflagged = without_utf8_flags(input)) {
    if (auto again = list(*unflagged, input.size())) return again;
  }
  return listed;
}

common::Result<std::unique_ptr<Zip>> Zip::list(std::string_view input,
                                               std::optional<std::uint64_t> reported) {
  auto zip = std::unique_ptr<Zip>(new Zip());
  zip->bytes_ = std::make_shared<const std::string>(input);
  auto archive = open_archive(*zip->bytes_);
  if (!archive)
    return common::fail(std::move(archive.error()).context("reading the zip's directory"));
  const zip_int64_t count = lib().zip_get_num_entries(archive->get(), 0);
  // An entry whose data is not where the directory says fails the side
  // here, not as one member that does not open.
  if (auto located = check_local_headers(input, static_cast<std::uint64_t>(count)); !located)
    return std::unexpected(std::move(located.error()));
  std::uint64_t declared = 0;
  for (zip_int64_t k = 0; k < count; ++k) {
    const auto index = static_cast<zip_uint64_t>(k);
    zip_stat_t stat;
    lib().zip_stat_init(&stat);
    if (lib().zip_stat_index(archive->get(), index, ZIP_FL_ENC_RAW, &stat) != 0) {
      return common::fail(common::Error(error_text(lib().zip_get_error(archive->get())))
                              .context("reading the zip"));
    }
    const std::string_view raw = stat.name != nullptr ? stat.name : "";
    if (is_directory(raw)) continue;
    declared += stat.size;
    if (declared > kStreamCap)
      return common::fail(fmt::format("expands past {} bytes", kStreamCap));
    auto name = member_name(archive->get(), index, raw);
    if (!name) return std::unexpected(std::move(name.error()));
    const std::uint64_t hash = stat.size ^ (static_cast<std::uint64_t>(stat.crc) << 32);
    zip->members_.push_back({std::move(*name), hash});
    zip->entries_.push_back(index);
  }
  zip->info_ = {"ZIP", reported.value_or(input.size()), zip->members_.size()};
  zip->directories_ = std::make_shared<Directories>();
  zip->directories_->free.push_back(std::move(*archive));
  zip->directories_->made = 1;
  return zip;
}

common::Result<std::string> Zip::read(std::size_t index) const {
  common::check(index < entries_.size(), "a member index inside the archive");
  Handle archive;
  {
    std::unique_lock hold(directories_->lock);
    directories_->freed.wait(
        hold, [&] { return !directories_->free.empty() || directories_->made < kMaxDirectories; });
    if (!directories_->free.empty()) {
      archive = std::move(directories_->free.back());
      directories_->free.pop_back();
    } else {
      ++directories_->made;
    }
  }
  if (!archive) {
    auto opened = open_archive(*bytes_);
    if (!opened) {
      std::lock_guard hold(directories_->lock);
      --directories_->made;
      directories_->freed.notify_one();
      return std::unexpected(std::move(opened.error()));
    }
    archive = std::move(*opened);
  }
  auto bytes = read_entry(archive.get(), entries_[index]);
  {
    std::lock_guard hold(directories_->lock);
    directories_->free.push_back(std::move(archive));
  }
  directories_->freed.notify_one();
  return bytes;
}

common::Result<container::MemberContent> Zip::open(std::size_t index) const {
  auto bytes = read(index);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  return container::BytesContent{std::move(*bytes)};
}

std::optional<std::vector<std::string>> Zip::names(std::string_view bytes) {
  if (!lib().library.ready()) return std::nullopt;
  std::optional<std::string> unflagged;
  auto archive = open_archive(bytes);
  if (!archive && (unflagged = without_utf8_flags(bytes))) archive = open_archive(*unflagged);
  if (!archive) return std::nullopt;
  std::vector<std::string> out;
  const zip_int64_t count = lib().zip_get_num_entries(archive->get(), 0);
  for (zip_int64_t k = 0; k < count; ++k) {
    const char* raw =
        lib().zip_get_name(archive->get(), static_cast<zip_uint64_t>(k), ZIP_FL_ENC_RAW);
    if (raw == nullptr) continue;
    if (auto name = member_name(archive->get(), static_cast<zip_uint64_t>(k), raw))
      out.push_back(std::move(*name));
  }
  return out;
}

}  // namespace diff::content::archive
