// The ordered queue's thread takes every item in the order given, across
// batches; what it wrote is there for the caller after a wait; a failure on
// it comes out of Close, and the items after it are dropped.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "companion/kernel/OrderedQueue.h"

namespace {

TEST(OrderedQueueThreads, TakesInOrderAndHandsBackAtEachWait)
{
    std::vector<int> taken;
    zarn::OrderedQueue<int> queue(
        [&taken](const std::vector<int>& items) {
            taken.insert(taken.end(), items.begin(), items.end());
        },
        7);
    int next = 0;
    for (int round = 0; round < 20; ++round) {
        for (int k = 0; k < 3 + round * 5; ++k) queue.Add(next++);
        queue.Wait();
        ASSERT_EQ(taken.size(), static_cast<size_t>(next));
        for (int i = 0; i < next; ++i) ASSERT_EQ(taken[static_cast<size_t>(i)], i);
    }
    for (int k = 0; k < 100; ++k) queue.Add(next++);
    queue.Close();
    EXPECT_EQ(taken.size(), static_cast<size_t>(next));
    queue.Close();  // a second close does nothing
}

TEST(OrderedQueueThreads, FailureComesOutOfCloseAndDropsTheRest)
{
    std::vector<int> taken;
    zarn::OrderedQueue<int> queue(
        [&taken](const std::vector<int>& items) {
            for (int i : items) {
                if (i == 10) throw std::runtime_error("full");
                taken.push_back(i);
            }
        },
        4);
    for (int i = 0; i < 30; ++i) queue.Add(i);
    EXPECT_THROW(queue.Close(), std::runtime_error);
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(OrderedQueueThreads, GoesQuietlyWithWorkInHand)
{
    int taken = 0;
    {
        zarn::OrderedQueue<int> queue(
            [&taken](const std::vector<int>& items) { taken += static_cast<int>(items.size()); });
        for (int i = 0; i < 1000; ++i) queue.Add(i);
    }
    EXPECT_EQ(taken, 1000);
}

}  // namespace
