#pragma once
// VelmoEngine.UI.Button: a selectable that invokes its onClick listeners when
// it is clicked with the left pointer button or submitted through the event
// system; after a submit it shows its pressed look for one fade duration.
#include "Managed/VelmoEngine.UI/Selectable.h"
#include "Managed/VelmoEngine/Events.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine::UI
{
struct Button : Selectable
{
    NABRIX_CLASS_BODY(Button);

    struct ButtonClickedEvent : VelmoEngine::Events::VelmoEvent
    {
        NABRIX_CLASS_BODY(ButtonClickedEvent);
    };

    nabrix::Ref<ButtonClickedEvent> m_OnClick;

    void Ctor();
    nabrix::Ref<ButtonClickedEvent> get_onClick() { return m_OnClick; }
    void set_onClick(ButtonClickedEvent* value) { m_OnClick = value; }

    void OnPointerClick(PointerEventData* eventData);
    void OnSubmit(BaseEventData* eventData);

    // (Described as the private members they are.)
    void Press();
    nabrix::Enumerator OnFinishSubmit();
};
} // namespace VelmoEngine::UI
