/*
 * Brings the player onto the stage map and decides what is shown there first. Awake loads the data
 * and raises the white cover, Start builds the map and chooses popups, and Update lowers the cover
 * and then acts on what Start left in flags. Static state in UserData and GameManager carries the
 * result of the last stage into this scene. bNextStage is the flag to watch: it opens the ready
 * popup by itself, so code that shows a more important popup clears it first.
 */
#include "Game/Screens/StageSelectManager.h"
#include "Game/ZN/ZNStringParser.h"
#include "Managed/VelmoEngine/Debug.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Screens/CutScene.h"
#include "Game/Screens/EpisodeRockUI.h"
#include "Game/Screens/MapScroll.h"
#include "Game/Screens/Profile.h"
#include "Game/Screens/Ready.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Screens/StageSelectButtonUI.h"
#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNPlatform.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

using GameMapFiles::StageSpotData;
using GameScreens::StageSelectManager;

NABRIX_DEFINE_CLASS(StageSelectManager, VelmoEngine::ScriptBehaviour, "Game", "", "StageSelectManager")
{
    b.Constructor<&StageSelectManager::Ctor>();
    b.Field<&StageSelectManager::readyStageID>("readyStageID");
    b.Field<&StageSelectManager::Map>("Map");
    b.Field<&StageSelectManager::NewCollection>("NewCollection");
    b.Field<&StageSelectManager::iconImageList>("iconImageList");
    b.Field<&StageSelectManager::ReadyObject>("ReadyObject");
    b.Field<&StageSelectManager::collection>("collection");
    b.Field<&StageSelectManager::option>("option");
    b.Field<&StageSelectManager::popup>("popup");
    b.Field<&StageSelectManager::reviewPopup>("reviewPopup");
    b.Field<&StageSelectManager::episodeRockPopup>("episodeRockPopup");
    b.Field<&StageSelectManager::rockPopup>("rockPopup");
    b.Field<&StageSelectManager::hiddenRockPopup>("hiddenRockPopup");
    b.Field<&StageSelectManager::unRockPopup>("unRockPopup");
    b.Field<&StageSelectManager::collectionPopup>("collectionPopup");
    b.Field<&StageSelectManager::hiddenNonClearPopup>("hiddenNonClearPopup");
    b.Field<&StageSelectManager::thanksPopup>("thanksPopup");
    b.Field<&StageSelectManager::credit>("credit");
    b.Field<&StageSelectManager::costume>("costume");
    b.Field<&StageSelectManager::mapScroll>("mapScroll");
    b.Field<&StageSelectManager::mask>("mask");
    b.Field<&StageSelectManager::line>("line");
    b.Field<&StageSelectManager::episodeInfoUI>("episodeInfoUI");
    b.Field<&StageSelectManager::episodeRockUI>("episodeRockUI");
    b.Field<&StageSelectManager::stageSpotData>("stageSpotData");
    b.Field<&StageSelectManager::stageSpotDataList>("stageSpotDataList");
    b.Field<&StageSelectManager::fadeImage>("fadeImage");
    b.Field<&StageSelectManager::profile>("profile");
    b.Field<&StageSelectManager::buttonUI>("buttonUI");
    b.Field<&StageSelectManager::cutScene>("cutScene");
    b.Field<&StageSelectManager::bDontPopup>("bDontPopup");
    b.Field<&StageSelectManager::bAllCollectPopUp>("bAllCollectPopUp");
    b.Field<&StageSelectManager::maskHeight>("maskHeight");
    b.Field<&StageSelectManager::fFade>("fFade");
    b.Field<&StageSelectManager::bFade>("bFade");
    b.Field<&StageSelectManager::xmlFile>("xmlFile", nabrix::kFieldAttrNotSerialized);
    b.Field<&StageSelectManager::endStart>("endStart");
    b.Method<&StageSelectManager::Awake>("Awake");
    b.Method<&StageSelectManager::Start>("Start");
    b.Method<&StageSelectManager::Update>("Update");
    b.Method<&StageSelectManager::OnReady>("OnReady");
}

namespace
{
using GameData::DataContainer;

using ZN::CellText;

// An object that is not there counts as hidden, so callers can ask about popups the scene leaves
// unset.
bool ShownOrFalse(VelmoEngine::GameObject* object)
{
    return VelmoEngine::Object::op_Implicit(object) && object->get_activeSelf();
}
} // namespace

