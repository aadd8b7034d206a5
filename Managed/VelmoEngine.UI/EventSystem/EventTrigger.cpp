/*
 * Registers EventTrigger, its entry types and its event enum with the runtime, and routes incoming
 * events to configured callbacks. Each On... method does nothing but pair its event data with one
 * EventTriggerType and hand both to Execute. Execute then scans the delegates list and invokes the
 * matching entries. The enum value is thus the only link between a handler method and an entry,
 * and the registration, the handlers and the enum have to agree on it.
 */
#include "Managed/VelmoEngine.UI/EventSystem/EventTrigger.h"

#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"
#include "Managed/VelmoEngine/Attributes.h"

using VelmoEngine::EventSystems::BaseEventData;
using VelmoEngine::EventSystems::EventTrigger;
using VelmoEngine::EventSystems::EventTriggerType;
using VelmoEngine::EventSystems::IBeginDragHandler;
using VelmoEngine::EventSystems::ICancelHandler;
using VelmoEngine::EventSystems::IDeselectHandler;
using VelmoEngine::EventSystems::IDragHandler;
using VelmoEngine::EventSystems::IDropHandler;
using VelmoEngine::EventSystems::IEndDragHandler;
using VelmoEngine::EventSystems::IInitializePotentialDragHandler;
using VelmoEngine::EventSystems::IMoveHandler;
using VelmoEngine::EventSystems::IPointerClickHandler;
using VelmoEngine::EventSystems::IPointerDownHandler;
using VelmoEngine::EventSystems::IPointerEnterHandler;
using VelmoEngine::EventSystems::IPointerExitHandler;
using VelmoEngine::EventSystems::IPointerUpHandler;
using VelmoEngine::EventSystems::IScrollHandler;
using VelmoEngine::EventSystems::ISelectHandler;
using VelmoEngine::EventSystems::ISubmitHandler;
using VelmoEngine::EventSystems::IUpdateSelectedHandler;
using VelmoEngine::EventSystems::PointerEventData;
using Entry = EventTrigger::Entry;
using TriggerEvent = EventTrigger::TriggerEvent;

namespace
{
// Fills in the menu attribute. The cast relies on this function being registered together with
// AddComponentMenu, as the class definition below does, so that the object passed in has that
// type.
void TriggerMenu(System::Object* attribute)
{
    static_cast<VelmoEngine::AddComponentMenu*>(attribute)->Ctor(
        nabrix::StringNewUtf8("Event/Event Trigger"));
}
} // namespace

// The numbers are written out a second time here and must equal those of the C++ enum. If they
// drift apart, a name looked up through the runtime gives a different id from the one Execute
// compares with.
NABRIX_DEFINE_ENUM(EventTriggerType, "VelmoEngine.UI", "VelmoEngine.EventSystems", "EventTriggerType")
{
    b.Value("PointerEnter", 0);
    b.Value("PointerExit", 1);
    b.Value("PointerDown", 2);
    b.Value("PointerUp", 3);
    b.Value("PointerClick", 4);
    b.Value("Drag", 5);
    b.Value("Drop", 6);
    b.Value("Scroll", 7);
    b.Value("UpdateSelected", 8);
    b.Value("Select", 9);
    b.Value("Deselect", 10);
    b.Value("Move", 11);
    b.Value("InitializePotentialDrag", 12);
    b.Value("BeginDrag", 13);
    b.Value("EndDrag", 14);
    b.Value("Submit", 15);
    b.Value("Cancel", 16);
}

// A named, non-generic class over the event type for BaseEventData; it adds no members, only the
// serializable flag.
NABRIX_DEFINE_CLASS(TriggerEvent, EventTrigger::TriggerEventBase, "VelmoEngine.UI",
                    "VelmoEngine.EventSystems", "EventTrigger/TriggerEvent")
{
    b.Flags(nabrix::kTypeAttrSerializable);
}

// Both fields are registered by name along with the serializable flag, so renaming a string here
// changes the name by which the field is known to the runtime, even if the C++ member keeps its
// own.
NABRIX_DEFINE_CLASS(Entry, System::Object, "VelmoEngine.UI", "VelmoEngine.EventSystems", "EventTrigger/Entry")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&Entry::eventID>("eventID");
    b.Field<&Entry::callback>("callback");
    b.Constructor<&Entry::Ctor>();
}

// The id is set explicitly because the value 0 would mean PointerEnter, while a new entry is to
// answer PointerClick, which is 4. The callback is created at once, so code that makes an entry
// can add listeners to it without a null check.
void Entry::Ctor()
{
    eventID = EventTriggerType::PointerClick;
    callback = nabrix::New<TriggerEvent>();
}

