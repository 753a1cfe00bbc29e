#include "platform/gfx/FrameReuse.h"

namespace platform::gfx {

bool FrameReuse::Defer(uint64_t signature) {
  if (deferring_) {
    PutBackIfReached();
    const size_t index = current_.size();
    if (onKept_ && !putBack_ && kept_[index] != signature) onKept_ = false;
    const bool asBefore = index < previous_.size() && previous_[index] == signature;
    if ((onKept_ && !putBack_) || asBefore) {
      current_.push_back(signature);
      return true;
    }
    StopDeferring();
  }
  current_.push_back(signature);
  return false;
}

void FrameReuse::Settle() {
  if (!deferring_) return;
  PutBackIfReached();
  StopDeferring();
}

void FrameReuse::EndFrame() {
  Settle();
  previous_.swap(current_);
  current_.clear();
  deferring_ = true;
  putBack_ = false;
  onKept_ = !kept_.empty();
}

void FrameReuse::Forget() {
  kept_.clear();
  onKept_ = false;
}

// Every command up to the kept point was the same: the kept image is what
// they would draw.
void FrameReuse::PutBackIfReached() {
  if (putBack_ || !onKept_ || current_.size() != kept_.size()) return;
  frame_.PutBackImage();
  frame_.DropDeferred();
  putBack_ = true;
}

// What the frame holds now is kept, unless it is the kept image already or
// too little to be worth it (the kept image then stays for the frames that
// still start as it does).
void FrameReuse::StopDeferring() {
  deferring_ = false;
  frame_.RunDeferred();
  if (putBack_ && current_.size() == kept_.size()) return;
  if (current_.size() < kFewestKept) return;
  if (frame_.KeepImage()) {
    kept_ = current_;
  } else {
    kept_.clear();
  }
}

}  // namespace platform::gfx
