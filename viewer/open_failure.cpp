/*
 * Finds out why a file cannot be opened and puts the failure in a message box. The report
 * functions build their text from a translated format and a buffer sized to fit it. BoxCounter
 * hooks the message box service while it lives, so code that opens a file can tell whether a box
 * was already shown.
 */
#include "viewer/open_failure.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/message_box.h"
#include "platform/translate.h"
#include "viewer/viewer_texts.h"

const char* OpenProblem(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return kReasonMissing;
  if (S_ISDIR(st.st_mode)) return kReasonFolder;
  if (!S_ISREG(st.st_mode)) return kReasonNotRegular;
  if (st.st_size == 0) return kReasonEmpty;
  return nullptr;
}

void ReportOpenFailure(const std::string& path, const char* reason) {
  const std::string r = reason ? Tr(reason) : "";
  const char* format = Tr(kOpenFailed);
  std::vector<char> text(std::strlen(format) + path.size() + r.size() + 1);
  std::snprintf(text.data(), text.size(), format, path.c_str(), r.c_str());
  lm_message_box(text.data(), kCaptionError, LM_MB_OK | LM_MB_ICONWARNING);
}

void ReportNoMovie(const std::string& path) {
  ReportOpenFailure(path, kReasonNoMovie);
}

void ReportNothingToShow(const std::string& path, unsigned min_width, unsigned min_height) {
  const char* format = Tr(kNothingToShow);
  // The two numbers take at most 10 digits each, so 24 covers them and the terminator.
  std::vector<char> text(std::strlen(format) + path.size() + 24);
  std::snprintf(text.data(), text.size(), format, path.c_str(), min_width, min_height);
  lm_message_box(text.data(), kAppName, LM_MB_OK | LM_MB_ICONINFORMATION);
}

BoxCounter::BoxCounter() {
  previous_ = lm_set_message_handler(&BoxCounter::Forward, this, &previous_context_);
}

// Puts back what the constructor found, so nested counters must end in the reverse order of their
// making.
BoxCounter::~BoxCounter() {
  lm_set_message_handler(previous_, previous_context_, nullptr);
}

int BoxCounter::Forward(void* self, const char* text, const char* caption, unsigned flags) {
  auto* counter = static_cast<BoxCounter*>(self);
  ++counter->count_;
  if (counter->previous_)
    return counter->previous_(counter->previous_context_, text, caption, flags);
  // No handler before: the service's own answer, with this one out of the way meanwhile.
  lm_set_message_handler(nullptr, nullptr, nullptr);
  const int answer = lm_message_box(text, caption, flags);
  // The old handler is not asked for here: previous_ is already null, and the destructor restores
  // that.
  lm_set_message_handler(&BoxCounter::Forward, counter, nullptr);
  return answer;
}
