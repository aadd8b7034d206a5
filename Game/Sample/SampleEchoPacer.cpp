/*
 * Drives the walker from the engine's global frame count rather than a counter of its own. Start
 * sends the Animator its opening bool and gait, then Update works out each frame which gait is
 * due, whether a nod falls on it and whether the part goes. Without an animator both return early,
 * so the part stays on too.
 */
#include "Game/Sample/SampleEchoPacer.h"

#include "Managed/VelmoEngine/Animator.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <algorithm>

using Sample::SampleEchoPacer;

NABRIX_DEFINE_CLASS(SampleEchoPacer, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleEchoPacer")
{
    using P = SampleEchoPacer;
    b.Field<&P::animator>("animator");
    b.Field<&P::gaitFrames>("gaitFrames");
    b.Field<&P::nodFrames>("nodFrames");
    b.Field<&P::gait>("gait");
    b.Field<&P::nods>("nods");
    b.Field<&P::lostPart>("lostPart");
    b.Field<&P::loseAtFrame>("loseAtFrame");
    b.Method<&P::Start>("Start", nabrix::kMethodAttrPrivate);
    b.Method<&P::Update>("Update", nabrix::kMethodAttrPrivate);
}

void SampleEchoPacer::Start()
{
    if (!VelmoEngine::Object::op_Implicit(animator))
        return;
    animator->SetBool(nabrix::StringNewUtf8("Striding"), true);
    animator->SetInteger(nabrix::StringNewUtf8("Gait"), gait);
}

void SampleEchoPacer::Update()
{
    if (!VelmoEngine::Object::op_Implicit(animator))
        return;
    const int32_t frame = VelmoEngine::Time::get_frameCount();
    // With gaitFrames at 60, frames 0 to 59 give 0, 60 to 119 give 1 and 120 gives 0 again. The
    // max keeps a setting of zero from dividing by zero.
    const int32_t next = (frame / std::max(gaitFrames, 1)) % 2;
    if (next != gait)
    {
        gait = next;
        animator->SetInteger(nabrix::StringNewUtf8("Gait"), gait);
    }
    // Frame 0 is left out because 0 is a multiple of every nodFrames.
    if (frame > 0 && frame % std::max(nodFrames, 1) == 0)
    {
        animator->SetTrigger(nabrix::StringNewUtf8("Nod"));
        ++nods;
    }
    // Destroying the game object, not the Transform, takes the bone's children with it.
    if (loseAtFrame > 0 && frame == loseAtFrame && VelmoEngine::Object::op_Implicit(lostPart))
        VelmoEngine::Object::Destroy(lostPart->get_gameObject());
}
