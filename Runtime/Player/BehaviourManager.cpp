#include "Runtime/Player/BehaviourManager.h"

#include "Runtime/Core/IntrusiveListLinks.h"
#include "Runtime/Player/Behaviour.h"

void BehaviourListNode::Unlink()
{
    UnlinkListNode(*this);
}

void BehaviourListNode::InsertBefore(BehaviourListNode& other)
{
    Unlink();
    LinkListNodeBefore(*this, other);
}

void BaseBehaviourManager::ListHead::SpliceAllFrom(ListHead& other)
{
    if (other.IsEmpty())
        return;
    BehaviourListNode* first = other.next;
    BehaviourListNode* last = other.prev;
    other.next = other.prev = &other;
    first->prev = prev;
    prev->next = first;
    last->next = this;
    prev = last;
}

void BaseBehaviourManager::ListHead::DetachAll()
{
    while (!IsEmpty())
        next->Unlink();
}

BaseBehaviourManager::~BaseBehaviourManager() = default;

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int queueIndex)
{
    node.Unlink();
    node.InsertBefore(m_Lists[queueIndex].added);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.Unlink();
}

void BaseBehaviourManager::IntegrateAddedBehaviours()
{
    for (auto& entry : m_Lists)
        entry.second.main.SpliceAllFrom(entry.second.added);
}

template <class Call> void BaseBehaviourManager::CommonUpdate(Call call)
{
    IntegrateAddedBehaviours();
    // A queue index first used during the pass is reached when it sorts after
    // the current one (map iterators survive insertion).
    for (auto it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        ListHead& main = it->second.main;
        // The main list is rebuilt as the pass goes: each behaviour goes back
        // before it is called, so a behaviour removed before its turn is simply
        // no longer in the iteration list, and one removed after its turn
        // leaves the main list.
        ListHead iteration;
        iteration.SpliceAllFrom(main);
        while (!iteration.IsEmpty())
        {
            BehaviourListNode* node = iteration.next;
            node->InsertBefore(main);
            call(*node->owner);
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.Update(); });
}

void FixedBehaviourManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.FixedUpdate(); });
}

void LateBehaviourManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.LateUpdate(); });
}

void UpdateManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.Update(); });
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
