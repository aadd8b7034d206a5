// Transform: the record, the hierarchy operations, the repair after loading,
// the transfer and the change notification. World values are in
// TransformWorld.cpp.
#include "Runtime/Objects/Transform.h"
#include "Runtime/Objects/EngineClassList.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Objects/ArrayEditing.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

using Velmo::GameObject;

namespace
{
// Rotation, position and scale: kept together in type trees and not
// animated field by field.
constexpr uint32_t kTransformValueMetaFlags = 0x200800;

// Nesting depth of Transform::Find across the process (main thread only).
int g_FindRecursionDepth = 0;
constexpr int kMaxFindRecursionDepth = 2000;

void SendToGameObject(Transform* transform, const ScriptMessageId& message)
{
    if (transform == nullptr)
        return;
    if (GameObject* go = transform->GetGameObjectPtr())
    {
        MessageData data;
        go->SendMessage(message, data);
    }
}

// Bumped whenever a father link may have changed in a way that can close a
// loop (a transform read again from its file): every earlier "reaches a
// root" finding is then stale. Main thread only.
uint32_t g_HierarchyStamp = 1;
uint32_t g_LoopSearchMark = 0;

// The innermost awake pass that stands (0: none) and the last one handed
// out. Main thread only.
uint64_t g_RunningAwakeBatch = 0;
uint64_t g_LastAwakeBatch = 0;

// A bit of a change walk's masks that no receiver sees: the level above
// brought the activity of its whole subtree up to date after a change of
// father, so the levels below need not walk their own subtrees again.
constexpr int kActivitySettledBelow = 1 << 16;

bool IsFloatFinite(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) != 0x7F800000u;
}
} // namespace

Transform::Transform(MemoryLabel label, ObjectCreationMode mode)
    : Velmo::Component(label, mode), m_LocalRotation(0.0f, 0.0f, 0.0f, 1.0f),
      m_LocalPosition(0.0f, 0.0f, 0.0f), m_LocalScale(0.0f, 0.0f, 0.0f), m_CachedScaleClass(0),
      m_CacheValid(0), m_PendingChangeMask(kPositionRotationScaleChanged), m_OwnScaleClass(0),
      m_SendChangeMessage(0), m_WalkStamp(0), m_Children(kMemDynamicArrayId),
      m_FollowStamp(0), m_FollowReceivers{nullptr, nullptr}, m_FollowPlaces{0, 0}, m_FollowCount(0),
      m_RootReachedStamp(0), m_LoopSearchMark(0)
{
    m_CachedMatrix.SetIdentity();
}

int Transform::s_DeepFilledCaches = 0;

Transform::~Transform()
{
    ClearCacheValid();
}

void Transform::ClearCacheValid()
{
    if (m_CacheValid == 2)
        s_DeepFilledCaches--;
    m_CacheValid = 0;
}

bool Transform::IsOwnChild(const Transform* child)
{
    return child != nullptr && const_cast<Transform*>(child)->GetParent() == this;
}

// ---------------------------------------------------------------- links

Transform* Transform::GetParent()
{
    return ResolveLink(m_Father);
}

Transform* Transform::GetChild(int index)
{
    if (index < 0 || (size_t)index >= m_Children.size())
        return nullptr;
    return ResolveLink(m_Children[(size_t)index]);
}

int Transform::FindChild(const Transform* child)
{
    for (size_t i = 0; i < m_Children.size(); i++)
    {
        if (m_Children[i].Resolve<Transform>() == child)
            return (int)i;
    }
    return -1;
}

void Transform::EraseChildAt(int index)
{
    EraseAtIndex(m_Children, (size_t)index);
}

void Transform::RemoveChild(const Transform* child)
{
    int index = FindChild(child);
    if (index >= 0)
        EraseChildAt(index);
}

bool Transform::IsChildOf(Transform* ancestor)
{
    for (Transform* t = this; t != nullptr; t = t->GetParent())
    {
        if (t == ancestor)
            return true;
    }
    return false;
}

int Transform::GetDepth()
{
    int depth = 0;
    for (Transform* t = GetParent(); t != nullptr; t = t->GetParent())
        depth++;
    return depth;
}

void Transform::SendMessageToHierarchy(const ScriptMessageId& message, MessageData& data)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SendMessage(message, data);
    WalkOwnChildren(0,
                    [&](Transform* child, int, int&)
                    {
                        if (GameObject* go = child->GetGameObjectPtr())
                            go->SendMessage(message, data);
                        return true;
                    });
}

