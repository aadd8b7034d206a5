#pragma once
// Scripts the event-system tests put into scenes: a handler of every event
// that writes what it receives into one log, and a stand-in raycaster that
// hits boxes in screen pixels (the UI's graphics come with the canvas).
#include <string>

#include "Managed/VelmoEngine.UI/EventSystem/BaseRaycaster.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace EventSystemTests
{
using namespace VelmoEngine::EventSystems;

// "<object>.<event>" entries, space separated.
extern std::string g_Log;
void Note(VelmoEngine::Component* self, const char* event);

struct Recorder : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Recorder);
    bool throwOnClick;
    bool selectOnDown;
    // On select, tries to select this object (null: nothing).
    nabrix::Ref<VelmoEngine::GameObject> reselectOnSelect;
    bool useUpdateSelected;

    void OnPointerEnter(PointerEventData* e);
    void OnPointerExit(PointerEventData* e);
    void OnPointerDown(PointerEventData* e);
    void OnPointerUp(PointerEventData* e);
    void OnPointerClick(PointerEventData* e);
    void OnInitializePotentialDrag(PointerEventData* e);
    void OnBeginDrag(PointerEventData* e);
    void OnDrag(PointerEventData* e);
    void OnEndDrag(PointerEventData* e);
    void OnDrop(PointerEventData* e);
    void OnScroll(PointerEventData* e);
    void OnUpdateSelected(BaseEventData* e);
    void OnSelect(BaseEventData* e);
    void OnDeselect(BaseEventData* e);
    void OnMove(AxisEventData* e);
    void OnSubmit(BaseEventData* e);
    void OnCancel(BaseEventData* e);
};

// Only a click handler.
struct ClickOnly : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ClickOnly);
    void OnPointerClick(PointerEventData* e);
};

// A screen box [x0, x1) x [y0, y1) in pixels, at a drawing depth.
struct HitBox : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(HitBox);
    float x0, y0, x1, y1;
    int32_t depth;
};

// Hits the enabled hit boxes under the pointer, deepest first.
struct BoxRaycaster : BaseRaycaster
{
    NABRIX_CLASS_BODY(BoxRaycaster);
    int32_t sortOrder;
    int32_t renderOrder;
    void Raycast(PointerEventData* eventData, ResultList* resultAppendList);
    VelmoEngine::Camera* get_eventCamera() { return nullptr; }
    int32_t get_sortOrderPriority() { return sortOrder; }
    int32_t get_renderOrderPriority() { return renderOrder; }
};
} // namespace EventSystemTests