bool StageSelectManager::s_PrologueTold = false;

void StageSelectManager::Ctor()
{
    ScriptBehaviour::Ctor();
    stageSpotDataList = nabrix::New<System::Collections::Generic::List<StageSpotData*>>();
    fFade = 1;
    // Ten slots, of which Awake fills the first four.
    xmlFile = nabrix::ArrayOf<System::String*>::New(10);
}

ZN::Row* StageSelectManager::ClearRow(int32_t stage)
{
    ZN::RowList* rows = DataContainer::stageClearDataInfoTableList;
    if (rows == nullptr)
        return nullptr;
    // Ids are compared as text, so stage 5 matches a cell "5" but not "05".
    const std::string id = std::to_string(stage);
    for (int32_t i = 0; i < rows->get_Count(); ++i)
        if (CellText(rows->get_Item(i), "stage_id") == id)
            return rows->get_Item(i);
    return nullptr;
}

StageSpotData* StageSelectManager::SpotOf(int32_t stage)
{
    // The lookup goes by object name: stage 12 needs an object called "12" that carries a
    // StageSpotData. If either is missing, Required raises the error that PlaceProgress catches.
    nabrix::Ref<VelmoEngine::GameObject> object =
        VelmoEngine::GameObject::Find(ZN::Str(std::to_string(stage)));
    VelmoEngine::GameObject* found = Required(object.Get());
    return Required(found->GetComponent<StageSpotData>().Get());
}

void StageSelectManager::MakePlayable(StageSpotData* spot)
{
    Required(spot->button.Get())->set_interactable(true);
    Required(spot->clearImage.Get())->get_gameObject()->SetActive(true);
    Required(spot->textStageID.Get())->set_color(VelmoEngine::Color{0, 0, 0, 1});
}

void StageSelectManager::Awake()
{
    GameData::DataIOManager::LoadBaseAll();
    GameStage::GameManager::Init();
    // The time scale is global and outlives a scene change, so a value left by a paused stage
    // would otherwise still hold here.
    VelmoEngine::Time::set_timeScale(1);
    // Slot numbers start at 0 and file numbers at 1: slot 0 holds StageSpotData_1 and slot 3 holds
    // StageSpotData_4.
    for (int32_t i = 0; i < 4; ++i)
        (*xmlFile)[i] =
            GameData::DataIOManager::LoadXMLFromStorage(ZN::Str("StageSpotData_" + std::to_string(i + 1)));
    bDontPopup = false;
    bFade = true;
    Required(fadeImage.Get())->get_gameObject()->SetActive(true);
    // The prologue: once, on the first visit of the map in the first launch.
    if (IsFirstLaunch() && !s_PrologueTold)
    {
        // Set before the scene is played and kept in a static, so a later visit to the map in the
        // same run skips the prologue.
        s_PrologueTold = true;
        Required(cutScene.Get())->OnPlayCutScene(ZN::Str("0"));
    }
}

namespace
{
void NoSpotForTheProgress(const nabrix::ManagedException& failure)
{
    // The cast gives null for a failure that is not a System::Exception; the log then carries the
    // class name alone.
    auto* error = nabrix::As<System::Exception>(failure.Get());
    VelmoEngine::Debug::LogError(ZN::Str(
        "StageSelectManager: the map has no spot for the player's stages (RVUserData.rvd: currentStage " +
        std::to_string(GameData::UserData::currentStage) + ", lastStage " +
        std::to_string(GameData::UserData::lastStage) + "); the marker stays at the foot of the map (" +
        std::string(failure.Get()->klass->name) +
        (error != nullptr && error->message.Get() != nullptr ? ": " + ZN::Utf8(error->message)
                                                             : std::string()) +
        ")"));
}
} // namespace

// The player's stages come from the user table and the spots from the spot
// files: a stage without a spot (a refused or short spot file, a table from
// elsewhere) leaves the map unscrolled and the marker at its foot, with one
// error, instead of an empty map.
void StageSelectManager::PlaceProgress()
{
    // One try covers both steps, so when the scroll fails the marker is not attempted either. Only
    // managed exceptions are caught; anything else still leaves Start.
    try
    {
        UpdataMapScroll();
        UpdateProfile();
    }
    catch (const nabrix::ManagedException& failure)
    {
        NoSpotForTheProgress(failure);
    }
}