// The interface list matters as much as the methods: ExecuteEvents picks components by testing
// their class against a handler interface. A handler whose interface is not listed here would not
// be found by that test. A new kind of event therefore needs an enum value, an interface line, a
// method line and a forwarding method.
NABRIX_DEFINE_CLASS(EventTrigger, VelmoEngine::ScriptBehaviour, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "EventTrigger")
{
    b.Attribute<VelmoEngine::AddComponentMenu>(&TriggerMenu);
    b.Implements<IPointerEnterHandler>();
    b.Implements<IPointerExitHandler>();
    b.Implements<IPointerDownHandler>();
    b.Implements<IPointerUpHandler>();
    b.Implements<IPointerClickHandler>();
    b.Implements<IInitializePotentialDragHandler>();
    b.Implements<IBeginDragHandler>();
    b.Implements<IDragHandler>();
    b.Implements<IEndDragHandler>();
    b.Implements<IDropHandler>();
    b.Implements<IScrollHandler>();
    b.Implements<IUpdateSelectedHandler>();
    b.Implements<ISelectHandler>();
    b.Implements<IDeselectHandler>();
    b.Implements<IMoveHandler>();
    b.Implements<ISubmitHandler>();
    b.Implements<ICancelHandler>();
    b.Field<&EventTrigger::delegates>("delegates");
    // Registered as private, unlike the handlers, which are registered as virtual so that a
    // derived class can override them.
    b.Method<&EventTrigger::Execute>("Execute", nabrix::kMethodAttrPrivate);
    b.Virtual<&EventTrigger::OnPointerEnter>("OnPointerEnter");
    b.Virtual<&EventTrigger::OnPointerExit>("OnPointerExit");
    b.Virtual<&EventTrigger::OnDrag>("OnDrag");
    b.Virtual<&EventTrigger::OnDrop>("OnDrop");
    b.Virtual<&EventTrigger::OnPointerDown>("OnPointerDown");
    b.Virtual<&EventTrigger::OnPointerUp>("OnPointerUp");
    b.Virtual<&EventTrigger::OnPointerClick>("OnPointerClick");
    b.Virtual<&EventTrigger::OnSelect>("OnSelect");
    b.Virtual<&EventTrigger::OnDeselect>("OnDeselect");
    b.Virtual<&EventTrigger::OnScroll>("OnScroll");
    b.Virtual<&EventTrigger::OnMove>("OnMove");
    b.Virtual<&EventTrigger::OnUpdateSelected>("OnUpdateSelected");
    b.Virtual<&EventTrigger::OnInitializePotentialDrag>("OnInitializePotentialDrag");
    b.Virtual<&EventTrigger::OnBeginDrag>("OnBeginDrag");
    b.Virtual<&EventTrigger::OnEndDrag>("OnEndDrag");
    b.Virtual<&EventTrigger::OnSubmit>("OnSubmit");
    b.Virtual<&EventTrigger::OnCancel>("OnCancel");
}

// Invokes, in list order, the callback of every entry whose id matches. With entries Select,
// PointerClick, PointerClick and the id PointerClick, the first is passed over and the other two
// run one after the other. An exception that leaves a callback ends the loop, and later entries
// are not reached.
void EventTrigger::Execute(EventTriggerType id, BaseEventData* eventData)
{
    System::Collections::Generic::List<Entry*>* entries = delegates;
    // A trigger without a list ignores the event.
    if (entries == nullptr)
        return;
    // The list pointer and the count are both taken before the first callback. Entries that a
    // callback appends are left for the next event, and assigning a new list to delegates does not
    // affect the run in progress.
    for (int32_t i = 0, n = entries->get_Count(); i < n; ++i)
    {
        Entry* entry = entries->get_Item(i);
        if (entry->eventID == id && entry->callback != nullptr)
            entry->callback->Invoke(eventData);
    }
}

// The pointer data is passed on as BaseEventData, so a callback that needs the position or other
// pointer details has to cast it back. The same holds for the other handlers that take
// PointerEventData.
void EventTrigger::OnPointerEnter(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerEnter, eventData);
}

void EventTrigger::OnPointerExit(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerExit, eventData);
}

void EventTrigger::OnDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::Drag, eventData);
}

void EventTrigger::OnDrop(PointerEventData* eventData)
{
    Execute(EventTriggerType::Drop, eventData);
}

void EventTrigger::OnPointerDown(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerDown, eventData);
}

void EventTrigger::OnPointerUp(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerUp, eventData);
}

void EventTrigger::OnPointerClick(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerClick, eventData);
}

void EventTrigger::OnSelect(BaseEventData* eventData)
{
    Execute(EventTriggerType::Select, eventData);
}

void EventTrigger::OnDeselect(BaseEventData* eventData)
{
    Execute(EventTriggerType::Deselect, eventData);
}

void EventTrigger::OnScroll(PointerEventData* eventData)
{
    Execute(EventTriggerType::Scroll, eventData);
}

// The only handler here that receives AxisEventData; callbacks again see it through the base type.
void EventTrigger::OnMove(AxisEventData* eventData)
{
    Execute(EventTriggerType::Move, eventData);
}

void EventTrigger::OnUpdateSelected(BaseEventData* eventData)
{
    Execute(EventTriggerType::UpdateSelected, eventData);
}

void EventTrigger::OnInitializePotentialDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::InitializePotentialDrag, eventData);
}

void EventTrigger::OnBeginDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::BeginDrag, eventData);
}

void EventTrigger::OnEndDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::EndDrag, eventData);
}

void EventTrigger::OnSubmit(BaseEventData* eventData)
{
    Execute(EventTriggerType::Submit, eventData);
}

void EventTrigger::OnCancel(BaseEventData* eventData)
{
    Execute(EventTriggerType::Cancel, eventData);
}
