#include "Runtime/Serialization/AwakeQueue.h"

#include "Runtime/Serialization/PersistentManager.h"

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

#include <algorithm>

namespace
{
AwakeQueue::ScriptExecutionOrderQuery g_ScriptExecutionOrder = nullptr;

int ScriptExecutionOrder(InstanceID instanceID)
{
    return g_ScriptExecutionOrder != nullptr ? g_ScriptExecutionOrder(instanceID) : 0;
}
} // namespace

void AwakeQueue::SetScriptExecutionOrderQuery(ScriptExecutionOrderQuery query)
{
    g_ScriptExecutionOrder = query;
}

AwakeQueue::AwakeQueue(MemoryLabel label)
    : m_Buckets{LabeledArray<Entry>(label), LabeledArray<Entry>(label), LabeledArray<Entry>(label),
                LabeledArray<Entry>(label), LabeledArray<Entry>(label), LabeledArray<Entry>(label),
                LabeledArray<Entry>(label), LabeledArray<Entry>(label)}
{
}

int AwakeQueue::GetBucketForClassID(int32_t classID)
{
    if (classID == kClassIDAnimator)
        return 5;
    if (classID == kClassIDScriptBehaviour)
        return kScriptsBucket;
    if (classID == kClassIDTerrainData)
        return 6;
    if (classID == kClassIDRigidbody2D || classID == kClassIDRigidbody)
        return 2;
    if (classID == kClassIDGameObject)
        return 4;
    if (classID == kClassIDCanvas)
        return 3;
    if (Object::IsDerivedFromClassID(classID, kClassIDComponent))
        return 4;
    if (Object::IsDerivedFromClassID(classID, kClassIDGameManager))
        return kManagersBucket;
    return 1;
}

void AwakeQueue::Reserve(size_t count)
{
    for (LabeledArray<Entry>& bucket : m_Buckets)
        bucket.Reserve(count);
}

void AwakeQueue::Add(Object* object)
{
    Entry entry = {object, object->GetInstanceID(), object->GetClassID()};
    m_Buckets[GetBucketForClassID(entry.classID)].PushBack(entry);
}

void AwakeQueue::RegisterInstanceIDs()
{
    // Objects a level loader moved here from the persistent manager's
    // activation queue leave its parked set as they enter the map.
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->RegisterAwakeQueueObjects(*this);
    else
        EnterIntoMap();
}

void AwakeQueue::EnterIntoMap()
{
    Object::LockObjectMap();
    for (LabeledArray<Entry>& bucket : m_Buckets)
    {
        for (Entry& entry : bucket)
            Object::SetInstanceIDAndClass(entry.object);
    }
    Object::UnlockObjectMap();
}

void AwakeQueue::PrefetchAhead(const LabeledArray<Entry>& entries, size_t index)
{
    // Only prefetches, which never fault whatever the address: an object
    // destroyed since it was queued costs a wasted load, nothing more.
    enum
    {
        kAhead = 16,
        kListAhead = kAhead / 2,
    };
    // Half as far ahead the object's own lines have come: a game object's
    // component list and a transform's child links lie elsewhere on the
    // heap, and every pass reads them. Only an object the map still holds
    // is read.
    if (index + kListAhead < entries.size())
    {
        const Entry& near = entries[index + kListAhead];
        const bool listed = near.classID == kClassIDGameObject || near.classID == kClassIDTransform;
        if (listed && Object::FindLoadedObject(near.instanceID) == near.object &&
            near.object->GetClassID() == near.classID)
        {
            if (near.classID == kClassIDGameObject)
                __builtin_prefetch(
                    static_cast<const Velmo::GameObject*>(near.object)->GetComponentList().data());
            else
                static_cast<const Transform*>(near.object)->PrefetchChildLinks();
        }
    }
    if (index + kAhead >= entries.size())
        return;
    const Entry& ahead = entries[index + kAhead];
    const char* bytes = reinterpret_cast<const char*>(ahead.object);
    size_t size = 64;
    if (ahead.classID == kClassIDTransform)
        size = sizeof(Transform);
    else if (ahead.classID == kClassIDGameObject)
        size = sizeof(Velmo::GameObject);
    for (size_t offset = 0; offset < size; offset += 64)
        __builtin_prefetch(bytes + offset);
    __builtin_prefetch(bytes + size - 1);
}

void AwakeQueue::AwakeEntries(LabeledArray<Entry>& bucket, int awakeMode)
{
    // Awaking may run code that destroys queued objects: each one is looked
    // up again by identifier.
    for (size_t i = 0; i < bucket.size(); i++)
    {
        PrefetchAhead(bucket, i);
        Object* object = InstanceIDToObject(bucket[i].instanceID);
        if (object != nullptr)
            object->AwakeAfterLoad(awakeMode);
    }
}

void AwakeQueue::AwakeAll(int awakeMode)
{
    for (int b = 0; b < kBucketCount; b++)
    {
        LabeledArray<Entry>& bucket = m_Buckets[b];
        if (b == kScriptsBucket)
        {
            std::stable_sort(bucket.begin(), bucket.end(),
                             [](const Entry& a, const Entry& c)
                             {
                                 int orderA = ScriptExecutionOrder(a.instanceID);
                                 int orderC = ScriptExecutionOrder(c.instanceID);
                                 if (orderA != orderC)
                                     return orderA < orderC;
                                 return a.instanceID > c.instanceID;
                             });
        }
        AwakeEntries(bucket, awakeMode);
    }
}

void AwakeQueue::AwakeBucketSortedByID(int bucket, int awakeMode)
{
    LabeledArray<Entry>& entries = m_Buckets[bucket];
    if (bucket == kScriptsBucket)
    {
        // Scripts of a loaded level awake in execution order as they do on
        // activation; equal orders keep the identifier order.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& c)
                  {
                      int orderA = ScriptExecutionOrder(a.instanceID);
                      int orderC = ScriptExecutionOrder(c.instanceID);
                      if (orderA != orderC)
                          return orderA < orderC;
                      return a.instanceID < c.instanceID;
                  });
    }
    else
    {
        // Objects usually arrive in identifier order already.
        const auto byID = [](const Entry& a, const Entry& c) { return a.instanceID < c.instanceID; };
        if (!std::is_sorted(entries.begin(), entries.end(), byID))
            std::sort(entries.begin(), entries.end(), byID);
    }
    AwakeEntries(entries, awakeMode);
}

void AwakeQueue::AwakeAllSortedByID(int awakeMode)
{
    for (int b = 0; b < kBucketCount; b++)
        AwakeBucketSortedByID(b, awakeMode);
}

void AwakeQueue::ClearBucket(int bucket)
{
    m_Buckets[bucket].ClearDealloc();
}

void AwakeQueue::Clear()
{
    for (int b = 0; b < kBucketCount; b++)
        ClearBucket(b);
}

size_t AwakeQueue::GetTotalCount() const
{
    size_t count = 0;
    for (const LabeledArray<Entry>& bucket : m_Buckets)
        count += bucket.size();
    return count;
}
