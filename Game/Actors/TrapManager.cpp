#include "Game/Actors/TrapManager.h"

#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Time.h"

#include "Game/Actors/ActorSetup.h"
#include "Game/Stage/StageArt.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/GameObject.h"

using GameActors::TrapManager;
using GameActors::TrapState;

NABRIX_DEFINE_ENUM(TrapState::EnumType, "Game", "", "TrapState/EnumType")
{
    const char* names[] = {"Trap",  "TrapSet", "TrapFence", "Button",
                           "Swamp", "Range",   "RangeSet",  "RangeButton"};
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
}

void TrapManager::SetTrapState(GameMapFiles::TrapData* data)
{
    nabrix::Checked(data);
    const std::string kind = ZN::Utf8(data->_type);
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
    auto [open, closed] = TurnPair(data->_turn);
    trapState->_openTurn = open;
    trapState->_closeTurn = closed;
    trapState->_set = data->_set;
    trapState->_direction = data->_direction;
    auto animator = get_gameObject()->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>();
    if (animator.Get() != nullptr)
        GameStage::DressAnimator(animator, GameStage::LibraryName("animation_{0}_object", data->_ep),
                                 data->_clip, data->_isAnim);
}

// --- loss and win ---
nabrix::Enumerator TrapManager::CoTrapVolumeDown()
{
    // The hum fades over half a second of game time.
    for (float t = 0.0f; t < 1.0f;)
    {
        t += VelmoEngine::Time::get_deltaTime() * 2.0f;
        nabrix::Checked(elecAudioSource.Get())->set_volume(t < 1.0f ? 1.0f - t : 0.0f);
        co_yield nullptr;
    }
}
// --- end loss and win ---
