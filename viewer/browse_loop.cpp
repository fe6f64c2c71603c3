// The browse, stepped.
#include "viewer/browse_loop.h"

#include "viewer/browse_state.h"

BrowseLoop::BrowseLoop(BrowseLoopHost& host, int32_t count, int32_t start, DialogOrder order)
    : host_(host), count_(count), index_(start), order_(order) {}

BrowseStep BrowseLoop::Start() {
  // With a count of 0 even start 0 is out of range, so an empty browse ends without calling the
  // host.
  if (index_ < 0 || index_ >= count_) return step_ = BrowseStep::Ended;
  step_ = BrowseStep::DialogDue;
  if (order_ == DialogOrder::AfterFirstItem) return Show(false);
  return step_;
}

BrowseStep BrowseLoop::Continue(int32_t& nav, int32_t goto_index) {
  if (step_ == BrowseStep::DialogDue) return OpenDialog(nav);
  // Ended and Failed are final: later requests change nothing.
  if (step_ != BrowseStep::Waiting) return step_;
  switch (ApplyNavCommand(nav, goto_index, index_, count_)) {
    case NavOutcome::Wait:
      return step_;
    case NavOutcome::End:
      return step_ = BrowseStep::Ended;
    case NavOutcome::Move:
      break;
  }
  ApplyButtons();
  return Show(true);
}

BrowseStep BrowseLoop::OpenDialog(int32_t& nav) {
  // Cleared before the dialog exists, so requests made through the new dialog are kept.
  nav = navNone;
  host_.CreateDialog();
  ApplyButtons();
  host_.SetCaption(PositionCaption(index_, count_));
  // Set before Show, which changes step_ only on failure; set afterwards, it would hide a Failed.
  step_ = BrowseStep::Waiting;
  if (order_ == DialogOrder::BeforeFirstItem) return Show(true);
  return step_;
}

BrowseStep BrowseLoop::Show(bool dialog_shown) {
  if (!host_.ShowItem(index_, dialog_shown)) step_ = BrowseStep::Failed;
  return step_;
}

// The rule depends on the current index, so it is applied again after each move.
void BrowseLoop::ApplyButtons() {
  const NavButtons buttons = NavButtonRule(index_, count_);
  host_.SetNavButton(1, buttons.prev);
  host_.SetNavButton(0, buttons.next);
}
