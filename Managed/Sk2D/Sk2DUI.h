#pragma once
// The kit's interface items. The UI manager reads the first finger (the
// mouse) each frame, finds the item under it by a ray cast through the UI
// cameras against the items' box colliders, and tells items they are pressed, released and clicked (released
// over the item that was pressed). An item raises its events and, when it
// has a message target, sends it the named messages.
#include "Managed/Sk2D/Sk2D.h"

namespace VelmoEngine
{
struct Camera;
namespace Events
{
struct VelmoEvent;
}
} // namespace VelmoEngine

namespace Sk2D
{
struct sk2dUIItem;

// A camera whose view the UI manager searches for items.
struct sk2dUICamera : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(sk2dUICamera);
    void OnEnable();
    void OnDisable();
    VelmoEngine::Camera* get_HostCamera();
};

struct sk2dUIManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(sk2dUIManager);
    static nabrix::Ref<sk2dUIManager> instance;
    static nabrix::Ref<System::Collections::Generic::List<sk2dUICamera*>> uiCameras;
    static nabrix::Ref<System::Collections::Generic::List<sk2dUIItem*>> items;
    nabrix::Ref<sk2dUIItem> pressedItem;
    nabrix::Ref<sk2dUIItem> hoverItem;

    static sk2dUIManager* get_Instance() { return instance; }
    void Awake();
    void OnDestroy();
    void Update();
    // The enabled item whose box collider a UI camera's ray through the
    // screen point strikes first (cameras in registration order, each
    // casting within its clip range against its culling mask), or null.
    sk2dUIItem* HitTest(VelmoEngine::Vector3 screenPosition);
    static void Register(sk2dUIItem* item);
    static void Unregister(sk2dUIItem* item);
    static void RegisterCamera(sk2dUICamera* camera);
    static void UnregisterCamera(sk2dUICamera* camera);
};

struct sk2dUIItem : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(sk2dUIItem);
    nabrix::Ref<VelmoEngine::GameObject> sendMessageTarget;
    nabrix::Ref<String> SendMessageOnDownMethodName;
    nabrix::Ref<String> SendMessageOnUpMethodName;
    nabrix::Ref<String> SendMessageOnClickMethodName;
    nabrix::Ref<String> SendMessageOnReleaseMethodName;
    nabrix::Ref<VelmoEngine::Events::VelmoEvent> OnDown;
    nabrix::Ref<VelmoEngine::Events::VelmoEvent> OnUp;
    nabrix::Ref<VelmoEngine::Events::VelmoEvent> OnClick;
    nabrix::Ref<VelmoEngine::Events::VelmoEvent> OnRelease;
    bool isPressed;
    bool isHoverOver;

    void Ctor();
    void OnEnable();
    void OnDisable();
    // Whether the world point (x, y) lies on the item's sprite.
    bool Contains(float x, float y);
    int32_t get_SortingOrder();

    // Called by the manager (virtual: the item kinds add their looks).
    void Press();
    void Release(bool overItem);
    void HoverOver();
    void HoverOut();

protected:
    void Send(String* method);
};

// Shows one object while the pointer is over it, another otherwise.
struct sk2dUIHoverItem : sk2dUIItem
{
    NABRIX_CLASS_BODY(sk2dUIHoverItem);
    nabrix::Ref<VelmoEngine::GameObject> outStateGO;
    nabrix::Ref<VelmoEngine::GameObject> overStateGO;
    void HoverOver();
    void HoverOut();
};

// Shows its up or down object as it is pressed and released.
struct sk2dUIUpDownButton : sk2dUIItem
{
    NABRIX_CLASS_BODY(sk2dUIUpDownButton);
    nabrix::Ref<VelmoEngine::GameObject> upStateGO;
    nabrix::Ref<VelmoEngine::GameObject> downStateGO;
    void Press();
    void Release(bool overItem);
    void SetState(bool down);
};

// A click opens or closes its list of entries.
struct sk2dUIDropDownMenu : sk2dUIItem
{
    NABRIX_CLASS_BODY(sk2dUIDropDownMenu);
    nabrix::Ref<VelmoEngine::GameObject> listGO;
    bool isExpanded;
    void Release(bool overItem);
};

// Plays the item sounds on an audio source (anything with PlayOneShot).
struct sk2dUIAudioManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(sk2dUIAudioManager);
    static nabrix::Ref<sk2dUIAudioManager> instance;
    nabrix::Ref<VelmoEngine::Component> audioSource;
    nabrix::Ref<VelmoEngine::Object> downClip;
    nabrix::Ref<VelmoEngine::Object> upClip;
    nabrix::Ref<VelmoEngine::Object> clickClip;
    void Awake();
    void OnDestroy();
    void Play(VelmoEngine::Object* clip);
};
} // namespace Sk2D
