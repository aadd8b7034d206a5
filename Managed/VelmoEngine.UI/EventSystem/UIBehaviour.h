#pragma once
// VelmoEngine.EventSystems.UIBehaviour: the base class of every behaviour of
// the UI. The engine calls its hooks by name as script messages; subclasses
// override the ones they need (and C++ callers reach the most-derived one
// through nabrix::CallVirtual).
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine::EventSystems
{
struct UIBehaviour : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(UIBehaviour);

    void Awake() {}
    void OnEnable() {}
    void Start() {}
    void OnDisable() {}
    void OnDestroy() {}
    // Enabled, active and enabled, and on a game object active in the
    // hierarchy, tested in that order.
    bool IsActive();
    void OnRectTransformDimensionsChange() {}
    void OnBeforeTransformParentChanged() {}
    void OnTransformParentChanged() {}
    void OnDidApplyAnimationProperties() {}
    void OnCanvasGroupChanged() {}
    // The behaviour's engine object is gone.
    bool IsDestroyed();

    // The most-derived IsActive of any UI behaviour.
    static bool IsActiveVirtual(UIBehaviour* behaviour)
    {
        return nabrix::CallVirtual<&UIBehaviour::IsActive>(behaviour);
    }
};
} // namespace VelmoEngine::EventSystems
