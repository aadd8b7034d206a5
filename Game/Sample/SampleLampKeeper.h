#pragma once
// Sample.SampleLampKeeper: on an object with a legacy Animation, hands the
// lamp from one clip to the other when a clip's event says it is done: at
// the end of each turn of the spin it plays the blink, and after the blink
// has run its count of passes it plays the spin again, stopping all else.
// When it starts it goes through the lamp's states (foreach over the
// Animation) counting them and those that ping-pong; the blink's event
// "OnLampNote" hands it an AnimationEvent with its string and object
// parameters and the state that fired it.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Animation;
struct AnimationEvent;
struct Object;
} // namespace VelmoEngine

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
    // The lamp's states, and those of them that ping-pong (from Start).
    int32_t states;
    int32_t pingPongStates;
    // The object the note's event is to name (the spark's material).
    nabrix::Ref<VelmoEngine::Object> noteObject;
    // Notes heard whose event carried "bright", noteObject and its own
    // function's name; the length of the state that fired the last one.
    int32_t notes;
    float noteStateLength;

    void Start();

    // Events of the clips "Lamp Spin" and "Lamp Blink".
    void OnLampTurned();
    void OnLampBlinked();
    void OnLampNote(VelmoEngine::AnimationEvent* note);
};
} // namespace Sample
