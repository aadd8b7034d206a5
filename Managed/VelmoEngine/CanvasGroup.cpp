/*
 * Registers the canvas group and forwards its three flags to engine internal calls. It also
 * answers UI hit tests as a raycast filter, by reading one of those flags afresh for each
 * question.
 */
#include "Managed/VelmoEngine/CanvasGroup.h"

#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::CanvasGroup;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_CLASS(CanvasGroup, VelmoEngine::Component, "VelmoEngine", "VelmoEngine", "CanvasGroup")
{
    b.Flags(nabrix::kTypeAttrSealed);
    // The C++ struct derives from Component and not from the filter interface, so this line is
    // what makes the group a filter to the type system. Calls made through the interface then
    // reach the IsRaycastLocationValid registered below.
    b.Implements<VelmoEngine::ICanvasRaycastFilter>();
    b.Method<&CanvasGroup::get_interactable>("get_interactable").Attribute<WrapperlessIcall>();
    b.Method<&CanvasGroup::get_blocksRaycasts>("get_blocksRaycasts").Attribute<WrapperlessIcall>();
    b.Method<&CanvasGroup::get_ignoreParentGroups>("get_ignoreParentGroups").Attribute<WrapperlessIcall>();
    b.Method<&CanvasGroup::IsRaycastLocationValid>("IsRaycastLocationValid");
}

bool CanvasGroup::get_interactable()
{
    static nabrix::InternalCall<bool(CanvasGroup*)> icall(kInternalCallLookup_CanvasGroup_get_interactable);
    return icall(this);
}

bool CanvasGroup::get_blocksRaycasts()
{
    static nabrix::InternalCall<bool(CanvasGroup*)> icall(kInternalCallLookup_CanvasGroup_get_blocksRaycasts);
    return icall(this);
}

bool CanvasGroup::get_ignoreParentGroups()
{
    static nabrix::InternalCall<bool(CanvasGroup*)> icall(
        kInternalCallLookup_CanvasGroup_get_ignoreParentGroups);
    return icall(this);
}

// The parameters stay unnamed because the answer does not depend on them, but they must remain for
// the signature to match the interface.
bool CanvasGroup::IsRaycastLocationValid(Vector2, Camera*)
{
    return get_blocksRaycasts();
}
