/*
 * Takes a snapshot of the running stage into static data that outlives the scene. While the stage
 * runs, taken items and opened door sets gather in lists on the manager; SetCheckPoint then copies
 * them, along with the player, camera, doors, zombies, traps, markers and missions, into
 * CheckPointData. Start decides whether an older snapshot still applies and throws away its lists
 * when the stage differs or a reset was asked for. It must run before the Add methods and
 * SetCheckPoint, since it creates the lists they fill.
 */
#include "Game/Stage/CheckPointManager.h"

#include "Game/Actors/DoorManager.h"
#include "Game/Actors/KeyManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/MissionManager.h"
#include "Game/MapFiles/StageRecords.h"
#include "Game/Stage/CameraManager.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

using GameStage::CheckPointManager;
using System::Collections::Generic::List;
using VelmoEngine::Vector3;
using CPData = CheckPointManager::CheckPointData;

nabrix::Ref<CheckPointManager> CheckPointManager::instance;
// Raised by SetCheckPoint; neither Start nor Clear lowers it.
bool CheckPointManager::existCheckPoint = false;
// While true, Start drops the stored lists. Start leaves it set, and the next SetCheckPoint lowers
// it so that its snapshot survives the following Start.
bool CheckPointManager::resetCheckPoint = false;

// Episode and stage together say which stage the snapshot belongs to; Start compares both with the
// stage being loaded.
int32_t CPData::episode = 0;
int32_t CPData::stage = 0;
Vector3 CPData::playerPos;
bool CPData::playerGetWeapon = false;
bool CPData::playerNearZombie = false;
bool CPData::playerInTracked = false;
bool CPData::playerOutTracked = false;
Vector3 CPData::cameraPos;
float CPData::stageInfoX = 0.0f;
float CPData::stageInfoY = 0.0f;
float CPData::stageInfoLimitX = 0.0f;
float CPData::stageInfoLimitY = 0.0f;
// The lists are null until the first Clear, which is how Start recognises that none has been made
// yet.
nabrix::Ref<List<CheckPointManager::FenceDoorData>> CPData::fenceDoorDatas;
// Holds references, unlike the door and trap lists, which hold values; each entry therefore needs
// an object of its own.
nabrix::Ref<List<CheckPointManager::ZombieData*>> CPData::zombieDatas;
nabrix::Ref<List<CheckPointManager::TrapData>> CPData::trapDatas;
nabrix::Ref<List<Vector3>> CPData::itemDatas;
nabrix::Ref<List<bool>> CPData::checkPointDatas;
CheckPointManager::MissionData CPData::missionData;
bool CPData::isGetKey1 = false;
bool CPData::isGetKey2 = false;
bool CPData::isGetKey3 = false;
nabrix::Ref<List<int32_t>> CPData::doorSetNumDatas;

NABRIX_DEFINE_VALUETYPE(CheckPointManager::FenceDoorData, "Game", "", "CheckPointManager/FenceDoorData")
{
    using T = CheckPointManager::FenceDoorData;
    b.Field<&T::curTurn>("curTurn");
    b.Field<&T::isOpenDoor>("isOpenDoor");
}

NABRIX_DEFINE_CLASS(CheckPointManager::ZombieData, System::Object, "Game", "", "CheckPointManager/ZombieData")
{
    using T = CheckPointManager::ZombieData;
    b.Field<&T::pos>("pos");
    b.Field<&T::localPos>("localPos");
    b.Field<&T::scale>("scale");
    b.Field<&T::lookDir>("lookDir");
    b.Field<&T::isTracking>("isTracking");
    b.Field<&T::isConflict>("isConflict");
    b.Field<&T::isSturn>("isSturn");
    b.Field<&T::trackX>("trackX");
    b.Field<&T::trackY>("trackY");
    b.Field<&T::returnX>("returnX");
    b.Field<&T::returnY>("returnY");
    b.Field<&T::moveTargetList>("moveTargetList");
    b.Field<&T::curSpot>("curSpot");
    b.Field<&T::bossWait>("bossWait");
    b.Field<&T::curConflict>("curConflict");
    b.Field<&T::maxConflict>("maxConflict");
    b.Field<&T::sturnCount>("sturnCount");
    b.Field<&T::curSturn>("curSturn");
    b.Field<&T::maxSturn>("maxSturn");
}

