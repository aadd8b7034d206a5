/*
 * Declares a control that keeps its settings, the raw input flags and the resulting visual state
 * in separate fields. Navigation, ColorBlock and SpriteState are held by value and handed out as
 * copies, so a caller changes one by editing the copy and passing it back through its setter.
 * AnimationTriggers is an object held by reference, so an edit through its getter reaches the
 * control directly. The inline flag setters only store; the visual state is a stored result that
 * the evaluate and transition methods are there to bring up to date.
 */
#pragma once
// VelmoEngine.UI.Selectable: the base of every interactive control. It keeps
// the registry of enabled controls, folds pointer, selection, interactable
// and canvas-group state into one visual state shown through a transition
// (colour tint of the target graphic, sprite swap, animator trigger), takes
// the event system's pointer, selection and move events, and finds the
// neighbour a move goes to, from explicit links or by a geometric search.
#include "Managed/VelmoEngine.UI/EventSystem/EventData.h"
#include "Managed/VelmoEngine.UI/EventSystem/UIBehaviour.h"
#include "Managed/VelmoEngine.UI/SelectableTypes.h"
#include "Managed/VelmoEngine/Animator.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
// Forward declarations are enough because these types appear here only behind pointers; code that
// reads their members needs the full definitions.
struct CanvasGroup;
struct RectTransform;
struct Sprite;
} // namespace VelmoEngine

namespace VelmoEngine::UI
{
struct Graphic;
struct Image;

struct Selectable : VelmoEngine::EventSystems::UIBehaviour
{
    NABRIX_CLASS_BODY(Selectable);
    using PointerEventData = VelmoEngine::EventSystems::PointerEventData;
    using BaseEventData = VelmoEngine::EventSystems::BaseEventData;
    using AxisEventData = VelmoEngine::EventSystems::AxisEventData;
    using SelectableList = System::Collections::Generic::List<Selectable*>;
    using CanvasGroupList = System::Collections::Generic::List<VelmoEngine::CanvasGroup*>;

    // One choice at a time, not a bit set: 3 means Animation, not ColorTint (1) together with
    // SpriteSwap (2).
    enum class Transition : int32_t
    {
        None = 0,
        ColorTint = 1,
        SpriteSwap = 2,
        Animation = 3,
    };
    enum class SelectionState : int32_t
    {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Disabled = 3,
    };

    // Static, so all controls share this one list, and its elements are plain pointers.
    static SelectableList* s_List;

    Navigation m_Navigation;
    Transition m_Transition;
    ColorBlock m_Colors;
    SpriteState m_SpriteState;
    nabrix::Ref<AnimationTriggers> m_AnimationTriggers;
    bool m_Interactable;
    nabrix::Ref<Graphic> m_TargetGraphic;
    // Kept apart from m_Interactable so that a group's answer does not overwrite the control's own
    // setting.
    bool m_GroupsAllowInteraction;
    // A stored result, not computed on reading. After set_isPointerDown(true) on a control in
    // Normal, get_currentSelectionState still returns Normal until the state is evaluated again.
    SelectionState m_CurrentSelectionState;
    nabrix::Ref<CanvasGroupList> m_CanvasGroupCache;
    // The three flags are independent inputs: their eight combinations have to be reduced to the
    // four values of SelectionState.
    bool m_IsPointerInside;
    bool m_IsPointerDown;
    bool m_HasSelection;

    void Ctor();

    // ---- properties
    static SelectableList* get_allSelectables();
    // Returns a copy: calling set_mode on the result leaves the control's own m_Navigation as it
    // was.
    Navigation get_navigation() { return m_Navigation; }
    void set_navigation(Navigation value);
    Transition get_transition() { return m_Transition; }
    void set_transition(Transition value);
    ColorBlock get_colors() { return m_Colors; }
    void set_colors(ColorBlock value);
    SpriteState get_spriteState() { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    nabrix::Ref<AnimationTriggers> get_animationTriggers() { return m_AnimationTriggers; }
    void set_animationTriggers(AnimationTriggers* value);
    nabrix::Ref<Graphic> get_targetGraphic() { return m_TargetGraphic; }
    void set_targetGraphic(Graphic* value);
    // Reports the control's own setting alone, so it can be true while m_GroupsAllowInteraction is
    // false.
    bool get_interactable() { return m_Interactable; }
    void set_interactable(bool value);
    nabrix::Ref<Image> get_image();
    void set_image(Image* value);
    // The Animator of the game object, or null.
    nabrix::Ref<VelmoEngine::Animator> get_animator();
    SelectionState get_currentSelectionState() { return m_CurrentSelectionState; }
    bool get_isPointerInside() { return m_IsPointerInside; }
    void set_isPointerInside(bool value) { m_IsPointerInside = value; }
    bool get_isPointerDown() { return m_IsPointerDown; }
    void set_isPointerDown(bool value) { m_IsPointerDown = value; }
    bool get_hasSelection() { return m_HasSelection; }
    void set_hasSelection(bool value) { m_HasSelection = value; }

    // ---- life cycle (overrides of UIBehaviour)
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDidApplyAnimationProperties();
    void OnCanvasGroupChanged();

    // ---- virtual operations
    bool IsInteractable();
    void InstantClearState();
    void DoStateTransition(SelectionState state, bool instant);
    nabrix::Ref<Selectable> FindSelectableOnLeft();
    nabrix::Ref<Selectable> FindSelectableOnRight();
    nabrix::Ref<Selectable> FindSelectableOnUp();
    nabrix::Ref<Selectable> FindSelectableOnDown();
    void OnMove(AxisEventData* eventData);
    void OnPointerDown(PointerEventData* eventData);
    void OnPointerUp(PointerEventData* eventData);
    void OnPointerEnter(PointerEventData* eventData);
    void OnPointerExit(PointerEventData* eventData);
    void OnSelect(BaseEventData* eventData);
    void OnDeselect(BaseEventData* eventData);
    void Select();

    // ---- the rest
    nabrix::Ref<Selectable> FindSelectable(Vector3 dir);
    static Vector3 GetPointOnRectEdge(VelmoEngine::RectTransform* rect, Vector2 dir);
    void Navigate(AxisEventData* eventData, Selectable* sel);
    bool IsPressed();
    // The event is unnamed and not read, so the answer is that of the overload without arguments,
    // even for a null event.
    bool IsPressed(BaseEventData*) { return IsPressed(); }
    bool IsHighlighted(BaseEventData* eventData);
    void UpdateSelectionState(BaseEventData* eventData);
    void EvaluateAndTransitionToSelectionState(BaseEventData* eventData);
    void InternalEvaluateAndTransitionToSelectionState(bool instant);
    void StartColorTween(Color targetColor, bool instant);
    void DoSpriteSwap(VelmoEngine::Sprite* newSprite);
    void TriggerAnimation(System::String* triggername);
    void OnSetProperty();
};
} // namespace VelmoEngine::UI

// Stands after the class because a nested enum can't be named before its enclosing class has been
// defined.
NABRIX_DECLARE_ENUM(VelmoEngine::UI::Selectable::Transition);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::Selectable::SelectionState);
