#pragma once
// The update beside the starter's window: the transfer runs on a thread of its
// own, so the window keeps drawing and answering while a server is slow or
// silent, and Cancel ends the run within about a second. Its status is read
// once the run is over.
#include <atomic>
#include <thread>

#include "starter/StarterConfig.h"
#include "starter/UpdateStatusWindow.h"

class UpdateTask {
 public:
  UpdateTask() = default;
  // Cancels a run still going and waits for it.
  ~UpdateTask();
  UpdateTask(const UpdateTask&) = delete;
  UpdateTask& operator=(const UpdateTask&) = delete;

  // Starts a run with a fresh status; false while one is going.
  bool Start(const StarterConfig& config);
  void Cancel() { cancel_ = true; }
  bool IsRunning() const { return thread_.joinable(); }
  // True once, when a started run has ended; the thread is joined then.
  bool TakeFinished();
  const CUpdateStatusWindow& Status() const { return status_; }

 private:
  std::thread thread_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> done_{false};
  CUpdateStatusWindow status_;
};
