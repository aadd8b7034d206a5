/*
 * Copies an object, or a whole game object hierarchy, in three passes that share one table of
 * identifier pairs. CollectAndProduceClones makes unread copies and links them into the same tree,
 * CloneObjectImpl then streams each source's fields into its copy and redirects references, and
 * AwakeClonedObjects finally wakes the set. The table must be sorted before the second pass, since
 * lookups in it are binary searches. InstantiateObject places the root between the second and
 * third pass.
 */
#include "Runtime/Objects/ObjectCloning.h"

#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/AwakeQueue.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

using Velmo::Component;
using Velmo::GameObject;

namespace
{
ClonePreparer s_ScriptClonePreparer = nullptr;

// Pairs are appended as the copies are made and sorted once at the end
// (SortPairs): an insertion at the sorted place per pair cost the square of
// the count for a large hierarchy.
void EnterPair(TempRemapTable& table, InstanceID source, InstanceID clone)
{
    table.emplace_back(source, clone);
}

// Sorts the table by source; a source entered twice keeps its first clone.
void SortPairs(TempRemapTable& table)
{
    // Stability decides which duplicate survives: (30, 52), (10, 50), (30, 54) sorts to (10, 50),
    // (30, 52), (30, 54), and the erase below drops (30, 54).
    std::stable_sort(table.begin(), table.end(),
                     [](const std::pair<InstanceID, InstanceID>& a,
                        const std::pair<InstanceID, InstanceID>& b) { return a.first < b.first; });
    table.erase(std::unique(table.begin(), table.end(),
                            [](const std::pair<InstanceID, InstanceID>& a,
                               const std::pair<InstanceID, InstanceID>& b) { return a.first == b.first; }),
                table.end());
}

InstanceID LookUpClone(const TempRemapTable& table, InstanceID source)
{
    auto at = std::lower_bound(table.begin(), table.end(), source,
                               [](const std::pair<InstanceID, InstanceID>& pair, InstanceID id)
                               { return pair.first < id; });
    return at != table.end() && at->first == source ? at->second : 0;
}

// The transform of the clone's game object (the clone itself when it is
// one); null for an asset.
Transform* TransformOfClone(Object& clone)
{
    GameObject* go = ObjectCast<GameObject>(&clone);
    if (go == nullptr)
    {
        if (Component* component = ObjectCast<Component>(&clone))
            go = component->GetGameObjectPtr();
    }
    return go != nullptr ? go->GetTransform() : nullptr;
}

void AppendCloneSuffix(Object& clone)
{
    std::string name = clone.GetName();
    name += "(Clone)";
    clone.SetName(name.c_str());
}
} // namespace

void SetScriptClonePreparer(ClonePreparer preparer)
{
    s_ScriptClonePreparer = preparer;
}

Object* ProduceClone(Object& source)
{
    // kCreateObjectDefault enters the copy into the instance-identifier map, which the later
    // passes need because they find copies by identifier. Its fields still have to be read.
    Object* clone = Object::Produce(source.GetClassID(), 0, kMemBaseObjectId, kCreateObjectDefault);
    if (clone == nullptr)
        return nullptr;
    if (s_ScriptClonePreparer != nullptr && clone->IsDerivedFrom(kClassIDScriptBehaviour))
        s_ScriptClonePreparer(*clone, source);
    return clone;
}

// One game object's copy with copies of its components; its transform's
// copy (null without one).
Transform* CloneGameObjectAlone(GameObject& gameObject, TempRemapTable& table)
{
    GameObject* cloneGO = Object::Produce<GameObject>(kMemBaseObjectId);
    EnterPair(table, gameObject.GetInstanceID(), cloneGO->GetInstanceID());

    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        // Empty slots are skipped, so a copy's component indices can be lower than the source's:
        // with slots A, null, B the copy holds B at index 1.
        if (component == nullptr)
            continue;
        Component* clone = static_cast<Component*>(ProduceClone(*component));
        // No pair is entered for a component that could not be produced, so references to it
        // within the copied set stay on the source component.
        if (clone == nullptr)
            continue;
        cloneGO->AppendComponentEntry(clone);
        EnterPair(table, component->GetInstanceID(), clone->GetInstanceID());
    }
    return cloneGO->GetTransform();
}

// Copies the game object and its subtree, depth first over an explicit stack
// (hierarchies may be far deeper than the call stack allows), children in
// order; a game object met twice (a damaged child list) is copied once.
Transform* CloneGameObjectHierarchy(GameObject& gameObject, Transform* transform, TempRemapTable& table)
{
    struct Level
    {
        Transform* source;
        Transform* copy;
        int nextChild;
    };
    std::unordered_set<GameObject*> copied{&gameObject};
    Transform* rootCopy = CloneGameObjectAlone(gameObject, table);
    if (transform == nullptr || rootCopy == nullptr)
        return nullptr;
    std::vector<Level> stack{{transform, rootCopy, 0}};
    while (!stack.empty())
    {
        Level& level = stack.back();
        if (level.nextChild >= level.source->GetChildrenCount())
        {
            stack.pop_back();
            continue;
        }
        // Everything needed from level is taken before the push_back below, which can move the
        // vector's storage and leave this reference dangling.
        Transform* father = level.copy;
        Transform* child = level.source->GetChild(level.nextChild++);
        GameObject* childGO = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childGO == nullptr || !copied.insert(childGO).second)
            continue;
        if (Transform* childCopy = CloneGameObjectAlone(*childGO, table))
        {
            // Attaching on the way down keeps sibling order: a root with children A and B, where A
            // has child A1, is copied as root, A, A1, B.
            AttachClonedChild(*father, *childCopy);
            stack.push_back({child, childCopy, 0});
        }
    }
    return rootCopy;
}

