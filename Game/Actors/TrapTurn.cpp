// A trap's turn: the timed and button-driven electric traps, the buttons'
// presses, the launchers and their arrows, the electric sound and the
// restore from a checkpoint.
#include "Game/Actors/BulletState.h"
#include "Game/Actors/MovableManager.h"
#include "Game/Actors/SoundManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/EndPositionManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TurnServices.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::TrapManager;
using GameActors::TrapState;
using GameStage::PlayerManager;
using GameStage::StageManager;
using VelmoEngine::Vector3;
using TrapKind = TrapState::EnumType;

namespace
{
// Compares x and y exactly, without tolerance, so both objects must rest on identical coordinates:
// 2.0 and 2.001 count as different tiles, and an object between two tiles is on neither. z is
// ignored because depth differs between objects sharing a tile. A missing object gives false,
// which lets callers pass the player or a marker unchecked.
bool OnSameTile(VelmoEngine::Component* a, VelmoEngine::GameObject* b)
{
    if (!VelmoEngine::Object::op_Implicit(a) || !VelmoEngine::Object::op_Implicit(b))
        return false;
    const Vector3 p = a->get_transform()->get_position();
    const Vector3 q = b->get_transform()->get_position();
    return p.x == q.x && p.y == q.y;
}

// Prefers the component on the given object and falls back to the shared instance, so callers
// never get null: if the instance is missing too, Checked raises.
PlayerManager* PlayerOf(VelmoEngine::GameObject* player)
{
    if (VelmoEngine::Object::op_Implicit(player))
        if (auto pm = player->GetComponent<PlayerManager>(); VelmoEngine::Object::op_Implicit(pm.Get()))
            return pm.Get();
    return nabrix::Checked(PlayerManager::instance.Get());
}

void StopAndClear(VelmoEngine::Component* system)
{
    GameStage::TurnServices::ParticleStop(system);
    bool withChildren = true;
    // The invocation takes pointers to its arguments, not the values, so withChildren has to be a
    // local that outlives the call.
    void* args[1] = {&withChildren};
    GameStage::InvokeByName(system, "Clear", 1, args);
}

// The launcher's pose clip: the side clips serve left and right (a right
// launcher is mirrored from its set-up).
System::String* Pose(const char* what, System::String* direction)
{
    // For example "ready" with "up" gives "range_ready_up". Left, right and unknown directions
    // share the "_right" clips.
    const std::string d = ZN::Utf8(direction);
    return ZN::Str(std::string("range_") + what + (d == "down" ? "_down" : d == "up" ? "_up" : "_right"));
}
// "StageData_<n>: ", the stage file a trap's record comes from.
std::string StageFileOf(StageManager* stage)
{
    // Without stage data the prefix is empty, so the warnings still read correctly.
    return stage->stageData.Get() != nullptr
               ? "StageData_" + std::to_string(stage->stageData->_stageID) + ": "
               : std::string();
}
} // namespace

nabrix::Ref<TrapManager> TrapManager::instance;

