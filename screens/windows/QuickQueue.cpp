/*
 * Keeps three separate lists of object ids, each a function-local static built on first use, so
 * callers of one accessor share one list.
 */
#include "screens/windows/QuickQueue.h"

#include <algorithm>

void QuickQueue::Add(uint32_t id, size_t limit) {
  // Taking out the old entry first keeps ids unique: adding 9 to 5, 7, 9 gives 9, 5, 7.
  if (auto found = std::find(ids_.begin(), ids_.end(), id); found != ids_.end()) ids_.erase(found);
  ids_.insert(ids_.begin(), id);
  if (ids_.size() > limit) ids_.resize(limit);
}

void QuickQueue::RemoveAt(size_t index) {
  if (index < ids_.size()) ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(index));
}

QuickQueue& StaffQuickQueue() {
  static QuickQueue queue;
  return queue;
}

QuickQueue& BuildingQuickQueue() {
  static QuickQueue queue;
  return queue;
}

QuickQueue& GuestQuickQueue() {
  static QuickQueue queue;
  return queue;
}

void ClearQuickQueues() {
  StaffQuickQueue().Clear();
  BuildingQuickQueue().Clear();
  GuestQuickQueue().Clear();
}
