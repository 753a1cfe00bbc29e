/*
 * Keeps an array-based binary heap of caller-supplied pointers ordered by Precedes, with every
 * slot change mirrored in the item's HeapIndex. Push appends and sifts up, Pop moves the last item
 * to the root and sifts it down, and both sifts assume that the rest of the array is already in
 * order. So Update must follow a change of priority before the heap is used again.
 */
#include "spatial/PriorityQueue.h"

#include <utility>

void CPriorityQueue::Push(CQueueableObject* item) {
  item->HeapIndex = static_cast<int32_t>(items_.size());
  items_.push_back(item);
  SiftUp(items_.size() - 1);
}

CQueueableObject* CPriorityQueue::Pop() {
  if (items_.empty()) return nullptr;
  CQueueableObject* top = items_[0];
  top->HeapIndex = -1;
  CQueueableObject* last = items_.back();
  items_.pop_back();
  // With one item queued, last is top itself; skipping this block leaves its HeapIndex at -1
  // instead of resetting it to 0.
  if (!items_.empty()) {
    items_[0] = last;
    last->HeapIndex = 0;
    SiftDown(0);
  }
  return top;
}

void CPriorityQueue::Update(CQueueableObject* item) {
  // The item must be queued, since -1 would turn into a huge index here.
  const size_t index = static_cast<size_t>(item->HeapIndex);
  if (index != 0 && !items_[(index - 1) / 2]->Precedes(*item)) {
    SiftUp(index);
  } else {
    SiftDown(index);
  }
}

void CPriorityQueue::Clear() {
  for (CQueueableObject* item : items_) item->HeapIndex = -1;
  items_.clear();
}

void CPriorityQueue::Swap(size_t a, size_t b) {
  std::swap(items_[a], items_[b]);
  items_[a]->HeapIndex = static_cast<int32_t>(a);
  items_[b]->HeapIndex = static_cast<int32_t>(b);
}

void CPriorityQueue::SiftUp(size_t index) {
  while (index != 0) {
    const size_t parent = (index - 1) / 2;
    // When neither precedes the other the swap goes ahead, so a new item rises past its equals.
    if (items_[parent]->Precedes(*items_[index])) return;
    Swap(index, parent);
    index = parent;
  }
}

void CPriorityQueue::SiftDown(size_t index) {
  for (;;) {
    const size_t left = 2 * index + 1;
    const size_t right = left + 1;
    if (left >= items_.size()) return;
    size_t better = left;
    if (right < items_.size()) {
      // On a tie in both directions the right child is taken.
      better = items_[left]->Precedes(*items_[right]) ? left : right;
      if (items_[index]->Precedes(*items_[left]) && items_[index]->Precedes(*items_[right])) return;
    } else if (items_[index]->Precedes(*items_[left])) {
      return;
    }
    Swap(index, better);
    index = better;
  }
}