NABRIX_DEFINE_VALUETYPE(CheckPointManager::TrapData, "Game", "", "CheckPointManager/TrapData")
{
    using T = CheckPointManager::TrapData;
    b.Field<&T::openTurn>("openTurn");
    b.Field<&T::closeTurn>("closeTurn");
    b.Field<&T::curTurn>("curTurn");
    b.Field<&T::isTrapOn>("isTrapOn");
    b.Field<&T::isButtonOn>("isButtonOn");
    b.Field<&T::isRangeOn>("isRangeOn");
    b.Field<&T::isButtonRangeOn>("isButtonRangeOn");
    b.Field<&T::isButtonInPlayer>("isButtonInPlayer");
    b.Field<&T::isButtonInZombie>("isButtonInZombie");
    b.Field<&T::trapCount>("trapCount");
}

NABRIX_DEFINE_VALUETYPE(CheckPointManager::MissionData, "Game", "", "CheckPointManager/MissionData")
{
    using T = CheckPointManager::MissionData;
    b.Field<&T::mission1curValue>("mission1curValue");
    b.Field<&T::mission2curValue>("mission2curValue");
    b.Field<&T::mission3curValue>("mission3curValue");
    b.Field<&T::curTime>("curTime");
    b.Field<&T::mission1Clear>("mission1Clear");
    b.Field<&T::mission2Clear>("mission2Clear");
    b.Field<&T::mission3Clear>("mission3Clear");
}

NABRIX_DEFINE_CLASS(CPData, System::Object, "Game", "", "CheckPointManager/CheckPointData")
{
    b.StaticField("episode", &CPData::episode);
    b.StaticField("stage", &CPData::stage);
    b.StaticField("playerPos", &CPData::playerPos);
    b.StaticField("playerGetWeapon", &CPData::playerGetWeapon);
    b.StaticField("playerNearZombie", &CPData::playerNearZombie);
    b.StaticField("playerInTracked", &CPData::playerInTracked);
    b.StaticField("playerOutTracked", &CPData::playerOutTracked);
    b.StaticField("cameraPos", &CPData::cameraPos);
    b.StaticField("stageInfoX", &CPData::stageInfoX);
    b.StaticField("stageInfoY", &CPData::stageInfoY);
    b.StaticField("stageInfoLimitX", &CPData::stageInfoLimitX);
    b.StaticField("stageInfoLimitY", &CPData::stageInfoLimitY);
    b.StaticField("fenceDoorDatas", &CPData::fenceDoorDatas);
    b.StaticField("zombieDatas", &CPData::zombieDatas);
    b.StaticField("trapDatas", &CPData::trapDatas);
    b.StaticField("itemDatas", &CPData::itemDatas);
    b.StaticField("checkPointDatas", &CPData::checkPointDatas);
    b.StaticField("missionData", &CPData::missionData);
    b.StaticField("isGetKey1", &CPData::isGetKey1);
    b.StaticField("isGetKey2", &CPData::isGetKey2);
    b.StaticField("isGetKey3", &CPData::isGetKey3);
    b.StaticField("doorSetNumDatas", &CPData::doorSetNumDatas);
}

NABRIX_DEFINE_CLASS(CheckPointManager, VelmoEngine::ScriptBehaviour, "Game", "", "CheckPointManager")
{
    using T = CheckPointManager;
    b.StaticField("instance", &T::instance);
    b.StaticField("existCheckPoint", &T::existCheckPoint);
    b.StaticField("resetCheckPoint", &T::resetCheckPoint);
    b.Field<&T::fenceDoorData>("fenceDoorData");
    b.Field<&T::zombieData>("zombieData");
    b.Field<&T::trapData>("trapData");
    b.Field<&T::missionData>("missionData");
    b.Field<&T::tempDoorManagerList>("tempDoorManagerList");
    b.Field<&T::tempZombieManagerList>("tempZombieManagerList");
    b.Field<&T::tempTrapManagerList>("tempTrapManagerList");
    b.Field<&T::tempCheckPointAreaList>("tempCheckPointAreaList");
    b.Field<&T::deleteItemList>("deleteItemList");
    b.Field<&T::openedDoorSetNumList>("openedDoorSetNumList");
    b.Method<&T::Start>("Start");
    b.Method<&T::OnDestroy>("OnDestroy");
    b.Method<&T::SetCheckPoint>("SetCheckPoint");
    b.Method<&T::AddDeleteItem>("AddDeleteItem");
    b.Method<&T::AddOpenDoorSetNum>("AddOpenDoorSetNum");
}

// Makes new lists instead of emptying the old ones, which also covers the first call, when they
// are null. The episode, stage, player, camera, stage size and key fields keep their old values
// until SetCheckPoint overwrites them.
void CPData::Clear()
{
    fenceDoorDatas = nabrix::New<List<FenceDoorData>>();
    zombieDatas = nabrix::New<List<ZombieData*>>();
    trapDatas = nabrix::New<List<TrapData>>();
    itemDatas = nabrix::New<List<Vector3>>();
    checkPointDatas = nabrix::New<List<bool>>();
    missionData = MissionData{};
    doorSetNumDatas = nabrix::New<List<int32_t>>();
}

