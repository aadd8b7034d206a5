/*
 * Turns the mouse position and mouse button 0 into hover, press, release and click calls on items.
 * Items and UI cameras enter static lists when enabled and leave them when disabled; the manager's
 * Update picks the item under the pointer once with HitTest and calls it through the runtime's
 * virtual dispatch. The item kinds change their looks around the base behaviour, which raises
 * events, sends messages and asks the audio manager for a sound. The lists are shared between
 * managers, while the pressed and hovered items belong to one manager.
 */
#include "Managed/Sk2D/Sk2DUI.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Managed/Sk2D/Sk2DCamera.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Nabrix/Corlib/List.h"

using Sk2D::sk2dBaseSprite;
using Sk2D::sk2dSlicedSprite;
using Sk2D::sk2dSpriteDefinition;
using Sk2D::sk2dUIAudioManager;
using Sk2D::sk2dUICamera;
using Sk2D::sk2dUIDropDownMenu;
using Sk2D::sk2dUIHoverItem;
using Sk2D::sk2dUIItem;
using Sk2D::sk2dUIManager;
using Sk2D::sk2dUIUpDownButton;
using Sk2D::String;
using VelmoEngine::Events::VelmoEvent;
template <class T> using ListOf = System::Collections::Generic::List<T>;

// ---------------------------------------------------------------- cameras and manager

NABRIX_DEFINE_CLASS(sk2dUICamera, VelmoEngine::ScriptBehaviour, "Sk2D", "", "sk2dUICamera")
{
    b.Method<&sk2dUICamera::OnEnable>("OnEnable");
    b.Method<&sk2dUICamera::OnDisable>("OnDisable");
    b.Method<&sk2dUICamera::get_HostCamera>("get_HostCamera");
}

void sk2dUICamera::OnEnable()
{
    sk2dUIManager::RegisterCamera(this);
}

void sk2dUICamera::OnDisable()
{
    sk2dUIManager::UnregisterCamera(this);
}

VelmoEngine::Camera* sk2dUICamera::get_HostCamera()
{
    return get_gameObject()->GetComponent<VelmoEngine::Camera>();
}

nabrix::Ref<sk2dUIManager> sk2dUIManager::instance;
nabrix::Ref<ListOf<sk2dUICamera*>> sk2dUIManager::uiCameras;
nabrix::Ref<ListOf<sk2dUIItem*>> sk2dUIManager::items;

NABRIX_DEFINE_CLASS(sk2dUIManager, VelmoEngine::ScriptBehaviour, "Sk2D", "", "sk2dUIManager")
{
    using M = sk2dUIManager;
    b.StaticField("instance", &M::instance, nabrix::kFieldAttrPrivate);
    b.StaticField("uiCameras", &M::uiCameras, nabrix::kFieldAttrPrivate);
    b.StaticField("items", &M::items, nabrix::kFieldAttrPrivate);
    b.Field<&M::pressedItem>("pressedItem", nabrix::kFieldAttrPrivate);
    b.Field<&M::hoverItem>("hoverItem", nabrix::kFieldAttrPrivate);
    b.Method<&M::get_Instance>("get_Instance");
    b.Method<&M::Awake>("Awake");
    b.Method<&M::OnDestroy>("OnDestroy");
    b.Method<&M::Update>("Update");
    b.Method<&M::HitTest>("HitTest");
}

void sk2dUIManager::Awake()
{
    if (instance.Get() == nullptr)
        instance = this;
}

void sk2dUIManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

// The list is made on first use and is static, so items can enable before any manager has woken.
// Registering twice leaves one entry.
void sk2dUIManager::Register(sk2dUIItem* item)
{
    if (items.Get() == nullptr)
        items = nabrix::New<ListOf<sk2dUIItem*>>();
    if (!items->Contains(item))
        items->Add(item);
}

void sk2dUIManager::Unregister(sk2dUIItem* item)
{
    if (items.Get() != nullptr)
        items->Remove(item);
}

