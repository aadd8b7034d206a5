#pragma once
// Small helpers several of the stage's files share: one definition each, so
// that the files can also compile together in one unit.
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Audio.h"

namespace StageShared
{
// The stage camera's distance in front of the board.
constexpr float kCameraZ = -350.0f;

// A sight's flash: its starting alpha and the step it fades by.
constexpr float kFlashStart = 0.5f;
constexpr float kFlashStep = 0.1f;

// The material property a sight's flash colours.
inline System::String* TintColor()
{
    return ZN::Str("_TintColor");
}

// The player's sound effect `index`, when sound effects are on.
inline void PlayClip(GameStage::PlayerManager* p, int32_t index)
{
    if (GameData::UserData::enableSFX)
        p->audioSource->PlayOneShot((*nabrix::Checked(p->audioClips.Get()))[index]);
}

// The direction a quarter turn clockwise from `look`.
inline GameActors::ZombieState::EnumLookDirection Clockwise(GameActors::ZombieState::EnumLookDirection look)
{
    using Look = GameActors::ZombieState::EnumLookDirection;
    switch (look)
    {
    case Look::Left:
        return Look::Up;
    case Look::Up:
        return Look::Right;
    case Look::Right:
        return Look::Down;
    default:
        return Look::Left;
    }
}
} // namespace StageShared
