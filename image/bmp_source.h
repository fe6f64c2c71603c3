// Random-access byte sources for the BMP reader: a memory buffer or an open file. Every read
// is all-or-nothing, so the parser never sees bytes beyond the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/bmp_file.h"

class BmpSource {
 public:
  virtual ~BmpSource() = default;
  virtual uint64_t Size() const = 0;
  // Copies n bytes from offset; false (and nothing promised in dst) when they are not all there.
  virtual bool ReadAt(uint64_t offset, void* dst, size_t n) = 0;
};

class MemorySource final : public BmpSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* dst, size_t n) override;

 private:
  const uint8_t* data_;
  size_t size_;
};

// Reads through the file descriptor with pread, no buffering of its own: the rows are read
// straight into the block.
class FileSource final : public BmpSource {
 public:
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  bool IsOpen() const { return fd_ >= 0; }
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* dst, size_t n) override;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

BmpStatus ReadBmp(BmpSource& src, DibSlot& slot);
