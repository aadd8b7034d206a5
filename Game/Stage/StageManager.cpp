/*
 * Turns a stage document into the running stage. Awake loads the base tables, creates the empty
 * actor lists, picks a document by edit mode or stage number, reads it and ends in SetStage. While
 * StageFile::Read goes through the document, it calls back into StageLoadSink, which completes the
 * records with clip names and episodes from the art table and places hidden triggers. Sink and
 * manager share state: the sink reads the table pointers and writes the per-kind record fields, so
 * the tables must be in place before the read starts. Outside edit mode a refused document goes
 * through ReadStoredOrShipped, which either recovers with the shipped copy or leaves for the stage
 * select, in which case SetStage is not reached.
 */
#include "Game/Stage/StageManager.h"

#include "Game/Actors/DoorManager.h"
#include "Game/Actors/ItemManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/SpecialManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/TriggerManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/MapEditor.h"
#include "Game/MapFiles/StageFile.h"
#include "Game/MapFiles/StageRecords.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Screens/InGameMission.h"
#include "Game/Screens/PopupUI.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/LoadingManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/SkAnimationManager.h"
#include "Game/ZN/ZNStorage.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/TextAsset.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"
#include "Platform/Nabrix/Corlib/IO.h"
#include "Platform/Nabrix/Coroutine.h"

#include <cstdlib>
#include <string>
#include <strings.h>

using GameMapFiles::CheckPointData;
using GameMapFiles::CollectionData;
using GameMapFiles::DoorData;
using GameMapFiles::FenceData;
using GameMapFiles::ItemData;
using GameMapFiles::ObstacleData;
using GameMapFiles::SpecialData;
using GameMapFiles::StageData;
using GameMapFiles::StageFile;
using GameMapFiles::TileData;
using GameMapFiles::TrapData;
using GameMapFiles::ZombieData;
using GameStage::StageManager;
using System::String;
using System::Collections::Hashtable;

NABRIX_DEFINE_ENUM(StageManager::DieType, "Game", "", "StageManager/DieType")
{
    b.Value("ArrowFront", 0);
    b.Value("ArrowBack", 1);
    b.Value("Elec", 2);
    b.Value("Zombie", 3);
}

// Set in Awake and cleared in OnDestroy, so it is null until a manager has woken. If several wake,
// the last one to run Awake is the one found here.
nabrix::Ref<StageManager> StageManager::instance;

