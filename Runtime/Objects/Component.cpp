#include "Runtime/Objects/Component.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"

namespace Velmo
{
Component::Component(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

GameObject* Component::GetGameObjectPtr() const
{
    // The owner is only ever stored resolved to a game object (a link read
    // from a file becomes resolved only once it names one): a resolved link
    // needs no class check.
    if (m_GameObject.IsResolved())
        return static_cast<GameObject*>(reinterpret_cast<Object*>(m_GameObject.GetWord()));
    return m_GameObject.Resolve<GameObject>();
}

void Component::SetGameObjectInternal(GameObject* gameObject)
{
    m_GameObject.SetObject(gameObject);
}

void Component::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Loads the owner now, so the reference is a pointer from here on.
    GetGameObjectPtr();
}

const char* Component::GetName() const
{
    if (GameObject* go = GetGameObjectPtr())
        return go->GetName();
    return GetClassName().c_str();
}

void Component::SetName(const char* name)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SetName(name);
}

void Component::SendMessage(const ScriptMessageId& message, MessageData& data)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SendMessage(message, data);
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    if (go->GetComponentIndex(this) >= 0)
        return;
    ErrorStringObject(FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.",
                                   GetClassName().c_str())
                          .c_str(),
                      go->GetInstanceID());
    if (Transform* transform = ObjectCast<Transform>(this))
        go->AdoptUnlistedTransform(*transform);
    else
        go->AddComponentToList(this);
}

template <class TransferFunction> void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // In-memory copies re-link owners themselves.
    if ((transfer.GetFlags() & kSkipGameObjectLinks) == 0)
        m_GameObject.Transfer(transfer, "m_GameObject", PPtrTypeString<GameObject>(), 0x10041);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Component)
} // namespace Velmo

// Derived classes (Transform, ...) call the base transfer from their own
// files.
namespace Velmo
{
template void Component::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
template void Component::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void Component::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);
template void Component::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);
} // namespace Velmo

VELMO_CLASS_PREREGISTRATION(Component, Velmo::Component::PreRegister())
