// GameObject: the component list and its queries, activation, the active
// lists, message sending and the repair after loading.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/EngineClassList.h"

#include "Runtime/Core/IntrusiveListLinks.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/ArrayEditing.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/HierarchyWalk.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRemovalStamp.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/AwakeQueue.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <unordered_set>
#include <vector>

namespace Velmo
{
namespace
{
// Null before InitializeClass and again after CleanupClass, so list code tests it before use.
ActiveGameObjectLists* g_ActiveLists = nullptr;

enum
{
    // The third state of m_ActiveCache beside 0 (inactive) and 1 (active): the answer has to be
    // computed.
    kActiveCacheUnknown = 255,
};

// Compares the exact class numbers, without a walk up the class tree, so it is cheap enough to
// screen list entries before they are resolved.
bool IsTransformClass(int32_t classID)
{
    return classID == kClassIDTransform || classID == kClassIDRectTransform;
}

// An empty list is a ring holding just its head, so linking a node before the head appends it at
// the end. The null owner tells the head from the nodes of game objects.
void InitHead(ActiveListNode& head)
{
    head.prev = &head;
    head.next = &head;
    head.owner = nullptr;
}

// Empties a list while its game objects live on: each node loses both links, so none keeps
// pointing at a head that is about to be freed. The null test also ends the walk at once for a
// head that was never set up.
void UnlinkAll(ActiveListNode& head)
{
    ActiveListNode* node = head.next;
    while (node != nullptr && node != &head)
    {
        // Must be read before the links are cleared, or the walk would lose its way.
        ActiveListNode* next = node->next;
        node->prev = nullptr;
        node->next = nullptr;
        node = next;
    }
    InitHead(head);
}
} // namespace

void ActiveListNode::Unlink()
{
    UnlinkListNode(*this);
}

void ActiveListNode::InsertBefore(ActiveListNode& head)
{
    LinkListNodeBefore(*this, head);
}

ActiveGameObjectLists* GetActiveGameObjectLists()
{
    return g_ActiveLists;
}

void GameObject::InitializeClass()
{
    if (g_ActiveLists == nullptr)
        g_ActiveLists = new ActiveGameObjectLists();
    InitHead(g_ActiveLists->tagged);
    InitHead(g_ActiveLists->untagged);
}

void GameObject::CleanupClass()
{
    if (g_ActiveLists != nullptr)
    {
        // Living game objects may still be linked in, so the nodes are detached before the memory
        // of the heads goes.
        UnlinkAll(g_ActiveLists->tagged);
        UnlinkAll(g_ActiveLists->untagged);
        delete g_ActiveLists;
        g_ActiveLists = nullptr;
    }
    DestroyMessageRegistry();
}

void GameObject::InstallMessageRegistry(int32_t classID, const ScriptMessageId& message,
                                        MessageHandlerFunction handler, int parameterKind)
{
    ::InstallMessageHandler(classID, message, handler, parameterKind);
}

void GameObject::InstallDefaultMessageHandler(int32_t classID, MessageHandlerFunction handler,
                                              MessageHandlesQuery query)
{
    ::InstallDefaultMessageHandler(classID, handler, query);
}

// ------------------------------------------------------------ life cycle

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Component(kMemBaseObjectId), m_Layer(0), m_Tag(0), m_IsActive(false),
      m_ActiveCache(kActiveCacheUnknown), m_IsDestroying(false), m_IsActivating(false), m_SupportedMessages(0)
{
    // Lets code that walks an active list get from the node back to its game object.
    m_ActiveNode.owner = this;
}

GameObject::~GameObject()
{
    // The neighbours in the active list would otherwise keep pointers into freed memory.
    m_ActiveNode.Unlink();
    m_Name.Release();
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    // A null name is stored as empty text.
    m_Name.AssignText(name != nullptr ? name : "", GetMemoryLabel(this));
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    // Components share the flags of their game object; AddComponentToList does the same for one
    // that joins later.
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        if (Component* component = ResolveEntry(i))
            component->SetHideFlags(flags);
    }
}

void GameObject::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Runs once the fields are loaded: the list is chosen by m_Tag and membership depends on
    // m_IsActive, so doing this earlier would work from the constructor's values.
    UpdateMessageMask();
    UpdateActiveListMembership();
}

// ------------------------------------------------------------ components

namespace
{
// The slow path of EntryComponent, kept out of line so that inlining the common case stays small.
// It may answer null.
__attribute__((noinline)) Component* ResolveUnresolvedEntry(const LazyObjectPtr& link)
{
    return link.Resolve<Component>();
}

// Entries are only ever stored resolved to components (a link read from a
// file becomes resolved only once it names one), so a resolved entry needs
// no class check.
inline Component* EntryComponent(const GameObject::ComponentEntry& entry)
{
    // The word of a resolved link is the address of the object itself, taken as an Object pointer.
    if (entry.component.IsResolved())
        return static_cast<Component*>(reinterpret_cast<Object*>(entry.component.GetWord()));
    return ResolveUnresolvedEntry(entry.component);
}
} // namespace

Component* GameObject::ResolveEntry(size_t index)
{
    return EntryComponent(m_Component[index]);
}

// Erasing moves the later entries down by one, so every position remembered from before is stale.
// The stamp makes SendTransformChangedMessage look up its receivers again, as their bits are
// positions in this list.
void GameObject::EraseEntry(size_t index)
{
    BumpMessageReceiversStamp();
    EraseAtIndex(m_Component, index);
}

Component* GameObject::GetComponentAtIndex(int index)
{
    if (index < 0 || (size_t)index >= m_Component.size())
        return nullptr;
    return ResolveEntry((size_t)index);
}

int GameObject::GetComponentIndex(const Component* component)
{
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        if (ResolveEntry(i) == component)
            return (int)i;
    }
    return -1;
}

