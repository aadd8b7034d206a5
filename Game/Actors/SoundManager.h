#pragma once
// The stage's heartbeat, as far as the stage's end uses it: the level the
// zombies raised it to and the coroutine that calms it. Raising it and its
// clips come with the zombies.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace GameActors
{
struct SoundManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SoundManager);
    static nabrix::Ref<SoundManager> instance;
    int32_t heartLevel; // 0 calm to 3 a zombie next to the player

    void Awake();
    void OnDestroy();
    // Calms the heartbeat: the level drops to 0 in the next frame.
    nabrix::Enumerator HeartRelieve();
};
} // namespace GameActors
