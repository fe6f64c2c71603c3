/*
 * Checks the message service with and without a handler. Without one a box goes to stderr and
 * answers its first button; with one, the handler gets the text, caption and flags and its return
 * value is the answer. The handler and its context are shared by the threads, so each test that
 * installs one puts the previous pair back, while muting, the muted count and the note belong to a
 * single thread.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs `body` with stderr sent to a temporary file and returns what was written.
template <typename Body>
std::string CaptureStderr(Body body) {
  // Text still buffered from before would otherwise land in the sink and be returned as output of
  // `body`.
  std::fflush(stderr);
  std::FILE* sink = std::tmpfile();
  const int saved = dup(2);
  dup2(fileno(sink), 2);
  body();
  // Flushed before descriptor 2 is restored, or the captured text would go to the real stderr.
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  // The duplicated descriptor shares its file position with the sink, which therefore stands at
  // the end of the text.
  std::rewind(sink);
  std::string text;
  char buf[256];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, sink)) > 0;) text.append(buf, n);
  std::fclose(sink);
  return text;
}

TEST(MessageBox, WithoutAHandlerPrintsCaptionAndTextAndAnswersTheFirstButton) {
  const struct {
    unsigned flags;
    int answer;
  } cases[] = {{LM_MB_OK, LM_IDOK},
               {LM_MB_OKCANCEL | LM_MB_ICONQUESTION, LM_IDOK},
               {LM_MB_YESNO | LM_MB_ICONEXCLAMATION, LM_IDYES},
               {LM_MB_YESNOCANCEL | LM_MB_ICONHAND, LM_IDYES}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    int answer = 0;
    const std::string out =
        CaptureStderr([&] { answer = lm_message_box("画像が開けません", "エラー", c.flags); });
    EXPECT_EQ(out, "エラー: 画像が開けません\n");
    EXPECT_EQ(answer, c.answer);
  }
  // Null text and caption print as empty strings, leaving just the separator and the line end.
  EXPECT_EQ(CaptureStderr([] { lm_message_box(nullptr, nullptr, LM_MB_OK); }), ": \n");
}

struct Seen {
  std::vector<std::string> texts;
  int nested_answer = 0;
};

// Notes each box as caption|text|flags. It answers No, which differs from the first button in the
// tests, so an answer that really came from here can be told from the default.
int Recording(void* context, const char* text, const char* caption, unsigned flags) {
  auto* seen = static_cast<Seen*>(context);
  seen->texts.push_back(std::string(caption) + "|" + text + "|" + std::to_string(flags));
  // A handler may report through the service itself without deadlocking.
  if (std::string(text) == "outer") seen->nested_answer = lm_message_box("inner", "c", LM_MB_OK);
  return LM_IDNO;
}

TEST(MessageBox, AnInstalledHandlerGetsEveryBoxAndCanBeRemoved) {
  Seen seen;
  void* old_context = &seen;
  const LmMessageHandler old = lm_set_message_handler(&Recording, &seen, &old_context);
  EXPECT_EQ(lm_message_box("outer", "警告", LM_MB_YESNO | LM_MB_ICONEXCLAMATION), LM_IDNO);
  EXPECT_EQ(lm_message_box(nullptr, nullptr, LM_MB_OK), LM_IDNO);
  EXPECT_EQ(seen.nested_answer, LM_IDNO);
  // The outer box is noted before the handler opens the inner one, hence the order. The 52 is the
  // yes/no flag and the icon flag together, and null strings reach the handler as empty ones.
  EXPECT_EQ(seen.texts, (std::vector<std::string>{"警告|outer|52", "c|inner|0", "||0"}));

  void* back_context = nullptr;
  // Putting the old pair back returns the pair it replaces, so both the function and its context
  // must be the ones installed above.
  EXPECT_EQ(lm_set_message_handler(old, old_context, &back_context), &Recording);
  EXPECT_EQ(back_context, &seen);
  if (!old) {
    EXPECT_EQ(CaptureStderr([] { lm_message_box("t", "c", LM_MB_OK); }), "c: t\n");
  }
}

// Shared by the two threads of the test below. The flags are changed and read under `m`; `worker`
// is set before the worker shows its box.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  std::thread::id worker;
  bool worker_waiting = false;
  bool main_shown = false;
};

// The worker's box stays up until the main thread's box has been shown (or 5 s have passed).
int Gated(void* context, const char*, const char*, unsigned) {
  auto* g = static_cast<Gate*>(context);
  std::unique_lock lock(g->m);
  if (std::this_thread::get_id() != g->worker) {
    g->main_shown = true;
    g->cv.notify_all();
    return LM_IDOK;
  }
  g->worker_waiting = true;
  g->cv.notify_all();
  // The wait gives up the gate's lock, so the main thread's box can enter this handler. If the
  // service held a lock of its own while a handler runs, that box could not get in and the wait
  // would time out with LM_IDCANCEL.
  return g->cv.wait_for(lock, std::chrono::seconds(5), [g] { return g->main_shown; }) ? LM_IDOK
                                                                                      : LM_IDCANCEL;
}

TEST(MessageBox, ABoxUpOnOneThreadDoesNotHoldUpABoxOfAnother) {
  Gate gate;
  void* old_context = nullptr;
  const LmMessageHandler old = lm_set_message_handler(&Gated, &gate, &old_context);
  int worker_answer = 0;
  std::promise<void> go;
  std::thread worker([&, ready = go.get_future()]() mutable {
    // The worker may not show its box until its id is stored in the gate; otherwise the handler
    // could take it for the main thread and return at once.
    ready.wait();
    worker_answer = lm_message_box("worker", "c", LM_MB_OK);
  });
  gate.worker = worker.get_id();
  go.set_value();
  {
    std::unique_lock lock(gate.m);
    // Makes sure the worker's box is up first, since only then does the main thread's box test
    // anything.
    gate.cv.wait(lock, [&] { return gate.worker_waiting; });
  }
  EXPECT_EQ(lm_message_box("main", "c", LM_MB_OK), LM_IDOK);
  // Joined before the handler is removed and before the answer is read, as the worker uses both.
  worker.join();
  lm_set_message_handler(old, old_context, nullptr);
  EXPECT_EQ(worker_answer, LM_IDOK);
}

TEST(MessageBox, AMutedThreadsBoxesAreCountedNotShownAndOtherThreadsStillShowTheirs) {
  Seen seen;
  void* old_context = nullptr;
  const LmMessageHandler old = lm_set_message_handler(&Recording, &seen, &old_context);
  unsigned muted = 0;
  int answer = 0;
  // Muting is set on a thread of its own, which ends with it, so the main thread's boxes are not
  // affected.
  std::thread ahead([&] {
    lm_mute_boxes_on_this_thread(1);
    answer = lm_message_box("ahead", "エラー", LM_MB_YESNO);
    lm_message_box("ahead again", "エラー", LM_MB_OK);
    muted = lm_muted_box_count();
  });
  ahead.join();
  lm_message_box("here", "エラー", LM_MB_OK);
  lm_set_message_handler(old, old_context, nullptr);
  EXPECT_EQ(muted, 2u);
  // A muted yes/no box answers Yes, its first button, and not the No the handler would have given.
  EXPECT_EQ(answer, LM_IDYES);
  EXPECT_EQ(seen.texts, std::vector<std::string>{"エラー|here|0"});
  // The count is kept for each thread: two on the muted one, none here.
  EXPECT_EQ(lm_muted_box_count(), 0u);
}

// A thread's note goes under the texts of its own boxes, unless a text names it already; the
// boxes of other threads and those after the note is cleared stay as they are.
TEST(MessageBox, AThreadsNoteGoesUnderItsBoxesOnly) {
  Seen seen;
  void* old_context = nullptr;
  const LmMessageHandler old = lm_set_message_handler(&Recording, &seen, &old_context);
  std::thread worker([] {
    lm_set_box_note_on_this_thread("/in/a.jpg");
    lm_message_box("読めません", "エラー", LM_MB_OK);
    // This text holds the path already, so the note is not added a second time.
    lm_message_box("can't open /in/a.jpg\n", "Error!!", LM_MB_OK);
    // A thread started while the note is set does not inherit it.
    std::thread([] { lm_message_box("other", "エラー", LM_MB_OK); }).join();
    lm_set_box_note_on_this_thread(nullptr);
    lm_message_box("after", "エラー", LM_MB_OK);
  });
  worker.join();
  lm_set_message_handler(old, old_context, nullptr);
  EXPECT_EQ(seen.texts, (std::vector<std::string>{"エラー|読めません\n/in/a.jpg|0",
                                                  "Error!!|can't open /in/a.jpg\n|0",
                                                  "エラー|other|0", "エラー|after|0"}));
}

}  // namespace
