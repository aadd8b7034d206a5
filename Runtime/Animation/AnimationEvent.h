#pragma once
// An animation event: a time in a clip at which a script method of the
// animated game object is called by name, with at most one argument taken
// from the event.
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <string>

class AnimationState;
namespace Velmo
{
class Component;
}

struct AnimationEvent
{
    float time = 0;
    std::string functionName;
    // The string argument (the scripts' stringParameter).
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0;
    int32_t intParameter = 0;
    // SendMessageOptions: stored and shown to scripts, not consulted.
    int32_t messageOptions = 0;
    // The legacy state firing the event, for the duration of the call.
    AnimationState* stateSender = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

// Calls the event's method on every script of the component's game object
// that has it, in component order. A method takes no parameter or one float,
// int, string, AnimationEvent, engine object or enum; any other signature is
// logged per script and skipped. A script exception is logged and the other
// scripts still get the event. False when the game object is not active in
// the hierarchy.
bool FireAnimationEvent(AnimationEvent& event, AnimationState* state, Velmo::Component& component);
