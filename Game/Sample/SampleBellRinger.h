#pragma once
// Sample.SampleBellRinger: rings the humanoid sample's bell, a legacy
// Animation of three clips of different wrap modes, round and round: the
// swing (once; its event strikes the bell) plays until it stops by
// itself, then the settle (clamped for ever: it holds its last pose) for
// settleFrames frames, then the hum (a loop whose event sits at its end)
// for humFrames frames; then the swing's time is put back to its start, it
// plays again and is sampled at once.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Animation;
} // namespace VelmoEngine

namespace Sample
{
struct SampleBellRinger : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleBellRinger);

    // The bell's Animation (on this game object).
    nabrix::Ref<VelmoEngine::Animation> animation;
    int32_t settleFrames;
    int32_t humFrames;
    // 0 swinging, 1 settling, 2 humming; the frame the phase began.
    int32_t phase;
    int32_t phaseStart;
    // Strikes and hums (the clips' events) and swings started again.
    int32_t strikes;
    int32_t hums;
    int32_t restarts;

    void Start();
    void Update();
    void OnBellStruck();
    void OnBellHum();
};
} // namespace Sample
