#pragma once
// VelmoEngine.UI.Toggle: an on/off control (check box or radio button) that
// fades its check-mark graphic in or out and reports every change with the
// new state; ToggleGroup keeps at most one of its member toggles on and,
// unless it allows switching off, keeps the last one on.
#include "Managed/VelmoEngine.UI/CanvasUpdateRegistry.h"
#include "Managed/VelmoEngine.UI/Selectable.h"
#include "Managed/VelmoEngine/Events.h"

namespace VelmoEngine::UI
{
struct ToggleGroup;

struct Toggle : Selectable
{
    NABRIX_CLASS_BODY(Toggle);

    enum class ToggleTransition : int32_t
    {
        None = 0,
        Fade = 1,
    };
    using ToggleEventBase = VelmoEngine::Events::VelmoEventOf<bool>;
    struct ToggleEvent : ToggleEventBase
    {
        NABRIX_CLASS_BODY(ToggleEvent);
    };

    ToggleTransition toggleTransition;
    nabrix::Ref<Graphic> graphic;
    nabrix::Ref<ToggleGroup> m_Group;
    nabrix::Ref<ToggleEvent> onValueChanged;
    bool m_IsOn;

    void Ctor();

    nabrix::Ref<ToggleGroup> get_group() { return m_Group; }
    void set_group(ToggleGroup* value);
    bool get_isOn() { return m_IsOn; }
    void set_isOn(bool value) { Set(value, true); }
    void Set(bool value) { Set(value, true); }
    void Set(bool value, bool sendCallback);
    void SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue);
    void PlayEffect(bool instant);
    void InternalToggle();

    // ---- overrides and virtual operations
    void OnEnable();
    void Start();
    void OnDisable();
    void Rebuild(CanvasUpdate) {}
    void OnPointerClick(PointerEventData* eventData);
    void OnSubmit(BaseEventData* eventData);
    bool IsDestroyed() { return UIBehaviour::IsDestroyed(); }
    nabrix::Ref<VelmoEngine::Transform> get_transform() { return Component::get_transform(); }
};

struct ToggleGroup : VelmoEngine::EventSystems::UIBehaviour
{
    NABRIX_CLASS_BODY(ToggleGroup);
    using ToggleList = System::Collections::Generic::List<Toggle*>;

    bool m_AllowSwitchOff;
    nabrix::Ref<ToggleList> m_Toggles;

    void Ctor();
    bool get_allowSwitchOff() { return m_AllowSwitchOff; }
    void set_allowSwitchOff(bool value) { m_AllowSwitchOff = value; }
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle);
    bool AnyTogglesOn();
    // The members that are on, in member order, as they are at the call.
    ToggleList* ActiveToggles();
    void SetAllTogglesOff();

    // (Described as the private member it is.)
    void ValidateToggleIsInGroup(Toggle* toggle);
};
} // namespace VelmoEngine::UI

NABRIX_DECLARE_ENUM(VelmoEngine::UI::Toggle::ToggleTransition);
