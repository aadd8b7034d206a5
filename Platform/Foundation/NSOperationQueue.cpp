#include "Platform/Foundation/NSOperationQueue.h"

NSOperationQueue::NSOperationQueue() : m_Thread([this] { Run(); }) {}

NSOperationQueue::~NSOperationQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    m_Thread.join();
}

void NSOperationQueue::addOperationWithBlock(std::function<void()> block)
{
    if (!block)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Blocks.push_back(std::move(block));
    }
    m_Changed.notify_all();
}

void NSOperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Blocks.empty() && !m_Busy; });
}

void NSOperationQueue::Run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Changed.wait(lock, [this] { return m_Stopping || !m_Blocks.empty(); });
        if (m_Blocks.empty())
            return; // stopping, and everything queued has run
        std::function<void()> block = std::move(m_Blocks.front());
        m_Blocks.pop_front();
        m_Busy = true;
        lock.unlock();
        block();
        lock.lock();
        m_Busy = false;
        m_Changed.notify_all();
    }
}
