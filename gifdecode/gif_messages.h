/* Error codes of LoadGIFFile and the reporter that shows their boxes (or not, when quiet) and
 * turns them into the function's result. */
#ifndef PICDECODE_GIF_MESSAGES_H
#define PICDECODE_GIF_MESSAGES_H

enum GifError { kGifCantOpen = 100, kGifNoMemory = 101, kGifNotGif = 201, kGifReadError = 202 };

/* Shows the box of `code` unless `silent` says otherwise (101 always shows) and returns the
 * result LoadGIFFile gives for it: the code, or 0 for 100 and 201 when silent. */
int gif_report(enum GifError code, const char* path, int silent);

/* The diagnostic line for a minimum code size above 8, on standard output. */
void gif_report_bad_code_size(int size);

#endif