void CheckPointManager::Start()
{
    instance = this;
    // The working lists start empty with each scene, while those in CPData may still carry entries
    // from before a restart.
    deleteItemList = nabrix::New<List<Vector3>>();
    openedDoorSetNumList = nabrix::New<List<int32_t>>();
    auto* stageData = nabrix::Checked(StageManager::instance.Get())->stageData.Get();
    // Both ids must match, as a stage number alone could belong to another episode. On a stage
    // whose ids are both 0 the initial zeros match even with nothing stored, which the null test
    // at the end catches.
    if (nabrix::Checked(stageData)->_episodeID != CPData::episode || stageData->_stageID != CPData::stage)
        CPData::Clear();
    if (resetCheckPoint)
        CPData::Clear();
    // A first start in the run has no lists yet.
    if (CPData::fenceDoorDatas.Get() == nullptr)
        CPData::Clear();
}

void CheckPointManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void CheckPointManager::AddDeleteItem(Vector3 pos)
{
    // Goes into the working list only. Until the next SetCheckPoint the snapshot does not know of
    // the item, so a restart before then does not count it as taken.
    deleteItemList->Add(pos);
}

void CheckPointManager::AddOpenDoorSetNum(int32_t setNum)
{
    // Held back until the next SetCheckPoint in the same way as the items.
    openedDoorSetNumList->Add(setNum);
}

