#pragma once
// Plays a clip of a legacy animation against the real-time clock instead of
// game time, so a screen's buttons still animate while the time scale is 0.
// A plain object the screen holds; the screen runs Play as one of its own
// coroutines. Callers read progressTime against lastTime to chain one
// animation after another: a player that never played reads 99 against 0,
// "finished long ago".
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Animation;
}

namespace GameScreens
{
struct IndependentAnimationPlay : System::Object
{
    NABRIX_CLASS_BODY(IndependentAnimationPlay);
    bool isPlaying;
    float progressTime;
    float lastTime;

    void Ctor();
    void Init();
    // With useTimeScale the clip just plays under game time. Otherwise the
    // clip is sampled each frame at the real time since the run began; a
    // looping clip starts over, any other ends one frame after its last
    // sample (onComplete, when given, runs then).
    nabrix::Enumerator Play(VelmoEngine::Animation* animation, System::String* clipName, bool useTimeScale,
                            System::Action* onComplete);
};
} // namespace GameScreens