// Finds the partner that drives this trap. A TrapSet takes the first Button of its set from
// trapList, a RangeSet the first RangeButton of its set from rangeTrapManagerList; the other kinds
// need none. The states of the listed traps must already be set up, because their kind and set are
// read here.
void TrapManager::Start()
{
    instance = this;
    StageManager* stage = nabrix::Checked(StageManager::instance.Get());
    player = stage->player;
    // The move markers are taken over from the player once, here. Without a player the array stays
    // unset and TrapClipControl skips the markers.
    if (Object::op_Implicit(player.Get()))
        if (auto pm = player->GetComponent<PlayerManager>(); Object::op_Implicit(pm.Get()))
            movableManagers = pm->movableManagers;
    audioSource = GetComponent<VelmoEngine::AudioSource>();
    TrapState* ts = nabrix::Checked(trapState.Get());
    if (ts->_type == TrapKind::TrapSet)
    {
        for (int32_t i = 0; stage->trapList.Get() != nullptr && i < stage->trapList->get_Count(); ++i)
        {
            auto tm = stage->trapList->get_Item(i)->GetComponent<TrapManager>();
            if (Object::op_Implicit(tm.Get()) && tm->trapState->_type == TrapKind::Button &&
                tm->trapState->_set == ts->_set)
            {
                buttonTrapManager = tm;
                break;
            }
        }
        if (!Object::op_Implicit(buttonTrapManager.Get()))
        {
            VelmoEngine::Debug::LogWarning(ZN::Str("TrapManager: " + StageFileOf(stage) + "the trap of set " +
                                                   std::to_string(ts->_set) +
                                                   " has no button; it stays off"));
            // Leaves before the zombie scan, which needs the button's position.
            return;
        }
        auto zombies = stage->zombieManagerList;
        // A zombie that starts on the button switches the trap on at once, before any turn is
        // taken. The button's own flag is not set here: later turns go by what its trigger
        // reports.
        for (int32_t i = 0; zombies.Get() != nullptr && i < zombies->get_Count(); ++i)
            if (OnSameTile(zombies->get_Item(i), buttonTrapManager->get_gameObject()))
            {
                ts->_isTrapOn = true;
                OnLook();
                TrapClipControl(TrapClipType::On);
                break;
            }
    }
    else if (ts->_type == TrapKind::RangeSet)
    {
        auto launchers = stage->rangeTrapManagerList;
        for (int32_t i = 0; launchers.Get() != nullptr && i < launchers->get_Count(); ++i)
        {
            TrapManager* tm = launchers->get_Item(i);
            if (tm->trapState->_type == TrapKind::RangeButton && tm->trapState->_set == ts->_set)
            {
                buttonTrapManager = tm;
                break;
            }
        }
        if (!Object::op_Implicit(buttonTrapManager.Get()))
            VelmoEngine::Debug::LogWarning(ZN::Str("TrapManager: " + StageFileOf(stage) +
                                                   "the launcher of set " + std::to_string(ts->_set) +
                                                   " has no range button; it never fires"));
    }
}

// One call is one turn of the trap. Only the timed trap runs as a coroutine; the others finish
// their decision within the call.
void TrapManager::Interchange()
{
    switch (nabrix::Checked(trapState.Get())->_type)
    {
    case TrapKind::Trap:
        StartCoroutine(CoTrapWork());
        break;
    case TrapKind::TrapSet:
        CoTrapButtonCheck();
        break;
    case TrapKind::Range:
        FireRange();
        break;
    case TrapKind::RangeSet:
        RangeTrapButtonCheck();
        break;
    default:
        // Fences, buttons and range buttons take no turn; nor does a
        // swamp, whose danger is the zombies' sight.
        break;
    }
}

// Runs one turn of the timed cycle. _curTurn counts the turns of the present phase, and while the
// trap is off trapCount holds the turns left. With counts "2,3" the off turns bring trapCount to
// 2, to 1 with the ready look, then to 0, where the trap switches on; two turns later it is off
// again and trapCount is back at 3.
nabrix::Enumerator TrapManager::CoTrapWork()
{
    // Waits one step, so the player's position is compared after the caller's work of this moment
    // is done.
    co_yield nullptr;
    TrapState* ts = trapState;
    ++ts->_curTurn;
    const bool playerHere = OnSameTile(this, player);
    // Checked before the phase can change: a player standing on a live trap is caught even on the
    // turn in which it would have switched off.
    if (playerHere && ts->_isTrapOn)
    {
        HitLook();
        TrapClipControl(TrapClipType::On);
        PlayerOf(player)->isPlayerTurn = false;
        nabrix::Checked(StageManager::instance.Get())->GameOver(StageManager::DieType::Elec);
    }
    else if (ts->_isTrapOn)
    {
        // Tested for equality after the increment, so the first turn of a phase compares as 1. An
        // open count of 0 is never met, and such a trap stays on.
        if (ts->_curTurn == ts->_openTurn)
        {
            ts->_isTrapOn = false;
            ts->_curTurn = 0;
            OffLook();
            if (Object::op_Implicit(elecAudioSource.Get()))
                elecAudioSource->Stop();
            // Must be refilled here, or the next off phase would count down from 0 and never pass
            // 1, the value that brings the ready look.
            trapCount = ts->_closeTurn;
        }
    }
    else
    {
        --trapCount;
        if (ts->_curTurn == ts->_closeTurn)
        {
            ts->_isTrapOn = true;
            ts->_curTurn = 0;
            OnLook();
            TrapClipControl(TrapClipType::On);
            // The trap came on under the player during this turn, a case the first check could not
            // see because the trap was still off then.
            if (playerHere)
            {
                PlayerOf(player)->isPlayerTurn = false;
                HitLook();
                nabrix::Checked(StageManager::instance.Get())->GameOver(StageManager::DieType::Elec);
            }
        }
    }
    // Stands after both phases on purpose: with a close count of 1 the refill above already makes
    // it 1, so the ready look follows directly on the switch-off and warns for the coming turn.
    if (trapCount == 1)
    {
        ReadyLook();
        TrapClipControl(TrapClipType::Ready);
    }
}

