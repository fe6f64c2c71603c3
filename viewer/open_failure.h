// Telling the user that a file did not open: which file and, where it is known, why. The
// readers report some failures themselves; a box counter tells the open whether one did.
#pragma once

#include <string>

// Why `path` cannot be read as a picture before any reader tries (missing, a folder, not a
// plain file, empty), or null when a reader may try.
const char* OpenProblem(const std::string& path);

// "次のファイルを開けません" with the path and the reason.
void ReportOpenFailure(const std::string& path, const char* reason);

// A movie or projector with no bitmap larger than the minimum size: the box names the size and
// where to change it.
void ReportNothingToShow(const std::string& path, unsigned min_width, unsigned min_height);

// A projector in which no movie was found.
void ReportNoMovie(const std::string& path);

// Counts the message boxes shown while it lives, passing each on to the handler before it.
class BoxCounter {
 public:
  BoxCounter();
  ~BoxCounter();
  BoxCounter(const BoxCounter&) = delete;
  BoxCounter& operator=(const BoxCounter&) = delete;
  int count() const { return count_; }

 private:
  static int Forward(void* self, const char* text, const char* caption, unsigned flags);
  int count_ = 0;
  int (*previous_)(void*, const char*, const char*, unsigned) = nullptr;
  void* previous_context_ = nullptr;
};
