#pragma once
// The stage's touch handler, as far as the stage's end and its restart
// use it (shared with touch input): whether swipes are accepted.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameStage
{
struct TouchManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TouchManager);
    static nabrix::Ref<TouchManager> instance;
    static bool isStartGame;
    bool isPlaying; // swipes are accepted; a win or a loss clears it

    void Ctor();
    void Awake();
    void OnDestroy();
};
} // namespace GameStage