// A button trap has no count of its own: each turn it takes the button's state anew and is on
// exactly as long as the button reads pressed. A trap without a button always takes the off
// branch.
void TrapManager::CoTrapButtonCheck()
{
    TrapState* ts = nabrix::Checked(trapState.Get());
    if (Object::op_Implicit(buttonTrapManager.Get()) && buttonTrapManager->trapState->_isButtonOn)
    {
        ts->_isTrapOn = true;
        OnLook();
        TrapClipControl(TrapClipType::On);
    }
    else
    {
        ts->_isTrapOn = false;
        look = 0;
        GameStage::TurnServices::ParticleStop(fxTrapOn);
        GameStage::TurnServices::ParticleStop(fxTrapReady);
        GameStage::TurnServices::ParticleStop(fxTrapHit);
        if (Object::op_Implicit(elecAudioSource.Get()))
            elecAudioSource->Stop();
    }
    if (!ts->_isTrapOn)
        return;
    // Victims are looked for only after the state has been renewed, so a trap switched on this
    // turn strikes at once.
    if (OnSameTile(this, player))
    {
        TrapClipControl(TrapClipType::On);
        HitLook();
        PlayerOf(player)->isPlayerTurn = false;
        nabrix::Checked(StageManager::instance.Get())->GameOver(StageManager::DieType::Elec);
    }
    StageManager* stage = nabrix::Checked(StageManager::instance.Get());
    auto zombies = stage->zombieManagerList;
    // Each zombie on the tile is stunned, hence no break. The hit look replaces the on look until
    // the next turn renews it.
    for (int32_t i = 0; zombies.Get() != nullptr && i < zombies->get_Count(); ++i)
    {
        ZombieManager* z = zombies->get_Item(i);
        if (OnSameTile(z, get_gameObject()))
        {
            HitLook();
            TrapClipControl(TrapClipType::On);
            z->SetSturnByTrap();
        }
    }
}

void TrapManager::OnTriggerEnter2D(VelmoEngine::Collider2D* coll)
{
    // Compared as text: the project need not define every tag named here.
    const std::string tag = ZN::Utf8(nabrix::Checked(coll)->get_gameObject()->get_tag());
    // The flags are set on whatever trap is entered, but they take effect on a button, where
    // driven traps and launchers read them through buttonTrapManager. _isButtonOn says that it is
    // pressed, the other two by whom; the launchers' zombie phase depends on that difference.
    TrapState* ts = nabrix::Checked(trapState.Get());
    if (tag == "Zombie")
    {
        ts->_isButtonOn = true;
        ts->_isButtonInZombie = true;
    }
    else if (tag == "Player")
    {
        ts->_isButtonOn = true;
        ts->_isButtonInPlayer = true;
    }
}

void TrapManager::OnTriggerExit2D(VelmoEngine::Collider2D* coll)
{
    const std::string tag = ZN::Utf8(nabrix::Checked(coll)->get_gameObject()->get_tag());
    TrapState* ts = nabrix::Checked(trapState.Get());
    if (tag == "Zombie")
    {
        // The player may still stand on the button: it reads released all
        // the same until the player steps on it again.
        ts->_isButtonOn = false;
        ts->_isButtonInZombie = false;
    }
    else if (tag == "Player" && !ts->_isButtonInZombie)
    {
        // Not reached while a zombie is on the button, so the player walking off does not release
        // a button the zombie still holds.
        ts->_isButtonOn = false;
        ts->_isButtonInPlayer = false;
    }
}