void sk2dUIManager::RegisterCamera(sk2dUICamera* camera)
{
    if (uiCameras.Get() == nullptr)
        uiCameras = nabrix::New<ListOf<sk2dUICamera*>>();
    if (!uiCameras->Contains(camera))
        uiCameras->Add(camera);
}

void sk2dUIManager::UnregisterCamera(sk2dUICamera* camera)
{
    if (uiCameras.Get() != nullptr)
        uiCameras->Remove(camera);
}

sk2dUIItem* sk2dUIManager::HitTest(VelmoEngine::Vector3 screenPosition)
{
    // Until at least one camera and one item have registered there is nothing to search.
    if (uiCameras.Get() == nullptr || items.Get() == nullptr)
        return nullptr;
    for (int32_t c = 0; c < uiCameras->get_Count(); ++c)
    {
        // A UI camera on an object without an engine camera is skipped, not treated as a miss that
        // ends the search.
        VelmoEngine::Camera* camera = uiCameras->get_Item(c)->get_HostCamera();
        if (camera == nullptr)
            continue;
        // Keep the kit's camera size current before casting.
        auto kitCamera = camera->get_gameObject()->GetComponent<sk2dCamera>();
        if (kitCamera.Get() != nullptr)
            kitCamera->UpdateCameraMatrices();
        const VelmoEngine::Ray ray =
            camera->ScreenPointToRay(VelmoEngine::Vector3{screenPosition.x, screenPosition.y, 0.0f});
        // The ray reaches as far as the clip range is deep: planes at 0.3 and 1000 give 999.7. An
        // empty, reversed or NaN range fails the test below and the cast becomes unlimited.
        float distance = camera->get_farClipPlane() - camera->get_nearClipPlane();
        if (!(distance > 0))
            distance = std::numeric_limits<float>::infinity();
        VelmoEngine::RaycastHit hit{};
        // The culling mask keeps a camera from hitting layers it does not draw. A miss passes the
        // search on to the next camera.
        if (!VelmoEngine::Physics::Raycast(ray, hit, distance, camera->get_cullingMask()))
            continue;
        // The first camera whose ray strikes a collider decides: the item on
        // that collider's object, or nothing when the collider is no item.
        auto item = hit.get_collider()->get_gameObject()->GetComponent<sk2dUIItem>();
        // A struck collider blocks the cameras after this one even when its item is disabled or
        // not registered, so nothing behind it is picked.
        if (item.Get() == nullptr || !item->get_isActiveAndEnabled() || !items->Contains(item))
            return nullptr;
        return item;
    }
    return nullptr;
}

// The item under the pointer is found once, and the hover, press and release steps below all use
// that result. Press comes before release, so a click that goes down and up within one frame still
// delivers both calls, in order.
void sk2dUIManager::Update()
{
    using VelmoEngine::Input;
    const VelmoEngine::Vector3 position = Input::get_mousePosition();
    sk2dUIItem* under = HitTest(position);
    if (under != hoverItem.Get())
    {
        // The old item hears HoverOut before the new one hears HoverOver, so two items are not
        // both marked as hovered by this manager. CallVirtual is needed because Press, HoverOver
        // and the rest are not C++ virtual functions: a direct call through sk2dUIItem would run
        // the base version and skip the overrides registered in the class definitions.
        if (hoverItem.Get() != nullptr)
            nabrix::CallVirtual<&sk2dUIItem::HoverOut>(hoverItem.Get());
        hoverItem = under;
        if (under != nullptr)
            nabrix::CallVirtual<&sk2dUIItem::HoverOver>(under);
    }
    if (Input::GetMouseButtonDown(0) && under != nullptr)
    {
        // The pressed item is remembered until the button goes up, even if the pointer leaves it.
        // Pressing on A, dragging to B and letting go calls Release(false) on A; B gets hover
        // calls but no click.
        pressedItem = under;
        nabrix::CallVirtual<&sk2dUIItem::Press>(under);
    }
    if (Input::GetMouseButtonUp(0) && pressedItem.Get() != nullptr)
    {
        sk2dUIItem* pressed = pressedItem;
        // Cleared before the call, so handlers run by Release find no item still held as pressed.
        pressedItem = nullptr;
        nabrix::CallVirtual<&sk2dUIItem::Release>(pressed, under == pressed);
    }
}

