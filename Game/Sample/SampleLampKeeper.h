#pragma once
// Sample.SampleLampKeeper: on an object with a legacy Animation, hands the
// lamp from one clip to the other when a clip's event says it is done: at
// the end of each turn of the spin it plays the blink, and after the blink
// has run its count of passes it plays the spin again, stopping all else.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Animation;
}

namespace Sample
{
struct SampleLampKeeper : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleLampKeeper);

    // The lamp's Animation (on this game object).
    nabrix::Ref<VelmoEngine::Animation> animation;
    // Blink passes before the spin comes back.
    int32_t blinksPerTurn;
    // Turns and blink passes so far.
    int32_t turns;
    int32_t blinks;

    // Events of the clips "Lamp Spin" and "Lamp Blink".
    void OnLampTurned();
    void OnLampBlinked();
};
} // namespace Sample
