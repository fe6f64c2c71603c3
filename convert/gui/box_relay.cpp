/*
 * Brings message boxes from worker threads to the GUI thread, the one that constructed the relay.
 * A worker queues its request and blocks until Drain has shown the box and stored the answer; a
 * call already on the GUI thread is shown directly. The handler found at construction does the
 * showing and is put back at destruction.
 */
#include "convert/gui/box_relay.h"

#include <QObject>
#include <QThread>
#include <cstdio>
#include <future>

#include "convert/gui/queued_call.h"

struct BoxRelay::Request {
  const char* text;
  const char* caption;
  unsigned flags;
  std::promise<int> answer;
};

BoxRelay::BoxRelay() : gui_(std::make_unique<QObject>()) {
  previous_ = lm_set_message_handler(&BoxRelay::Handle, this, &previous_context_);
}

BoxRelay::~BoxRelay() {
  lm_set_message_handler(previous_, previous_context_, nullptr);
}

int BoxRelay::Show(const char* text, const char* caption, unsigned flags) const {
  if (previous_) return previous_(previous_context_, text, caption, flags);
  std::fprintf(stderr, "%s: %s\n", caption, text);
  const unsigned buttons = flags & 0xF;
  return buttons == LM_MB_YESNO || buttons == LM_MB_YESNOCANCEL ? LM_IDYES : LM_IDOK;
}

int BoxRelay::Handle(void* self, const char* text, const char* caption, unsigned flags) {
  auto* relay = static_cast<BoxRelay*>(self);
  if (QThread::currentThread() == relay->gui_->thread()) return relay->Show(text, caption, flags);
  Request request{text, caption, flags, {}};
  std::future<int> answer = request.answer.get_future();
  {
    const std::lock_guard guard(relay->lock_);
    // The queue may point to this stack object because the function returns only after Drain has
    // set the answer.
    relay->waiting_.push_back(&request);
  }
  QueueCall(relay->gui_.get(), [relay] { relay->Drain(); });
  return answer.get();
}

void BoxRelay::Drain() {
  // If showing a box runs an event loop, a nested Drain stops here and the outer loop takes its
  // request.
  if (showing_) return;
  showing_ = true;
  for (;;) {
    Request* next = nullptr;
    {
      const std::lock_guard guard(lock_);
      if (waiting_.empty()) break;
      next = waiting_.front();
      waiting_.pop_front();
    }
    next->answer.set_value(Show(next->text, next->caption, next->flags));
  }
  showing_ = false;
}
