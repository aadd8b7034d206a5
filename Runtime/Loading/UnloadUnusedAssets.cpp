/*
 * Runs a mark and sweep over the loaded engine objects. CollectUnusedAssets drives one collector
 * through a fixed order: list the objects and mark the roots, map the rest from identifier to
 * entry, follow references from a stack until it is empty, then gather what stayed unmarked and
 * delete it. References of engine objects and wrappers reached in managed code both end in Mark,
 * which looks identifiers up in the collector's own tables. Those tables, the mark bits and the
 * stack last for one collection.
 */
#include "Runtime/Loading/UnloadUnusedAssets.h"

#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MonotonicTime.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"

#include <unordered_map>
#include <vector>

namespace
{
// An entry packs its class into the low 29 bits, with the mark in bit 29 and persistence in bit
// 30. A persistent object of class 28 holds 0x4000001C, and 0x6000001C once it is marked.
enum
{
    kClassIDScriptBehaviourHere = 114,
    kLargestArrayIdentifier = 64000,
    kMarkedBit = 1u << 29,
    kPersistentEntryBit = 1u << 30,
    kEntryClassMask = (1u << 29) - 1,
};

// Their references keep nothing alive: textures and meshes hold none worth
// following, and the indexes (resource manager, script mapper, a level's
// preload data, an asset bundle) must not keep their contents alive.
bool IsLeafClass(int32_t classID)
{
    switch (classID)
    {
    case 27:
    case 28:
    case 43:
    case 78:
    case 84:
    case 89:
    case 94:
    case 115:
    case 117:
    case 142:
    case 147:
    case 150:
    case 158:
        return true;
    default:
        return false;
    }
}

class UnusedAssetCollector : public GenerateIDFunctor
{
public:
    struct Entry
    {
        Object* object;
        uint32_t bits;
    };

    UnusedAssetCollector() : m_Remap(0x2002000u, false) { m_Remap.SetGenerateIDFunctor(this); }

    // The remapping transfer serves only to list references: each one is marked and handed back
    // unchanged, so the visited object keeps the identifiers it had.
    InstanceID RemapInstanceID(InstanceID instanceID, uint32_t) override
    {
        Mark(instanceID);
        return instanceID;
    }

    // Every reached managed wrapper of an engine object marks that object.
    static void ReportWrappers(nabrix::Object** wrappers, int count, void* context)
    {
        UnusedAssetCollector* collector = static_cast<UnusedAssetCollector*>(context);
        for (int i = 0; i < count; i++)
        {
            Object* native = static_cast<Object*>(
                ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(wrappers[i])));
            if (native != nullptr)
                collector->Mark(native->GetInstanceID());
        }
    }

    // The stack and both lookup tables refer to entries by index, so m_Entries must keep its order
    // once this has run. A skipped scene object has no entry, and a reference to it marks nothing.
    void FindLiveObjects()
    {
        std::vector<Object*> all;
        Object::FindObjectsOfType(kClassIDObject, &all);
        m_Entries.reserve(all.size());
        for (Object* object : all)
        {
            const int32_t classID = object->GetClassID();
            const bool persistent = object->IsPersistent();
            // Scene objects made at run time are never candidates.
            if (!persistent && (classID == kClassIDGameObject || classID == kClassIDTransform))
                continue;
            Entry entry{object, (uint32_t)classID | (persistent ? (uint32_t)kPersistentEntryBit : 0u)};
            m_Entries.push_back(entry);
        }
        for (size_t i = 0; i < m_Entries.size(); i++)
        {
            if (IsRoot(m_Entries[i]))
                MarkEntry(i);
        }
    }

    // Must run after the roots are marked and before MarkObjects, because Mark ignores every
    // identifier until m_MappingReady is set. Marked entries are left out, since marking them
    // again would change nothing. With 1200 as the largest unmarked identifier the array gets 1201
    // slots, -1 meaning no entry; with 70000 every identifier goes into the hash map instead.
    void CreateObjectMapping()
    {
        InstanceID largest = 0;
        for (const Entry& entry : m_Entries)
        {
            if ((entry.bits & kMarkedBit) == 0)
                largest = std::max(largest, entry.object->GetInstanceID());
        }
        m_UseArray = largest < kLargestArrayIdentifier;
        if (m_UseArray)
            m_IDArray.assign((size_t)largest + 1, -1);
        for (size_t i = 0; i < m_Entries.size(); i++)
        {
            if ((m_Entries[i].bits & kMarkedBit) != 0)
                continue;
            const InstanceID id = m_Entries[i].object->GetInstanceID();
            // Negative identifiers cannot index the array, so they go into the hash map even while
            // the array is in use. Mark has to choose between the two in the same way.
            if (id > 0 && m_UseArray)
                m_IDArray[(size_t)id] = (int32_t)i;
            else
                m_Index[id] = (int32_t)i;
        }
        m_MappingReady = true;
    }

