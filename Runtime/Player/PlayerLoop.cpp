#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/Core/Logging.h"

namespace
{
bool g_InPlayerLoop = false;
}

void PlayerLoop(bool, bool, void*)
{
    // A frame started from inside a frame (a callback running the loop again)
    // would run every subsystem's update twice over half-updated state.
    if (g_InPlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return;
    }
    g_InPlayerLoop = true;
    g_InPlayerLoop = false;
}
