#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "movie/movie_search.h"

int OpenCastList(const std::string& path, MovieFile& file, CastBitmapList& list, bool quiet,
                 CastSizeFilter filter) {
  list.Reset();
  if (!file.Open(path)) return ReportMovieError(mvOpenFailed, path, false);
  return ReadCastList(path, file, list, quiet, filter);
}

namespace {

// The first block is small, so that a tag close to the start costs little, and each further
// block doubles up to the large one: a file dense with tags is searched in linear time.
constexpr size_t kFirstSearchBlock = 4096;
constexpr size_t kSearchBlock = 1u << 20;

// First "RIFX" or "XFIR" in p[0, n), found through the 'F' both share, or n.
size_t FindTagIn(const uint8_t* p, size_t n) {
  if (n < 4) return n;
  const uint8_t* cur = p + 1;
  const uint8_t* last = p + n - 2;  // 'F' of a tag lies at 1..n-2 at the latest
  while (cur <= last) {
    const auto* f = static_cast<const uint8_t*>(std::memchr(cur, 'F', last - cur + 1));
    if (!f) break;
    const size_t at = static_cast<size_t>(f - p);
    if (at >= 2 && at + 1 < n && std::memcmp(f - 2, "RIFX", 4) == 0) return at - 2;
    if (at + 2 < n && std::memcmp(f - 1, "XFIR", 4) == 0) return at - 1;
    cur = f + 1;
  }
  return n;
}

}  // namespace

// A tag that begins in `carry` and ends in the bytes at `from`.
int64_t TagAcrossCarry(MovieFile& file, uint64_t from, std::string_view carry) {
  uint8_t joined[6];
  const size_t n = std::min<size_t>(carry.size(), 3);
  std::memcpy(joined, carry.data() + carry.size() - n, n);
  if (!file.Seek(from)) return -1;
  const size_t got = file.Read(joined + n, 3);
  const size_t at = FindTagIn(joined, n + got);
  return at < n ? static_cast<int64_t>(from - (n - at)) : -1;
}

int64_t FindMovieTag(MovieFile& file, uint64_t from, std::string_view carry) {
  if (from >= file.size()) return -1;
  if (!carry.empty()) {
    const int64_t across = TagAcrossCarry(file, from, carry);
    if (across >= 0) return across;
  }
  // Uninitialised: the block is overwritten by each read.
  const size_t room = static_cast<size_t>(std::min<uint64_t>(kSearchBlock, file.size() - from));
  const std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[room]);
  if (!buf) return -1;
  uint64_t pos = from;
  for (size_t block = std::min(kFirstSearchBlock, room); pos + 4 <= file.size();
       block = std::min(2 * block, room)) {
    if (!file.Seek(pos)) return -1;
    const size_t got = file.Read(buf.get(), block);
    if (got < 4) return -1;
    const size_t at = FindTagIn(buf.get(), got);
    if (at < got) return static_cast<int64_t>(pos + at);
    // The next block starts 3 bytes back, so a tag across the boundary is seen.
    pos += got - 3;
  }
  return -1;
}

uint64_t MovieEnd(MovieFile& file, const CastBitmapList& list, uint64_t start) {
  uint64_t end = start;
  // Searches resume 4 bytes on: right at the end of a compressed movie.
  if (list.afterburner()) return std::max(end, list.movie_end() - 4);
  for (const CastBitmapEntry& e : list) {
    uint8_t len[4];
    if (!file.ReadAt(uint64_t{e.BitmapPos} + 4, len, 4)) continue;
    uint32_t v;
    std::memcpy(&v, len, 4);
    end = std::max<uint64_t>(end, uint64_t{e.BitmapPos} + FileOrder32(v, list.big_endian()));
  }
  return end;
}

int64_t MovieTagScan::Next(MovieFile& file) {
  const int64_t found =
      FindMovieTag(file, from_, std::string_view(tag_bytes_ + sizeof tag_bytes_ - carry_, carry_));
  if (found < 0) return -1;
  const auto tag = static_cast<uint64_t>(found);
  if (keep_window_ && !file.ReadAt(tag, tag_bytes_, 4)) return -1;
  if (!file.Seek(tag)) return -1;
  tag_ = tag;
  carry_ = keep_window_ ? 3 : 0;
  MovedPast(tag);
  return found;
}

void MovieTagScan::MovedPast(uint64_t end) {
  // A movie only raises the position, so the scan always moves on.
  from_ = std::max(end, tag_) + 4;
}

void ScanForMovies(MovieFile& file, uint64_t& scan_pos, bool keep_window,
                   const std::function<bool()>& at_tag) {
  MovieTagScan scan(keep_window);
  for (int64_t tag = scan.Next(file); tag >= 0; tag = scan.Next(file)) {
    scan_pos = static_cast<uint64_t>(tag);
    if (!at_tag()) return;
    scan.MovedPast(scan_pos);
  }
}

int NextProjectorMovie(const std::string& path, MovieFile& file, uint64_t& from,
                       CastBitmapList& list, CastSizeFilter filter) {
  for (;;) {
    const int64_t tag = FindMovieTag(file, from);
    if (tag < 0) {
      list.Reset();
      return mvNotMovie;
    }
    const auto at = static_cast<uint64_t>(tag);
    if (!file.Seek(at)) return mvNotMovie;
    const int r = ReadCastList(path, file, list, true, filter);
    if (r == mvOk) {
      from = MovieEnd(file, list, at) + 4;
      return mvOk;
    }
    from = at + 4;
    if (r == mvNoMemory) return r;
  }
}

int OpenCastListAt(const std::string& path, uint64_t start, MovieFile& file, CastBitmapList& list,
                   bool quiet, CastSizeFilter filter) {
  if (start == 0) return OpenCastList(path, file, list, quiet, filter);
  if (!file.Open(path)) return ReportMovieError(mvOpenFailed, path, false);
  if (!file.Seek(start)) return ReportMovieError(mvNotMovie, path, quiet);
  return ReadCastList(path, file, list, quiet, filter);
}
