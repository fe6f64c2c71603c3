/* The frame interface: at open, an index of the file's frames (where each begins, its images,
 * delay and disposal); then each frame composed from its images onto the caller's screen, the
 * disposal of the frame before it applied first, so that only the frames' areas are touched. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "gifdecode/gif_input.h"
#include "gifdecode/gif_layout.h"
#include "gifdecode/gif_lzw.h"
#include "gifdecode/gif_messages.h"
#include "gifdecode/gif_rows.h"
#include "gifdecode/picdecode.h"
#include "platform/pixel_limit.h"

/* Blocks met on the way to an image (the header, screen and image layout: gif_layout.h):
 * Graphic control, after '!' 0xF9:
 *   0  length (4)
 *   1  flags (2-4: disposal, 0: a transparent index follows), delay u16 (1/100 s), index
 *      further sub-blocks up to a zero length byte
 * Loop block, after '!' 0xFF:
 *   0  length (11), "NETSCAPE2.0" | "ANIMEXTS1.0"
 *  12  length (3), 1, loop count u16 (0: forever)
 *      further sub-blocks up to a zero length byte */
enum {
  kControlLabel = 0xF9,
  kApplicationLabel = 0xFF,
  kControlSize = 4,
  kAppIdSize = 11,
  kLoopSize = 3,
  kLoopId = 1,
  /* An image takes at least 11 bytes, so the index stays a fraction of the file; beyond this
   * many frames the rest of a file is left out. */
  kMaxFrames = 1 << 20,
  kTrustedScreenPixels = 1 << 20 /* a screen of this size costs less than doubting it */
};
#define kOpaqueBlack UINT32_C(0xFF000000)

typedef struct Control {
  int present;
  int transparent; /* -1: none */
  uint16_t delay;
  uint8_t disposal;
} Control;

static const Control kNoControl = {0, -1, 0, 0};

typedef struct Descriptor {
  uint32_t left, top, width, height;
  uint8_t flags;
} Descriptor;

/* Images without a control block have no delay of their own: they are drawn with the image
 * that follows, in one frame (a picture made of tiles shows whole). */
typedef struct FrameEntry {
  size_t start; /* where the walk to its first image begins */
  uint32_t images;
  uint16_t delay;
  uint8_t disposal;
  GIFRect area; /* its last image's, clipped */
} FrameEntry;

struct GIFAnimation {
  GifInput in;
  uint32_t width, height;
  int32_t loops;
  int ends_early;
  uint32_t global[256];
  FrameEntry* frames;
  uint32_t count, capacity;
  uint32_t next;   /* the frame that can follow on the buffer, 0: start again */
  uint32_t* saved; /* what lay under the last frame, when it restores that */
  size_t saved_size;
  uint8_t* indexes; /* one image's pixels, as the LZW decoder writes them */
  size_t indexes_size;
  GifLzwTables tables;
};

/* ---- Reading blocks ---- */

/* The next sub-block's bytes (NULL when they run past the end); *length 0 at the terminator,
 * -1 at the end of the data. */
static const uint8_t* next_sub_block(GifInput* in, int* length) {
  *length = gif_input_byte(in);
  if (*length <= 0) return NULL;
  const uint8_t* bytes = gif_input_left(in) >= (size_t)*length ? in->data + in->pos : NULL;
  in->pos += (size_t)*length;
  return bytes;
}

static int is_loop_id(const uint8_t* id) {
  return memcmp(id, "NETSCAPE2.0", kAppIdSize) == 0 || memcmp(id, "ANIMEXTS1.0", kAppIdSize) == 0;
}

/* From right after '!'. Blocks of the wrong size are passed over. */
static void read_extension(GIFAnimation* a, Control* control) {
  GifInput* in = &a->in;
  const int label = gif_input_byte(in);
  if (label < 0) return;
  int length;
  const uint8_t* p = next_sub_block(in, &length);
  if (length <= 0) return;
  if (label == kControlLabel && p && length >= kControlSize) {
    control->present = 1;
    control->disposal = (uint8_t)((p[0] >> 2) & 7);
    control->delay = gif_le16(p + 1);
    control->transparent = (p[0] & 1) ? p[3] : -1;
  } else if (label == kApplicationLabel && p && length == kAppIdSize && is_loop_id(p)) {
    p = next_sub_block(in, &length);
    if (length <= 0) return;
    if (p && length == kLoopSize && p[0] == kLoopId) a->loops = gif_le16(p + 1);
  }
  do next_sub_block(in, &length);
  while (length > 0);
}

