// Test seam for the message-box service: records every box and answers from a script.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct RecordedBox {
  std::string text;
  std::string caption;
  unsigned flags;
};

// Installs itself for its lifetime. Unscripted boxes get the first button (OK or Yes).
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  void Answer(int button) { answers_.push_back(button); }
  const std::vector<RecordedBox>& boxes() const { return boxes_; }
  size_t count() const { return boxes_.size(); }
  // The text of the only box shown; "" when none, "<n boxes>" when several.
  std::string only_text() const;
  void clear() { boxes_.clear(); }
  // Runs while a box is up, on the thread that shows it, as a person's actions would meanwhile.
  std::function<void(const RecordedBox&)> while_shown;

 private:
  static int Handle(void* self, const char* text, const char* caption, unsigned flags);

  std::vector<RecordedBox> boxes_;
  std::deque<int> answers_;
  void* previous_context_ = nullptr;
  int (*previous_)(void*, const char*, const char*, unsigned) = nullptr;
};
