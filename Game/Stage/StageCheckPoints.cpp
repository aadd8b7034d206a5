// Restarting a stage from its last checkpoint: the start shows the loading
// cover, a second later the snapshot is written back into the freshly
// built stage and the cover fades; the restart button fades the screen to
// white over 20 frames and reloads the scene.
#include "Game/Actors/BGMManager.h"
#include "Game/Actors/DoorManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/KeyManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/MissionManager.h"
#include "Game/Data/UserData.h"
#include "Game/Online/GameAnalytics.h"
#include "Game/Stage/CameraManager.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/EndPositionManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/LoadingManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <string>

using GameStage::CheckPointManager;
using GameStage::PlayerManager;
using GameStage::StageManager;
using VelmoEngine::Vector3;
using CPData = CheckPointManager::CheckPointData;

namespace
{
// Whether the snapshot's per-object lists fit the stage just built: the
// same stage file builds the same registries, but a stage file changed
// between two runs (a stored copy replaced, the editor's test play) does
// not, and then nothing is restored rather than a half.
bool SnapshotFits(StageManager* stage)
{
    // The null test comes first, so without a door list no count is read. LoadSaveData walks each
    // of these lists and its stage counterpart with one index; 5 traps against 4 saved ones would
    // ask for an entry that is not there. Items and door sets are left out because they are
    // matched by position and number.
    return CPData::fenceDoorDatas.Get() != nullptr &&
           CPData::fenceDoorDatas->get_Count() == stage->fenceDoorManagerList->get_Count() &&
           CPData::zombieDatas->get_Count() == stage->zombieManagerList->get_Count() &&
           CPData::trapDatas->get_Count() == stage->trapManagerList->get_Count() &&
           CPData::checkPointDatas->get_Count() == stage->checkPointAreaList->get_Count();
}

// The result may be null, and the callers differ: ttt tests it and simply ends, while LoadSaveData
// passes it through Checked, since a restore has to finish by fading the cover.
GameStage::LoadingManager* Cover(StageManager* stage)
{
    return nabrix::As<GameStage::LoadingManager>(stage->loadingManager.Get());
}

// The saved values go into the state before the door's own LoadSaveData is called by name. That
// call carries no arguments, so in the reverse order it would run on the values of the fresh
// build.
void RestoreDoor(GameActors::DoorManager* door, const CheckPointManager::FenceDoorData& data)
{
    GameActors::DoorState* state = nabrix::Checked(nabrix::Checked(door)->doorState.Get());
    state->_curTurn = data.curTurn;
    state->_isOpenDoor = data.isOpenDoor;
    GameStage::InvokeByName(door, "LoadSaveData", 0, nullptr);
}

void RestoreTrap(GameActors::TrapManager* trap, const CheckPointManager::TrapData& data)
{
    GameActors::TrapState* ts = nabrix::Checked(nabrix::Checked(trap)->trapState.Get());
    ts->_openTurn = data.openTurn;
    ts->_closeTurn = data.closeTurn;
    ts->_curTurn = data.curTurn;
    ts->_isTrapOn = data.isTrapOn;
    ts->_isButtonOn = data.isButtonOn;
    ts->_isRangeOn = data.isRangeOn;
    ts->_isButtonRangeOn = data.isButtonRangeOn;
    ts->_isButtonInPlayer = data.isButtonInPlayer;
    ts->_isButtonInZombie = data.isButtonInZombie;
    // The count sits on the trap itself, not in its TrapState. Like the fields above, it has to be
    // in place before the call by name that follows.
    trap->trapCount = data.trapCount;
    GameStage::InvokeByName(trap, "LoadSaveData", 0, nullptr);
}
} // namespace

void StageManager::StartCheckPoints()
{
    StartCoroutine(ttt());
}