// Runs one turn of a timed launcher. With counts "2,3" the first three calls lower trapCount from
// 3 to 0, the third showing the ready pose and arming the launcher; the fourth and fifth each fire
// an arrow, and the fifth refills trapCount to 3.
void TrapManager::FireRange()
{
    TrapState* ts = nabrix::Checked(trapState.Get());
    if (Object::op_Implicit(skAnimator.Get()))
    {
        // Read before the decrement further down, so 1 means that this call arms the launcher and
        // the next one fires. Below 1 the launcher is in its firing turns and goes back to idle
        // for the shot.
        if (trapCount == 1)
        {
            skAnimator->Play(Pose("ready", ts->_direction));
            StartCoroutine(CoPlayOneShot(readySound, 0.0f));
        }
        else if (trapCount < 1)
            skAnimator->Play(Pose("idle", ts->_direction));
    }
    else if (trapCount == 1)
        StartCoroutine(CoPlayOneShot(readySound, 0.0f));
    if (ts->_isRangeOn)
    {
        LaunchArrow(false);
        StartCoroutine(CoPlayOneShot(fireSound, 0.0f));
        ++ts->_curTurn;
        // Unlike the electric trap this uses >=, so an open count of 0 still gives one shot and
        // then closes.
        if (ts->_curTurn >= ts->_openTurn)
        {
            ts->_isRangeOn = false;
            ts->_curTurn = 0;
            trapCount = ts->_closeTurn;
        }
        else
        {
            // More shots follow in this phase, so the launcher shows ready again right after
            // firing.
            if (Object::op_Implicit(skAnimator.Get()))
                skAnimator->Play(Pose("ready", ts->_direction));
            StartCoroutine(CoPlayOneShot(readySound, 0.0f));
        }
        // A firing turn skips the report at the end, which is meant for turns that send no arrow.
        return;
    }
    --trapCount;
    ++ts->_curTurn;
    if (ts->_curTurn >= ts->_closeTurn)
    {
        ts->_isRangeOn = true;
        ts->_curTurn = 0;
    }
    PlayerOf(player)->PlayerMoveInRangeTrapStage();
}

// Fires on every player-phase turn in which the button reads pressed, by whomever. As in
// FireRange, only a turn without an arrow reports to the player from here.
void TrapManager::RangeTrapButtonCheck()
{
    TrapState* ts = nabrix::Checked(trapState.Get());
    if (Object::op_Implicit(buttonTrapManager.Get()) && buttonTrapManager->trapState->_isButtonOn)
    {
        ts->_isTrapOn = true;
        LaunchArrow(false);
        StartCoroutine(CoPlayOneShot(fireSound, 0.0f));
        return;
    }
    ts->_isTrapOn = false;
    PlayerOf(player)->PlayerMoveInRangeTrapStage();
}

void TrapManager::RangeTrapButtonCheckInZombie()
{
    TrapState* ts = nabrix::Checked(trapState.Get());
    // Both flags are needed: a button held down by the player alone does not fire in the zombie
    // phase.
    if (Object::op_Implicit(buttonTrapManager.Get()) && buttonTrapManager->trapState->_isButtonOn &&
        buttonTrapManager->trapState->_isButtonInZombie)
    {
        ts->_isTrapOn = true;
        // Passing true tells the arrow's BulletState that this shot belongs to the zombie phase.
        LaunchArrow(true);
        StartCoroutine(CoPlayOneShot(fireSound, 0.0f));
        return;
    }
    ts->_isTrapOn = false;
    // Counts like an ended arrow of this phase.
    PlayerOf(player)->DestroyArrow();
}

// The copy takes the launcher's place and rotation, while turn and mirroring go to the child that
// carries the sprite and the BulletState. The pose is applied before FireBullet sets the arrow
// off. A missing prefab, sprite or BulletState raises. bulletClone and bulletChild refer to the
// latest arrow only, as each shot overwrites them.
void TrapManager::LaunchArrow(bool isButtonInZombie)
{
    VelmoEngine::Transform* self = get_transform();
    bulletClone = nabrix::As<VelmoEngine::GameObject>(
        Object::Instantiate(nabrix::Checked(bullet.Get()), self->get_position(), self->get_rotation()));
    auto sprite = nabrix::Checked(bulletClone.Get())->GetComponentInChildren<Sk2D::sk2dSprite>();
    bulletChild = nabrix::Checked(sprite.Get())->get_gameObject();
    bulletChild->get_transform()->set_eulerAngles(bulletRotate);
    bulletChild->get_transform()->set_localScale(bulletScale);
    auto state = bulletChild->GetComponent<BulletState>();
    nabrix::Checked(state.Get())->FireBullet(trapState->_direction, isButtonInZombie);
}

