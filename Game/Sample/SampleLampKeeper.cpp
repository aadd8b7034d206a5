#include "Game/Sample/SampleLampKeeper.h"

#include "Managed/VelmoEngine/Animation.h"

using Sample::SampleLampKeeper;

NABRIX_DEFINE_CLASS(SampleLampKeeper, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleLampKeeper")
{
    using H = SampleLampKeeper;
    b.Field<&H::animation>("animation");
    b.Field<&H::blinksPerTurn>("blinksPerTurn");
    b.Field<&H::turns>("turns");
    b.Field<&H::blinks>("blinks");
    b.Method<&H::OnLampTurned>("OnLampTurned", nabrix::kMethodAttrPrivate);
    b.Method<&H::OnLampBlinked>("OnLampBlinked", nabrix::kMethodAttrPrivate);
}

void SampleLampKeeper::OnLampTurned()
{
    ++turns;
    if (VelmoEngine::Object::op_Implicit(animation))
        animation->Play(nabrix::StringNewUtf8("Lamp Blink"));
}

void SampleLampKeeper::OnLampBlinked()
{
    ++blinks;
    if (blinksPerTurn > 0 && blinks % blinksPerTurn != 0)
        return;
    // Everything the lamp plays stops for the spin.
    if (VelmoEngine::Object::op_Implicit(animation))
        animation->Play(nabrix::StringNewUtf8("Lamp Spin"), VelmoEngine::PlayMode::StopAll);
}