void Transform::SendBeforeParentChangedToHierarchy()
{
    MessageData data;
    SendMessageToHierarchy(kOnBeforeTransformParentChanged, data);
}

bool Transform::SetParent(Transform* newFather, int options)
{
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsDestroying())
        return false;
    GameObject* newFatherGO = newFather != nullptr ? newFather->GetGameObjectPtr() : nullptr;
    if (newFatherGO != nullptr && newFatherGO->IsDestroying())
        return false;

    Transform* oldFather = GetParent();
    GameObject* oldFatherGO = oldFather != nullptr ? oldFather->GetGameObjectPtr() : nullptr;
    if ((oldFatherGO != nullptr && oldFatherGO->IsActivating()) ||
        (newFatherGO != nullptr && newFatherGO->IsActivating()))
    {
        ErrorStringObject("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                          GetInstanceID());
        return false;
    }

    // A transform never becomes its own ancestor. One without children can
    // only be made its own father: a chain built leaf by leaf need not walk
    // up its whole length for each new level.
    if (newFather == this)
        return false;
    if (GetChildrenCount() != 0)
    {
        for (Transform* t = newFather; t != nullptr; t = t->GetParent())
        {
            if (t == this)
                return false;
        }
    }

    const bool sendMessages = (options & kDisableTransformMessage) == 0;
    if (sendMessages)
        SendBeforeParentChangedToHierarchy();
    const bool keepWorld = sendMessages && (options & kWorldPositionStays) != 0;
    if (keepWorld)
        SaveStateBeforeReparent();

    Vector3f worldPosition;
    Quaternionf worldRotation;
    GetPositionAndRotation(worldPosition, worldRotation);
    Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();

    if (oldFather != nullptr)
    {
        int index = oldFather->FindChild(this);
        if (index >= 0)
            oldFather->EraseChildAt(index);
    }
    if (newFather != nullptr)
    {
        LazyObjectPtr* slot = newFather->m_Children.PushBack();
        if (slot != nullptr)
            slot->SetObject(this);
    }
    m_Father.SetObject(newFather);

    if (sendMessages)
    {
        int mask;
        if (options & kWorldPositionStays)
        {
            SetWorldPositionAndRotationWithoutNotification(worldPosition, worldRotation);
            RestoreWorldScale(worldRotationAndScale);
            RestoreStateAfterReparent();
            mask = kParentChanged;
        }
        else
            mask = kPositionRotationScaleChanged | kParentChanged;
        SendTransformChanged(mask);
        SendToGameObject(oldFather, kOnTransformChildrenChanged);
        SendToGameObject(newFather, kOnTransformChildrenChanged);
    }
    InvalidateCacheRecursive();
    return true;
}

void Transform::RemoveFromParent(bool notify)
{
    Transform* father = GetParent();
    if (father == nullptr)
        return;
    const bool hasGameObject = GetGameObjectPtr() != nullptr;
    if (notify && hasGameObject)
        SendBeforeParentChangedToHierarchy();

    size_t count = father->m_Children.size();
    if (count != 0 && father->m_Children[count - 1].Resolve<Transform>() == this)
        EraseAtIndex(father->m_Children, count - 1);
    else
        father->RemoveChild(this);

    if (notify && hasGameObject)
    {
        SendTransformChanged(kParentChanged);
        SendToGameObject(father, kOnTransformChildrenChanged);
    }
}

void Transform::SetAsFirstSibling()
{
    Transform* father = GetParent();
    if (father == nullptr || father->m_Children.size() <= 1)
        return;
    int index = father->FindChild(this);
    if (index <= 0)
        return;
    LazyObjectPtr entry = father->m_Children[(size_t)index];
    father->EraseChildAt(index);
    InsertAtIndex(father->m_Children, 0, entry);
    SendTransformChanged(kSiblingOrderChanged);
}

// ------------------------------------------------------------------- find

namespace
{
struct FindDepthScope
{
    FindDepthScope() { g_FindRecursionDepth++; }
    ~FindDepthScope() { g_FindRecursionDepth--; }
};

// Whether name equals the segment [segment, segment + length).
bool NameMatchesSegment(const char* name, const char* segment, size_t length)
{
    return std::strlen(name) == length && std::memcmp(name, segment, length) == 0;
}
} // namespace

