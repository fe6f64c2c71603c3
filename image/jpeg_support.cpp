/*
 * Connects libjpeg to the callers' error handling and file reading. InitJpegErrorManager must run
 * before the caller's setjmp and the library's create call, and JpegFileSource after that call,
 * since it allocates from the library's memory manager. From then on the library pulls data
 * through FillInput and SkipInput; their end-of-file warning passes through NoteWarning, whose
 * flags JpegDataEndedEarly reads once decoding is over.
 */
#include "image/jpeg_support.h"

#include <unistd.h>

#include <climits>
#include <fstream>

#include "image/image_texts.h"
#include "platform/message_box.h"

namespace {

// The library formats its warnings and errors through here; nobody is shown them.
void DropMessage(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, text);
}

// The longjmp runs no destructors, so the frame that called setjmp must still be active and must
// itself destroy the library object.
[[noreturn]] void ReturnToCaller(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (manager->show_library_box)
    lm_message_box(kJpegLibraryErrorText, kJpegLibraryErrorCaption, LM_MB_OK);
  cinfo->err->output_message(cinfo);
  std::longjmp(manager->jump, 1);
}

constexpr size_t kSourceBlock = size_t{256} << 10;

struct FileSource {
  jpeg_source_mgr pub;  // first, so that the library's pointer casts back
  std::FILE* file;
  JOCTET* buffer;
  bool start_of_file;  // nothing read yet: an empty file is an error, not a short one
};

void InitSource(j_decompress_ptr cinfo) {
  reinterpret_cast<FileSource*>(cinfo->src)->start_of_file = true;
}

boolean FillInput(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<FileSource*>(cinfo->src);
  size_t got = std::fread(src->buffer, 1, kSourceBlock, src->file);
  if (got == 0) {
    // ERREXIT does not come back: it ends in ReturnToCaller's longjmp.
    if (src->start_of_file) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // A made-up end-of-image marker lets the decoder finish instead of asking for data for ever.
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    got = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = got;
  src->start_of_file = false;
  return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* src = cinfo->src;
  if (count <= 0) return;
  // With 1000 bytes in hand, a skip of 300000 uses them up, then a full block of 262144, and moves
  // 36856 into the next. Past the end of the file each refill still yields two bytes, so the loop
  // ends.
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    FillInput(cinfo);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// Warnings (level -1) are counted by the library's own routine; those of a data end are noted.
void NoteWarning(j_common_ptr cinfo, int level) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) manager->file_ended = true;
  if (level < 0 && cinfo->err->msg_code == JWRN_HIT_MARKER) manager->bits_missing = true;
  manager->library_emit(cinfo, level);
}

}  // namespace

// Both allocations are in the permanent pool and last until the decompressor is destroyed; the
// file stays the caller's to close.
void JpegFileSource(jpeg_decompress_struct* cinfo, std::FILE* file) {
  auto* common = reinterpret_cast<j_common_ptr>(cinfo);
  auto* src = static_cast<FileSource*>(
      cinfo->mem->alloc_small(common, JPOOL_PERMANENT, sizeof(FileSource)));
  src->buffer =
      static_cast<JOCTET*>(cinfo->mem->alloc_large(common, JPOOL_PERMANENT, kSourceBlock));
  src->file = file;
  src->start_of_file = true;
  src->pub.init_source = InitSource;
  src->pub.fill_input_buffer = FillInput;
  src->pub.skip_input_data = SkipInput;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = TermSource;
  // An empty buffer makes the library call FillInput before its first byte.
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
  cinfo->src = &src->pub;
}

jpeg_error_mgr* InitJpegErrorManager(JpegErrorManager& manager, bool show_library_box) {
  jpeg_error_mgr* err = jpeg_std_error(&manager.pub);
  err->error_exit = ReturnToCaller;
  err->output_message = DropMessage;
  // Saved before it is replaced, because NoteWarning hands each message on to it.
  manager.library_emit = err->emit_message;
  err->emit_message = NoteWarning;
  manager.show_library_box = show_library_box;
  manager.file_ended = false;
  manager.bits_missing = false;
  return err;
}

// Returns 0 when neither source gives a figure, which the caller must take as unknown, not as no
// memory.
size_t AvailableMemoryBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  unsigned long long kib = 0;
  while (meminfo >> key >> kib) {
    if (key == "MemAvailable:") return static_cast<size_t>(kib) * 1024;
    // Drops the unit after the number, so that the next key starts on a fresh line.
    meminfo.ignore(LLONG_MAX, '\n');
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  return pages > 0 && page > 0 ? static_cast<size_t>(pages) * static_cast<size_t>(page) : 0;
}

void ShowJpegCantOpen(const std::string& path) {
  lm_message_box(FormatWithPath(kCantOpenFormat, path).c_str(), kCantOpenCaption, LM_MB_OK);
}
