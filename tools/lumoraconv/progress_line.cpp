/*
 * Keeps a progress bar on the last line of stderr while messages and questions appear above it.
 * Calls from several threads are serialised by one mutex, which the public methods take before
 * using Clear and Draw. Those two rely on the lock being held and must not take it themselves, as
 * the mutex is not recursive.
 */
#include "tools/lumoraconv/progress_line.h"

#include <algorithm>

namespace {
constexpr int kBarWidth = 30;
constexpr auto kRedrawEvery = std::chrono::milliseconds(50);

// At most `limit` bytes of a UTF-8 text, cut at a character boundary.
std::string Clip(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  // Backs up while the first dropped byte is a continuation byte: "a€" with a limit of 2 is cut to
  // "a".
  size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}
}  // namespace

// A total of at least 1 keeps the division in Draw valid for an empty run.
ProgressLine::ProgressLine(int total, bool bar) : total_(std::max(total, 1)), bar_(bar) {}

void ProgressLine::FileDone() {
  std::lock_guard<std::mutex> guard(lock_);
  ++done_;
  // The last file forces a redraw, or the throttle could leave the bar short of full.
  Draw(done_ == total_);
}

void ProgressLine::SetText(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  text_ = text;
  Draw(false);
}

void ProgressLine::Line(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  Clear();
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  std::fprintf(stderr, "%s\n", t.c_str());
  Draw(true);
}

std::string ProgressLine::Ask(const std::string& text) {
  // The lock is held while waiting for the answer, so other threads cannot print over the
  // question.
  std::lock_guard<std::mutex> guard(lock_);
  Clear();
  std::fprintf(stderr, "%s ", text.c_str());
  std::fflush(stderr);
  char answer[64] = "";
  if (!std::fgets(answer, sizeof answer, stdin)) std::fputc('\n', stderr);
  Draw(true);
  return answer;
}

void ProgressLine::Finish() {
  std::lock_guard<std::mutex> guard(lock_);
  Clear();
  bar_ = false;
}

void ProgressLine::Clear() {
  if (drawn_) std::fputs("\r\033[K", stderr);
  drawn_ = false;
}

void ProgressLine::Draw(bool force) {
  if (!bar_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && drawn_ && now - last_ < kRedrawEvery) return;
  last_ = now;
  // Integer division rounds down: 7 of 20 files fill 7 * 30 / 20 = 10 places.
  const int filled = done_ * kBarWidth / total_;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(kBarWidth, '.');
  Clear();
  std::fprintf(stderr, "[%s] %d/%d %s", bar.c_str(), done_, total_, Clip(text_, 60).c_str());
  std::fflush(stderr);
  drawn_ = true;
}