// The entry's class number comes from a file until CheckConsistency has
// compared it with the component: the resolved object's own class decides.
Transform* GameObject::GetTransform()
{
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        if (!IsTransformClass(m_Component[i].classID))
            continue;
        Component* component = ResolveEntry(i);
        // Both transform classes derive from Transform: no walk up the
        // class tree for them.
        if (component != nullptr && IsTransformClass(component->GetClassID()))
            return static_cast<Transform*>(component);
        // The entry claims to be a transform but its object has another class. Unless that class
        // derives from Transform, the cast gives null and the search goes on.
        if (Transform* transform = ObjectCast<Transform>(component))
            return transform;
    }
    return nullptr;
}

// Neither resolves a link nor searches the list, so it has no side effects. Null means no more
// than that the first entry is not a resolved transform; GetTransform may still find one.
Transform* GameObject::GetTransformIfFirst()
{
    if (m_Component.size() == 0 || !IsTransformClass(m_Component[0].classID) ||
        !m_Component[0].component.IsResolved())
        return nullptr;
    Component* component = EntryComponent(m_Component[0]);
    return component != nullptr && IsTransformClass(component->GetClassID())
               ? static_cast<Transform*>(component)
               : nullptr;
}

Component* GameObject::QueryComponentByClassID(int32_t classID)
{
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        // The class number beside the entry screens out others without resolving their links. The
        // component's own class is then asked as well, since the number may be wrong until
        // CheckConsistency has run.
        if (!Object::IsDerivedFromClassID(m_Component[i].classID, classID))
            continue;
        Component* component = ResolveEntry(i);
        if (component != nullptr && component->IsDerivedFrom(classID))
            return component;
    }
    return nullptr;
}

// Derived classes do not match here: asking for kClassIDTransform passes over a RectTransform,
// which QueryComponentByClassID would return.
Component* GameObject::QueryComponentByExactClassID(int32_t classID)
{
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        if (m_Component[i].classID != classID)
            continue;
        Component* component = ResolveEntry(i);
        if (component != nullptr && component->GetClassID() == classID)
            return component;
    }
    return nullptr;
}

// Counts by the class numbers in the list and resolves nothing, which keeps it const. Entries
// whose component turns out not to exist are therefore counted too.
int GameObject::CountComponentsDerivedFrom(int32_t classID) const
{
    int count = 0;
    for (const ComponentEntry& entry : m_Component)
    {
        if (Object::IsDerivedFromClassID(entry.classID, classID))
            count++;
    }
    return count;
}

Component* GameObject::FindConflictingComponent(int32_t classID)
{
    const std::vector<int32_t>& conflicts = GetConflictingComponents(classID);
    if (conflicts.empty())
        return nullptr;
    // The outer loop runs over the components, so with several conflicts the one listed first on
    // the game object is returned, whatever the order of the conflict list.
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        for (int32_t conflict : conflicts)
        {
            if (!Object::IsDerivedFromClassID(m_Component[i].classID, conflict))
                continue;
            Component* component = ResolveEntry(i);
            if (component != nullptr && component->IsDerivedFrom(conflict))
                return component;
        }
    }
    return nullptr;
}

// Only links the two: unlike AddComponentToList it copies no hide flags, wakes nothing, sends no
// message and leaves the message mask as it was. If the list cannot grow, the component stays
// untouched.
void GameObject::AppendComponentEntry(Component* component)
{
    BumpMessageReceiversStamp();
    ComponentEntry* entry = m_Component.PushBack();
    if (entry == nullptr)
        return;
    entry->classID = component->GetClassID();
    entry->component.SetObject(component);
    component->SetGameObjectInternal(this);
}

void GameObject::AddComponentToList(Component* component)
{
    BumpMessageReceiversStamp();
    ComponentEntry* entry = m_Component.PushBack();
    if (entry == nullptr)
        return;
    // The entry is filled before any call into the component. Waking it may run code that adds
    // components and moves the list in memory, so the pointer is not used after that.
    entry->classID = component->GetClassID();
    entry->component.SetObject(component);
    component->SetHideFlags(GetHideFlags());
    // The owner is set before waking, so the component can reach its game object from
    // AwakeAfterLoad.
    component->SetGameObjectInternal(this);
    component->AwakeAfterLoad(IsActiveInHierarchy() ? kActivateAwake : kInactiveComponentAwake);

    // Sent once the component is listed and awake, so the newcomer can receive the news of its own
    // arrival too.
    MessageData data;
    data.SetData<Component*>(component, Component::kClassID);
    SendMessage(kOnDidAddComponent, data);
    // Comes last, so that the interests the component has after waking are the ones counted.
    UpdateMessageMask();
}

void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || (size_t)index >= m_Component.size())
        return;
    // Resolved before the entry goes, as nothing else here leads to the component. It is not
    // destroyed, it merely loses its game object.
    Component* component = ResolveEntry((size_t)index);
    EraseEntry((size_t)index);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    UpdateMessageMask();
}

// -------------------------------------------------------------- messages

void GameObject::SendMessage(const ScriptMessageId& message, MessageData& data)
{
    MessageRegistry* registry = GetMessageRegistry();
    MessageRegistry::MessageRow row;
    const int32_t messageID = message.GetMessageID();
    if (registry == nullptr || !registry->GetMessageRow(messageID, row))
        return;
    // Receivers may add or remove components: the length is read each time.
    // The row reads the matrix itself, so a bit a receiver switches counts
    // for the components after it. A receiver may destroy this game object
    // (a script's DestroyImmediate): then nothing of it is read again.
    const InstanceID self = GetInstanceID();
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        const ComponentEntry& entry = m_Component[i];
        // Copied out of the entry, because a handler may change the list and leave the reference
        // dangling.
        const int32_t classID = entry.classID;
        // Asked before the link is resolved, so components that do not handle the message are not
        // loaded for it.
        if (!row.Has(classID))
            continue;
        Component* component = EntryComponent(entry);
        // A handler of one class never runs on an object of another.
        if (component == nullptr || component->GetClassID() != classID)
            continue;
        // Looking up this game object by ID after every handler would be costly. The stamp limits
        // that to handlers during which some object was removed. The lookup compares addresses and
        // does not touch the members, which may be gone.
        const uint32_t removals = GetLoadedObjectRemovalStamp();
        registry->DispatchToClass(classID, component, messageID, data);
        if (removals != GetLoadedObjectRemovalStamp() && Object::FindLoadedObject(self) != this)
            return;
    }
}

