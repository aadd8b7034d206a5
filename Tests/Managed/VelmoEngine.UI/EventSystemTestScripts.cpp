/*
 * Holds the scripts that event-system tests attach to objects: handlers that append an entry to
 * one shared log, and a raycaster that tests the pointer against pixel boxes. Each handler writes
 * through Note before it does anything else, so the log keeps the order of arrival even when a
 * handler then throws or changes the selection. The raycaster reads the box scripts afresh on each
 * call and appends one result per box hit. Nothing here empties the log, so entries add up until a
 * caller clears it.
 */
#include "Tests/Managed/VelmoEngine.UI/EventSystemTestScripts.h"

#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace EventSystemTests
{

std::string g_Log;

// The separator goes in front of an entry and only when the log already has text, so there is no
// leading or trailing space: "down" then "up" on an object named A gives "A.down A.up".
void Note(VelmoEngine::Component* self, const char* event)
{
    if (!g_Log.empty())
        g_Log += " ";
    g_Log += ScriptingStringToUtf8(self->get_gameObject()->get_name()) + "." + event;
}

NABRIX_DEFINE_CLASS(Recorder, VelmoEngine::ScriptBehaviour, "Game", "", "Recorder")
{
    // A handler has two entries in this body, its interface here and its method by name further
    // down; keep the two lists in step when adding an event.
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
    b.Field<&Recorder::throwOnClick>("throwOnClick");
    b.Field<&Recorder::selectOnDown>("selectOnDown");
    b.Field<&Recorder::reselectOnSelect>("reselectOnSelect");
    b.Field<&Recorder::useUpdateSelected>("useUpdateSelected");
    b.Method<&Recorder::OnPointerEnter>("OnPointerEnter");
    b.Method<&Recorder::OnPointerExit>("OnPointerExit");
    b.Method<&Recorder::OnPointerDown>("OnPointerDown");
    b.Method<&Recorder::OnPointerUp>("OnPointerUp");
    b.Method<&Recorder::OnPointerClick>("OnPointerClick");
    b.Method<&Recorder::OnInitializePotentialDrag>("OnInitializePotentialDrag");
    b.Method<&Recorder::OnBeginDrag>("OnBeginDrag");
    b.Method<&Recorder::OnDrag>("OnDrag");
    b.Method<&Recorder::OnEndDrag>("OnEndDrag");
    b.Method<&Recorder::OnDrop>("OnDrop");
    b.Method<&Recorder::OnScroll>("OnScroll");
    b.Method<&Recorder::OnUpdateSelected>("OnUpdateSelected");
    b.Method<&Recorder::OnSelect>("OnSelect");
    b.Method<&Recorder::OnDeselect>("OnDeselect");
    b.Method<&Recorder::OnMove>("OnMove");
    b.Method<&Recorder::OnSubmit>("OnSubmit");
    b.Method<&Recorder::OnCancel>("OnCancel");
}

void Recorder::OnPointerEnter(PointerEventData*)
{
    Note(this, "enter");
}
void Recorder::OnPointerExit(PointerEventData*)
{
    Note(this, "exit");
}
void Recorder::OnPointerDown(PointerEventData* e)
{
    Note(this, "down");
    // Selecting comes after the note, so whatever the selection change logs follows "down".
    if (selectOnDown)
        e->m_EventSystem->SetSelectedGameObject(get_gameObject(), e);
}
void Recorder::OnPointerUp(PointerEventData*)
{
    Note(this, "up");
}
void Recorder::OnPointerClick(PointerEventData* e)
{
    // The count is part of the entry, so a click with a clickCount of 2 reads "click2". The
    // temporary string lives until the call to Note returns, which keeps its c_str() valid.
    Note(this, ("click" + std::to_string(e->clickCount)).c_str());
    if (throwOnClick)
        nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("click failed"));
}
void Recorder::OnInitializePotentialDrag(PointerEventData*)
{
    Note(this, "potentialDrag");
}
void Recorder::OnBeginDrag(PointerEventData*)
{
    Note(this, "beginDrag");
}
void Recorder::OnDrag(PointerEventData*)
{
    Note(this, "drag");
}
void Recorder::OnEndDrag(PointerEventData*)
{
    Note(this, "endDrag");
}
void Recorder::OnDrop(PointerEventData*)
{
    Note(this, "drop");
}
void Recorder::OnScroll(PointerEventData*)
{
    Note(this, "scroll");
}
void Recorder::OnUpdateSelected(BaseEventData* e)
{
    Note(this, "updateSelected");
    if (useUpdateSelected)
        e->Use();
}
void Recorder::OnSelect(BaseEventData* e)
{
    Note(this, "select");
    // The new selection is requested while this select event is still being handled, which
    // exercises a nested selection change.
    if (reselectOnSelect != nullptr)
        e->m_EventSystem->SetSelectedGameObject(reselectOnSelect, e);
}
void Recorder::OnDeselect(BaseEventData*)
{
    Note(this, "deselect");
}
void Recorder::OnMove(AxisEventData* e)
{
    // Indexed by the numeric value of moveDir, so the order must match that enum and the value
    // must lie in 0 to 4: 0 logs "moveLeft", 4 logs "moveNone".
    static const char* kDirections[] = {"Left", "Up", "Right", "Down", "None"};
    Note(this, (std::string("move") + kDirections[(int)e->moveDir]).c_str());
}
void Recorder::OnSubmit(BaseEventData*)
{
    Note(this, "submit");
}
void Recorder::OnCancel(BaseEventData*)
{
    Note(this, "cancel");
}

