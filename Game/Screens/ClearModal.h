#pragma once
// The result screen of a stage, as far as the stage's end opens it: the
// mode it was filled in (clear or fail). Its buttons and drawing come with
// the stage screens.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameScreens
{
struct ClearModal : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ClearModal);
    bool isFilled; // SetGameClear ran
    bool isClear;  // the mode it ran with: true clear, false fail

    // The caller activates the screen's object first.
    void SetGameClear(bool clear);
};
} // namespace GameScreens
