#pragma once
// Binary heap whose items know their own place in it, so a search can change an
// item's priority and repair the heap in place. The items decide the order.
#include <cstddef>
#include <cstdint>
#include <vector>

class CQueueableObject {
 public:
  CQueueableObject() = default;
  virtual ~CQueueableObject() = default;
  // True when this item belongs nearer the top than the other.
  virtual bool Precedes(const CQueueableObject& other) const = 0;

  int32_t HeapIndex = -1;  // -1 while the item is not queued
};

class CPriorityQueue {
 public:
  // Callers check HeapIndex first: pushing a queued item again is not guarded.
  void Push(CQueueableObject* item);
  CQueueableObject* Pop();
  CQueueableObject* Top() const { return items_.empty() ? nullptr : items_[0]; }
  // Repairs the heap after the item's priority changed.
  void Update(CQueueableObject* item);
  void Clear();

  size_t Size() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  CQueueableObject* At(size_t index) const { return items_[index]; }

 private:
  void Swap(size_t a, size_t b);
  void SiftUp(size_t index);
  void SiftDown(size_t index);

  std::vector<CQueueableObject*> items_;
};
