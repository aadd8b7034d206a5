/*
 * Registers the trap types with the runtime and builds a trap's starting state from its stage
 * record. SetTrapState picks the kind, stores the turn counts, set and direction, prepares the
 * pose of a launcher's arrows and dresses the sprite. What it leaves in trapState, trapCount,
 * bulletRotate and bulletScale is what the turn methods and LaunchArrow work from, so it must come
 * before Start and the first turn. CoTrapVolumeDown stands apart: it is a coroutine that fades the
 * electric sound.
 */
#include "Game/Actors/TrapManager.h"

#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include "Game/Actors/ActorSetup.h"
#include "Game/Actors/MovableManager.h"
#include "Game/Stage/StageArt.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"

using GameActors::TrapManager;
using GameActors::TrapState;

NABRIX_DEFINE_ENUM(TrapState::EnumType, "Game", "", "TrapState/EnumType")
{
    const char* names[] = {"Trap",  "TrapSet", "TrapFence", "Button",
                           "Swamp", "Range",   "RangeSet",  "RangeButton"};
    // A name's position in the list is its enum value, so the order must match the declaration:
    // "Button" at index 3 is Button = 3. A new kind goes at the matching place and raises the
    // bound of 8.
    for (int32_t i = 0; i < 8; ++i)
        b.Value(names[i], i);
}

NABRIX_DEFINE_CLASS(TrapState, System::Object, "Game", "", "TrapState")
{
    b.Field<&TrapState::_type>("_type");
    b.Field<&TrapState::_openTurn>("_openTurn");
    b.Field<&TrapState::_closeTurn>("_closeTurn");
    b.Field<&TrapState::_curTurn>("_curTurn");
    b.Field<&TrapState::_set>("_set");
    b.Field<&TrapState::_direction>("_direction");
    b.Field<&TrapState::_isTrapOn>("_isTrapOn");
    b.Field<&TrapState::_isButtonOn>("_isButtonOn");
    b.Field<&TrapState::_isRangeOn>("_isRangeOn");
    b.Field<&TrapState::_isButtonRangeOn>("_isButtonRangeOn");
    b.Field<&TrapState::_isButtonInPlayer>("_isButtonInPlayer");
    b.Field<&TrapState::_isButtonInZombie>("_isButtonInZombie");
}

NABRIX_DEFINE_CLASS(TrapManager, VelmoEngine::ScriptBehaviour, "Game", "", "TrapManager")
{
    b.Field<&TrapManager::trapState>("trapState");
    b.Field<&TrapManager::trapCount>("trapCount");
    b.Method<&TrapManager::SetTrapState>("SetTrapState");
    // --- loss and win ---
    b.Field<&TrapManager::elecAudioSource>("elecAudioSource");
    b.Method<&TrapManager::CoTrapVolumeDown>("CoTrapVolumeDown");
    // --- end loss and win ---
    b.Field<&TrapManager::fxTrapReady>("fxTrapReady");
    b.Field<&TrapManager::fxTrapOn>("fxTrapOn");
    b.Field<&TrapManager::fxTrapHit>("fxTrapHit");
    b.Method<&TrapManager::Interchange>("Interchange");
    b.Method<&TrapManager::CoTrapWork>("CoTrapWork");
    // --- stage objects ---
    b.StaticField("instance", &TrapManager::instance);
    b.Field<&TrapManager::bullet>("bullet");
    b.Field<&TrapManager::fireSound>("fireSound");
    b.Field<&TrapManager::readySound>("readySound");
    b.Field<&TrapManager::elecReadyClip>("elecReadyClip");
    b.Field<&TrapManager::elecOnClip>("elecOnClip");
    b.Field<&TrapManager::bulletClone>("bulletClone");
    b.Field<&TrapManager::bulletChild>("bulletChild");
    b.Field<&TrapManager::skAnimator>("skAnimator");
    b.Field<&TrapManager::player>("player");
    b.Field<&TrapManager::buttonTrapManager>("buttonTrapManager");
    b.Field<&TrapManager::movableManagers>("movableManagers");
    b.Field<&TrapManager::tempGameObject>("tempGameObject");
    b.Field<&TrapManager::bulletRotate>("bulletRotate");
    b.Field<&TrapManager::bulletScale>("bulletScale");
    b.Field<&TrapManager::audioSource>("audioSource");
    b.Field<&TrapManager::look>("look", nabrix::kFieldAttrPrivate);
    b.Method<&TrapManager::Start>("Start");
    b.Method<&TrapManager::OnTriggerEnter2D>("OnTriggerEnter2D");
    b.Method<&TrapManager::OnTriggerExit2D>("OnTriggerExit2D");
    b.Method<&TrapManager::TrapClipControl>("TrapClipControl");
    b.Method<&TrapManager::CoPlayOneShot>("CoPlayOneShot");
    b.Method<&TrapManager::LoadSaveData>("LoadSaveData");
    b.Method<&TrapManager::GetTrapState>("GetTrapState");
    b.Method<&TrapManager::FireRange>("FireRange");
    b.Method<&TrapManager::RangeTrapButtonCheck>("RangeTrapButtonCheck");
    b.Method<&TrapManager::RangeTrapButtonCheckInZombie>("RangeTrapButtonCheckInZombie");
    b.Method<&TrapManager::CoTrapButtonCheck>("CoTrapButtonCheck");
    // --- end stage objects ---
}

