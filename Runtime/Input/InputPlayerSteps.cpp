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
    if (services.updateInput == nullptr)
        services.updateInput = &UpdateInputForFrame;
    if (services.endInputFrame == nullptr)
        services.endInputFrame = &EndInputFrame;
    if (services.clearInputEvents == nullptr)
        services.clearInputEvents = &ClearInputEventsOfFrame;
}
