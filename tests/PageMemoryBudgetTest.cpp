#include "Converters/Pdf/PageMemoryBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

using namespace vantory;

// Many threads asking for shares of every size, some larger than the whole budget: what
// is held at once never passes the budget, except by one share alone.
TEST(PageMemoryBudget, SharesHeldAtOnceStayWithinTheBudget)
{
    constexpr std::uint64_t budgetBytes = 1000;
    PageMemoryBudget budget(budgetBytes);
    std::atomic<std::uint64_t> held = 0;
    std::atomic<int> holders = 0;
    std::atomic<int> overdrawn = 0;
    std::atomic<int> overlaps = 0;
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 8; ++thread)
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 400; ++round) {
                const std::uint64_t bytes = 50 + static_cast<std::uint64_t>((thread * 131 + round * 37) % 1200);
                const PageMemoryBudget::Share share(budget, bytes);
                const std::uint64_t total = held += bytes;
                const int together = ++holders;
                if (total > budgetBytes && together > 1)
                    ++overdrawn;
                if (together > 1)
                    ++overlaps;
                std::this_thread::yield();
                held -= bytes;
                --holders;
            }
        });
    threads.clear();
    EXPECT_EQ(overdrawn, 0);
    EXPECT_GT(overlaps, 0) << "small shares are held side by side";
    EXPECT_EQ(held, 0u);
}
