#pragma once
// Component: the base of everything that can be attached to a game object.
// It holds the back reference to its owner and the four operations through
// which the game object informs it: which messages it wants, that this
// interest changed, that it is about to be destroyed, and that it is being
// deactivated.
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/PPtr.h"

struct MessageData;
class ScriptMessageId;

// Kinds passed to Component::Deactivate.
enum DeactivateOperation
{
    kNormalDeactivate = 0,
    kWillDestroySingleComponentDeactivate = 2,
    kWillDestroyGameObjectDeactivate = 3,
};

// Awake modes passed to AwakeAfterLoad.
enum AwakeFromLoadMode
{
    kInactiveComponentAwake = 0,
    kDidLoadFromDisk = 1,
    kDidLoadThreaded = 3,
    kInstantiateOrCreateFromCodeAwake = 4,
    kActivateAwake = 8,
};

namespace Velmo
{
class GameObject;

class Component : public EditorExtension
{
    VELMO_DECLARE_OBJECT(Component, 2, EditorExtension)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Component(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    const char* GetName() const override;
    void SetName(const char* name) override;

    // Bits of the game object's message mask this component wants.
    virtual int GetMessageInterestMask() { return 0; }
    // Called with the game object's new message mask whenever it changes.
    virtual void MessageInterestChanged(int mask) { (void)mask; }
    // Called once before the component is deleted, and on every component of
    // a game object whose destruction begins.
    virtual void BeforeDestroy() {}
    // The component stops being active (DeactivateOperation).
    virtual void Deactivate(int operation) { (void)operation; }

    // The owner, resolved (null while not attached).
    GameObject* GetGameObjectPtr() const;
    GameObject& GetGameObject() const { return *GetGameObjectPtr(); }
    // The owner when its link is resolved already, else null: nothing is
    // resolved, so a loop may read it ahead of the objects it is visiting
    // (defined in GameObject.h).
    GameObject* GetGameObjectIfResolved() const;
    // Sets the back reference only; the game object's list is not touched.
    void SetGameObjectInternal(GameObject* gameObject);
    InstanceID GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }

    // Sends to every component of the owner that handles the message.
    void SendMessage(const ScriptMessageId& message, MessageData& data);

private:
    mutable LazyObjectPtr m_GameObject;
};
} // namespace Velmo
