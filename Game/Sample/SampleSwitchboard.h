#pragma once
// Sample.SampleSwitchboard: a designer's switchboard of messages by name.
// At reportFrame frames into the level it sends its own game object one
// message a receiver, each with a value of another kind than the receiver
// takes where the language would widen it (a byte to a short, an int to a
// long or a float, a float to a double, a char to an int, ...), a point,
// a name, a switch, any object, and a coroutine started by a message; then
// messages nobody receives (no error either way) and one that needs a
// value sent without one, which the engine names in the log. Each
// receiver logs what it got.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Coroutine.h"

namespace Sample
{
struct SampleSwitchboard : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleSwitchboard);

    int32_t reportFrame;
    int32_t framesSeen;

    void Update();
    void Tilt(float degrees);
    void Weigh(double kilograms);
    void Shade(int16_t level);
    void Hue(uint16_t code);
    void Count(int32_t n);
    void Tally(uint32_t n);
    void Stamp(int64_t ticks);
    void Serial(uint64_t number);
    void Place(VelmoEngine::Vector3 at);
    void Name(System::String* name);
    void Light(bool on);
    void Any(System::Object* value);
    nabrix::Enumerator Glide(int32_t steps);

    // Logs the board's wiring once its messages are sent.
    void Wiring();
    void Faults();

private:
    void Send();
};
} // namespace Sample