Transform* Transform::Find(const char* path)
{
    FindDepthScope depth;
    if (g_FindRecursionDepth > kMaxFindRecursionDepth)
        return nullptr;
    if (path == nullptr || path[0] == '\0')
        return this;

    if (path[0] == '.' && path[1] == '.')
    {
        if (path[2] == '\0')
            return GetParent();
        if (path[2] == '/')
        {
            Transform* father = GetParent();
            return father != nullptr ? father->Find(path + 3) : nullptr;
        }
    }
    if (path[0] == '/')
        return FindActiveGameObjectByPath(path);

    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? (size_t)(slash - path) : std::strlen(path);
    for (int i = 0; i < GetChildrenCount(); i++)
    {
        Transform* child = GetChild(i);
        if (child == nullptr)
            continue;
        GameObject* go = child->GetGameObjectPtr();
        if (go == nullptr || !NameMatchesSegment(go->GetName(), path, length))
            continue;
        if (slash == nullptr)
            return child;
        // A later sibling of the same name may still match the rest.
        if (Transform* found = child->Find(slash + 1))
            return found;
    }
    return nullptr;
}

Transform* FindActiveGameObjectByPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    bool rootOnly = false;
    if (path[0] == '/')
    {
        rootOnly = true;
        path++;
    }
    if (path[0] == '\0')
        return nullptr;
    Velmo::ActiveGameObjectLists* lists = Velmo::GetActiveGameObjectLists();
    if (lists == nullptr)
        return nullptr;

    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? (size_t)(slash - path) : std::strlen(path);
    Velmo::ActiveListNode* heads[2] = {&lists->tagged, &lists->untagged};
    for (Velmo::ActiveListNode* head : heads)
    {
        for (Velmo::ActiveListNode* node = head->next; node != nullptr && node != head; node = node->next)
        {
            GameObject* go = node->owner;
            if (!NameMatchesSegment(go->GetName(), path, length))
                continue;
            Transform* transform = go->GetTransform();
            if (transform == nullptr || (rootOnly && transform->GetParent() != nullptr))
                continue;
            Transform* candidate = slash != nullptr ? transform->Find(slash + 1) : transform;
            if (candidate != nullptr && candidate->GetGameObjectPtr() != nullptr &&
                candidate->GetGameObject().IsActiveInHierarchy())
                return candidate;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------- notification

namespace
{
// One level of a walk down the hierarchy: the transform, the next child
// index to visit and the mask its children get.
struct HierarchyWalkFrame
{
    Transform* transform;
    int nextChild;
    int mask;
};

// The transforms a walk has visited. Most walks are small (a few dozen
// transforms, walked every frame by animation): those are kept in place
// and searched in order, with no allocation; larger walks spill into an
// open-addressed table that grows by doubling (a few allocations for a
// walk of thousands, none per transform).
class VisitedTransforms
{
public:
    bool Insert(Transform* transform)
    {
        if (m_Table.empty())
        {
            for (int i = 0; i < m_Count; ++i)
                if (m_First[i] == transform)
                    return false;
            if (m_Count < kInPlace)
            {
                m_First[m_Count++] = transform;
                return true;
            }
            Grow(kInPlace * 4);
            for (int i = 0; i < m_Count; ++i)
                Place(m_First[i]);
        }
        if ((m_Used + 1) * 2 > m_Table.size())
            Grow(m_Table.size() * 2);
        return Place(transform);
    }

private:
    static constexpr int kInPlace = 32;

    bool Place(Transform* transform)
    {
        const size_t mask = m_Table.size() - 1;
        size_t i = size_t((uintptr_t(transform) >> 4) * 0x9E3779B97F4A7C15ull) & mask;
        while (m_Table[i] != nullptr)
        {
            if (m_Table[i] == transform)
                return false;
            i = (i + 1) & mask;
        }
        m_Table[i] = transform;
        ++m_Used;
        return true;
    }

    void Grow(size_t capacity)
    {
        std::vector<Transform*> old(capacity, nullptr);
        old.swap(m_Table);
        m_Used = 0;
        for (Transform* t : old)
            if (t != nullptr)
                Place(t);
    }

    Transform* m_First[kInPlace];
    int m_Count = 0;
    std::vector<Transform*> m_Table;
    size_t m_Used = 0;
};

// The levels of a walk: kept in place for the usual depths, so a walk
// allocates nothing; deeper hierarchies spill to the heap.
class WalkStack
{
public:
    bool Empty() const { return m_Size == 0; }
    HierarchyWalkFrame& Back() { return m_Data[m_Size - 1]; }
    void Pop() { --m_Size; }
    void Push(const HierarchyWalkFrame& frame)
    {
        if (m_Size == m_Capacity)
        {
            const bool inPlace = m_Data == m_InPlace;
            m_Capacity *= 2;
            m_Heap.resize(m_Capacity);
            if (inPlace)
                std::copy(m_InPlace, m_InPlace + m_Size, m_Heap.begin());
            m_Data = m_Heap.data();
        }
        m_Data[m_Size++] = frame;
    }

private:
    static constexpr size_t kInPlace = 48;
    HierarchyWalkFrame m_InPlace[kInPlace];
    HierarchyWalkFrame* m_Data = m_InPlace;
    size_t m_Size = 0;
    size_t m_Capacity = kInPlace;
    std::vector<HierarchyWalkFrame> m_Heap;
};

// How many walks down the hierarchy are in progress (main thread only), and
// the stamp of the latest outermost one.
int g_WalkDepth = 0;
uint64_t g_WalkStamp = 0;

struct WalkDepthScope
{
    WalkDepthScope() { ++g_WalkDepth; }
    ~WalkDepthScope() { --g_WalkDepth; }
};
} // namespace

inline const Transform* Transform::LinkedTransform(const LazyObjectPtr& link)
{
    if (!link.IsResolved() || link.GetWord() == 0)
        return nullptr;
    return static_cast<const Transform*>(reinterpret_cast<const Object*>(link.GetWord()));
}

inline void Transform::PrefetchOwnLines(const Transform* t)
{
    const char* first = reinterpret_cast<const char*>(&t->m_LocalPosition);
    __builtin_prefetch(t);
    __builtin_prefetch(first);
    __builtin_prefetch(first + 64);
    __builtin_prefetch(first + 128);
}

inline void Transform::PrefetchChildList(const Transform* t)
{
    if (t->m_Children.size() != 0)
        __builtin_prefetch(t->m_Children.begin());
}

inline void Transform::PrefetchChildrenLines(const Transform* t)
{
    const size_t count = t->m_Children.size() < 8 ? t->m_Children.size() : 8;
    for (size_t i = 0; i < count; ++i)
        if (const Transform* child = LinkedTransform(t->m_Children[i]))
            PrefetchOwnLines(child);
}

inline void Transform::PrefetchKeptReceivers(const Transform* t)
{
    for (int i = 0; i < t->m_FollowCount && i < 2; ++i)
    {
        const char* receiver = reinterpret_cast<const char*>(t->m_FollowReceivers[i]);
        __builtin_prefetch(receiver + 64);
        __builtin_prefetch(receiver + 128);
    }
}

template <class Enter> void Transform::WalkOwnChildren(int rootMask, Enter enter)
{
    // Most transforms walked are leaves: they need no walk state at all.
    if (GetChildrenCount() == 0)
        return;
    // Links not yet repaired (a loop, a child listed twice) and receivers that
    // move transforms about must not lead the walk to a transform it has
    // visited. The outermost walk marks the transforms it visits; a walk a
    // receiver starts inside it keeps a set of its own, leaving those marks.
    const bool outermost = g_WalkDepth == 0;
    WalkDepthScope depth;
    const uint64_t stamp = outermost ? ++g_WalkStamp : 0;
    if (outermost)
        m_WalkStamp = stamp;
    VisitedTransforms visited;
    WalkStack stack;
    stack.Push({this, 0, rootMask});
    while (!stack.Empty())
    {
        HierarchyWalkFrame& frame = stack.Back();
        Transform* transform = frame.transform;
        if (frame.nextChild >= transform->GetChildrenCount())
        {
            stack.Pop();
            continue;
        }
        Transform* child = transform->GetChild(frame.nextChild++);
        // The siblings after this child, a stage further the further ahead.
        const size_t next = (size_t)frame.nextChild;
        const size_t count = transform->m_Children.size();
        if (next + 4 < count)
            if (const Transform* ahead = LinkedTransform(transform->m_Children[next + 4]))
                PrefetchOwnLines(ahead);
        if (next + 3 < count)
            if (const Transform* ahead = LinkedTransform(transform->m_Children[next + 3]))
                PrefetchChildList(ahead);
        if (next + 2 < count)
            if (const Transform* ahead = LinkedTransform(transform->m_Children[next + 2]))
            {
                PrefetchChildrenLines(ahead);
                PrefetchKeptReceivers(ahead);
            }
        // The next sibling's receivers are loaded a second time, one step
        // ahead: the walk of a scrolled map measured about 4 % faster with
        // this than with the load two ahead alone.
        if (next + 1 < count)
            if (const Transform* ahead = LinkedTransform(transform->m_Children[next + 1]))
            {
                PrefetchKeptReceivers(ahead);
                if (ahead->m_Children.size() != 0)
                    if (const Transform* first = LinkedTransform(ahead->m_Children[0]))
                        PrefetchKeptReceivers(first);
            }
        if (!transform->IsOwnChild(child) || child == this)
            continue;
        if (outermost)
        {
            if (child->m_WalkStamp == stamp)
                continue;
            child->m_WalkStamp = stamp;
        }
        else if (!visited.Insert(child))
            continue;
        const int levelMask = frame.mask;
        int childMask = 0;
        // A leaf gets no level of its own (most transforms walked are
        // leaves); its child count is read after enter, which may add one.
        if (enter(child, levelMask, childMask) && child->GetChildrenCount() != 0)
            stack.Push({child, 0, childMask});
    }
}

namespace
{
// The messages of one transform of a change walk that sends them or whose
// father changed; kept out of the walk's loop. Returns whether the activity
// of the transform's subtree is up to date: one refresh of the first level
// whose game object knows its activity walks the whole subtree, so the
// levels below it are not refreshed again (that made a change of father
// cost the square of the depth).
__attribute__((noinline)) bool SendChangeMessages(Transform& transform, int mask, bool settledAbove)
{
    GameObject* go = transform.GetGameObjectPtr();
    if (go == nullptr)
        return settledAbove;
    if (transform.GetSendChangeMessage())
        go->SendTransformChangedMessage(mask, &transform);
    bool settled = settledAbove;
    if (mask & (kParentChanged | kSiblingOrderChanged))
    {
        if (!settledAbove)
            settled = go->RefreshActivationAfterReparent();
        MessageData data;
        go->SendMessage(kOnTransformParentChanged, data);
    }
    return settled;
}
} // namespace

int Transform::SendTransformChangedHere(int mask)
{
    const bool settledAbove = (mask & kActivitySettledBelow) != 0;
    const int m = (mask & ~kActivitySettledBelow) | m_PendingChangeMask;
    m_PendingChangeMask = 0;
    ClearCacheValid();
    bool settled = settledAbove;
    if (m_SendChangeMessage || (m & kParentChanged))
    {
        // A move, turn or scale that the receivers kept here all follow
        // needs nothing else of the game object.
        if ((m & (kParentChanged | kSiblingOrderChanged)) == 0 && m_FollowStamp == MessageReceiversStamp() &&
            Velmo::GameObject::FollowKeptReceivers(*this, m))
            return settledAbove ? (m | kActivitySettledBelow) : m;
        settled = SendChangeMessages(*this, m, settledAbove);
    }
    return settled ? (m | kActivitySettledBelow) : m;
}

void Transform::SendTransformChanged(int mask)
{
    // Each level re-reads its child count after every child, as receivers may
    // change the hierarchy.
    WalkOwnChildren(SendTransformChangedHere(mask) | kPositionChanged,
                    [](Transform* child, int levelMask, int& childMask)
                    {
                        childMask = child->SendTransformChangedHere(levelMask) | kPositionChanged;
                        return true;
                    });
}

void Transform::SendPendingTransformChanged()
{
    if (m_PendingChangeMask != 0)
    {
        SendTransformChanged(m_PendingChangeMask);
        return;
    }
    // The first level with pending changes sends them to its whole subtree,
    // in one walk: the levels above it pass a mask of 0 and are only looked
    // through; from it down, every level is sent the change with the
    // position bit added, as SendTransformChanged sends it.
    WalkOwnChildren(0,
                    [](Transform* child, int levelMask, int& childMask)
                    {
                        if (levelMask == 0 && child->m_PendingChangeMask == 0)
                            return true;
                        childMask = child->SendTransformChangedHere(levelMask) | kPositionChanged;
                        return true;
                    });
}

bool Transform::SettlePendingChangesOfLeaf()
{
    if (m_PendingChangeMask == 0)
        return true;
    // A deep-filled cache counts in a shared total: left to the main thread.
    if (GetChildrenCount() != 0 || m_SendChangeMessage != 0 || m_CacheValid == 2 ||
        (m_PendingChangeMask & ~kPositionRotationScaleChanged) != 0)
        return false;
    m_PendingChangeMask = 0;
    m_CacheValid = 0;
    return true;
}

void Transform::SendAwakeChangeSkipping(int mask, uint64_t batch)
{
    WalkOwnChildren(SendTransformChangedHere(mask) | kPositionChanged,
                    [batch](Transform* child, int levelMask, int& childMask)
                    {
                        if (child->m_AwakeBatch == batch)
                            return false;
                        childMask = child->SendTransformChangedHere(levelMask) | kPositionChanged;
                        return true;
                    });
}

void Transform::InvalidateCacheSkipping(uint64_t batch)
{
    ClearCacheValid();
    WalkOwnChildren(0,
                    [batch](Transform* child, int, int&)
                    {
                        if (child->m_AwakeBatch == batch)
                            return false;
                        if (child->m_CacheValid == 0 && s_DeepFilledCaches == 0)
                            return false;
                        child->ClearCacheValid();
                        return true;
                    });
}

TransformAwakeBatch::TransformAwakeBatch() : m_Previous(g_RunningAwakeBatch)
{
    g_RunningAwakeBatch = ++g_LastAwakeBatch;
}

TransformAwakeBatch::~TransformAwakeBatch()
{
    g_RunningAwakeBatch = m_Previous;
}

void TransformAwakeBatch::AddToRunning(Transform& transform)
{
    if (g_RunningAwakeBatch != 0)
        transform.m_AwakeBatch = g_RunningAwakeBatch;
}

void Transform::InvalidateCacheRecursive()
{
    // A child whose cache is already invalid has an invalid subtree too,
    // unless some cache was filled past the ancestor limit: then every level
    // is visited.
    ClearCacheValid();
    WalkOwnChildren(0,
                    [](Transform* child, int, int&)
                    {
                        if (child->m_CacheValid == 0 && s_DeepFilledCaches == 0)
                            return false;
                        child->ClearCacheValid();
                        return true;
                    });
}

int Transform::GetMessageInterestMask()
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->WillHandleMessage(kOnTransformChanged) ? kTransformChangedMessageMask : 0;
}

void Transform::MessageInterestChanged(int mask)
{
    m_SendChangeMessage = (mask & kTransformChangedMessageMask) != 0 ? 1 : 0;
}

// ------------------------------------------------------------- life cycle

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::Identity();
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    RecalculateScaleClass();
    InvalidateCacheRecursive();
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kPositionRotationScaleChanged);
}

