#include "platform/gfx/FrameReuse.h"

#include <algorithm>
#include <cstddef>

namespace platform::gfx {

FrameReuse::Area FrameReuse::Area::Union(const Area& other) const {
  if (other.Empty()) return *this;
  if (Empty()) return other;
  return Area{std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
              std::max(bottom, other.bottom)};
}

bool FrameReuse::Defer(uint64_t signature) {
  const size_t index = current_.size();
  if (deferring_) {
    if (tracking_) TrackDamage(index, signature);
    if (following_ && !FollowsKept(index, signature)) {
      following_ = false;
      partedAt_ = index;
    }
    if (!tracking_) {
      PutBackIfReached();
      if (!following_) StopDeferring();
    }
  }
  current_.push_back(signature);
  return deferring_;
}

void FrameReuse::Settle() {
  if (settled_) return;
  settled_ = true;
  // Commands the kept whole frame had past this one's end drew somewhere too.
  if (deferring_) {
    for (size_t index = current_.size(); index < whole_.size() && tracking_; ++index) AddChange(index);
  }
  // While tracking held, this frame differs from the kept whole one only
  // inside the changed area.
  const bool known = deferring_ && tracking_;
  if (known && !PrefixIsCheaper()) return SettleWithDamage();
  if (deferring_) {
    PutBackIfReached();
    StopDeferring();
  }
  KeepWhole(known ? changed_.value_or(Area{}) : std::optional<Area>());
}

void FrameReuse::EndFrame() {
  Settle();
  previous_.swap(current_);
  current_.clear();
  deferring_ = true;
  settled_ = false;
  onKept_ = !kept_.empty();
  putBack_ = false;
  following_ = true;
  partedAt_.reset();
  tracking_ = !whole_.empty();
  changed_.reset();
}

void FrameReuse::Forget() {
  kept_.clear();
  whole_.clear();
  onKept_ = false;
  tracking_ = false;
}

// A command unlike the kept whole frame's at its place (or past its end)
// adds where both draw; one that may draw anywhere, or changes that add up to
// more than half the frame, leave the whole frame's image out of this one.
void FrameReuse::TrackDamage(size_t index, uint64_t signature) {
  if (index >= whole_.size() || whole_[index] != signature) AddChange(index);
}

void FrameReuse::AddChange(size_t index) {
  const std::optional<Area> area = frame_.ChangeArea(index);
  if (!area) {
    tracking_ = false;
    return;
  }
  changed_ = changed_ ? changed_->Union(*area) : *area;
  if (changed_->Pixels() * 2 > frame_.FramePixels()) tracking_ = false;
}

// Up to the parting point's end the frame is held to the kept commands; then
// (or with nothing kept) to the last frame's, which tells where to keep next.
bool FrameReuse::FollowsKept(size_t index, uint64_t signature) {
  if (onKept_ && index < kept_.size() && kept_[index] != signature) onKept_ = false;
  const bool asKept = onKept_ && index < kept_.size();
  const bool asBefore = index < previous_.size() && previous_[index] == signature;
  return asKept || asBefore;
}

// Every command up to the parting point was the same: its image is what they
// would draw.
void FrameReuse::PutBackIfReached() {
  if (putBack_ || !onKept_ || kept_.empty() || current_.size() < kept_.size()) return;
  frame_.PutBackImage();
  frame_.DropDeferred(kept_.size());
  putBack_ = true;
}

// The image where the frame parted is kept, unless the kept one is that
// already or it is too little to be worth it (the kept image then stays for
// the frames that still start as it does); then the rest is drawn.
void FrameReuse::StopDeferring() {
  deferring_ = false;
  const size_t point = partedAt_.value_or(current_.size());
  const bool kept = putBack_ && point == kept_.size();
  if (!kept && point >= kFewestKept) {
    frame_.RunDeferred(point);
    if (frame_.KeepImage()) {
      kept_.assign(current_.begin(), current_.begin() + static_cast<std::ptrdiff_t>(point));
    } else {
      kept_.clear();
    }
  }
  frame_.RunDeferred(current_.size());
}

// The kept whole frame goes back; only where the changed commands draw is it
// drawn again, and only that area of the kept image changes.
void FrameReuse::SettleWithDamage() {
  deferring_ = false;
  frame_.PutBackWhole();
  if (!changed_) {
    frame_.DropDeferred(current_.size());
    // A still frame keeps its parting point's image when it has none: the
    // kept point of frames that move now and then stays where they part.
    if (kept_.empty() && current_.size() >= kFewestKept && frame_.KeepImage()) kept_ = current_;
    return;
  }
  frame_.RunAllIn(*changed_);
  KeepWhole(changed_);
}

// Drawing what follows the parting point in full, frame after frame,
// against drawing every command inside the changed area: the share of the
// commands after that point against the area's share of the frame.
bool FrameReuse::PrefixIsCheaper() const {
  if (!changed_) return false;
  const uint64_t left = current_.size() - partedAt_.value_or(current_.size());
  return left * frame_.FramePixels() < changed_->Pixels() * current_.size();
}

// A frame most of whose commands differ from the last one's (a moving
// camera) is not kept: the next will differ as much.
void FrameReuse::KeepWhole(const std::optional<Area>& changed) {
  size_t differing = std::max(current_.size(), previous_.size()) - std::min(current_.size(), previous_.size());
  for (size_t i = 0; i < std::min(current_.size(), previous_.size()); ++i) differing += current_[i] != previous_[i];
  const bool worth = current_.size() >= kFewestKept && differing * 2 <= current_.size();
  if (worth && frame_.KeepWhole(changed)) {
    whole_ = current_;
  } else {
    whole_.clear();
  }
}

}  // namespace platform::gfx