    void MarkObjects()
    {
        for (int slot = 0; slot < kManagerCount; slot++)
        {
            if (Object* manager = GetManagerFromSlot(slot))
                Mark(manager->GetInstanceID());
        }
        // What managed code holds: a walk from every static field, and later
        // from each visited script behaviour and its running coroutines.
        ScriptingManager* scripting = GetScriptingManager();
        ScriptingClassPtr engineObject =
            scripting != nullptr ? scripting->GetCommonTypes().engineObject : nullptr;
        // Without the engine object type no managed walk starts: m_Liveness stays null, and Visit
        // then follows engine references only.
        if (engineObject != nullptr)
        {
            m_Liveness =
                nabrix::LivenessBegin(engineObject, (int)(2 * m_Entries.size()), &ReportWrappers, this);
            nabrix::LivenessFromStatics(m_Liveness);
        }
        // The roots wait on the stack since FindLiveObjects.
        while (!m_Stack.empty())
        {
            // An explicit stack keeps long reference chains from deepening the call stack. Cycles
            // end because MarkEntry pushes an entry only on its first mark.
            const int32_t index = m_Stack.back();
            m_Stack.pop_back();
            Visit(m_Entries[(size_t)index].object);
        }
        // The state is ended only once the stack is empty, since Visit starts further managed
        // walks with it.
        if (m_Liveness != nullptr)
            nabrix::LivenessEnd(m_Liveness);
        m_Liveness = nullptr;
    }

    void GatherUnmarked(std::vector<InstanceID>& unload)
    {
        for (const Entry& entry : m_Entries)
        {
            if ((entry.bits & kMarkedBit) == 0)
                unload.push_back(entry.object->GetInstanceID());
        }
    }

private:
    bool IsRoot(const Entry& entry) const
    {
        const int32_t classID = (int32_t)(entry.bits & kEntryClassMask);
        const bool persistent = (entry.bits & kPersistentEntryBit) != 0;
        if (classID == kClassIDAssetBundle)
            return true;
        if (!persistent && Object::IsDerivedFromClassID(classID, kClassIDComponent))
        {
            // A script object without a game object (a ScriptableObject) is
            // kept only by references.
            if (classID == kClassIDScriptBehaviourHere)
                return static_cast<Velmo::Component*>(entry.object)->GetGameObjectPtr() != nullptr;
            return true;
        }
        // What gets this far, such as a persistent asset or a run-time object that is not a
        // component, is a root only through its hide flags.
        return (entry.object->GetHideFlags() & kDontSave) != 0;
    }

    void MarkEntry(size_t index)
    {
        Entry& entry = m_Entries[index];
        if ((entry.bits & kMarkedBit) != 0)
            return;
        // Set before the push, so an entry is stacked at most once. An entry of a leaf class is
        // kept as well, but its own references are not followed.
        entry.bits |= kMarkedBit;
        if (!IsLeafClass((int32_t)(entry.bits & kEntryClassMask)))
            m_Stack.push_back((int32_t)index);
    }

    // An identifier without a table entry is ignored: it may belong to an object that is not
    // loaded, a root marked earlier or a skipped scene object. The size test covers identifiers
    // above the largest one mapped.
    void Mark(InstanceID instanceID)
    {
        if (instanceID == 0 || !m_MappingReady)
            return;
        int32_t index = -1;
        if (instanceID > 0 && m_UseArray)
        {
            if ((size_t)instanceID < m_IDArray.size())
                index = m_IDArray[(size_t)instanceID];
        }
        else
        {
            auto it = m_Index.find(instanceID);
            if (it != m_Index.end())
                index = it->second;
        }
        if (index >= 0)
            MarkEntry((size_t)index);
    }

