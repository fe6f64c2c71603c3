// Message boxes asked for on worker threads, carried to the GUI thread and shown there one at a
// time while the worker waits for the answer. Boxes of the GUI thread itself show at once.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "platform/message_box.h"

class QObject;

class BoxRelay {
 public:
  // Installs itself in front of the handler in place; made on the GUI thread.
  BoxRelay();
  // Puts the handler before it back. No worker may be asking for a box any more.
  ~BoxRelay();
  BoxRelay(const BoxRelay&) = delete;
  BoxRelay& operator=(const BoxRelay&) = delete;

 private:
  struct Request;
  static int Handle(void* self, const char* text, const char* caption, unsigned flags);
  int Show(const char* text, const char* caption, unsigned flags) const;
  // Shows the waiting requests in turn (GUI thread); a call while one is up leaves them to it.
  void Drain();

  LmMessageHandler previous_ = nullptr;
  void* previous_context_ = nullptr;
  std::unique_ptr<QObject> gui_;  // receives the calls to the GUI thread; they die with it
  std::mutex lock_;
  std::deque<Request*> waiting_;
  bool showing_ = false;  // GUI thread only
};