// Each string is the name registered with the runtime and is independent of the C++ identifier
// beside it. Renaming a member in C++ leaves the registered name as it was, so anything that looks
// the member up by name still depends on the string.
NABRIX_DEFINE_CLASS(StageManager, VelmoEngine::ScriptBehaviour, "Game", "", "StageManager")
{
    using S = StageManager;
    b.StaticField("instance", &S::instance);
    b.Field<&S::stageData>("stageData");
    b.Field<&S::zombieData>("zombieData");
    b.Field<&S::obstacleData>("obstacleData");
    b.Field<&S::fenceData>("fenceData");
    b.Field<&S::trapData>("trapData");
    b.Field<&S::doorData>("doorData");
    b.Field<&S::specialData>("specialData");
    b.Field<&S::itemData>("itemData");
    b.Field<&S::tileData>("tileData");
    b.Field<&S::collectionData>("collectionData");
    b.Field<&S::checkPointData>("checkPointData");
    b.Field<&S::subCamera>("subCamera");
    b.Field<&S::tipPopup>("tipPopup");
    b.Field<&S::saveDiscPopup>("saveDiscPopup");
    b.Field<&S::skAnimationManager>("skAnimationManager");
    b.Field<&S::orderManager>("orderManager");
    b.Field<&S::loadingManager>("loadingManager");
    b.Field<&S::background>("background");
    b.Field<&S::exit>("exit");
    b.Field<&S::tipBoard>("tipBoard");
    b.Field<&S::player>("player");
    b.Field<&S::fxBloodArrowLeft>("fxBloodArrowLeft");
    b.Field<&S::fxBloodArrowRight>("fxBloodArrowRight");
    b.Field<&S::fxBloodArrowCenter>("fxBloodArrowCenter");
    b.Field<&S::fxBloodArrowFront>("fxBloodArrowFront");
    b.Field<&S::fxBloodArrowBack>("fxBloodArrowBack");
    b.Field<&S::fxRain>("fxRain");
    b.Field<&S::SFXRain1>("SFXRain1");
    b.Field<&S::SFXRain2>("SFXRain2");
    b.Field<&S::SFXThunder1>("SFXThunder1");
    b.Field<&S::SFXThunder2>("SFXThunder2");
    b.Field<&S::gradations>("gradations");
    b.Field<&S::zombies>("zombies");
    b.Field<&S::hiddenTrigger>("hiddenTrigger");
    b.Field<&S::WinMaleSound>("WinMaleSound");
    b.Field<&S::WinMaleSound2>("WinMaleSound2");
    b.Field<&S::PlayerDieSound>("PlayerDieSound");
    b.Field<&S::zombieAttackSound>("zombieAttackSound");
    b.Field<&S::crow>("crow");
    b.Field<&S::bgMaterials>("bgMaterials");
    b.Field<&S::obstacles>("obstacles");
    b.Field<&S::fences>("fences");
    b.Field<&S::traps>("traps");
    b.Field<&S::doors>("doors");
    b.Field<&S::specials>("specials");
    b.Field<&S::items>("items");
    b.Field<&S::tile>("tile");
    b.Field<&S::checkpoint>("checkpoint");
    b.Field<&S::fadeObject>("fadeObject");
    b.Field<&S::fadeImage>("fadeImage");
    b.Field<&S::MoveLimitTargets>("MoveLimitTargets");
    b.Field<&S::dieByWatcher>("dieByWatcher");
    b.Field<&S::dieByRunner>("dieByRunner");
    b.Field<&S::dieByTanker>("dieByTanker");
    b.Field<&S::fxDieByWatcher>("fxDieByWatcher");
    b.Field<&S::fxDieByRunner>("fxDieByRunner");
    b.Field<&S::fxDieByTanker>("fxDieByTanker");
    b.Field<&S::clearModal>("clearModal");
    b.Field<&S::missionInGame>("missionInGame");
    b.Field<&S::tutorial>("tutorial");
    b.Field<&S::pauseButton>("pauseButton");
    b.Field<&S::isShowPopup>("isShowPopup");
    b.Field<&S::isShowTip>("isShowTip");
    b.Field<&S::keyCount>("keyCount");
    b.Field<&S::limitPos>("limitPos");
    b.Field<&S::rangeTrapCount>("rangeTrapCount");
    b.Field<&S::isGetCollection>("isGetCollection");
    b.Field<&S::collectionArtKey>("collectionArtKey");
    b.Field<&S::isGameOver>("isGameOver");
    b.Field<&S::isGameClear>("isGameClear");
    b.Field<&S::isDiePlayer>("isDiePlayer");
    b.Field<&S::zombieSpeed>("zombieSpeed");
    b.Field<&S::playerSpeed>("playerSpeed");
    // From here on the fields carry the private attribute; the ones above are registered without
    // it. They hold working state such as scratch values, the lists Awake creates and the table
    // pointers, so a new field of that sort belongs in this group.
    b.Field<&S::tempStrings>("tempStrings", nabrix::kFieldAttrPrivate);
    b.Field<&S::tempGameObject>("tempGameObject", nabrix::kFieldAttrPrivate);
    b.Field<&S::tempCollider>("tempCollider", nabrix::kFieldAttrPrivate);
    b.Field<&S::tempSk2dSprites>("tempSk2dSprites", nabrix::kFieldAttrPrivate);
    b.Field<&S::tempSk2dSprite>("tempSk2dSprite", nabrix::kFieldAttrPrivate);
    b.Field<&S::tempSkAnimator>("tempSkAnimator", nabrix::kFieldAttrPrivate);
    b.Field<&S::tempSkAnimators>("tempSkAnimators", nabrix::kFieldAttrPrivate);
    b.Field<&S::tempSpriteRenderers>("tempSpriteRenderers", nabrix::kFieldAttrPrivate);
    b.Field<&S::tempHashTable>("tempHashTable", nabrix::kFieldAttrPrivate);
    b.Field<&S::tempVector>("tempVector", nabrix::kFieldAttrPrivate);
    b.Field<&S::playerManager>("playerManager", nabrix::kFieldAttrPrivate);
    b.Field<&S::pManager>("pManager", nabrix::kFieldAttrPrivate);
    b.Field<&S::zombieList>("zombieList", nabrix::kFieldAttrPrivate);
    b.Field<&S::zombieManagerList>("zombieManagerList", nabrix::kFieldAttrPrivate);
    b.Field<&S::citizenItemManagerList>("citizenItemManagerList", nabrix::kFieldAttrPrivate);
    b.Field<&S::obstacleList>("obstacleList", nabrix::kFieldAttrPrivate);
    b.Field<&S::obstacleBoxList>("obstacleBoxList", nabrix::kFieldAttrPrivate);
    b.Field<&S::fenceList>("fenceList", nabrix::kFieldAttrPrivate);
    b.Field<&S::fenceBoxList>("fenceBoxList", nabrix::kFieldAttrPrivate);
    b.Field<&S::trapList>("trapList", nabrix::kFieldAttrPrivate);
    b.Field<&S::rangeTrapManagerList>("rangeTrapManagerList", nabrix::kFieldAttrPrivate);
    b.Field<&S::doorList>("doorList", nabrix::kFieldAttrPrivate);
    b.Field<&S::doorBoxList>("doorBoxList", nabrix::kFieldAttrPrivate);
    b.Field<&S::specialManagerList>("specialManagerList", nabrix::kFieldAttrPrivate);
    b.Field<&S::bushList>("bushList", nabrix::kFieldAttrPrivate);
    b.Field<&S::checkPointAreaList>("checkPointAreaList", nabrix::kFieldAttrPrivate);
    b.Field<&S::fenceDoorManagerList>("fenceDoorManagerList", nabrix::kFieldAttrPrivate);
    b.Field<&S::trapManagerList>("trapManagerList", nabrix::kFieldAttrPrivate);
    b.Field<&S::itemList>("itemList", nabrix::kFieldAttrPrivate);
    b.Field<&S::keyCheckList>("keyCheckList", nabrix::kFieldAttrPrivate);
    b.Field<&S::artHashTableList>("artHashTableList", nabrix::kFieldAttrPrivate);
    b.Field<&S::clearInfoHashTableList>("clearInfoHashTableList", nabrix::kFieldAttrPrivate);
    b.Field<&S::collectionHashTableList>("collectionHashTableList", nabrix::kFieldAttrPrivate);
    b.Field<&S::ingameTipHashTableList>("ingameTipHashTableList", nabrix::kFieldAttrPrivate);
    b.Constructor<&S::Ctor>();
    b.Method<&S::Awake>("Awake");
    b.Method<&S::OnDestroy>("OnDestroy");
    b.Method<&S::SetStage>("SetStage");
    b.Method<&S::Start>("Start");
    b.Method<&S::SetLimitTargetPos>("SetLimitTargetPos");
    b.Method<&S::SetSort>("SetSort");
    b.Method<&S::SetObstacle>("SetObstacle");
    b.Method<&S::SetTile>("SetTile");
    b.Method<&S::SetFence>("SetFence");
    b.Method<&S::SetTrap>("SetTrap");
    b.Method<&S::SetDoor>("SetDoor");
    b.Method<&S::SetSpecial>("SetSpecial");
    b.Method<&S::SetItem>("SetItem");
    b.Method<&S::SetCollection>("SetCollection");
    b.Method<&S::SetCheckPoint>("SetCheckPoint");
    b.Method<&S::SetTipBoard>("SetTipBoard");
    b.Method<&S::CoSFXThunder1>("CoSFXThunder1");
    b.Method<&S::CoSFXThunder2>("CoSFXThunder2");
    b.Method<&S::GetLimitPos>("GetLimitPos");
    b.Method<&S::GetZombies>("GetZombies");
    b.Method<&S::AddZombies>("AddZombies");
    b.Method<&S::GetCitizenItemManagers>("GetCitizenItemManagers");
    b.Method<&S::GetObstacles>("GetObstacles");
    b.Method<&S::AddObstacles>("AddObstacles");
    b.Method<&S::GetObstacleBoxs>("GetObstacleBoxs");
    b.Method<&S::AddObstacleBoxs>("AddObstacleBoxs");
    b.Method<&S::GetFences>("GetFences");
    b.Method<&S::GetFenceBoxs>("GetFenceBoxs");
    b.Method<&S::GetTraps>("GetTraps");
    b.Method<&S::GetRangeTrapManagers>("GetRangeTrapManagers");
    b.Method<&S::GetRangeTrapCount>("GetRangeTrapCount");
    b.Method<&S::GetDoors>("GetDoors");
    b.Method<&S::GetDoorBoxs>("GetDoorBoxs");
    b.Method<&S::GetFenceDoorManagers>("GetFenceDoorManagers");
    b.Method<&S::GetBushes>("GetBushes");
    b.Method<&S::GetCheckPointAreas>("GetCheckPointAreas");
    b.Method<&S::GetSpecialManagers>("GetSpecialManagers");
    b.Method<&S::GetKeyChecks>("GetKeyChecks");
    b.Method<&S::GetPlayer>("GetPlayer");
    b.Method<&S::GetPlayerManager>("GetPlayerManager");
    b.Method<&S::GetTrapManagers>("GetTrapManagers");
    b.Method<&S::GetZombieManagers>("GetZombieManagers");
    // Takes the same builder, so its entries are added to this class and not to a separate one.
    S::DescribeStageEnd(b); // loss and win, clear record, checkpoints
}

