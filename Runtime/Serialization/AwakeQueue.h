#pragma once
// AwakeQueue: objects waiting for AwakeAfterLoad, grouped into eight buckets
// by class so that managers, rigid bodies, canvases, components, animators,
// terrain data and scripts awake in a fixed order.
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Objects/ObjectDefines.h"

class Object;

class AwakeQueue
{
public:
    enum
    {
        kManagersBucket = 0,
        kScriptsBucket = 7,
        kBucketCount = 8,
    };
    struct Entry
    {
        Object* object;
        InstanceID instanceID;
        int32_t classID;
    };

    explicit AwakeQueue(MemoryLabel label);
    AwakeQueue(const AwakeQueue&) = delete;
    AwakeQueue& operator=(const AwakeQueue&) = delete;

    static int GetBucketForClassID(int32_t classID);

    void Reserve(size_t count);
    // Appends (object, its identifier, its cached class identifier) to the
    // bucket of its class.
    void Add(Object* object);
    // Enters every object into the instance-identifier map, under the lock
    // (through the persistent manager when one exists, see
    // PersistentManager::RegisterAwakeQueueObjects).
    void RegisterInstanceIDs();
    // The map entry itself, under the object-map lock.
    void EnterIntoMap();
    // Bucket by bucket; the scripts bucket first sorted by execution order,
    // the others in insertion order. Objects that are gone are skipped.
    void AwakeAll(int awakeMode);
    // Bucket by bucket, each sorted by ascending instance identifier; the
    // scripts bucket by execution order first.
    void AwakeAllSortedByID(int awakeMode);
    void AwakeBucketSortedByID(int bucket, int awakeMode);
    void ClearBucket(int bucket);
    void Clear();

    // A pass over a bucket calls this at each entry: it starts loading every
    // line of the game object or transform some entries ahead (a large
    // level's objects no longer fit the caches, and a pass reads more of
    // each than its first line).
    static void PrefetchAhead(const LabeledArray<Entry>& entries, size_t index);

    const LabeledArray<Entry>& GetBucket(int bucket) const { return m_Buckets[bucket]; }
    size_t GetTotalCount() const;

    // The execution order of a script behaviour's script (0 when unknown);
    // installed by the scripting layer while the script behaviour class is
    // initialised (null: every order is 0).
    typedef int (*ScriptExecutionOrderQuery)(InstanceID instanceID);
    static void SetScriptExecutionOrderQuery(ScriptExecutionOrderQuery query);

private:
    static void AwakeEntries(LabeledArray<Entry>& bucket, int awakeMode);
    LabeledArray<Entry> m_Buckets[kBucketCount];
};
