/*
 * Turns a load error into a message box and a return value. Texts that name the file go through
 * show_with_path, which fills in the path; the others go to lm_message_box as they are. A bad code
 * size only prints a line.
 */
#include "gifdecode/gif_messages.h"

#include <stdio.h>
#include <stdlib.h>

#include "platform/message_box.h"
#include "platform/ui_language.h"

static const char kCaption[] = "Error!!";
static const char kCantOpenFormat[] = "can't open %s\n";
static const char kNoMemoryText[] = "メモリが確保出来ません!!";
static const char kNotGifFormat[] = "%s は、ＧＩＦ画像ファイルではありません!!";
static const char kReadErrorText[] = "ファイルリードエラー!!";
static const char kBadCodeSizeFormat[] = "Bad code size %d\n";

enum { kBoxFlags = LM_MB_ICONEXCLAMATION | LM_MB_OK };

static void show_with_path(const char* format, const char* path) {
  /* The lookup comes before measuring, as the length depends on the text it returns. */
  format = lm_translate(format);
  const int length = snprintf(NULL, 0, format, path);
  char* text = length >= 0 ? malloc((size_t)length + 1) : NULL;
  if (!text) {
    /* Without a buffer the box shows the format itself, %s included. */
    lm_message_box(format, kCaption, kBoxFlags);
    return;
  }
  snprintf(text, (size_t)length + 1, format, path);
  lm_message_box(text, kCaption, kBoxFlags);
  free(text);
}

int gif_report(enum GifError code, const char* path, int silent) {
  if (!path) path = "";
  switch (code) {
    case kGifCantOpen:
      if (!silent) show_with_path(kCantOpenFormat, path);
      return silent ? 0 : code;
    case kGifNotGif:
      if (!silent) show_with_path(kNotGifFormat, path);
      return silent ? 0 : code;
    case kGifReadError:
      if (!silent) lm_message_box(kReadErrorText, kCaption, kBoxFlags);
      return code;
    case kGifNoMemory:
      lm_message_box(kNoMemoryText, kCaption, kBoxFlags);
      return code;
  }
  /* Reached only by a value outside the four codes: no box, and the value goes back unchanged. */
  return code;
}

void gif_report_bad_code_size(int size) {
  printf(kBadCodeSizeFormat, size);
  fflush(stdout);
}
