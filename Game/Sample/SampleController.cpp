/*
 * Drives the sample level from two sides: Update works out poses and the Animator's bool from the
 * frame count alone, while OnClick and OnBob react to events and keep running counts. Start is
 * what ties the button to OnClick. The objects it drives are tested before use, so the rest goes
 * on when one of them is absent.
 */
#include "Game/Sample/SampleController.h"

#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animator.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ParticleSystem.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <string>

using Sample::SampleController;

NABRIX_DEFINE_CLASS(SampleController, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleController")
{
    b.Field<&SampleController::spinner>("spinner");
    b.Field<&SampleController::degreesPerFrame>("degreesPerFrame");
    b.Field<&SampleController::elbow>("elbow");
    b.Field<&SampleController::elbowDegreesPerFrame>("elbowDegreesPerFrame");
    b.Field<&SampleController::button>("button");
    b.Field<&SampleController::counter>("counter");
    b.Field<&SampleController::clicksToLeave>("clicksToLeave");
    b.Field<&SampleController::clicks>("clicks");
    b.Field<&SampleController::bobs>("bobs");
    b.Field<&SampleController::lastBobFrame>("lastBobFrame");
    b.Field<&SampleController::sounds>("sounds");
    b.Field<&SampleController::clickSound>("clickSound");
    b.Field<&SampleController::switcher>("switcher");
    b.Field<&SampleController::burst>("burst");
    b.Method<&SampleController::Start>("Start");
    b.Method<&SampleController::Update>("Update");
    b.Method<&SampleController::OnClick>("OnClick");
    b.Method<&SampleController::OnBob>("OnBob");
}

void SampleController::Start()
{
    if (!VelmoEngine::Object::op_Implicit(button))
        return;
    using VelmoEngine::Events::VelmoAction;
    button->get_onClick()->AddListener(nabrix::MakeDelegate<VelmoAction, &SampleController::OnClick>(this));
}

void SampleController::Update()
{
    const int32_t frame = VelmoEngine::Time::get_frameCount();
    // Integer division makes blocks of frames: 0 to 29 give 0 and clear the bool, 30 to 59 give 1
    // and set it, and 60 gives 2, which clears it again.
    if (VelmoEngine::Object::op_Implicit(switcher))
        switcher->SetBool(nabrix::StringNewUtf8("IsRight"), (frame / 30) % 2 == 1);
    // A destroyed transform counts as none.
    if (VelmoEngine::Object::op_Implicit(elbow))
    {
        // The bend rises and falls as a triangle: frame 100 has step 20 and bends 20 units, frame
        // 140 has step 60 and bends 80 - 60 = 20 units on the way back.
        const int32_t step = frame % 80;
        const float bend = float(step < 40 ? step : 80 - step) * elbowDegreesPerFrame;
        elbow->set_localRotation(VelmoEngine::Quaternion::Euler(0.0f, 0.0f, bend));
    }
    // This return ends the method, so work that does not need the spinner has to stand above it.
    if (!VelmoEngine::Object::op_Implicit(spinner))
        return;
    // Worked out afresh instead of added to the last angle, so no rounding error builds up: frame
    // 90 at 2 degrees a frame is 180.
    const float angle = float(frame) * degreesPerFrame;
    spinner->set_localRotation(VelmoEngine::Quaternion::Euler(0.0f, 0.0f, angle));
}

void SampleController::OnClick()
{
    // Raised first, so that the text and the level check below both include this tap.
    clicks++;
    if (VelmoEngine::Object::op_Implicit(sounds))
        sounds->PlayOneShot(clickSound);
    if (VelmoEngine::Object::op_Implicit(burst))
        burst->Play(true);
    if (VelmoEngine::Object::op_Implicit(counter))
        counter->set_text(nabrix::StringNewUtf8(("Clicks: " + std::to_string(clicks)).c_str()));
    // Zero or less turns leaving off. With clicksToLeave 3, taps one and two only count and the
    // third loads the level.
    if (clicksToLeave > 0 && clicks >= clicksToLeave)
        VelmoEngine::Application::LoadLevel(1);
}

void SampleController::OnBob()
{
    bobs++;
    lastBobFrame = VelmoEngine::Time::get_frameCount();
    VelmoEngine::Debug::Log(
        nabrix::StringNewUtf8(("The ring bobbed at frame " + std::to_string(lastBobFrame)).c_str()));
}
