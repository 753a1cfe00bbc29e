#pragma once
// The objects most recently shown in the windows of one kind, newest first,
// offered as the windows' quick-select buttons. One list per kind lives for
// the whole run; going back to the front end empties them all.
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr size_t kQuickQueueLimit = 6;

class QuickQueue {
 public:
  // The id moves (or goes) to the front; entries past the limit drop off the end.
  void Add(uint32_t id, size_t limit);
  void RemoveAt(size_t index);
  void Clear() { ids_.clear(); }
  const std::vector<uint32_t>& Entries() const { return ids_; }

 private:
  std::vector<uint32_t> ids_;
};

QuickQueue& StaffQuickQueue();
QuickQueue& BuildingQuickQueue();
QuickQueue& GuestQuickQueue();
void ClearQuickQueues();