namespace
{
struct FollowerEntry
{
    int32_t classID;
    GameObject::TransformChangeFollower follower;
};
// Few classes follow changes: a short list, and for the class numbers below
// kFollowerIndexClasses the place in it (plus one; 0: none).
constexpr int kMaxFollowerClasses = 8;
constexpr int32_t kFollowerIndexClasses = 1024;
FollowerEntry g_Followers[kMaxFollowerClasses];
int g_FollowerCount = 0;
// Starts zero-filled, which means no follower. The first class registered stores 1 and is found at
// g_Followers[0]; a byte is enough for at most 8 places.
uint8_t g_FollowerIndexOfClass[kFollowerIndexClasses];

const GameObject::TransformChangeFollower* FindFollower(int32_t classID)
{
    // The unsigned cast also turns negative class numbers away: -1 becomes 4294967295, fails the
    // test and is looked for in the list below.
    if ((uint32_t)classID < (uint32_t)kFollowerIndexClasses)
    {
        const int index = g_FollowerIndexOfClass[classID];
        return index != 0 ? &g_Followers[index - 1].follower : nullptr;
    }
    for (int i = 0; i < g_FollowerCount; ++i)
    {
        if (g_Followers[i].classID == classID)
            return &g_Followers[i].follower;
    }
    return nullptr;
}
} // namespace

void GameObject::RegisterTransformChangeFollower(int32_t classID, TransformChangeFollower follower)
{
    // canFollow is called without a null test later on, so it is required. The other callback,
    // follow, may be null, for a class that can follow a change without doing anything.
    if (follower.canFollow == nullptr)
    {
        ErrorString("RegisterTransformChangeFollower: a follower needs its canFollow");
        return;
    }
    for (int i = 0; i < g_FollowerCount; ++i)
    {
        if (g_Followers[i].classID == classID)
        {
            // Replaced in the same place, so the index kept for the class stays right. The stamp
            // makes transforms and game objects drop what they found with the old callbacks.
            g_Followers[i].follower = follower;
            BumpMessageReceiversStamp();
            return;
        }
    }
    // A ninth class is refused. FindFollower then answers null for it, which makes
    // FindChangeReceivers choose the ordinary message on game objects that have such a receiver.
    if (g_FollowerCount == kMaxFollowerClasses)
    {
        ErrorString("RegisterTransformChangeFollower: the class's changes are sent as messages");
        return;
    }
    g_Followers[g_FollowerCount++] = FollowerEntry{classID, follower};
    // The count has already been raised, so it is the new place plus one, as the table expects.
    if ((uint32_t)classID < (uint32_t)kFollowerIndexClasses)
        g_FollowerIndexOfClass[classID] = uint8_t(g_FollowerCount);
    BumpMessageReceiversStamp();
}

// Works out how the components hear of transform changes and keeps the answer until the receivers
// stamp moves. Kind 2 sends the message, kind 1 calls the followers named in m_ChangeFollowerBits.
// Kind 2 is set first, so each early return leaves the choice that needs no follower.
__attribute__((noinline)) void GameObject::FindChangeReceivers()
{
    m_ChangeReceiversKind = 2;
    m_ChangeFollowerBits = 0;
    m_ChangeReceiversStamp = MessageReceiversStamp();
    MessageRegistry* registry = GetMessageRegistry();
    MessageRegistry::MessageRow row;
    if (registry == nullptr || !registry->GetMessageRow(kOnTransformChanged.GetMessageID(), row))
        return;
    uint32_t bits = 0;
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        const ComponentEntry& entry = m_Component[i];
        // An entry not yet resolved may name a receiver once it is.
        if (!entry.component.IsResolved())
        {
            // The answer is not final while a link is unresolved: dropping the stamp asks for a
            // new search at the next change, and this change goes out as a message.
            m_ChangeReceiversStamp = 0;
            return;
        }
        if (!row.Has(entry.classID))
            continue;
        Component* component = EntryComponent(entry);
        if (component == nullptr || component->GetClassID() != entry.classID)
            continue;
        // A single receiver without a follower, or one past the 32 places the bits can name, sends
        // everybody the message. Mixing both ways would change the order in which the components
        // hear of it.
        if (i >= 32 || FindFollower(entry.classID) == nullptr)
            return;
        // Receivers at places 1 and 3 give binary 1010, which is 10.
        bits |= 1u << i;
    }
    // Reached only when each receiver has a follower. With no receivers at all the bits are 0, and
    // SendTransformChangedMessage returns without sending anything.
    m_ChangeReceiversKind = 1;
    m_ChangeFollowerBits = bits;
}

namespace
{
// The place in g_Followers of the class's follower (the class has one).
int FollowerPlace(int32_t classID)
{
    for (int i = 0; i < g_FollowerCount; ++i)
    {
        if (g_Followers[i].classID == classID)
            return i;
    }
    return 0;
}
} // namespace

