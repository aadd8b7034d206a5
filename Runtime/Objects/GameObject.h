#pragma once
// GameObject: the container of the scene. A named object with a layer, a tag
// and an own active flag, holding an ordered list of components of which the
// first is its Transform (or RectTransform). Active game objects sit in one of
// two lists (tagged and untagged) that tag searches walk.
#include "Runtime/Core/InternedName.h"
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Objects/Component.h"

class Transform;
class AwakeQueue;

namespace Velmo
{
class GameObject;

// Membership of a game object in one of the active lists.
struct ActiveListNode
{
    ActiveListNode* prev = nullptr;
    ActiveListNode* next = nullptr;
    GameObject* owner = nullptr;
    bool IsLinked() const { return next != nullptr; }
    void Unlink();
    // Inserts before head, that is as the newest member of head's list.
    void InsertBefore(ActiveListNode& head);
};

// The two circular lists of active game objects; searches walk them from the
// oldest member to the newest.
struct ActiveGameObjectLists
{
    ActiveListNode tagged;
    ActiveListNode untagged;
};
// Null outside the class's initialisation and clean-up.
ActiveGameObjectLists* GetActiveGameObjectLists();

class GameObject : public EditorExtension
{
    VELMO_DECLARE_OBJECT(GameObject, 1, EditorExtension)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    struct ComponentEntry
    {
        int32_t classID;
        LazyObjectPtr component;
    };
    typedef LabeledArray<ComponentEntry> ComponentList;

    GameObject(MemoryLabel label, ObjectCreationMode mode);
    ~GameObject() override;

    // Class callbacks: the active lists live between them.
    static void InitializeClass();
    static void CleanupClass();

    // What the classes' InitializeClass callbacks call to install their
    // message handlers (the message registry's InstallMessageHandler and
    // InstallDefaultMessageHandler).
    static void InstallMessageRegistry(int32_t classID, const ScriptMessageId& message,
                                       void (*handler)(Object* receiver, int messageID, MessageData& data),
                                       int parameterKind);
    static void
    InstallDefaultMessageHandler(int32_t classID,
                                 void (*handler)(Object* receiver, int messageID, MessageData& data),
                                 bool (*query)(Object* receiver, int messageID, MessageData& data));

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;

    // ---- components ----
    int GetComponentCount() const { return (int)m_Component.size(); }
    Component* GetComponentAtIndex(int index);
    int32_t GetComponentClassIDAtIndex(int index) const { return m_Component[(size_t)index].classID; }
    int GetComponentIndex(const Component* component);
    Transform* GetTransform();
    Component* QueryComponentByClassID(int32_t classID);
    Component* QueryComponentByExactClassID(int32_t classID);
    template <class T> T* QueryComponent() { return static_cast<T*>(QueryComponentByClassID(T::kClassID)); }
    int CountComponentsDerivedFrom(int32_t classID) const;
    Component* FindConflictingComponent(int32_t classID);

    void AddComponentToList(Component* component);
    void AppendComponentEntry(Component* component);
    void RemoveComponentAtIndex(int index);
    void EnsureSingleTransform(bool preferPlainTransform, bool force);
    // Lists a transform of a damaged file that names this game object as its
    // owner though the list left it out. A game object walks its hierarchy
    // through one transform only, so any transform listed before is merged
    // into this one (its links move here) and deleted.
    void AdoptUnlistedTransform(Transform& transform);

    // ---- messages ----
    void SendMessage(const ScriptMessageId& message, MessageData& data);
    // A class whose handler of "OnTransformChanged" can, for some masks, be
    // replaced by a direct call: canFollow(receiver, mask) tells, without any
    // effect, whether follow(receiver, mask) (nothing, when follow is null)
    // does exactly what the handler would, and that follow neither adds nor
    // removes components nor switches a registry bit. A change walk reaches
    // every transform below a moved one; a game object whose receivers all
    // follow the change is not sent the message. Only the exact class is
    // followed: a class derived from it gets the message.
    struct TransformChangeFollower
    {
        bool (*canFollow)(Object* receiver, int mask);
        void (*follow)(Object* receiver, int mask);
    };
    static void RegisterTransformChangeFollower(int32_t classID, TransformChangeFollower follower);
    // Sends "OnTransformChanged" with mask, or, when every receiver can follow
    // it, lets them follow it directly: the same effects in the same order.
    // When the receivers are all followers, keepIn (this game object's
    // transform the change is about) keeps them for FollowKeptReceivers.
    void SendTransformChangedMessage(int mask, Transform* keepIn = nullptr);
    // Lets the receivers transform keeps follow mask, as
    // SendTransformChangedMessage would; false, with no effect, when one of
    // them cannot (the message is then sent). Only while the kept stamp is
    // the message receivers' stamp.
    static bool FollowKeptReceivers(Transform& transform, int mask);

