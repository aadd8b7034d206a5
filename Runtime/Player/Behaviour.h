#pragma once
// Behaviour: a component that can be enabled and disabled. It is registered
// with its behaviour manager(s) exactly while it is enabled and its game
// object is active in the hierarchy (after it was awakened); subclasses choose
// the managers and the queue index in AddToManager / RemoveFromManager.
#include "Runtime/Objects/Component.h"

enum BehaviourCallKind : int;
struct BehaviourDirectCall;

class Behaviour : public Velmo::Component
{
    VELMO_DECLARE_ABSTRACT_OBJECT(Behaviour, 8, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Behaviour(MemoryLabel label, ObjectCreationMode mode);

    // Class callbacks: the behaviour managers live between them.
    static void InitializeClass();
    static void CleanupClass();

    // Called by the managers; empty here.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    // The call of that kind as a direct call, when the behaviour has one that
    // stays right until its managers are told otherwise (ForgetDirectCall of
    // its node); false by default: the manager calls the operation.
    virtual bool GetDirectCall(BehaviourCallKind kind, BehaviourDirectCall& call)
    {
        (void)kind;
        (void)call;
        return false;
    }
    // Changes m_Enabled and, on a change, registers or unregisters the
    // behaviour according to its game object's state.
    virtual void SetEnabled(bool enabled);
    // The subclass registers itself with its manager(s) / unregisters.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_IsAddedToManager; }
    // Registers or unregisters so that the behaviour is registered exactly
    // when gameObjectActive and enabled.
    void UpdateEnabledState(bool gameObjectActive);

private:
    uint8_t m_Enabled;
    bool m_IsAddedToManager;
};
