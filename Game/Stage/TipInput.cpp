/*
 * Handles taps on tip boards and the save disc, the panel that shows a tip, and a scale derived
 * from the player's move speed. TipInput and SaveDiscInput both run Tapped from Update; it keeps
 * the start of the touch in their fields between frames and reports a tap when the touch ends. A
 * tapped board marks the stage as showing a popup and then opens the tip, while a tapped disc just
 * activates its popup. TipPopupManager slides its panel from a given position to a fixed place and
 * back on release. Both input classes need StageManager::instance from Start on.
 */
#include "Game/Stage/TipInput.h"

#include "Game/Actors/BGMManager.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/PopupUI.h"
#include "Game/Stage/EndPositionManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cmath>
#include <limits>

using GameStage::SaveDiscInput;
using GameStage::TimeScaleManager;
using GameStage::TipInput;
using GameStage::TipManager;
using GameStage::TipPopupManager;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;

nabrix::Ref<TipPopupManager> TipPopupManager::instance;
nabrix::Ref<TimeScaleManager> TimeScaleManager::instance;

NABRIX_DEFINE_CLASS(TipInput, VelmoEngine::ScriptBehaviour, "Game", "", "TipInput")
{
    b.Field<&TipInput::titleIndex>("titleIndex");
    b.Field<&TipInput::contentIndex>("contentIndex");
    // --- tips ---
    b.Field<&TipInput::startX>("startX");
    b.Field<&TipInput::startY>("startY");
    b.Field<&TipInput::endX>("endX");
    b.Field<&TipInput::endY>("endY");
    b.Field<&TipInput::distance>("distance");
    b.Field<&TipInput::subCamera>("subCamera");
    b.Field<&TipInput::tipPopup>("tipPopup");
    b.Field<&TipInput::hit>("hit");
    b.Field<&TipInput::layerMask>("layerMask");
    // Registered because Ctor gives layerMask its starting value; TipManager and TipPopupManager
    // declare no such defaults and register no constructor.
    b.Constructor<&TipInput::Ctor>();
    b.Method<&TipInput::Start>("Start");
    b.Method<&TipInput::Update>("Update");
    // --- end tips ---
}

NABRIX_DEFINE_CLASS(TipManager, VelmoEngine::ScriptBehaviour, "Game", "", "TipManager")
{
    b.Field<&TipManager::boardAnimator>("boardAnimator");
    b.Field<&TipManager::arrowAnimator>("arrowAnimator");
    b.Method<&TipManager::OnTriggerEnter2D>("OnTriggerEnter2D");
    b.Method<&TipManager::OnTriggerExit2D>("OnTriggerExit2D");
}

NABRIX_DEFINE_CLASS(SaveDiscInput, VelmoEngine::ScriptBehaviour, "Game", "", "SaveDiscInput")
{
    b.Field<&SaveDiscInput::startX>("startX");
    b.Field<&SaveDiscInput::startY>("startY");
    b.Field<&SaveDiscInput::endX>("endX");
    b.Field<&SaveDiscInput::endY>("endY");
    b.Field<&SaveDiscInput::distance>("distance");
    b.Field<&SaveDiscInput::subCamera>("subCamera");
    b.Field<&SaveDiscInput::saveDiscPopup>("saveDiscPopup");
    b.Field<&SaveDiscInput::hit>("hit");
    b.Field<&SaveDiscInput::layerMask>("layerMask");
    b.Field<&SaveDiscInput::box>("box");
    b.Field<&SaveDiscInput::discAnimator>("discAnimator");
    b.Field<&SaveDiscInput::titleIndex>("titleIndex");
    b.Field<&SaveDiscInput::contentIndex>("contentIndex");
    b.Constructor<&SaveDiscInput::Ctor>();
    b.Method<&SaveDiscInput::Start>("Start");
    b.Method<&SaveDiscInput::Update>("Update");
    b.Method<&SaveDiscInput::ShowSaveDisc>("ShowSaveDisc");
}

NABRIX_DEFINE_CLASS(TipPopupManager, VelmoEngine::ScriptBehaviour, "Game", "", "TipPopupManager")
{
    b.StaticField("instance", &TipPopupManager::instance);
    b.Field<&TipPopupManager::tipAnimator>("tipAnimator");
    b.Field<&TipPopupManager::titleText>("titleText");
    b.Field<&TipPopupManager::contentText>("contentText");
    b.Field<&TipPopupManager::box>("box");
    b.Field<&TipPopupManager::saveReturnPos>("saveReturnPos");
    b.Method<&TipPopupManager::Awake>("Awake");
    b.Method<&TipPopupManager::OnDestroy>("OnDestroy");
    b.Method<&TipPopupManager::ShowTip>("ShowTip");
    b.Method<&TipPopupManager::CoSetPopupPos>("CoSetPopupPos");
    b.Method<&TipPopupManager::OnMouseUp>("OnMouseUp");
}

