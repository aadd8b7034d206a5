/*
 * Ties a raycaster's registration to its enabled state and sends the abstract calls on to the
 * derived class. Enabling adds it to the RaycasterManager and disabling removes it.
 */
#include "Managed/VelmoEngine.UI/EventSystem/BaseRaycaster.h"

#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine/Camera.h"

using VelmoEngine::EventSystems::BaseRaycaster;
using VelmoEngine::EventSystems::PointerEventData;
using VelmoEngine::EventSystems::RaycasterManager;
using VelmoEngine::EventSystems::UIBehaviour;

NABRIX_DEFINE_CLASS(BaseRaycaster, UIBehaviour, "VelmoEngine.UI", "VelmoEngine.EventSystems", "BaseRaycaster")
{
    constexpr uint16_t kProtected = nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig;
    b.Flags(nabrix::kTypeAttrAbstract);
    b.Abstract<&BaseRaycaster::Raycast>("Raycast");
    b.Abstract<&BaseRaycaster::get_eventCamera>("get_eventCamera");
    // The three priorities have defaults, so a derived class overrides only those it needs,
    // whereas the two abstract members above have no implementation here.
    b.Virtual<&BaseRaycaster::get_priority>("get_priority");
    b.Virtual<&BaseRaycaster::get_sortOrderPriority>("get_sortOrderPriority");
    b.Virtual<&BaseRaycaster::get_renderOrderPriority>("get_renderOrderPriority");
    b.Override<&BaseRaycaster::OnEnable>("OnEnable", kProtected);
    b.Override<&BaseRaycaster::OnDisable>("OnDisable", kProtected);
}

void BaseRaycaster::Raycast(PointerEventData* eventData, ResultList* resultAppendList)
{
    nabrix::CallVirtual<&BaseRaycaster::Raycast>(this, eventData, resultAppendList);
}

nabrix::Ref<VelmoEngine::Camera> BaseRaycaster::get_eventCamera()
{
    return nabrix::CallVirtual<&BaseRaycaster::get_eventCamera>(this);
}

// A derived class that overrides this must still call it, or the raycaster is never registered.
void BaseRaycaster::OnEnable()
{
    UIBehaviour::OnEnable();
    RaycasterManager::AddRaycaster(this);
}

// Undoes OnEnable in reverse order, leaving the manager before the base class is disabled.
void BaseRaycaster::OnDisable()
{
    RaycasterManager::RemoveRaycasters(this);
    UIBehaviour::OnDisable();
}