void Transform::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // In an awake pass the levels below that are in it too are told by
    // their own awake, so each level hears once (a walk of the whole subtree
    // per level made awaking a deep chain cost the square of its depth).
    const uint64_t batch = m_AwakeBatch != 0 && m_AwakeBatch == g_RunningAwakeBatch ? m_AwakeBatch : 0;
    if (batch != 0)
        InvalidateCacheSkipping(batch);
    else
        InvalidateCacheRecursive();
    // Objects read from a file (odd modes) keep what they were sent.
    if ((awakeMode & 1) == 0)
    {
        RecalculateScaleClass();
        if (batch != 0)
            SendAwakeChangeSkipping(kPositionRotationScaleChanged | kTransformAwakened, batch);
        else
            SendTransformChanged(kPositionRotationScaleChanged | kTransformAwakened);
    }
}

void Transform::CheckConsistency()
{
    float* values[] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                       &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x,
                       &m_LocalScale.y,    &m_LocalScale.z};
    for (float* value : values)
    {
        if (!IsFloatFinite(*value))
            *value = 0.0f;
    }
    float length = Magnitude(m_LocalRotation);
    m_LocalRotation = length < 1e-5f ? Quaternionf::Identity() : m_LocalRotation * (1.0f / length);

    // A file may name any object as the father: one that is not a transform
    // (a game object, say) leaves this transform a root, and says so.
    const InstanceID fatherID = m_Father.GetInstanceID();
    if (fatherID != 0 && GetParent() == nullptr)
    {
        m_Father.SetObject(nullptr);
        ErrorStringObject(
            "CheckConsistency: Transform parent is not a Transform or can't be loaded; the transform "
            "becomes a root",
            GetInstanceID());
    }
    BreakFatherLoop();
    // The component check may walk the children: only once no loop is left.
    Super::CheckConsistency();

    if (Transform* father = GetParent())
    {
        if (father->FindChild(this) < 0)
        {
            LazyObjectPtr* slot = father->m_Children.PushBack();
            if (slot != nullptr)
                slot->SetObject(this);
        }
    }

    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i].Resolve<Transform>();
        if (child == nullptr)
        {
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            EraseChildAt((int)i);
            continue;
        }
        if (child->GetParent() != this)
        {
            EraseChildAt((int)i);
            ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            continue;
        }
        bool erased = false;
        for (size_t j = m_Children.size(); j-- > i + 1;)
        {
            if (m_Children[j].Resolve<Transform>() == child)
            {
                EraseChildAt((int)j);
                erased = true;
            }
        }
        if (erased)
            ErrorStringObject("CheckConsistency: Transform child is linked multiple times to parent; removed "
                              "extraneous links from parent",
                              child->GetInstanceID());
        i++;
    }
}

