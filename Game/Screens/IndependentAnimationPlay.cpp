/*
 * Plays an animation clip either on the engine's own clock or, as a coroutine, on real time, so
 * that it keeps moving while the time scale is 0. In real time Play sets the clip's position by
 * hand each frame and publishes it in progressTime, with the clip's length in lastTime; isPlaying
 * keeps the loop going.
 */
#include "Game/Screens/IndependentAnimationPlay.h"

#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameScreens::IndependentAnimationPlay;

NABRIX_DEFINE_CLASS(IndependentAnimationPlay, System::Object, "Game", "", "IndependentAnimationPlay")
{
    b.Field<&IndependentAnimationPlay::isPlaying>("isPlaying");
    b.Field<&IndependentAnimationPlay::progressTime>("progressTime");
    b.Field<&IndependentAnimationPlay::lastTime>("lastTime");
    b.Constructor<&IndependentAnimationPlay::Ctor>();
    b.Method<&IndependentAnimationPlay::Init>("Init");
    b.Method<&IndependentAnimationPlay::Play>("Play");
}

void IndependentAnimationPlay::Ctor()
{
    isPlaying = false;
    progressTime = 99.0f;
    lastTime = 0.0f;
}

void IndependentAnimationPlay::Init()
{
    isPlaying = false;
    progressTime = 0.0f;
    lastTime = 0.0f;
}

nabrix::Enumerator IndependentAnimationPlay::Play(VelmoEngine::Animation* animation, System::String* clipName,
                                                  bool useTimeScale, System::Action* onComplete)
{
    if (useTimeScale)
    {
        // The engine moves the clip on by itself here, so the coroutine ends at once and the
        // progress fields stay as they were.
        nabrix::Checked(animation)->Play(clipName);
        co_return;
    }
    // Held in Refs because the loop uses them again after each yield, frames after the caller has
    // moved on.
    nabrix::Ref<VelmoEngine::Animation> anim = nabrix::Checked(animation);
    nabrix::Ref<VelmoEngine::AnimationState> state = nabrix::Checked(anim->get_Item(clipName));
    nabrix::Ref<System::Action> done = onComplete;
    lastTime = state->get_length();
    isPlaying = true;
    float progress = 0.0f;
    progressTime = 0.0f;
    anim->Play(clipName);
    float lastStep = VelmoEngine::Time::get_realtimeSinceStartup();
    for (;;)
    {
        // Reached when the clip ends or when isPlaying is cleared from outside, for instance by
        // Init; a looping clip stops only in the second way. The extra yield delays the callback
        // by a frame after the end is noticed.
        if (!isPlaying)
        {
            co_yield nullptr;
            if (done.Get() != nullptr)
                done->Invoke();
            co_return;
        }
        const float now = VelmoEngine::Time::get_realtimeSinceStartup();
        progress += now - lastStep;
        lastStep = now;
        progressTime = progress;
        // Normalized time is a fraction of the clip: 0.5 seconds into a 2 second clip gives 0.25.
        // Sample then applies that pose at once.
        state->set_normalizedTime(progress / state->get_length());
        anim->Sample();
        if (progress >= state->get_length())
        {
            if (state->get_wrapMode() == VelmoEngine::WrapMode::Loop)
                progress = 0.0f;
            else
                isPlaying = false;
        }
        co_yield nabrix::New<VelmoEngine::WaitForEndOfFrame>();
    }
}
