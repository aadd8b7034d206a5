#pragma once
// A serial operation queue: blocks added to it run in order on a thread of
// its own. Deleting the queue runs what is already queued, then ends the
// thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class NSOperationQueue
{
public:
    NSOperationQueue();
    ~NSOperationQueue();
    NSOperationQueue(const NSOperationQueue&) = delete;
    NSOperationQueue& operator=(const NSOperationQueue&) = delete;

    void addOperationWithBlock(std::function<void()> block);
    // Returns once every block queued so far has run.
    void waitUntilAllOperationsAreFinished();

private:
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<std::function<void()>> m_Blocks;
    bool m_Busy = false;
    bool m_Stopping = false;
    std::thread m_Thread;
};