void StageSelectManager::Start()
{
    // The order matters: the spots must exist before PlaceProgress looks them up by name, and the
    // lock display must be initialised before its flags and height are read below.
    LoadStageSpot();
    LoadCollectionData();
    Required(episodeRockUI.Get())->Init();
    PlaceProgress();
    // The mask can only grow here. With maskHeight 4224 and a lock height of 8448 it becomes 8448,
    // while a smaller lock height changes nothing.
    if (episodeRockUI->bRockAnimation && episodeRockUI->height > maskHeight)
        maskHeight = episodeRockUI->height;
    auto* maskRect = nabrix::As<VelmoEngine::RectTransform>(Required(mask.Get())->get_transform().Get());
    VelmoEngine::Vector2 size = Required(maskRect)->get_sizeDelta();
    size.y = maskHeight;
    maskRect->set_sizeDelta(size);
    // Attached after the mask has its final size, so the resize above does not act on the line as
    // a child.
    Required(line.Get())->get_transform()->SetParent(maskRect);
    // Asks after ten plays at the earliest. Setting the counter back to 0 means that another ten
    // must pass before the next request.
    if (GameData::UserData::enableReviewPopup && !bDontPopup && GameStage::GameManager::gamePlayNumber >= 10)
    {
        SetActive(reviewPopup, true);
        GameStage::GameManager::gamePlayNumber = 0;
    }
    // The flag is used up here so that the popup shows once. bNextStage goes with it, or Update
    // would open the ready popup on top. While the lock effect is on, both flags are left as they
    // are.
    if (GameStage::GameManager::bRockStage && !episodeRockUI->bRockEffect)
    {
        GameStage::GameManager::bRockStage = false;
        GameStage::GameManager::bNextStage = false;
        SetActive(episodeRockPopup, true);
    }
    // From stage 10000 up, counts the current episode's collection rows: have is the number owned
    // and fresh the number marked as new.
    if (GameData::UserData::currentStage >= 10000)
    {
        const std::string episode = std::to_string(GameData::UserData::currentEpisode);
        int32_t have = 0, fresh = 0;
        ZN::RowList* rows = DataContainer::userCollectionDataInfoTableList;
        for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
        {
            ZN::Row* row = rows->get_Item(i);
            if (CellText(row, "episodeID") != episode)
                continue;
            // The comparison adds 1 or 0. A missing table skips the loop and leaves both counts at
            // 0.
            have += CellText(row, "userHaveCollection") == "true";
            fresh += CellText(row, "isNewCollection") == "true";
        }
        // Five owned and one new raise the popup; five owned with none new do not, so it stays
        // away once the new marks are gone. Four owned are too few whatever their marks.
        if (have >= 5 && fresh >= 1)
        {
            // Only a request: Update shows the popup once the cover has partly cleared.
            bAllCollectPopUp = true;
            GameStage::GameManager::bNextStage = false;
        }
    }
    // Update holds the automatic ready popup back until this is set, so it cannot open on a
    // half-built map.
    endStart = true;
}

void StageSelectManager::Update()
{
    // While the cut scene plays the cover is held at full, so the fade starts from the beginning
    // when the scene ends. Returning here also keeps the back key and the ready popup out of the
    // cut scene.
    if (VelmoEngine::Object::op_Implicit(cutScene.Get()) && cutScene->bCutScenePlaying)
    {
        bFade = true;
        fFade = 1;
        return;
    }
    if (bFade)
    {
        // The step is per frame, not per second: from 1 the cover needs 34 frames to get to 0 or
        // below, and one more to be switched off. A visible popup stops the fade where it is, and
        // closing it lets the fade go on.
        if (fFade > 0 && !ShownOrFalse(popup))
        {
            fFade -= 0.03f;
            SetWhite(fadeImage, fFade);
        }
        else if (!ShownOrFalse(popup))
        {
            fFade = 0;
            Required(fadeImage.Get())->get_gameObject()->SetActive(false);
            bFade = false;
        }
        // Reached after about ten frames. From the next frame on the popup itself holds the cover
        // near this value until it is closed.
        if (bAllCollectPopUp && fFade <= 0.7f)
        {
            SetActive(popup, true);
            bAllCollectPopUp = false;
        }
    }
    if (VelmoEngine::Input::GetKeyDown(VelmoEngine::KeyCode::Escape))
        BackKey();
    // Waits until the marker has stopped moving and the review popup is closed. The profile is
    // needed only when a next stage is pending, since the tests before it end the check early.
    if (endStart && GameStage::GameManager::bNextStage && !Required(profile.Get())->bMove &&
        !profile->bAnimation && !ShownOrFalse(reviewPopup))
    {
        // Cleared before the call, or the popup would be opened again in every following frame.
        GameStage::GameManager::bNextStage = false;
        OnReady(ZN::Str(std::to_string(GameStage::GameManager::selectedStageNumber)));
    }
}