NABRIX_DEFINE_CLASS(TimeScaleManager, VelmoEngine::ScriptBehaviour, "Game", "", "TimeScaleManager")
{
    b.StaticField("instance", &TimeScaleManager::instance);
    b.Field<&TimeScaleManager::scaleValue>("scaleValue");
    b.Constructor<&TimeScaleManager::Ctor>();
    b.Method<&TimeScaleManager::Awake>("Awake");
    b.Method<&TimeScaleManager::Start>("Start");
    b.Method<&TimeScaleManager::OnDestroy>("OnDestroy");
}

namespace
{
// A board, disc or panel without a state machine shows no animation.
void SetBool(VelmoEngine::Component* animator, const char* name, bool on)
{
    if (!VelmoEngine::Object::op_Implicit(animator))
        return;
    // The string goes in as an object and the bool by address, the form InvokeByName is given for
    // the other calls here too.
    System::Object* parameter = ZN::Str(name);
    void* args[2] = {parameter, &on};
    GameStage::InvokeByName(animator, "SetBool", 2, args);
}

bool IsPlayer(VelmoEngine::Collider2D* col)
{
    return nabrix::Checked(col)->get_gameObject()->CompareTag(ZN::Str("Player"));
}

// The tap test shared by the board and the disc: true when this frame's
// single touch ended within 15 pixels of where it began, on a collider of
// the mask that stands where `self` stands.
template <class T> bool Tapped(T* self)
{
    // With no touch or several at once nothing is recorded, and the last start point stays in the
    // fields.
    if (VelmoEngine::Input::get_touchCount() != 1)
        return false;
    VelmoEngine::Touch touch = VelmoEngine::Input::GetTouch(0);
    const Vector2 at = touch.get_position();
    // The start has to be stored on the object, because the end of the touch arrives in a later
    // call of Update.
    if (touch.get_phase() == VelmoEngine::TouchPhase::Began)
    {
        self->startX = at.x;
        self->startY = at.y;
        return false;
    }
    if (touch.get_phase() != VelmoEngine::TouchPhase::Ended)
        return false;
    const Vector3 world =
        nabrix::Checked(VelmoEngine::Camera::get_main().Get())->ScreenToWorldPoint(Vector3{at.x, at.y, 0.0f});
    // The ray has no direction, so it tests only the point under the finger, and only against
    // colliders in layerMask.
    self->hit = VelmoEngine::Physics2D::Raycast(Vector2{world.x, world.y}, Vector2{0.0f, 0.0f},
                                                std::numeric_limits<float>::infinity(), self->layerMask);
    self->endX = at.x;
    self->endY = at.y;
    const float dx = self->endX - self->startX, dy = self->endY - self->startY;
    self->distance = std::sqrt(dx * dx + dy * dy);
    // Exactly 15 pixels still counts: from (100, 200) to (109, 212) dx is 9, dy is 12 and the
    // distance is 15, a tap. The end point, hit and distance are already stored by then, even for
    // a drag.
    if (self->distance > 15.0f)
        return false;
    VelmoEngine::Collider2D* collider = self->hit.get_collider();
    if (!VelmoEngine::Object::op_Implicit(collider))
        return false;
    // Every board runs this test on the same touch, so comparing positions picks out the one that
    // was hit. The collider therefore has to stand exactly where the component's own object
    // stands.
    return collider->get_transform()->get_position() == self->get_transform()->get_position();
}
} // namespace

void TipInput::Ctor()
{
    ScriptBehaviour::Ctor();
    // 512 is 1 << 9, so the ray sees a single layer, a different one from the disc's.
    layerMask = 512;
}

void TipInput::Start()
{
    StageManager* stage = nabrix::Checked(StageManager::instance.Get());
    subCamera = stage->subCamera;
    tipPopup = stage->tipPopup;
}

void TipInput::Update()
{
    StageManager* stage = nabrix::Checked(StageManager::instance.Get());
    // An open popup keeps the board from reacting, and the touch is not even looked at.
    if (stage->isShowPopup)
        return;
    if (!Tapped(this) || stage->isShowPopup)
        return;
    // The click sound is optional: without a music manager a line is logged and the tip still
    // opens.
    if (GameActors::BGMManager* music = GameActors::BGMManager::instance.Get())
        music->PlayUIClip(GameActors::BGMManager::UIType::CLICK);
    else
        VelmoEngine::Debug::Log(ZN::Str("BGMManager null exception"));
    // Both flags are raised before the popup is called, so from here on this and the other boards
    // ignore taps. Nothing in this class lowers them again.
    stage->isShowPopup = true;
    stage->isShowTip = true;
    // Copied into locals because the argument array holds addresses of the values, which have to
    // stay valid during the call.
    int32_t title = titleIndex, content = contentIndex;
    void* args[2] = {&title, &content};
    nabrix::Checked(tipPopup.Get());
    GameStage::InvokeByName(tipPopup, "OnEnableTip", 2, args);
}

