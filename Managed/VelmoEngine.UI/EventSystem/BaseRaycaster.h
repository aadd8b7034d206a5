#pragma once
// VelmoEngine.EventSystems.BaseRaycaster: finds what lies under a screen
// position for the event system. An enabled raycaster is registered with
// RaycasterManager; the event system asks every active one for its hits.
#include "Managed/VelmoEngine.UI/EventSystem/EventData.h"
#include "Managed/VelmoEngine.UI/EventSystem/UIBehaviour.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine::EventSystems
{
struct BaseRaycaster : UIBehaviour
{
    NABRIX_CLASS_BODY(BaseRaycaster);
    using ResultList = System::Collections::Generic::List<RaycastResult>;

    // Appends the hits under eventData.position.
    void Raycast(PointerEventData* eventData, ResultList* resultAppendList);
    nabrix::Ref<VelmoEngine::Camera> get_eventCamera();
    int32_t get_priority() { return 0; }
    int32_t get_sortOrderPriority() { return INT32_MIN; }
    int32_t get_renderOrderPriority() { return INT32_MIN; }
    void OnEnable();
    void OnDisable();

    // The most-derived implementations, for C++ callers.
    static void RaycastVirtual(BaseRaycaster* self, PointerEventData* eventData, ResultList* results)
    {
        nabrix::CallVirtual<&BaseRaycaster::Raycast>(self, eventData, results);
    }
    static nabrix::Ref<VelmoEngine::Camera> EventCameraOf(BaseRaycaster* self)
    {
        return nabrix::CallVirtual<&BaseRaycaster::get_eventCamera>(self);
    }
    static int32_t SortOrderPriorityOf(BaseRaycaster* self)
    {
        return nabrix::CallVirtual<&BaseRaycaster::get_sortOrderPriority>(self);
    }
    static int32_t RenderOrderPriorityOf(BaseRaycaster* self)
    {
        return nabrix::CallVirtual<&BaseRaycaster::get_renderOrderPriority>(self);
    }
};
} // namespace VelmoEngine::EventSystems
