/*
 * Runs the UI event loop: picks one input module, lets it process input, keeps the selected object
 * and gathers sorted ray-cast hits for a pointer. Update works only on the instance held in
 * s_Current, which OnEnable claims and OnDisable gives up. UpdateModules fills the module list
 * that Update walks, and ChangeEventModule does the handover between modules. RaycastAll asks the
 * raycasters listed by RaycasterManager and orders their hits with RaycastComparer. Selection
 * changes pass through SetSelectedGameObject, whose guard flag stops handlers from starting
 * another change inside the first.
 */
#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"

#include <string>

#include "Managed/VelmoEngine.UI/EventSystem/BaseRaycaster.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventText.h"
#include "Managed/VelmoEngine.UI/EventSystem/ExecuteEvents.h"
#include "Managed/VelmoEngine.UI/EventSystem/InputModules.h"
#include "Managed/VelmoEngine.UI/IndexedSet.h"
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"

namespace Detail = VelmoEngine::EventSystems::Detail;
using VelmoEngine::EventSystems::BaseEventData;
using VelmoEngine::EventSystems::BaseInputModule;
using VelmoEngine::EventSystems::EventSystem;
using VelmoEngine::EventSystems::ExecuteEvents;
using VelmoEngine::EventSystems::PointerEventData;
using VelmoEngine::EventSystems::RaycasterManager;
using VelmoEngine::EventSystems::RaycastResult;
using VelmoEngine::EventSystems::UIBehaviour;
using EngineObject = VelmoEngine::Object;
using VelmoEngine::GameObject;

// Shared by all instances: one that is enabled while this is empty claims it.
EventSystem* EventSystem::s_Current;
// Built by the class constructor, so RaycastAll needs no new delegate per call.
System::Comparison<RaycastResult>* EventSystem::s_RaycastComparer;
RaycasterManager::RaycasterList* RaycasterManager::s_Raycasters;

