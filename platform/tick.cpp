/*
 * Reads the tick count off the monotonic clock and holds the wait-cursor hooks in two atomics that
 * each guard loads.
 */
#include "platform/tick.h"

#include <atomic>
#include <chrono>

uint32_t GetTickCount() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so 4294967295 is followed by 0.
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {
std::atomic<WaitCursor::Hook> begin_hook{nullptr};
std::atomic<WaitCursor::Hook> end_hook{nullptr};
}  // namespace

WaitCursor::WaitCursor() {
  if (auto h = begin_hook.load()) h();
}

WaitCursor::~WaitCursor() {
  if (auto h = end_hook.load()) h();
}

void WaitCursor::SetHooks(Hook begin, Hook end) {
  begin_hook = begin;
  end_hook = end;
}
