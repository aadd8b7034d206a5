#pragma once
// The behaviour managers: the lists of behaviours whose per-frame operation
// the player loop calls. Each manager groups its behaviours by queue index and
// calls the groups in ascending index order, each group in the order its
// behaviours were added. A behaviour added during a pass waits in an added
// list until the manager's next pass; one removed before its turn is not
// called. Main thread only; a pass allocates nothing.
#include <cstdint>
#include <map>

class Behaviour;

// A link of a doubly linked circular list. A behaviour subclass embeds one
// for each manager it can be registered with. prev and next are null while
// the node is in no list; a node leaves its list when it is destroyed, so a
// behaviour deleted without being removed never leaves a dangling link.
struct BehaviourListNode
{
    BehaviourListNode* prev = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* owner = nullptr;

    BehaviourListNode() = default;
    explicit BehaviourListNode(Behaviour* behaviour) : owner(behaviour) {}
    ~BehaviourListNode() { Unlink(); }
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;

    bool IsInList() const { return next != nullptr; }
    void Unlink();
    // Inserts this node before other (at the end of other's list when other
    // is the list's head).
    void InsertBefore(BehaviourListNode& other);
};

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    // One pass: integrate the added behaviours, then call every registered
    // behaviour, queue by queue.
    virtual void Update() = 0;

    // Appends the node to the added list of queueIndex, taking it out of any
    // list it is in first.
    void AddBehaviour(BehaviourListNode& node, int queueIndex);
    // Takes the node out of whatever list holds it; nothing when in none.
    void RemoveBehaviour(BehaviourListNode& node);
    // Moves every added list, in order, to the end of its main list.
    void IntegrateAddedBehaviours();

protected:
    // The pass, calling call(behaviour) for each behaviour in turn.
    template <class Call> void CommonUpdate(Call call);

private:
    struct ListHead : BehaviourListNode
    {
        ListHead() { prev = next = this; }
        ~ListHead() { DetachAll(); }
        bool IsEmpty() const { return next == this; }
        // Moves all nodes of other to this list's end, keeping their order.
        void SpliceAllFrom(ListHead& other);
        void DetachAll();
    };
    struct Lists
    {
        ListHead main;
        ListHead added;
    };
    // Map nodes never move, so the circular heads inside them stay valid.
    std::map<int, Lists> m_Lists;
};

// Update of every registered behaviour, once per frame after the script mouse
// events.
class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};
// FixedUpdate, in every fixed step.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};
// LateUpdate, once per frame after the particle jobs start.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};
// Update again, later in the frame, after the plug-ins' queued messages.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Made when the Behaviour class is initialised and destroyed when it is
// cleaned up; null outside that span.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
BaseBehaviourManager* GetBehaviourManager();
BaseBehaviourManager* GetFixedBehaviourManager();
BaseBehaviourManager* GetLateBehaviourManager();
BaseBehaviourManager* GetUpdateManager();
