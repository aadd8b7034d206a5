#pragma once
// The behaviour managers: the lists of behaviours whose per-frame operation
// the player loop calls. Each manager groups its behaviours by queue index and
// calls the groups in ascending index order, each group in the order its
// behaviours were added. A behaviour added during a pass waits in an added
// array until the manager's next pass; one removed before its turn is not
// called. Main thread only; a pass allocates nothing.
#include <cstdint>
#include <map>
#include <vector>

class Behaviour;
struct BehaviourQueue;

// A behaviour's membership in one list. A behaviour subclass embeds one for
// each manager or list it can be registered with. Behaviour managers keep
// their members in arrays (queue and slot); other lists link the node into a
// doubly linked circular list (prev and next). Either way a node leaves when
// it is destroyed, so a behaviour deleted without being removed never leaves
// a dangling member.
struct BehaviourListNode
{
    BehaviourListNode* prev = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* owner = nullptr;
    // The manager queue that holds the node (null when none), its place
    // there, and whether it still waits in the queue's added array.
    BehaviourQueue* queue = nullptr;
    uint32_t slot = 0;
    bool waiting = false;

    BehaviourListNode() = default;
    explicit BehaviourListNode(Behaviour* behaviour) : owner(behaviour) {}
    ~BehaviourListNode() { Unlink(); }
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;

    bool IsInList() const { return next != nullptr || queue != nullptr; }
    // Leaves the list or manager that holds it.
    void Unlink();
    // Inserts this node before other (at the end of other's list when other
    // is the list's head).
    void InsertBefore(BehaviourListNode& other);
    // Drops the direct call its manager keeps for the behaviour (it must be
    // asked again), when the behaviour's per-frame call changes.
    void ForgetDirectCall();
};

// Which per-frame operation a manager calls.
enum BehaviourCallKind : int
{
    kBehaviourCallUpdate,
    kBehaviourCallFixedUpdate,
    kBehaviourCallLateUpdate,
};

// A behaviour's per-frame call in a form a pass makes without reading the
// behaviour: thousands of behaviours outgrow the caches, and the pass then
// streams one dense array instead of reaching into each behaviour. invoke
// makes the call with the target and data the behaviour gave, or returns
// false having called nothing when the behaviour's state no longer allows
// the shortcut (the pass then calls the behaviour's operation itself).
struct BehaviourDirectCall
{
    bool (*invoke)(Behaviour& owner, void* target, const void* data) = nullptr;
    void* target = nullptr;
    const void* data = nullptr;
};

// The behaviours of one queue index of a manager, in call order. One that
// leaves leaves a null in its place, squeezed out before a later pass, so a
// pass neither relinks nor moves anything and reads its members in order.
struct BehaviourQueue
{
    // The owner and its direct call once the behaviour gave one: a pass
    // reads only this array for behaviours that have one, two members to a
    // cache line.
    struct Member
    {
        Behaviour* owner;
        BehaviourDirectCall direct;
    };
    std::vector<Member> members;
    // Each member's node, by the same index (null where a member left):
    // only joining, leaving and squeezing read them.
    std::vector<BehaviourListNode*> nodes;
    // Added since the last pass began: they join at the end before the next.
    std::vector<BehaviourListNode*> added;
    size_t vacated = 0;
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

    // Appends the node to the added behaviours of queueIndex, taking it out
    // of any list or manager that holds it first.
    void AddBehaviour(BehaviourListNode& node, int queueIndex);
    // Takes the node out of whatever holds it; nothing when in none.
    void RemoveBehaviour(BehaviourListNode& node);
    // Moves the added behaviours of every queue, in order, to the end of its
    // members.
    void IntegrateAddedBehaviours();

protected:
    // The pass, calling call(behaviour) for each behaviour in turn (or its
    // direct call of that kind, which does the same).
    template <class Call> void CommonUpdate(BehaviourCallKind kind, Call call);

private:
    // Map nodes never move, so the queues the nodes point at stay valid.
    std::map<int, BehaviourQueue> m_Queues;
    // Passes running (a pass started from a call of another): members keep
    // their places while any runs.
    int m_PassDepth = 0;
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
