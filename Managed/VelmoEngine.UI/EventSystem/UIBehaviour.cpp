/*
 * Registers the abstract UI base behaviour with the runtime and supplies its two state queries,
 * IsActive and IsDestroyed.
 */
#include "Managed/VelmoEngine.UI/EventSystem/UIBehaviour.h"

#include "Managed/VelmoEngine/GameObject.h"

using VelmoEngine::EventSystems::UIBehaviour;

NABRIX_DEFINE_CLASS(UIBehaviour, VelmoEngine::ScriptBehaviour, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "UIBehaviour")
{
    // The family flag gives the hooks protected access; IsActive and IsDestroyed are registered
    // without it.
    constexpr uint16_t kProtected = nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig;
    b.Flags(nabrix::kTypeAttrAbstract);
    b.Virtual<&UIBehaviour::Awake>("Awake", kProtected);
    b.Virtual<&UIBehaviour::OnEnable>("OnEnable", kProtected);
    b.Virtual<&UIBehaviour::Start>("Start", kProtected);
    b.Virtual<&UIBehaviour::OnDisable>("OnDisable", kProtected);
    b.Virtual<&UIBehaviour::OnDestroy>("OnDestroy", kProtected);
    b.Virtual<&UIBehaviour::IsActive>("IsActive");
    b.Virtual<&UIBehaviour::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kProtected);
    b.Virtual<&UIBehaviour::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged", kProtected);
    b.Virtual<&UIBehaviour::OnTransformParentChanged>("OnTransformParentChanged", kProtected);
    b.Virtual<&UIBehaviour::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kProtected);
    b.Virtual<&UIBehaviour::OnCanvasGroupChanged>("OnCanvasGroupChanged", kProtected);
    b.Method<&UIBehaviour::IsDestroyed>("IsDestroyed");
}

bool UIBehaviour::IsActive()
{
    // The tests short-circuit, so a disabled behaviour answers false without reaching for its game
    // object.
    return get_enabled() && get_isActiveAndEnabled() && get_gameObject()->get_activeInHierarchy();
}

bool UIBehaviour::IsDestroyed()
{
    // The engine's equality reports null once the engine object is gone, even though this managed
    // object still exists; a raw comparison of the pointer with nullptr could not tell.
    return VelmoEngine::Object::op_Equality(this, nullptr);
}
