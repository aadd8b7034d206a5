#pragma once
// The stage camera's manager, as far as checkpoints use it (shared with
// the stage camera): the stage's size and camera limits.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameStage
{
struct StageInfo
{
    NABRIX_CLASS_BODY(StageInfo);
    float x;
    float y;
    float limitX;
    float limitY;
};

struct CameraManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CameraManager);
    static nabrix::Ref<CameraManager> instance;
    StageInfo stageInfo;

    void Awake();
    void OnDestroy();
};
} // namespace GameStage
