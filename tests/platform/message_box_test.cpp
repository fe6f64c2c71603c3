#include "platform/message_box.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs `body` with stderr sent to a temporary file and returns what was written.
template <typename Body>
std::string CaptureStderr(Body body) {
  std::fflush(stderr);
  std::FILE* sink = std::tmpfile();
  const int saved = dup(2);
  dup2(fileno(sink), 2);
  body();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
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
  EXPECT_EQ(CaptureStderr([] { lm_message_box(nullptr, nullptr, LM_MB_OK); }), ": \n");
}

struct Seen {
  std::vector<std::string> texts;
  int nested_answer = 0;
};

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
  EXPECT_EQ(seen.texts, (std::vector<std::string>{"警告|outer|52", "c|inner|0", "||0"}));

  void* back_context = nullptr;
  EXPECT_EQ(lm_set_message_handler(old, old_context, &back_context), &Recording);
  EXPECT_EQ(back_context, &seen);
  if (!old) {
    EXPECT_EQ(CaptureStderr([] { lm_message_box("t", "c", LM_MB_OK); }), "c: t\n");
  }
}

int Exclusive(void* context, const char*, const char*, unsigned) {
  auto* inside = static_cast<std::atomic<int>*>(context);
  const int before = inside->fetch_add(1);
  std::this_thread::yield();
  inside->fetch_sub(1);
  return before == 0 ? LM_IDOK : LM_IDCANCEL;
}

TEST(MessageBox, BoxesFromSeveralThreadsAreShownOneAtATime) {
  std::atomic<int> inside{0};
  void* old_context = nullptr;
  const LmMessageHandler old = lm_set_message_handler(&Exclusive, &inside, &old_context);
  std::atomic<int> overlaps{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i)
        if (lm_message_box("t", "c", LM_MB_OK) != LM_IDOK) ++overlaps;
    });
  for (auto& th : threads) th.join();
  lm_set_message_handler(old, old_context, nullptr);
  EXPECT_EQ(overlaps.load(), 0);
}

TEST(MessageBox, AMutedThreadsBoxesAreCountedNotShownAndOtherThreadsStillShowTheirs) {
  Seen seen;
  void* old_context = nullptr;
  const LmMessageHandler old = lm_set_message_handler(&Recording, &seen, &old_context);
  unsigned muted = 0;
  int answer = 0;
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
  EXPECT_EQ(answer, LM_IDYES);
  EXPECT_EQ(seen.texts, std::vector<std::string>{"エラー|here|0"});
  EXPECT_EQ(lm_muted_box_count(), 0u);
}

}  // namespace
