#include "model/CopyHistory.h"

namespace vlm {

CommittedBytes::CommittedBytes(QByteArray bytes) {
  if (bytes.isEmpty()) return;
  auto s = std::make_shared<State>();
  s->done = true;
  s->bytes = std::move(bytes);
  state_ = std::move(s);
}

CommittedBytes CommittedBytes::Later(std::function<QByteArray()> make) {
  auto s = std::make_shared<State>();
  s->make = std::move(make);
  CommittedBytes b;
  b.state_ = std::move(s);
  return b;
}

const QByteArray& CommittedBytes::Bytes() const {
  static const QByteArray none;
  if (!state_) return none;
  const State& s = *state_;
  std::unique_lock<std::mutex> lock(s.mutex);
  if (s.done) return s.bytes;
  if (s.running) {
    // Another thread encodes them: only that encoding is waited for.
    s.made.wait(lock, [&s] { return s.done; });
    return s.bytes;
  }
  s.running = true;
  std::function<QByteArray()> make = std::move(s.make);
  lock.unlock();
  QByteArray bytes;
  try {
    bytes = make();
  } catch (...) {
    // Out of memory: whoever waits is let go (with no bytes) rather than left waiting.
    lock.lock();
    s.done = true;
    lock.unlock();
    s.made.notify_all();
    throw;
  }
  make = nullptr;  // what it held (the picture of the sheet) goes now
  lock.lock();
  s.bytes = std::move(bytes);
  s.done = true;
  lock.unlock();
  s.made.notify_all();
  return s.bytes;
}

bool CommittedBytes::Made() const {
  if (!state_) return true;
  const std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->done;
}

bool CommittedBytes::isEmpty() const { return !state_; }

}  // namespace vlm
