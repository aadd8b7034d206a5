/*
 * Queues small operations that log to one shared event list, then compares the order of
 * main-thread steps, coroutine callbacks, cleanups and destruction. Operations enter through
 * AddOperation, frames run until they report being done, and the list is checked afterwards. Each
 * test keeps its own reference to what it creates and has to release it at the end. The budget and
 * selection tests call static functions directly, without queuing work.
 */
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Scripting/AsyncOperation.h"
#include "Tests/Runtime/Loading/LevelLoadingFixture.h"

#include <atomic>
#include <string>
#include <vector>

namespace
{
// Has no lock. Perform leaves it alone and sets only an atomic flag, and the test's own reference
// keeps the destructor's entry for the test's final Release.
std::vector<std::string> g_Events;

// Work that records where it ran; optionally without a main-thread step.
class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(std::string name, bool integrate, int priority = 0)
        : m_Name(std::move(name)), m_Integrate(integrate)
    {
        SetPriority(priority);
    }
    ~RecordingOperation() override { g_Events.push_back("destroyed:" + m_Name); }
    void Perform() override
    {
        m_Performed.store(true);
        // Without a main-thread step nothing later would finish the operation, so it finishes
        // itself here.
        if (!m_Integrate)
            SetFinished();
    }
    void IntegrateMainThread() override
    {
        // Logged before finishing, so the entry stands ahead of any callback that finishing leads
        // to.
        g_Events.push_back("integrated:" + m_Name);
        SetFinished();
    }
    bool HasIntegrateMainThread() const override { return m_Integrate; }
    bool MustCompleteNextFrame() const override { return false; }
    bool GetAllowSceneActivation() const override { return m_Allow.load(); }
    void SetAllowSceneActivation(bool allow) override { m_Allow.store(allow); }

    std::atomic<bool> m_Allow{true};
    std::string m_Name;
    bool m_Integrate;
    std::atomic<bool> m_Performed{false};
};

// Uses the object without a null check, so it must not be called for a waiter that has been
// destroyed.
void Resume(Object* object, void* userData)
{
    g_Events.push_back(std::string("resumed:") + object->GetName() + ":" +
                       static_cast<const char*>(userData));
}
void Cleanup(void* userData)
{
    g_Events.push_back(std::string("cleanup:") + static_cast<const char*>(userData));
}

using Velmo::GameObject;

class PreloadManagerTest : public LevelLoadingTest
{
protected:
    void SetUp() override
    {
        LevelLoadingTest::SetUp();
        // Entries from an earlier test's last releases would break the exact comparisons.
        g_Events.clear();
    }
};

TEST(PreloadManagerBudget, FollowsTheLoadingThreadPriority)
{
    // Priorities outside 0, 1, 2 and 4 get the budget of priority 1: both 3 and -1 give 4 ms.
    const std::pair<int, double> cases[] = {{0, 0.002}, {1, 0.004}, {2, 0.010},
                                            {4, 0.050}, {3, 0.004}, {-1, 0.004}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PreloadManager::IntegrationBudgetSeconds(c.first), c.second) << c.first;
}

TEST_F(PreloadManagerTest, SelectionPrefersStrictlyHigherPriorityThenQueueOrder)
{
    std::vector<RecordingOperation*> ops = {
        new RecordingOperation("a", false, 0), new RecordingOperation("b", false, 3),
        new RecordingOperation("c", false, 3), new RecordingOperation("d", false, -1)};
    std::vector<PreloadManagerOperation*> queue(ops.begin(), ops.end());
    EXPECT_EQ(PreloadManager::SelectHighestPriority(queue), 1u);
    // Removing b moves c from index 2 to 1, so the same answer now names another operation.
    queue.erase(queue.begin() + 1);
    EXPECT_EQ(PreloadManager::SelectHighestPriority(queue), 1u) << "c: the tie went to b, queued first";
    for (RecordingOperation* op : ops)
        op->Release();
}

TEST_F(PreloadManagerTest, CompletionCallbackRunsOnceOnTheMainThreadForAliveWaiters)
{
    GameObject* alive = CreateGameObject("alive", "Transform", nullptr);
    GameObject* doomed = CreateGameObject("doomed", "Transform", nullptr);
    RecordingOperation* withStep = new RecordingOperation("step", true);
    RecordingOperation* withoutStep = new RecordingOperation("plain", false);
    // The callback data is a non-const void pointer, hence writable arrays; static storage keeps
    // them valid as long as the operations.
    static char first[] = "1";
    static char second[] = "2";
    withStep->SetCoroutineCallback(&Resume, alive, first, &Cleanup);
    withoutStep->SetCoroutineCallback(&Resume, doomed, second, &Cleanup);
    PreloadManager& manager = GetPreloadManager();
    manager.AddOperation(withStep);
    manager.AddOperation(withoutStep);
    // The waiter goes after queuing but before any frame runs. Its callback is then skipped while
    // its cleanup still runs, so the data is not leaked.
    DestroyObjectWithChecks(doomed);
    RunFramesUntil([&]
                   { return withStep->IsDone() && withoutStep->IsDone() && !manager.IsLoadingOrQueued(); });
    // One more pass once the manager is idle; it must not add a second callback to the list.
    manager.IntegrateOnMainThread();
    const std::vector<std::string> expected = {"integrated:step", "resumed:alive:1", "cleanup:1",
                                               "cleanup:2"};
    EXPECT_EQ(g_Events, expected);
    withStep->InvokeCoroutineCallback();
    withStep->CleanupCoroutineCallback();
    EXPECT_EQ(g_Events.size(), expected.size()) << "a second notification does nothing";
    withStep->Release();
    withoutStep->Release();
    // This entry shows that the test held the last reference and the manager had let go of its
    // own.
    EXPECT_EQ(g_Events.back(), "destroyed:plain");
}

TEST_F(PreloadManagerTest, ReferenceCountDestroysOnTheLastRelease)
{
    RecordingOperation* op = new RecordingOperation("counted", false);
    // A new operation starts with one reference: this makes two, the first Release leaves one, and
    // the second destroys it.
    op->Retain();
    op->Release();
    EXPECT_TRUE(g_Events.empty());
    op->Release();
    EXPECT_EQ(g_Events, std::vector<std::string>{"destroyed:counted"});
}

TEST_F(PreloadManagerTest, LockPreloadingIntegratesAWaitingOperationFirst)
{
    RecordingOperation* op = new RecordingOperation("waiting", true);
    PreloadManager& manager = GetPreloadManager();
    // Has to come before AddOperation, or the operation could integrate before the test sees it
    // waiting.
    op->SetAllowSceneActivation(false);
    manager.AddOperation(op);
    RunFramesUntil([&] { return manager.GetIntegrationOperation() == op; });
    op->SetAllowSceneActivation(true);
    // No frame runs between this call and the check, so the lock itself must have integrated the
    // operation.
    manager.LockPreloading();
    EXPECT_TRUE(op->IsDone());
    RecordingOperation* later = new RecordingOperation("later", false);
    // Queued while the lock is held; it can finish only if unlocking lets the loading thread go
    // on.
    manager.AddOperation(later);
    manager.UnlockPreloading();
    RunFramesUntil([&] { return later->IsDone(); });
    op->Release();
    later->Release();
}
} // namespace