/* Reads blocks up to the next image: 1 with the input at its descriptor, 0 at the trailer, -1
 * when the data ends. Bytes that introduce nothing are passed over. */
static int walk_to_image(GIFAnimation* a, Control* control) {
  for (;;) {
    const int introducer = gif_input_byte(&a->in);
    if (introducer < 0) return -1;
    if (introducer == kTrailer) return 0;
    if (introducer == kImageIntroducer) return 1;
    if (introducer == kExtensionIntroducer) read_extension(a, control);
  }
}

static int read_descriptor(GifInput* in, Descriptor* d) {
  uint8_t b[kDescriptorSize];
  if (!gif_input_read(in, b, sizeof b)) return 0;
  *d = (Descriptor){gif_le16(b), gif_le16(b + 2), gif_le16(b + 4), gif_le16(b + 6), b[8]};
  return 1;
}

static size_t table_entries(uint8_t flags) {
  return (flags & kTableFlag) ? (size_t)2 << (flags & kTableSizeMask) : 0;
}

/* 256 colours: the file's entries, then black. */
static void colors_from(uint32_t* colors, const uint8_t* rgb, size_t entries) {
  size_t i = 0;
  for (; i < entries; i++, rgb += 3)
    colors[i] = kOpaqueBlack | (uint32_t)rgb[0] << 16 | (uint32_t)rgb[1] << 8 | rgb[2];
  for (; i < 256; i++) colors[i] = kOpaqueBlack;
}

static GIFRect clip(const GIFAnimation* a, uint32_t left, uint32_t top, uint32_t w, uint32_t h) {
  GIFRect r = {0, 0, 0, 0};
  if (left >= a->width || top >= a->height) return r;
  r.left = left;
  r.top = top;
  r.width = w < a->width - left ? w : a->width - left;
  r.height = h < a->height - top ? h : a->height - top;
  if (!r.width || !r.height) r.width = r.height = 0;
  return r;
}

static void unite(GIFRect* into, const GIFRect* r) {
  if (!r->width) return;
  if (!into->width) {
    *into = *r;
    return;
  }
  const uint32_t right =
      into->left + into->width > r->left + r->width ? into->left + into->width : r->left + r->width;
  const uint32_t bottom =
      into->top + into->height > r->top + r->height ? into->top + into->height : r->top + r->height;
  if (r->left < into->left) into->left = r->left;
  if (r->top < into->top) into->top = r->top;
  into->width = right - into->left;
  into->height = bottom - into->top;
}

/* ---- The index ---- */

static int add_frame(GIFAnimation* a, size_t start, uint32_t images, const Control* control,
                     const Descriptor* last) {
  if (a->count == a->capacity) {
    const uint32_t grown = a->capacity ? a->capacity * 2 : 16;
    FrameEntry* frames = realloc(a->frames, (size_t)grown * sizeof *frames);
    if (!frames) return 0;
    a->frames = frames;
    a->capacity = grown;
  }
  FrameEntry* f = &a->frames[a->count++];
  f->start = start;
  f->images = images;
  f->delay = control->delay;
  f->disposal = control->disposal;
  f->area =
      last ? clip(a, last->left, last->top, last->width, last->height) : (GIFRect){0, 0, 0, 0};
  return 1;
}

/* Walks the whole file once without decoding. 0, or kGifNoMemory. */
static int index_frames(GIFAnimation* a) {
  Control control = kNoControl;
  Descriptor last;
  size_t start = a->in.pos;
  uint32_t images = 0;
  while (a->count < kMaxFrames) {
    const int found = walk_to_image(a, &control);
    if (found <= 0 || !read_descriptor(&a->in, &last)) {
      a->ends_early = found != 0;
      break;
    }
    a->in.pos += 3 * table_entries(last.flags) + 1; /* the table and the code size */
    gif_input_skip_sub_blocks(&a->in);
    images++;
    if (!control.present) continue;
    if (!add_frame(a, start, images, &control, &last)) return kGifNoMemory;
    start = a->in.pos;
    images = 0;
    control = kNoControl;
  }
  if (images && !add_frame(a, start, images, &kNoControl, &last)) return kGifNoMemory;
  /* Nothing to draw still shows the empty screen. */
  if (!a->count && a->width && a->height && !add_frame(a, start, 0, &kNoControl, NULL))
    return kGifNoMemory;
  return 0;
}

/* ---- Drawing ---- */

typedef struct Screen {
  uint32_t* pixels;
  size_t stride; /* in pixels */
} Screen;

