/*
 * Runs one update at a time on a thread, which counts as running until TakeFinished or the
 * destructor joins it.
 */
#include "starter/UpdateTask.h"

#include "starter/UpdateCommand.h"

UpdateTask::~UpdateTask() {
  Cancel();
  if (thread_.joinable()) thread_.join();
}

bool UpdateTask::Start(const StarterConfig& config) {
  if (thread_.joinable()) return false;
  cancel_ = false;
  done_ = false;
  status_.Clear();
  // config is captured by copy, because the caller's object may be gone before the run ends.
  thread_ = std::thread([this, config] {
    RunUpdateCommand(config, &status_, &cancel_);
    done_ = true;
  });
  return true;
}

bool UpdateTask::TakeFinished() {
  if (!thread_.joinable() || !done_) return false;
  thread_.join();
  return true;
}
