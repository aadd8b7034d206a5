#pragma once
// The stage-select scene's controller ("StageSelect", on the object named
// "StageSelectManager", through which the spots' buttons find it). On entry
// it loads the tables and the four stage-spot files, builds the spots, opens
// episode locks, scrolls the map to the current stage, places or walks the
// marker and picks the first popup; each frame it runs the entry fade, the
// back-key chain and the automatic ready popup of the next stage.
//
// Stage-spot files are outside input: a file holds at most 256 spots, each
// on a cell 0 to 16 across and 0 to 65 up; a bad spot ends the build with a
// logged error and the spots built before it stay.
#include "Game/ZN/ZNStringParser.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine::UI
{
struct Image;
}

namespace GameMapFiles
{
struct StageSpotData;
}

namespace GameScreens
{
struct Ready;
struct Profile;
struct MapScroll;
struct EpisodeInfoUI;
struct EpisodeRockUI;
struct CutScene;
struct StageSelectButtonUI;

struct StageSelectManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StageSelectManager);
    static constexpr int32_t kMaxSpotX = 16;
    static constexpr int32_t kMaxSpotY = 65;
    static constexpr float kGrid = 64;
    static constexpr float kEpisodeHeight = 4224;

    // The stage the last OnReady asked for.
    nabrix::Ref<System::String> readyStageID;

    nabrix::Ref<VelmoEngine::GameObject> Map;
    nabrix::Ref<VelmoEngine::GameObject> NewCollection;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> iconImageList;
    nabrix::Ref<Ready> ReadyObject;
    nabrix::Ref<VelmoEngine::GameObject> collection;
    nabrix::Ref<VelmoEngine::GameObject> option;
    nabrix::Ref<VelmoEngine::GameObject> popup;
    nabrix::Ref<VelmoEngine::GameObject> reviewPopup, episodeRockPopup, rockPopup, hiddenRockPopup,
        unRockPopup, collectionPopup, hiddenNonClearPopup, thanksPopup, credit, costume;
    nabrix::Ref<MapScroll> mapScroll;
    nabrix::Ref<VelmoEngine::GameObject> mask, line;
    nabrix::Ref<EpisodeInfoUI> episodeInfoUI;
    nabrix::Ref<EpisodeRockUI> episodeRockUI;
    nabrix::Ref<GameMapFiles::StageSpotData> stageSpotData;
    nabrix::Ref<System::Collections::Generic::List<GameMapFiles::StageSpotData*>> stageSpotDataList;
    nabrix::Ref<VelmoEngine::UI::Image> fadeImage;
    nabrix::Ref<Profile> profile;
    nabrix::Ref<CutScene> cutScene;
    nabrix::Ref<StageSelectButtonUI> buttonUI;
    bool bDontPopup;
    bool bAllCollectPopUp;
    float maskHeight;
    float fFade;
    bool bFade;
    nabrix::Ref<nabrix::ArrayOf<System::String*>> xmlFile;
    bool endStart;
    // The prologue was told in this run.
    static bool s_PrologueTold;

    void Ctor();
    void Awake();
    void Start();
    void Update();
    void LoadStageSpot();
    void LoadCollectionData();
    void UpdataMapScroll();
    // The map scrolled to the player's stage and the marker placed; a stage
    // without a spot on the map leaves both at the foot with one error.
    void PlaceProgress();
    void UpdateProfile();
    void OnReady(System::String* stageID);
    void LoadStageData() {}

    // Making a spot playable: its button reacts, its clear picture shows
    // and its label turns opaque black.
    static void MakePlayable(GameMapFiles::StageSpotData* spot);
    // The spot named after the stage; the null-reference error when none.
    static GameMapFiles::StageSpotData* SpotOf(int32_t stage);
    // The first row of the stage-clear table with that "stage_id", or null.
    static ZN::Row* ClearRow(int32_t stage);

private:
    void BuildEpisode(int32_t index, System::String* text);
    void BackKey();
};
} // namespace GameScreens