// The short way for a transform that kept its receivers in SendTransformChangedMessage. It does
// not compare m_FollowStamp itself: the kept pointers and places hold only while that stamp equals
// MessageReceiversStamp(). On false nothing has been applied yet, so the message can still be sent
// to everyone.
bool GameObject::FollowKeptReceivers(Transform& transform, int mask)
{
    const int count = transform.m_FollowCount;
    for (int i = 0; i < count; ++i)
    {
        if (!g_Followers[transform.m_FollowPlaces[i]].follower.canFollow(transform.m_FollowReceivers[i],
                                                                         mask))
            return false;
    }
    // A second pass, because a refusal by the last receiver must come before the first one has
    // acted.
    for (int i = 0; i < count; ++i)
    {
        if (auto apply = g_Followers[transform.m_FollowPlaces[i]].follower.follow)
            apply(transform.m_FollowReceivers[i], mask);
    }
    return true;
}

// Tells the components that the transform changed, by direct calls if all receivers have followers
// that accept this mask, otherwise by message. If keepIn is given, it also gets the receivers, for
// use by FollowKeptReceivers.
void GameObject::SendTransformChangedMessage(int mask, Transform* keepIn)
{
    if (m_ChangeReceiversStamp != MessageReceiversStamp())
        FindChangeReceivers();
    if (m_ChangeReceiversKind == 1)
    {
        // No more than two receivers are kept in the transform; with more, keepIn is left as it
        // was and its old stamp shows that nothing new was stored.
        if (keepIn != nullptr && __builtin_popcount(m_ChangeFollowerBits) <= 2)
        {
            int count = 0;
            // Clearing the lowest set bit each time visits the places in list order: 10 gives
            // place 1 and leaves 8, then 8 gives place 3 and leaves 0.
            for (uint32_t bits = m_ChangeFollowerBits; bits != 0; bits &= bits - 1)
            {
                const ComponentEntry& entry = m_Component[(size_t)__builtin_ctz(bits)];
                keepIn->m_FollowReceivers[count] = EntryComponent(entry);
                keepIn->m_FollowPlaces[count] = uint8_t(FollowerPlace(entry.classID));
                ++count;
            }
            keepIn->m_FollowCount = uint8_t(count);
            // Taken together with the receivers, so that any later change to a component list or a
            // follower makes them count as outdated.
            keepIn->m_FollowStamp = MessageReceiversStamp();
        }
        // Every receiver must follow this mask, or the message is sent to
        // them all; asking has no effect.
        bool follow = true;
        for (uint32_t bits = m_ChangeFollowerBits; bits != 0 && follow; bits &= bits - 1)
        {
            const ComponentEntry& entry = m_Component[(size_t)__builtin_ctz(bits)];
            follow = FindFollower(entry.classID)->canFollow(EntryComponent(entry), mask);
        }
        if (follow)
        {
            // The bits are places in m_Component, so a follow callback must not add, remove or
            // reorder the components of this game object.
            for (uint32_t bits = m_ChangeFollowerBits; bits != 0; bits &= bits - 1)
            {
                const ComponentEntry& entry = m_Component[(size_t)__builtin_ctz(bits)];
                if (auto apply = FindFollower(entry.classID)->follow)
                    apply(EntryComponent(entry), mask);
            }
            return;
        }
    }
    // The mask travels as the int parameter of the message, so handlers get the same value the
    // followers would have had.
    MessageData data;
    data.SetData<int>(mask, kMessageParameterInt);
    SendMessage(kOnTransformChanged, data);
}

bool GameObject::WillHandleMessage(const ScriptMessageId& message)
{
    MessageRegistry* registry = GetMessageRegistry();
    const int32_t messageID = message.GetMessageID();
    if (registry == nullptr || messageID < 0)
        return false;
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        int32_t classID = m_Component[i].classID;
        // The class is asked first, without resolving the link. A class that has a handler is not
        // the final answer, so WillHandle is then asked about this very component.
        if (!registry->HasEntry(classID, messageID))
            continue;
        Component* component = ResolveEntry(i);
        if (component != nullptr && component->GetClassID() == classID &&
            MessageRegistry::WillHandle(registry->GetHandlerTable(classID), component, message))
            return true;
    }
    return false;
}

// Joins the interests of the components into one mask and tells them when it differs. Interests 1
// and 4 give 5; if the component with 4 leaves, the others are told 1. If two had 4 and one
// leaves, the mask stays 5 and nobody is told.
void GameObject::UpdateMessageMask()
{
    const int32_t previous = m_SupportedMessages;
    // On a game object being destroyed the mask stays 0 and no component is called.
    m_SupportedMessages = 0;
    if (m_IsDestroying)
        return;
    int32_t mask = 0;
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        if (Component* component = ResolveEntry(i))
            mask |= component->GetMessageInterestMask();
    }
    // Stored before the components are told, so a nested call made from MessageInterestChanged
    // compares with the new value.
    m_SupportedMessages = mask;
    if (mask == previous)
        return;
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        if (Component* component = ResolveEntry(i))
            component->MessageInterestChanged(mask);
    }
}

// ------------------------------------------------------------ activation