void TipManager::OnTriggerEnter2D(VelmoEngine::Collider2D* col)
{
    // Other objects that cross the trigger leave the board as it is; the exit handler filters the
    // same way, so the two stay paired.
    if (!IsPlayer(col))
        return;
    SetBool(boardAnimator, "IsTipBoardOn", true);
    SetBool(arrowAnimator, "IsTipArrowOn", true);
}

void TipManager::OnTriggerExit2D(VelmoEngine::Collider2D* col)
{
    if (!IsPlayer(col))
        return;
    SetBool(boardAnimator, "IsTipBoardOn", false);
    SetBool(arrowAnimator, "IsTipArrowOn", false);
}

void SaveDiscInput::Ctor()
{
    ScriptBehaviour::Ctor();
    // 1024 is 1 << 10, so a ray for the disc does not hit the boards' layer.
    layerMask = 1024;
}

void SaveDiscInput::Start()
{
    StageManager* stage = nabrix::Checked(StageManager::instance.Get());
    subCamera = stage->subCamera;
    saveDiscPopup = stage->saveDiscPopup;
}

void SaveDiscInput::Update()
{
    // No popup test: the disc answers even over another popup.
    if (Tapped(this))
        nabrix::Checked(saveDiscPopup.Get())->get_gameObject()->SetActive(true);
}

void SaveDiscInput::ShowSaveDisc()
{
    // The box and the animation are switched on together, so the disc becomes active as it
    // appears.
    nabrix::Checked(box.Get())->set_enabled(true);
    SetBool(discAnimator, "IsShowDisc", true);
}

void TipPopupManager::Awake()
{
    instance = this;
}

void TipPopupManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void TipPopupManager::ShowTip(Vector3 pos, System::String* title, System::String* content)
{
    // The position has to be set before the coroutine starts, since CoSetPopupPos takes the
    // panel's current position as its starting point. saveReturnPos keeps the same point for the
    // way back.
    get_transform()->set_position(pos);
    saveReturnPos = pos;
    nabrix::Checked(titleText.Get())->set_text(title);
    nabrix::Checked(contentText.Get())->set_text(content);
    StartCoroutine(CoSetPopupPos(true));
    SetBool(tipAnimator, "IsTipScaleOn", true);
}

void TipPopupManager::OnMouseUp()
{
    // The box goes off at once and comes back on only when a later tip has finished sliding in, so
    // a second release cannot start another return while the panel moves.
    nabrix::Checked(box.Get())->set_enabled(false);
    StartCoroutine(CoSetPopupPos(false));
    SetBool(tipAnimator, "IsTipScaleOn", false);
}

nabrix::Enumerator TipPopupManager::CoSetPopupPos(bool isShowPopup)
{
    const Vector3 out{-35.6f, 1.0f, 0.0f};
    // Showing runs from the panel's position to `out`; hiding runs from `out` itself, not from
    // wherever the panel is, to the saved position.
    const Vector3 from = isShowPopup ? get_transform()->get_position() : out;
    const Vector3 to = isShowPopup ? out : saveReturnPos;
    float t = 0.0f;
    while (t < 1.0f)
    {
        // The slide takes about a third of a second of scaled time, so a higher time scale
        // shortens it. With frames of 0.04 s t grows by 0.12 and reaches 1.08 on the ninth step;
        // landing exactly on `to` relies on Lerp holding t at 1.
        t += VelmoEngine::Time::get_deltaTime() * 3.0f;
        get_transform()->set_position(Vector3::Lerp(from, to, t));
        co_yield nullptr;
    }
    if (isShowPopup)
        nabrix::Checked(box.Get())->set_enabled(true);
}

void TimeScaleManager::Ctor()
{
    ScriptBehaviour::Ctor();
    // A neutral scale until Start has read the player's setting.
    scaleValue = 1.0f;
}

void TimeScaleManager::Awake()
{
    instance = this;
}

void TimeScaleManager::Start()
{
    // Only the field is set; the engine's own time scale is not touched here.
    scaleValue = ScaleOfMoveSpeed(GameData::UserData::moveSpeed);
}

void TimeScaleManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

float TimeScaleManager::ScaleOfMoveSpeed(int32_t moveSpeed)
{
    // Whole-number division drops the rest: 25 gives 2 and 30 gives 3. Anything below 10, zero and
    // negatives included, gives 1, so the result is never less than 1.
    const int32_t steps = moveSpeed / 10;
    return steps < 1 ? 1.0f : (float)steps;
}
