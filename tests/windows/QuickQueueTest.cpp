// The quick-select lists: newest first, at most six, no duplicates.
#include <gtest/gtest.h>

#include <vector>

#include "screens/windows/QuickQueue.h"

namespace {

TEST(QuickQueueTest, NewestFirstWithinTheLimit) {
  struct Case {
    std::vector<uint32_t> added;
    std::vector<uint32_t> held;
  };
  const Case cases[] = {
      {{1}, {1}},
      {{1, 2, 3}, {3, 2, 1}},
      {{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}},           // at the limit
      {{1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2}},        // one past it: the oldest drops
      {{1, 2, 3, 2}, {2, 3, 1}},                          // shown again: to the front, once
      {{1, 2, 3, 4, 5, 6, 1}, {1, 6, 5, 4, 3, 2}},        // an old one again at the limit
      {{0xFFFFFFFEu, 0xFFFFFFFEu}, {0xFFFFFFFEu}},
  };
  for (const Case& c : cases) {
    QuickQueue queue;
    for (uint32_t id : c.added) queue.Add(id, kQuickQueueLimit);
    EXPECT_EQ(queue.Entries(), c.held);
  }
}

TEST(QuickQueueTest, RemovingAndClearing) {
  QuickQueue queue;
  for (uint32_t id : {1u, 2u, 3u}) queue.Add(id, kQuickQueueLimit);
  queue.RemoveAt(1);
  EXPECT_EQ(queue.Entries(), (std::vector<uint32_t>{3, 1}));
  queue.RemoveAt(5);
  EXPECT_EQ(queue.Entries().size(), 2u);
  StaffQuickQueue().Add(4, kQuickQueueLimit);
  GuestQuickQueue().Add(5, kQuickQueueLimit);
  BuildingQuickQueue().Add(6, kQuickQueueLimit);
  ClearQuickQueues();
  EXPECT_TRUE(StaffQuickQueue().Entries().empty());
  EXPECT_TRUE(GuestQuickQueue().Entries().empty());
  EXPECT_TRUE(BuildingQuickQueue().Entries().empty());
}

}  // namespace
