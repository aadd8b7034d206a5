/*
 * Declares one small struct per event, each with the signature its handlers must have; the structs
 * hold no data of their own. Pointer, drag, drop and scroll operations take PointerEventData, the
 * move operation takes AxisEventData, and the selection, submit and cancel ones take
 * BaseEventData. In C++ they all derive straight from System::Object, and the link to
 * IEventSystemHandler is made in the registration code.
 */
#pragma once
// The handler interfaces of the event system: a component takes an event
// when it implements the event's interface (and, being a behaviour, is
// enabled). Each interface has one operation; its C++ body dispatches to
// the implementing class.
#include "Managed/VelmoEngine.UI/EventSystem/EventData.h"

namespace VelmoEngine::EventSystems
{
// Parent of the other interfaces at run time, though not in C++: a pointer to one of them doesn't
// convert to this type implicitly.
struct IEventSystemHandler : System::Object
{
    NABRIX_CLASS_BODY(IEventSystemHandler);
};

struct IPointerEnterHandler : System::Object
{
    NABRIX_CLASS_BODY(IPointerEnterHandler);
    // Not virtual in C++. Merely hiding this function in a C++ subclass wouldn't change where a
    // call goes, because the runtime's dispatch decides that.
    void OnPointerEnter(PointerEventData* eventData);
};

struct IPointerExitHandler : System::Object
{
    NABRIX_CLASS_BODY(IPointerExitHandler);
    void OnPointerExit(PointerEventData* eventData);
};

struct IPointerDownHandler : System::Object
{
    NABRIX_CLASS_BODY(IPointerDownHandler);
    void OnPointerDown(PointerEventData* eventData);
};

struct IPointerUpHandler : System::Object
{
    NABRIX_CLASS_BODY(IPointerUpHandler);
    void OnPointerUp(PointerEventData* eventData);
};

struct IPointerClickHandler : System::Object
{
    NABRIX_CLASS_BODY(IPointerClickHandler);
    void OnPointerClick(PointerEventData* eventData);
};

struct IInitializePotentialDragHandler : System::Object
{
    NABRIX_CLASS_BODY(IInitializePotentialDragHandler);
    void OnInitializePotentialDrag(PointerEventData* eventData);
};

struct IBeginDragHandler : System::Object
{
    NABRIX_CLASS_BODY(IBeginDragHandler);
    void OnBeginDrag(PointerEventData* eventData);
};

struct IDragHandler : System::Object
{
    NABRIX_CLASS_BODY(IDragHandler);
    void OnDrag(PointerEventData* eventData);
};

struct IEndDragHandler : System::Object
{
    NABRIX_CLASS_BODY(IEndDragHandler);
    void OnEndDrag(PointerEventData* eventData);
};

struct IDropHandler : System::Object
{
    NABRIX_CLASS_BODY(IDropHandler);
    void OnDrop(PointerEventData* eventData);
};

struct IScrollHandler : System::Object
{
    NABRIX_CLASS_BODY(IScrollHandler);
    void OnScroll(PointerEventData* eventData);
};

struct IUpdateSelectedHandler : System::Object
{
    NABRIX_CLASS_BODY(IUpdateSelectedHandler);
    void OnUpdateSelected(BaseEventData* eventData);
};

struct ISelectHandler : System::Object
{
    NABRIX_CLASS_BODY(ISelectHandler);
    void OnSelect(BaseEventData* eventData);
};

struct IDeselectHandler : System::Object
{
    NABRIX_CLASS_BODY(IDeselectHandler);
    void OnDeselect(BaseEventData* eventData);
};

struct IMoveHandler : System::Object
{
    NABRIX_CLASS_BODY(IMoveHandler);
    // The registration is built from this member's address, so a changed signature affects the
    // definition, the registration and the implementers together.
    void OnMove(AxisEventData* eventData);
};

struct ISubmitHandler : System::Object
{
    NABRIX_CLASS_BODY(ISubmitHandler);
    void OnSubmit(BaseEventData* eventData);
};

struct ICancelHandler : System::Object
{
    NABRIX_CLASS_BODY(ICancelHandler);
    void OnCancel(BaseEventData* eventData);
};

} // namespace VelmoEngine::EventSystems