nabrix::Enumerator StageManager::ttt()
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(1.0f);
    // The snapshot is held in static members and so outlasts a scene load, even one into another
    // stage. The ids keep a snapshot of episode 1, stage 4 from being written into stage 5.
    if (stageData->_episodeID == CPData::episode && stageData->_stageID == CPData::stage &&
        !CheckPointManager::resetCheckPoint && SnapshotFits(this))
    {
        LoadSaveData();
        // LoadSaveData starts the cover's fade itself, so leaving here avoids a second fade on the
        // same cover.
        co_return;
    }
    // No restore: the start's cover must not hide the stage for good.
    if (LoadingManager* cover = Cover(this); cover != nullptr && cover->isLoading)
        cover->StartCoroutine(cover->CoFadeOutLoadingScreen());
}

// Expects the checks in ttt to have passed, because the loops index the snapshot without testing
// its length. Nothing in here yields, so no frame shows a half restored stage.
void StageManager::LoadSaveData()
{
    nabrix::Checked(player.Get())->get_transform()->set_position(CPData::playerPos);
    PlayerManager* pm = nabrix::Checked(playerManager.Get());
    PlayerState* state = &pm->playerState;
    state->isGetWeapon = CPData::playerGetWeapon;
    // The mesh is switched on but not off: a snapshot without the weapon leaves it as the build
    // set it.
    if (CPData::playerGetWeapon)
        nabrix::Checked(pm->weaponMesh.Get())->set_enabled(true);
    state->isNearZombie = CPData::playerNearZombie;
    state->inTracked = CPData::playerInTracked;
    state->outTracked = CPData::playerOutTracked;
    nabrix::Checked(orderManager.Get())->SetOrder(pm->get_gameObject(), CPData::playerPos, OrderType::People);
    nabrix::Checked(pm->cameraTr.Get())->set_position(CPData::cameraPos);
    pm->cameraReturnPos = CPData::cameraPos;
    // Bound by reference, so the assignment changes the CameraManager's own stageInfo and not a
    // copy.
    StageInfo& info = nabrix::Checked(CameraManager::instance.Get())->stageInfo;
    info =
        StageInfo{CPData::stageInfoX, CPData::stageInfoY, CPData::stageInfoLimitX, CPData::stageInfoLimitY};

    // Entry i of the snapshot belongs to entry i of the stage's list. This rests on doors, zombies
    // and traps being registered in the same order in both builds, as SnapshotFits compares counts
    // alone.
    for (int32_t i = 0; i < fenceDoorManagerList->get_Count(); ++i)
        RestoreDoor(fenceDoorManagerList->get_Item(i), CPData::fenceDoorDatas->get_Item(i));
    for (int32_t i = 0; i < zombieManagerList->get_Count(); ++i)
        nabrix::Checked(zombieManagerList->get_Item(i))->LoadSaveData(CPData::zombieDatas->get_Item(i));
    for (int32_t i = 0; i < trapManagerList->get_Count(); ++i)
        RestoreTrap(trapManagerList->get_Item(i), CPData::trapDatas->get_Item(i));

    // Items are stored by position, not index: a saved (3, 2, 0) removes what stands there now,
    // and a position that matches nothing is passed over.
    for (int32_t k = 0; k < CPData::itemDatas->get_Count(); ++k)
    {
        const Vector3 gone = CPData::itemDatas->get_Item(k);
        // No break here, so two items on one spot both go. Destroyed items stay in the list, and
        // op_Implicit skips them.
        for (int32_t i = 0; i < itemList->get_Count(); ++i)
        {
            VelmoEngine::GameObject* item = itemList->get_Item(i);
            if (VelmoEngine::Object::op_Implicit(item) && item->get_transform()->get_position() == gone)
                VelmoEngine::Object::Destroy(item);
        }
    }
    for (int32_t k = 0; k < CPData::doorSetNumDatas->get_Count(); ++k)
    {
        const int32_t set = CPData::doorSetNumDatas->get_Item(k);
        // Runs to the end because keys can share a number: with sets 2, 2, 3 and a saved 2, the
        // first two get the call.
        for (int32_t i = 0; i < keyCheckList->get_Count(); ++i)
        {
            GameActors::KeyCheck* key = keyCheckList->get_Item(i);
            if (nabrix::Checked(key)->SetNum == set)
                GameStage::InvokeByName(key, "LoadSaveData", 0, nullptr);
        }
    }
    GameActors::KeyManager* keys = nabrix::Checked(GameActors::KeyManager::instance.Get());
    keys->isGetKey1 = CPData::isGetKey1;
    keys->isGetKey2 = CPData::isGetKey2;
    keys->isGetKey3 = CPData::isGetKey3;
    for (int32_t i = 0; i < checkPointAreaList->get_Count(); ++i)
    {
        if (CPData::checkPointDatas->get_Item(i))
            nabrix::Checked(checkPointAreaList->get_Item(i))->SetCheckIn();
    }
    GameData::MissionManager* missions = nabrix::Checked(GameData::MissionManager::instance.Get());
    missions->mission1curValue = CPData::missionData.mission1curValue;
    missions->mission2curValue = CPData::missionData.mission2curValue;
    missions->mission3curValue = CPData::missionData.mission3curValue;
    missions->curTime = CPData::missionData.curTime;
    missions->mission1Clear = CPData::missionData.mission1Clear;
    missions->mission2Clear = CPData::missionData.mission2Clear;
    missions->mission3Clear = CPData::missionData.mission3Clear;
    // Started last, when the stage is complete, and on the cover, so the coroutine belongs to the
    // cover and not to the stage.
    LoadingManager* cover = nabrix::Checked(Cover(this));
    cover->StartCoroutine(cover->CoFadeOutLoadingScreen());
}