// ---------------------------------------------------------------- items

NABRIX_DEFINE_CLASS(sk2dUIItem, VelmoEngine::ScriptBehaviour, "Sk2D", "", "sk2dUIItem")
{
    using I = sk2dUIItem;
    b.Field<&I::sendMessageTarget>("sendMessageTarget");
    b.Field<&I::SendMessageOnDownMethodName>("SendMessageOnDownMethodName");
    b.Field<&I::SendMessageOnUpMethodName>("SendMessageOnUpMethodName");
    b.Field<&I::SendMessageOnClickMethodName>("SendMessageOnClickMethodName");
    b.Field<&I::SendMessageOnReleaseMethodName>("SendMessageOnReleaseMethodName");
    b.Field<&I::OnDown>("OnDown");
    b.Field<&I::OnUp>("OnUp");
    b.Field<&I::OnClick>("OnClick");
    b.Field<&I::OnRelease>("OnRelease");
    b.Field<&I::isPressed>("isPressed");
    b.Field<&I::isHoverOver>("isHoverOver");
    b.Constructor<&I::Ctor>();
    b.Method<&I::OnEnable>("OnEnable");
    b.Method<&I::OnDisable>("OnDisable");
    b.Method<&I::Contains>("Contains");
    b.Method<&I::get_SortingOrder>("get_SortingOrder");
    b.Virtual<&I::Press>("Press");
    b.Virtual<&I::Release>("Release");
    b.Virtual<&I::HoverOver>("HoverOver");
    b.Virtual<&I::HoverOut>("HoverOut");
}

// The four events must exist before the item is used, because Press and Release invoke them
// without a null check.
void sk2dUIItem::Ctor()
{
    ScriptBehaviour::Ctor();
    OnDown = nabrix::New<VelmoEvent>();
    OnUp = nabrix::New<VelmoEvent>();
    OnClick = nabrix::New<VelmoEvent>();
    OnRelease = nabrix::New<VelmoEvent>();
    SendMessageOnDownMethodName = nabrix::StringNewUtf8("");
    SendMessageOnUpMethodName = nabrix::StringNewUtf8("");
    SendMessageOnClickMethodName = nabrix::StringNewUtf8("");
    SendMessageOnReleaseMethodName = nabrix::StringNewUtf8("");
}

void sk2dUIItem::OnEnable()
{
    sk2dUIManager::Register(this);
}

// The flags are reset here without raising events. The manager's hoverItem and pressedItem are
// left as they are, so this item can still receive HoverOut or Release afterwards; the overrides
// have to cope with being called while disabled.
void sk2dUIItem::OnDisable()
{
    sk2dUIManager::Unregister(this);
    isPressed = false;
    isHoverOver = false;
}

// Tests an axis-aligned rectangle centred on the object's position, edges included. It works from
// the sprite's size and not from a collider, and HitTest does not use it; the Contains call there
// is the list's own.
bool sk2dUIItem::Contains(float x, float y)
{
    auto sprite = get_gameObject()->GetComponent<sk2dBaseSprite>();
    if (sprite.Get() == nullptr)
        return false;
    sk2dSpriteDefinition* def = sprite->get_CurrentSprite();
    if (def == nullptr)
        return false;
    float w = def->size.x, h = def->size.y;
    if (auto* sliced = nabrix::As<sk2dSlicedSprite>(sprite.Get()))
    {
        // A sliced sprite is sized by its own dimensions, converted with the definition's ratio of
        // size to texelSize: _dimensions.x 300, size.x 2 and texelSize.x 200 give a width of 3. A
        // texelSize that is not positive gives 0 instead of a division by zero.
        w = def->texelSize.x > 0.0f ? sliced->_dimensions.x * def->size.x / def->texelSize.x : 0.0f;
        h = def->texelSize.y > 0.0f ? sliced->_dimensions.y * def->size.y / def->texelSize.y : 0.0f;
    }
    const VelmoEngine::Vector3 scale = sprite->get_scale();
    const VelmoEngine::Vector3 lossy = get_transform()->get_localScale();
    // A mirrored sprite has a negative scale; without the absolute value its width would be
    // negative and no point could lie inside.
    w *= std::fabs(scale.x * lossy.x);
    h *= std::fabs(scale.y * lossy.y);
    const VelmoEngine::Vector3 p = get_transform()->get_position();
    return x >= p.x - w * 0.5f && x <= p.x + w * 0.5f && y >= p.y - h * 0.5f && y <= p.y + h * 0.5f;
}

