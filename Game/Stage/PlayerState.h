#pragma once
// The player's four state flags, saved and restored with a checkpoint.
#include "Platform/Nabrix/Metadata.h"

namespace GameStage
{
struct PlayerState
{
    NABRIX_CLASS_BODY(PlayerState);
    // Holds a weapon: set by picking one up, cleared by striking.
    bool isGetWeapon;
    // Plays the warning at the end of a zombie phase.
    bool isNearZombie;
    // Some zombie tracked the player in an earlier zombie phase and no
    // relief has been played since.
    bool inTracked;
    // Set at the end of every zombie phase, cleared by every tracking
    // zombie's report within it.
    bool outTracked;
};
} // namespace GameStage
