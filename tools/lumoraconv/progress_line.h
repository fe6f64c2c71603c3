// What lumoraconv tells the user while it runs: a progress bar on stderr when that is a
// terminal, the messages of the image logic as "caption: text", and the failures.
#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

class ProgressLine {
 public:
  // `bar`: draw the bar (stderr is a terminal and not quiet).
  ProgressLine(int total, bool bar);
  // One file of the run is done.
  void FileDone();
  void SetText(const std::string& text);
  // A line of its own (a message or a failure); the bar is drawn again below it.
  void Line(const std::string& text);
  // A question typed at: `text`, then the line read from standard input ("" at its end).
  std::string Ask(const std::string& text);
  // Removes the bar.
  void Finish();

 private:
  void Draw(bool force);
  void Clear();

  std::mutex lock_;
  int total_;
  int done_ = 0;
  bool bar_;
  bool drawn_ = false;
  std::string text_;
  std::chrono::steady_clock::time_point last_{};
};
