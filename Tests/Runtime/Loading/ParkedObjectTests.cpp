// Objects a level loader moved from the activation queue into its awake queue
// stay findable by loading-thread lookups until they enter the map.
#include "Runtime/Core/Thread.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/AwakeQueue.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Runtime/Loading/LevelLoadingFixture.h"

#include <functional>

namespace
{
void* RunFunction(void* userData)
{
    (*static_cast<std::function<void()>*>(userData))();
    return nullptr;
}

void OnLoadingThread(std::function<void()> work)
{
    Thread thread;
    thread.SetName("VelmoPreload");
    thread.Run(&RunFunction, &work);
    thread.WaitForExit(false);
}

TEST_F(LevelLoadingTest, MovedObjectsAreFoundInTheAwakeQueueNeverReadTwice)
{
    WriteSimpleLevel("scene", "parked-", 2);
    PersistentManager& manager = GetPersistentManager();
    std::vector<int32_t> locals;
    std::vector<InstanceID> ids;
    OnLoadingThread([&]
                    { manager.ReadFileObjectsForLoadingThread("scene", locals, ids, -1, false, nullptr); });
    ASSERT_FALSE(ids.empty());

    AwakeQueue queue(kMemTempAllocId);
    manager.MoveActivationQueueToAwakeQueue(queue);
    ASSERT_EQ(queue.GetTotalCount(), ids.size());
    Object* queued = queue.GetBucket(AwakeQueue::GetBucketForClassID(kClassIDGameObject))[0].object;
    const InstanceID queuedID = queued->GetInstanceID();

    Object* found = nullptr;
    std::vector<InstanceID> again = ids;
    OnLoadingThread(
        [&]
        {
            found = manager.ReadObjectForLoadingThread(queuedID);
            manager.ReadObjectListForLoadingThread(again.data(), (int)again.size(), nullptr);
        });
    EXPECT_EQ(found, queued) << "found where the loader parked it";
    EXPECT_FALSE(manager.HasThreadedObjectsToIntegrate()) << "nothing was read a second time";
    EXPECT_TRUE(manager.CanProvideObject(queuedID));

    queue.RegisterInstanceIDs();
    EXPECT_EQ(Object::FindLoadedObject(queuedID), queued);
    manager.AwakeThreadedObjects(queue);
    queue.Clear();
    EXPECT_EQ(CountGameObjectsNamed("parked-"), 2);

    // Once in the map, the parked record is gone: a destroyed object's
    // identifier is not answered with a stale pointer.
    Object::Delete(queued);
    Object* afterDelete = reinterpret_cast<Object*>(1);
    OnLoadingThread([&] { afterDelete = Object::FindLoadedObjectLocked(queuedID); });
    EXPECT_EQ(afterDelete, nullptr);
}
} // namespace
