// The open movie file with every read checked against its end, and the byte order of movies.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// A 32-bit value stored in the given byte order, in machine order.
uint32_t FileOrder32(uint32_t v, bool big_endian);
uint16_t BigEndian16(uint16_t v);
uint32_t BigEndian32(uint32_t v);

// The open movie file: a binary stream that knows its size, so that every read is checked
// against the end of the file. Closes on destruction. It may also read bytes held in memory (the
// expanded image of a compressed movie), shared read-only between readers.
class MovieFile {
 public:
  MovieFile() = default;
  MovieFile(const MovieFile&) = delete;
  MovieFile& operator=(const MovieFile&) = delete;
  MovieFile(MovieFile&& other) noexcept;
  MovieFile& operator=(MovieFile&& other) noexcept;
  ~MovieFile() { Close(); }

  bool Open(const std::string& path);
  void OpenBytes(std::shared_ptr<const std::vector<uint8_t>> bytes);
  void Close();
  bool is_open() const { return file_ != nullptr || bytes_ != nullptr; }
  uint64_t size() const { return size_; }
  uint64_t Tell() const { return pos_; }
  // False (and the position unchanged) beyond the end of the file.
  bool Seek(uint64_t pos);
  // Up to n bytes from the current position; never past the end of the file.
  size_t Read(void* buf, size_t n);
  // Exactly n bytes at pos, or false.
  bool ReadAt(uint64_t pos, void* buf, size_t n);
  // Bytes read since the file was opened.
  uint64_t bytes_read() const { return bytes_read_; }

 private:
  std::FILE* file_ = nullptr;
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  uint64_t size_ = 0;
  uint64_t pos_ = 0;
  uint64_t bytes_read_ = 0;
};
