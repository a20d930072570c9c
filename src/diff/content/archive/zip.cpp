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

// The raw name when it is UTF-8, else libzip's code page 437 reading; an
// archive that says its names are UTF-8 when one is not has no reading.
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
  auto zip = std::unique_ptr<Zip>(new Zip());
  zip->bytes_ = std::make_shared<const std::string>(input);
  auto archive = open_archive(*zip->bytes_);
  if (!archive)
    return common::fail(std::move(archive.error()).context("reading the zip's directory"));
  const zip_int64_t count = lib().zip_get_num_entries(archive->get(), 0);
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
  zip->info_ = {"ZIP", input.size(), zip->members_.size()};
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
  auto archive = open_archive(bytes);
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
