#pragma once
// The controller of one stage, on a game object of the "Stage" scene and
// reachable everywhere through `instance`. Awake loads the stage: the data
// tables, the stage file, the art-derived fields of every record, the
// hidden triggers and the collection piece's gate; then SetStage builds
// the scene from the records. The registries are how the stage's objects
// find each other afterwards: the getters hand out the lists themselves.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace nabrix
{
class Enumerator;
}
namespace System::Collections
{
struct Hashtable;
}
namespace GameMapFiles
{
struct StageData;
struct ZombieData;
struct ObstacleData;
struct FenceData;
struct TrapData;
struct DoorData;
struct SpecialData;
struct ItemData;
struct TileData;
struct CollectionData;
struct CheckPointData;
} // namespace GameMapFiles
namespace VelmoEngine
{
struct Animation;
struct AudioClip;
struct AudioSource;
struct BoxCollider2D;
struct Camera;
struct GameObject;
struct Material;
struct SpriteRenderer;
namespace UI
{
struct Image;
}
} // namespace VelmoEngine
namespace Sk2D
{
struct sk2dSprite;
struct sk2dSpriteAnimator;
} // namespace Sk2D
namespace GameActors
{
struct ZombieManager;
struct ItemManager;
struct TrapManager;
struct DoorManager;
struct SpecialManager;
struct KeyCheck;
} // namespace GameActors
namespace GameScreens
{
struct ClearModal;
struct InGameMission;
struct PopupUI;
} // namespace GameScreens

