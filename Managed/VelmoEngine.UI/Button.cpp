/*
 * Registers the button and its event type with the runtime and routes clicks and submits through
 * one shared gate. Both handlers call Press, which invokes the listeners only while the button is
 * active and interactable. A submit has no pointer release to end its pressed look, so OnSubmit
 * sets that look itself and starts a coroutine that takes it back after the fade.
 */
#include "Managed/VelmoEngine.UI/Button.h"

#include "Managed/VelmoEngine.UI/ControlAttributes.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"
#include "Managed/VelmoEngine/Time.h"

namespace Controls = VelmoEngine::UI::Controls;
using VelmoEngine::EventSystems::BaseEventData;
using VelmoEngine::EventSystems::InputButton;
using VelmoEngine::EventSystems::IPointerClickHandler;
using VelmoEngine::EventSystems::ISubmitHandler;
using VelmoEngine::EventSystems::PointerEventData;
using VelmoEngine::EventSystems::UIBehaviour;
using VelmoEngine::Serialization::FormerlySerializedAsAttribute;
using VelmoEngine::UI::Button;
using VelmoEngine::UI::Selectable;
using VelmoEngine::UI::Controls::Formerly;
using ButtonClickedEvent = Button::ButtonClickedEvent;

NABRIX_DEFINE_CLASS(ButtonClickedEvent, VelmoEngine::Events::VelmoEvent, "VelmoEngine.UI", "VelmoEngine.UI",
                    "Button/ButtonClickedEvent")
{
    b.Flags(nabrix::kTypeAttrSerializable);
}

NABRIX_DEFINE_CLASS(Button, VelmoEngine::UI::Selectable, "VelmoEngine.UI", "VelmoEngine.UI", "Button")
{
    b.Attribute<VelmoEngine::AddComponentMenu>(&Controls::Menu<"UI/Button", 30>);
    b.Implements<IPointerClickHandler>();
    b.Implements<ISubmitHandler>();
    b.Field<&Button::m_OnClick>("m_OnClick", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"onClick">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Constructor<&Button::Ctor>();
    b.Virtual<&Button::OnPointerClick>("OnPointerClick");
    b.Virtual<&Button::OnSubmit>("OnSubmit");
    b.Method<&Button::get_onClick>("get_onClick");
    b.Method<&Button::set_onClick>("set_onClick");
    b.Method<&Button::Press>("Press", nabrix::kMethodAttrPrivate);
    b.Method<&Button::OnFinishSubmit>("OnFinishSubmit", nabrix::kMethodAttrPrivate);
}

void Button::Ctor()
{
    // Gives Press an event to invoke even when no listener has been set up.
    m_OnClick = nabrix::New<ButtonClickedEvent>();
    Selectable::Ctor();
}

void Button::Press()
{
    if (!UIBehaviour::IsActiveVirtual(this) || !nabrix::CallVirtual<&Selectable::IsInteractable>(this))
        return;
    m_OnClick->Invoke();
}

void Button::OnPointerClick(PointerEventData* eventData)
{
    if (nabrix::Checked(eventData)->get_button() != InputButton::Left)
        return;
    Press();
}

void Button::OnSubmit(BaseEventData*)
{
    Press();
    // A listener may have disabled the button.
    if (!UIBehaviour::IsActiveVirtual(this) || !nabrix::CallVirtual<&Selectable::IsInteractable>(this))
        return;
    // Asks for the pressed look without assigning m_CurrentSelectionState here, so the coroutine
    // can later go back to the state that field holds.
    nabrix::CallVirtual<&Selectable::DoStateTransition>(this, SelectionState::Pressed, false);
    StartCoroutine(OnFinishSubmit());
}

nabrix::Enumerator Button::OnFinishSubmit()
{
    float fadeTime = m_Colors.get_fadeDuration();
    float elapsedTime = 0.0f;
    // Counts unscaled time, so the look also ends while the game's time scale is 0. With a fade of
    // 0.1 s and frames of 0.04 s it yields at 0.04, 0.08 and 0.12, then leaves the loop; a fade of
    // 0 skips the wait.
    while (elapsedTime < fadeTime)
    {
        elapsedTime += VelmoEngine::Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    // Reads the state after the wait, so a selection change made during the fade is respected.
    nabrix::CallVirtual<&Selectable::DoStateTransition>(this, m_CurrentSelectionState, false);
}