bool Transform::IsChildOfLoopSafe(const Transform* ancestor)
{
    // Two walkers, one twice as fast: they meet only inside a loop.
    Transform* slow = this;
    Transform* fast = this;
    for (;;)
    {
        if (slow == ancestor)
            return true;
        for (int step = 0; step < 2 && fast != nullptr; step++)
        {
            fast = fast->GetParent();
            if (fast == ancestor)
                return true;
        }
        if (fast == nullptr)
            return false;
        slow = slow->GetParent();
        if (slow == fast)
            return false;
    }
}

void Transform::ForgetCheckedFatherChains()
{
    g_HierarchyStamp++;
}

void Transform::BreakFatherLoop()
{
    // Follows the fathers until a root, a transform already known to reach
    // one, or a transform this search met before: the link into that one
    // closes a loop and is cut. Whichever way the search ends, everything it
    // passed then reaches a root, so each transform is marked as such while
    // it is passed (its stamp sits beside the search mark, in a line the
    // search reads anyway), and the checks of a whole hierarchy walk each
    // link about once.
    if (++g_LoopSearchMark == 0)
        g_LoopSearchMark = 1;
    const uint32_t mark = g_LoopSearchMark;
    const uint32_t stamp = g_HierarchyStamp;
    Transform* transform = this;
    for (;;)
    {
        if (transform->m_RootReachedStamp == stamp)
            break;
        transform->m_LoopSearchMark = mark;
        transform->m_RootReachedStamp = stamp;
        Transform* father = transform->GetParent();
        if (father == nullptr)
            break;
        // A father passed by this search is marked: the cut comes before
        // its stamp could end the search.
        if (father->m_LoopSearchMark == mark)
        {
            ErrorStringObject(
                "CheckConsistency: Transform hierarchy contains a loop; removed the link to the parent",
                transform->GetInstanceID());
            for (int index; (index = father->FindChild(transform)) >= 0;)
                father->EraseChildAt(index);
            transform->m_Father.SetObject(nullptr);
            transform->InvalidateCacheRecursive();
            break;
        }
        transform = father;
    }
}

