/*
 * Exercises a priority queue that stores pointers to its items and writes each item's slot number
 * into its HeapIndex. Items rank themselves through Precedes, here by lower cost first, and a
 * helper walks the slots to check that the stored indices still agree after pushes, pops and
 * updates. The queue works on the caller's own objects, so an item must stay at its address while
 * it is queued.
 */
#include "spatial/PriorityQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CostItem : CQueueableObject {
  explicit CostItem(float c, int tag = 0) : cost(c), tag(tag) {}
  // The cast is unchecked, so a queue in these tests must hold nothing but CostItem objects. The
  // comparison is strict: with equal costs neither item precedes the other.
  bool Precedes(const CQueueableObject& other) const override {
    return cost < static_cast<const CostItem&>(other).cost;
  }
  float cost;
  int tag;
};

void ExpectHeapIndicesMatch(const CPriorityQueue& q) {
  for (size_t i = 0; i < q.Size(); ++i) EXPECT_EQ(q.At(i)->HeapIndex, static_cast<int32_t>(i));
}

TEST(PriorityQueueTest, PopsInCostOrderAndKeepsIndices) {
  std::vector<CostItem> items;
  for (float c : {5.f, 3.f, 9.f, 1.f, 7.f, 2.f, 8.f}) items.emplace_back(c);
  CPriorityQueue q;
  // Pushing starts only once the vector is full, since growth would move the items and leave the
  // queued pointers dangling.
  for (auto& item : items) {
    q.Push(&item);
    ExpectHeapIndicesMatch(q);
  }
  EXPECT_EQ(static_cast<CostItem*>(q.Top())->cost, 1.f);
  float last = -1;
  // Pop gives null on an empty queue, which ends the loop.
  while (CQueueableObject* top = q.Pop()) {
    EXPECT_EQ(top->HeapIndex, -1);
    EXPECT_GE(static_cast<CostItem*>(top)->cost, last);
    last = static_cast<CostItem*>(top)->cost;
    ExpectHeapIndicesMatch(q);
  }
  EXPECT_TRUE(q.Empty());
}

TEST(PriorityQueueTest, EmptyAndSingle) {
  CPriorityQueue q;
  EXPECT_EQ(q.Pop(), nullptr);
  EXPECT_EQ(q.Top(), nullptr);
  CostItem one(4);
  q.Push(&one);
  EXPECT_EQ(one.HeapIndex, 0);
  EXPECT_EQ(q.Pop(), &one);
  EXPECT_TRUE(q.Empty());
}

TEST(PriorityQueueTest, SiftDownTakesRightChildOnTie) {
  // With a strict order neither of two equal children precedes the other.
  CostItem top(0, 0), a(5, 1), b(5, 2), last(9, 3);
  CPriorityQueue q;
  for (CostItem* item : {&top, &a, &b, &last}) q.Push(item);
  ASSERT_EQ(q.At(1), &a);
  ASSERT_EQ(q.At(2), &b);
  q.Pop();  // `last` moves to the top and sinks past the tie
  // The 9 starts above two 5s; the tie goes to the right child, so b rises from slot 2 and the 9
  // takes its place.
  EXPECT_EQ(q.At(0), &b);
  EXPECT_EQ(q.At(2), &last);
  ExpectHeapIndicesMatch(q);
}

TEST(PriorityQueueTest, UpdateMovesImprovedUpAndWorsenedDown) {
  std::vector<CostItem> items;
  for (float c : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f}) items.emplace_back(c);
  CPriorityQueue q;
  for (auto& item : items) q.Push(&item);
  items[5].cost = 0;
  // Writing the cost does not notify the queue, so Update must follow each change to restore the
  // heap order.
  q.Update(&items[5]);
  EXPECT_EQ(q.Top(), &items[5]);
  items[5].cost = 100;
  q.Update(&items[5]);
  EXPECT_NE(q.Top(), &items[5]);
  EXPECT_EQ(q.Top(), &items[0]);
  ExpectHeapIndicesMatch(q);
  std::vector<float> order;
  while (CQueueableObject* top = q.Pop()) order.push_back(static_cast<CostItem*>(top)->cost);
  EXPECT_EQ(order, (std::vector<float>{1, 2, 3, 4, 5, 100}));
}

TEST(PriorityQueueTest, ClearUnqueuesEveryItem) {
  CostItem a(1), b(2), c(3);
  CPriorityQueue q;
  for (CostItem* item : {&a, &b, &c}) q.Push(item);
  q.Clear();
  EXPECT_TRUE(q.Empty());
  for (CostItem* item : {&a, &b, &c}) EXPECT_EQ(item->HeapIndex, -1);
}

}  // namespace
