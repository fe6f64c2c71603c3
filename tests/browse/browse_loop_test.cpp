// The stepped browse against a scripted viewer: what is shown, captions, buttons and the end.
#include "viewer/browse_loop.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "viewer/browse_state.h"

namespace {

struct Request {
  int32_t nav;
  int32_t number = 0;
};

class ScriptedHost : public BrowseLoopHost {
 public:
  explicit ScriptedHost(const int32_t& nav) : nav_(nav) {}

  bool ShowItem(int32_t index, bool dialog_shown) override {
    log.push_back("show " + std::to_string(index + 1) + (dialog_shown ? " shown" : ""));
    return index != fail_at;
  }
  void CreateDialog() override {
    EXPECT_EQ(nav_, navNone);
    log.push_back("create");
  }
  void SetCaption(const std::string& text) override { caption = text; }
  void SetNavButton(int which, bool enable) override { (which == 1 ? prev : next) = enable; }

  std::vector<std::string> log;
  std::string caption;
  bool prev = true, next = true;
  int32_t fail_at = -1;

 private:
  const int32_t& nav_;
};

// Plays the session's part: the dialog when it is due (after the events waiting, here marked
// "pump"), then each scripted request while the browse waits. `nav` starts as given: a request
// made before the dialog exists is dropped.
struct Session {
  int32_t nav = navNone, goto_index = 0;
  ScriptedHost host{nav};
  BrowseStep Drive(int32_t count, int32_t start, DialogOrder order, std::deque<Request> script) {
    BrowseLoop loop(host, count, start, order);
    BrowseStep step = loop.Start();
    while (step == BrowseStep::DialogDue || (step == BrowseStep::Waiting && !script.empty())) {
      if (step == BrowseStep::DialogDue) {
        host.log.push_back("pump");
      } else {
        nav = script.front().nav;
        goto_index = script.front().number;
        script.pop_front();
      }
      step = loop.Continue(nav, goto_index);
      EXPECT_EQ(nav, navNone);
    }
    return step;
  }
};

std::vector<std::string> Shows(const ScriptedHost& host) {
  std::vector<std::string> shows;
  for (const std::string& line : host.log)
    if (line.rfind("show", 0) == 0) shows.push_back(line.substr(5, line.find(' ', 5) - 5));
  return shows;
}

using Strings = std::vector<std::string>;

TEST(BrowseLoop, OneItemKeepsButtonsOffAndGotoShowsItAgain) {
  Session run;
  run.nav = navNext;
  EXPECT_EQ(run.Drive(1, 0, DialogOrder::AfterFirstItem,
                      {{navNext}, {navPrev}, {navGoto, 5}, {navClose}}),
            BrowseStep::Ended);
  EXPECT_EQ(run.host.caption, "[ 1/1 ]");
  EXPECT_FALSE(run.host.prev);
  EXPECT_FALSE(run.host.next);
  EXPECT_EQ(Shows(run.host), (Strings{"1", "1"}));
}

// Movies show their first picture before the dialog; drops open the dialog first, at the file
// they start from.
TEST(BrowseLoop, DialogOrderAndStart) {
  struct Case {
    DialogOrder order;
    int32_t start;
    Request end;
    Strings log;
    const char* caption;
    bool prev, next;
  } const cases[] = {
      {DialogOrder::AfterFirstItem,
       0,
       {navQuit},
       {"show 1", "pump", "create"},
       "[ 1/3 ]",
       false,
       true},
      {DialogOrder::BeforeFirstItem,
       1,
       {navClose},
       {"pump", "create", "show 2 shown"},
       "[ 2/3 ]",
       true,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Session run;
    EXPECT_EQ(run.Drive(3, c.start, c.order, {c.end}), BrowseStep::Ended);
    EXPECT_EQ(run.host.log, c.log);
    EXPECT_EQ(run.host.caption, c.caption);
    EXPECT_EQ(run.host.prev, c.prev);
    EXPECT_EQ(run.host.next, c.next);
  }
}

struct WalkCase {
  const char* name;
  std::deque<Request> script;
  Strings shows;
  bool prev, next;
};

TEST(BrowseLoop, Walks) {
  const WalkCase cases[] = {
      {"next to the end and past it",
       {{navNext}, {navNext}, {navNext}, {navClose}},
       {"1", "2", "3"},
       true,
       false},
      {"goto 0 then beyond the count",
       {{navLast}, {navGoto, 0}, {navGoto, 40}, {navQuit}},
       {"1", "3", "1", "3"},
       true,
       false},
      {"prev at the first is ignored",
       {{navPrev}, {navNext}, {navPrev}},
       {"1", "2", "1"},
       false,
       true},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    Session run;
    run.Drive(3, 0, DialogOrder::AfterFirstItem, c.script);
    EXPECT_EQ(Shows(run.host), c.shows);
    EXPECT_EQ(run.host.prev, c.prev);
    EXPECT_EQ(run.host.next, c.next);
  }
}

TEST(BrowseLoop, FailedItemEndsWithTheErrorState) {
  Session run;
  run.host.fail_at = 1;
  EXPECT_EQ(run.Drive(3, 0, DialogOrder::AfterFirstItem, {{navNext}, {navNext}}),
            BrowseStep::Failed);
  EXPECT_EQ(Shows(run.host), (Strings{"1", "2"}));
}

// A wake-up without a request (the timer, a message that is none of the browse's) shows nothing
// and keeps waiting.
TEST(BrowseLoop, NoRequestKeepsWaiting) {
  Session run;
  EXPECT_EQ(run.Drive(3, 0, DialogOrder::AfterFirstItem, {{navNone}, {navNone}}),
            BrowseStep::Waiting);
  EXPECT_EQ(Shows(run.host), (Strings{"1"}));
}

TEST(BrowseLoop, EmptySourceShowsNothing) {
  Session run;
  EXPECT_EQ(run.Drive(0, 0, DialogOrder::BeforeFirstItem, {}), BrowseStep::Ended);
  EXPECT_TRUE(run.host.log.empty());
}

}  // namespace
