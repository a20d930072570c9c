// A full-screen terminal with two buffers: each frame is drawn whole into
// the current buffer, and a flush writes only the cells that differ from
// what the previous frame left on the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/term/buffer.h"

namespace term {

// Where a terminal's bytes go.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual common::Result<void> write(std::string_view bytes) = 0;
};

// Writes to a file descriptor, whole: short writes are resumed and EINTR
// retried.
class FdWriter final : public Writer {
 public:
  explicit FdWriter(int fd) : fd_(fd) {}
  common::Result<void> write(std::string_view bytes) override;

 private:
  int fd_;
};

// Appends the bytes that turn a screen showing `previous` into `next`
// (same area): cursor moves, SGR changes and symbols, ending with the
// attributes reset when any were set. Skip cells are never written; a cell
// whose old occupant was wide is rewritten with the cell it uncovers.
void encode_diff(const Buffer& previous, const Buffer& next, std::string& out);

// Appends the placements of `next` that `previous` lacks, each after
// blanking its cells, and before them the erase bytes of those of
// `previous` that `next` no longer places.
void encode_placements(const Buffer& previous, const Buffer& next, std::string& out);

class Terminal;

// What a draw call hands to the drawing code.
class Frame {
 public:
  Rect area() const { return buffer_.area(); }
  Buffer& buffer() { return buffer_; }
  // Shows the cursor there after the frame; without a call it is hidden.
  void set_cursor(Position p) { cursor_ = p; }

 private:
  friend class Terminal;
  explicit Frame(Buffer& b) : buffer_(b) {}
  Buffer& buffer_;
  std::optional<Position> cursor_;
};

class Terminal {
 public:
  Terminal(Writer& out, Size size);
  // Shows the cursor again when the last frame hid it; a failure is told on
  // standard error, as nothing is left to return it to.
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  Rect area() const { return current().area(); }
  Buffer& buffer() { return buffers_[current_]; }
  const Buffer& current() const { return buffers_[current_]; }

  // When `size` differs from the buffers', resizes them and clears the
  // screen, so the next flush draws everything.
  common::Result<void> autoresize(Size size);
  common::Result<void> resize(Size size);

  // Writes the cells that changed since the last swap, then the buffer's
  // new placements.
  common::Result<void> flush();
  // The current buffer becomes what the screen shows; the next frame starts
  // blank.
  void swap_buffers();
  // Forces a full redraw: the screen is erased, placements included, and
  // the next flush writes every cell that is not blank and every placement.
  common::Result<void> clear();

  common::Result<void> hide_cursor();
  common::Result<void> show_cursor();
  common::Result<void> set_cursor(Position p);

  // Bytes written as they are, between flushes (pictures, clipboard
  // requests). They must leave the attributes reset.
  common::Result<void> write_raw(std::string_view bytes);

  // One frame: autoresize to `size`, `draw`, flush, swap, then the cursor
  // as the frame placed it.
  common::Result<void> draw(Size size, const std::function<void(Frame&)>& draw);

  // Bytes written by flushes since the last call (for benchmarks).
  std::size_t take_flushed_bytes() { return std::exchange(flushed_bytes_, 0); }

 private:
  // The erase bytes of every placement the screen shows.
  common::Result<void> erase_placements();

  Writer& out_;
  Buffer buffers_[2];
  int current_ = 0;
  bool cursor_hidden_ = false;
  std::string scratch_;
  std::size_t flushed_bytes_ = 0;
};

}  // namespace term
