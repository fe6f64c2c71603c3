/*
 * Puts itself in place of the current message handler, keeps a copy of each box and returns a
 * button at once, then puts the previous handler back when destroyed.
 */
#include "tests/support/message_recorder.h"

#include "platform/message_box.h"

MessageRecorder::MessageRecorder() {
  previous_ = lm_set_message_handler(&MessageRecorder::Handle, this, &previous_context_);
}

MessageRecorder::~MessageRecorder() {
  lm_set_message_handler(previous_, previous_context_, nullptr);
}

std::string MessageRecorder::only_text() const {
  if (boxes_.empty()) return "";
  // Appended, not "literal" + string: GCC 12 reports a false overlap there (GCC bug 105651).
  if (boxes_.size() > 1)
    return std::string(1, '<').append(std::to_string(boxes_.size())) + " boxes>";
  return boxes_.front().text;
}

int MessageRecorder::Handle(void* self, const char* text, const char* caption, unsigned flags) {
  auto* r = static_cast<MessageRecorder*>(self);
  r->boxes_.push_back({text, caption, flags});
  if (r->while_shown) {
    const RecordedBox box = r->boxes_.back();  // the action may show boxes of its own
    r->while_shown(box);
  }
  // Looked up after the action has run, so the action can still queue the answer for this very
  // box.
  if (!r->answers_.empty()) {
    const int a = r->answers_.front();
    r->answers_.pop_front();
    return a;
  }
  // The low four bits of the flags select the button set; the higher ones are masked off before
  // comparing.
  const unsigned buttons = flags & 0xF;
  return buttons == LM_MB_YESNO || buttons == LM_MB_YESNOCANCEL ? LM_IDYES : LM_IDOK;
}