namespace
{
void FormerlySelected(System::Object* attribute)
{
    // Fills m_oldName directly, without running a constructor as EventSystemMenu does.
    static_cast<VelmoEngine::Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName =
        nabrix::StringNewUtf8("m_Selected");
}

void EventSystemMenu(System::Object* attribute)
{
    static_cast<VelmoEngine::AddComponentMenu*>(attribute)->Ctor(nabrix::StringNewUtf8("Event/Event System"));
}

// -1, 0 or 1 as a.CompareTo(b) gives them.
template <class T> int32_t CompareTo(T a, T b)
{
    // CompareTo(2, 5) is -1 and CompareTo(5, 2) is 1. Swapping the arguments is how the ray-cast
    // comparer gets a descending order.
    return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace

NABRIX_DEFINE_CLASS(EventSystem, UIBehaviour, "VelmoEngine.UI", "VelmoEngine.EventSystems", "EventSystem")
{
    using E = EventSystem;
    constexpr uint16_t kPrivate = nabrix::kFieldAttrPrivate;
    b.Attribute<VelmoEngine::AddComponentMenu>(&EventSystemMenu);
    // Not serialized, as UpdateModules rebuilds the list from the game object's components.
    b.Field<&E::m_SystemInputModules>("m_SystemInputModules", kPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&E::m_CurrentInputModule>("m_CurrentInputModule", kPrivate);
    // Saved with the component although private; the second attribute ties it to older data stored
    // as m_Selected.
    b.Field<&E::m_FirstSelected>("m_FirstSelected", kPrivate)
        .Attribute<VelmoEngine::SerializeField>()
        .Attribute<VelmoEngine::Serialization::FormerlySerializedAsAttribute>(&FormerlySelected);
    b.Field<&E::m_sendNavigationEvents>("m_sendNavigationEvents", kPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&E::m_DragThreshold>("m_DragThreshold", kPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&E::m_CurrentSelected>("m_CurrentSelected", kPrivate);
    b.Field<&E::m_LastSelected>("m_LastSelected", kPrivate);
    b.Field<&E::m_SelectionGuard>("m_SelectionGuard", kPrivate);
    b.Field<&E::m_DummyData>("m_DummyData", kPrivate);
    b.StaticField("<current>k__BackingField", &EventSystem::s_Current, kPrivate);
    b.StaticField("s_RaycastComparer", &EventSystem::s_RaycastComparer,
                  kPrivate | nabrix::kFieldAttrInitOnly);
    b.Constructor<&E::Ctor>(nabrix::kMethodAttrFamily);
    b.Method<&E::get_current>("get_current");
    b.Method<&E::set_current>("set_current");
    b.Method<&E::get_sendNavigationEvents>("get_sendNavigationEvents");
    b.Method<&E::set_sendNavigationEvents>("set_sendNavigationEvents");
    b.Method<&E::get_pixelDragThreshold>("get_pixelDragThreshold");
    b.Method<&E::set_pixelDragThreshold>("set_pixelDragThreshold");
    b.Method<&E::get_currentInputModule>("get_currentInputModule");
    b.Method<&E::get_firstSelectedGameObject>("get_firstSelectedGameObject");
    b.Method<&E::set_firstSelectedGameObject>("set_firstSelectedGameObject");
    b.Method<&E::get_currentSelectedGameObject>("get_currentSelectedGameObject");
    b.Method<&E::get_lastSelectedGameObject>("get_lastSelectedGameObject");
    b.Method<&E::get_alreadySelecting>("get_alreadySelecting");
    b.Method<&E::get_baseEventDataCache>("get_baseEventDataCache", nabrix::kMethodAttrPrivate);
    b.Method<&E::UpdateModules>("UpdateModules");
    // Two overloads share the managed name, so a cast is needed to say which member pointer is
    // meant.
    b.Method<static_cast<void (E::*)(GameObject*, BaseEventData*)>(&E::SetSelectedGameObject)>(
        "SetSelectedGameObject");
    b.Method<static_cast<void (E::*)(GameObject*)>(&E::SetSelectedGameObject)>("SetSelectedGameObject");
    b.Method<&E::RaycastComparer>("RaycastComparer", nabrix::kMethodAttrPrivate);
    b.Method<&E::RaycastAll>("RaycastAll");
    b.Method<static_cast<bool (E::*)()>(&E::IsPointerOverGameObject)>("IsPointerOverGameObject");
    b.Method<static_cast<bool (E::*)(int32_t)>(&E::IsPointerOverGameObject)>("IsPointerOverGameObject");
    b.Override<&E::OnEnable>("OnEnable", nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Override<&E::OnDisable>("OnDisable", nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Method<&E::ChangeEventModule>("ChangeEventModule", nabrix::kMethodAttrPrivate);
    b.Virtual<&E::Update>("Update", nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Override<&E::ToString>("ToString");
    b.ClassConstructor(
        []
        {
            // The null target makes this a delegate to a static method, which fits a comparer that
            // takes both hits as parameters.
            EventSystem::s_RaycastComparer = static_cast<System::Comparison<RaycastResult>*>(
                nabrix::DelegateCreate(System::Comparison<RaycastResult>::StaticClass(), nullptr,
                                       nabrix::MethodOf<&EventSystem::RaycastComparer>::method));
        });
}

void EventSystem::Ctor()
{
    ScriptBehaviour::Ctor();
    // Created here so that UpdateModules and Update can use the list without a null test.
    m_SystemInputModules = nabrix::New<ModuleList>();
    m_sendNavigationEvents = true;
    // A starting value, like the one above; both fields are serialized, so data saved with the
    // component can replace them.
    m_DragThreshold = 5;
}

// Created on first use and then shared: later calls return the same event, including any used flag
// left on it. Callers that need the flag cleared must call Reset.
nabrix::Ref<BaseEventData> EventSystem::get_baseEventDataCache()
{
    if (m_DummyData == nullptr)
        m_DummyData = nabrix::New<BaseEventData>(this);
    return m_DummyData;
}

void EventSystem::UpdateModules()
{
    get_gameObject()->GetComponents<BaseInputModule>(m_SystemInputModules);
    // Goes backwards because RemoveAt shifts later entries down. With three modules and the middle
    // one inactive, removing index 1 moves the last to index 1, and that one has already been
    // checked; a forward loop would skip it.
    for (int32_t i = m_SystemInputModules->get_Count() - 1; i >= 0; --i)
    {
        BaseInputModule* module = m_SystemInputModules->get_Item(i);
        if (EngineObject::op_Equality(module, nullptr) || !UIBehaviour::IsActiveVirtual(module))
            m_SystemInputModules->RemoveAt(i);
    }
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* pointer)
{
    // A handler called from below that tries to change the selection arrives here. Its request is
    // logged and dropped, so the outer change finishes with the object it was given.
    if (m_SelectionGuard)
    {
        const std::string message =
            "Attempting to select " + Detail::TextOf(selected) + "while already selecting an object.";
        VelmoEngine::Debug::LogError(nabrix::StringNewUtf8(message.c_str()), this);
        return;
    }
    m_SelectionGuard = true;
    // Selecting the current object again sends no events and leaves m_LastSelected as it is. The
    // guard has to be released on this path too, or all later selections would be refused.
    if (EngineObject::op_Equality(selected, m_CurrentSelected))
    {
        m_SelectionGuard = false;
        return;
    }
    // Runs before the fields change, so a deselect handler still sees the old object as the
    // current one.
    ExecuteEvents::Execute(m_CurrentSelected, pointer, ExecuteEvents::get_deselectHandler());
    m_LastSelected = m_CurrentSelected;
    m_CurrentSelected = selected;
    // Runs after the fields change. Going from A to B, A is deselected while the current object is
    // A, then B is selected with B as current and A as last.
    ExecuteEvents::Execute(selected, pointer, ExecuteEvents::get_selectHandler());
    m_SelectionGuard = false;
}

// A negative result puts lhs first. Keys are tried from most to least important, and the first
// that differs decides. Camera depth and raycaster priorities matter only when the hits come from
// different raycasters; hits of one raycaster go straight to the sorting layer.
int32_t EventSystem::RaycastComparer(RaycastResult lhs, RaycastResult rhs)
{
    BaseRaycaster* left = lhs.module;
    BaseRaycaster* right = rhs.module;
    if (EngineObject::op_Inequality(left, right))
    {
        VelmoEngine::Camera* leftCamera = BaseRaycaster::EventCameraOf(nabrix::Checked(left));
        VelmoEngine::Camera* rightCamera = BaseRaycaster::EventCameraOf(nabrix::Checked(right));
        // Both cameras must exist and differ in depth; otherwise the raycaster priorities decide.
        if (EngineObject::op_Inequality(leftCamera, nullptr) &&
            EngineObject::op_Inequality(rightCamera, nullptr) &&
            leftCamera->get_depth() != rightCamera->get_depth())
        {
            // The greater camera depth comes first: depths 0 and 1 give 1, which puts lhs after
            // rhs.
            return leftCamera->get_depth() < rightCamera->get_depth() ? 1 : -1;
        }
        const int32_t leftSort = BaseRaycaster::SortOrderPriorityOf(left);
        const int32_t rightSort = BaseRaycaster::SortOrderPriorityOf(right);
        // The arguments are swapped for descending order: priorities 2 and 5 give CompareTo(5, 2),
        // which is 1, so the 5 goes first. Render priority, layer, order and depth work the same
        // way.
        if (leftSort != rightSort)
            return CompareTo(rightSort, leftSort);
        const int32_t leftRender = BaseRaycaster::RenderOrderPriorityOf(left);
        const int32_t rightRender = BaseRaycaster::RenderOrderPriorityOf(right);
        if (leftRender != rightRender)
            return CompareTo(rightRender, leftRender);
    }
    if (lhs.sortingLayer != rhs.sortingLayer)
        return CompareTo(rhs.sortingLayer, lhs.sortingLayer);
    if (lhs.sortingOrder != rhs.sortingOrder)
        return CompareTo(rhs.sortingOrder, lhs.sortingOrder);
    if (lhs.depth != rhs.depth)
        return CompareTo(rhs.depth, lhs.depth);
    // Not swapped, so the nearer hit comes first: distances 2 and 3 give -1.
    if (lhs.distance != rhs.distance)
        return CompareTo(lhs.distance, rhs.distance);
    // Last key, lower index first. Equal indexes give 0, and the comparer then states no order
    // between the two hits.
    return CompareTo(lhs.index, rhs.index);
}

void EventSystem::RaycastAll(PointerEventData* eventData, ResultList* raycastResults)
{
    // The caller's list is reused, so hits from an earlier call must go first.
    raycastResults->Clear();
    RaycasterManager::RaycasterList* modules = RaycasterManager::GetRaycasters();
    // The count is read again on each pass, so a list that shrinks during a ray cast doesn't leave
    // the index out of range.
    for (int32_t i = 0; i < modules->get_Count(); ++i)
    {
        BaseRaycaster* module = modules->get_Item(i);
        if (EngineObject::op_Equality(module, nullptr) || !UIBehaviour::IsActiveVirtual(module))
            continue;
        // Each active raycaster gets the same list to add to, and the sort waits until all of them
        // have run.
        BaseRaycaster::RaycastVirtual(module, eventData, raycastResults);
    }
    const int32_t count = raycastResults->get_Count();
    // Sorts the list's backing array in place, limited to count because the array can be longer
    // than the list. Fewer than two hits need no sorting.
    if (count > 1)
        VelmoEngine::UI::Collections::Detail::SortWithComparison(raycastResults->_items->Items(), count,
                                                                 s_RaycastComparer);
    // Sorting the array directly bypasses the list's own methods, so its change counter is raised
    // by hand; an enumerator opened earlier can then notice the change.
    ++raycastResults->_version;
}

// Answered by the current module, since input modules keep the pointer records. Without a module
// the answer is false.
bool EventSystem::IsPointerOverGameObject(int32_t pointerId)
{
    if (EngineObject::op_Equality(m_CurrentInputModule, nullptr))
        return false;
    return BaseInputModule::Virtual<&BaseInputModule::IsPointerOverGameObject>(m_CurrentInputModule,
                                                                               pointerId);
}

void EventSystem::OnEnable()
{
    UIBehaviour::OnEnable();
    // A second enabled instance doesn't take over; it stays idle, because Update returns early for
    // it.
    if (EngineObject::op_Equality(s_Current, nullptr))
        s_Current = this;
}

void EventSystem::OnDisable()
{
    if (EngineObject::op_Inequality(m_CurrentInputModule, nullptr))
    {
        // The module list itself is kept; only the current choice is dropped, so Update has to
        // pick a module afresh after the system is enabled again.
        BaseInputModule::Virtual<&BaseInputModule::DeactivateModule>(m_CurrentInputModule);
        m_CurrentInputModule = nullptr;
    }
    // Another instance's claim is left alone. No successor is picked here, so s_Current stays null
    // until it is set again.
    if (EngineObject::op_Equality(s_Current, this))
        s_Current = nullptr;
    UIBehaviour::OnDisable();
}

// Deactivates the old module before activating the new one. Null is allowed and leaves the system
// without a module; passing the current module does nothing.
void EventSystem::ChangeEventModule(BaseInputModule* module)
{
    if (EngineObject::op_Equality(m_CurrentInputModule, module))
        return;
    if (EngineObject::op_Inequality(m_CurrentInputModule, nullptr))
        BaseInputModule::Virtual<&BaseInputModule::DeactivateModule>(m_CurrentInputModule);
    if (EngineObject::op_Inequality(module, nullptr))
        BaseInputModule::Virtual<&BaseInputModule::ActivateModule>(module);
    // Assigned last, so during both callbacks m_CurrentInputModule still names the old module.
    m_CurrentInputModule = module;
}

void EventSystem::Update()
{
    if (EngineObject::op_Inequality(s_Current, this))
        return;
    for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
    {
        BaseInputModule* module = m_SystemInputModules->get_Item(i);
        // Every listed module is updated, not just the current one, so an idle module can keep
        // track of input before it is asked whether it wants to be activated.
        if (EngineObject::op_Inequality(module, nullptr))
            BaseInputModule::Virtual<&BaseInputModule::UpdateModule>(module);
    }
    bool changedModule = false;
    for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
    {
        BaseInputModule* module = m_SystemInputModules->get_Item(i);
        // The first module in list order that is supported and wants activation wins, even over a
        // current module further down the list.
        if (BaseInputModule::Virtual<&BaseInputModule::IsModuleSupported>(nabrix::Checked(module)) &&
            BaseInputModule::Virtual<&BaseInputModule::ShouldActivateModule>(module))
        {
            if (EngineObject::op_Inequality(m_CurrentInputModule, module))
            {
                ChangeEventModule(module);
                changedModule = true;
            }
            // Stops even when the winner is already current, so a later module can't replace it.
            break;
        }
    }
    // With no current module, the first supported one is taken even though it didn't ask to be
    // activated.
    if (EngineObject::op_Equality(m_CurrentInputModule, nullptr))
    {
        for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
        {
            BaseInputModule* module = m_SystemInputModules->get_Item(i);
            if (BaseInputModule::Virtual<&BaseInputModule::IsModuleSupported>(nabrix::Checked(module)))
            {
                ChangeEventModule(module);
                changedModule = true;
                break;
            }
        }
    }
    // A module activated in this call waits for the next Update before it processes input.
    if (!changedModule && EngineObject::op_Inequality(m_CurrentInputModule, nullptr))
        BaseInputModule::Virtual<&BaseInputModule::Process>(m_CurrentInputModule);
}

System::String* EventSystem::ToString()
{
    std::string text = "<b>Selected:</b>" + Detail::TextOf(m_CurrentSelected.Get()) + "\n";
    text += "<b>Last Selected:</b>" + Detail::TextOf(m_LastSelected.Get()) + "\n";
    text += "\n\n";
    // The module's own ToString supplies the text, so the output depends on which module is
    // current.
    text += EngineObject::op_Inequality(m_CurrentInputModule, nullptr)
                ? Detail::TextOf(m_CurrentInputModule.Get())
                : std::string("No module");
    text += "\n";
    return nabrix::StringNewUtf8(text.c_str());
}

// ---------------------------------------------------------------- RaycasterManager

NABRIX_DEFINE_CLASS(RaycasterManager, System::Object, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "RaycasterManager")
{
    // Abstract and sealed together is how .NET metadata expresses a static class.
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.StaticField("s_Raycasters", &RaycasterManager::s_Raycasters,
                  nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Method<&RaycasterManager::AddRaycaster>("AddRaycaster");
    b.Method<&RaycasterManager::RemoveRaycasters>("RemoveRaycasters");
    b.Method<&RaycasterManager::GetRaycasters>("GetRaycasters");
    b.ClassConstructor([]
                       { RaycasterManager::s_Raycasters = nabrix::New<RaycasterManager::RaycasterList>(); });
}

void RaycasterManager::AddRaycaster(BaseRaycaster* baseRaycaster)
{
    // A second entry for the same raycaster would make RaycastAll run it twice and collect its
    // hits twice.
    if (s_Raycasters->Contains(baseRaycaster))
        return;
    s_Raycasters->Add(baseRaycaster);
}

void RaycasterManager::RemoveRaycasters(BaseRaycaster* baseRaycaster)
{
    // Removing a raycaster that isn't listed does nothing. One Remove is enough, since
    // AddRaycaster keeps the entries unique.
    if (!s_Raycasters->Contains(baseRaycaster))
        return;
    s_Raycasters->Remove(baseRaycaster);
}
