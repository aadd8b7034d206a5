#pragma once
// The three-mission panel: an icon per mission type, a description, a
// progress text and a star per mission. The stage's heads-up display and
// the pause screen follow the live counters every frame; the clear screen
// (bClear) fills it once and its stars then state the final result, turn
// and time missions included. Counts over a limit or not yet reached sit in
// a colour tag; an icon can blink once when its mission succeeds.
#include "Game/Data/MissionManager.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Sprite.h"

namespace VelmoEngine
{
struct Sprite;
namespace UI
{
struct Image;
struct Text;
} // namespace UI
} // namespace VelmoEngine

namespace GameScreens
{
struct InGameMission : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(InGameMission);
    template <class T> using Array = nabrix::Ref<nabrix::ArrayOf<T>>;

    Array<VelmoEngine::Sprite*> missionImageList;
    Array<VelmoEngine::UI::Image*> missionStar;
    Array<VelmoEngine::UI::Image*> missionImage;
    Array<VelmoEngine::UI::Text*> missionValue;
    Array<VelmoEngine::UI::Text*> missionText;
    Array<GameData::MissionInfo*> missionInfo;
    bool bClear;
    nabrix::Ref<System::String> stringColor;
    float fColor;
    bool bMissionEffect;
    Array<bool> bSuccessAni;
    bool bPlayAni;
    int32_t nIndex;
    float fSpeed;
    float fAlpha;
    int32_t nCount;

    void Ctor();
    void Start() {}
    void Init();
    System::String* GetMissionText(int32_t missionID);
    void UpdateMissionInfo();
    void UpdateStarInfo();
    bool CheckMissionStar(GameData::EnumMissionType missionType, int32_t curValue, int32_t maxValue);
    void Update();

    // The description of a mission: "{0}" the target, "{1}" its detail
    // name (nothing for a negative row), shared with the ready popup's list.
    static System::String* MissionText(GameData::MissionInfo* info);
    // The progress text of a count against a target, by the mission's type.
    static std::string ProgressText(GameData::EnumMissionType type, int32_t cur, int32_t target,
                                    const std::string& color);

private:
    int32_t CurrentValue(int32_t i);
};
} // namespace GameScreens
