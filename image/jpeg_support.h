// What the JPEG reader and writer share: an error manager that returns to the caller by
// longjmp instead of ending the process, the silent message routine, and memory limits.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

// Extends the library's manager; `pub` must stay first so the library's pointer casts back.
struct JpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  bool show_library_box;  // the reader's box; the writer fails silently
  bool file_ended;        // the source ran out of bytes before the end marker
  bool bits_missing;      // the decoder needed bits that were not there
  void (*library_emit)(j_common_ptr, int);
};

// The file ended while the decoder still needed its data: the library made up the rest. A file
// that lacks only its end marker is whole.
inline bool JpegDataEndedEarly(const JpegErrorManager& m) {
  return m.file_ended && m.bits_missing;
}

// Installs the standard manager with our fatal-error and message routines.
jpeg_error_mgr* InitJpegErrorManager(JpegErrorManager& manager, bool show_library_box);

// Attaches `file` (from its current position) as the decompressor's source, read in blocks of
// 256 KiB: the library's fast Huffman path needs a few KiB of data in hand, which the standard
// 4 KiB source leaves it only half of the time (and a 64 KiB block one time in twenty). The end of
// the file reads as the library's own source reads it: a warning and an end-of-image marker.
void JpegFileSource(jpeg_decompress_struct* cinfo, std::FILE* file);

// Bytes the system could still hand out (MemAvailable, else free physical pages).
size_t AvailableMemoryBytes();

// Shows "can't open <path>" with the reader's and writer's caption.
void ShowJpegCantOpen(const std::string& path);

// Scans of a progressive stream beyond this are refused: each one costs a pass over the image.
constexpr int kJpegMaxScans = 500;
