/*
 * Queues callbacks under a lock and runs them in batches on the delivering thread.
 */
#include "Platform/Services/ServiceCompletions.h"

#include <deque>
#include <mutex>

namespace
{
std::mutex g_Mutex;
std::deque<std::function<void()>>& Pending()
{
    static std::deque<std::function<void()>> pending;
    return pending;
}
} // namespace

void PostServiceCompletion(std::function<void()> completion)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    Pending().push_back(std::move(completion));
}

void DeliverServiceCompletions()
{
    // Swapped out and run without the lock, so a completion may itself post.
    std::deque<std::function<void()>> now;
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        now.swap(Pending());
    }
    for (auto& completion : now)
        completion();
}

void DiscardServiceCompletions()
{
    // Declared before the lock, so the dropped callbacks are destroyed after it is released.
    std::deque<std::function<void()>> dropped;
    std::lock_guard<std::mutex> lock(g_Mutex);
    dropped.swap(Pending());
}