// The base constructor runs first, then the defaults. collectionArtKey starts as an empty string,
// not null, and keeps that value for a stage whose document lists no collection record, because
// OnRecord is what replaces it.
void StageManager::Ctor()
{
    ScriptBehaviour::Ctor();
    collectionArtKey = ZN::Str("");
    zombieSpeed = 2.0f;
    playerSpeed = 2.0f;
}

void StageManager::OnDestroy()
{
    // The test matters when two managers overlap: if A wakes, then B wakes, and A is destroyed
    // last, instance already points to B and must stay. Clearing it without the test would leave B
    // running but unreachable.
    if (instance.Get() == this)
        instance = nullptr;
}

void StageManager::AddZombies(VelmoEngine::GameObject* zombie)
{
    // The list exists only after Awake has created it, so this must not be called earlier. Nothing
    // here filters null or repeated objects: adding the same zombie twice lists it twice.
    nabrix::Checked(zombieList.Get())->Add(zombie);
}

void StageManager::AddObstacles(VelmoEngine::GameObject* obstacle)
{
    nabrix::Checked(obstacleList.Get())->Add(obstacle);
}

void StageManager::AddObstacleBoxs(VelmoEngine::BoxCollider2D* col)
{
    // Colliders are kept in a list of their own, apart from the objects in obstacleList. Adding to
    // one does not add to the other, so a caller with a new obstacle has to make both calls.
    nabrix::Checked(obstacleBoxList.Get())->Add(col);
}