// Stop and VolumeDown touch only the sound and return early. Ready and On also change the clip and
// mark the tile, and they do the marking even for a trap without a sound source.
void TrapManager::TrapClipControl(TrapClipType type)
{
    if (type == TrapClipType::Stop)
    {
        if (Object::op_Implicit(elecAudioSource.Get()))
            elecAudioSource->Stop();
        return;
    }
    if (type == TrapClipType::VolumeDown)
    {
        if (Object::op_Implicit(elecAudioSource.Get()))
            StartCoroutine(CoTrapVolumeDown());
        return;
    }
    if (Object::op_Implicit(elecAudioSource.Get()))
    {
        elecAudioSource->Stop();
        elecAudioSource->set_clip(type == TrapClipType::Ready ? elecReadyClip.Get() : elecOnClip.Get());
        // Set anew with every clip, since an earlier fade may have left the source at zero.
        elecAudioSource->set_volume(SoundManager::VolumeFor(get_gameObject()));
        if (GameData::UserData::enableSFX)
            elecAudioSource->Play();
    }
    // Colours the first move marker lying on this tile red, for Ready as well as On, so the player
    // sees the danger before stepping there. Nothing here restores the colour.
    for (int32_t i = 0; movableManagers.Get() != nullptr && i < movableManagers->Length(); ++i)
    {
        MovableManager* marker = (*movableManagers)[i];
        if (OnSameTile(marker, get_gameObject()))
        {
            if (Object::op_Implicit(marker->markSprite.Get()))
                marker->markSprite->set_color(VelmoEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
            break;
        }
    }
}

nabrix::Enumerator TrapManager::CoPlayOneShot(VelmoEngine::AudioClip* clip, float delay)
{
    // Checked once before the wait; switching effects off during the delay does not cancel a sound
    // already under way.
    if (!GameData::UserData::enableSFX)
        co_return;
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(delay);
    // The source is checked after the wait, because it may have gone in the meantime. The volume
    // is likewise taken at the moment of playing.
    if (!Object::op_Implicit(audioSource.Get()) || clip == nullptr)
        co_return;
    audioSource->set_volume(SoundManager::VolumeFor(get_gameObject()));
    audioSource->PlayOneShot(clip);
}

void TrapManager::LoadSaveData()
{
    TrapState* ts = nabrix::Checked(trapState.Get());
    if (ts->_type == TrapKind::Range)
    {
        // Zero means that the countdown has run out and the next turn fires, so the restored
        // launcher has to look ready.
        if (trapCount == 0 && Object::op_Implicit(skAnimator.Get()))
            skAnimator->Play(Pose("ready", ts->_direction));
        return;
    }
    // Sets the effects directly rather than through OnLook, because particles left from before the
    // restore must be cleared and not just stopped. A trap that is off and not one turn from
    // switching on keeps its present look.
    if ((ts->_type == TrapKind::Trap || ts->_type == TrapKind::TrapSet) && ts->_isTrapOn)
    {
        GameStage::TurnServices::ParticlePlay(fxTrapOn);
        StopAndClear(fxTrapReady);
        StopAndClear(fxTrapHit);
        look = 1;
        TrapClipControl(TrapClipType::On);
    }
    else if (ts->_type == TrapKind::Trap && trapCount == 1)
    {
        StopAndClear(fxTrapOn);
        GameStage::TurnServices::ParticlePlay(fxTrapReady);
        StopAndClear(fxTrapHit);
        look = 2;
        TrapClipControl(TrapClipType::Ready);
    }
}

// Gives a separate copy, so later turns do not alter a state that was handed out. The direction
// string is shared between the two, as only the reference is copied.
nabrix::Ref<TrapState> TrapManager::GetTrapState()
{
    auto copy = nabrix::New<TrapState>();
    *copy = *nabrix::Checked(trapState.Get());
    return copy;
}

// Each look method sets look together with the effects. They must change in step, since
// ShowsDanger answers from the number alone.
void TrapManager::OnLook()
{
    look = 1;
    GameStage::TurnServices::ParticlePlay(fxTrapOn);
    GameStage::TurnServices::ParticleStop(fxTrapReady);
    GameStage::TurnServices::ParticleStop(fxTrapHit);
}

void TrapManager::ReadyLook()
{
    look = 2;
    GameStage::TurnServices::ParticleStop(fxTrapOn);
    GameStage::TurnServices::ParticlePlay(fxTrapReady);
    GameStage::TurnServices::ParticleStop(fxTrapHit);
}

void TrapManager::HitLook()
{
    // 3 is not among the values ShowsDanger accepts, so a trap showing a hit does not count as
    // dangerous there.
    look = 3;
    GameStage::TurnServices::ParticleStop(fxTrapOn);
    GameStage::TurnServices::ParticleStop(fxTrapReady);
    GameStage::TurnServices::ParticlePlay(fxTrapHit);
}

// The only look that also clears, so no particles linger over a tile that has just become
// passable.
void TrapManager::OffLook()
{
    look = 0;
    StopAndClear(fxTrapOn);
    StopAndClear(fxTrapReady);
    StopAndClear(fxTrapHit);
}