int32_t sk2dUIItem::get_SortingOrder()
{
    auto sprite = get_gameObject()->GetComponent<sk2dBaseSprite>();
    return sprite.Get() == nullptr ? 0 : sprite->get_SortingOrder();
}

// The item passes itself as the argument, so one receiving method can serve several items and tell
// them apart. Without a target or a method name nothing is sent.
void sk2dUIItem::Send(String* method)
{
    if (sendMessageTarget.Get() == nullptr || String::IsNullOrEmpty(method))
        return;
    sendMessageTarget->SendMessage(method, this, VelmoEngine::SendMessageOptions::RequireReceiver);
}

// The flag is set first so that handlers already see the item as pressed. Listeners of the event
// run before the message target, and the sound comes last.
void sk2dUIItem::Press()
{
    isPressed = true;
    OnDown->Invoke();
    Send(SendMessageOnDownMethodName);
    if (sk2dUIAudioManager::instance.Get() != nullptr)
        sk2dUIAudioManager::instance->Play(sk2dUIAudioManager::instance->downClip);
}

// OnRelease is raised for every release, but OnUp, OnClick and the click sound follow only when
// the pointer is still over the item. A release over the item therefore runs OnRelease, OnUp,
// OnClick, each event followed by its message.
void sk2dUIItem::Release(bool overItem)
{
    isPressed = false;
    OnRelease->Invoke();
    Send(SendMessageOnReleaseMethodName);
    if (!overItem)
        return;
    OnUp->Invoke();
    Send(SendMessageOnUpMethodName);
    OnClick->Invoke();
    Send(SendMessageOnClickMethodName);
    if (sk2dUIAudioManager::instance.Get() != nullptr)
        sk2dUIAudioManager::instance->Play(sk2dUIAudioManager::instance->clickClip);
}

void sk2dUIItem::HoverOver()
{
    isHoverOver = true;
}

void sk2dUIItem::HoverOut()
{
    isHoverOver = false;
}

NABRIX_DEFINE_CLASS(sk2dUIHoverItem, sk2dUIItem, "Sk2D", "", "sk2dUIHoverItem")
{
    b.Field<&sk2dUIHoverItem::outStateGO>("outStateGO");
    b.Field<&sk2dUIHoverItem::overStateGO>("overStateGO");
    b.Override<&sk2dUIHoverItem::HoverOver>("HoverOver");
    b.Override<&sk2dUIHoverItem::HoverOut>("HoverOut");
}

// The base call sets isHoverOver before the objects are switched. Either object may be left unset,
// in which case only the other is toggled.
void sk2dUIHoverItem::HoverOver()
{
    sk2dUIItem::HoverOver();
    if (overStateGO.Get() != nullptr)
        overStateGO->SetActive(true);
    if (outStateGO.Get() != nullptr)
        outStateGO->SetActive(false);
}

void sk2dUIHoverItem::HoverOut()
{
    sk2dUIItem::HoverOut();
    if (overStateGO.Get() != nullptr)
        overStateGO->SetActive(false);
    if (outStateGO.Get() != nullptr)
        outStateGO->SetActive(true);
}