// The source must not be null. A component stands for its whole game object, while parents above
// that game object are not visited, so the top copy is given no father here.
void CollectAndProduceClones(Object* source, TempRemapTable& table)
{
    table.reserve(64);
    GameObject* go = ObjectCast<GameObject>(source);
    if (go == nullptr)
    {
        if (Component* component = ObjectCast<Component>(source))
            go = component->GetGameObjectPtr();
    }
    if (go != nullptr)
        CloneGameObjectHierarchy(*go, go->GetTransform(), table);
    else if (Object* clone = ProduceClone(*source))
        EnterPair(table, source->GetInstanceID(), clone->GetInstanceID());
    SortPairs(table);
}

Object* CloneObjectImpl(Object* source, TempRemapTable& table)
{
    if (source == nullptr)
        return nullptr;
    CollectAndProduceClones(source, table);

    // One memory writer serves every object of the set.
    BlockMemoryCacheWriter writer(kMemTempAllocId);
    // The table is complete before the first object is read, so a reference to a source later in
    // the table already finds its copy.
    RemapFunctorTempRemapTable functor(table);
    PointerRemapTransfer remap(kSkipGameObjectLinks, true);
    remap.SetGenerateIDFunctor(&functor);

    for (const std::pair<InstanceID, InstanceID>& pair : table)
    {
        Object* from = Object::FindLoadedObject(pair.first);
        Object* to = Object::FindLoadedObject(pair.second);
        if (from == nullptr || to == nullptr)
            continue;

        // Write and read carry the same flag so that both walk the same fields. The component and
        // parent links were already built while the copies were produced.
        StreamWriteTransfer write(kSkipGameObjectLinks, kTargetPlatformRunning);
        write.SetupWrite(writer);
        from->VirtualWrite(write);
        write.CompleteWriting();

        const size_t length = writer.GetFileSize();
        MemoryCacherReadBlocks blocks(writer.GetBlocks(), (int32_t)length, writer.GetCacheSize());
        StreamReadTransfer read(kSkipGameObjectLinks);
        read.SetupRead(blocks, 0, length);
        to->VirtualRead(read);
        read.EndRead();

        to->VirtualRemap(remap);
    }
    // For a component source this returns the component's copy, not the game object's, because the
    // pair is looked up by the source's own identifier.
    return Object::FindLoadedObject(LookUpClone(table, source->GetInstanceID()));
}

void AwakeClonedObjects(const TempRemapTable& table)
{
    AwakeQueue queue(kMemTempAllocId);
    queue.Reserve(table.size());
    TransformAwakeBatch transforms;
    for (const std::pair<InstanceID, InstanceID>& pair : table)
    {
        Object* clone = Object::FindLoadedObject(pair.second);
        if (clone == nullptr)
            continue;
        // Clears what the source may have passed on: a template marked kHideAndDontSave (13) gives
        // a copy with kHideFlagsNone.
        clone->SetHideFlags(0);
        if (Transform* transform = ObjectCast<Transform>(clone))
            TransformAwakeBatch::AddToRunning(*transform);
        queue.Add(clone);
    }
    queue.AwakeAll(kInstantiateOrCreateFromCodeAwake);
}

Object* CloneObject(Object* source)
{
    TempRemapTable table;
    Object* clone = CloneObjectImpl(source, table);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    AwakeClonedObjects(table);
    return clone;
}

Object* InstantiateObject(Object* source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* clone = CloneObjectImpl(source, table);
    if (clone != nullptr)
    {
        Transform* transform = TransformOfClone(*clone);
        AppendCloneSuffix(*clone);
        if (transform != nullptr)
        {
            // A rect transform is awoken on its own before it takes a position; the pass at the
            // end queues it again with the others.
            if (transform->IsDerivedFrom(kClassIDRectTransform))
                transform->AwakeAfterLoad(0);
            transform->SetPosition(position);
            transform->SetRotationNormalized(rotation);
        }
    }
    AwakeClonedObjects(table);
    return clone;
}

// Writes both ends of the link directly, on copies that are not awoken yet. If the child list
// yields no slot, neither end is set, so no child names a father that does not list it.
void AttachClonedChild(Transform& father, Transform& child)
{
    LazyObjectPtr* slot = father.m_Children.PushBack();
    if (slot == nullptr)
        return;
    slot->SetObject(&child);
    child.m_Father.SetObject(&father);
}