static uint32_t* screen_row(const Screen* s, uint32_t y) {
  return s->pixels + (size_t)y * s->stride;
}

static void fill_area(const Screen* s, const GIFRect* r, uint32_t value) {
  for (uint32_t y = 0; y < r->height; y++) {
    uint32_t* row = screen_row(s, r->top + y) + r->left;
    for (uint32_t x = 0; x < r->width; x++) row[x] = value;
  }
}

/* Copies an area between the screen and `saved` (rows of its width), either way. */
static void copy_area(const Screen* s, const GIFRect* r, uint32_t* saved, int to_screen) {
  for (uint32_t y = 0; y < r->height; y++) {
    uint32_t* row = screen_row(s, r->top + y) + r->left;
    uint32_t* keep = saved + (size_t)y * r->width;
    if (to_screen)
      memcpy(row, keep, (size_t)r->width * 4);
    else
      memcpy(keep, row, (size_t)r->width * 4);
  }
}

static int grow(void** buffer, size_t* size, size_t need) {
  if (need <= *size) return 1;
  void* grown = realloc(*buffer, need);
  if (!grown) return 0;
  *buffer = grown;
  *size = need;
  return 1;
}

/* How many pixels of picture row y the decoder wrote, from where its cursor stopped. */
static uint32_t decoded_width(const GifRows* rows, uint32_t y) {
  if (!rows->row || rows->rewriting) return rows->width;
  int pass = 0;
  if (rows->interlaced) pass = (y & 7) == 0 ? 0 : (y & 7) == 4 ? 1 : (y & 3) == 2 ? 2 : 3;
  if (pass != rows->pass) return pass < rows->pass ? rows->width : 0;
  return y < rows->y ? rows->width : y == rows->y ? rows->col : 0;
}

/* What a pixel becomes: its colour, or what it was where the index is transparent (key;
 * 256 when none is). Without a branch: which pixels are transparent follows no pattern a
 * predictor learns. */
static inline uint32_t composed(uint32_t old, uint8_t index, const uint32_t* colors, uint32_t key) {
  const uint32_t keep = 0u - (uint32_t)(index == key);
  return (old & keep) | (colors[index] & ~keep);
}

/* Draws n pixels of a row; [*first, *end) gets the columns that changed (first == end when
 * none did). The unchanged ends are only looked at, the rest drawn in one tight loop. */
static void draw_row(uint32_t* dst, const uint8_t* src, uint32_t n, const uint32_t* colors,
                     uint32_t key, uint32_t* first, uint32_t* end) {
  uint32_t from = 0, to = n;
  if (key <= 255) {
    /* Most of an optimised frame is transparent: its runs are passed over eight at a time. */
    const uint64_t keys = UINT64_C(0x0101010101010101) * key;
    for (;;) {
      uint64_t eight;
      while (from + 8 <= n && (memcpy(&eight, src + from, 8), eight == keys)) from += 8;
      if (from >= n || composed(dst[from], src[from], colors, key) != dst[from]) break;
      from++;
    }
    for (;;) {
      uint64_t eight;
      while (to >= from + 8 && (memcpy(&eight, src + to - 8, 8), eight == keys)) to -= 8;
      if (to <= from || composed(dst[to - 1], src[to - 1], colors, key) != dst[to - 1]) break;
      to--;
    }
  } else {
    while (from < n && colors[src[from]] == dst[from]) from++;
    while (to > from && colors[src[to - 1]] == dst[to - 1]) to--;
  }
  *first = from;
  *end = to;
  if (key > 255) {
    for (uint32_t x = from; x < to; x++) dst[x] = colors[src[x]];
  } else {
    for (uint32_t x = from; x < to; x++) dst[x] = composed(dst[x], src[x], colors, key);
  }
}

/* Draws the decoded pixels; `changed` takes the rectangle of those that changed, so that a
 * frame that covers the screen but changes little is redrawn little by its caller. */
static void draw_rows(const Screen* s, const GifRows* rows, const Descriptor* d,
                      const GIFRect* area, const uint32_t* colors, int transparent,
                      GIFRect* changed) {
  const uint32_t key = transparent < 0 ? 256u : (uint32_t)transparent;
  uint32_t left = area->width, right = 0, top = area->height, bottom = 0;
  for (uint32_t y = 0; y < area->height; y++) {
    uint32_t n = decoded_width(rows, y);
    if (n > area->width) n = area->width;
    const uint8_t* src = rows->pixels + (size_t)(rows->height - 1 - y) * rows->stride;
    uint32_t first, end;
    draw_row(screen_row(s, d->top + y) + d->left, src, n, colors, key, &first, &end);
    if (first >= end) continue;
    if (first < left) left = first;
    if (end > right) right = end;
    if (y < top) top = y;
    bottom = y + 1;
  }
  if (left >= right) return;
  const GIFRect drawn = {d->left + left, d->top + top, right - left, bottom - top};
  unite(changed, &drawn);
}

