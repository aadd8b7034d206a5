// A key spot's blocking, its opening by the player who brings the key, the
// open look of each kind and the fire's crackle by distance.
#include "Game/Actors/FlashStep.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/KeyManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/EndPositionManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <cmath>

using GameActors::KeyCheck;
using GameActors::KeyManager;
using GameStage::PlayerManager;
using VelmoEngine::Vector3;

namespace
{
using GameStage::InvokeWithChildren;

// The string is passed as its object pointer and the integer by address. That address is of this
// function's own parameter, so it is valid only during the call.
void SetAnimState(VelmoEngine::Component* animator, int32_t value)
{
    System::String* name = ZN::Str("AnimState");
    void* args[2] = {name, &value};
    GameStage::InvokeByName(animator, "SetInteger", 2, args);
}

// Fetched anew at each use and not cached; a player manager has to exist by then.
PlayerManager* ThePlayer()
{
    return nabrix::Checked(PlayerManager::instance.Get());
}
} // namespace

// Readies the flash colour and sorts the art beneath the spot. Only kinds 2 and 3 have such art,
// so a fire skips the sorting.
void KeyCheck::Start()
{
    color = VelmoEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    if (auto* stage = GameStage::StageManager::instance.Get(); Object::op_Implicit(stage))
        player = stage->GetPlayer();
    // The wire or hole drawn under the spot, at the depth of a door.
    Sk2D::sk2dSprite* under = SetNum == 3 ? wireSprite.Get() : SetNum == 2 ? holeSprite.Get() : nullptr;
    GameStage::OrderManager* order = GameStage::OrderManager::instance.Get();
    if (Object::op_Implicit(under) && Object::op_Implicit(order))
    {
        VelmoEngine::Transform* parent = get_transform()->get_parent();
        // The parent's position is preferred for the depth; a spot without a parent uses its own.
        const Vector3 at = parent != nullptr ? parent->get_position() : get_transform()->get_position();
        order->SetOrder(under->get_gameObject(), at, GameStage::OrderType::Door);
    }
}

void KeyCheck::OnTriggerStay2D(VelmoEngine::Collider2D* coll)
{
    // Compared as text: the project need not define every tag named here.
    VelmoEngine::GameObject* other = nabrix::Checked(coll)->get_gameObject();
    const std::string tag = ZN::Utf8(other->get_tag());
    KeyManager* keys = nabrix::Checked(KeyManager::instance.Get());
    // The physics step in which the spot opened may still deliver stays it
    // had queued, such as the side area following the player in: once open
    // (its box off), the spot neither blocks nor opens again. No exit would
    // ever come to clear a block set now.
    if (!Object::op_Implicit(box.Get()) || !box->get_enabled())
        return;
    // Runs again on every stay while the key is missing, which sets the flag anew after an exit
    // has cleared all four. With the key in hand the area falls through to the tag test below and
    // blocks nothing.
    if (tag == "PlayerArea" && !keys->GetKeyInfo(SetNum))
    {
        const std::string side = ZN::Utf8(other->get_name());
        PlayerManager* pm = ThePlayer();
        if (side == "RightArea")
            pm->set_IsBlockRight(true);
        else if (side == "LeftArea")
            pm->set_IsBlockLeft(true);
        else if (side == "DownArea")
            pm->set_IsBlockDown(true);
        else if (side == "UpArea")
            pm->set_IsBlockUp(true);
        return;
    }
    // The body is not asked for the key: opening relies on the side flags to keep a player without
    // it off the spot.
    if (tag != "Player")
        return;
    // The prompt has to be hidden here, since CheckUI does nothing once the box is off.
    SetAnimState(keyAnimator, 0);
    // Records the number with the checkpoint manager, which keeps the opening apart from the key,
    // as that is used up next.
    nabrix::Checked(GameStage::CheckPointManager::instance.Get())->AddOpenDoorSetNum(SetNum);
    keys->UseKey(SetNum);
    PlayerManager* pm = ThePlayer();
    // The sound's coroutine runs on the player manager, not on this spot.
    pm->StartCoroutine(pm->CoPlayOneShot(useKey, 0.0f));
    isFlash = false;
    OpenLook();
    // No further trigger calls: the spot opens once.
    nabrix::Checked(box.Get())->set_enabled(false);
}