void StageManager::CheckPoint()
{
    StageAnalytics::Design::NewEvent(
        ZN::Str("Stage:Fail:Pause:CheckPoint:" + std::to_string(GameData::UserData::currentStage)), 1.0f);
    if (GameActors::BGMManager* music = GameActors::BGMManager::instance.Get())
    {
        music->PlayUIClip(GameActors::BGMManager::UIType::CLICK);
        music->PlayBGM(GameActors::BGMManager::BGMType::EPISODE);
    }
    else
        VelmoEngine::Debug::Log(ZN::Str("BGMManager null exception"));
    // The time scale is global and outlasts a scene load; left at 0, it would bring the stage back
    // frozen and ttt's one second wait would not run out.
    VelmoEngine::Time::set_timeScale(1.0f);
    if (GameManager::loadedSceneList.Get() == nullptr)
        GameManager::loadedSceneList = nabrix::New<System::Collections::Generic::List<System::String*>>();
    // Has to happen before the load, while the name is still that of the scene being left.
    GameManager::loadedSceneList->Add(VelmoEngine::Application::get_loadedLevelName());
    StartCoroutine(CoCheckPoint());
}

nabrix::Enumerator StageManager::CoCheckPoint()
{
    // 20 frames of 0.05 each, whatever the frame time.
    VelmoEngine::UI::Image* image = nabrix::Checked(fadeImage.Get());
    // Alpha goes to 0 before the object is shown, so a leftover opaque colour cannot flash up.
    image->set_color(VelmoEngine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    nabrix::Checked(fadeObject.Get())->SetActive(true);
    while (image->get_color().a < 1.0f)
    {
        VelmoEngine::Color c = image->get_color();
        c.a += 0.05f;
        image->set_color(c);
        // Gives each step its own frame; without it the loop would end before anything was drawn.
        // At 60 frames a second the fade takes about a third of a second, at 30 about two thirds.
        co_yield nullptr;
    }
    VelmoEngine::Application::LoadLevel(ZN::Str("Stage"));
}

void StageManager::SetShowPopupFalse()
{
    StartCoroutine(CoSetShowPopupFalse());
}

nabrix::Enumerator StageManager::CoSetShowPopupFalse()
{
    // Both flags stay as they are for another 0.3 seconds, so code testing them sees no change
    // until then.
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.3f);
    isShowPopup = false;
    isShowTip = false;
}
