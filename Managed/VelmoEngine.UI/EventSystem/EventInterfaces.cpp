/*
 * Registers each handler interface with the scripting runtime and gives its single operation a C++
 * body. The body doesn't handle the event: it makes a virtual call through the interface method,
 * which reaches the implementation of the object behind the pointer. C++ callers can thus invoke a
 * handler like an ordinary member function, whatever class implements it. Every interface apart
 * from the root also registers IEventSystemHandler as its parent. The operations differ only in
 * name and in the event type they take.
 */
#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"

using VelmoEngine::EventSystems::AxisEventData;
using VelmoEngine::EventSystems::BaseEventData;
using VelmoEngine::EventSystems::IBeginDragHandler;
using VelmoEngine::EventSystems::ICancelHandler;
using VelmoEngine::EventSystems::IDeselectHandler;
using VelmoEngine::EventSystems::IDragHandler;
using VelmoEngine::EventSystems::IDropHandler;
using VelmoEngine::EventSystems::IEndDragHandler;
using VelmoEngine::EventSystems::IEventSystemHandler;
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

// The root has no operations, so its body is empty. It serves as a marker that lets code refer to
// any handler by one type.
NABRIX_DEFINE_INTERFACE(IEventSystemHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                        "IEventSystemHandler")
{
}

NABRIX_DEFINE_INTERFACE(IPointerEnterHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                        "IPointerEnterHandler")
{
    // Declares the parent on the managed side. The C++ struct derives from System::Object alone,
    // so this line is the only thing that makes an implementer of this interface an
    // IEventSystemHandler too.
    b.Implements<IEventSystemHandler>();
    // Registers a slot with no default behaviour; the member function below is only the caller's
    // way into it. The string is the managed method name.
    b.Abstract<&IPointerEnterHandler::OnPointerEnter>("OnPointerEnter");
}

