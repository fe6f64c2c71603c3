#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "image/bmp_file.h"

namespace {

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

bool WriteAllFd(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t put = ::write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

// A fresh file beside `path`, so that the final rename stays on one file system.
int CreateTemp(const std::string& path, std::string& temp) {
  temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd >= 0) ::fchmod(fd, 0644);
  return fd;
}

}  // namespace

// File header: 0 "BM", 2 file size, 6 two reserved 16-bit zeros, 10 offset of the pixel rows.
bool WriteBmpFile(LmHandle block, const std::string& path) {
  const size_t size = lm_block_size(block);
  if (size < kDibHeaderSize || size > 0xFFFFFFFFu - 14) return false;
  const auto* data = static_cast<const uint8_t*>(lm_block_lock(block));
  BitmapInfoHeader bi;
  std::memcpy(&bi, data, sizeof bi);
  const uint64_t offset = 14 + uint64_t{kDibHeaderSize} + 4 * uint64_t{DibEntryCount(bi)};
  uint8_t header[14] = {'B', 'M'};
  Put32(header + 2, static_cast<uint32_t>(14 + size));
  Put32(header + 10, static_cast<uint32_t>(offset));

  std::string temp;
  const int fd = CreateTemp(path, temp);
  bool ok = fd >= 0 && offset <= 14 + size;
  ok = ok && WriteAllFd(fd, header, sizeof header) && WriteAllFd(fd, data, size);
  if (fd >= 0) ok = (::close(fd) == 0) && ok;
  lm_block_unlock(block);
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok && fd >= 0) ::unlink(temp.c_str());
  return ok;
}