    // GetTransform's answer when the transform is the first component and
    // resolved (as it almost always is), else null.
    Transform* GetTransformIfFirst();

    // Start loading, a few objects before a loop gets there, what it reads
    // of this game object: its own fields; once those are in, its component
    // list; once that is in, the component at its head (the transform). Each
    // reads only what the step before loaded, resolves nothing and changes
    // nothing. (Inlined where called: a call whose only effect is a prefetch
    // may be dropped by the compiler.)
    __attribute__((always_inline)) void PrefetchFields() const
    {
        __builtin_prefetch(&m_Component);
        __builtin_prefetch(&m_ActiveCache);
    }
    __attribute__((always_inline)) void PrefetchComponentList() const
    {
        if (m_Component.size() != 0)
            __builtin_prefetch(m_Component.begin());
    }
    __attribute__((always_inline)) void PrefetchHeadComponent() const
    {
        if (m_Component.size() == 0 || !m_Component[0].component.IsResolved())
            return;
        const char* head = reinterpret_cast<const char*>(m_Component[0].component.GetWord());
        if (head == nullptr)
            return;
        // A transform's class, local values, links and bytes.
        __builtin_prefetch(head);
        __builtin_prefetch(head + 64);
        __builtin_prefetch(head + 128);
    }

private:
    // Works out m_ChangeReceiversKind and m_ChangeFollowerBits.
    void FindChangeReceivers();

public:
    bool WillHandleMessage(const ScriptMessageId& message);
    void UpdateMessageMask();
    int GetSupportedMessages() const { return m_SupportedMessages; }

    // ---- activation ----
    bool IsActive() const { return m_IsActive; }
    bool IsActiveInHierarchy();
    // Moves before any game object's answer to IsActiveInHierarchy can
    // change (the only place a known answer changes is the start of an
    // activation step): an answer kept with the stamp holds while it stands.
    static uint64_t GetActivationStamp() { return s_ActivationStamp; }
    void SetActive(bool active);
    void Activate();
    void Deactivate(int operation);
    void UpdateActivation(int operation);
    // After a change of father: whether the activity of the hierarchy below
    // is now up to date (false when this game object's was never asked).
    bool RefreshActivationAfterReparent();
    void UpdateActiveListMembership();
    bool IsActivating() const { return m_IsActivating; }
    // Whether an activation walk (UpdateActivation) is running anywhere. Only
    // inside one can a component still registered as active sit on a game
    // object that is no longer active in the hierarchy (its OnDisable has not
    // run yet); outside, the two always agree.
    static bool IsAnyActivationRunning() { return s_ActivationWalks != 0; }
    bool IsDestroying() const { return m_IsDestroying; }
    void MarkBeingDestroyed();
    bool IsInActiveList() const { return m_ActiveNode.IsLinked(); }

    // ---- layer and tag ----
    uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(int layer);
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag) { m_Tag = tag; }
    void SetIsStatic(bool) {}

    const ComponentList& GetComponentList() const { return m_Component; }

private:
    friend struct ActiveListNode;
    template <class TransferFunction> void TransferComponents(TransferFunction& transfer);
    // Activation of one game object of a hierarchy, before its children
    // (false: it is already being activated) and after them.
    bool BeginActivation(bool& changed, bool& nowActive);
    void FinishActivation(int operation, ::AwakeQueue& queue, bool changed, bool nowActive);
    Component* ResolveEntry(size_t index);
    void EraseEntry(size_t index);
    void RepairEntryClass(size_t index, Component& component);

    ComponentList m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    // 0 not active, 1 active, 255 not yet known.
    uint8_t m_ActiveCache;
    bool m_IsDestroying;
    bool m_IsActivating;
    int32_t m_SupportedMessages;
    // What SendTransformChangedMessage found the receivers of the change to
    // be, while m_ChangeReceiversStamp is the message receivers' stamp: all
    // followers, at the component indices of m_ChangeFollowerBits (1), or
    // not (2).
    uint8_t m_ChangeReceiversKind = 0;
    uint32_t m_ChangeFollowerBits = 0;
    uint64_t m_ChangeReceiversStamp = 0;
    InternedName m_Name;
    ActiveListNode m_ActiveNode;
    static int s_ActivationWalks;
    static uint64_t s_ActivationStamp;
};

inline GameObject* Component::GetGameObjectIfResolved() const
{
    if (!m_GameObject.IsResolved())
        return nullptr;
    return static_cast<GameObject*>(reinterpret_cast<Object*>(m_GameObject.GetWord()));
}
} // namespace Velmo

// Moves the hierarchy links (and, withValues, the local values) of a
// transform that is being dropped to the one that is kept.
void MoveTransformState(Transform* from, Transform* to, bool withValues);
// Deletes a transform EnsureSingleTransform dropped, after clearing every
// link another transform still holds to it.
void DeleteDroppedTransform(Transform* dropped);