void IPointerEnterHandler::OnPointerEnter(PointerEventData* eventData)
{
    // Has to be CallVirtual. Calling OnPointerEnter directly on this would enter the same function
    // again and never end.
    nabrix::CallVirtual<&IPointerEnterHandler::OnPointerEnter>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(IPointerExitHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                        "IPointerExitHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&IPointerExitHandler::OnPointerExit>("OnPointerExit");
}

// Separate from the enter interface, so a component can take either event without the other.
void IPointerExitHandler::OnPointerExit(PointerEventData* eventData)
{
    nabrix::CallVirtual<&IPointerExitHandler::OnPointerExit>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(IPointerDownHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                        "IPointerDownHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&IPointerDownHandler::OnPointerDown>("OnPointerDown");
}

void IPointerDownHandler::OnPointerDown(PointerEventData* eventData)
{
    nabrix::CallVirtual<&IPointerDownHandler::OnPointerDown>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(IPointerUpHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems", "IPointerUpHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&IPointerUpHandler::OnPointerUp>("OnPointerUp");
}

// The event pointer is passed on unchanged, so the implementer works on the caller's object, and a
// Use call made there is visible to the caller afterwards.
void IPointerUpHandler::OnPointerUp(PointerEventData* eventData)
{
    nabrix::CallVirtual<&IPointerUpHandler::OnPointerUp>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(IPointerClickHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                        "IPointerClickHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&IPointerClickHandler::OnPointerClick>("OnPointerClick");
}

void IPointerClickHandler::OnPointerClick(PointerEventData* eventData)
{
    nabrix::CallVirtual<&IPointerClickHandler::OnPointerClick>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(IInitializePotentialDragHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                        "IInitializePotentialDragHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&IInitializePotentialDragHandler::OnInitializePotentialDrag>("OnInitializePotentialDrag");
}

// The handler gets the live event and can still change fields on it, such as useDragThreshold.
void IInitializePotentialDragHandler::OnInitializePotentialDrag(PointerEventData* eventData)
{
    nabrix::CallVirtual<&IInitializePotentialDragHandler::OnInitializePotentialDrag>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(IBeginDragHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems", "IBeginDragHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&IBeginDragHandler::OnBeginDrag>("OnBeginDrag");
}

void IBeginDragHandler::OnBeginDrag(PointerEventData* eventData)
{
    nabrix::CallVirtual<&IBeginDragHandler::OnBeginDrag>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(IDragHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems", "IDragHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&IDragHandler::OnDrag>("OnDrag");
}

// Implementing this interface doesn't bring in the begin or end operation: the three are unrelated
// apart from their shared parent.
void IDragHandler::OnDrag(PointerEventData* eventData)
{
    nabrix::CallVirtual<&IDragHandler::OnDrag>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(IEndDragHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems", "IEndDragHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&IEndDragHandler::OnEndDrag>("OnEndDrag");
}

void IEndDragHandler::OnEndDrag(PointerEventData* eventData)
{
    nabrix::CallVirtual<&IEndDragHandler::OnEndDrag>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(IDropHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems", "IDropHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&IDropHandler::OnDrop>("OnDrop");
}

// Takes the same record type as the drag operations; its pointerDrag field is the place for the
// object being dragged.
void IDropHandler::OnDrop(PointerEventData* eventData)
{
    nabrix::CallVirtual<&IDropHandler::OnDrop>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(IScrollHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems", "IScrollHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&IScrollHandler::OnScroll>("OnScroll");
}

// The amount is in the event's scrollDelta, and IsScrolling tells whether it is non-zero.
void IScrollHandler::OnScroll(PointerEventData* eventData)
{
    nabrix::CallVirtual<&IScrollHandler::OnScroll>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(IUpdateSelectedHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                        "IUpdateSelectedHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&IUpdateSelectedHandler::OnUpdateSelected>("OnUpdateSelected");
}

// Takes BaseEventData, so the signature promises no pointer position; the selection is still
// reachable through the event's selectedObject accessors.
void IUpdateSelectedHandler::OnUpdateSelected(BaseEventData* eventData)
{
    nabrix::CallVirtual<&IUpdateSelectedHandler::OnUpdateSelected>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(ISelectHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems", "ISelectHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&ISelectHandler::OnSelect>("OnSelect");
}

// The declared type is the base, but the object passed may be a derived event such as
// PointerEventData.
void ISelectHandler::OnSelect(BaseEventData* eventData)
{
    nabrix::CallVirtual<&ISelectHandler::OnSelect>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(IDeselectHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems", "IDeselectHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&IDeselectHandler::OnDeselect>("OnDeselect");
}

void IDeselectHandler::OnDeselect(BaseEventData* eventData)
{
    nabrix::CallVirtual<&IDeselectHandler::OnDeselect>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(IMoveHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems", "IMoveHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&IMoveHandler::OnMove>("OnMove");
}

// The one operation that takes AxisEventData, which carries both a vector and a direction.
void IMoveHandler::OnMove(AxisEventData* eventData)
{
    nabrix::CallVirtual<&IMoveHandler::OnMove>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(ISubmitHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems", "ISubmitHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&ISubmitHandler::OnSubmit>("OnSubmit");
}

// Submit and cancel carry nothing beyond the base event; which of the two happened is told by the
// interface called, not by a field.
void ISubmitHandler::OnSubmit(BaseEventData* eventData)
{
    nabrix::CallVirtual<&ISubmitHandler::OnSubmit>(this, eventData);
}

NABRIX_DEFINE_INTERFACE(ICancelHandler, "VelmoEngine.UI", "VelmoEngine.EventSystems", "ICancelHandler")
{
    b.Implements<IEventSystemHandler>();
    b.Abstract<&ICancelHandler::OnCancel>("OnCancel");
}

void ICancelHandler::OnCancel(BaseEventData* eventData)
{
    nabrix::CallVirtual<&ICancelHandler::OnCancel>(this, eventData);
}
