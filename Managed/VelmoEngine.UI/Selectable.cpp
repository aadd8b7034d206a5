/*
 * Gives interactive controls their visual state and lets directional moves pass the selection
 * between them. Event handlers record three facts (pointer inside, pointer down, selected),
 * UpdateSelectionState turns them into m_CurrentSelectionState, and DoStateTransition shows the
 * result as a tint, a sprite or an animation trigger. Disabled is laid over that state at the
 * moment of showing, so the underlying state survives while interaction is off. Enabled controls
 * stand in one static list, joined in OnEnable and left in OnDisable, which FindSelectable
 * searches for the best neighbour. Steps that derived controls may replace are reached through
 * CallVirtual.
 */
#include "Managed/VelmoEngine.UI/Selectable.h"

#include "Managed/VelmoEngine.UI/ControlAttributes.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine.UI/Graphic.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/SetPropertyUtility.h"
#include "Managed/VelmoEngine/CanvasGroup.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Controls = VelmoEngine::UI::Controls;
using VelmoEngine::Color;
using VelmoEngine::Quaternion;
using VelmoEngine::Rect;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::EventSystems::BaseEventData;
using VelmoEngine::EventSystems::EventSystem;
using VelmoEngine::EventSystems::IDeselectHandler;
using VelmoEngine::EventSystems::IMoveHandler;
using VelmoEngine::EventSystems::InputButton;
using VelmoEngine::EventSystems::IPointerDownHandler;
using VelmoEngine::EventSystems::IPointerEnterHandler;
using VelmoEngine::EventSystems::IPointerExitHandler;
using VelmoEngine::EventSystems::IPointerUpHandler;
using VelmoEngine::EventSystems::ISelectHandler;
using VelmoEngine::EventSystems::MoveDirection;
using VelmoEngine::Serialization::FormerlySerializedAsAttribute;
using VelmoEngine::UI::Image;
using VelmoEngine::UI::Navigation;
using VelmoEngine::UI::Selectable;
using VelmoEngine::UI::Controls::Formerly;
using EngineObject = VelmoEngine::Object;

namespace
{
// Leaves the decision to the engine's conversion to bool, not to the pointer value. The early
// returns below rely on it for references that may be unset.
bool Alive(EngineObject* o)
{
    return EngineObject::op_Implicit(o);
}

// Navigation modes are tested as flags: bit 1 permits searching left and right, bit 2 up and down,
// so a mode with both bits set permits all four. Explicit is compared as a whole value before this
// is asked.
bool HasBit(Navigation::Mode mode, int32_t bit)
{
    return ((int32_t)mode & bit) != 0;
}
} // namespace

NABRIX_DEFINE_ENUM(VelmoEngine::UI::Selectable::Transition, "VelmoEngine.UI", "VelmoEngine.UI",
                   "Selectable/Transition")
{
    b.Value("None", 0);
    b.Value("ColorTint", 1);
    b.Value("SpriteSwap", 2);
    b.Value("Animation", 3);
}

// The first three values are what UpdateSelectionState can store. Disabled is chosen in
// InternalEvaluateAndTransitionToSelectionState and passed on without being stored. The numbers
// must agree with the enum in the class.
NABRIX_DEFINE_ENUM(VelmoEngine::UI::Selectable::SelectionState, "VelmoEngine.UI", "VelmoEngine.UI",
                   "Selectable/SelectionState")
{
    b.Value("Normal", 0);
    b.Value("Highlighted", 1);
    b.Value("Pressed", 2);
    b.Value("Disabled", 3);
}

// Shared by all selectables and null until get_allSelectables first creates it, so code should go
// through that accessor instead of reading the pointer.
Selectable::SelectableList* Selectable::s_List;

