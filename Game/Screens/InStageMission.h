#pragma once
// The ready popup's list of a stage's three missions, read straight from
// the mission table (the stage is not loaded yet): an icon per type, the
// target and the description. Each fill starts from fresh records, so a
// stage without a row, or with a type word the table does not know, never
// shows the missions of the stage shown before: a missing row shows no
// missions and logs, an unknown word leaves that mission a goal.
#include "Game/Data/MissionManager.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Sprite.h"

namespace VelmoEngine::UI
{
struct Image;
struct Text;
} // namespace VelmoEngine::UI

namespace GameScreens
{
struct InStageMission : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(InStageMission);
    template <class T> using Array = nabrix::Ref<nabrix::ArrayOf<T>>;

    Array<VelmoEngine::Sprite*> missionImageList;
    Array<VelmoEngine::UI::Image*> missionImage;
    Array<VelmoEngine::UI::Text*> missionValue;
    Array<GameData::MissionInfo*> missionInfo;
    nabrix::Ref<ZN::Row> curMissionHashTable;
    nabrix::Ref<VelmoEngine::UI::Text> mission1Text;
    nabrix::Ref<VelmoEngine::UI::Text> mission2Text;
    nabrix::Ref<VelmoEngine::UI::Text> mission3Text;

    void Ctor();
    void Start() {}
    void Init(System::String* stageID);
    // False (nothing shown, a logged warning) when the table has no row.
    bool SetMission(System::String* stageID);
    void UpdateMissionInfo();
    System::String* GetMissionText(int32_t missionID);
};
} // namespace GameScreens