bool GameObject::IsActiveInHierarchy()
{
    if (m_ActiveCache != kActiveCacheUnknown)
        return m_ActiveCache != 0;
    // Up the fathers until an answer is known, then the answer is cached all
    // the way down: a loop, as hierarchies from files may be very deep. Each
    // game object on the way holds 1 meanwhile, as a nested question would
    // have seen it.
    std::vector<GameObject*> waiting;
    GameObject* go = this;
    bool answer = false;
    for (;;)
    {
        // A game object of a serialized file is never active in the hierarchy.
        go->m_ActiveCache = (go->m_IsActive && !go->IsPersistent()) ? 1 : 0;
        // Being inactive itself settles the matter: its own 0 stands, and those waiting below it
        // get 0 as well. With C under B under A and only A switched off, C and B wait, A answers 0
        // and both become 0.
        if (go->m_ActiveCache == 0)
            break;
        Transform* transform = go->GetTransform();
        Transform* father = transform != nullptr ? transform->GetParent() : nullptr;
        GameObject* fatherGO = father != nullptr ? father->GetGameObjectPtr() : nullptr;
        if (fatherGO == nullptr)
        {
            // A game object without a father depends on its own flag alone, which was just found
            // to be set.
            answer = true;
            break;
        }
        waiting.push_back(go);
        // Besides saving the rest of the way up, this ends the loop if a damaged hierarchy runs in
        // a circle: the game objects already visited hold 1, so meeting one of them again counts
        // as a known answer.
        if (fatherGO->m_ActiveCache != kActiveCacheUnknown)
        {
            answer = fatherGO->m_ActiveCache != 0;
            break;
        }
        go = fatherGO;
    }
    for (GameObject* below : waiting)
        below->m_ActiveCache = answer ? 1 : 0;
    return m_ActiveCache != 0;
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

// Does nothing if already active in the hierarchy. Below an inactive father the flag is set and
// the walk finds no change, so the components stay asleep until the father is activated.
void GameObject::Activate()
{
    if (IsActiveInHierarchy())
        return;
    m_IsActive = true;
    UpdateActivation(kNormalDeactivate);
}

// A game object that is not active in the hierarchy has nothing left to switch off, so clearing
// its own flag is enough and no walk is made. The operation is passed through to
// Component::Deactivate.
void GameObject::Deactivate(int operation)
{
    if (IsActiveInHierarchy())
    {
        m_IsActive = false;
        UpdateActivation(operation);
    }
    else
        m_IsActive = false;
}

// The number of activation walks under way; above 1 when a component starts another walk from
// within one.
int GameObject::s_ActivationWalks = 0;
// Raised for each game object that begins a change, so a value remembered earlier shows whether
// any activation has begun since.
uint64_t GameObject::s_ActivationStamp = 1;

// Brings this game object and those below it in line with the flags. Components going inactive are
// called during the walk, while those becoming active are queued and woken after it, so that code
// run on waking meets a hierarchy whose states are settled.
void GameObject::UpdateActivation(int operation)
{
    struct WalkCount
    {
        // Counted in a constructor and destructor pair, so every way out of the function lowers it
        // again.
        WalkCount() { ++s_ActivationWalks; }
        ~WalkCount() { --s_ActivationWalks; }
    } walking;
    ::AwakeQueue queue(kMemTempAllocId);
    // Nothing below names this batch: FinishActivation hands the transforms over through the
    // static AddToRunning.
    TransformAwakeBatch transforms;
    struct Step
    {
        bool changed = false;
        bool nowActive = false;
    };
    // Children before each game object's own components.
    WalkGameObjectHierarchy<Step>(
        *this, [](GameObject& go, Step& step) { return go.BeginActivation(step.changed, step.nowActive); },
        [&](GameObject& go, Step& step)
        { go.FinishActivation(operation, queue, step.changed, step.nowActive); });
    queue.AwakeAll(kActivateAwake);
    queue.Clear();
}

bool GameObject::BeginActivation(bool& changed, bool& nowActive)
{
    // Still set when a component called in the middle of a change comes back to the same game
    // object. A second change is refused there, with changed and nowActive left at false.
    if (m_IsActivating)
    {
        ErrorStringObject("GameObject is already being activated or deactivated.", GetInstanceID());
        return false;
    }
    m_IsActivating = true;
    ++s_ActivationStamp;

    // Nobody has been told a state yet, so this counts as a change even if the answer is inactive,
    // and the components get their first call.
    if (m_ActiveCache == kActiveCacheUnknown)
    {
        nowActive = IsActiveInHierarchy();
        changed = true;
    }
    else
    {
        const bool wasActive = m_ActiveCache != 0;
        // Dropped first, otherwise the question would just return the old answer. A child whose
        // own flag is set goes from 1 to 0 here when its father was switched off.
        m_ActiveCache = kActiveCacheUnknown;
        nowActive = IsActiveInHierarchy();
        changed = nowActive != wasActive;
    }
    return true;
}

void GameObject::FinishActivation(int operation, ::AwakeQueue& queue, bool changed, bool nowActive)
{
    if (changed)
    {
        // Components may change the list: it is read again at every step.
        for (size_t i = 0; i < m_Component.size(); i++)
        {
            Component* component = ResolveEntry(i);
            if (component == nullptr)
                continue;
            if (nowActive)
            {
                // The owner is set again before queueing, so the component knows its game object
                // by the time the queue wakes it.
                component->SetGameObjectInternal(this);
                queue.Add(component);
            }
            else
                component->Deactivate(operation);
        }
        if (nowActive)
        {
            if (Transform* transform = GetTransform())
                TransformAwakeBatch::AddToRunning(*transform);
            // Only game objects active in the hierarchy are listed, so the node is linked here and
            // unlinked in the other branch.
            UpdateActiveListMembership();
        }
        else
            m_ActiveNode.Unlink();
    }
    // Cleared without regard to changed: left set, it would make BeginActivation refuse each later
    // change.
    m_IsActivating = false;
}

// True says that a walk was made, not that the state turned out different.
bool GameObject::RefreshActivationAfterReparent()
{
    // Nobody has asked yet: the answer is computed when it is first needed.
    if (m_ActiveCache == kActiveCacheUnknown)
        return false;
    UpdateActivation(kNormalDeactivate);
    return true;
}

void GameObject::UpdateActiveListMembership()
{
    // Unlinked before the tests, so the node leaves the lists when the game object is inactive,
    // and is not in both at once when the tag has changed between zero and another value.
    m_ActiveNode.Unlink();
    if (g_ActiveLists == nullptr || !IsActiveInHierarchy())
        return;
    m_ActiveNode.InsertBefore(m_Tag != 0 ? g_ActiveLists->tagged : g_ActiveLists->untagged);
}

void GameObject::MarkBeingDestroyed()
{
    // Set before the components are called: if one of them causes UpdateMessageMask to run, the
    // mask is 0 and no component is told about interests any more.
    m_IsDestroying = true;
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        if (Component* component = ResolveEntry(i))
            component->BeforeDestroy();
    }
}

