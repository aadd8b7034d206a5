// The rotating watcher: a quarter or half turn each turn, then it looks.
#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/GameObject.h"

using GameActors::ZombieManager;
using Look = GameActors::ZombieState::EnumLookDirection;
using Rot = GameActors::ZombieState::EnumRotDirection;

namespace
{
Look Turned(Look look, Rot rot)
{
    static const Look table[4][3] = {
        // Right (clockwise), Left, Opposite
        {Look::Up, Look::Down, Look::Right},   // from Left
        {Look::Down, Look::Up, Look::Left},    // from Right
        {Look::Right, Look::Left, Look::Down}, // from Up
        {Look::Left, Look::Right, Look::Up},   // from Down
    };
    return table[(int)look][(int)rot - 1];
}
} // namespace

nabrix::Enumerator ZombieManager::CoZombieRotation()
{
    co_yield nullptr;
    ZombieState* state = zombieState;
    state->returnX = -5.0f;
    state->returnY = -5.0f;
    SightsOff();
    moveTargetMarkControl(false, false);
    tempDirection = state->_lookDir;
    if (state->_rotDir != Rot::None)
    {
        state->_lookDir = Turned(state->_lookDir, state->_rotDir);
        SetAnim(ZN::Str("idle1"));
    }
    ChangeZombieSight();
    SetDirectionMark();
    ShowTrackingShadows();
    LookForPlayer(true);
    ReportTurnEnd();
}
