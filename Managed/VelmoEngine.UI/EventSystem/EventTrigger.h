#pragma once
// VelmoEngine.EventSystems.EventTrigger: a script component that takes every
// event of the event system and invokes the callbacks configured for it,
// entry by entry, so a scene reacts to UI events without a handler class.
// Implementing every handler interface, it makes its object a target of
// every kind of event, also of those it has no entry for.
#include "Managed/VelmoEngine.UI/EventSystem/EventData.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine::EventSystems
{
enum class EventTriggerType : int32_t
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

struct EventTrigger : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(EventTrigger);

    using TriggerEventBase = VelmoEngine::Events::VelmoEventOf<BaseEventData*>;
    struct TriggerEvent : TriggerEventBase
    {
        NABRIX_CLASS_BODY(TriggerEvent);
    };

    struct Entry : System::Object
    {
        NABRIX_CLASS_BODY(Entry);
        EventTriggerType eventID;
        nabrix::Ref<TriggerEvent> callback;
        // Clicks, with an empty callback list.
        void Ctor();
    };

    // Not made by the constructor: a trigger made at run time has none until
    // a list is assigned; a loaded one has the stored list.
    nabrix::Ref<System::Collections::Generic::List<Entry*>> delegates;

    void Execute(EventTriggerType id, BaseEventData* eventData);
    void OnPointerEnter(PointerEventData* eventData);
    void OnPointerExit(PointerEventData* eventData);
    void OnDrag(PointerEventData* eventData);
    void OnDrop(PointerEventData* eventData);
    void OnPointerDown(PointerEventData* eventData);
    void OnPointerUp(PointerEventData* eventData);
    void OnPointerClick(PointerEventData* eventData);
    void OnSelect(BaseEventData* eventData);
    void OnDeselect(BaseEventData* eventData);
    void OnScroll(PointerEventData* eventData);
    void OnMove(AxisEventData* eventData);
    void OnUpdateSelected(BaseEventData* eventData);
    void OnInitializePotentialDrag(PointerEventData* eventData);
    void OnBeginDrag(PointerEventData* eventData);
    void OnEndDrag(PointerEventData* eventData);
    void OnSubmit(BaseEventData* eventData);
    void OnCancel(BaseEventData* eventData);
};
} // namespace VelmoEngine::EventSystems

NABRIX_DECLARE_ENUM(VelmoEngine::EventSystems::EventTriggerType);