namespace
{
// The stage "-stage N" names (the player has checked N), else the first.
int32_t StageOfTheCommandLine()
{
    const int count = nabrix::GetCommandLineCount();
    const char* const* argv = nabrix::GetCommandLine();
    // Stopping at i + 1 < count keeps argv[i + 1] inside the array, so a trailing "-stage" without
    // a number is ignored. An unusable number does not end the search: "-stage 0 -stage 4" gives
    // 4.
    for (int i = 0; argv != nullptr && i + 1 < count; ++i)
        if (argv[i] != nullptr && strcasecmp(argv[i], "-stage") == 0 && argv[i + 1] != nullptr)
        {
            // strtol stops at the first character that is not a digit, so "12abc" gives 12 and
            // "abc" gives 0, which the range test rejects. The test is made on the long, before
            // the cast, so that a wide value cannot be cut down into a plausible stage number.
            const long stage = std::strtol(argv[i + 1], nullptr, 10);
            if (stage >= 1 && stage <= INT32_MAX)
                return (int32_t)stage;
        }
    return 1;
}
} // namespace

namespace
{
template <class T> nabrix::Ref<GameStage::ListOf<T>> NewList()
{
    return nabrix::New<GameStage::ListOf<T>>();
}

using ZN::CellTextOrEmpty;

String* CellOrNull(Hashtable* row, const char* column)
{
    // A missing row and a missing cell both come back as null, which keeps them distinct from a
    // cell holding empty text. Common stores the result in _ep as it is, so null there means that
    // no episode is known.
    if (row == nullptr)
        return nullptr;
    System::Object* value = row->get_Item(ZN::Str(column));
    return value == nullptr ? nullptr : ZN::TextOf(value);
}

// "left" faces the way "right" does, flipped; doors also draw "down" as "up".
std::string Facing(String* direction, bool door)
{
    // The comparison is exact, so other text such as "Left" passes through unchanged and ends up
    // in the clip name. "down" becomes "up" only with door set; for a trap or a zombie it stays
    // "down".
    std::string d = ZN::Utf8(direction);
    if (d == "left")
        return "right";
    if (door && d == "down")
        return "up";
    return d;
}
} // namespace

// Fills the art-derived fields of each record as the reader lists it,
// places the triggers and decides the collection gate.
struct StageLoadSink final : GameMapFiles::StageFileSink
{
    explicit StageLoadSink(StageManager* stage) : m_Stage(stage) {}

    // One background material an episode (a scene without the list is
    // refused by the assembly, whatever the file).
    int32_t BuildableEpisodes() const override
    {
        // The -1 keeps a scene that has no material list apart from one whose list is empty, which
        // gives 0.
        return m_Stage->bgMaterials.Get() != nullptr ? m_Stage->bgMaterials->Length() : -1;
    }

