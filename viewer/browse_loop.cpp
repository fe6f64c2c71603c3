// The browsing loop.
#include "viewer/browse_loop.h"

#include "viewer/browse_state.h"

namespace {

void ApplyButtons(BrowseLoopHost& host, int32_t index, int32_t count) {
  const NavButtons buttons = NavButtonRule(index, count);
  host.SetNavButton(1, buttons.prev);
  host.SetNavButton(0, buttons.next);
}

void OpenDialog(BrowseLoopHost& host, int32_t& nav, int32_t index, int32_t count) {
  host.PumpOnce();
  nav = navNone;
  host.CreateDialog();
  ApplyButtons(host, index, count);
  host.SetCaption(PositionCaption(index, count));
}

// Waits for a request that moves or ends; false when browsing ends.
bool WaitAndApply(BrowseLoopHost& host, int32_t& nav, const int32_t& goto_index, int32_t& index,
                  int32_t count) {
  for (;;) {
    while (nav == navNone) {
      if (!host.WaitForEvents()) return false;
    }
    switch (ApplyNavCommand(nav, goto_index, index, count)) {
      case NavOutcome::Wait:
        continue;
      case NavOutcome::End:
        return false;
      case NavOutcome::Move:
        return true;
    }
  }
}

}  // namespace

BrowseResult RunBrowseLoop(BrowseLoopHost& host, int32_t& nav, const int32_t& goto_index,
                           int32_t count, int32_t start, DialogOrder order) {
  int32_t index = start;
  bool shown = false;
  while (index >= 0 && index < count) {
    if (!shown && order == DialogOrder::BeforeFirstItem) {
      OpenDialog(host, nav, index, count);
      shown = true;
    }
    if (!host.ShowItem(index, shown)) return BrowseResult::Failed;
    if (!shown) {
      OpenDialog(host, nav, index, count);
      shown = true;
    }
    if (!WaitAndApply(host, nav, goto_index, index, count)) break;
    ApplyButtons(host, index, count);
  }
  return BrowseResult::Ended;
}
