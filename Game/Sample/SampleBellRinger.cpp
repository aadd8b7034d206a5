/*
 * A small state machine steps a legacy Animation through its clips, with phase naming the current
 * clip and phaseStart the frame it began. Start enters phase 0 and Update makes at most one
 * transition a frame, setting both fields together. The two OnBell methods only count and do not
 * steer the phases.
 */
#include "Game/Sample/SampleBellRinger.h"

#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Time.h"

using Sample::SampleBellRinger;

NABRIX_DEFINE_CLASS(SampleBellRinger, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleBellRinger")
{
    using R = SampleBellRinger;
    b.Field<&R::animation>("animation");
    b.Field<&R::settleFrames>("settleFrames");
    b.Field<&R::humFrames>("humFrames");
    b.Field<&R::phase>("phase");
    b.Field<&R::phaseStart>("phaseStart");
    b.Field<&R::strikes>("strikes");
    b.Field<&R::hums>("hums");
    b.Field<&R::restarts>("restarts");
    b.Method<&R::Start>("Start", nabrix::kMethodAttrPrivate);
    b.Method<&R::Update>("Update", nabrix::kMethodAttrPrivate);
    b.Method<&R::OnBellStruck>("OnBellStruck", nabrix::kMethodAttrPrivate);
    b.Method<&R::OnBellHum>("OnBellHum", nabrix::kMethodAttrPrivate);
}

void SampleBellRinger::Start()
{
    if (!VelmoEngine::Object::op_Implicit(animation))
        return;
    animation->Play(nabrix::StringNewUtf8("Bell Swing"));
    phase = 0;
    phaseStart = VelmoEngine::Time::get_frameCount();
}

void SampleBellRinger::Update()
{
    if (!VelmoEngine::Object::op_Implicit(animation))
        return;
    const int32_t frame = VelmoEngine::Time::get_frameCount();
    // The swing's end is detected from the Animation itself; the later phases count frames because
    // their clips do not stop on their own. With settleFrames 30 and a settle begun at frame 100,
    // the hum starts at frame 130.
    if (phase == 0 && !animation->get_isPlaying())
    {
        animation->Play(nabrix::StringNewUtf8("Bell Settle"));
        phase = 1;
        phaseStart = frame;
    }
    else if (phase == 1 && frame - phaseStart >= settleFrames)
    {
        animation->Play(nabrix::StringNewUtf8("Bell Hum"));
        phase = 2;
        phaseStart = frame;
    }
    else if (phase == 2 && frame - phaseStart >= humFrames)
    {
        // Looked up anew each round; a missing state skips the rewind, but the swing is still
        // asked to play.
        if (VelmoEngine::AnimationState* swing = animation->get_Item(nabrix::StringNewUtf8("Bell Swing")))
            swing->set_normalizedTime(0);
        animation->Play(nabrix::StringNewUtf8("Bell Swing"));
        // Applies the swing's first pose now, so the hum's last pose does not linger until the
        // next animation update.
        animation->Sample();
        ++restarts;
        phase = 0;
        phaseStart = frame;
    }
}

void SampleBellRinger::OnBellStruck()
{
    ++strikes;
}

void SampleBellRinger::OnBellHum()
{
    ++hums;
}
