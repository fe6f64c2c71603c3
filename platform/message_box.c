#include "platform/message_box.h"

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/ui_language.h"

/* Guards the handler and its context only: the handler is called without it, so that a box
 * shown on one thread never waits for a box another thread is showing. */
static pthread_mutex_t box_lock = PTHREAD_MUTEX_INITIALIZER;
static LmMessageHandler box_handler;
static void* box_context;
static _Thread_local int thread_muted;
static _Thread_local unsigned thread_muted_count;
static _Thread_local const char* thread_note;

static int default_answer(unsigned flags) {
  switch (flags & 0xF) {
    case LM_MB_YESNO:
    case LM_MB_YESNOCANCEL:
      return LM_IDYES;
    default:
      return LM_IDOK;
  }
}

static int show_box(const char* text, const char* caption, unsigned flags);

/* The text with the thread's note under it; NULL when it needs none (or no memory is left). */
static char* noted_text(const char* text) {
  if (!thread_note || !*thread_note || !text || strstr(text, thread_note)) return NULL;
  const size_t n = strlen(text), m = strlen(thread_note);
  char* out = malloc(n + m + 2);
  if (!out) return NULL;
  memcpy(out, text, n);
  out[n] = '\n';
  memcpy(out + n + 1, thread_note, m + 1);
  return out;
}

int lm_message_box(const char* text, const char* caption, unsigned flags) {
  if (thread_muted) {
    thread_muted_count++;
    return default_answer(flags);
  }
  text = lm_translate(text ? text : "");
  caption = lm_translate(caption ? caption : "");
  char* noted = noted_text(text);
  const int answer = show_box(noted ? noted : text, caption, flags);
  free(noted);
  return answer;
}

static int show_box(const char* text, const char* caption, unsigned flags) {
  pthread_mutex_lock(&box_lock);
  const LmMessageHandler handler = box_handler;
  void* const context = box_context;
  pthread_mutex_unlock(&box_lock);
  if (handler) return handler(context, text ? text : "", caption ? caption : "", flags);
  fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  return default_answer(flags);
}

LmMessageHandler lm_set_message_handler(LmMessageHandler handler, void* context,
                                        void** previous_context) {
  pthread_mutex_lock(&box_lock);
  LmMessageHandler previous = box_handler;
  if (previous_context) *previous_context = box_context;
  box_handler = handler;
  box_context = context;
  pthread_mutex_unlock(&box_lock);
  return previous;
}

void lm_mute_boxes_on_this_thread(int muted) {
  thread_muted = muted;
}

unsigned lm_muted_box_count(void) {
  return thread_muted_count;
}

void lm_set_box_note_on_this_thread(const char* note) {
  thread_note = note;
}
