// The runner: once it tracks the player it runs two tiles a turn at four
// tiles a second, each step a coroutine of its own.
#include "Game/Actors/ZombieManager.h"
#include "Game/Screens/UIDebug.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cmath>

using GameActors::ZombieManager;
using VelmoEngine::Vector3;
using Look = GameActors::ZombieState::EnumLookDirection;

namespace
{
const float kRunSpeed = 4.0f;

Look Back(Look look)
{
    switch (look)
    {
    case Look::Left:
        return Look::Right;
    case Look::Right:
        return Look::Left;
    case Look::Up:
        return Look::Down;
    default:
        return Look::Up;
    }
}
} // namespace

// Takes one step per run of the coroutine and uses isRun to tell the two apart: false on entry
// means the first step of the turn, true the second. The first restarts the coroutine for the
// second, and only the second reports the turn's end.
nabrix::Enumerator ZombieManager::CoZombieRun()
{
    ZombieState* state = zombieState;
    // The return place is where the turn began, so the second step must not overwrite it.
    if (!state->isRun)
    {
        const Vector3 start = Position();
        state->returnX = start.x;
        state->returnY = start.y;
    }
    SightsOff();
    moveTargetMarkControl(false, false);
    bool moved = true;
    if (CheckFront())
    {
        if (CheckFrontDoor())
        {
            state->returnX = -5.0f;
            state->returnY = -5.0f;
            moved = false;
        }
        else
            Face(Back(state->_lookDir));
    }
    if (moved)
    {
        float startPos = 0.0f;
        float endPos = 0.0f;
        BeginStep(state->moveDistance, startPos, endPos);
        SetDirectionMark();
        SetAnim(ZN::Str("move"));
        // Share of the step covered per second, so speed stays the same for any distance: a step
        // of 1 gives 4 and lasts a quarter second, a step of 2 gives 2 and lasts half a second.
        const float rate = (1.0f / std::fabs(startPos - endPos)) * kRunSpeed;
        float time = 0.0f;
        do
        {
            time += VelmoEngine::Time::get_deltaTime() * rate;
            TweenStep(startPos, endPos, time);
            co_yield nullptr;
        } while (time < 1.0f);

        SetAnim(ZN::Str("idle1"));
        if (LandStep())
            co_return;
        ShowTrackingShadows();
        LookForPlayer(false);
    }
    if (state->isRun)
    {
        state->isRun = false;
        ReportTurnEnd();
        co_return;
    }
    state->isRun = true;
    // Reached after the first step only. On the tracked tile the second step is dropped and the
    // search takes over, including the report of the turn's end.
    if (OnTile(state->trackX, state->trackY))
    {
        StartCoroutine(CoZombieSearch());
        state->isRun = false;
        co_return;
    }
    StartCoroutine(CoZombieRun());
}
