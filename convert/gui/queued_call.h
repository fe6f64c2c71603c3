// A call queued from any thread to the thread of a QObject. Qt's queue is guarded inside Qt,
// out of ThreadSanitizer's sight, so the call carries an atomic of its own: stored as the call
// is queued and once it has run, loaded before it runs and as it goes (on whichever thread lets
// go of it last), it shows the hand-overs the queue makes.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <utility>

template <class F>
class QueuedCall {
 public:
  explicit QueuedCall(F f) : f_(std::move(f)) { queued_.store(true, std::memory_order_release); }
  QueuedCall(QueuedCall&& other) noexcept : f_(std::move(other.f_)) {
    queued_.store(true, std::memory_order_release);
  }
  QueuedCall(const QueuedCall&) = delete;
  QueuedCall& operator=(const QueuedCall&) = delete;
  QueuedCall& operator=(QueuedCall&&) = delete;
  ~QueuedCall() { (void)queued_.load(std::memory_order_acquire); }

  void operator()() {
    (void)queued_.load(std::memory_order_acquire);
    f_();
    queued_.store(true, std::memory_order_release);
  }

 private:
  F f_;
  std::atomic<bool> queued_{false};
};

// Runs `f` on `target`'s thread once its event loop gets to it; dropped with `target`.
template <class F>
void QueueCall(QObject* target, F f) {
  QMetaObject::invokeMethod(target, QueuedCall<F>(std::move(f)), Qt::QueuedConnection);
}