    // The first row of the art table with the record's key; a key without
    // a row gives an empty row and a warning naming it.
    Hashtable* FindRow(String* artKey, const char* kind)
    {
        // Searches from the start for each record, so with duplicate keys the earliest row wins.
        // Keys are compared by content, not by reference, and a row that is null or whose art_key
        // is not a string is passed over.
        GameStage::RowList* rows = m_Stage->artHashTableList;
        const std::u16string_view key = ZN::View(artKey);
        if (rows != nullptr && artKey != nullptr)
        {
            for (int32_t i = 0; i < rows->get_Count(); ++i)
            {
                Hashtable* row = rows->get_Item(i);
                if (row == nullptr)
                    continue;
                System::Object* value = row->get_Item(ZN::Str("art_key"));
                auto* text = nabrix::As<String>(value);
                if (text != nullptr && ZN::View(text) == key)
                {
                    m_Stage->tempHashTable = row;
                    return row;
                }
            }
        }
        VelmoEngine::Debug::LogWarning(ZN::Str("StageManager: the " + std::string(kind) + " art key \"" +
                                               ZN::Utf8(artKey) +
                                               "\" has no row in the art table; it is left without art"));
        // The empty table goes to tempHashTable only, replacing the row of the record before; the
        // caller gets null and has to test for it. Common does that on behalf of OnRecord.
        m_Stage->tempHashTable = nabrix::New<Hashtable>();
        return nullptr;
    }

    // Joins the parts with underscores: sprite id "12", state "idle" and third part "right" give
    // "12_idle_right". The underscores are written even when a part is empty, so an empty state
    // gives "12__right".
    static String* Clip(Hashtable* row, const std::string& third)
    {
        return ZN::Str(CellTextOrEmpty(row, "art_sprite_id") + "_" + CellTextOrEmpty(row, "art_state") + "_" +
                       third);
    }

    static void Anim(Hashtable* row, bool& isAnim)
    {
        // Only the exact upper-case words change the flag. Anything else, including "true" or an
        // empty cell, leaves the value the record already had.
        const std::string ani = CellTextOrEmpty(row, "art_ani");
        if (ani == "TRUE")
            isAnim = true;
        else if (ani == "FALSE")
            isAnim = false;
    }

    template <class R> bool Common(R* r, const char* kind, Hashtable*& row)
    {
        // Returns false when the key has no row, after giving the record a null episode and an
        // empty clip so that no stale art stays on it. Callers must then return at once, since row
        // is null. The record itself is not removed. R needs the members _artKey, _ep and _clip.
        row = FindRow(r->_artKey, kind);
        if (row == nullptr)
        {
            r->_ep = nullptr;
            r->_clip = ZN::Str("");
            return false;
        }
        r->_ep = CellOrNull(row, "art_episode");
        return true;
    }