void GameObject::SetLayer(int layer)
{
    // The cast also catches negative layers: -1 becomes 4294967295. A refused value leaves the old
    // layer in place and sends no message.
    if ((uint32_t)layer >= 32)
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    // Stored before the message, which carries no value, so a receiver that reads the layer gets
    // the new one.
    m_Layer = (uint32_t)layer;
    MessageData data;
    SendMessage(kOnLayersChanged, data);
}

// ---------------------------------------------------------------- repair

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    const InstanceID id = GetInstanceID();

    // The index does not move after an erase, because the next entry has slid into the same place.
    // The loops below do the same.
    for (size_t i = 0; i < m_Component.size();)
    {
        // Works from the ID alone, without resolving the link, so an object that cannot be
        // provided is not asked for.
        InstanceID componentID = m_Component[i].component.GetInstanceID();
        if (!Object::CanProvideObject(componentID))
        {
            ErrorStringObject(
                FormatString("Component %s could not be loaded when loading game object. Cleaning up!",
                             Object::ClassIDToString(m_Component[i].classID).c_str())
                    .c_str(),
                id);
            EraseEntry(i);
            continue;
        }
        i++;
    }

    for (size_t i = 0; i < m_Component.size(); i++)
        ResolveEntry(i);

    // A component a file lists twice would be destroyed twice with its game
    // object: only its first entry stays. A game object holds a handful of
    // components: those seen are kept in a small array, and only a long
    // list builds a set.
    enum
    {
        kSeenInPlace = 16
    };
    Component* seenInPlace[kSeenInPlace];
    size_t seenCount = 0;
    // Decided once, before the loop. The loop only removes entries, so at most 16 components are
    // ever written to the array.
    const bool inPlace = m_Component.size() <= kSeenInPlace;
    std::unordered_set<Component*> listed;
    // Records the component and answers whether it is new.
    auto firstSeen = [&](Component* component)
    {
        if (!inPlace)
            return listed.insert(component).second;
        for (size_t j = 0; j < seenCount; j++)
        {
            if (seenInPlace[j] == component)
                return false;
        }
        seenInPlace[seenCount++] = component;
        return true;
    };
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = ResolveEntry(i);
        // Tested before the owner: a repeated entry names a component that rightly belongs to this
        // game object, so the owner test would let it pass.
        if (component != nullptr && !firstSeen(component))
        {
            ErrorStringObject(FormatString("Component (%s) is listed more than once on game object '%s'. "
                                           "Removing the repeated entry!",
                                           component->GetClassName().c_str(), GetName())
                                  .c_str(),
                              id);
            EraseEntry(i);
            continue;
        }
        if (component == nullptr)
        {
            ErrorStringObject(("Failed to load component (" +
                               Object::ClassIDToString(m_Component[i].classID) + ")! Removing it!")
                                  .c_str(),
                              id);
            EraseEntry(i);
            continue;
        }
        // Three cases: owned by this game object, the entry stays; owned by nobody, it is adopted;
        // owned by another game object, only the entry here goes and the component remains with
        // its owner.
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == this || owner == nullptr)
        {
            if (owner == nullptr)
            {
                component->SetGameObjectInternal(this);
                ErrorStringObject(("Component (" + component->GetClassName() +
                                   ") has a broken GameObject reference. Fixing!")
                                      .c_str(),
                                  id);
            }
            // Done for entries that stay, and before EnsureSingleTransform, which finds transforms
            // by the number in the entry.
            RepairEntryClass(i, *component);
            i++;
            continue;
        }
        ErrorStringObject(
            ("Failed to load component (" + component->GetClassName() + ")! Removing it!").c_str(), id);
        component->SetHideFlags(kHideAndDontSave);
        EraseEntry(i);
    }

    // Without force, a game object of a serialized file keeps its surplus transforms.
    EnsureSingleTransform(false, false);
}

void GameObject::RepairEntryClass(size_t index, Component& component)
{
    // The class queries and message dispatch trust the number beside each
    // entry: it must be the component's own class.
    const int32_t listed = m_Component[index].classID;
    // With a wrong number, a RectTransform listed as a plain Transform would be missed when asked
    // for by its own class, and SendMessage would skip it because the two classes differ.
    if (listed == component.GetClassID())
        return;
    ErrorStringObject(("Component (" + component.GetClassName() + ") is listed as " +
                       Object::ClassIDToString(listed) + " on its game object. Fixing!")
                          .c_str(),
                      GetInstanceID());
    m_Component[index].classID = component.GetClassID();
    // The receivers were chosen by the number just replaced.
    BumpMessageReceiversStamp();
}

