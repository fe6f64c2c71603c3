/*
 * Turns the picture stream kept in a media chunk into a DIB. DecodeMediaMember loads the chunk's
 * data, ReadMedia picks a decoder by the leading bytes, and the caller's slot is replaced only
 * once a picture exists. PNG is decoded straight from memory, while JPEG and GIF go through
 * ThroughMemoryFile because their readers take a path.
 */
#include "movie/media_member.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image/gif_library.h"
#include "image/jpeg_file.h"
#include "image/png_file.h"

namespace {

enum class Media { kNone, kJpeg, kPng, kGif };

struct Magic {
  const char* bytes;
  size_t len;
  Media kind;
};
constexpr Magic kMagics[] = {
    {"\xFF\xD8\xFF", 3, Media::kJpeg},
    {"\x89PNG\r\n\x1A\n", 8, Media::kPng},
    {"GIF8", 4, Media::kGif},
};

Media KindOf(const std::vector<uint8_t>& d) {
  // The size test comes first so that data shorter than a signature is never compared past its
  // end.
  for (const Magic& m : kMagics)
    if (d.size() >= m.len && std::memcmp(d.data(), m.bytes, m.len) == 0) return m.kind;
  return Media::kNone;
}

// The readers that take a path read the bytes from an anonymous memory file: nothing is written
// to disk.
bool ThroughMemoryFile(const std::vector<uint8_t>& d,
                       const std::function<bool(const std::string&)>& read) {
  const int fd = memfd_create("lumora-media", MFD_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  // write may take fewer bytes than offered, so each pass resumes at done; 0 or -1 ends the loop
  // as a failure.
  for (size_t done = 0; ok && done < d.size();) {
    const ssize_t n = write(fd, d.data() + done, d.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // Opening the /proc path starts at offset 0, although fd itself stands at the end after the
  // writes. fd must stay open until the reader returns.
  ok = ok && read("/proc/self/fd/" + std::to_string(fd));
  close(fd);
  return ok;
}

bool ReadMedia(const std::vector<uint8_t>& d, DibSlot& slot) {
  switch (KindOf(d)) {
    case Media::kPng:
      return ReadPngMemory(d.data(), d.size(), slot) == 1;
    case Media::kJpeg:
      return ThroughMemoryFile(d, [&](const std::string& path) {
        return ReadJpegFile(path, slot, kJpegSlideShow, 24) == 1;
      });
    case Media::kGif:
      return ThroughMemoryFile(
          d, [&](const std::string& path) { return LoadGifFile(path, slot, 1) == 1; });
    case Media::kNone:
      break;
  }
  return false;
}

}  // namespace

Dimensions DimensionsOf(const DibSlot& slot) {
  if (!slot) return {};
  BitmapInfoHeader h;
  std::memcpy(&h, lm_block_lock(slot.get()), sizeof h);
  lm_block_unlock(slot.get());
  return {static_cast<uint32_t>(h.biWidth), static_cast<uint32_t>(h.biHeight)};
}

int DecodeMediaMember(MovieFile& file, const MemberChunks& chunks, DibSlot& slot) {
  std::vector<uint8_t> data(chunks.MediaLen);
  DibSlot fresh;
  // MediaLen counts data only, hence the 8 bytes skipped for the chunk header. An empty chunk
  // matches no signature and also ends in mvReadError.
  if (!file.ReadAt(uint64_t{chunks.MediaPos} + 8, data.data(), data.size()) ||
      !ReadMedia(data, fresh) || !fresh)
    return ReportMovieError(mvReadError, "", false);
  slot = std::move(fresh);
  return mvOk;
}