NABRIX_DEFINE_CLASS(sk2dUIUpDownButton, sk2dUIItem, "Sk2D", "", "sk2dUIUpDownButton")
{
    b.Field<&sk2dUIUpDownButton::upStateGO>("upStateGO");
    b.Field<&sk2dUIUpDownButton::downStateGO>("downStateGO");
    b.Override<&sk2dUIUpDownButton::Press>("Press");
    b.Override<&sk2dUIUpDownButton::Release>("Release");
    b.Method<&sk2dUIUpDownButton::SetState>("SetState");
}

void sk2dUIUpDownButton::SetState(bool down)
{
    if (upStateGO.Get() != nullptr)
        upStateGO->SetActive(!down);
    if (downStateGO.Get() != nullptr)
        downStateGO->SetActive(down);
}

// The look changes before the base call, so handlers of OnDown find the down object already
// showing.
void sk2dUIUpDownButton::Press()
{
    SetState(true);
    sk2dUIItem::Press();
}

// The up object returns even when the pointer was dragged off the item, where the base call raises
// no click.
void sk2dUIUpDownButton::Release(bool overItem)
{
    SetState(false);
    sk2dUIItem::Release(overItem);
}

NABRIX_DEFINE_CLASS(sk2dUIDropDownMenu, sk2dUIItem, "Sk2D", "", "sk2dUIDropDownMenu")
{
    b.Field<&sk2dUIDropDownMenu::listGO>("listGO");
    b.Field<&sk2dUIDropDownMenu::isExpanded>("isExpanded");
    b.Override<&sk2dUIDropDownMenu::Release>("Release");
}

void sk2dUIDropDownMenu::Release(bool overItem)
{
    // The list toggles only on a release over the item, and before the base call, so OnUp and
    // OnClick handlers read the new isExpanded. Dragging off leaves the list as it was.
    if (overItem)
    {
        isExpanded = !isExpanded;
        if (listGO.Get() != nullptr)
            listGO->SetActive(isExpanded);
    }
    sk2dUIItem::Release(overItem);
}

// ---------------------------------------------------------------- sounds

nabrix::Ref<sk2dUIAudioManager> sk2dUIAudioManager::instance;

NABRIX_DEFINE_CLASS(sk2dUIAudioManager, VelmoEngine::ScriptBehaviour, "Sk2D", "", "sk2dUIAudioManager")
{
    using A = sk2dUIAudioManager;
    b.StaticField("instance", &A::instance, nabrix::kFieldAttrPrivate);
    b.Field<&A::audioSource>("audioSource");
    b.Field<&A::downClip>("downClip");
    b.Field<&A::upClip>("upClip");
    b.Field<&A::clickClip>("clickClip");
    b.Method<&A::Awake>("Awake");
    b.Method<&A::OnDestroy>("OnDestroy");
    b.Method<&A::Play>("Play");
}

// The latest manager to wake takes the slot, unlike sk2dUIManager, where the first one keeps it.
// The check in OnDestroy stops a replaced manager from clearing its successor.
void sk2dUIAudioManager::Awake()
{
    instance = this;
}

void sk2dUIAudioManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void sk2dUIAudioManager::Play(VelmoEngine::Object* clip)
{
    if (clip == nullptr || audioSource.Get() == nullptr)
        return;
    // The method is looked up by name and by its single parameter at run time, so the source can
    // be of any class that has it and this code needs no audio type.
    nabrix::Method* method = nabrix::FindMethodInHierarchy(audioSource->klass, "PlayOneShot", 1);
    if (method == nullptr)
    {
        VelmoEngine::Debug::LogWarning(
            nabrix::StringNewUtf8("sk2dUIAudioManager: the audio source cannot play clips"));
        return;
    }
    void* args[1] = {clip};
    System::Object* exception = nullptr;
    nabrix::RuntimeInvoke(method, audioSource, args, &exception);
    // The invocation hands back a managed exception through the pointer; raising it again lets it
    // reach the caller of Play instead of being lost.
    if (exception != nullptr)
        nabrix::Raise(exception);
}
