/*
 * Gives callers one bounded, seekable byte source over either a stdio stream or a shared memory
 * buffer. Open and OpenBytes close the previous source first, so file_ and bytes_ are never both
 * set. Seek, Read and ReadAt check against size_, measured once at opening, and keep pos_ in step
 * with the stream's own offset.
 */
#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "movie/movie_file.h"
#include "platform/regular_file.h"

// file_ is a raw pointer, so the source must be left null or both destructors would close the same
// stream.
MovieFile::MovieFile(MovieFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      bytes_(std::move(other.bytes_)),
      size_(std::exchange(other.size_, 0)),
      pos_(std::exchange(other.pos_, 0)),
      bytes_read_(std::exchange(other.bytes_read_, 0)) {}

MovieFile& MovieFile::operator=(MovieFile&& other) noexcept {
  // Without this test, self-assignment would close the very stream it is about to take.
  if (this != &other) {
    Close();
    file_ = std::exchange(other.file_, nullptr);
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    pos_ = std::exchange(other.pos_, 0);
    bytes_read_ = std::exchange(other.bytes_read_, 0);
  }
  return *this;
}

bool MovieFile::Open(const std::string& path) {
  Close();
  file_ = OpenRegularFileStream(path);
  if (!file_) return false;
  if (fseeko(file_, 0, SEEK_END) != 0) {
    Close();
    return false;
  }
  const off_t end = ftello(file_);
  if (end < 0 || fseeko(file_, 0, SEEK_SET) != 0) {
    Close();
    return false;
  }
  size_ = static_cast<uint64_t>(end);
  pos_ = 0;
  return true;
}

void MovieFile::OpenBytes(std::shared_ptr<const std::vector<uint8_t>> bytes) {
  Close();
  bytes_ = std::move(bytes);
  size_ = bytes_ ? bytes_->size() : 0;
}

void MovieFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  bytes_.reset();
  size_ = 0;
  pos_ = 0;
  bytes_read_ = 0;
}

bool MovieFile::Seek(uint64_t pos) {
  if (!is_open() || pos > size_) return false;
  // A seek to the current position needs no stdio call, and a memory source has only pos_ to move.
  if (pos == pos_ || bytes_) {
    pos_ = pos;
    return true;
  }
  if (fseeko(file_, static_cast<off_t>(pos), SEEK_SET) != 0) return false;
  pos_ = pos;
  return true;
}

size_t MovieFile::Read(void* buf, size_t n) {
  if (!is_open() || pos_ >= size_) return 0;
  // Clamps to what is left: with size_ 100 and pos_ 90, a request for 16 bytes yields 10.
  const size_t want = static_cast<size_t>(std::min<uint64_t>(n, size_ - pos_));
  if (bytes_) {
    std::memcpy(buf, bytes_->data() + pos_, want);
    pos_ += want;
    bytes_read_ += want;
    return want;
  }
  const size_t got = std::fread(buf, 1, want, file_);
  pos_ += got;
  bytes_read_ += got;
  if (got < want) {
    // A short read (the file shrank, or an I/O error): keep our position honest.
    std::clearerr(file_);
    const off_t now = ftello(file_);
    if (now >= 0) pos_ = static_cast<uint64_t>(now);
  }
  return got;
}

bool MovieFile::ReadAt(uint64_t pos, void* buf, size_t n) {
  // Subtracting, rather than adding pos and n, cannot wrap, since pos is at most size_ by then.
  // With size_ 100 and pos 96, 8 bytes are refused because only 4 remain.
  if (pos > size_ || n > size_ - pos) return false;
  return Seek(pos) && Read(buf, n) == n;
}

uint16_t BigEndian16(uint16_t v) {
  return static_cast<uint16_t>((v >> 8) | (v << 8));
}

// Reverses the four bytes, 0x11223344 to 0x44332211, so applying it twice restores the value.
uint32_t BigEndian32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Machine order is little-endian on every target we build for.
uint32_t FileOrder32(uint32_t v, bool big_endian) {
  return big_endian ? BigEndian32(v) : v;
}
