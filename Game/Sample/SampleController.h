#pragma once
// Sample.SampleController: the script of the sample level the content build
// writes. It turns one sprite a fixed step every frame (by frame count, so a
// given frame always shows the same picture), bends the skinned arm's
// elbow back and forth the same way, counts the taps on a button in a text
// (with a click sound), and loads the second level on the tap that reaches
// clicksToLeave. Its Animation bobs one sprite, whose clip calls OnBob at the
// top of every bob. Its switcher's Animator swaps clips every 30 frames.
// Every tap also plays a particle burst.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Transform;
struct AudioSource;
struct AudioClip;
struct Animator;
struct ParticleSystem;
namespace UI
{
struct Button;
struct Text;
} // namespace UI
} // namespace VelmoEngine

namespace Sample
{
struct SampleController : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleController);

    // The sprite that turns, and by how many degrees a frame.
    nabrix::Ref<VelmoEngine::Transform> spinner;
    float degreesPerFrame;
    // The arm's elbow bone: it swings between straight and forty steps of
    // elbowDegreesPerFrame and back, eighty frames a swing.
    nabrix::Ref<VelmoEngine::Transform> elbow;
    float elbowDegreesPerFrame;
    // The button whose taps are counted, the text that shows the count.
    nabrix::Ref<VelmoEngine::UI::Button> button;
    nabrix::Ref<VelmoEngine::UI::Text> counter;
    int32_t clicksToLeave;
    int32_t clicks;
    // How often the bob's event came, and the frame of the last one.
    int32_t bobs;
    int32_t lastBobFrame;
    // The source that plays clickSound once on every tap.
    nabrix::Ref<VelmoEngine::AudioSource> sounds;
    nabrix::Ref<VelmoEngine::AudioClip> clickSound;
    // The Animator that moves a token between its two clips: its bool
    // "IsRight" is set for thirty frames, then cleared for thirty.
    nabrix::Ref<VelmoEngine::Animator> switcher;
    // The burst that every tap plays, with its child systems.
    nabrix::Ref<VelmoEngine::ParticleSystem> burst;

    void Start();
    void Update();
    void OnClick();
    void OnBob();
};
} // namespace Sample
