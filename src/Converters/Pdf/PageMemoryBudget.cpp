/*
 * Limits how many bytes concurrently drawn pages hold: a Share takes its bytes in its constructor,
 * waiting its turn by ticket, and gives them back in its destructor, which wakes every waiter.
 */
#include "Converters/Pdf/PageMemoryBudget.h"

namespace vantory {

PageMemoryBudget::PageMemoryBudget(std::uint64_t bytes) : bytes_(bytes)
{
}

PageMemoryBudget::Share::Share(PageMemoryBudget& budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes)
{
    budget_.take(bytes_);
}

PageMemoryBudget::Share::~Share()
{
    budget_.give(bytes_);
}

void PageMemoryBudget::take(std::uint64_t bytes)
{
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = nextTicket_++;
    // A page larger than the whole budget passes once nothing is in use; the ticket check keeps a
    // small later page from overtaking a large one that is still waiting.
    changed_.wait(lock, [&] { return ticket == serving_ && (inUse_ == 0 || inUse_ + bytes <= bytes_); });
    inUse_ += bytes;
    ++serving_;
    // The next in line may fit beside this one.
    changed_.notify_all();
}

void PageMemoryBudget::give(std::uint64_t bytes)
{
    {
        const std::lock_guard lock(mutex_);
        inUse_ -= bytes;
    }
    changed_.notify_all();
}

} // namespace vantory
