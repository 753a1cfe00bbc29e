/*
 * A one-slot signal under a mutex: repeated Set calls before a Wait merge into one, and Wait
 * consumes it.
 */
#include "platform/audio/AudioDevice.h"

namespace platform::audio {

void AutoResetEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  condition_.notify_one();
}

void AutoResetEvent::Reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

void AutoResetEvent::Wait() {
  std::unique_lock lock(mutex_);
  condition_.wait(lock, [this] { return signalled_; });
  signalled_ = false;
}

}  // namespace platform::audio
