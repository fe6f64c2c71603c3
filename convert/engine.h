// The batch conversion engine: still images to BMP or JPEG (resized and cut to their image part
// on request), movies to folders of numbered pictures, projectors to one sub-folder per movie.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "convert/image_part.h"
#include "image/dib.h"
#include "image/file_kind.h"
#include "settings/view_settings.h"

// The choices of one run, taken by value. Folders are full paths; nothing depends on the
// process's current folder, and the engine never changes it.
class MovieFile;
class CastBitmapList;
struct CastSizeFilter;

struct ConversionOptions {
  TViewSettings Settings;
  int32_t FileType = 0;      // see kFileTypeCount
  int32_t OutputFormat = 1;  // 0 BMP, 1 JPEG, 2 PNG
  int32_t CutImage = 0;      // 1: only the image part of true-colour images
  int32_t ResizeOn = 0;
  int32_t ResizeRate = 100;
  int32_t ResizeFilter = 0;      // kResizeByRate, else a filter (JPEG then decoded smaller)
  unsigned ResizeThreads = 1;    // threads one filtered resize may use
  bool KeepOrientation = false;  // JPEG pixels as stored, whatever their EXIF orientation
  bool NameFileInBoxes = false;  // boxes of an input's conversion name it under their text
  bool KeepPartial = false;      // write pictures whose data ends early as decoded
  std::string InputDir;
  std::string OutputDir;
  std::string ProgramDir;  // where the movie palette file "paldata1.dat" lies
};

// What the engine shows while it works; the dialog's gauge, or the tool's progress line.
class ConversionGauge {
 public:
  virtual ~ConversionGauge() = default;
  virtual void SetGaugeValue(int percent) = 0;
  virtual void SetGaugeText(const std::string& text) = 0;
  // An input file (a movie or projector for a member) that was not converted, or not whole;
  // its message, if any, has gone to the box service.
  virtual void FileFailed(const std::string& path) { (void)path; }
  // A picture file that was written completely.
  virtual void FileWritten(const std::string& path) { (void)path; }
  // A still image whose data ends early, not written (unless KeepPartial).
  virtual void FilePartial(const std::string& path) { (void)path; }
};

// The run's hooks: the pump after every image and member (where a cancel arrives) and the cell
// that the cancel sets. Several engines may run at once, each with its own state; they may share
// one cancel cell.
struct ConversionHooks {
  ConversionGauge* gauge = nullptr;
  std::function<void()> pump;
  std::atomic<int>* CancelRequested = nullptr;
};

// True when the input and output folders are the same and the output format equals the input
// type, so that files would be overwritten.
bool OverwriteQuestionNeeded(const ConversionOptions& options);
// Asks the overwrite question (Yes/No); true on Yes.
bool AskOverwrite();

// Dispatch by extension, from the name's last dot, without regard to case.
using InputKind = FileKind;
InputKind KindOfName(const std::string& name);

// File-name pattern suffix of a file type (".pcd", ".jp", ...); "*.bmp" types for others.
bool NameMatchesFileType(const std::string& name, int file_type);
// File types: 0 pcd, 1 dir, 2 dxr, 3 jpeg, 4 bmp, 5 dib, 6 exe, 7 gif, then 8 png, 9 cst,
// 10 cxt, 11 dcr and 12 cct after them, so that stored values keep their meaning.
inline constexpr int kFileTypeCount = 13;
inline constexpr int kGifFileType = 7;

// One run. The dialog resets CancelRequested, reads its controls into the options, asks
// AskOverwrite when OverwriteQuestionNeeded, saves its section, shows the gauge, then calls
// RunConversion with the selected names; the command-line tool calls ConvertFile per input.
// Several engines may run on several threads at once: each owns its images and scan position.
class ConversionEngine {
 public:
  ConversionEngine(const ConversionOptions& options, const ConversionHooks& hooks);

  // Converts the named files of InputDir into OutputDir, in order, until a cancel.
  void RunConversion(const std::vector<std::string>& names);

  // Converts one input file (full path) to `out` (the output path with the input's name);
  // `shown` is the name in the progress text, k and n its place among the files of the run.
  // False when the extension is not one the converter takes.
  bool ConvertFile(const std::string& in, const std::string& out, const std::string& shown, int k,
                   int n);

  void ConvertMovieFile(const std::string& in, const std::string& out);
  void ConvertProjector(const std::string& in, const std::string& out);
  // Converts the movie at the file's position into the folder `base`; 1 when the movie's last
  // handled bitmap was written. Raises the projector search's resume point past the movie.
  int ConvertMovieAt(const std::string& in, MovieFile& file, const std::string& base);

  // Converts the chosen members (their indexes in the list read with `filter`) of the movie at
  // `movie_start` of `in` into the folder `folder`, each under the name a whole run gives it.
  // Returns the members written.
  int ConvertChosenMembers(const std::string& in, uint64_t movie_start, CastSizeFilter filter,
                           const std::vector<uint32_t>& chosen, const std::string& folder);

  int Failures() const { return failures_; }
  int Partials() const { return partials_; }  // skipped as partial, not among the failures
  bool Cancelled() const;

 private:
  enum class Resized { kDone, kDropped, kFailed };
  void ConvertStill(InputKind kind, const std::string& in, const std::string& out,
                    const std::string& shown, int k, int n);
  Resized ResizeStill(DibSlot& handle, std::unique_ptr<TDib>& view, ResizedSize target);
  void WriteStill(const TDib& image, const std::string& in, const std::string& out);
  int ConvertMembers(const std::string& in, MovieFile& file, const std::string& folder,
                     const CastBitmapList& list, const std::vector<uint32_t>* chosen = nullptr);
  bool MakeFolder(const std::string& folder);
  void Gauge(int percent);
  void Text(const std::string& text);
  void Pump();
  void Failed(const std::string& path);

  ConversionOptions options_;
  ConversionHooks hooks_;
  uint64_t ConvertScanPos = 0;  // the projector search's resume point, per run
  int failures_ = 0;
  int written_ = 0;  // member pictures written
  int partials_ = 0;
};