namespace GameStage
{
struct LoadingManager;
struct SkAnimationManager;
struct OrderManager;
struct PlayerManager;
struct CheckPointArea;
template <class T> using ListOf = System::Collections::Generic::List<T>;
using GameObjectList = ListOf<VelmoEngine::GameObject*>;
using BoxList = ListOf<VelmoEngine::BoxCollider2D*>;
using RowList = ListOf<System::Collections::Hashtable*>;

struct StageManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StageManager);
    enum class DieType : int32_t
    {
        ArrowFront = 0,
        ArrowBack = 1,
        Elec = 2,
        Zombie = 3,
    };

    static nabrix::Ref<StageManager> instance;

    // Stage records.
    nabrix::Ref<GameMapFiles::StageData> stageData;
    nabrix::Ref<GameMapFiles::ZombieData> zombieData;
    nabrix::Ref<GameMapFiles::ObstacleData> obstacleData;
    nabrix::Ref<GameMapFiles::FenceData> fenceData;
    nabrix::Ref<GameMapFiles::TrapData> trapData;
    nabrix::Ref<GameMapFiles::DoorData> doorData;
    nabrix::Ref<GameMapFiles::SpecialData> specialData;
    nabrix::Ref<GameMapFiles::ItemData> itemData;
    nabrix::Ref<GameMapFiles::TileData> tileData;
    nabrix::Ref<GameMapFiles::CollectionData> collectionData;
    nabrix::Ref<GameMapFiles::CheckPointData> checkPointData;

    // Scene references. The rain's particle system is held as a plain
    // component: its rate and Play are called by name.
    nabrix::Ref<VelmoEngine::Camera> subCamera;
    nabrix::Ref<GameScreens::PopupUI> tipPopup;
    nabrix::Ref<GameScreens::PopupUI> saveDiscPopup;
    nabrix::Ref<SkAnimationManager> skAnimationManager;
    nabrix::Ref<OrderManager> orderManager;
    nabrix::Ref<LoadingManager> loadingManager;
    nabrix::Ref<VelmoEngine::GameObject> background;
    nabrix::Ref<VelmoEngine::GameObject> exit;
    nabrix::Ref<VelmoEngine::GameObject> tipBoard;
    nabrix::Ref<VelmoEngine::GameObject> player;
    nabrix::Ref<VelmoEngine::GameObject> fxBloodArrowLeft;
    nabrix::Ref<VelmoEngine::GameObject> fxBloodArrowRight;
    nabrix::Ref<VelmoEngine::GameObject> fxBloodArrowCenter;
    nabrix::Ref<VelmoEngine::GameObject> fxBloodArrowFront;
    nabrix::Ref<VelmoEngine::GameObject> fxBloodArrowBack;
    nabrix::Ref<VelmoEngine::Component> fxRain;
    nabrix::Ref<VelmoEngine::AudioSource> SFXRain1;
    nabrix::Ref<VelmoEngine::AudioSource> SFXRain2;
    nabrix::Ref<VelmoEngine::AudioSource> SFXThunder1;
    nabrix::Ref<VelmoEngine::AudioSource> SFXThunder2;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> gradations;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> zombies;
    nabrix::Ref<VelmoEngine::GameObject> hiddenTrigger;
    nabrix::Ref<VelmoEngine::AudioClip> WinMaleSound;
    nabrix::Ref<VelmoEngine::AudioClip> WinMaleSound2;
    nabrix::Ref<VelmoEngine::AudioClip> PlayerDieSound;
    nabrix::Ref<VelmoEngine::AudioClip> zombieAttackSound;
    nabrix::Ref<VelmoEngine::GameObject> crow;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Material*>> bgMaterials;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> obstacles;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> fences;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> traps;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> doors;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> specials;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> items;
    nabrix::Ref<VelmoEngine::GameObject> tile;
    nabrix::Ref<VelmoEngine::GameObject> checkpoint;
    nabrix::Ref<VelmoEngine::GameObject> fadeObject;
    nabrix::Ref<VelmoEngine::UI::Image> fadeImage;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> MoveLimitTargets;
    nabrix::Ref<VelmoEngine::Animation> dieByWatcher;
    nabrix::Ref<VelmoEngine::Animation> dieByRunner;
    nabrix::Ref<VelmoEngine::Animation> dieByTanker;
    nabrix::Ref<VelmoEngine::GameObject> fxDieByWatcher;
    nabrix::Ref<VelmoEngine::GameObject> fxDieByRunner;
    nabrix::Ref<VelmoEngine::GameObject> fxDieByTanker;
    nabrix::Ref<GameScreens::ClearModal> clearModal;
    nabrix::Ref<GameScreens::InGameMission> missionInGame;
    nabrix::Ref<VelmoEngine::GameObject> tutorial;
    nabrix::Ref<VelmoEngine::GameObject> pauseButton;

    // Flags and numbers.
    bool isShowPopup;
    bool isShowTip;
    int32_t keyCount;
    nabrix::Ref<nabrix::ArrayOf<float>> limitPos;
    int32_t rangeTrapCount;
    bool isGetCollection;
    nabrix::Ref<System::String> collectionArtKey;
    bool isGameOver;
    bool isGameClear;
    bool isDiePlayer;
    float zombieSpeed;
    float playerSpeed;

    // Scratch values of the load and the builders.
    nabrix::Ref<nabrix::ArrayOf<System::String*>> tempStrings;
    nabrix::Ref<VelmoEngine::GameObject> tempGameObject;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::BoxCollider2D*>> tempCollider;
    nabrix::Ref<nabrix::ArrayOf<Sk2D::sk2dSprite*>> tempSk2dSprites;
    nabrix::Ref<Sk2D::sk2dSprite> tempSk2dSprite;
    nabrix::Ref<Sk2D::sk2dSpriteAnimator> tempSkAnimator;
    nabrix::Ref<nabrix::ArrayOf<Sk2D::sk2dSpriteAnimator*>> tempSkAnimators;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::SpriteRenderer*>> tempSpriteRenderers;
    nabrix::Ref<System::Collections::Hashtable> tempHashTable;
    VelmoEngine::Vector3 tempVector;

    nabrix::Ref<PlayerManager> playerManager;
    nabrix::Ref<PlayerManager> pManager;

    // Registries.
    nabrix::Ref<GameObjectList> zombieList;
    nabrix::Ref<ListOf<GameActors::ZombieManager*>> zombieManagerList;
    nabrix::Ref<ListOf<GameActors::ItemManager*>> citizenItemManagerList;
    nabrix::Ref<GameObjectList> obstacleList;
    nabrix::Ref<BoxList> obstacleBoxList;
    nabrix::Ref<GameObjectList> fenceList;
    nabrix::Ref<BoxList> fenceBoxList;
    nabrix::Ref<GameObjectList> trapList;
    nabrix::Ref<ListOf<GameActors::TrapManager*>> rangeTrapManagerList;
    nabrix::Ref<GameObjectList> doorList;
    nabrix::Ref<BoxList> doorBoxList;
    nabrix::Ref<ListOf<GameActors::SpecialManager*>> specialManagerList;
    nabrix::Ref<GameObjectList> bushList;
    nabrix::Ref<ListOf<CheckPointArea*>> checkPointAreaList;
    nabrix::Ref<ListOf<GameActors::DoorManager*>> fenceDoorManagerList;
    nabrix::Ref<ListOf<GameActors::TrapManager*>> trapManagerList;
    nabrix::Ref<GameObjectList> itemList;
    nabrix::Ref<ListOf<GameActors::KeyCheck*>> keyCheckList;

    // Table views: rows keyed by column name.
    nabrix::Ref<RowList> artHashTableList;
    nabrix::Ref<RowList> clearInfoHashTableList;
    nabrix::Ref<RowList> collectionHashTableList;
    nabrix::Ref<RowList> ingameTipHashTableList;

    void Ctor();
    void Awake();
    void OnDestroy();
    // Builds the scene from the records read by Awake.
    void SetStage();
    void Start();
    // Places the camera's four move-limit targets around a stage of x by y.
    void SetLimitTargetPos(float x, float y);
    // The sorting layer of obj's sprites by its row: "Level10" for row 0 up
    // to "Level1" for row 9; other rows leave them as they are.
    void SetSort(VelmoEngine::GameObject* obj);

    // The builders: one call per record. A record of a footprint, kind,
    // edge list or citizen key that no prefab is made for is skipped with
    // a warning naming it.
    void SetObstacle(GameMapFiles::ObstacleData* obsData);
    void SetTile(GameMapFiles::TileData* tileData);
    void SetFence(GameMapFiles::FenceData* fenceData);
    void SetTrap(GameMapFiles::TrapData* tdata);
    void SetDoor(GameMapFiles::DoorData* dData);
    void SetSpecial(GameMapFiles::SpecialData* speData);
    void SetItem(GameMapFiles::ItemData* idata);
    void SetCollection(GameMapFiles::CollectionData* cdata);
    void SetCheckPoint(GameMapFiles::CheckPointData* cdata);
    void SetTipBoard();
    // Thunder every 30 to 60 (first) and 15 to 30 (second) seconds.
    nabrix::Enumerator CoSFXThunder1();
    nabrix::Enumerator CoSFXThunder2();

    nabrix::ArrayOf<float>* GetLimitPos() { return limitPos; }
    GameObjectList* GetZombies() { return zombieList; }
    void AddZombies(VelmoEngine::GameObject* zombie);
    ListOf<GameActors::ItemManager*>* GetCitizenItemManagers() { return citizenItemManagerList; }
    GameObjectList* GetObstacles() { return obstacleList; }
    void AddObstacles(VelmoEngine::GameObject* obstacle);
    BoxList* GetObstacleBoxs() { return obstacleBoxList; }
    void AddObstacleBoxs(VelmoEngine::BoxCollider2D* col);
    GameObjectList* GetFences() { return fenceList; }
    BoxList* GetFenceBoxs() { return fenceBoxList; }
    GameObjectList* GetTraps() { return trapList; }
    ListOf<GameActors::TrapManager*>* GetRangeTrapManagers() { return rangeTrapManagerList; }
    int32_t GetRangeTrapCount() { return rangeTrapCount; }
    GameObjectList* GetDoors() { return doorList; }
    BoxList* GetDoorBoxs() { return doorBoxList; }
    ListOf<GameActors::DoorManager*>* GetFenceDoorManagers() { return fenceDoorManagerList; }
    GameObjectList* GetBushes() { return bushList; }
    ListOf<CheckPointArea*>* GetCheckPointAreas() { return checkPointAreaList; }
    ListOf<GameActors::SpecialManager*>* GetSpecialManagers() { return specialManagerList; }
    ListOf<GameActors::KeyCheck*>* GetKeyChecks() { return keyCheckList; }
    VelmoEngine::GameObject* GetPlayer() { return player; }
    PlayerManager* GetPlayerManager() { return playerManager; }
    ListOf<GameActors::TrapManager*>* GetTrapManagers() { return trapManagerList; }
    ListOf<GameActors::ZombieManager*>* GetZombieManagers() { return zombieManagerList; }

    // --- loss and win ---
    // Describes the members below; called at the end of the class's
    // description.
    static void DescribeStageEnd(nabrix::ClassBuilder<StageManager>& b);
    // The three ways the player dies; only the first call of a stage counts.
    void GameOver(VelmoEngine::GameObject* zb);
    void GameOver(DieType type);
    // An arrow flying "left", "right", "up" or "down"; any other direction
    // is taken as a hit from the front.
    void GameOver(System::String* dir);
    void GameWin();
    nabrix::Enumerator CoGameOver(DieType dType, VelmoEngine::GameObject* zb);
    nabrix::Enumerator CoHitEffect();
    nabrix::Enumerator Vibrate();
    nabrix::Enumerator CoGameWin();
    // --- end loss and win ---

    // --- clear record ---
    void SetStageClearData(bool m1, bool m2, bool m3);
    // --- end clear record ---

    // --- checkpoints ---
    // Called by Start: the restore of a restart from a checkpoint runs a
    // second later, behind the loading cover the player component shows.
    void StartCheckPoints();
    nabrix::Enumerator ttt();
    void LoadSaveData();
    void CheckPoint();
    nabrix::Enumerator CoCheckPoint();
    void SetShowPopupFalse();
    nabrix::Enumerator CoSetShowPopupFalse();
    // --- end checkpoints ---
};
} // namespace GameStage
NABRIX_DECLARE_ENUM(GameStage::StageManager::DieType);
