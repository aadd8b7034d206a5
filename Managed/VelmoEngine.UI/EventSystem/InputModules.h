/*
 * Input becomes UI events through a chain of module types, each building on the one before.
 * BaseInputModule supplies the event data objects, a raycast result cache and default answers for
 * the activation hooks. PointerInputModule adds a dictionary of pointer records and a mouse state,
 * and the two concrete modules supply their own Process on top. The methods are plain C++ members
 * that derived structs hide, so a call through a base pointer reaches the most-derived version
 * only by way of Virtual. Negative identifiers in the pointer map are set aside for the mouse
 * buttons and faked touches.
 */
#pragma once
// The input modules: BaseInputModule, the contract between the event system
// and a module (activation, per-frame processing, enter and exit events);
// PointerInputModule, the per-pointer records keyed by pointer identifier,
// the per-frame cast of a pointer, and the move and drag steps; and the
// concrete StandaloneInputModule (mouse and named axes and buttons) and
// TouchInputModule (one pointer per finger).
#include "Managed/VelmoEngine.UI/EventSystem/EventData.h"
#include "Managed/VelmoEngine.UI/EventSystem/UIBehaviour.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
// A declaration is enough because Touch appears here only as a by-value parameter of a declared
// function; a file that defines or calls GetTouchPointerEventData needs the complete type.
struct Touch;
}

namespace VelmoEngine::EventSystems
{
struct EventSystem;

struct BaseInputModule : UIBehaviour
{
    NABRIX_CLASS_BODY(BaseInputModule);
    using ResultList = System::Collections::Generic::List<RaycastResult>;

    nabrix::Ref<ResultList> m_RaycastResultCache;
    nabrix::Ref<AxisEventData> m_AxisEventData;
    nabrix::Ref<EventSystem> m_EventSystem;
    nabrix::Ref<BaseEventData> m_BaseEventData;

    void Ctor();
    nabrix::Ref<EventSystem> get_eventSystem() { return m_EventSystem; }
    void OnEnable();
    void OnDisable();

    void Process();
    nabrix::Ref<AxisEventData> GetAxisEventData(float x, float y, float moveDeadZone);
    nabrix::Ref<BaseEventData> GetBaseEventData();
    // The base answer ignores the identifier because this type keeps no pointer records;
    // PointerInputModule, which has them, declares its own version.
    bool IsPointerOverGameObject(int32_t) { return false; }
    bool ShouldActivateModule();
    void DeactivateModule() {}
    // The empty hooks let a module declare just the ones it needs: TouchInputModule has its own
    // UpdateModule and DeactivateModule but inherits this ActivateModule.
    void ActivateModule() {}
    void UpdateModule() {}
    bool IsModuleSupported() { return true; }

    static RaycastResult FindFirstRaycast(ResultList* candidates);
    static MoveDirection DetermineMoveDirection(float x, float y)
    {
        // Callers without a dead zone of their own get 0.6, and both overloads end in the same
        // rule.
        return DetermineMoveDirection(x, y, 0.6f);
    }
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);
    static nabrix::Ref<VelmoEngine::GameObject> FindCommonRoot(VelmoEngine::GameObject* g1,
                                                               VelmoEngine::GameObject* g2);
    void HandlePointerExitAndEnter(PointerEventData* currentPointerData,
                                   VelmoEngine::GameObject* newEnterTarget);

    // The most-derived implementations, for C++ callers.
    template <auto F, class... A> static decltype(auto) Virtual(BaseInputModule* self, A... args)
    {
        // Calling F directly on self would bind at compile time to the version visible in
        // BaseInputModule. For a StandaloneInputModule held as a BaseInputModule, CallVirtual
        // picks its own Process where self->Process() would pick the base one.
        return nabrix::CallVirtual<F>(self, args...);
    }
};

struct PointerInputModule : BaseInputModule
{
    NABRIX_CLASS_BODY(PointerInputModule);
    // These identifiers share the int32_t keys of m_PointerData with the other pointers, so each
    // must stay distinct: two pointers with one identifier would end up on the same record.
    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;
    static constexpr int32_t kFakeTouchesId = -4;

    // PressedAndReleased covers a click that begins and ends within one frame. Code that compares
    // with Pressed or Released alone misses it, so use the two query methods of
    // MouseButtonEventData.
    enum class FramePressState : int32_t
    {
        Pressed = 0,
        Released = 1,
        PressedAndReleased = 2,
        NotChanged = 3,
    };

    struct MouseButtonEventData : System::Object
    {
        NABRIX_CLASS_BODY(MouseButtonEventData);
        FramePressState buttonState;
        nabrix::Ref<PointerEventData> buttonData;
        // The combined state counts as a press here and as a release in ReleasedThisFrame, so
        // PressedAndReleased makes both true, Pressed only this one, and NotChanged neither.
        bool PressedThisFrame()
        {
            return buttonState == FramePressState::Pressed ||
                   buttonState == FramePressState::PressedAndReleased;
        }
        bool ReleasedThisFrame()
        {
            return buttonState == FramePressState::Released ||
                   buttonState == FramePressState::PressedAndReleased;
        }
    };

    struct ButtonState : System::Object
    {
        NABRIX_CLASS_BODY(ButtonState);
        InputButton m_Button;
        nabrix::Ref<MouseButtonEventData> m_EventData;
        InputButton get_button() { return m_Button; }
        void set_button(InputButton value) { m_Button = value; }
        nabrix::Ref<MouseButtonEventData> get_eventData() { return m_EventData; }
        void set_eventData(MouseButtonEventData* value) { m_EventData = value; }
    };

