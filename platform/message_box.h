/* The message-box service: every box of the image logic goes through here, and the program
 * (GUI, command-line tool, tests) installs the handler that shows or records it. Plain C. */
#ifndef LUMORA_PLATFORM_MESSAGE_BOX_H
#define LUMORA_PLATFORM_MESSAGE_BOX_H

#ifdef __cplusplus
extern "C" {
#endif

/* Buttons (low nibble) and icons, with the values of the window system they stand in for. */
enum {
  LM_MB_OK = 0x0,
  LM_MB_OKCANCEL = 0x1,
  LM_MB_YESNOCANCEL = 0x3,
  LM_MB_YESNO = 0x4,
  LM_MB_ICONHAND = 0x10,
  LM_MB_ICONQUESTION = 0x20,
  LM_MB_ICONEXCLAMATION = 0x30,
  LM_MB_ICONASTERISK = 0x40
};
#define LM_MB_ICONSTOP LM_MB_ICONHAND
#define LM_MB_ICONWARNING LM_MB_ICONEXCLAMATION
#define LM_MB_ICONINFORMATION LM_MB_ICONASTERISK

/* Pressed buttons. */
enum { LM_IDOK = 1, LM_IDCANCEL = 2, LM_IDYES = 6, LM_IDNO = 7 };

/* Text and caption are UTF-8, in the user's language. Returns the pressed button. */
typedef int (*LmMessageHandler)(void* context, const char* text, const char* caption,
                                unsigned flags);

/* Shows a box through the installed handler, text and caption put in the user's language first
 * (lm_translate: a text made from a format needs its format translated before). Without a
 * handler, prints "caption: text" to stderr and answers with the first button (OK or Yes). The
 * handler is called on the asking thread and without any lock of the service: boxes asked for
 * on several threads at once reach it at once, and a handler that shows them one at a time does
 * so itself. */
int lm_message_box(const char* text, const char* caption, unsigned flags);

/* Installs a handler (NULL restores the default); returns the previous one. */
LmMessageHandler lm_set_message_handler(LmMessageHandler handler, void* context,
                                        void** previous_context);

/* While muted, the boxes asked for on the calling thread are neither shown nor printed: they
 * are counted and answered with the first button. For work done ahead on a thread of its own,
 * dropped and done again where its boxes can show when it had anything to say. */
void lm_mute_boxes_on_this_thread(int muted);
/* The boxes muted on the calling thread so far. */
unsigned lm_muted_box_count(void);

/* While a note is set, the boxes asked for on the calling thread carry it on a line of their
 * own under their text, unless the text holds it already: the file a worker is on. NULL ends
 * it; the note must stay valid while it is set. */
void lm_set_box_note_on_this_thread(const char* note);

#ifdef __cplusplus
}
#endif

#endif