NABRIX_DEFINE_ENUM(TrapManager::TrapClipType, "Game", "", "TrapManager/TrapClipType")
{
    // These values repeat the declaration of TrapClipType and have to change together with it.
    b.Value("Ready", 0);
    b.Value("On", 1);
    b.Value("Stop", 2);
    b.Value("VolumeDown", 3);
}

// The kind is settled before anything is stored, so a record with an unknown kind raises and
// leaves the earlier trapState, counts and art untouched.
void TrapManager::SetTrapState(GameMapFiles::TrapData* data)
{
    nabrix::Checked(data);
    const std::string kind = ZN::Utf8(data->_type);
    // A set of -1 means no group. Grouping changes the kind only for "trap" and "range": a trap
    // with set 4 becomes TrapSet and follows a button, one with -1 becomes Trap and runs on its
    // own count. The other kinds keep their type whatever the set is.
    const bool grouped = data->_set != -1;
    TrapState::EnumType type;
    if (kind == "trap")
        type = grouped ? TrapState::EnumType::TrapSet : TrapState::EnumType::Trap;
    else if (kind == "trapfence")
        type = TrapState::EnumType::TrapFence;
    else if (kind == "trap_button")
        type = TrapState::EnumType::Button;
    else if (kind == "swamp")
        type = TrapState::EnumType::Swamp;
    else if (kind == "range")
        type = grouped ? TrapState::EnumType::RangeSet : TrapState::EnumType::Range;
    else if (kind == "range_button")
        type = TrapState::EnumType::RangeButton;
    else
        nabrix::Throw<System::ArgumentException>(ZN::Str("TrapManager: \"" + kind + "\" is no trap kind"));

    trapState = nabrix::New<TrapState>();
    trapState->_type = type;
    // The order matters: "2,3" means two turns open and three closed. Swapping the names would
    // still compile but would reverse the trap's cycle.
    auto [open, closed] = TurnPair(data->_turn);
    trapState->_openTurn = open;
    trapState->_closeTurn = closed;
    trapState->_set = data->_set;
    trapState->_direction = data->_direction;
    // The inactive phase counts down from the closed count.
    trapCount = closed;
    // These defaults fit an arrow flying left, as its art faces that way. They stay in force for
    // "left" and for a direction that none of the branches below names.
    bulletRotate = VelmoEngine::Vector3{0.0f, 0.0f, 0.0f};
    bulletScale = VelmoEngine::Vector3{1.0f, 1.0f, 1.0f};
    auto animator = get_gameObject()->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>();
    skAnimator = animator;
    // Only launchers need the direction worked into a pose; for other kinds it is just stored in
    // the state.
    if (type == TrapState::EnumType::Range || type == TrapState::EnumType::RangeSet)
    {
        const std::string d = ZN::Utf8(data->_direction);
        if (animator.Get() != nullptr)
            tempGameObject = animator->get_gameObject();
        // A right launcher is mirrored, sprite and arrow alike. For up and down only the arrow is
        // turned, since the launcher has pose clips of its own for these: art that faces left
        // points up after -90 degrees about z and down after +90.
        if (d == "right")
        {
            // The side clips face left: a right launcher is their mirror.
            if (animator.Get() != nullptr)
                animator->get_transform()->set_localScale(VelmoEngine::Vector3{-1.0f, 1.0f, 1.0f});
            // Kept apart from the animator's scale, because LaunchArrow applies it to every new
            // arrow, and it must be set even when the launcher has no animator.
            bulletScale = VelmoEngine::Vector3{-1.0f, 1.0f, 1.0f};
        }
        else if (d == "up")
            bulletRotate = VelmoEngine::Vector3{0.0f, 0.0f, -90.0f};
        else if (d == "down")
            bulletRotate = VelmoEngine::Vector3{0.0f, 0.0f, 90.0f};
    }
    // A trap without an animator is still fully set up and simply shows no clip.
    if (animator.Get() != nullptr)
        GameStage::DressAnimator(animator, GameStage::LibraryName("animation_{0}_object", data->_ep),
                                 data->_clip, data->_isAnim);
}

// --- loss and win ---
nabrix::Enumerator TrapManager::CoTrapVolumeDown()
{
    // The hum fades by a tenth every 0.2 s.
    VelmoEngine::AudioSource* source = nabrix::Checked(elecAudioSource.Get());
    // From a volume of 0.5 this takes about five steps, or one second. The volume is read back
    // from the source each round, so one set in the meantime, as TrapClipControl does when it
    // starts a clip, makes the fade begin again from there. The source is not stopped at the end,
    // only silent.
    while (source->get_volume() > 0.0f)
    {
        source->set_volume(source->get_volume() - 0.1f);
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.2f);
    }
}
// --- end loss and win ---
