/*
 * Places an object on a line between two x values purely from the number of frames since Start, so
 * no error builds up from step to step. Start records the frame, height and depth; Update needs
 * them to work out the whole position anew each time.
 */
#include "Game/Sample/SampleShuttle.h"

#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <algorithm>
#include <cmath>

using Sample::SampleShuttle;

NABRIX_DEFINE_CLASS(SampleShuttle, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleShuttle")
{
    b.Field<&SampleShuttle::startX>("startX");
    b.Field<&SampleShuttle::endX>("endX");
    b.Field<&SampleShuttle::stepX>("stepX");
    b.Field<&SampleShuttle::pauseFrames>("pauseFrames");
    b.Field<&SampleShuttle::startFrame>("startFrame",
                                        nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SampleShuttle::startY>("startY", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SampleShuttle::startZ>("startZ", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&SampleShuttle::Start>("Start");
    b.Method<&SampleShuttle::Update>("Update");
}

void SampleShuttle::Start()
{
    startFrame = VelmoEngine::Time::get_frameCount();
    const VelmoEngine::Vector3 p = get_transform()->get_position();
    startY = p.y;
    startZ = p.z;
}

void SampleShuttle::Update()
{
    const float span = std::fabs(endX - startX);
    const int32_t frames = VelmoEngine::Time::get_frameCount() - startFrame;
    float along = 0;
    // A zero step would make leg a division by zero, so it goes to the other branch. From 0 to 3
    // at 0.5 a frame with a pause of 10, a leg is 6 frames and the cycle 32: frame 20 is 4 frames
    // into the way back, at 1.
    if (pauseFrames > 0 && span > 0 && std::fabs(stepX) > 0)
    {
        // A leg of span / step frames, a pause, the leg back, a pause.
        const double leg = double(span) / std::fabs(double(stepX));
        const double t = std::fmod(double(frames), 2 * leg + 2 * double(pauseFrames));
        if (t < leg)
            along = float(t) * std::fabs(stepX);
        else if (t < leg + pauseFrames)
            along = span;
        else if (t < 2 * leg + pauseFrames)
            along = span - float(t - leg - pauseFrames) * std::fabs(stepX);
        // Rounding must not carry the object past an end.
        along = std::min(std::max(along, 0.0f), span);
    }
    else if (const float travel = stepX * float(frames); span > 0 && std::isfinite(travel))
    {
        // Folds the travel into a round trip: with a span of 3, a travel of 5 becomes 6 - 5 = 1.
        along = std::fmod(std::fabs(travel), 2 * span);
        if (along > span)
            along = 2 * span - along;
    }
    // along is a plain distance, so the direction comes from the order of the ends, not from the
    // sign of stepX.
    const float x = startX + (endX >= startX ? along : -along);
    get_transform()->set_position(VelmoEngine::Vector3{x, startY, startZ});
}