    // Each branch first stores the record in the manager's field for its kind, before the art
    // lookup, so the field holds the latest record of that kind even when its key has no row. A
    // record of a type not tested here is ignored. A new kind needs its own branch, or its clip is
    // never filled in.
    void OnRecord(System::Object* record) override
    {
        Hashtable* row = nullptr;
        if (auto* r = nabrix::As<ZombieData>(record))
        {
            m_Stage->zombieData = r;
            if (!Common(r, "zombie", row))
                return;
            Anim(row, r->_isAnim);
            // A hidden zombie shows the row's own direction.
            r->_clip = r->_set == -1 ? Clip(row, Facing(r->_direction, false))
                                     : Clip(row, CellTextOrEmpty(row, "art_direction"));
        }
        else if (auto* r = nabrix::As<ObstacleData>(record))
        {
            m_Stage->obstacleData = r;
            if (!Common(r, "obstacle", row))
                return;
            Anim(row, r->_isAnim);
            r->_clip = Clip(row, CellTextOrEmpty(row, "art_direction"));
        }
        else if (auto* r = nabrix::As<FenceData>(record))
        {
            m_Stage->fenceData = r;
            if (!Common(r, "fence", row))
                return;
            Anim(row, r->_isAnim);
            // Fences have no third part, so Clip is not used: id "7" and state "closed" give
            // "7_closed", without a trailing underscore.
            r->_clip =
                ZN::Str(CellTextOrEmpty(row, "art_sprite_id") + "_" + CellTextOrEmpty(row, "art_state"));
        }
        else if (auto* r = nabrix::As<TrapData>(record))
        {
            m_Stage->trapData = r;
            if (!Common(r, "trap", row))
                return;
            Anim(row, r->_isAnim);
            // The direction comes from the record, so one art row serves traps facing either way;
            // "left" and "right" both end in "_right".
            r->_clip = Clip(row, Facing(r->_direction, false));
        }
        else if (auto* r = nabrix::As<DoorData>(record))
        {
            m_Stage->doorData = r;
            if (!Common(r, "door", row))
            {
                // Common knows nothing of this second clip, so it has to be emptied here along
                // with the first.
                r->_afterClip = ZN::Str("");
                return;
            }
            Anim(row, r->_isAnim);
            const std::string facing = Facing(r->_direction, true);
            r->_clip = Clip(row, facing);
            // Shares the facing worked out for the first clip, so the two cannot disagree. Id "5",
            // state "wood" and direction "left" give "5_wood_right" and "5_after_wood_right";
            // "after" stands between the id and the state, which is why Clip cannot build it.
            r->_afterClip = ZN::Str(CellTextOrEmpty(row, "art_sprite_id") + "_after_" +
                                    CellTextOrEmpty(row, "art_state") + "_" + facing);
        }
        else if (auto* r = nabrix::As<SpecialData>(record))
        {
            m_Stage->specialData = r;
            if (!Common(r, "special", row))
                return;
            Anim(row, r->_isAnim);
            r->_clip = Clip(row, CellTextOrEmpty(row, "art_direction"));
        }
        else if (auto* r = nabrix::As<ItemData>(record))
        {
            m_Stage->itemData = r;
            if (!Common(r, "item", row))
                return;
            Anim(row, r->_isAnim);
            const std::string type = ZN::Utf8(r->_type);
            // Held as a std::string so that the costume can be appended. Costume 2 turns
            // "4_idle_right" into "4_idle_right_02"; costume 10 would give "_010", because "_0" is
            // a fixed prefix and not padding to two digits. Costume 0 adds nothing.
            std::string clip = ZN::Utf8(Clip(row, CellTextOrEmpty(row, "art_direction")));
            // Articles and weapons come in the player's costume; citizens never do.
            if ((type == "article" || type == "weapon") && GameData::UserData::costumeNum != 0)
                clip += "_0" + std::to_string(GameData::UserData::costumeNum);
            r->_clip = ZN::Str(clip);
        }
        else if (auto* r = nabrix::As<TileData>(record))
        {
            m_Stage->tileData = r;
            if (!Common(r, "tile", row))
                return;
            Anim(row, r->_isAnim);
            r->_clip = Clip(row, CellTextOrEmpty(row, "art_direction"));
        }
        else if (auto* r = nabrix::As<CollectionData>(record))
        {
            m_Stage->collectionData = r;
            // Copied before the lookup, so the manager knows the key of the stage's collection
            // even if the art table has no row for it.
            m_Stage->collectionArtKey = r->_artKey;
            if (!Common(r, "collection", row))
                return;
            Anim(row, r->_isAnim);
            r->_clip = Clip(row, CellTextOrEmpty(row, "art_direction"));
        }
        else if (auto* r = nabrix::As<CheckPointData>(record))
        {
            m_Stage->checkPointData = r;
            if (!Common(r, "checkpoint", row))
                return;
            // Unlike the other kinds, a checkpoint does not have art_ani read for it.
            r->_clip = Clip(row, CellTextOrEmpty(row, "art_direction"));
        }
    }

    void OnHiddenTrigger(float x, float y, int32_t set) override
    {
        // Runs during the read, so these triggers exist before SetStage is called. The new object
        // takes the manager's rotation and a z of 0, and the hiddenTrigger prefab must carry a
        // TriggerManager, which receives the set number.
        StageManager* s = m_Stage;
        auto* made = nabrix::As<VelmoEngine::GameObject>(VelmoEngine::Object::Instantiate(
            s->hiddenTrigger, VelmoEngine::Vector3{x, y, 0.0f}, s->get_transform()->get_rotation()));
        s->tempGameObject = made;
        auto trigger = nabrix::Checked(made)->GetComponent<GameActors::TriggerManager>();
        nabrix::Checked(trigger.Get())->SetTrigger(set);
    }

    bool ReadCollections(StageData* stage) override
    {
        // True as soon as one row for this episode and stage says the player does not have the
        // collection; without a table the answer is false. The stage's episode and stage ids must
        // already have been read when this is called.
        GameStage::RowList* rows = m_Stage->collectionHashTableList;
        if (rows == nullptr)
            return false;
        const std::string episode = std::to_string(stage->_episodeID);
        const std::string number = std::to_string(stage->_stageID);
        for (int32_t i = 0; i < rows->get_Count(); ++i)
        {
            // Ids are compared as decimal text, so stage 3 matches "3" but not "03". The flag must
            // be exactly lower-case "false", whereas the art table's art_ani column uses upper
            // case.
            Hashtable* row = rows->get_Item(i);
            if (row != nullptr && CellTextOrEmpty(row, "episodeID") == episode &&
                CellTextOrEmpty(row, "stageID") == number &&
                CellTextOrEmpty(row, "userHaveCollection") == "false")
                return true;
        }
        return false;
    }

