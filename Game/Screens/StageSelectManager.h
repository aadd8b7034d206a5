#pragma once
// The stage-select screen's manager. Only what the stage spots call is here
// so far: OnReady opens the ready popup of a stage (recorded as the stage
// asked for until the popup exists).
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameScreens
{
struct StageSelectManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StageSelectManager);
    nabrix::Ref<System::String> readyStageID;

    void OnReady(System::String* stageID);
};
} // namespace GameScreens
