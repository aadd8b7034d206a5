/*
 * Fans each fed accelerometer sample out to the live managers, which register themselves on
 * construction and leave on destruction. A manager with updates running queues its handler on the
 * chosen operation queue.
 */
#include "Platform/CoreMotion/CMMotionManager.h"

#include "Platform/Foundation/NSOperationQueue.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
// Guards the list and also every manager's queue, handler and latest sample; Deliver relies on its
// caller holding it.
std::mutex g_ManagersMutex;
std::vector<CMMotionManager*> g_Managers;
} // namespace

CMMotionManager::CMMotionManager()
{
    std::lock_guard<std::mutex> lock(g_ManagersMutex);
    g_Managers.push_back(this);
}

CMMotionManager::~CMMotionManager()
{
    std::lock_guard<std::mutex> lock(g_ManagersMutex);
    g_Managers.erase(std::remove(g_Managers.begin(), g_Managers.end(), this), g_Managers.end());
}

bool CMMotionManager::isAccelerometerActive() const
{
    std::lock_guard<std::mutex> lock(g_ManagersMutex);
    return m_Queue != nullptr;
}

void CMMotionManager::startAccelerometerUpdatesToQueue(NSOperationQueue* queue,
                                                       CMAccelerometerHandler handler)
{
    std::lock_guard<std::mutex> lock(g_ManagersMutex);
    // A null queue or empty handler leaves updates already running unchanged.
    if (queue == nullptr || !handler)
        return;
    m_Queue = queue;
    m_Handler = std::move(handler);
}

void CMMotionManager::stopAccelerometerUpdates()
{
    std::lock_guard<std::mutex> lock(g_ManagersMutex);
    m_Queue = nullptr;
    m_Handler = nullptr;
}

void CMMotionManager::Deliver(const CMAccelerometerData& data)
{
    // Stored even while updates are stopped.
    m_Latest = data;
    if (m_Queue == nullptr)
        return;
    // The block owns copies of handler and sample, so one already queued can still run after
    // stopAccelerometerUpdates.
    CMAccelerometerHandler handler = m_Handler;
    m_Queue->addOperationWithBlock([handler, data] { handler(&data, nullptr); });
}

void CMFeedAccelerometerSample(double x, double y, double z, double timestamp)
{
    // Held for the whole loop, so a manager's destructor waits until delivery ends.
    std::lock_guard<std::mutex> lock(g_ManagersMutex);
    for (CMMotionManager* manager : g_Managers)
        manager->Deliver({{x, y, z}, timestamp});
}
