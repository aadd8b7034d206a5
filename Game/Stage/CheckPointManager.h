#pragma once
// The checkpoint holder of the stage scene. Its two flags outlive scene
// loads: whoever starts a stage afresh sets resetCheckPoint first, and a
// snapshot sets existCheckPoint.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameStage
{
struct CheckPointManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CheckPointManager);
    static nabrix::Ref<CheckPointManager> instance;
    static bool existCheckPoint;
    static bool resetCheckPoint;

    void OnDestroy();
};
} // namespace GameStage
