#include "Runtime/Player/BehaviourManager.h"

#include "Runtime/Core/IntrusiveListLinks.h"
#include "Runtime/Player/Behaviour.h"

void BehaviourListNode::Unlink()
{
    if (queue != nullptr)
    {
        if (waiting)
            queue->added[slot] = nullptr;
        else
        {
            queue->members[slot] = BehaviourQueue::Member{nullptr, {}};
            queue->nodes[slot] = nullptr;
            queue->vacated++;
        }
        queue = nullptr;
        waiting = false;
        return;
    }
    UnlinkListNode(*this);
}

void BehaviourListNode::ForgetDirectCall()
{
    if (queue != nullptr && !waiting)
        queue->members[slot].direct = BehaviourDirectCall{};
}

void BehaviourListNode::InsertBefore(BehaviourListNode& other)
{
    Unlink();
    LinkListNodeBefore(*this, other);
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Queues)
    {
        for (BehaviourListNode* node : entry.second.nodes)
            if (node != nullptr)
                node->queue = nullptr;
        for (BehaviourListNode* node : entry.second.added)
            if (node != nullptr)
            {
                node->queue = nullptr;
                node->waiting = false;
            }
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int queueIndex)
{
    node.Unlink();
    BehaviourQueue& queue = m_Queues[queueIndex];
    node.queue = &queue;
    node.waiting = true;
    node.slot = (uint32_t)queue.added.size();
    queue.added.push_back(&node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.Unlink();
}

void BaseBehaviourManager::IntegrateAddedBehaviours()
{
    for (auto& entry : m_Queues)
    {
        BehaviourQueue& queue = entry.second;
        // Squeezing the members moves them: never under a running pass.
        if (queue.vacated != 0 && m_PassDepth == 0)
        {
            size_t kept = 0;
            for (size_t i = 0; i < queue.members.size(); ++i)
            {
                BehaviourListNode* node = queue.nodes[i];
                if (node == nullptr)
                    continue;
                node->slot = (uint32_t)kept;
                queue.members[kept] = queue.members[i];
                queue.nodes[kept++] = node;
            }
            queue.members.resize(kept);
            queue.nodes.resize(kept);
            queue.vacated = 0;
        }
        for (BehaviourListNode* node : queue.added)
        {
            if (node == nullptr)
                continue;
            node->waiting = false;
            node->slot = (uint32_t)queue.members.size();
            queue.members.push_back(BehaviourQueue::Member{node->owner, {}});
            queue.nodes.push_back(node);
        }
        queue.added.clear();
    }
}

namespace
{
// How many members ahead of the one called a pass fetches.
constexpr size_t kFetchAhead = 8;

// Members that are still in their slots are alive, so reading one's fields
// is safe; a prefetch itself never faults.
void PrefetchMember(const BehaviourQueue::Member& member)
{
    // A direct call reads its target only; any other call the behaviour,
    // whose first two lines hold what its operation reads first.
    if (member.direct.invoke != nullptr)
    {
        __builtin_prefetch(member.direct.target, 1);
        return;
    }
    if (member.owner == nullptr)
        return;
    __builtin_prefetch(member.owner);
    __builtin_prefetch(reinterpret_cast<const char*>(member.owner) + 64);
}
} // namespace

template <class Call> void BaseBehaviourManager::CommonUpdate(BehaviourCallKind kind, Call call)
{
    IntegrateAddedBehaviours();
    struct PassScope
    {
        int& depth;
        explicit PassScope(int& d) : depth(d) { ++depth; }
        ~PassScope() { --depth; }
    } scope(m_PassDepth);
    // A queue index first used during the pass is reached when it sorts after
    // the current one (map iterators survive insertion); its behaviours are
    // still added ones then, so none of them runs before the next pass.
    for (auto it = m_Queues.begin(); it != m_Queues.end(); ++it)
    {
        BehaviourQueue& queue = it->second;
        // Members joining during the pass (a pass started from a call
        // integrates) sit past the end and wait for the next pass. The array
        // may grow meanwhile, so each member is read afresh.
        const size_t end = queue.members.size();
        for (size_t i = 0; i < end; ++i)
        {
            // Thousands of behaviours outgrow the caches: what the call of
            // one a few turns ahead reads is fetched while this one runs.
            if (i + kFetchAhead < end)
                PrefetchMember(queue.members[i + kFetchAhead]);
            const BehaviourQueue::Member member = queue.members[i];
            if (member.owner == nullptr)
                continue;
            if (member.direct.invoke != nullptr &&
                member.direct.invoke(*member.owner, member.direct.target, member.direct.data))
                continue;
            call(*member.owner);
            // Still in its place, the behaviour is alive (a destroyed one
            // leaves a null): the call may have settled what its direct
            // call needs (its first Start has run, say).
            BehaviourQueue::Member& after = queue.members[i];
            if (after.owner == member.owner)
            {
                after.direct = BehaviourDirectCall{};
                if (!member.owner->GetDirectCall(kind, after.direct))
                    after.direct = BehaviourDirectCall{};
            }
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate(kBehaviourCallUpdate, [](Behaviour& behaviour) { behaviour.Update(); });
}

void FixedBehaviourManager::Update()
{
    CommonUpdate(kBehaviourCallFixedUpdate, [](Behaviour& behaviour) { behaviour.FixedUpdate(); });
}

void LateBehaviourManager::Update()
{
    CommonUpdate(kBehaviourCallLateUpdate, [](Behaviour& behaviour) { behaviour.LateUpdate(); });
}

void UpdateManager::Update()
{
    CommonUpdate(kBehaviourCallUpdate, [](Behaviour& behaviour) { behaviour.Update(); });
}

namespace
{
BaseBehaviourManager* g_BehaviourManager = nullptr;
BaseBehaviourManager* g_FixedBehaviourManager = nullptr;
BaseBehaviourManager* g_LateBehaviourManager = nullptr;
BaseBehaviourManager* g_UpdateManager = nullptr;
} // namespace

void CreateBehaviourManagers()
{
    if (g_BehaviourManager != nullptr)
        return;
    g_BehaviourManager = new BehaviourManager;
    g_FixedBehaviourManager = new FixedBehaviourManager;
    g_LateBehaviourManager = new LateBehaviourManager;
    g_UpdateManager = new UpdateManager;
}

void DestroyBehaviourManagers()
{
    delete g_BehaviourManager;
    delete g_FixedBehaviourManager;
    delete g_LateBehaviourManager;
    delete g_UpdateManager;
    g_BehaviourManager = g_FixedBehaviourManager = g_LateBehaviourManager = g_UpdateManager = nullptr;
}

BaseBehaviourManager* GetBehaviourManager()
{
    return g_BehaviourManager;
}

BaseBehaviourManager* GetFixedBehaviourManager()
{
    return g_FixedBehaviourManager;
}

BaseBehaviourManager* GetLateBehaviourManager()
{
    return g_LateBehaviourManager;
}

BaseBehaviourManager* GetUpdateManager()
{
    return g_UpdateManager;
}
