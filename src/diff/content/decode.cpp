/*
 * Turns bytes into a container by format and decodes the two sides of a diff, in parallel when a
 * thread is granted. The format, sniffed or given, selects a reader; compressed streams are first
 * expanded and then opened as a tar or as a single member. For a pair, each side runs contained
 * and gives its own result, and the results are looked at only after both are done. An empty side
 * succeeds with a null pointer, so callers must test the pointer as well as the result.
 */
#include "diff/content/decode.h"

#include <fmt/format.h>

#include "common/thread.h"
#include "diff/content/archive/tar.h"
#include "diff/content/archive/zip.h"
#include "diff/content/budget.h"
#include "diff/content/catalog/mo.h"
#include "diff/content/catalog/qm.h"
#include "diff/content/contained.h"
#include "diff/content/container/loaded.h"
#include "diff/content/cursor/hyprcursor.h"
#include "diff/content/cursor/xcursor.h"
#include "diff/content/font/font.h"
#include "diff/content/format.h"
#include "diff/content/pdf/document.h"
#include "diff/content/stream.h"

namespace diff::content {

namespace {

constexpr std::string_view kLabel = "decoding a container";

// The tar mark is five bytes at offset 257, so fewer than 262 bytes cannot hold it.
bool holds_tar(std::string_view bytes) {
  return bytes.size() >= 262 && bytes.substr(257, 5) == "ustar";
}

common::Result<ContainerPtr> decode_stream(Format format, std::string_view bytes) {
  auto decoded = decompress(format, bytes);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  if (holds_tar(*decoded)) {
    // The size reported is that of the compressed input, not of the expanded tar.
    auto tar = archive::tar(*decoded, fmt::format("TAR.{}", format.name()), bytes.size());
    if (!tar) return std::unexpected(std::move(tar.error()));
    return ContainerPtr(std::move(*tar));
  }
  std::vector<std::pair<std::string, std::string>> entries;
  // A stream with no tar inside becomes a container with this one made-up member name.
  entries.emplace_back("(content)", std::move(*decoded));
  return ContainerPtr(
      std::make_unique<container::Loaded>(format.name(), bytes.size(), std::move(entries)));
}

common::Result<ContainerPtr> decode_catalog(Format format, std::string_view bytes) {
  // Anything other than Mo is read as Qm, so the caller must pass one of the two.
  auto messages = format == Format::Mo ? catalog::mo_messages(bytes) : catalog::qm_messages(bytes);
  if (!messages) return std::unexpected(std::move(messages.error()));
  return ContainerPtr(
      std::make_unique<catalog::Catalog>(format.name(), bytes.size(), std::move(*messages)));
}

// Converts a result holding a concrete reader to one holding the base pointer, passing an error
// through.
template <class T>
common::Result<ContainerPtr> upcast(common::Result<std::unique_ptr<T>> made) {
  if (!made) return std::unexpected(std::move(made.error()));
  return ContainerPtr(std::move(*made));
}

common::Result<ContainerPtr> decode_side(std::string_view bytes, std::optional<Format> format) {
  if (bytes.empty()) return ContainerPtr();
  return contained(kLabel, [&] { return decode_container(bytes, format); });
}

}  // namespace

common::Result<ContainerPtr> decode_container(std::string_view bytes) {
  return decode_container(bytes, sniff(bytes));
}

common::Result<ContainerPtr> decode_container(std::string_view bytes,
                                              std::optional<Format> format) {
  if (!format) return common::fail("not content Veltrane knows");
  // These formats are known but decoded as pictures elsewhere, so they get their own message
  // instead of the "not read yet" one at the end.
  if (format->is_picture_kind() || *format == Format::Cur || *format == Format::Ani ||
      *format == Format::Svg) {
    return common::fail(fmt::format("{} is not a container", format->name()));
  }
  switch (format->value()) {
    case Format::Zip:
      return upcast(archive::Zip::create(bytes));
    case Format::Tar:
      return upcast(archive::tar(bytes, "TAR", bytes.size()));
    case Format::Gzip:
    case Format::Xz:
    case Format::Bzip2:
      return decode_stream(*format, bytes);
    case Format::Sfnt:
    case Format::Woff:
    case Format::Woff2:
    case Format::Eot:
      return upcast(font::Font::create(bytes, *format));
    case Format::Pdf:
      return upcast(pdf::Document::create(bytes));
    case Format::Mo:
    case Format::Qm:
      return decode_catalog(*format, bytes);
    case Format::Xcursor:
      return upcast(cursor::Xcursor::read(bytes));
    case Format::Hyprcursor:
      return upcast(cursor::Hyprcursor::read(bytes));
    default:
      break;
  }
  return common::fail(fmt::format("{} files are not read yet", format->name()));
}

common::Result<std::pair<ContainerPtr, ContainerPtr>> decode_container_pair(
    std::string_view before, std::string_view after) {
  return decode_container_pair(before, sniff(before), after, sniff(after));
}

common::Result<std::pair<ContainerPtr, ContainerPtr>> decode_container_pair(
    std::string_view before, std::optional<Format> before_format, std::string_view after,
    std::optional<Format> after_format) {
  // Declared before the worker, which holds a reference to this budget, so it is destroyed after
  // it.
  EnsureBudget ensured;
  const Budget& budget = ensured.budget();
  std::optional<common::Result<ContainerPtr>> before_side;
  std::optional<common::JoinHandle<common::Result<ContainerPtr>>> worker;
  // A thread is asked for only when both sides have bytes; with one side empty there is nothing to
  // run in parallel.
  if (!before.empty() && !after.empty() && budget.take_threads(1) == 1) {
    auto started =
        common::spawn({"", common::kWorkerThreadStack}, [&budget, before, before_format] {
          // Makes the diff's budget current on the worker thread too; the returned object must
          // live until the decoding is done.
          auto restore = budget.enter();
          return decode_side(before, before_format);
        });
    if (started) {
      worker.emplace(std::move(*started));
    } else {
      // The thread was granted but did not start, so the allowance goes back and the before side
      // is decoded below on this thread.
      budget.return_threads(1);
    }
  }
  if (!worker) before_side.emplace(decode_side(before, before_format));
  common::Result<ContainerPtr> after_side = decode_side(after, after_format);
  if (worker) {
    // An exception out of the join becomes the before side's error, so the thread is still
    // returned to the budget afterwards.
    try {
      before_side.emplace(worker->join());
    } catch (...) {
      before_side.emplace(common::fail(
          fmt::format("{} panicked: {}", kLabel, detail::failure_text(std::current_exception()))));
    }
    budget.return_threads(1);
  }
  // Checked first whichever side finished first, so the error reported does not depend on timing.
  if (!*before_side) return std::unexpected(std::move(before_side->error()));
  if (!after_side) return std::unexpected(std::move(after_side.error()));
  return std::pair{std::move(**before_side), std::move(*after_side)};
}

}  // namespace diff::content