/* Decodes one image's data (the input at its code size byte) and draws what was read. The
 * input ends right after its sub-blocks. Returns 1, kGifReadError or kGifNoMemory. */
static int draw_image_data(GIFAnimation* a, const Screen* s, const Descriptor* d,
                           const GIFRect* area, const uint32_t* colors, int transparent,
                           GIFRect* changed) {
  GifInput* in = &a->in;
  const int min_size = gif_input_byte(in);
  if (min_size < 0) return kGifReadError;
  const size_t data_start = in->pos;
  int length;
  while ((length = gif_input_byte(in)) > 0) in->pos += (size_t)length;
  const size_t data_end = in->pos;
  const int cut = length < 0;
  /* Rows below the screen are never decoded, unless interlacing spreads them. */
  uint32_t rows_high = d->height;
  if (!(d->flags & kInterlaceFlag) && area->height < rows_high) rows_high = area->height;
  if (!area->width || min_size > kGifMaxMinCodeSize || !lm_pixels_allowed(d->width, rows_high))
    return cut ? kGifReadError : 1;
  if (!grow((void**)&a->indexes, &a->indexes_size, (size_t)d->width * rows_high))
    return kGifNoMemory;
  GifRows rows;
  gif_rows_init(&rows, a->indexes, d->width, d->width, rows_high, (d->flags & kInterlaceFlag) != 0);
  in->pos = data_start;
  gif_lzw_decode(in, (unsigned)min_size, &rows, &a->tables);
  in->pos = data_end;
  draw_rows(s, &rows, d, area, colors, transparent, changed);
  return cut ? kGifReadError : 1;
}

/* One image from its descriptor on. `last` images keep what lay under them when their frame
 * restores it afterwards. */
static int draw_image(GIFAnimation* a, const Screen* s, const Control* control, const FrameEntry* f,
                      int last, GIFRect* changed) {
  Descriptor d;
  if (!read_descriptor(&a->in, &d)) return kGifReadError;
  uint32_t local[256];
  const uint32_t* colors = a->global;
  const size_t entries = table_entries(d.flags);
  if (entries) {
    uint8_t rgb[3 * 256];
    if (!gif_input_read(&a->in, rgb, 3 * entries)) return kGifReadError;
    colors_from(local, rgb, entries);
    colors = local;
  }
  const GIFRect area = clip(a, d.left, d.top, d.width, d.height);
  if (last && f->disposal == kGIFDisposeRestore) {
    if (!grow((void**)&a->saved, &a->saved_size, (size_t)area.width * area.height * 4))
      return kGifNoMemory;
    copy_area(s, &area, a->saved, 0);
  }
  return draw_image_data(a, s, &d, &area, colors, control->transparent, changed);
}

/* Draws frame i's images over the screen as it is. */
static int draw_frame(GIFAnimation* a, const Screen* s, uint32_t i, GIFRect* changed) {
  const FrameEntry* f = &a->frames[i];
  a->in.pos = f->start;
  int result = 1;
  for (uint32_t k = 0; k < f->images; k++) {
    Control control = kNoControl;
    if (walk_to_image(a, &control) <= 0) return kGifReadError;
    const int drawn = draw_image(a, s, &control, f, k + 1 == f->images, changed);
    if (drawn == kGifNoMemory) return drawn;
    if (drawn != 1) result = drawn;
  }
  return result;
}

/* What frame i leaves for the next: its area kept, cleared or as it was before it. */
static void dispose(const GIFAnimation* a, const Screen* s, uint32_t i, GIFRect* changed) {
  const FrameEntry* f = &a->frames[i];
  if (f->disposal == kGIFDisposeClear)
    fill_area(s, &f->area, 0);
  else if (f->disposal == kGIFDisposeRestore)
    copy_area(s, &f->area, a->saved, 1);
  else
    return;
  unite(changed, &f->area);
}

/* ---- The interface ---- */

PICDECODE_EXPORT int GIFFrameInterfaceVersion(void) {
  return GIF_FRAME_INTERFACE_VERSION;
}