// Makes the given transform the only one of this game object, merging listed ones into it. It must
// not be in the list yet: it is appended below without a test for an existing entry.
void GameObject::AdoptUnlistedTransform(Transform& transform)
{
    for (size_t i = 0; i < m_Component.size();)
    {
        Transform* listed =
            IsTransformClass(m_Component[i].classID) ? ObjectCast<Transform>(ResolveEntry(i)) : nullptr;
        if (listed == nullptr || listed == &transform)
        {
            i++;
            continue;
        }
        // A damaged file may list another game object's transform here: it
        // leaves this list, and stays with its own game object.
        if (listed->GetGameObjectPtr() != this)
        {
            ErrorStringObject(("Game object '" + std::string(GetName()) +
                               "' lists a Transform of another game object. Removing it from the list!")
                                  .c_str(),
                              GetInstanceID());
            EraseEntry(i);
            continue;
        }
        ErrorStringObject(("Transform component is not the only one on game object '" +
                           std::string(GetName()) + "'. Removing the other one!")
                              .c_str(),
                          GetInstanceID());
        // The order matters: father and children move over first, then the entry goes, then the
        // object, so the list never names a deleted transform. The new transform keeps its own
        // position, rotation and scale.
        MoveTransformState(listed, &transform, false);
        EraseEntry(i);
        DeleteDroppedTransform(listed);
    }
    AddComponentToList(&transform);
    // The transform is always the first component.
    for (size_t i = 1; i < m_Component.size(); i++)
    {
        if (ResolveEntry(i) == &transform)
        {
            std::swap(m_Component[i], m_Component[0]);
            BumpMessageReceiversStamp();
            break;
        }
    }
}

// Leaves one transform at index 0. The first one found is kept and the others are merged into it,
// except where the two transform classes meet and the class decides. If there is none, a plain one
// is added.
void GameObject::EnsureSingleTransform(bool preferPlainTransform, bool force)
{
    Transform* kept = nullptr;
    size_t keptIndex = 0;
    // The two classes are weighed against each other once. After that, further transforms of
    // either class are merged into the kept one.
    bool mixedPairHandled = false;
    for (size_t i = 0; i < m_Component.size();)
    {
        if (!IsTransformClass(m_Component[i].classID))
        {
            i++;
            continue;
        }
        Transform* found = ObjectCast<Transform>(ResolveEntry(i));
        if (found == nullptr)
        {
            i++;
            continue;
        }
        const int32_t classID = found->GetClassID();
        if (found == kept)
        {
            // A second entry of the kept transform itself: only the entry goes.
            EraseEntry(i);
            continue;
        }
        if (kept == nullptr)
        {
            kept = found;
            keptIndex = i;
            i++;
            continue;
        }
        // The repair after loading leaves the objects of a file as they are.
        if (!force && IsPersistent())
            return;

        const int32_t keptClassID = kept->GetClassID();
        if (classID == keptClassID || mixedPairHandled)
        {
            // The kept transform holds on to its own position, rotation and scale and takes over
            // just the links.
            MoveTransformState(found, kept, false);
            EraseEntry(i);
            DeleteDroppedTransform(found);
            continue;
        }
        mixedPairHandled = true;
        // Without preferPlainTransform the RectTransform survives, whether it is listed first or
        // second. It takes the local values of the plain one, which is why the state moves with
        // values here.
        if (keptClassID == kClassIDRectTransform && !preferPlainTransform)
        {
            MoveTransformState(found, kept, true);
            EraseEntry(i);
            DeleteDroppedTransform(found);
            continue;
        }
        MoveTransformState(kept, found, true);
        EraseEntry(keptIndex);
        DeleteDroppedTransform(kept);
        kept = found;
        // Erasing the earlier entry moved the found one down: with the kept one at 0 and the found
        // one at 3, the found one is now at 2.
        keptIndex = i - 1;
        // The entry after the new kept one now sits at index i.
    }

    if (kept == nullptr)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!",
                          GetInstanceID());
        AddComponentUnchecked(*this, kClassIDTransform, nullptr, nullptr);
        // The list is searched again, because the place where the new transform landed is not
        // returned in a form used here.
        for (size_t i = 0; i < m_Component.size(); i++)
        {
            if (!IsTransformClass(m_Component[i].classID))
                continue;
            if (Transform* added = ObjectCast<Transform>(ResolveEntry(i)))
            {
                keptIndex = i;
                kept = added;
                break;
            }
        }
    }
    // Still null if the transform could not be added; then the list is left as it is.
    if (kept != nullptr && keptIndex != 0)
    {
        // The places of two entries change, and the receiver bits name places.
        BumpMessageReceiversStamp();
        ComponentEntry entry = m_Component[keptIndex];
        m_Component[keptIndex] = m_Component[0];
        m_Component[0] = entry;
    }
}

// -------------------------------------------------------------- transfer

template <class TransferFunction> void GameObject::TransferComponents(TransferFunction& transfer)
{
    const uint32_t kComponentListMetaFlags = 0x10041;
    const char* typeName = PPtrTypeString<Component>();
    // Reading and remapping may change any entry.
    BumpMessageReceiversStamp();
    // One branch per kind of transfer. Describing, reading and writing must agree on the layout, a
    // count followed by pairs of class number and link, or saved data could not be read back.
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        int32_t count = 0;
        // A sample pair that only serves to describe the element type; it does not enter the list.
        ComponentEntry element = {0, LazyObjectPtr()};
        transfer.BeginField("m_Component", "vector", &m_Component, kComponentListMetaFlags);
        transfer.BeginArray("Array", "Array", &count, kNoTransferFlags);
        transfer.BeginField("data", "pair", &element, kNoTransferFlags);
        transfer.Transfer(element.classID, "first");
        element.component.Transfer(transfer, "second", typeName);
        transfer.EndField();
        transfer.EndArray();
        transfer.EndField();
    }
    else if constexpr (TransferFunction::IsReading())
    {
        // The count comes from the stream, so it is checked against the bytes before anything is
        // allocated. Three entries need 36 bytes, 4 of each 12 being the class number; a count
        // that fails the check is taken as 0.
        int32_t count = 0;
        transfer.TransferBasicData(count);
        // Each entry takes 12 bytes of the stream.
        if (!transfer.GetCachedReader().CheckCount(count, 12))
            count = 0;
        m_Component.Resize((size_t)count, ComponentEntry{0, LazyObjectPtr()}, false);
        // The list could not be made long enough: it is emptied, so no entries are left that were
        // never filled.
        if (m_Component.size() != (size_t)count)
        {
            m_Component.ClearDealloc();
            return;
        }
        for (ComponentEntry& entry : m_Component)
        {
            transfer.Transfer(entry.classID, "first");
            entry.component.Transfer(transfer, "second", typeName);
        }
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        int32_t count = (int32_t)m_Component.size();
        transfer.TransferBasicData(count);
        for (ComponentEntry& entry : m_Component)
        {
            transfer.Transfer(entry.classID, "first");
            entry.component.Transfer(transfer, "second", typeName);
        }
    }
    else
    {
        // Any other transfer is shown just the links, for instance to remap them. The class
        // numbers are not part of it.
        transfer.PushMetaFlags(kComponentListMetaFlags);
        for (ComponentEntry& entry : m_Component)
            entry.component.Transfer(transfer, "second", typeName);
        transfer.PopMetaFlags();
    }
}

