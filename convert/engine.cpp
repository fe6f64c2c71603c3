/*
 * Converts each input by the kind its extension gives. Stills are read into a DIB slot, then
 * resized and cut on request and written; movies and projectors are listed as cast bitmaps, which
 * are decoded one by one into numbered files. A TDib is a view into a slot's memory, so a view is
 * dropped before its slot is refilled or released. Failures pass through one counter that also
 * informs the gauge. A cancel is polled between files, movies and members, so a picture already
 * begun is finished first.
 */
#include "convert/engine.h"

#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "convert/convert_texts.h"
#include "convert/image_part.h"
#include "convert/output_file.h"
#include "convert/output_names.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/gif_library.h"
#include "image/jpeg_file.h"
#include "image/pcd_file.h"
#include "image/pixel_ops.h"
#include "image/png_file.h"
#include "movie/cast_bitmap.h"
#include "movie/cast_list.h"
#include "movie/movie_search.h"
#include "platform/message_box.h"
#include "platform/translate.h"

namespace {

// The file-list pattern of each file type, without its "*".
constexpr const char* kTypePatterns[kFileTypeCount] = {".pcd", ".dir", ".dxr", ".jp",  ".bmp",
                                                       ".dib", ".exe", ".gif", ".png", ".cst",
                                                       ".cxt", ".dcr", ".cct"};

// An extension shorter than the pattern fails too, because its end differs from the pattern's next
// character: ".jpg" and ".JPEG" match ".jp", ".j" does not.
bool ExtensionStartsWith(const std::string& ext, const char* pattern) {
  return strncasecmp(ext.c_str(), pattern, std::strlen(pattern)) == 0;
}

// The whole text however long the path: a cut one could end inside a UTF-8 character.
std::string Format(const char* format, ...) {
  // The measuring pass uses up `args`, so the writing pass needs a list of its own.
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra byte is the terminator that std::string already keeps behind its text. After a
  // formatting error n is negative and the result stays empty.
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// A filter value outside the known range counts as unfiltered, so ResizeStill then falls back to
// the plain reduce and enlarge functions.
bool Filtered(const ConversionOptions& o) {
  return o.ResizeOn == 1 && o.ResizeFilter > kResizeByRate && o.ResizeFilter < kResizeFilterCount;
}

// Lanczos keeps a factor of two for itself: the library's scaled decoding is sharper than the
// filter, and the picture would take its aliasing.
uint32_t ShrinkMargin(const ConversionOptions& o) {
  return o.ResizeFilter == kResizeLanczos ? 2 : 1;
}

// A filtered reduction reads a JPEG only as large as it needs; `target` gets the size the
// whole picture resizes to.
int ReadJpegStill(const std::string& in, DibSlot& slot, const ConversionOptions& o,
                  ResizedSize& target) {
  // Without a filtered reduction `target` stays as the caller left it, and ResizeStill works the
  // size out from the decoded picture if it needs one.
  if (!Filtered(o) || o.ResizeRate >= 100)
    return ReadJpegFile(in, slot, kJpegConverter, 24, !o.KeepOrientation);
  JpegShrink shrink;
  shrink.margin = ShrinkMargin(o);
  // The rate must be applied to the full size, which is known only here: 4000 x 3000 at 25 % is to
  // become 1000 x 750, but taking 25 % of a picture already decoded at half size would give 500 x
  // 375.
  shrink.wanted = [&](uint32_t w, uint32_t h, uint32_t& want_w, uint32_t& want_h) {
    target = ResizedDimensions(o.ResizeRate, w, h);
    want_w = target.width, want_h = target.height;
  };
  return ReadJpegFile(in, slot, kJpegConverter, 24, !o.KeepOrientation, nullptr, &shrink);
}

// Passes on the reader's own code. ConvertStill takes 1 as a whole picture, kReadDataEndsEarly as
// a partial one and anything else as a failure, including the 0 for a kind that is no still.
int ReadStill(InputKind kind, const std::string& in, DibSlot& slot, const ConversionOptions& o,
              ResizedSize& target) {
  const TViewSettings& s = o.Settings;
  switch (kind) {
    case InputKind::kPcd:
      return ReadPcdFile(in, slot, s.PcdSize, 0);
    case InputKind::kJpeg:
      return ReadJpegStill(in, slot, o, target);
    case InputKind::kBmp:
      return ReadBmpFile(in, slot);
    case InputKind::kGif:
      return LoadGifFile(in, slot, 0);
    case InputKind::kPng:
      return ReadPngFile(in, slot, false);
    default:
      return 0;
  }
}

CastSizeFilter SizeFilter(const TViewSettings& s) {
  return {static_cast<uint16_t>(s.DxrWidth), static_cast<uint16_t>(s.DxrHeight)};
}

// While one input is converted, the boxes of its thread name it.
class BoxNote {
 public:
  // The flag lets the caller create the object unconditionally; the destructor then clears only a
  // note that this object has set.
  BoxNote(bool on, const std::string& path) : on_(on) {
    if (on_) lm_set_box_note_on_this_thread(path.c_str());
  }
  ~BoxNote() {
    if (on_) lm_set_box_note_on_this_thread(nullptr);
  }
  // A copy would clear the note when it died, while the original was still in use.
  BoxNote(const BoxNote&) = delete;
  BoxNote& operator=(const BoxNote&) = delete;

 private:
  bool on_;
};

// The comparison by name also works for folders that do not exist. On a case-sensitive file system
// it takes "Out" and "out" for one folder, which costs at most a needless question. The second
// test catches links and different spellings of one path, and through `ec` an error reads as false
// instead of throwing.
bool SameFolder(const std::string& a, const std::string& b) {
  if (strcasecmp(a.c_str(), b.c_str()) == 0) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

InputKind KindOfName(const std::string& name) {
  return FileKindOf(name);
}

bool NameMatchesFileType(const std::string& name, int file_type) {
  const bool known = file_type >= 0 && file_type < kFileTypeCount;
  // An unknown type number is treated as ".bmp", which also keeps the index inside the table.
  const char* pattern = known ? kTypePatterns[file_type] : ".bmp";
  const std::string ext = ExtensionOf(name);
  if (ext.empty()) return false;
  // "*.jp*" takes any extension that starts so; the others are whole extensions.
  if (std::strcmp(pattern, ".jp") == 0) return ExtensionStartsWith(ext, pattern);
  return strcasecmp(ext.c_str(), pattern) == 0;
}

bool OverwriteQuestionNeeded(const ConversionOptions& o) {
  // The file types are indexes into kTypePatterns: 4 is ".bmp", 3 is ".jp" and 8 is ".png". The
  // folders are compared only after the types agree.
  const bool same_type = (o.OutputFormat == kOutputBmp && o.FileType == 4) ||
                         (o.OutputFormat == kOutputJpeg && o.FileType == 3) ||
                         (o.OutputFormat == kOutputPng && o.FileType == 8);
  return same_type && SameFolder(o.InputDir, o.OutputDir);
}

bool AskOverwrite() {
  return lm_message_box(convert_text::kSameFolders, convert_text::kWarningCaption, LM_MB_YESNO) ==
         LM_IDYES;
}

ConversionEngine::ConversionEngine(const ConversionOptions& options, const ConversionHooks& hooks)
    : options_(options), hooks_(hooks) {}

bool ConversionEngine::Cancelled() const {
  // Without a cancel cell a run cannot be cancelled.
  return hooks_.CancelRequested && hooks_.CancelRequested->load() != 0;
}

// The hooks are optional: with no gauge or pump set, this method, Text and Pump do nothing.
void ConversionEngine::Gauge(int percent) {
  if (hooks_.gauge) hooks_.gauge->SetGaugeValue(percent);
}

void ConversionEngine::Text(const std::string& text) {
  if (hooks_.gauge) hooks_.gauge->SetGaugeText(text);
}

void ConversionEngine::Pump() {
  if (hooks_.pump) hooks_.pump();
}

// Counts reports, not inputs: a movie with three members that cannot be written adds three.
void ConversionEngine::Failed(const std::string& path) {
  ++failures_;
  if (hooks_.gauge) hooks_.gauge->FileFailed(path);
}

void ConversionEngine::RunConversion(const std::vector<std::string>& names) {
  const int n = static_cast<int>(names.size());
  // The result of ConvertFile is ignored, so a name with an unknown extension is passed over and
  // the run goes on.
  for (int k = 0; k < n && !Cancelled(); ++k) {
    ConvertFile(JoinPath(options_.InputDir, names[k]), JoinPath(options_.OutputDir, names[k]),
                names[k], k, n);
  }
}

bool ConversionEngine::ConvertFile(const std::string& in, const std::string& out,
                                   const std::string& shown, int k, int n) {
  const InputKind kind = KindOfName(in);
  // Lives until the function returns, so it covers the boxes of all three kinds of conversion.
  const BoxNote note(options_.NameFileInBoxes && kind != InputKind::kNone, in);
  switch (kind) {
    case InputKind::kNone:
      return false;
    case InputKind::kMovie:
      ConvertMovieFile(in, out);
      return true;
    case InputKind::kProjector:
      ConvertProjector(in, out);
      return true;
    default:
      ConvertStill(kind, in, out, shown, k, n);
      return true;
  }
}

void ConversionEngine::ConvertStill(InputKind kind, const std::string& in, const std::string& out,
                                    const std::string& shown, int k, int n) {
  Text(Format(Tr(convert_text::kConvertingItemFormat), shown.c_str(), k + 1, n));
  DibSlot handle;
  ResizedSize target;
  const int result = ReadStill(kind, in, handle, options_, target);
  // With KeepPartial set, a picture that ends early goes on like a whole one; otherwise it is
  // counted apart from the failures.
  const bool partial = result == kReadDataEndsEarly && !options_.KeepPartial;
  const bool read = (result == 1 || result == kReadDataEndsEarly) && handle && !partial;
  auto view = read ? std::make_unique<TDib>(handle.get(), false) : nullptr;
  // Starting from kDropped sends an unreadable file and an invalid DIB into the same failure
  // branch below.
  Resized resized = Resized::kDropped;
  if (view && view->IsOk())
    resized = options_.ResizeOn == 1 ? ResizeStill(handle, view, target) : Resized::kDone;
  if (resized == Resized::kDone) {
    WriteStill(*view, in, out);
  } else if (partial) {
    ++partials_;
    if (hooks_.gauge) hooks_.gauge->FilePartial(in);
  } else {
    Failed(in);
  }
  // The view goes first, since it points into the memory that the slot releases.
  view.reset();
  handle.reset();
  // The second of four files gives (1 + 1) * 100 / 4 = 50. After kFailed the gauge keeps its old
  // value, while a dropped picture still moves it on.
  if (resized != Resized::kFailed) Gauge((k + 1) * 100 / n);
  Pump();
}

ConversionEngine::Resized ConversionEngine::ResizeStill(DibSlot& handle,
                                                        std::unique_ptr<TDib>& view,
                                                        ResizedSize target) {
  // Palette indexes are not colours that can be mixed, so 8-bit pictures are expanded first. This
  // test is on the depth and precedes the one on the colour count, so an 8-bit picture with a
  // small palette is still resized.
  if (view->BitsPerPixel() == 8) {
    DibSlot expanded;
    if (ExpandTo24(*view, nullptr, expanded) != 1 || !expanded) return Resized::kDropped;
    view.reset();
    handle = std::move(expanded);
    view = std::make_unique<TDib>(handle.get(), false);
    if (!view->IsOk()) return Resized::kDropped;
  } else if (view->NumColors() >= 1 && view->NumColors() <= 16) {
    lm_message_box(convert_text::kSixteenColours, "", LM_MB_OK);
    return Resized::kDropped;
  }
  const int rate = options_.ResizeRate;
  DibSlot result;
  int ok = 0;
  if (Filtered(options_)) {
    const auto w = static_cast<uint32_t>(view->Width()), h = static_cast<uint32_t>(view->Height());
    // Only the JPEG reader fills `target` beforehand; for other inputs the decoded size is the
    // full size, so the rate applies to it directly.
    if (target.width == 0) target = ResizedDimensions(rate, w, h);
    // A picture decoded at its final size needs no second pass.
    if (target.width == w && target.height == h && view->BitsPerPixel() == 24)
      return Resized::kDone;
    const auto filter =
        options_.ResizeFilter == kResizeArea ? ResampleFilter::kArea : ResampleFilter::kLanczos;
    ok = FilterImage(filter, target, *view, result, options_.ResizeThreads);
  } else {
    // A rate of exactly 100 goes to EnlargeImage.
    ok = rate < 100 ? ReduceImage(rate, *view, result) : EnlargeImage(rate, *view, result);
  }
  if (ok != 1) return Resized::kFailed;
  // The result replaces the source only after success, and the old view must be gone before its
  // slot is overwritten.
  view.reset();
  handle = std::move(result);
  view = std::make_unique<TDib>(handle.get(), false);
  return view->IsOk() ? Resized::kDone : Resized::kFailed;
}

void ConversionEngine::WriteStill(const TDib& image, const std::string& in,
                                  const std::string& out) {
  const int format = OutputFormatOf(options_.OutputFormat);
  // The count and the depth together decide about cutting, so an 8-bit picture can be cut only
  // after a resize has expanded it to 24 bits.
  const uint32_t colours = image.NumColors();
  // Only 24-bit pictures are cut: the part is read three bytes per pixel.
  const bool cut =
      options_.CutImage == 1 && (colours == 0 || colours > 256) && image.BitsPerPixel() == 24;
  bool written = false;
  std::string path = ReplaceExtension(out, OutputExtension(format));
  if (cut) {
    const ImagePart part = FindImagePart(image, options_.Settings);
    // `written` stays false unless the part writer sets it, and the picture then counts as failed.
    WriteImagePart(out, image, part, options_.Settings, format, &written);
  } else {
    written = WriteImageFile(image, path, format, options_.Settings);
  }
  if (written) {
    if (hooks_.gauge) hooks_.gauge->FileWritten(path);
  } else {
    Failed(in);
  }
}

bool ConversionEngine::MakeFolder(const std::string& folder) {
  std::error_code ec;
  namespace fs = std::filesystem;
  // create_directory returns false for a folder that already exists, hence the second test. It
  // makes only the last level, so the parent must exist.
  const bool made = fs::create_directory(folder, ec) || fs::is_directory(folder, ec);
  // Execute permission on a folder is the right to reach files inside it. `made` only selects
  // which message is shown.
  const bool entered = fs::is_directory(folder, ec) && access(folder.c_str(), X_OK) == 0;
  if (entered) return true;
  lm_message_box(made ? convert_text::kCannotEnter : convert_text::kNoFolder,
                 convert_text::kErrorCaption, LM_MB_OK | LM_MB_ICONWARNING);
  return false;
}

void ConversionEngine::ConvertMovieFile(const std::string& in, const std::string& out) {
  const std::string folder = StripExtension(out);
  if (!MakeFolder(folder)) return Failed(in);
  Gauge(0);
  Text(Format(Tr(convert_text::kConvertingMovieFormat), in.c_str()));
  MovieFile file;
  CastBitmapList list;
  if (OpenCastList(in, file, list, false, SizeFilter(options_.Settings)) != mvOk) return Failed(in);
  // A movie with no bitmaps to list is no failure; its folder stays behind empty.
  if (!list.empty()) ConvertMembers(in, file, folder, list);
}

void ConversionEngine::ConvertProjector(const std::string& in, const std::string& out) {
  MovieFile file;
  if (!file.Open(in)) {
    lm_message_box(Format(Tr(kCantOpenFormat), in.c_str()).c_str(), convert_text::kErrorBangCaption,
                   LM_MB_OK | LM_MB_ICONWARNING);
    return Failed(in);
  }
  const std::string folder = StripExtension(out);
  if (!MakeFolder(folder)) return Failed(in);
  const std::string prefix = JoinPath(folder, "");
  // Advances only when a movie reports 1, so if the second movie fails, the third also goes to
  // sub-folder 2.
  int m = 1;
  if (Cancelled()) return;
  // ConvertMovieAt moves ConvertScanPos past each movie it has listed, and the callback's result
  // tells the search whether to go on.
  ScanForMovies(file, ConvertScanPos, false, [&] {
    if (ConvertMovieAt(in, file, prefix + std::to_string(m)) == 1) ++m;
    return !Cancelled();
  });
}

int ConversionEngine::ConvertMovieAt(const std::string& in, MovieFile& file,
                                     const std::string& base) {
  const uint64_t start = file.Tell();
  // The folder is made before the candidate has proved to be a movie. A false one leaves it empty,
  // and the next candidate gets the same number.
  if (!MakeFolder(base)) {
    Failed(in);
    return 0;
  }
  Gauge(0);
  Text(Format(Tr(convert_text::kConvertingMovieFormat), in.c_str()));
  if (!file.Seek(start)) return 0;
  CastBitmapList list;
  const int r = ReadCastList(in, file, list, true, SizeFilter(options_.Settings));
  // A false "RIFX" is no failure; a real movie that cannot be listed is.
  if (r != mvOk && r != mvNotMovie) Failed(in);
  if (r != mvOk || list.empty()) return 0;
  // The search resumes 4 bytes past this point, as it does after any candidate.
  ConvertScanPos = MovieEnd(file, list, ConvertScanPos);
  return ConvertMembers(in, file, base, list);
}

int ConversionEngine::ConvertChosenMembers(const std::string& in, uint64_t movie_start,
                                           CastSizeFilter filter,
                                           const std::vector<uint32_t>& chosen,
                                           const std::string& folder) {
  MovieFile file;
  CastBitmapList list;
  if (OpenCastListAt(in, movie_start, file, list, false, filter) != mvOk) {
    Failed(in);
    return 0;
  }
  if (!MakeFolder(folder)) {
    Failed(in);
    return 0;
  }
  // `written_` runs on over the engine's whole life, so this call's share is the difference.
  const int before = written_;
  ConvertMembers(in, file, folder, list, &chosen);
  return written_ - before;
}

int ConversionEngine::ConvertMembers(const std::string& in, MovieFile& file,
                                     const std::string& folder, const CastBitmapList& list,
                                     const std::vector<uint32_t>* chosen) {
  const int format = OutputFormatOf(options_.OutputFormat);
  // Serves as a buffer: NumberedName puts each member's number into it in place.
  std::string name = MovieOutputBase(folder) + OutputExtension(format);
  const int count = static_cast<int>(list.count());
  // Follows the last member handled, so a later success replaces an earlier write failure. It
  // stays 1 if no member is handled.
  int result = 1;
  std::vector<uint8_t> alpha;  // kept for PNG only
  for (int i = 0; i < count; ++i) {
    // Skipped members still use up their index, so a chosen member gets the same number as in a
    // whole run.
    if (chosen &&
        std::find(chosen->begin(), chosen->end(), static_cast<uint32_t>(i)) == chosen->end())
      continue;
    DibSlot slot;
    // A member that cannot be decoded ends the movie, while one that cannot be written, further
    // down, is reported and the loop goes on. Pictures written before either stay on disk.
    if (DecodeCastBitmap(static_cast<size_t>(i), slot, list, file, options_.Settings.UseDirPalette,
                         options_.ProgramDir, format == kOutputPng ? &alpha : nullptr) != mvOk) {
      Failed(in);
      return 0;
    }
    TDib image(slot.get(), false);
    if (!image.IsOk()) {
      lm_message_box(convert_text::kBitmapOpen, convert_text::kErrorCaption, LM_MB_OK);
      Failed(in);
      return 0;
    }
    NumberedName(name, i);
    // Formats other than PNG never hand `alpha` to the decoder, so it stays empty and no plane is
    // passed.
    const uint8_t* plane = alpha.empty() ? nullptr : alpha.data();
    if (WriteImageFile(image, name, format, options_.Settings, plane)) {
      result = 1;
      ++written_;
      if (hooks_.gauge) hooks_.gauge->FileWritten(name);
    } else {
      lm_message_box(convert_text::kFileOpen, convert_text::kErrorCaption, LM_MB_OK);
      result = 0;
      Failed(in);
    }
    // Measures the position in the list, not the number written: the third of ten entries gives 30
    // even if it is the first one chosen.
    Gauge((i + 1) * 100 / count);
    Text(Format(Tr(convert_text::kConvertingItemFormat), in.c_str(), i + 1, count));
    Pump();
    if (Cancelled()) break;
  }
  return result;
}
