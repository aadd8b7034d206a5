/*
 * Keeps selection, drag and input-module state for each instance behind plain accessors, next to
 * two pieces of static state: the current system and the list of raycasters. The selection is
 * changed through SetSelectedGameObject, while the accessors for it only read. RaycasterManager
 * stands apart from any instance, so raycasters can register whether or not a system is current.
 */
#pragma once
// VelmoEngine.EventSystems.EventSystem: owns the selection, picks the input
// module that processes input each frame, and casts a screen position
// through every registered raycaster into one sorted list of hits. Only the
// current system (the first one enabled while none was) processes input.
#include "Managed/VelmoEngine.UI/EventSystem/EventData.h"
#include "Managed/VelmoEngine.UI/EventSystem/UIBehaviour.h"
#include "Platform/Nabrix/Corlib/GenericDelegates.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine::EventSystems
{
// Only pointers to these two types are used here, so a declaration is enough and their headers
// need not be included.
struct BaseInputModule;
struct BaseRaycaster;

struct EventSystem : UIBehaviour
{
    NABRIX_CLASS_BODY(EventSystem);
    using ModuleList = System::Collections::Generic::List<BaseInputModule*>;
    using ResultList = System::Collections::Generic::List<RaycastResult>;

    nabrix::Ref<ModuleList> m_SystemInputModules;
    nabrix::Ref<BaseInputModule> m_CurrentInputModule;
    nabrix::Ref<VelmoEngine::GameObject> m_FirstSelected;
    bool m_sendNavigationEvents;
    int32_t m_DragThreshold;
    nabrix::Ref<VelmoEngine::GameObject> m_CurrentSelected;
    nabrix::Ref<VelmoEngine::GameObject> m_LastSelected;
    bool m_SelectionGuard;
    nabrix::Ref<BaseEventData> m_DummyData;

    // Null until set_current stores a system; shared by all instances.
    static EventSystem* s_Current;
    static System::Comparison<RaycastResult>* s_RaycastComparer;

    void Ctor();
    static nabrix::Ref<EventSystem> get_current() { return s_Current; }
    // Replaces the pointer without a check: null is accepted, and get_current then returns null.
    static void set_current(EventSystem* value) { s_Current = value; }
    bool get_sendNavigationEvents() { return m_sendNavigationEvents; }
    void set_sendNavigationEvents(bool value) { m_sendNavigationEvents = value; }
    int32_t get_pixelDragThreshold() { return m_DragThreshold; }
    void set_pixelDragThreshold(int32_t value) { m_DragThreshold = value; }
    nabrix::Ref<BaseInputModule> get_currentInputModule() { return m_CurrentInputModule; }
    nabrix::Ref<VelmoEngine::GameObject> get_firstSelectedGameObject() { return m_FirstSelected; }
    // Only stores the object; m_CurrentSelected is left as it is.
    void set_firstSelectedGameObject(VelmoEngine::GameObject* value) { m_FirstSelected = value; }
    nabrix::Ref<VelmoEngine::GameObject> get_currentSelectedGameObject() { return m_CurrentSelected; }
    nabrix::Ref<VelmoEngine::GameObject> get_lastSelectedGameObject() { return m_LastSelected; }
    bool get_alreadySelecting() { return m_SelectionGuard; }
    nabrix::Ref<BaseEventData> get_baseEventDataCache();

    void UpdateModules();
    void SetSelectedGameObject(VelmoEngine::GameObject* selected, BaseEventData* pointer);
    // For callers with no event at hand: the system's cached event data is passed on as the
    // pointer argument.
    void SetSelectedGameObject(VelmoEngine::GameObject* selected)
    {
        SetSelectedGameObject(selected, get_baseEventDataCache());
    }
    // Static and taking both hits by value, which fits the Comparison delegate. By that delegate's
    // convention a negative result puts lhs first, and 0 ranks both equal.
    static int32_t RaycastComparer(RaycastResult lhs, RaycastResult rhs);
    void RaycastAll(PointerEventData* eventData, ResultList* raycastResults);
    // Leaving out the id is the same as asking for pointer -1.
    bool IsPointerOverGameObject() { return IsPointerOverGameObject(-1); }
    bool IsPointerOverGameObject(int32_t pointerId);
    void OnEnable();
    void OnDisable();
    void ChangeEventModule(BaseInputModule* module);
    void Update();
    System::String* ToString();
};

// The registry of enabled raycasters, in order of registration.
struct RaycasterManager : System::Object
{
    NABRIX_CLASS_BODY(RaycasterManager);
    using RaycasterList = System::Collections::Generic::List<BaseRaycaster*>;
    static RaycasterList* s_Raycasters;

    static void AddRaycaster(BaseRaycaster* baseRaycaster);
    static void RemoveRaycasters(BaseRaycaster* baseRaycaster);
    // The live list; callers must not change it.
    static RaycasterList* GetRaycasters() { return s_Raycasters; }
};
} // namespace VelmoEngine::EventSystems
