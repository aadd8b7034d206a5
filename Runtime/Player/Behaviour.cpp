/*
 * Keeps a behaviour's registration in step with its enabled flag and its game object's active
 * state. SetEnabled and AwakeAfterLoad both work out that state and pass it to UpdateEnabledState,
 * which calls the subclass's AddToManager or RemoveFromManager when the registration has to
 * change. Deactivate unregisters directly.
 */
#include "Runtime/Player/Behaviour.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/BehaviourManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

// Starts enabled but unregistered, since construction calls no manager.
Behaviour::Behaviour(MemoryLabel label, ObjectCreationMode mode)
    : Velmo::Component(label, mode), m_Enabled(1), m_IsAddedToManager(false)
{
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == (m_Enabled != 0))
        return;
    m_Enabled = enabled ? 1 : 0;
    Velmo::GameObject* go = GetGameObjectPtr();
    // A behaviour without a game object counts as inactive, so enabling it changes the flag and
    // registers nothing.
    UpdateEnabledState(go != nullptr && go->IsActiveInHierarchy());
}

void Behaviour::UpdateEnabledState(bool gameObjectActive)
{
    const bool enabled = m_Enabled != 0;
    if (gameObjectActive && enabled)
    {
        if (!m_IsAddedToManager)
        {
            // Set before the call, so a nested UpdateEnabledState from AddToManager cannot
            // register it twice.
            m_IsAddedToManager = true;
            AddToManager();
        }
        return;
    }
    if (m_IsAddedToManager)
    {
        m_IsAddedToManager = false;
        RemoveFromManager();
    }
}

void Behaviour::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    Velmo::GameObject* go = GetGameObjectPtr();
    UpdateEnabledState(go != nullptr && go->IsActiveInHierarchy());
}

void Behaviour::Deactivate(int operation)
{
    // m_Enabled is left as it was, so a later activation can register the behaviour again.
    if (m_IsAddedToManager)
    {
        m_IsAddedToManager = false;
        RemoveFromManager();
    }
    Super::Deactivate(operation);
}

template <class TransferFunction> void Behaviour::Transfer(TransferFunction& transfer)
{
    // The base class's fields come first; this order is part of the serialized layout.
    Super::Transfer(transfer);
    // Meta flags 257: shown as a toggle, and the stream aligns after it.
    transfer.Transfer(m_Enabled, "m_Enabled", 257);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

// Subclasses call the base transfer from their own files.
template void Behaviour::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
template void Behaviour::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void Behaviour::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);
template void Behaviour::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);

VELMO_CLASS_PREREGISTRATION(Behaviour, Behaviour::PreRegister(&Behaviour::InitializeClass, nullptr,
                                                              &Behaviour::CleanupClass))
