#pragma once
// Sample.SampleController: the script of the sample level the content build
// writes. It turns one sprite a fixed step every frame (by frame count, so a
// given frame always shows the same picture), bends the skinned arm's
// elbow back and forth the same way, counts the taps on a button
// in a text, and loads the second level on the tap that reaches
// clicksToLeave.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Transform;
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

    void Start();
    void Update();
    void OnClick();
};
} // namespace Sample