template <class TransferFunction> void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    // Nothing in the data records that the list was left out, so it has to be read with the same
    // flag it was written with.
    if ((transfer.GetFlags() & kSkipGameObjectLinks) == 0)
        TransferComponents(transfer);
    transfer.Transfer(m_Layer, "m_Layer");
    // The name passes through a std::string for the transfer and is copied back only when reading,
    // so the other transfers do not allocate it anew.
    std::string name = m_Name.c_str();
    transfer.Transfer(name, "m_Name");
    if (transfer.IsReading())
        m_Name.AssignText(name.c_str(), GetMemoryLabel(this));
    transfer.Transfer(m_Tag, "m_Tag");
    // Just the game object's own flag: whether it is active in the hierarchy depends on its
    // fathers and is computed after loading.
    transfer.Transfer(m_IsActive, "m_IsActive");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(GameObject)
} // namespace Velmo

// ------------------------------------------------------ transform merging

void DeleteDroppedTransform(Transform* dropped)
{
    // A damaged file may have other transforms link to the dropped one
    // without being its listed children (MoveTransformState moved those):
    // no link may outlive it.
    std::vector<Object*> transforms;
    Object::FindObjectsOfType(Transform::kClassID, &transforms);
    // Resolved links hold the address as an Object pointer, so the same conversion is made here
    // before words are compared.
    const uintptr_t word = reinterpret_cast<uintptr_t>(static_cast<Object*>(dropped));
    for (Object* object : transforms)
    {
        Transform* transform = static_cast<Transform*>(object);
        if (transform == dropped)
            continue;
        // The word of an unresolved link is no address, so that is ruled out before comparing.
        if (transform->m_Father.IsResolved() && transform->m_Father.GetWord() == word)
            transform->m_Father.SetObject(nullptr);
        // Counts down, so that erasing a child does not shift those still to be looked at.
        for (size_t i = transform->m_Children.size(); i-- > 0;)
        {
            if (transform->m_Children[i].IsResolved() && transform->m_Children[i].GetWord() == word)
                transform->EraseChildAt((int)i);
        }
    }
    // Comes last, when no loaded transform links to it any more.
    Object::Delete(dropped);
}

// Hands the place of one transform in the hierarchy to another that replaces it. Children that
// cannot be moved still name the old one as father; DeleteDroppedTransform, which the callers run
// next, clears those links.
void MoveTransformState(Transform* from, Transform* to, bool withValues)
{
    to->m_SendChangeMessage = from->m_SendChangeMessage;
    // Links are moved by hand below; damaged files may have linked the two
    // transforms into each other's chains, so no move may make a transform
    // its own ancestor.
    Transform::ForgetCheckedFatherChains();

    if (Transform* father = from->GetParent())
    {
        from->m_Father.SetObject(nullptr);
        // The new transform takes the same index in the father's list, so the order of the
        // siblings is kept.
        int index = father->FindChild(from);
        if (index >= 0)
        {
            // If the new transform already has a father, or is itself above this one, the old
            // entry is just removed; linking it would give it two places or close a circle.
            if (to->GetParent() == nullptr && !father->IsChildOfLoopSafe(to))
            {
                father->m_Children[(size_t)index].SetObject(to);
                to->m_Father.SetObject(father);
                // Whatever was cached for it and its children was worked out without this father.
                to->InvalidateCacheRecursive();
            }
            else
                father->EraseChildAt(index);
        }
    }

    for (int i = 0; i < from->GetChildrenCount(); i++)
    {
        Transform* child = from->GetChild(i);
        // Skips empty links, children the new transform already lists, and a child that is one of
        // its ancestors, which would otherwise become its own descendant.
        if (child == nullptr || to->FindChild(child) >= 0 || to->IsChildOfLoopSafe(child))
            continue;
        LazyObjectPtr* slot = to->m_Children.PushBack();
        if (slot == nullptr)
            continue;
        slot->SetObject(child);
        child->m_Father.SetObject(to);
        child->InvalidateCacheRecursive();
    }
    // Emptied after the loop, which reads the children by index. The old transform must not go on
    // listing children that now belong to the other.
    from->m_Children.ClearDealloc();

    if (withValues)
    {
        // The pending bits mark each copied value as changed, so that the change is still reported
        // for the new transform.
        to->m_LocalPosition = from->m_LocalPosition;
        to->m_PendingChangeMask |= kPositionChanged;
        to->m_LocalRotation = from->m_LocalRotation;
        to->m_LocalScale = from->m_LocalScale;
        to->m_PendingChangeMask |= kRotationChanged | kScaleChanged;
        // Derived from the local scale, so it follows the copy.
        to->RecalculateScaleClass();
    }
}

// Ties the active lists to the life of the class: InitializeClass creates them and CleanupClass
// deletes them along with the message registry.
VELMO_CLASS_PREREGISTRATION(GameObject,
                            Velmo::GameObject::PreRegister(&Velmo::GameObject::InitializeClass, nullptr,
                                                           &Velmo::GameObject::CleanupClass))
