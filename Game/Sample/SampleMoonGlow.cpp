/*
 * Swells and shrinks an object's width and height along a sine wave driven by the frame count.
 * Awake stores the scale that Update multiplies in each frame, so the pulse does not build up on
 * its own earlier results.
 */
#include "Game/Sample/SampleMoonGlow.h"

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

using Sample::SampleMoonGlow;

namespace
{
void RequireSprite(System::Object* attribute)
{
    static_cast<VelmoEngine::RequireComponent*>(attribute)->m_Type0 =
        VelmoEngine::TypeOf<VelmoEngine::SpriteRenderer>();
}
} // namespace

NABRIX_DEFINE_CLASS(SampleMoonGlow, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleMoonGlow")
{
    b.Attribute<VelmoEngine::RequireComponent>(&RequireSprite);
    b.Field<&SampleMoonGlow::pulseFrames>("pulseFrames");
    b.Field<&SampleMoonGlow::depth>("depth");
    b.Field<&SampleMoonGlow::restingSize>("restingSize", nabrix::kFieldAttrPrivate);
    b.Method<&SampleMoonGlow::Awake>("Awake");
    b.Method<&SampleMoonGlow::Update>("Update");
}

void SampleMoonGlow::Awake()
{
    restingSize = get_transform()->get_localScale();
}

void SampleMoonGlow::Update()
{
    // Also keeps zero from being the divisor of the phase.
    if (pulseFrames < 1)
        return;
    const float phase =
        VelmoEngine::Mathf::Repeat(float(VelmoEngine::Time::get_frameCount()), float(pulseFrames)) /
        float(pulseFrames);
    // With pulseFrames 40 and depth 0.25, frame 10 has phase 0.25 and size 1.25, and frame 30 has
    // phase 0.75 and size 0.75; z keeps its resting scale.
    const float size = 1.0f + depth * VelmoEngine::Mathf::Sin(phase * 6.28318548f);
    get_transform()->set_localScale(
        VelmoEngine::Vector3::Scale(restingSize, VelmoEngine::Vector3{size, size, 1.0f}));
}
