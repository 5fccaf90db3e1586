#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vantory {

// The memory that pages drawn at the same time may take together, shared by the threads
// that draw them: a page waits until the pages in progress leave room for it, so the sum
// stays within the budget however many threads there are. Pages are let in in the order
// they ask; one larger than the whole budget is let in alone.
class PageMemoryBudget {
public:
    explicit PageMemoryBudget(std::uint64_t bytes);

    // Holds its bytes of the budget until it ends.
    class Share {
    public:
        Share(PageMemoryBudget& budget, std::uint64_t bytes);
        ~Share();
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

    private:
        PageMemoryBudget& budget_;
        std::uint64_t bytes_;
    };

private:
    void take(std::uint64_t bytes);
    void give(std::uint64_t bytes);

    const std::uint64_t bytes_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t inUse_ = 0;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t serving_ = 0;
};

} // namespace vantory
