/*
 * Runs an on/off control and the group that makes several of them act like radio buttons, and
 * registers both with the runtime. Clicks and submits pass through InternalToggle, script changes
 * go straight to Set, and both end there: Set changes m_IsOn, lets the group react, starts the
 * check-mark fade and then raises onValueChanged. The classes call each other, since a notified
 * group turns its other members off through set_isOn, which runs Set on them. Membership follows
 * enabling: OnEnable joins the group held in m_Group and OnDisable leaves it without clearing that
 * field.
 */
#include "Managed/VelmoEngine.UI/Toggle.h"

#include "Managed/VelmoEngine.UI/ControlAttributes.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"
#include "Managed/VelmoEngine.UI/Graphic.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

namespace Controls = VelmoEngine::UI::Controls;
using VelmoEngine::EventSystems::BaseEventData;
using VelmoEngine::EventSystems::InputButton;
using VelmoEngine::EventSystems::IPointerClickHandler;
using VelmoEngine::EventSystems::ISubmitHandler;
using VelmoEngine::EventSystems::PointerEventData;
using VelmoEngine::EventSystems::UIBehaviour;
using VelmoEngine::Serialization::FormerlySerializedAsAttribute;
using VelmoEngine::UI::Graphic;
using VelmoEngine::UI::ICanvasElement;
using VelmoEngine::UI::Selectable;
using VelmoEngine::UI::Toggle;
using VelmoEngine::UI::ToggleGroup;
using VelmoEngine::UI::Controls::Formerly;
using ToggleEvent = Toggle::ToggleEvent;
using EngineObject = VelmoEngine::Object;

namespace
{
bool Alive(EngineObject* o)
{
    // The engine's own conversion to bool is used instead of a pointer test, because a reference
    // to a destroyed object can still be non-null.
    return EngineObject::op_Implicit(o);
}
} // namespace

NABRIX_DEFINE_ENUM(VelmoEngine::UI::Toggle::ToggleTransition, "VelmoEngine.UI", "VelmoEngine.UI",
                   "Toggle/ToggleTransition")
{
    b.Value("None", 0);
    b.Value("Fade", 1);
}

NABRIX_DEFINE_CLASS(ToggleEvent, Toggle::ToggleEventBase, "VelmoEngine.UI", "VelmoEngine.UI",
                    "Toggle/ToggleEvent")
{
    b.Flags(nabrix::kTypeAttrSerializable);
}