    struct MouseState : System::Object
    {
        NABRIX_CLASS_BODY(MouseState);
        nabrix::Ref<System::Collections::Generic::List<ButtonState*>> m_TrackedButtons;
        void Ctor();
        bool AnyPressesThisFrame();
        bool AnyReleasesThisFrame();
        nabrix::Ref<ButtonState> GetButtonState(InputButton button);
        void SetButtonState(InputButton button, FramePressState stateForMouseButton, PointerEventData* data);
    };

    using PointerMap = System::Collections::Generic::Dictionary<int32_t, PointerEventData*>;
    // Holds one record per identifier between calls, so a pointer's state can carry over from one
    // frame to the next until its entry is removed.
    nabrix::Ref<PointerMap> m_PointerData;
    nabrix::Ref<MouseState> m_MouseState;

    void Ctor();
    bool GetPointerData(int32_t id, PointerEventData*& data, bool create);
    void RemovePointerData(PointerEventData* data);
    // The record is the return value, while pressed and released come back through the references;
    // ProcessTouchPress takes the same three values as its input.
    nabrix::Ref<PointerEventData> GetTouchPointerEventData(VelmoEngine::Touch input, bool& pressed,
                                                           bool& released);
    void CopyFromTo(PointerEventData* from, PointerEventData* to);
    static FramePressState StateForMouseButton(int32_t buttonId);
    nabrix::Ref<MouseState> GetMousePointerEventData();
    nabrix::Ref<PointerEventData> GetLastPointerEventData(int32_t id);
    static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold);
    void ProcessMove(PointerEventData* pointerEvent);
    void ProcessDrag(PointerEventData* pointerEvent);
    bool IsPointerOverGameObject(int32_t pointerId);
    void ClearSelection();
    System::String* ToString();
    void DeselectIfSelectionChanged(VelmoEngine::GameObject* currentOverGo, BaseEventData* pointerEvent);
};

struct StandaloneInputModule : PointerInputModule
{
    NABRIX_CLASS_BODY(StandaloneInputModule);
    enum class InputMode : int32_t
    {
        Mouse = 0,
        Buttons = 1,
    };

    float m_NextAction;
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    nabrix::Ref<System::String> m_HorizontalAxis;
    nabrix::Ref<System::String> m_VerticalAxis;
    nabrix::Ref<System::String> m_SubmitButton;
    nabrix::Ref<System::String> m_CancelButton;
    float m_InputActionsPerSecond;
    bool m_AllowActivationOnMobileDevice;

    void Ctor();
    // Constant: the mode is Mouse whatever input arrives, and Buttons is never returned.
    InputMode get_inputMode() { return InputMode::Mouse; }
    bool get_allowActivationOnMobileDevice() { return m_AllowActivationOnMobileDevice; }
    void set_allowActivationOnMobileDevice(bool value) { m_AllowActivationOnMobileDevice = value; }
    float get_inputActionsPerSecond() { return m_InputActionsPerSecond; }
    void set_inputActionsPerSecond(float value) { m_InputActionsPerSecond = value; }
    nabrix::Ref<System::String> get_horizontalAxis() { return m_HorizontalAxis; }
    void set_horizontalAxis(System::String* value) { m_HorizontalAxis = value; }
    nabrix::Ref<System::String> get_verticalAxis() { return m_VerticalAxis; }
    void set_verticalAxis(System::String* value) { m_VerticalAxis = value; }
    nabrix::Ref<System::String> get_submitButton() { return m_SubmitButton; }
    void set_submitButton(System::String* value) { m_SubmitButton = value; }
    nabrix::Ref<System::String> get_cancelButton() { return m_CancelButton; }
    void set_cancelButton(System::String* value) { m_CancelButton = value; }

    void UpdateModule();
    bool IsModuleSupported();
    bool ShouldActivateModule();
    void ActivateModule();
    void DeactivateModule();
    void Process();
    bool SendSubmitEventToSelectedObject();
    bool AllowMoveEventProcessing(float time);
    Vector2 GetRawMoveVector();
    bool SendMoveEventToSelectedObject();
    void ProcessMouseEvent();
    bool SendUpdateEventToSelectedObject();
    void ProcessMousePress(MouseButtonEventData* data);
};

// Declares no Ctor of its own, so the name resolves to PointerInputModule::Ctor. The mouse
// positions are separate from the pair in StandaloneInputModule.
struct TouchInputModule : PointerInputModule
{
    NABRIX_CLASS_BODY(TouchInputModule);
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    bool m_AllowActivationOnStandalone;

    bool get_allowActivationOnStandalone() { return m_AllowActivationOnStandalone; }
    void set_allowActivationOnStandalone(bool value) { m_AllowActivationOnStandalone = value; }
    void UpdateModule();
    bool IsModuleSupported();
    bool ShouldActivateModule();
    bool UseFakeInput();
    void Process();
    void FakeTouches();
    void ProcessTouchEvents();
    void ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released);
    void DeactivateModule();
    System::String* ToString();
};
} // namespace VelmoEngine::EventSystems

// A nested enum can be named only once its enclosing struct is defined, so these declarations
// follow the classes, with full names because they stand outside the namespace.
NABRIX_DECLARE_ENUM(VelmoEngine::EventSystems::PointerInputModule::FramePressState);
NABRIX_DECLARE_ENUM(VelmoEngine::EventSystems::StandaloneInputModule::InputMode);
