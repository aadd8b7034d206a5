/*
 * Hands out one shared GUI event queue, built on the first call.
 */
#include "Runtime/Input/InputEvent.h"

InputEventQueue& GetInputEventQueue()
{
    static InputEventQueue queue;
    return queue;
}
