/*
 * Connects the player's frame slots to the input manager and the GUI event queue. Without an input
 * manager its two steps do nothing, while the queue's step still empties the queue.
 */
#include "Runtime/Input/InputPlayerSteps.h"

#include "Runtime/Input/InputEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/PlayerServices.h"

void UpdateInputForFrame()
{
    if (InputManager* input = GetInputManager())
        input->Update();
}

void EndInputFrame()
{
    if (InputManager* input = GetInputManager())
        input->EndFrame();
}

void ClearInputEventsOfFrame()
{
    GetInputEventQueue().Clear();
}

void RegisterInput(PlayerServices& services)
{
    FillSlot(services.updateInput, &UpdateInputForFrame);
    FillSlot(services.endInputFrame, &EndInputFrame);
    FillSlot(services.clearInputEvents, &ClearInputEventsOfFrame);
}