/* Whether the file could fill the screen its header claims, by the single-image reader's rule
 * (a code yields at most kGifMaxCodes + 1 pixels and takes at least 2 bits): a tiny file that
 * claims a huge screen is refused before its caller pays for the screen. Small screens pass. */
static int screen_can_be_filled(const GIFAnimation* a) {
  const uint64_t pixels = (uint64_t)a->width * a->height;
  if (pixels <= kTrustedScreenPixels) return 1;
  const uint64_t codes = (uint64_t)gif_input_left(&a->in) * 8 / 2;
  return pixels <= codes * (kGifMaxCodes + 1);
}

static int read_screen(GIFAnimation* a) {
  uint8_t head[kGlobalTableOffset];
  const int whole = gif_input_read(&a->in, head, sizeof head);
  const size_t got = a->in.pos < kHeaderSize ? a->in.pos : kHeaderSize;
  if (got < kHeaderSize ||
      (memcmp(head, "GIF87a", kHeaderSize) != 0 && memcmp(head, "GIF89a", kHeaderSize) != 0))
    return kGifNotGif;
  if (!whole) return kGifReadError;
  a->width = gif_le16(head + 6);
  a->height = gif_le16(head + 8);
  if (!lm_pixels_allowed(a->width, a->height) || !screen_can_be_filled(a)) return kGifNoMemory;
  const size_t entries = table_entries(head[10]);
  const size_t available = gif_input_left(&a->in) / 3;
  colors_from(a->global, a->in.data + kGlobalTableOffset,
              entries < available ? entries : available);
  a->in.pos = kGlobalTableOffset + 3 * entries;
  return 0;
}

PICDECODE_EXPORT int OpenGIFAnimation(const char* path, GIFAnimation** out) {
  if (!out) return 0;
  *out = NULL;
  GIFAnimation* a = calloc(1, sizeof *a);
  if (!a) return kGifNoMemory;
  a->loops = -1;
  int result;
  switch (gif_input_open(&a->in, path)) {
    case kGifOpened:
      result = read_screen(a);
      if (!result) result = index_frames(a);
      break;
    case kGifOpenNoMemory:
      result = kGifNoMemory;
      break;
    default:
      result = kGifCantOpen;
      break;
  }
  if (result) {
    CloseGIFAnimation(a);
    return result;
  }
  *out = a;
  return a->ends_early ? kGifReadError : 1;
}

PICDECODE_EXPORT void CloseGIFAnimation(GIFAnimation* a) {
  if (!a) return;
  gif_input_close(&a->in);
  free(a->frames);
  free(a->saved);
  free(a->indexes);
  free(a);
}

PICDECODE_EXPORT void GetGIFAnimationInfo(const GIFAnimation* a, GIFAnimationInfo* info) {
  if (!info) return;
  memset(info, 0, sizeof *info);
  if (!a) return;
  info->width = a->width;
  info->height = a->height;
  info->frame_count = a->count;
  info->loops = a->loops;
  info->ends_early = a->ends_early;
}

PICDECODE_EXPORT int GetGIFFrameInfo(const GIFAnimation* a, uint32_t index, GIFFrameInfo* info) {
  if (!a || !info || index >= a->count) return 0;
  const FrameEntry* f = &a->frames[index];
  info->delay_cs = f->delay;
  info->disposal = f->disposal;
  info->area = f->area;
  info->changed = (GIFRect){0, 0, 0, 0};
  return 1;
}

PICDECODE_EXPORT int DecodeGIFFrame(GIFAnimation* a, uint32_t index, uint32_t* screen,
                                    size_t stride, GIFFrameInfo* info) {
  if (!a || !screen || index >= a->count || stride / 4 < a->width || stride % 4) return 0;
  const Screen s = {screen, stride / 4};
  const int32_t loops = a->loops; /* the walk meets the loop block again */
  GIFRect changed = {0, 0, 0, 0};
  uint32_t from = index;
  if (index == 0 || index != a->next) {
    const GIFRect whole = {0, 0, a->width, a->height};
    fill_area(&s, &whole, 0);
    unite(&changed, &whole);
    from = 0;
  } else {
    dispose(a, &s, index - 1, &changed);
  }
  int result = 1;
  for (uint32_t i = from; i <= index; i++) {
    if (i > from) dispose(a, &s, i - 1, &changed);
    result = draw_frame(a, &s, i, &changed);
    if (result == kGifNoMemory) break;
  }
  a->loops = loops;
  a->next = result == kGifNoMemory ? 0 : index + 1;
  if (info) {
    GetGIFFrameInfo(a, index, info);
    info->changed = changed;
  }
  return result;
}