NABRIX_DEFINE_CLASS(Toggle, VelmoEngine::UI::Selectable, "VelmoEngine.UI", "VelmoEngine.UI", "Toggle")
{
    using T = Toggle;
    b.Attribute<VelmoEngine::AddComponentMenu>(&Controls::Menu<"UI/Toggle", 35>);
    b.Attribute<VelmoEngine::RequireComponent>(&Controls::RequireRectTransform);
    b.Implements<IPointerClickHandler>();
    b.Implements<ISubmitHandler>();
    b.Implements<ICanvasElement>();
    b.Field<&T::toggleTransition>("toggleTransition");
    b.Field<&T::graphic>("graphic");
    b.Field<&T::m_Group>("m_Group", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::onValueChanged>("onValueChanged");
    // Data saved when this field was called m_IsActive still loads into m_IsOn.
    b.Field<&T::m_IsOn>("m_IsOn", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"m_IsActive">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Constructor<&T::Ctor>();
    b.Override<&T::OnEnable>("OnEnable");
    b.Override<&T::Start>("Start");
    b.Override<&T::OnDisable>("OnDisable");
    b.Virtual<&T::Rebuild>("Rebuild");
    b.Virtual<&T::OnPointerClick>("OnPointerClick");
    b.Virtual<&T::OnSubmit>("OnSubmit");
    b.Virtual<&T::IsDestroyed>("IsDestroyed");
    b.Virtual<&T::get_transform>("get_transform");
    b.Method<&T::get_group>("get_group");
    b.Method<&T::set_group>("set_group");
    b.Method<&T::get_isOn>("get_isOn");
    b.Method<&T::set_isOn>("set_isOn");
    // The cast picks one of the two overloads of Set; a plain &T::Set would be ambiguous.
    b.Method<static_cast<void (T::*)(bool)>(&T::Set)>("Set", nabrix::kMethodAttrPrivate);
    b.Method<static_cast<void (T::*)(bool, bool)>(&T::Set)>("Set", nabrix::kMethodAttrPrivate);
    b.Method<&T::SetToggleGroup>("SetToggleGroup", nabrix::kMethodAttrPrivate);
    b.Method<&T::PlayEffect>("PlayEffect", nabrix::kMethodAttrPrivate);
    b.Method<&T::InternalToggle>("InternalToggle", nabrix::kMethodAttrPrivate);
}

void Toggle::Ctor()
{
    toggleTransition = ToggleTransition::Fade;
    // Set invokes this event without a null test, so it has to exist from construction on.
    onValueChanged = nabrix::New<ToggleEvent>();
    Selectable::Ctor();
}

void Toggle::set_group(ToggleGroup* value)
{
    // The group is stored by SetToggleGroup, so that it first leaves the
    // group it was in and then notifies the new one.
    SetToggleGroup(value, true);
    PlayEffect(true);
}

void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue)
{
    // Must be read before m_Group is overwritten, as the joins test below compares the new group
    // with it.
    ToggleGroup* oldGroup = m_Group;
    // This also runs when the group stays the same, so an active member that is registered again
    // moves to the end of the member list.
    if (Alive(m_Group))
        m_Group->UnregisterToggle(this);
    if (setMemberValue)
        m_Group = newGroup;
    // An inactive toggle only stores its group here; OnEnable registers it later.
    const bool active = UIBehaviour::IsActiveVirtual(this);
    if (Alive(m_Group) && active)
        m_Group->RegisterToggle(this);
    // A toggle that is on turns the others off when it joins a group, also
    // when it rejoins its own group on being enabled again: otherwise a
    // toggle enabled while on would leave two members of one group on.
    const bool joins = newGroup != oldGroup || !setMemberValue;
    if (Alive(newGroup) && joins && m_IsOn && active)
        m_Group->NotifyToggleOn(this);
}

void Toggle::Set(bool value, bool sendCallback)
{
    // Setting the current value again does nothing, so no event is raised and notifications
    // between toggle and group come to an end.
    if (m_IsOn == value)
        return;
    m_IsOn = value;
    if (Alive(m_Group) && UIBehaviour::IsActiveVirtual(this))
    {
        // m_IsOn already holds the new value here, so AnyTogglesOn counts this toggle as it will
        // be. Switching off the only toggle that is on gives m_IsOn false and AnyTogglesOn false;
        // if the group disallows switching off, the branch is taken and the toggle goes back on.
        if (m_IsOn || (!m_Group->AnyTogglesOn() && !m_Group->get_allowSwitchOff()))
        {
            m_IsOn = true;
            m_Group->NotifyToggleOn(this);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    // Listeners get m_IsOn rather than value, because the group may have turned the toggle back
    // on. Members switched off by the notification above have raised their own events before this
    // one.
    if (sendCallback)
        onValueChanged->Invoke(m_IsOn);
}

void Toggle::PlayEffect(bool instant)
{
    Graphic* check = graphic;
    if (!Alive(check))
        return;
    // The graphic stays in place and only its alpha changes: 1 for on, 0 for off, reached at once
    // or over a duration of 0.1.
    check->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle()
{
    // Only user input is held back by these checks; set_isOn works on an inactive or
    // non-interactable toggle too.
    if (!UIBehaviour::IsActiveVirtual(this) || !nabrix::CallVirtual<&Selectable::IsInteractable>(this))
        return;
    Set(!m_IsOn, true);
}

void Toggle::OnPointerClick(PointerEventData* eventData)
{
    if (nabrix::Checked(eventData)->get_button() != InputButton::Left)
        return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData*)
{
    InternalToggle();
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    // Passing the stored group with false registers again without changing m_Group, and an active
    // toggle that is on then turns the other members off.
    SetToggleGroup(m_Group, false);
    PlayEffect(true);
}

void Toggle::Start()
{
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    // The null group with false only unregisters: m_Group keeps its value, which OnEnable needs to
    // rejoin.
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

// ---------------------------------------------------------------- ToggleGroup

NABRIX_DEFINE_CLASS(ToggleGroup, VelmoEngine::EventSystems::UIBehaviour, "VelmoEngine.UI", "VelmoEngine.UI",
                    "ToggleGroup")
{
    using G = ToggleGroup;
    b.Attribute<VelmoEngine::AddComponentMenu>(&Controls::Menu<"UI/Toggle Group", 36>);
    b.Field<&G::m_AllowSwitchOff>("m_AllowSwitchOff", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    // Not serialized, because the list is filled again as toggles register themselves when
    // enabled.
    b.Field<&G::m_Toggles>("m_Toggles", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&G::Ctor>();
    b.Method<&G::get_allowSwitchOff>("get_allowSwitchOff");
    b.Method<&G::set_allowSwitchOff>("set_allowSwitchOff");
    b.Method<&G::ValidateToggleIsInGroup>("ValidateToggleIsInGroup", nabrix::kMethodAttrPrivate);
    b.Method<&G::NotifyToggleOn>("NotifyToggleOn");
    b.Method<&G::UnregisterToggle>("UnregisterToggle");
    b.Method<&G::RegisterToggle>("RegisterToggle");
    b.Method<&G::AnyTogglesOn>("AnyTogglesOn");
    b.Method<&G::ActiveToggles>("ActiveToggles");
    b.Method<&G::SetAllTogglesOff>("SetAllTogglesOff");
}

void ToggleGroup::Ctor()
{
    m_Toggles = nabrix::New<ToggleList>();
    UIBehaviour::Ctor();
}

void ToggleGroup::ValidateToggleIsInGroup(Toggle* toggle)
{
    // A null toggle skips the lookup and is reported by the same exception as a toggle from
    // outside the group.
    if (toggle != nullptr && m_Toggles->Contains(toggle))
        return;
    auto* args = nabrix::ArrayOf<System::Object*>::New(2);
    args->Items()[0] = toggle;
    args->Items()[1] = this;
    nabrix::Throw<System::ArgumentException>(
        nabrix::StringFormat(nabrix::StringNewUtf8("Toggle {0} is not part of ToggleGroup {1}"), args));
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle)
{
    ValidateToggleIsInGroup(toggle);
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
    {
        Toggle* member = m_Toggles->get_Item(i);
        if (member == toggle)
            continue;
        // The notifying toggle must already be on and registered: Set on this member then finds
        // AnyTogglesOn true and leaves the member off. Otherwise a group that disallows switching
        // off would turn it back on.
        member->set_isOn(false);
    }
}

void ToggleGroup::UnregisterToggle(Toggle* toggle)
{
    if (m_Toggles->Contains(toggle))
        m_Toggles->Remove(toggle);
}

void ToggleGroup::RegisterToggle(Toggle* toggle)
{
    // Keeps each toggle in the list once; a second entry would survive the single Remove in
    // UnregisterToggle.
    if (!m_Toggles->Contains(toggle))
        m_Toggles->Add(toggle);
}

bool ToggleGroup::AnyTogglesOn()
{
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if (m_Toggles->get_Item(i)->get_isOn())
            return true;
    return false;
}

ToggleGroup::ToggleList* ToggleGroup::ActiveToggles()
{
    // A new list is built, so the caller can change it without touching the membership.
    ToggleList* on = nabrix::New<ToggleList>();
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if (m_Toggles->get_Item(i)->get_isOn())
            on->Add(m_Toggles->get_Item(i));
    return on;
}

void ToggleGroup::SetAllTogglesOff()
{
    const bool oldAllowSwitchOff = m_AllowSwitchOff;
    // Without this, Set would turn the last toggle that is on back on in a group that disallows
    // switching off. The group's own setting is put back after the loop.
    m_AllowSwitchOff = true;
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        m_Toggles->get_Item(i)->set_isOn(false);
    m_AllowSwitchOff = oldAllowSwitchOff;
}
