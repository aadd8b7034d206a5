#pragma once
// The script of docs/managed-code.md's worked example, on the engine's own
// managed classes only. Its tests run it with ScriptTestFixture and through
// the player's start-up (ScriptExampleTests.cpp).
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace Example
{
struct Blinker : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Blinker);

    float interval;   // seconds between switches
    int32_t switches; // how often the light changed
    bool lit;
    float litSeconds; // game time spent lit
    int32_t updates;
    System::String* log; // what happened, for whoever reads it

    void Awake();
    void Start();
    void Update();
    nabrix::Enumerator Blink();
    void Note(const char* what);
};
} // namespace Example