// -------------------------------------------------------------- transfer

template <class TransferFunction> void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_LocalRotation, "m_LocalRotation", Quaternionf::kTypeName,
                                    kTransformValueMetaFlags);
    transfer.TransferWithTypeString(m_LocalPosition, "m_LocalPosition", Vector3f::kTypeName,
                                    kTransformValueMetaFlags);
    transfer.TransferWithTypeString(m_LocalScale, "m_LocalScale", Vector3f::kTypeName,
                                    kTransformValueMetaFlags);
    if ((transfer.GetFlags() & kSkipGameObjectLinks) == 0)
    {
        // New links into a transform whose chain was checked before (a
        // second read from its file): the earlier findings no longer hold.
        if (m_RootReachedStamp != 0 && TransferStoresReferences(transfer))
            g_HierarchyStamp++;
        TransferLazyPtrArray(transfer, m_Children, "m_Children", PPtrTypeString<Transform>(), 0x10041);
        m_Father.Transfer(transfer, "m_Father", PPtrTypeString<Transform>(), 0x10001);
    }
    if (transfer.IsReading())
        RecalculateScaleClass();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Transform)

// Subclasses (the rect transform) call the base transfer from their own files.
template void Transform::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
template void Transform::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void Transform::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);
template void Transform::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);

VELMO_CLASS_PREREGISTRATION(Transform, Transform::PreRegister())
