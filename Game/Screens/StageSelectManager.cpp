#include "Game/Screens/StageSelectManager.h"

using GameScreens::StageSelectManager;

NABRIX_DEFINE_CLASS(StageSelectManager, VelmoEngine::ScriptBehaviour, "Game", "", "StageSelectManager")
{
    b.Field<&StageSelectManager::readyStageID>("readyStageID");
    b.Method<&StageSelectManager::OnReady>("OnReady");
}

void StageSelectManager::OnReady(System::String* stageID)
{
    readyStageID = stageID;
}
