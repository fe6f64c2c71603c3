// The browsing loop against a scripted viewer: what is shown, captions, buttons and the end.
#include "viewer/browse_loop.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "viewer/browse_state.h"

namespace {

// Each wait delivers the next scripted request (a navigation value and, for a go-to, a number).
class ScriptedHost : public BrowseLoopHost {
 public:
  struct Request {
    int32_t nav;
    int32_t number = 0;
  };
  ScriptedHost(int32_t& nav, int32_t& goto_index, std::deque<Request> script)
      : nav_(nav), goto_index_(goto_index), script_(std::move(script)) {}

  bool ShowItem(int32_t index, bool dialog_shown) override {
    log.push_back("show " + std::to_string(index + 1) + (dialog_shown ? " shown" : ""));
    return index != fail_at;
  }
  void PumpOnce() override { log.push_back("pump"); }
  void CreateDialog() override {
    EXPECT_EQ(nav_, navNone);
    log.push_back("create");
  }
  void SetCaption(const std::string& text) override { caption = text; }
  void SetNavButton(int which, bool enable) override { (which == 1 ? prev : next) = enable; }
  bool WaitForEvents() override {
    ++waits;
    if (script_.empty()) return false;
    goto_index_ = script_.front().number;
    nav_ = script_.front().nav;
    script_.pop_front();
    return true;
  }

  std::vector<std::string> log;
  std::string caption;
  bool prev = true, next = true;
  int waits = 0;
  int32_t fail_at = -1;

 private:
  int32_t& nav_;
  int32_t& goto_index_;
  std::deque<Request> script_;
};

std::vector<std::string> Shows(const ScriptedHost& host) {
  std::vector<std::string> shows;
  for (const std::string& line : host.log)
    if (line.rfind("show", 0) == 0) shows.push_back(line.substr(5, line.find(' ', 5) - 5));
  return shows;
}

using Strings = std::vector<std::string>;

TEST(RunBrowseLoop, OneItemKeepsButtonsOffAndGotoShowsItAgain) {
  int32_t nav = navNext, goto_index = 0;
  ScriptedHost host(nav, goto_index, {{navNext}, {navPrev}, {navGoto, 5}, {navClose}});
  EXPECT_EQ(RunBrowseLoop(host, nav, goto_index, 1, 0, DialogOrder::AfterFirstItem),
            BrowseResult::Ended);
  EXPECT_EQ(host.caption, "[ 1/1 ]");
  EXPECT_FALSE(host.prev);
  EXPECT_FALSE(host.next);
  EXPECT_EQ(Shows(host), (Strings{"1", "1"}));
  EXPECT_EQ(nav, navNone);
}

// Movies show their first picture before the dialog; drops open the dialog first, at the file
// they start from.
TEST(RunBrowseLoop, DialogOrderAndStart) {
  struct Case {
    DialogOrder order;
    int32_t start;
    ScriptedHost::Request end;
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
    int32_t nav = navNone, goto_index = 0;
    ScriptedHost host(nav, goto_index, {c.end});
    RunBrowseLoop(host, nav, goto_index, 3, c.start, c.order);
    EXPECT_EQ(host.log, c.log);
    EXPECT_EQ(host.caption, c.caption);
    EXPECT_EQ(host.prev, c.prev);
    EXPECT_EQ(host.next, c.next);
  }
}

struct WalkCase {
  const char* name;
  std::deque<ScriptedHost::Request> script;
  Strings shows;
  bool prev, next;
};

TEST(RunBrowseLoop, Walks) {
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
    int32_t nav = navNone, goto_index = 0;
    ScriptedHost host(nav, goto_index, c.script);
    RunBrowseLoop(host, nav, goto_index, 3, 0, DialogOrder::AfterFirstItem);
    EXPECT_EQ(Shows(host), c.shows);
    EXPECT_EQ(host.prev, c.prev);
    EXPECT_EQ(host.next, c.next);
  }
}

TEST(RunBrowseLoop, FailedItemEndsWithTheErrorState) {
  int32_t nav = navNone, goto_index = 0;
  ScriptedHost host(nav, goto_index, {{navNext}, {navNext}});
  host.fail_at = 1;
  EXPECT_EQ(RunBrowseLoop(host, nav, goto_index, 3, 0, DialogOrder::AfterFirstItem),
            BrowseResult::Failed);
  EXPECT_EQ(Shows(host), (Strings{"1", "2"}));
}

TEST(RunBrowseLoop, EndsWhenTheProgramGoesAway) {
  int32_t nav = navNone, goto_index = 0;
  ScriptedHost host(nav, goto_index, {});
  EXPECT_EQ(RunBrowseLoop(host, nav, goto_index, 3, 0, DialogOrder::AfterFirstItem),
            BrowseResult::Ended);
  EXPECT_EQ(host.waits, 1);
}

TEST(RunBrowseLoop, EmptySourceShowsNothing) {
  int32_t nav = navNone, goto_index = 0;
  ScriptedHost host(nav, goto_index, {});
  RunBrowseLoop(host, nav, goto_index, 0, 0, DialogOrder::BeforeFirstItem);
  EXPECT_TRUE(host.log.empty());
}

}  // namespace
