// Director movie container reader: the list of the bitmap cast members of a movie (a .dir/.dxr
// file or a movie appended to a projector) and where their data and colour tables lie.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "movie/movie_file.h"
#include "platform/block.h"

// Result codes; 0 is success.
enum MovieError : int {
  mvOk = 0,
  mvOpenFailed = 100,
  mvNoMemory = 101,
  mvNotMovie = 104,
  mvListFailed = 105,
  mvReadError = 106,
};

// One listed bitmap member, 36 bytes. Positions count from the file's first byte.
struct CastBitmapEntry {
  uint32_t HeaderPos;      // member header chunk (its 8-byte chunk header)
  uint32_t HeaderLen;      // data length of the header chunk
  uint16_t Width;          // right - left
  uint16_t Height;         // bottom - top
  uint32_t BitmapPos;      // "BITD" chunk (its 8-byte chunk header)
  uint32_t BitmapLen;      // data length of the "BITD" chunk; non-zero for listed entries
  uint32_t ClutPos;        // colour table chunk of the linked palette member, 0 when none
  uint32_t ClutLen;        // its data length
  uint32_t PaletteMember;  // palette number as stored, 16 bits zero-extended (see PaletteId)
  uint16_t RowBytes;       // bytes per stored row
  uint16_t Depth;          // bits per pixel: 1 for members without the colour flag
};
static_assert(sizeof(CastBitmapEntry) == 36);

// The stored palette number read as signed: > 0 a palette member, <= 0 a built-in palette.
inline int16_t PaletteId(const CastBitmapEntry& e) {
  return static_cast<int16_t>(e.PaletteMember);
}

// What a listed member has besides its "BITD" chunk: the alpha mask Director 8 and later keep in
// an "ALFA" chunk, and the media chunk ("ediM": the JPEG, PNG or GIF stream it was imported from).
// Positions of the chunks' 8-byte headers; 0 when none. A media member has no "BITD" chunk: its
// BitmapPos and BitmapLen are those of the media chunk.
struct MemberChunks {
  uint32_t AlphaPos = 0, AlphaLen = 0;
  uint32_t MediaPos = 0, MediaLen = 0;
  bool media_only = false;
};

constexpr size_t kCastListCapacity = 8192;
constexpr size_t kClutLinkCapacity = 1024;

// The bitmap members of one movie: one block of kCastListCapacity entries (freed by the list),
// the count, and the byte order and start of the movie they were read from.
class CastBitmapList {
 public:
  CastBitmapList() = default;
  CastBitmapList(const CastBitmapList&) = delete;
  CastBitmapList& operator=(const CastBitmapList&) = delete;
  CastBitmapList(CastBitmapList&& other) noexcept;
  CastBitmapList& operator=(CastBitmapList&& other) noexcept;
  ~CastBitmapList() { Reset(); }

  size_t count() const { return count_; }
  bool empty() const { return count_ == 0; }
  const CastBitmapEntry& operator[](size_t i) const { return entries_[i]; }
  CastBitmapEntry& operator[](size_t i) { return entries_[i]; }
  const CastBitmapEntry* begin() const { return entries_; }
  const CastBitmapEntry* end() const { return entries_ + count_; }
  // Cast member number (cast table index + 1) of entry i, 0 when the cast table does not name it.
  uint32_t MemberNumber(size_t i) const { return i < members_.size() ? members_[i] : 0; }
  // The other chunks of entry i.
  MemberChunks Chunks(size_t i) const { return i < chunks_.size() ? chunks_[i] : MemberChunks{}; }

  bool big_endian() const { return big_endian_; }
  uint64_t movie_start() const { return movie_start_; }
  // An Afterburner movie: the entries' positions are in its expanded image, not in the file.
  bool afterburner() const { return expanded_ != nullptr; }
  const std::shared_ptr<const std::vector<uint8_t>>& expanded() const { return expanded_; }
  // Where a compressed movie ends in its file (0 for a plain movie, whose end its members tell).
  uint64_t movie_end() const { return movie_end_; }
  // Frees the block; the list is then empty.
  void Reset();

 private:
  friend struct CastListBuilder;
  LmHandle block_ = nullptr;
  CastBitmapEntry* entries_ = nullptr;
  size_t count_ = 0;
  std::vector<uint32_t> members_;
  std::vector<MemberChunks> chunks_;
  bool big_endian_ = true;
  uint64_t movie_start_ = 0;
  std::shared_ptr<const std::vector<uint8_t>> expanded_;
  uint64_t movie_end_ = 0;
};

// The file the entries of `list` point into: `file` itself, or the expanded image of an
// Afterburner movie, opened in `scratch`.
MovieFile& MemberFile(const CastBitmapList& list, MovieFile& file, MovieFile& scratch);

// The minimum size a member must exceed in both directions to be listed.
struct CastSizeFilter {
  uint16_t min_width;
  uint16_t min_height;
};
// The settings' own default, for callers that have no settings of their own.
inline constexpr CastSizeFilter kDefaultCastSizeFilter{250, 250};

// Reads the movie that starts at the file's current position into `list` (replacing what it
// held). With quiet set, the "not a movie" messages are suppressed (projector search). Returns 0
// or a MovieError. Each list carries its own byte order, so movies may be read on several
// threads at once.
int ReadCastList(const std::string& path, MovieFile& file, CastBitmapList& list, bool quiet,
                 CastSizeFilter filter = kDefaultCastSizeFilter);
// Opens `path` into `file` (closing what it held) and reads the movie at its start. When the
// file cannot be opened, shows "can't open" (even when quiet) and returns mvOpenFailed.
int OpenCastList(const std::string& path, MovieFile& file, CastBitmapList& list, bool quiet,
                 CastSizeFilter filter = kDefaultCastSizeFilter);
// Shows the message of `code` unless quiet; returns code.
int ReportMovieError(int code, const std::string& path, bool quiet);