NABRIX_DEFINE_CLASS(Selectable, VelmoEngine::EventSystems::UIBehaviour, "VelmoEngine.UI", "VelmoEngine.UI",
                    "Selectable")
{
    using S = Selectable;
    constexpr uint16_t kProtected = nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig;
    // For state that belongs to the running control and is not saved: pointer flags, the current
    // state and the result of the canvas group walk.
    constexpr uint16_t kTransient = nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized;
    b.Attribute<VelmoEngine::AddComponentMenu>(&Controls::Menu<"UI/Selectable", 70>);
    b.Attribute<VelmoEngine::SelectionBaseAttribute>();
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::DisallowMultipleComponent>();
    b.Implements<IMoveHandler>();
    b.Implements<IPointerDownHandler>();
    b.Implements<IPointerUpHandler>();
    b.Implements<IPointerEnterHandler>();
    b.Implements<IPointerExitHandler>();
    b.Implements<ISelectHandler>();
    b.Implements<IDeselectHandler>();
    b.StaticField("s_List", &S::s_List, nabrix::kFieldAttrPrivate);
    // The former name lets data saved before the field was renamed still load. The private field
    // is saved at all because of SerializeField.
    b.Field<&S::m_Navigation>("m_Navigation", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"navigation">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_Transition>("m_Transition", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"transition">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_Colors>("m_Colors", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"colors">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_SpriteState>("m_SpriteState", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"spriteState">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_AnimationTriggers>("m_AnimationTriggers", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"animationTriggers">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_Interactable>("m_Interactable", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    // Carries two former names, so data saved under either of them still finds this field.
    b.Field<&S::m_TargetGraphic>("m_TargetGraphic", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"m_HighlightGraphic">)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"highlightGraphic">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_GroupsAllowInteraction>("m_GroupsAllowInteraction", kTransient);
    b.Field<&S::m_CurrentSelectionState>("m_CurrentSelectionState", kTransient);
    // Init-only means the reference is fixed at construction. The contents of the list are still
    // refilled during each canvas group walk.
    b.Field<&S::m_CanvasGroupCache>("m_CanvasGroupCache", kTransient | nabrix::kFieldAttrInitOnly);
    // The angle-bracket form is how C# names the hidden field behind an automatic property. The
    // text has to stay exactly like this for lookups by field name to succeed.
    b.Field<&S::m_IsPointerInside>("<isPointerInside>k__BackingField", kTransient);
    b.Field<&S::m_IsPointerDown>("<isPointerDown>k__BackingField", kTransient);
    b.Field<&S::m_HasSelection>("<hasSelection>k__BackingField", kTransient);
    b.Constructor<&S::Ctor>();

    b.Override<&S::Awake>("Awake");
    b.Override<&S::OnEnable>("OnEnable");
    b.Override<&S::OnDisable>("OnDisable");
    b.Override<&S::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties");
    b.Override<&S::OnCanvasGroupChanged>("OnCanvasGroupChanged");
    // Methods registered as virtual here are the points a derived control can replace. Scrollbar,
    // for example, overrides the four neighbour searches, OnMove and the pointer down and up
    // handlers.
    b.Virtual<&S::IsInteractable>("IsInteractable");
    b.Virtual<&S::InstantClearState>("InstantClearState", kProtected);
    b.Virtual<&S::DoStateTransition>("DoStateTransition", kProtected);
    b.Virtual<&S::FindSelectableOnLeft>("FindSelectableOnLeft");
    b.Virtual<&S::FindSelectableOnRight>("FindSelectableOnRight");
    b.Virtual<&S::FindSelectableOnUp>("FindSelectableOnUp");
    b.Virtual<&S::FindSelectableOnDown>("FindSelectableOnDown");
    b.Virtual<&S::OnMove>("OnMove");
    b.Virtual<&S::OnPointerDown>("OnPointerDown");
    b.Virtual<&S::OnPointerUp>("OnPointerUp");
    b.Virtual<&S::OnPointerEnter>("OnPointerEnter");
    b.Virtual<&S::OnPointerExit>("OnPointerExit");
    b.Virtual<&S::OnSelect>("OnSelect");
    b.Virtual<&S::OnDeselect>("OnDeselect");
    b.Virtual<&S::Select>("Select");

    b.Method<&S::get_allSelectables>("get_allSelectables");
    b.Method<&S::get_navigation>("get_navigation");
    b.Method<&S::set_navigation>("set_navigation");
    b.Method<&S::get_transition>("get_transition");
    b.Method<&S::set_transition>("set_transition");
    b.Method<&S::get_colors>("get_colors");
    b.Method<&S::set_colors>("set_colors");
    b.Method<&S::get_spriteState>("get_spriteState");
    b.Method<&S::set_spriteState>("set_spriteState");
    b.Method<&S::get_animationTriggers>("get_animationTriggers");
    b.Method<&S::set_animationTriggers>("set_animationTriggers");
    b.Method<&S::get_targetGraphic>("get_targetGraphic");
    b.Method<&S::set_targetGraphic>("set_targetGraphic");
    b.Method<&S::get_interactable>("get_interactable");
    b.Method<&S::set_interactable>("set_interactable");
    b.Method<&S::get_image>("get_image");
    b.Method<&S::set_image>("set_image");
    b.Method<&S::get_animator>("get_animator");
    b.Method<&S::get_currentSelectionState>("get_currentSelectionState", kProtected);
    b.Method<&S::get_isPointerInside>("get_isPointerInside", kProtected);
    b.Method<&S::set_isPointerInside>("set_isPointerInside", kProtected);
    b.Method<&S::get_isPointerDown>("get_isPointerDown", kProtected);
    b.Method<&S::set_isPointerDown>("set_isPointerDown", kProtected);
    b.Method<&S::get_hasSelection>("get_hasSelection", kProtected);
    b.Method<&S::set_hasSelection>("set_hasSelection", kProtected);
    b.Method<&S::FindSelectable>("FindSelectable");
    b.Method<&S::GetPointOnRectEdge>("GetPointOnRectEdge", nabrix::kMethodAttrPrivate);
    b.Method<&S::Navigate>("Navigate", nabrix::kMethodAttrPrivate);
    // Two overloads share this name, and the casts pick one each.
    b.Method<static_cast<bool (S::*)()>(&S::IsPressed)>("IsPressed", kProtected);
    b.Method<static_cast<bool (S::*)(BaseEventData*)>(&S::IsPressed)>("IsPressed", kProtected);
    b.Method<&S::IsHighlighted>("IsHighlighted", kProtected);
    b.Method<&S::UpdateSelectionState>("UpdateSelectionState", kProtected);
    b.Method<&S::EvaluateAndTransitionToSelectionState>("EvaluateAndTransitionToSelectionState", kProtected);
    b.Method<&S::InternalEvaluateAndTransitionToSelectionState>(
        "InternalEvaluateAndTransitionToSelectionState", nabrix::kMethodAttrPrivate);
    b.Method<&S::StartColorTween>("StartColorTween", nabrix::kMethodAttrPrivate);
    b.Method<&S::DoSpriteSwap>("DoSpriteSwap", nabrix::kMethodAttrPrivate);
    b.Method<&S::TriggerAnimation>("TriggerAnimation", nabrix::kMethodAttrPrivate);
    b.Method<&S::OnSetProperty>("OnSetProperty", nabrix::kMethodAttrPrivate);
}

void Selectable::Ctor()
{
    m_Navigation = Navigation::get_defaultNavigation();
    m_Transition = Transition::ColorTint;
    m_Colors = ColorBlock::get_defaultColorBlock();
    m_SpriteState = SpriteState{};
    // Must never be left null, because DoStateTransition and InstantClearState read trigger names
    // from it whichever transition is chosen.
    m_AnimationTriggers = nabrix::New<AnimationTriggers>();
    m_Interactable = true;
    // Assumes that no canvas group blocks the control until OnCanvasGroupChanged finds otherwise.
    m_GroupsAllowInteraction = true;
    m_CurrentSelectionState = SelectionState::Normal;
    m_CanvasGroupCache = nabrix::New<CanvasGroupList>();
    UIBehaviour::Ctor();
}

// ---------------------------------------------------------------- properties

Selectable::SelectableList* Selectable::get_allSelectables()
{
    // Created on first use, so the order in which controls are enabled does not matter.
    if (s_List == nullptr)
        s_List = nabrix::New<SelectableList>();
    return s_List;
}

void Selectable::set_navigation(Navigation value)
{
    // SetStruct stores the value and tells whether it differed, so setting the same value again
    // does not restart a transition. The setters below follow the same pattern, with SetClass for
    // references.
    if (SetPropertyUtility::SetStruct(m_Navigation, value))
        OnSetProperty();
}

void Selectable::set_transition(Transition value)
{
    if (SetPropertyUtility::SetStruct(m_Transition, value))
        OnSetProperty();
}

void Selectable::set_colors(ColorBlock value)
{
    if (SetPropertyUtility::SetStruct(m_Colors, value))
        OnSetProperty();
}

void Selectable::set_spriteState(SpriteState value)
{
    if (SetPropertyUtility::SetStruct(m_SpriteState, value))
        OnSetProperty();
}

void Selectable::set_animationTriggers(AnimationTriggers* value)
{
    if (SetPropertyUtility::SetClass(m_AnimationTriggers, value))
        OnSetProperty();
}

void Selectable::set_targetGraphic(Graphic* value)
{
    if (SetPropertyUtility::SetClass(m_TargetGraphic, value))
        OnSetProperty();
}

void Selectable::set_interactable(bool value)
{
    if (SetPropertyUtility::SetStruct(m_Interactable, value))
        OnSetProperty();
}

nabrix::Ref<Image> Selectable::get_image()
{
    // Null when the target graphic is some other kind of graphic. DoSpriteSwap then does nothing.
    return nabrix::As<Image>(m_TargetGraphic.Get());
}

void Selectable::set_image(Image* value)
{
    // Replaces the target graphic without calling OnSetProperty, so the new image takes on the
    // control's look at the next state transition.
    m_TargetGraphic = value;
}

void Selectable::OnSetProperty()
{
    // Shows the stored state again with the changed settings. The pointer and selection flags are
    // not evaluated anew, and the change fades in because it is not instant.
    InternalEvaluateAndTransitionToSelectionState(false);
}

// ---------------------------------------------------------------- life cycle

void Selectable::Awake()
{
    // A graphic assigned beforehand is kept. Otherwise one on the same object is used, and if
    // there is none, the tint and sprite transitions have nothing to act on.
    if (!Alive(m_TargetGraphic))
        m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIBehaviour::OnEnable();
    // From here on other controls can find this one as a neighbour. OnDisable undoes it, and the
    // two must stay paired or the list would gain duplicates or stale entries.
    get_allSelectables()->Add(this);
    // OnSelect records the selection even while the control is inactive but shows nothing then.
    // Reading the flag here makes such a control appear highlighted from the start.
    m_CurrentSelectionState = m_HasSelection ? SelectionState::Highlighted : SelectionState::Normal;
    // Instant, so that a control does not visibly fade in from whatever colour it had before.
    InternalEvaluateAndTransitionToSelectionState(true);
}

void Selectable::OnDisable()
{
    // Leaves the list first, so a search set off by the steps below can no longer return this
    // control.
    get_allSelectables()->Remove(this);
    // Resets the flags as well as the look. Without it, a press or hover in progress when the
    // control was disabled would still count after the next enable.
    nabrix::CallVirtual<&Selectable::InstantClearState>(this);
    UIBehaviour::OnDisable();
}

void Selectable::OnDidApplyAnimationProperties()
{
    OnSetProperty();
}

// Walks from this object up through its parents to find out whether canvas groups permit
// interaction. The nearest blocking group settles it, and a group that ignores its parents ends
// the walk with what was found so far. For example, an interactable group with ignoreParentGroups
// set keeps its controls usable under a blocked outer group.
void Selectable::OnCanvasGroupChanged()
{
    bool allow = true;
    for (VelmoEngine::Transform* t = get_transform(); Alive(t); t = t->get_parent())
    {
        // The same list is reused on each level, which avoids a new allocation for every ancestor.
        t->GetComponents<VelmoEngine::CanvasGroup>(m_CanvasGroupCache);
        bool stop = false;
        for (int32_t i = 0; i < m_CanvasGroupCache->get_Count(); ++i)
        {
            VelmoEngine::CanvasGroup* group = m_CanvasGroupCache->get_Item(i);
            if (!group->get_interactable())
            {
                allow = false;
                stop = true;
            }
            // Only sets a flag and does not leave the loop, so the remaining groups on the same
            // object are still consulted before the walk ends.
            if (group->get_ignoreParentGroups())
                stop = true;
        }
        if (stop)
            break;
    }
    // Acts on a real change alone, since group notifications can arrive without altering the
    // outcome and each transition would restart the fade.
    if (allow != m_GroupsAllowInteraction)
    {
        m_GroupsAllowInteraction = allow;
        OnSetProperty();
    }
}

// ---------------------------------------------------------------- state

bool Selectable::IsInteractable()
{
    // Two independent conditions: groups above the control and its own setting. Turning a group
    // back on therefore does not enable a control that was switched off itself.
    return m_GroupsAllowInteraction && m_Interactable;
}

bool Selectable::IsPressed()
{
    // The pointer must still be inside, so dragging off ends the pressed look. m_IsPointerDown
    // stays set until release, so coming back while still holding shows it again.
    return UIBehaviour::IsActiveVirtual(this) && m_IsPointerInside && m_IsPointerDown;
}

// Pressed takes precedence, so both never hold together. A selected control counts as highlighted
// wherever the pointer is; the tests below add the hover cases.
bool Selectable::IsHighlighted(BaseEventData* eventData)
{
    if (!UIBehaviour::IsActiveVirtual(this) || IsPressed())
        return false;
    bool selected = m_HasSelection;
    if (auto* pointer = nabrix::As<PointerEventData>(eventData))
    {
        VelmoEngine::GameObject* press = pointer->get_pointerPress();
        VelmoEngine::GameObject* self = get_gameObject();
        // The press began here and the pointer has been dragged off: the control stays highlighted
        // to show that it still owns the press.
        selected |= m_IsPointerDown && !m_IsPointerInside && press == self;
        // Covers a release evaluated while the event still names this object as pressed. Without
        // it, the highlight would drop although the pointer is still over the control.
        selected |= !m_IsPointerDown && m_IsPointerInside && press == self;
        // Plain hover with nothing pressed. If another object is being pressed, none of the three
        // cases applies, so dragging from one control across others does not light them up.
        selected |= !m_IsPointerDown && m_IsPointerInside && press == nullptr;
    }
    else
    {
        // Other kinds of event carry no press information, so being under the pointer is enough.
        selected |= m_IsPointerInside;
    }
    return selected;
}

void Selectable::UpdateSelectionState(BaseEventData* eventData)
{
    // The order is the priority: pressed first, then highlighted, then normal.
    if (IsPressed())
        m_CurrentSelectionState = SelectionState::Pressed;
    else if (IsHighlighted(eventData))
        m_CurrentSelectionState = SelectionState::Highlighted;
    else
        m_CurrentSelectionState = SelectionState::Normal;
}

void Selectable::EvaluateAndTransitionToSelectionState(BaseEventData* eventData)
{
    // Callers have already written their flag, so it is kept even though nothing is shown for an
    // inactive control.
    if (!UIBehaviour::IsActiveVirtual(this))
        return;
    UpdateSelectionState(eventData);
    InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::InternalEvaluateAndTransitionToSelectionState(bool instant)
{
    // Works on a copy. A highlighted control that becomes non-interactable is shown as disabled,
    // and when it is enabled again it returns to highlighted without needing a new event.
    SelectionState state = m_CurrentSelectionState;
    if (UIBehaviour::IsActiveVirtual(this) && !nabrix::CallVirtual<&Selectable::IsInteractable>(this))
        state = SelectionState::Disabled;
    nabrix::CallVirtual<&Selectable::DoStateTransition>(this, state, instant);
}

// Collects the colour, sprite and trigger for the state first and then uses the one that
// m_Transition asks for. The instant flag affects the tint alone; sprites and triggers are applied
// at once.
void Selectable::DoStateTransition(SelectionState state, bool instant)
{
    Color tintColor;
    VelmoEngine::Sprite* transitionSprite = nullptr;
    System::String* triggerName = nullptr;
    switch (state)
    {
    // No sprite is chosen here. Passing null to DoSpriteSwap removes the override, so the image
    // shows its own sprite again.
    case SelectionState::Normal:
        tintColor = m_Colors.m_NormalColor;
        triggerName = m_AnimationTriggers->get_normalTrigger();
        break;
    case SelectionState::Highlighted:
        tintColor = m_Colors.m_HighlightedColor;
        transitionSprite = m_SpriteState.m_HighlightedSprite;
        triggerName = m_AnimationTriggers->get_highlightedTrigger();
        break;
    case SelectionState::Pressed:
        tintColor = m_Colors.m_PressedColor;
        transitionSprite = m_SpriteState.m_PressedSprite;
        triggerName = m_AnimationTriggers->get_pressedTrigger();
        break;
    case SelectionState::Disabled:
        tintColor = m_Colors.m_DisabledColor;
        transitionSprite = m_SpriteState.m_DisabledSprite;
        triggerName = m_AnimationTriggers->get_disabledTrigger();
        break;
    // A number outside the four known states gives black, which is easy to notice on screen.
    default:
        tintColor = Color::get_black();
        triggerName = nabrix::StringNewUtf8("");
        break;
    }
    // An object that is inactive in the hierarchy gets no visual change. OnEnable applies the
    // right look when it comes back.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        // The multiplier scales the chosen colour: a channel of 0.5 with a multiplier of 2 gives
        // 1.0, which allows tints brighter than the colours themselves.
        StartColorTween(Color::op_Multiply(tintColor, m_Colors.m_ColorMultiplier), instant);
        break;
    case Transition::SpriteSwap:
        DoSpriteSwap(transitionSprite);
        break;
    case Transition::Animation:
        TriggerAnimation(triggerName);
        break;
    default:
        break;
    }
}

void Selectable::StartColorTween(Color targetColor, bool instant)
{
    Graphic* graphic = m_TargetGraphic;
    if (!Alive(graphic))
        return;
    // A duration of zero makes the tint apply at once. Otherwise the fade takes the time set in
    // the colour block.
    graphic->CrossFadeColor(targetColor, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

void Selectable::DoSpriteSwap(VelmoEngine::Sprite* newSprite)
{
    Image* image = get_image();
    if (!Alive(image))
        return;
    image->set_overrideSprite(newSprite);
}

nabrix::Ref<VelmoEngine::Animator> Selectable::get_animator()
{
    return GetComponent<VelmoEngine::Animator>();
}

void Selectable::TriggerAnimation(System::String* triggername)
{
    nabrix::Ref<VelmoEngine::Animator> animator = get_animator();
    // Leaves quietly when the animator is missing, switched off or has no controller, or when the
    // state has no trigger name. A control can thus use the animation transition without defining
    // a trigger for every state.
    if (!Alive(animator.Get()) || !animator->get_enabled() || !animator->get_isActiveAndEnabled() ||
        animator->get_runtimeAnimatorController() == nullptr || System::String::IsNullOrEmpty(triggername))
        return;
    // An animator trigger stays set until a transition consumes it. Clearing all four first keeps
    // a quick sequence, such as entering and leaving, from leaving an old trigger behind that
    // would fire later.
    animator->ResetTrigger(m_AnimationTriggers->get_normalTrigger());
    animator->ResetTrigger(m_AnimationTriggers->get_pressedTrigger());
    animator->ResetTrigger(m_AnimationTriggers->get_highlightedTrigger());
    animator->ResetTrigger(m_AnimationTriggers->get_disabledTrigger());
    animator->SetTrigger(triggername);
}

// Forgets pointer and selection and removes the visual effect without a fade.
// m_CurrentSelectionState is left alone, because OnEnable sets it anew from the cleared flags.
void Selectable::InstantClearState()
{
    System::String* normalTrigger = m_AnimationTriggers->get_normalTrigger();
    m_IsPointerInside = false;
    m_IsPointerDown = false;
    m_HasSelection = false;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        // White is the neutral tint: it leaves the graphic's own colours as they are, unlike the
        // normal colour of the colour block, which may be anything.
        StartColorTween(Color::get_white(), true);
        break;
    case Transition::SpriteSwap:
        DoSpriteSwap(nullptr);
        break;
    case Transition::Animation:
        TriggerAnimation(normalTrigger);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- events

void Selectable::OnPointerDown(PointerEventData* eventData)
{
    if (nabrix::Checked(eventData)->get_button() != InputButton::Left)
        return;
    // Selecting comes before the press is recorded. If OnSelect runs within this call, it
    // evaluates the state without the press, and the evaluation below then moves on to Pressed. A
    // control with navigation mode None can be pressed but does not take the selection.
    if (nabrix::CallVirtual<&Selectable::IsInteractable>(this) &&
        m_Navigation.get_mode() != Navigation::Mode::None)
        nabrix::Checked(EventSystem::get_current())->SetSelectedGameObject(get_gameObject(), eventData);
    // Recorded even when the control is not interactable. The disabled look still wins, as it is
    // applied when the state is shown.
    m_IsPointerDown = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerUp(PointerEventData* eventData)
{
    if (nabrix::Checked(eventData)->get_button() != InputButton::Left)
        return;
    // After release the control ends as Highlighted if the pointer is over it or the press has
    // selected it, and otherwise as Normal.
    m_IsPointerDown = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerEnter(PointerEventData* eventData)
{
    m_IsPointerInside = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerExit(PointerEventData* eventData)
{
    m_IsPointerInside = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnSelect(BaseEventData* eventData)
{
    // The flag is set before the evaluation, which reads it. On an inactive control the evaluation
    // returns at once, but the flag stays for OnEnable.
    m_HasSelection = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnDeselect(BaseEventData* eventData)
{
    m_HasSelection = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::Select()
{
    EventSystem* system = nabrix::Checked(EventSystem::get_current());
    // A selection change can call handlers that ask for another one. While one is under way the
    // request is dropped, which prevents nested changes.
    if (system->get_alreadySelecting())
        return;
    system->SetSelectedGameObject(get_gameObject());
}

// ---------------------------------------------------------------- navigation

nabrix::Ref<Selectable> Selectable::FindSelectableOnLeft()
{
    // An explicit setting is final: the configured neighbour is returned, even when it is null,
    // and no search takes place.
    if (m_Navigation.get_mode() == Navigation::Mode::Explicit)
        return m_Navigation.get_selectOnLeft();
    // Turns the control's own left into a world direction, so a rotated control searches along its
    // own axes. Rotated 90 degrees counter-clockwise, its left points down the screen. The other
    // three directions work alike.
    if (HasBit(m_Navigation.get_mode(), 1))
        return FindSelectable(Quaternion::op_Multiply(get_transform()->get_rotation(), Vector3{-1, 0, 0}));
    return nullptr;
}

nabrix::Ref<Selectable> Selectable::FindSelectableOnRight()
{
    if (m_Navigation.get_mode() == Navigation::Mode::Explicit)
        return m_Navigation.get_selectOnRight();
    if (HasBit(m_Navigation.get_mode(), 1))
        return FindSelectable(Quaternion::op_Multiply(get_transform()->get_rotation(), Vector3{1, 0, 0}));
    return nullptr;
}

nabrix::Ref<Selectable> Selectable::FindSelectableOnUp()
{
    if (m_Navigation.get_mode() == Navigation::Mode::Explicit)
        return m_Navigation.get_selectOnUp();
    if (HasBit(m_Navigation.get_mode(), 2))
        return FindSelectable(Quaternion::op_Multiply(get_transform()->get_rotation(), Vector3{0, 1, 0}));
    return nullptr;
}

nabrix::Ref<Selectable> Selectable::FindSelectableOnDown()
{
    if (m_Navigation.get_mode() == Navigation::Mode::Explicit)
        return m_Navigation.get_selectOnDown();
    if (HasBit(m_Navigation.get_mode(), 2))
        return FindSelectable(Quaternion::op_Multiply(get_transform()->get_rotation(), Vector3{0, -1, 0}));
    return nullptr;
}

// Gives the point, in the rect's own coordinates, where a search leaves the rect in the given
// direction. Without a rect, the local origin is used.
Vector3 Selectable::GetPointOnRectEdge(VelmoEngine::RectTransform* rect, Vector2 dir)
{
    if (rect == nullptr)
        return Vector3{0, 0, 0};
    if (dir.x != 0.0f || dir.y != 0.0f)
    {
        // Dividing by the larger component stretches the direction until it touches the border of
        // a square from -1 to 1. For (0.6, 0.8) that gives (0.75, 1), which on a rect of 100 by 40
        // lies 37.5 right of and 20 above the centre. A zero direction skips this and yields the
        // centre.
        const float scale = std::max(std::abs(dir.x), std::abs(dir.y));
        dir = Vector2{dir.x / scale, dir.y / scale};
    }
    Rect r = rect->get_rect();
    Vector2 center = r.get_center();
    Vector2 size = r.get_size();
    return Vector3{center.x + size.x * dir.x * 0.5f, center.y + size.y * dir.y * 0.5f, 0.0f};
}

// Takes a world direction and returns the listed control that best combines being near with lying
// straight ahead, or null if none lies that way.
nabrix::Ref<Selectable> Selectable::FindSelectable(Vector3 dir)
{
    dir = dir.get_normalized();
    VelmoEngine::Transform* self = get_transform();
    // The edge point is computed in local space, so the world direction is rotated back first. The
    // result is then transformed to world space, where candidates are compared.
    Vector3 localDir = Quaternion::op_Multiply(Quaternion::Inverse(self->get_rotation()), dir);
    Vector3 origin = self->TransformPoint(
        GetPointOnRectEdge(nabrix::As<VelmoEngine::RectTransform>(self), Vector2{localDir.x, localDir.y}));
    // Below any real score, so the first candidate that passes the tests is accepted.
    float maxScore = -std::numeric_limits<float>::infinity();
    Selectable* bestPick = nullptr;
    SelectableList* list = get_allSelectables();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Selectable* sel = list->get_Item(i);
        if (sel == this || !Alive(sel))
            continue;
        // Mode None takes a control out of navigation as a target too, not merely as a starting
        // point.
        if (!nabrix::CallVirtual<&Selectable::IsInteractable>(sel) ||
            sel->m_Navigation.get_mode() == Navigation::Mode::None)
            continue;
        VelmoEngine::Transform* selTransform = sel->get_transform();
        Vector3 center{0, 0, 0};
        if (auto* selRect = nabrix::As<VelmoEngine::RectTransform>(selTransform))
        {
            Vector2 c = selRect->get_rect().get_center();
            center = Vector3{c.x, c.y, 0};
        }
        Vector3 p = selTransform->TransformPoint(center);
        Vector3 myVector{p.x - origin.x, p.y - origin.y, p.z - origin.z};
        float dot = Vector3::Dot(dir, myVector);
        // Drops whatever lies behind or exactly sideways. It also drops a candidate whose centre
        // coincides with the origin, for which the division below would be zero by zero.
        if (dot <= 0.0f)
            continue;
        // Equals the cosine of the angle divided by the distance, so nearness can make up for
        // being off to the side. A control straight ahead at 100 scores 0.01, and one 45 degrees
        // off at 50 scores about 0.014 and wins.
        float score = dot / myVector.get_sqrMagnitude();
        // Strictly greater, so of two equal scores the control earlier in the list is kept.
        if (score > maxScore)
        {
            maxScore = score;
            bestPick = sel;
        }
    }
    return bestPick;
}

// The searches are called virtually, so a derived control can return null for a direction and keep
// the selection, as Scrollbar does on the axis it reserves for its value.
void Selectable::OnMove(AxisEventData* eventData)
{
    switch (nabrix::Checked(eventData)->get_moveDir())
    {
    case MoveDirection::Right:
        Navigate(eventData, nabrix::CallVirtual<&Selectable::FindSelectableOnRight>(this));
        break;
    case MoveDirection::Up:
        Navigate(eventData, nabrix::CallVirtual<&Selectable::FindSelectableOnUp>(this));
        break;
    case MoveDirection::Left:
        Navigate(eventData, nabrix::CallVirtual<&Selectable::FindSelectableOnLeft>(this));
        break;
    case MoveDirection::Down:
        Navigate(eventData, nabrix::CallVirtual<&Selectable::FindSelectableOnDown>(this));
        break;
    default:
        break;
    }
}

void Selectable::Navigate(AxisEventData* eventData, Selectable* sel)
{
    // Without a live and active target the selection stays where it is. The activity test matters
    // for explicit neighbours, which do not come from the list of enabled controls.
    if (Alive(sel) && UIBehaviour::IsActiveVirtual(sel))
        eventData->set_selectedObject(sel->get_gameObject());
}