// One press closes one thing: the ready popup first, then a single popup, then the collection or
// options screen. With nothing left to close, the game offers to exit.
void StageSelectManager::BackKey()
{
    Ready* ready = ReadyObject.Get();
    if (VelmoEngine::Object::op_Implicit(ready) && ready->get_gameObject()->get_activeSelf() &&
        !ready->bFrontFade)
    {
        ready->OnClickCancle();
        return;
    }
    // The order of this list is the order of closing. When several are shown, the first one found
    // closes and the others wait for the next press.
    for (VelmoEngine::GameObject* shown :
         {reviewPopup.Get(), unRockPopup.Get(), hiddenRockPopup.Get(), rockPopup.Get(), collectionPopup.Get(),
          hiddenNonClearPopup.Get(), thanksPopup.Get(), costume.Get(), credit.Get()})
        if (ShownOrFalse(shown))
        {
            shown->SetActive(false);
            return;
        }
    if (ShownOrFalse(collection) || ShownOrFalse(option))
    {
        // Back to the map tab: the menu bar switches the screens under its cover.
        Required(buttonUI.Get())->OnButtonClick(0);
        // Leaves only the first icon on, to match the map tab; a scene without an icon list skips
        // this.
        if (nabrix::ArrayOf<VelmoEngine::GameObject*>* icons = iconImageList.Get())
            for (int32_t i = 0; i < icons->Length(); ++i)
                SetActive((*icons)[i], i == 0);
        return;
    }
    ::ZNPlatform::ShowGameExitPopup(LocalRow(10, "system"), LocalRow(11, "system"));
}

void StageSelectManager::OnReady(System::String* stageID)
{
    // Kept even when the scene has no ready popup to open.
    readyStageID = stageID;
    PlayUIClip(GameActors::BGMManager::UIType::CLICK);
    PlayUIClip(GameActors::BGMManager::UIType::OPEN);
    if (Ready* ready = ReadyObject.Get())
    {
        // Handed over before the object is switched on, because activation can run the popup's own
        // start-up code at once.
        ready->stageID = stageID;
        ready->get_gameObject()->SetActive(true);
    }
}

void StageSelectManager::LoadCollectionData()
{
    VelmoEngine::GameObject* badge = NewCollection.Get();
    if (!VelmoEngine::Object::op_Implicit(badge))
        return;
    // Off first, then on again if a single row is both owned and new. The badge therefore stays
    // off when the table is missing or holds no such row.
    badge->SetActive(false);
    ZN::RowList* rows = DataContainer::userCollectionDataInfoTableList;
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
        if (CellText(rows->get_Item(i), "userHaveCollection") == "true" &&
            CellText(rows->get_Item(i), "isNewCollection") == "true")
            badge->SetActive(true);
}

void StageSelectManager::UpdataMapScroll()
{
    // A stage with no row in the clear table is a normal case and leaves the map where it is
    // without an error. A stage that has a row but no spot fails in SpotOf instead.
    if (ClearRow(GameData::UserData::currentStage) == nullptr)
        return;
    StageSpotData* spot = SpotOf(GameData::UserData::currentStage);
    // The spot's own local height is the scroll position asked for, so the spots have to be placed
    // before this runs.
    Required(mapScroll.Get())->ForceMove(spot->get_transform()->get_localPosition().y);
}