NABRIX_DEFINE_CLASS(ClickOnly, VelmoEngine::ScriptBehaviour, "Game", "", "ClickOnly")
{
    b.Implements<IPointerClickHandler>();
    b.Method<&ClickOnly::OnPointerClick>("OnPointerClick");
}

void ClickOnly::OnPointerClick(PointerEventData*)
{
    // Worded differently from the recorder's "click1", so the log tells the two scripts apart even
    // on one object.
    Note(this, "onlyClick");
}

NABRIX_DEFINE_CLASS(HitBox, VelmoEngine::ScriptBehaviour, "Game", "", "HitBox")
{
    b.Field<&HitBox::x0>("x0");
    b.Field<&HitBox::y0>("y0");
    b.Field<&HitBox::x1>("x1");
    b.Field<&HitBox::y1>("y1");
    b.Field<&HitBox::depth>("depth");
}

NABRIX_DEFINE_CLASS(BoxRaycaster, BaseRaycaster, "Game", "", "BoxRaycaster")
{
    b.Field<&BoxRaycaster::sortOrder>("sortOrder");
    b.Field<&BoxRaycaster::renderOrder>("renderOrder");
    // These four replace base class members, hence Override rather than Method; the two priorities
    // simply return the fields above, so a test can set them per raycaster.
    b.Override<&BoxRaycaster::Raycast>("Raycast");
    b.Override<&BoxRaycaster::get_eventCamera>("get_eventCamera");
    b.Override<&BoxRaycaster::get_sortOrderPriority>("get_sortOrderPriority");
    b.Override<&BoxRaycaster::get_renderOrderPriority>("get_renderOrderPriority");
}

void BoxRaycaster::Raycast(PointerEventData* eventData, ResultList* resultAppendList)
{
    auto boxes = VelmoEngine::Object::FindObjectsOfType(VelmoEngine::TypeOf<HitBox>());
    for (int32_t i = 0; i < boxes->Length(); ++i)
    {
        auto* box = static_cast<HitBox*>(boxes->Items()[i]);
        const VelmoEngine::Vector2 p = eventData->position;
        // The low edges are inside and the high edges outside: a box from 0 to 10 is hit at 0 but
        // not at 10, so two boxes sharing an edge are never both hit on it. A box of zero width or
        // height is never hit.
        if (!box->get_isActiveAndEnabled() || p.x < box->x0 || p.x >= box->x1 || p.y < box->y0 ||
            p.y >= box->y1)
            continue;
        // Value-initialised, so the members not set below don't carry stray values.
        RaycastResult hit{};
        hit.m_GameObject = box->get_gameObject();
        hit.module = this;
        // The position the hit is about to take in the list, counting results that were there
        // before this call: with two present, the next gets 2.
        hit.index = (float)resultAppendList->get_Count();
        hit.depth = box->depth;
        resultAppendList->Add(hit);
    }
}
} // namespace EventSystemTests
