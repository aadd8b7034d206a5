// A door fence's cycle: closed for its closed count of player moves, open
// for its open count, a warning clip in the last move of each phase.
#include "Game/Actors/DoorManager.h"
#include "Game/Actors/SoundManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::DoorManager;
using GameActors::DoorState;
using VelmoEngine::Vector3;

namespace
{
// Side edges share the "_right" clips; every other edge the "_up" ones.
void PlayDoorClip(DoorManager* door, const char* moment)
{
    if (!VelmoEngine::Object::op_Implicit(door->skAnimator.Get()))
        return;
    const std::string d = ZN::Utf8(door->doorState->_direction);
    const bool side = d == "left" || d == "right";
    // For example, "to_close" on a left edge plays "door_fence_to_close_right", and on a down edge
    // "door_fence_to_close_up".
    door->skAnimator->Play(ZN::Str(std::string("door_fence_") + moment + (side ? "_right" : "_up")));
}

void SetCollider(DoorManager* door, bool enabled)
{
    nabrix::Checked(door->boxcollider.Get())->set_enabled(enabled);
}

// The block flag this door held for a player on its tile or just across
// its edge.
void ClearBlock(DoorManager* door)
{
    // Opening must release a player who was already held at the edge. For a door at (3, 2) on the
    // left edge, a player at (3, 2) gets the left block cleared and one at (2, 2) the right block.
    // The positions are compared exactly, so a player between two tiles matches neither case.
    if (!VelmoEngine::Object::op_Implicit(door->player.Get()))
        return;
    auto pm = door->player->GetComponent<GameStage::PlayerManager>();
    if (!VelmoEngine::Object::op_Implicit(pm.Get()))
        return;
    const Vector3 d = door->get_transform()->get_position();
    const Vector3 p = door->player->get_transform()->get_position();
    const bool here = p.x == d.x && p.y == d.y;
    const std::string dir = ZN::Utf8(door->doorState->_direction);
    if (dir == "left")
    {
        if (here)
            pm->set_IsBlockLeft(false);
        else if (p.x == d.x - 1.0f && p.y == d.y)
            pm->set_IsBlockRight(false);
    }
    else if (dir == "right")
    {
        if (here)
            pm->set_IsBlockRight(false);
        else if (p.x == d.x + 1.0f && p.y == d.y)
            pm->set_IsBlockLeft(false);
    }
    else if (dir == "up")
    {
        if (here)
            pm->set_IsBlockUp(false);
        else if (p.x == d.x && p.y == d.y + 1.0f)
            pm->set_IsBlockDown(false);
    }
    else if (dir == "down")
    {
        if (here)
            pm->set_IsBlockDown(false);
        else if (p.x == d.x && p.y == d.y - 1.0f)
            pm->set_IsBlockUp(false);
    }
}
} // namespace

void DoorManager::Awake()
{
    boxcollider = GetComponentInChildren<VelmoEngine::BoxCollider2D>();
}

void DoorManager::Start()
{
    // With no stage the player stays unset, and ClearBlock then does nothing.
    if (auto* stage = GameStage::StageManager::instance.Get(); Object::op_Implicit(stage))
        player = stage->GetPlayer();
    audioSource = GetComponent<VelmoEngine::AudioSource>();
}

void DoorManager::Interchange()
{
    if (nabrix::Checked(doorState.Get())->_type == DoorState::EnumType::DoorFence)
        DoorFenceWork();
}

// Counts the move first, then compares it with the length of the current phase; at the end of a
// phase the flag flips and the count returns to 0. With open 2 and closed 3, starting closed at 0,
// the second move plays "to_open", the third opens the door, the fourth plays "to_close" and the
// fifth closes it.
void DoorManager::DoorFenceWork()
{
    DoorState* ds = nabrix::Checked(doorState.Get());
    const int32_t n = ++ds->_curTurn;
    if (ds->_isOpenDoor)
    {
        if (n < ds->_openTurn)
        {
            if (n + 1 == ds->_openTurn)
                PlayDoorClip(this, "to_close");
            return;
        }
        ds->_isOpenDoor = false;
        ds->_curTurn = 0;
        PlayDoorClip(this, "close");
        StartCoroutine(CoPlayOneShot(close, 0.0f));
        SetCollider(this, true);
        // It opens again on the next move.
        if (ds->_closeTurn == 1)
            PlayDoorClip(this, "to_open");
        return;
    }
    if (n < ds->_closeTurn)
    {
        if (n + 1 == ds->_closeTurn)
            PlayDoorClip(this, "to_open");
        return;
    }
    ds->_isOpenDoor = true;
    ds->_curTurn = 0;
    PlayDoorClip(this, "open");
    StartCoroutine(CoPlayOneShot(open, 0.0f));
    SetCollider(this, false);
    ClearBlock(this);
    // A phase of one move never meets the n + 1 test above, because n is already 1 on its first
    // move. The warning therefore has to follow the change at once.
    if (ds->_openTurn == 1)
        PlayDoorClip(this, "to_close");
}

// The sound setting is read once, before the delay. The source and the clip are tested after it,
// so a source destroyed during the wait is noticed, and the volume fits the moment of playing.
nabrix::Enumerator DoorManager::CoPlayOneShot(VelmoEngine::AudioClip* clip, float delay)
{
    if (!GameData::UserData::enableSFX)
        co_return;
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(delay);
    if (!Object::op_Implicit(audioSource.Get()) || clip == nullptr)
        co_return;
    audioSource->set_volume(SoundManager::VolumeFor(get_gameObject()));
    audioSource->PlayOneShot(clip);
}

// Picks the clip the cycle would be showing: with closed 3, a count of 2 gives "to_open" and a
// count of 1 gives "close". A phase of one move gives the warning clip at count 0, as in
// DoorFenceWork. The count itself is not advanced. SetDoorState must have run before, since it
// creates the state and finds the animator.
void DoorManager::LoadSaveData()
{
    DoorState* ds = nabrix::Checked(doorState.Get());
    if (ds->_isOpenDoor)
    {
        PlayDoorClip(this, ds->_curTurn + 1 == ds->_openTurn ? "to_close" : "open");
        SetCollider(this, false);
    }
    else
    {
        PlayDoorClip(this, ds->_curTurn + 1 == ds->_closeTurn ? "to_open" : "close");
        SetCollider(this, true);
    }
}