    void Visit(Object* object)
    {
        // Every reference the object's remapping transfer visits; identifiers
        // only, so nothing is loaded on the way.
        object->VirtualRemap(m_Remap);
        if (object->GetClassID() != kClassIDScriptBehaviourHere || m_Liveness == nullptr)
            return;
        ScriptBehaviour* behaviour = static_cast<ScriptBehaviour*>(object);
        if (ScriptingObjectPtr instance = behaviour->GetInstance())
            nabrix::LivenessFromRoot(reinterpret_cast<nabrix::Object*>(instance), m_Liveness);
        // The list is circular and its head is not a record, so the walk stops on coming back to
        // the head; a null link ends it too.
        CoroutineLink& head = behaviour->GetCoroutineList();
        for (CoroutineLink* link = head.next; link != nullptr && link != &head; link = link->next)
        {
            CoroutineRecord* record = static_cast<CoroutineRecord*>(link);
            // Each enumerator is walked as a root of its own, so what a suspended coroutine holds
            // counts as used even when no field of the behaviour leads to it.
            if (record->enumerator != nullptr)
                nabrix::LivenessFromRoot(reinterpret_cast<nabrix::Object*>(record->enumerator), m_Liveness);
        }
    }

    std::vector<Entry> m_Entries;
    std::vector<int32_t> m_Stack;
    std::vector<int32_t> m_IDArray;
    std::unordered_map<InstanceID, int32_t> m_Index;
    bool m_UseArray = true;
    bool m_MappingReady = false;
    PointerRemapTransfer m_Remap;
    nabrix::LivenessState* m_Liveness = nullptr;
};

float MillisecondsSince(double start, double end)
{
    // The difference is taken in double precision and narrowed to float afterwards: 0.25 seconds
    // becomes 2.5e8, then 0.25, then 250 milliseconds.
    return (float)((end - start) * 1e9) * 1e-9f * 1000.0f;
}
} // namespace

void CollectUnusedAssets()
{
    const double start = GetMonotonicTime();
    const int loadedAtStart = Object::FindObjectsOfType(kClassIDObject, nullptr);

    UnusedAssetCollector collector;
    collector.FindLiveObjects();
    const double found = GetMonotonicTime();
    collector.CreateObjectMapping();
    const double mapped = GetMonotonicTime();
    collector.MarkObjects();
    const double marked = GetMonotonicTime();

    // Compared before the deletes, which change the count on purpose. Marking should work on
    // identifiers alone and leave the number of loaded objects as it was.
    if (Object::FindObjectsOfType(kClassIDObject, nullptr) != loadedAtStart)
        ErrorString(
            "UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
            "crashes.");

    std::vector<InstanceID> unload;
    collector.GatherUnmarked(unload);
    // Scriptable objects (script objects without a game object) hear that
    // they go before anything of the batch is deleted.
    for (InstanceID instanceID : unload)
    {
        // Both passes look each identifier up anew, so an object that went away through an earlier
        // call or deletion is skipped instead of being reached through a stale pointer.
        ScriptBehaviour* script = ObjectCast<ScriptBehaviour>(Object::FindLoadedObject(instanceID));
        if (script != nullptr && script->GetGameObjectPtr() == nullptr && script->GetInstance() != nullptr &&
            script->GetScript().GetInstanceID() != 0)
            script->CallDisableForUnload();
    }
    for (InstanceID instanceID : unload)
    {
        Object* object = Object::FindLoadedObject(instanceID);
        if (object == nullptr)
            continue;
        if (object->IsPersistent())
            Object::DeleteKeepingFileIdentity(object);
        else
            Object::Delete(object);
    }
    const int loadedAfterDelete = Object::FindObjectsOfType(kClassIDObject, nullptr);
    const double deleted = GetMonotonicTime();

    // Comes after the last phase time is taken, so its cost shows in the total but not in the
    // DeleteObjects figure.
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->UnloadUnusedSerializedFiles();
    const double end = GetMonotonicTime();

    // The first number is the drop in loaded objects, not the length of the unload list: going
    // from 5000 to 4200 prints 800.
    PrintConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                 loadedAtStart - loadedAfterDelete, Object::FindObjectsOfType(kClassIDObject, nullptr));
    PrintConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
                 "DeleteObjects: %f ms)\n\n",
                 MillisecondsSince(start, end), MillisecondsSince(start, found),
                 MillisecondsSince(found, mapped), MillisecondsSince(mapped, marked),
                 MillisecondsSince(marked, deleted));
}