    // Borrowed, not owned: the sink is a local of Awake and is gone before that call on the
    // manager returns.
    StageManager* m_Stage;
};

namespace
{
std::string TypeAndMessage(const nabrix::ManagedException& failure)
{
    // Anything thrown that is not a System::Exception has no message to ask for, so only its type
    // name and the colon are reported.
    System::Object* thrown = failure.Get();
    auto* exception = nabrix::As<System::Exception>(thrown);
    return std::string(thrown->klass->name) + ": " +
           (exception != nullptr ? ZN::Utf8(exception->get_Message()) : std::string());
}

// A stored stage file the reader refuses is not played: the shipped copy of
// it is, and replaces it (the refused one kept aside); without a good copy
// the player goes back to the map. One error either way, naming the file.
bool ReadStoredOrShipped(StageManager* self, String* text, const std::string& name,
                         GameMapFiles::StageFileSink& sink)
{
    // A reference to the manager's own field, so the new StageData assigned further down is the
    // one the rest of the stage sees. A copy would leave the half-read one in place.
    nabrix::Ref<StageData>& stageData = self->stageData;
    std::string refusal;
    try
    {
        StageFile::Read(text, stageData, ZN::Str(name), &sink);
        return true;
    }
    catch (const nabrix::ManagedException& failure)
    {
        // Only managed exceptions count as a refusal; a C++ exception of another kind passes
        // straight through to the caller. The text is kept so that one log entry can report the
        // whole outcome.
        refusal = TypeAndMessage(failure);
    }
    String* shipped = GameData::DataIOManager::LoadFileFromResources(ZN::Str(name));
    // If the shipped text equals the one just refused, a second read would fail in the same way,
    // so it is skipped and the function goes on to the map.
    if (shipped != nullptr && !String::op_Equality(shipped, text))
    {
        // The first read may have filled part of the old record before failing. Starting from a
        // new one keeps values of the refused file from mixing with the shipped ones.
        stageData = nabrix::New<StageData>();
        stageData->Ctor();
        try
        {
            StageFile::Read(shipped, stageData, ZN::Str(name), &sink);
            // Reached only after the shipped copy has been read in full, so the stored file is not
            // touched while there is nothing to replace it. Moving comes before saving, so that
            // the save cannot overwrite the refused file. For StageData_3, "RVStageData_3.rvx"
            // becomes "RVStageData_3.rvx.damaged".
            const std::string stored = "RV" + name + ".rvx";
            ZN::ZNStorage::Move(ZN::Str(stored), ZN::Str(stored + ".damaged"));
            // A failed save does not stop play, since the stage is already in memory; it only
            // changes the wording of the log entry.
            const bool saved = GameData::DataIOManager::SaveXmlToStorage(ZN::Str(name), shipped);
            VelmoEngine::Debug::LogError(
                ZN::Str("StageManager: " + name + " is refused (" + refusal +
                        (saved ? "); the shipped copy is played and stored in its place, the "
                                 "refused file kept as "
                               : "); the shipped copy is played (storing it failed), the "
                                 "refused file kept as ") +
                        stored + ".damaged"));
            return true;
        }
        catch (const nabrix::ManagedException& failure)
        {
            // The first reason is kept in front of the second, so the error below shows why each
            // copy was refused.
            refusal += "; the shipped copy too: " + TypeAndMessage(failure);
        }
    }
    VelmoEngine::Debug::LogError(ZN::Str("StageManager: " + name + " is refused (" + refusal +
                                         "); there is no good copy of it, so the game goes back to the map"));
    // Nothing of the half-read stage starts: its player would find no stage.
    if (VelmoEngine::Object::op_Implicit(self->player.Get()))
        self->player->SetActive(false);
    VelmoEngine::Application::LoadLevel(ZN::Str("StageSelect"));
    // False tells Awake to return without calling SetStage.
    return false;
}
} // namespace

