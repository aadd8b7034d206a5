#pragma once
// VelmoEngine.UI.LayoutRebuilder: what marks layout for rebuilding. A change
// that affects layout calls MarkLayoutForRebuild with its rect transform;
// the topmost rect transform reachable through enabled layout groups (the
// layout root) is queued once with the canvas update registry.
#include "Managed/VelmoEngine.UI/CanvasUpdateRegistry.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
struct Component;
struct RectTransform;
} // namespace VelmoEngine

namespace VelmoEngine::UI
{
// A value record, boxed when queued; two rebuilders of one root are equal.
struct LayoutRebuilder
{
    NABRIX_CLASS_BODY(LayoutRebuilder);
    using ComponentList = System::Collections::Generic::List<VelmoEngine::Component*>;

    nabrix::Ref<VelmoEngine::RectTransform> m_ToRebuild;

    void Ctor(VelmoEngine::RectTransform* controller) { m_ToRebuild = controller; }

    static void MarkLayoutForRebuild(VelmoEngine::RectTransform* rect);
    static void MarkLayoutRootForRebuild(VelmoEngine::RectTransform* controller);
    static void StripDisabledBehavioursFromList(ComponentList* components);
    static bool ValidLayoutGroup(VelmoEngine::RectTransform* parent);
    static bool ValidController(VelmoEngine::RectTransform* layoutRoot);

    // Called by the engine for a rect transform that was loaded or
    // deactivated: whatever drives it lays it out again.
    static void ReapplyDrivenProperties(VelmoEngine::RectTransform* driven);

    // ICanvasElement. In the Layout stage: horizontal sizes bottom-up, then
    // horizontal placement top-down, then the same vertically, so heights
    // may depend on the widths just set.
    void Rebuild(CanvasUpdate executing);
    nabrix::Ref<VelmoEngine::Transform> get_transform();
    bool IsDestroyed();

    bool Equals(LayoutRebuilder other);
    bool Equals(System::Object* other);
    int32_t GetHashCode();
    System::String* ToString();

    // The passes over a subtree. A calculation visits children before the
    // object's own elements and stops at objects without layout elements;
    // a control pass runs self controllers before the object's other
    // controllers, then the children, and stops at objects without
    // controllers.
    using Action = void (*)(VelmoEngine::Component* component);
    static void PerformLayoutCalculation(VelmoEngine::RectTransform* rect, Action action);
    static void PerformLayoutControl(VelmoEngine::RectTransform* rect, Action action);
};
} // namespace VelmoEngine::UI