void CheckPointManager::SetCheckPoint()
{
    // Cleared so that the Start after a restart keeps what is stored below.
    resetCheckPoint = false;
    existCheckPoint = true;
    StageManager* stageMgr = nabrix::Checked(StageManager::instance.Get());
    // Without the ids, the next Start on this stage would take the snapshot for another stage's
    // and clear its lists.
    CPData::episode = stageMgr->stageData->_episodeID;
    CPData::stage = stageMgr->stageData->_stageID;

    PlayerManager* player = nabrix::Checked(PlayerManager::instance.Get());
    CPData::playerPos = player->get_transform()->get_position();
    const PlayerState* state = &player->playerState;
    CPData::playerGetWeapon = state->isGetWeapon;
    CPData::playerNearZombie = state->isNearZombie;
    CPData::playerInTracked = state->inTracked;
    CPData::playerOutTracked = state->outTracked;
    CPData::cameraPos = nabrix::Checked(player->cameraTr.Get())->get_position();
    // The four numbers are copied one by one into statics, since the CameraManager behind this
    // reference goes away with its scene.
    const StageInfo& info = nabrix::Checked(CameraManager::instance.Get())->stageInfo;
    CPData::stageInfoX = info.x;
    CPData::stageInfoY = info.y;
    CPData::stageInfoLimitX = info.limitX;
    CPData::stageInfoLimitY = info.limitY;
    GameActors::KeyManager* keys = nabrix::Checked(GameActors::KeyManager::instance.Get());
    CPData::isGetKey1 = keys->isGetKey1;
    CPData::isGetKey2 = keys->isGetKey2;
    CPData::isGetKey3 = keys->isGetKey3;

    // Entries carry no id of their door: entry i belongs to the i-th manager in this list. Whoever
    // applies the snapshot has to walk the doors in the same order. The same holds for the traps
    // and markers below.
    tempDoorManagerList = stageMgr->GetFenceDoorManagers();
    // Emptied and refilled, because the doors' present state replaces the one stored before.
    CPData::fenceDoorDatas->Clear();
    for (int32_t i = 0; i < tempDoorManagerList->get_Count(); ++i)
    {
        GameActors::DoorState* door = nabrix::Checked(tempDoorManagerList->get_Item(i))->doorState;
        // One member serves as the buffer for all doors; that works because the list stores
        // FenceDoorData by value.
        fenceDoorData.curTurn = nabrix::Checked(door)->_curTurn;
        fenceDoorData.isOpenDoor = door->_isOpenDoor;
        CPData::fenceDoorDatas->Add(fenceDoorData);
    }

    tempZombieManagerList = stageMgr->GetZombieManagers();
    CPData::zombieDatas->Clear();
    for (int32_t i = 0; i < tempZombieManagerList->get_Count(); ++i)
    {
        GameActors::ZombieManager* zombie = nabrix::Checked(tempZombieManagerList->get_Item(i));
        GameActors::ZombieState* zs = nabrix::Checked(zombie->zombieState.Get());
        // A new object for each zombie: the list keeps references, so reusing one would make all
        // entries show the last zombie.
        zombieData = nabrix::New<ZombieData>();
        zombieData->pos = zombie->get_transform()->get_position();
        // Position comes from the zombie's own transform, but local position and scale from its
        // root object, so both transforms are needed to put it back.
        auto root = nabrix::Checked(zombie->zombieRoot.Get())->get_transform();
        zombieData->localPos = root->get_localPosition();
        zombieData->scale = root->get_localScale();
        zombieData->lookDir = (int32_t)zs->_lookDir;
        zombieData->isTracking = zs->isTracking;
        zombieData->isConflict = zs->isConflict;
        zombieData->isSturn = zs->isSturn;
        zombieData->trackX = zs->trackX;
        zombieData->trackY = zs->trackY;
        zombieData->returnX = zs->returnX;
        zombieData->returnY = zs->returnY;
        // Only a boss has a route to store; for other types the route fields stay as the new
        // object has them.
        if (zs->_type == GameActors::ZombieState::EnumType::Boss)
        {
            // A separate list, so that later changes to the boss's live route do not reach the
            // snapshot. A boss with no route gets an empty list, and its curSpot and bossWait are
            // not copied.
            zombieData->moveTargetList = nabrix::New<List<GameActors::BossSpot>>();
            auto* spots = zs->moveTargetList.Get();
            const int32_t count = spots != nullptr ? spots->get_Count() : 0;
            for (int32_t k = 0; k < count; ++k)
                zombieData->moveTargetList->Add(spots->get_Item(k));
            if (count > 0)
            {
                zombieData->curSpot = zs->curSpot;
                zombieData->bossWait = zs->bossWait;
            }
        }
        // These counters live on the ZombieManager itself, not in its ZombieState.
        zombieData->curConflict = zombie->curConflict;
        zombieData->maxConflict = zombie->maxConflict;
        zombieData->sturnCount = zombie->sturnCount;
        zombieData->curSturn = zombie->curSturn;
        zombieData->maxSturn = zombie->maxSturn;
        CPData::zombieDatas->Add(zombieData);
    }

    tempTrapManagerList = stageMgr->GetTrapManagers();
    CPData::trapDatas->Clear();
    for (int32_t i = 0; i < tempTrapManagerList->get_Count(); ++i)
    {
        GameActors::TrapManager* trap = nabrix::Checked(tempTrapManagerList->get_Item(i));
        GameActors::TrapState* ts = nabrix::Checked(trap->trapState.Get());
        // Filled by position, so the values must follow the order in which TrapData declares its
        // members. Most are of like type, and a swapped pair would compile unnoticed. The last
        // one, trapCount, comes from the manager and not from the state.
        trapData =
            TrapData{ts->_openTurn,         ts->_closeTurn, ts->_curTurn,         ts->_isTrapOn,
                     ts->_isButtonOn,       ts->_isRangeOn, ts->_isButtonRangeOn, ts->_isButtonInPlayer,
                     ts->_isButtonInZombie, trap->trapCount};
        CPData::trapDatas->Add(trapData);
    }

    // Appended without a Clear, unlike the other lists: after a restart the working list holds
    // only what was taken since, and the earlier items exist only in the snapshot. With two stored
    // and one taken after the restart, the snapshot ends up with three. The opened door sets below
    // follow the same rule.
    for (int32_t i = 0; i < deleteItemList->get_Count(); ++i)
        CPData::itemDatas->Add(deleteItemList->get_Item(i));
    for (int32_t i = 0; i < openedDoorSetNumList->get_Count(); ++i)
        CPData::doorSetNumDatas->Add(openedDoorSetNumList->get_Item(i));

    tempCheckPointAreaList = stageMgr->GetCheckPointAreas();
    CPData::checkPointDatas->Clear();
    // One flag per marker, in list order, whether reached or not.
    for (int32_t i = 0; i < tempCheckPointAreaList->get_Count(); ++i)
        CPData::checkPointDatas->Add(nabrix::Checked(tempCheckPointAreaList->get_Item(i))->isCheckIn);

    GameData::MissionManager* missions = nabrix::Checked(GameData::MissionManager::instance.Get());
    // Filled by position like TrapData: three current values, the time, then three clear flags, in
    // the order MissionData declares them.
    missionData = MissionData{
        missions->mission1curValue, missions->mission2curValue, missions->mission3curValue, missions->curTime,
        missions->mission1Clear,    missions->mission2Clear,    missions->mission3Clear};
    CPData::missionData = missionData;
}
