/*
 * Turns a group's alpha and flags into a hierarchy message and a product of alphas. A change of
 * alpha or of the ignore flag, a new parent, a load or a manager add or remove ends in
 * NotifyGroupChanged, which sends kOnCanvasGroupChanged downwards. Canvas renderers answer by
 * marking themselves, and call GetCanvasGroupAlpha later to read the groups above them.
 */
#include "Runtime/UI/CanvasGroup.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/UI/Canvas.h"

#include <algorithm>

namespace UI
{
namespace
{
constexpr int kMetaFlagEditorColor = 2048;

void HandleParentChanged(Object* receiver, int, MessageData&)
{
    static_cast<CanvasGroup*>(receiver)->NotifyGroupChanged();
}
} // namespace

CanvasGroup::CanvasGroup(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Alpha(1), m_Interactable(true), m_BlocksRaycasts(true),
      m_IgnoreParentGroups(false)
{
}

void CanvasGroup::InitializeClass()
{
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformParentChanged, &HandleParentChanged, 0);
}

template <class TransferFunction> void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha", kMetaFlagEditorColor);
    transfer.Transfer(m_Interactable, "m_Interactable", kMetaFlagEditorColor);
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts", kMetaFlagEditorColor);
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups", kMetaFlagEditorColor);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(CanvasGroup)

void CanvasGroup::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Only a mode with both bits 1 and 4 set stays silent: 5 and 7 send nothing, while 0, 1 and 4
    // notify.
    if ((awakeMode & 5) != 5)
        NotifyGroupChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // Clamps the field directly instead of through SetAlpha, so no message leaves from here.
    m_Alpha = std::clamp(m_Alpha, 0.0f, 1.0f);
}

void CanvasGroup::AddToManager()
{
    NotifyGroupChanged();
}

void CanvasGroup::RemoveFromManager()
{
    NotifyGroupChanged();
}

void CanvasGroup::SetAlpha(float alpha)
{
    m_Alpha = std::clamp(alpha, 0.0f, 1.0f);
    NotifyGroupChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool value)
{
    m_IgnoreParentGroups = value;
    NotifyGroupChanged();
}

void CanvasGroup::NotifyGroupChanged()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    MessageData data;
    go->GetTransform()->SendMessageToHierarchy(kOnCanvasGroupChanged, data);
}

float GetCanvasGroupAlpha(Transform* transform, Transform* stop, float startAlpha)
{
    float result = 1;
    for (Transform* t = transform; t != nullptr && t != stop; t = t->GetParent())
    {
        Velmo::GameObject* go = t->GetGameObjectPtr();
        if (go == nullptr)
            continue;
        auto* group = static_cast<CanvasGroup*>(go->QueryComponentByExactClassID(CanvasGroup::kClassID));
        if (group == nullptr || !group->GetEnabled())
            continue;
        result *= group->GetAlpha();
        // This group's own alpha still counts, but everything above it, startAlpha included, is
        // left out.
        if (group->GetIgnoreParentGroups())
            return result;
    }
    return result * startAlpha;
}
} // namespace UI

VELMO_CLASS_PREREGISTRATION(CanvasGroup, UI::CanvasGroup::PreRegister(&UI::CanvasGroup::InitializeClass))