void KeyCheck::OnTriggerExit2D(VelmoEngine::Collider2D* coll)
{
    if (ZN::Utf8(nabrix::Checked(coll)->get_gameObject()->get_tag()) != "PlayerArea")
        return;
    isFlash = false;
    PlayerManager* pm = ThePlayer();
    pm->set_IsBlockDown(false);
    pm->set_IsBlockUp(false);
    pm->set_IsBlockLeft(false);
    pm->set_IsBlockRight(false);
}

// Shared by the live opening and the checkpoint restart, so using the key, the sound and switching
// off the box stay with the callers. A missing part is skipped, and a number outside 1 to 3
// changes nothing.
void KeyCheck::OpenLook()
{
    switch (SetNum)
    {
    case 3:
        if (Object::op_Implicit(wireSkinnedMesh.Get()))
            wireSkinnedMesh->set_enabled(true);
        if (Object::op_Implicit(doorAnimator.Get()))
            doorAnimator->Play(afterClip);
        if (Object::op_Implicit(wireAnim.Get()))
            wireAnim->Play(ZN::Str("cutting"));
        InvokeWithChildren(fxWireCut1, "Play");
        InvokeWithChildren(fxWireCut2, "Play");
        InvokeWithChildren(fxWireSmoke, "Play");
        break;
    case 2:
    {
        // "up" may stand anywhere in the name: "ladder_up" and "up_open" both match. An empty name
        // does not.
        const bool across = ZN::Utf8(afterClip).find("up") != std::string::npos;
        if (Object::op_Implicit(holeAnim.Get()))
            holeAnim->Play(ZN::Str(across ? "width" : "height"));
        InvokeWithChildren(across ? fxLadderHeight : fxLadderWidth, "Play");
        if (Object::op_Implicit(holeMesh.Get()))
            holeMesh->set_enabled(false);
        break;
    }
    case 1:
        if (Object::op_Implicit(doorAnimator.Get()))
            doorAnimator->Play(afterClip);
        // Stop ends the emission and Clear removes the flames still showing, so none linger behind
        // the put-out effect.
        InvokeWithChildren(fxFireOn, "Stop");
        InvokeWithChildren(fxFireOn, "Clear");
        InvokeWithChildren(fxFireOff, "Play");
        // Setting the volume to zero would not last by itself: the flag keeps SFXFireCheck from
        // raising it again when the player comes near.
        isExtinguishFire = true;
        if (Object::op_Implicit(sfxFire.Get()))
            sfxFire->set_volume(0.0f);
        break;
    default:
        break;
    }
}

void KeyCheck::LoadSaveData()
{
    OpenLook();
    // Switching the box off makes OnTriggerStay2D return early, so a restored spot neither blocks
    // nor uses a key.
    nabrix::Checked(box.Get())->set_enabled(false);
}

// Sets the volume for the present distance only, so it has to be called again when the player
// moves.
void KeyCheck::SFXFireCheck()
{
    if (!Object::op_Implicit(sfxFire.Get()))
        return;
    // A fire that is out, or sound effects switched off, mutes the source whatever the distance.
    if (isExtinguishFire || !GameData::UserData::enableSFX)
    {
        sfxFire->set_volume(0.0f);
        return;
    }
    const Vector3 p = get_transform()->get_position();
    const Vector3 q = ThePlayer()->get_transform()->get_position();
    const float d = std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
    // Distance ignores z, and each limit belongs to the louder band. A player one tile across and
    // one up is about 1.41 away and hears 0.7; at three across and one up, about 3.16, the fire is
    // silent.
    sfxFire->set_volume(d <= 1.0f ? 1.0f : d <= 2.0f ? 0.7f : d <= 3.0f ? 0.3f : 0.0f);
}

// The direction and alpha are kept in fields because each step would run as a new coroutine.
nabrix::Enumerator KeyCheck::FlashEffect()
{
    System::String* tint = ZN::Str("_TintColor");
    if (!isFlash)
    {
        // Ending on white removes whatever part-faded tint the last step left.
        if (Object::op_Implicit(meshRenderer.Get()))
            meshRenderer->get_material()->SetColor(tint, VelmoEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
        co_return;
    }
    StepFlashAlpha(color.a, upAndDown);
    if (Object::op_Implicit(meshRenderer.Get()))
        meshRenderer->get_material()->SetColor(tint, color);
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.05f);
    // The chain has no loop of its own; it ends when a step finds isFlash cleared.
    StartCoroutine(FlashEffect());
}