void StageManager::Awake()
{
    nabrix::Checked(skAnimationManager.Get())->Initialize();
    tempHashTable = nabrix::New<Hashtable>();
    // Must come before the four assignments below, which take over the table pointers from
    // DataContainer. The sink reads the tables through these fields and not from DataContainer.
    GameData::DataIOManager::LoadBaseAll();
    artHashTableList = GameData::DataContainer::artDataInfoTableList;
    clearInfoHashTableList = GameData::DataContainer::stageClearDataInfoTableList;
    collectionHashTableList = GameData::DataContainer::userCollectionDataInfoTableList;
    ingameTipHashTableList = GameData::DataContainer::ingameTipDataInfoTableList;
    // Set before the document is read and before SetStage, so code that either of them runs can
    // already reach this manager through instance.
    instance = this;

    stageData = nabrix::New<StageData>();
    stageData->Ctor();

    // Created anew on each Awake, so nothing is carried over from an earlier stage. They have to
    // exist before the read and SetStage, as AddZombies and the other Add methods use them without
    // creating them.
    zombieList = NewList<VelmoEngine::GameObject*>();
    zombieManagerList = NewList<GameActors::ZombieManager*>();
    citizenItemManagerList = NewList<GameActors::ItemManager*>();
    obstacleList = NewList<VelmoEngine::GameObject*>();
    obstacleBoxList = NewList<VelmoEngine::BoxCollider2D*>();
    fenceList = NewList<VelmoEngine::GameObject*>();
    fenceBoxList = NewList<VelmoEngine::BoxCollider2D*>();
    trapList = NewList<VelmoEngine::GameObject*>();
    rangeTrapManagerList = NewList<GameActors::TrapManager*>();
    doorList = NewList<VelmoEngine::GameObject*>();
    doorBoxList = NewList<VelmoEngine::BoxCollider2D*>();
    specialManagerList = NewList<GameActors::SpecialManager*>();
    bushList = NewList<VelmoEngine::GameObject*>();
    checkPointAreaList = NewList<CheckPointArea*>();
    fenceDoorManagerList = NewList<GameActors::DoorManager*>();
    trapManagerList = NewList<GameActors::TrapManager*>();
    itemList = NewList<VelmoEngine::GameObject*>();
    keyCheckList = NewList<GameActors::KeyCheck*>();

    playerManager = nabrix::Checked(player.Get())->GetComponent<PlayerManager>();

    String* text = nullptr;
    std::string name;
    if (GameMapFiles::LevelAndScaleMaker::isEditMode)
    {
        // The editor's test play: the file the editor has just saved, else
        // the copy among the resources.
        auto* maker = nabrix::Checked(GameMapFiles::LevelAndScaleMaker::instance.Get());
        // The edit-mode name includes a folder, for example "StageData/StageData_5", and is used
        // both for the saved file's path and for the resource lookup. The other branch uses
        // "StageData_5" alone.
        name = "StageData/StageData_" + std::to_string(maker->stageLevel);
        String* saved = ZN::Str(ZN::Utf8(ZN::ZNStorage::GetFolder()) + "/" + name + ".xml");
        if (System::IO::File::Exists(saved))
        {
            nabrix::ArrayOf<uint8_t>* bytes = System::IO::File::ReadAllBytes(saved);
            // The bytes are decoded as UTF-8 with their explicit length, so the file needs no
            // terminating zero. If neither the saved file nor the resource exists, text stays null
            // and the check below throws.
            text =
                nabrix::StringNewUtf8(reinterpret_cast<const char*>(bytes->Items()), (size_t)bytes->Length());
        }
        else if (auto* asset =
                     nabrix::As<VelmoEngine::TextAsset>(VelmoEngine::Resources::Load(ZN::Str(name))))
            text = asset->get_text();
    }
    else
    {
        // Started on its own (-scene Stage), no screen has chosen a stage.
        // The result screen and the stage's reports name the stage by the
        // player's current stage, which the stage select sets: so does this.
        if (GameManager::selectedStageNumber <= 0)
        {
            // Reached only when no stage is selected: "-stage 7" then sets both values to 7 and
            // the name becomes "StageData_7". If a screen has already chosen stage 4, the command
            // line is not consulted.
            GameManager::selectedStageNumber = StageOfTheCommandLine();
            GameData::UserData::currentStage = GameManager::selectedStageNumber;
        }
        name = "StageData_" + std::to_string(GameManager::selectedStageNumber);
        text = GameData::DataIOManager::LoadXMLFromStorage(ZN::Str(name));
    }
    // Stops before anything is read or built. By this point instance and the empty lists are
    // already set.
    if (text == nullptr)
        nabrix::Throw<System::InvalidOperationException>(
            ZN::Str("StageManager: there is no stage document " + name + "; the stage is not built"));

    StageLoadSink sink(this);
    // In edit mode a refused document raises its exception out of Awake: the shipped copy is not
    // tried, and the editor's file is neither moved nor replaced.
    if (GameMapFiles::LevelAndScaleMaker::isEditMode)
        StageFile::Read(text, stageData, ZN::Str(name), &sink);
    else if (!ReadStoredOrShipped(this, text, name, sink))
        return;
    // Runs only once a document has been read to its end, so stageData is complete when building
    // starts.
    SetStage();
}
