#pragma once
// The level editor's state as its file operations read it: the entry
// screen's numbers, the map objects placed on the grid, the grid tiles and
// the editor component with its static lists. The editor's dragging,
// panels and grid building come later; what is here are the fields those
// operations share, the stage file writer, the stage-spot and tile-data
// files, and the editor's loading of a stage-spot document.
#include "Game/MapFiles/StageRecords.h"
#include "Game/ZN/ZNCallback.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Platform/Nabrix/Coroutine.h"

#include <string>
#include <vector>

namespace System::Xml
{
struct XmlDocument;
}
namespace VelmoEngine
{
struct Collider2D;
struct Sprite;
struct SpriteRenderer;
} // namespace VelmoEngine

enum class MAP_OBJECT_DIRECTION : int32_t
{
    Up = 0,
    Right = 1,
    Down = 2,
    Left = 3,
};
NABRIX_DECLARE_ENUM(MAP_OBJECT_DIRECTION);

enum class ZOMBIE_ROTATE_TYPE : int32_t
{
    None = 0,
    Left = 1,
    Right = 2,
    Opposite = 3,
};
NABRIX_DECLARE_ENUM(ZOMBIE_ROTATE_TYPE);

enum class DOOR_DIRECTION : int32_t
{
    none = 0,
    Left = 1,
    Right = 2,
    Up = 3,
    Down = 4,
};
NABRIX_DECLARE_ENUM(DOOR_DIRECTION);

enum class FENCE_TYPE : int32_t
{
    front = 0,
    side = 1,
};
NABRIX_DECLARE_ENUM(FENCE_TYPE);

enum class FENCE_DIRECTION : int32_t
{
    none = 0,
    Left = 1,
    Right = 2,
    Up = 3,
    Down = 4,
};
NABRIX_DECLARE_ENUM(FENCE_DIRECTION);

enum class EDIT_MODE : int32_t
{
    map = 0,
    stage = 1,
};
NABRIX_DECLARE_ENUM(EDIT_MODE);

namespace GameMapFiles
{
using System::String;
struct Tile;
struct StageSpotData;

// One grid cell an object covers.
struct ObjectPosition
{
    NABRIX_CLASS_BODY(ObjectPosition);
    int32_t X;
    int32_t Y;
};

struct MapObject : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MapObject);
    static nabrix::Ref<nabrix::ArrayOf<String*>> directionTypes;
    nabrix::Ref<nabrix::ArrayOf<ObjectPosition>> positions; // the first is the anchor cell
    nabrix::Ref<String> assetName;
    nabrix::Ref<String> filename;
    nabrix::Ref<String> artKey;
    nabrix::Ref<String> collectionName;
    // Engine sprites a prefab offers; the one named `assetName` is shown.
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Sprite*>> sprites;
    nabrix::Ref<VelmoEngine::SpriteRenderer> spriteRenderer;
    nabrix::Ref<Sk2D::sk2dSprite> sprite;
    nabrix::Ref<VelmoEngine::Component> boxCollider;
    int32_t sizeX;
    int32_t sizeY;
    bool isSelected;
    bool isRightButtonSelected;
    bool isCopied;
    bool isHiddenObject;
    bool isReselected;
    nabrix::Ref<MapObject> copiedMapObject;
    MAP_OBJECT_DIRECTION mapObjectDirection;
    int32_t objectID;
    nabrix::Ref<VelmoEngine::Component> sk2dCamera;

    void Ctor();
    static void StaticCtor();
    // The anchor cell as the files write it, "x,y".
    String* AnchorCell();

    // The mouse: press picks the object up (left Alt: an obstacle-kind copy
    // follows the mouse instead), drag moves it, release drops it onto the
    // highlighted tiles, a right click marks it.
    void Awake();
    void OnMouseDown();
    void OnMouseDrag();
    void OnMouseUp();
    void OnMouseOver();
    void Update();
    void Flip();
    void RotateLeft();
    void RotateRight();
    // The mouse's point in the world, at this object's z.
    VelmoEngine::Vector3 MouseWorldPosition();
    // Whether the drop placed the object (tiles were highlighted).
    bool DropOnHighlightedTiles();
    bool IsFence();
};

struct Player : MapObject
{
    NABRIX_CLASS_BODY(Player);
    void OnMouseUp();
};

struct Target : MapObject
{
    NABRIX_CLASS_BODY(Target);
    void OnMouseUp();
};

struct CheckPoint : MapObject
{
    NABRIX_CLASS_BODY(CheckPoint);
    void OnMouseUp();
};

struct Collection : MapObject
{
    NABRIX_CLASS_BODY(Collection);
    void OnMouseUp();
};

struct Obstacle : MapObject
{
    NABRIX_CLASS_BODY(Obstacle);
    nabrix::Ref<String> direction;
    void Ctor();
    void Flip();
    void OnMouseUp();
};

struct Weapon : MapObject
{
    NABRIX_CLASS_BODY(Weapon);
    nabrix::Ref<String> type;
    nabrix::Ref<String> realItemArtKey;
    void OnMouseUp();
};

struct DoorKey : MapObject
{
    NABRIX_CLASS_BODY(DoorKey);
    nabrix::Ref<String> type;
    int32_t setCount;
    void OnMouseUp();
    void OnDestroy();
};

struct SpecialTile : MapObject
{
    NABRIX_CLASS_BODY(SpecialTile);
    nabrix::Ref<String> type;
    int32_t setCount;
    nabrix::Ref<SpecialTile> pairTile;
    nabrix::Ref<Sk2D::sk2dTextMesh> setTextPrefab;
    nabrix::Ref<Sk2D::sk2dTextMesh> setTextMesh;
    void Ctor();
    void SetSpecialTile(String* _type, int32_t _setCount);
    void Awake();
    void Update();
    void OnMouseUp();
    // The set number's label: "N_IN" / "N_OUT" green for one-way, "N" red
    // for two-way; a bush has none.
    void SetSetCount();
};

struct Trap : MapObject
{
    NABRIX_CLASS_BODY(Trap);
    nabrix::Ref<String> type;
    int32_t setCount;
    int32_t openCount;
    int32_t closeCount;
    bool hasButton;
    nabrix::Ref<Trap> buttonPrefab;
    nabrix::Ref<Trap> button;
    nabrix::Ref<String> direction;
    void Ctor();
    void Awake();
    void Update();
    void OnMouseUp();
    // Stores the trap's fields; a trap with a button makes it on its own spot.
    void SetTrap(String* _type, int32_t _setCount, int32_t _openCount, int32_t _closeCount,
                 String* _direction, bool _hasButton);
};

struct Door : MapObject
{
    NABRIX_CLASS_BODY(Door);
    static nabrix::Ref<nabrix::ArrayOf<String*>> doorTypes;
    nabrix::Ref<String> type;
    DOOR_DIRECTION doorDirection;
    int32_t setCount;
    int32_t openCount;
    int32_t closeCount;
    nabrix::Ref<DoorKey> keyPrefab;
    nabrix::Ref<DoorKey> key;
    float initPosX;
    float initPosY;
    float initPosZ;
    nabrix::Ref<VelmoEngine::Component> sk2dCam;
    void Ctor();
    static void StaticCtor();
    String* GetDoorDirectionToString();
    void Awake();
    void OnMouseDown();
    void OnMouseDrag();
    void OnMouseUp();
    void Update();
    void OnDestroy();
    void SetDoor(String* _type, int32_t _setCount, int32_t _openCount, int32_t _closeCount);
};

struct Fence : MapObject
{
    NABRIX_CLASS_BODY(Fence);
    FENCE_TYPE fenceType;
    FENCE_DIRECTION fenceDirection;
    String* GetFenceDirectionToString();
    void SetFenceDirection(String* direction);
    void Awake();
};

struct Zombie : MapObject
{
    NABRIX_CLASS_BODY(Zombie);
    static nabrix::Ref<nabrix::ArrayOf<String*>> zombieTypes;
    nabrix::Ref<String> type;
    nabrix::Ref<String> direction;
    ZOMBIE_ROTATE_TYPE rotateType;
    int32_t setCount;
    nabrix::Ref<Zombie> trigger;
    nabrix::Ref<ListOf<Tile*>> bossZombieTileList;
    int32_t bossPlaced;
    void Ctor();
    static void StaticCtor();
    void SetZombie(String* _type, String* _direction, ZOMBIE_ROTATE_TYPE _rotateType, int32_t _setCount);
    void Awake();
    void Update();
    void OnMouseDown();
    void OnMouseDrag();
    void OnMouseUp();
    // The label of a hidden zombie or trigger (its first text mesh).
    void SetLabel(String* text);
    // Holds the zombie's line renderer and waits a frame at a time for
    // ever; nothing starts it, the patrol line is drawn by Update.
    nabrix::Enumerator Co_DrawBossZombieLine();
};

struct Tile : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Tile);
    int32_t _x;
    int32_t _y;
    nabrix::Ref<String> type;
    nabrix::Ref<String> assetName;
    nabrix::Ref<String> direction;
    nabrix::Ref<String> artKey;
    int32_t setCount;
    nabrix::Ref<Sk2D::sk2dSprite> sprite;
    bool isHighLighted;
    bool isHiddenObjHiLighted;
    bool isMapObjectEntered;
    bool isMapObjectPlaced;
    bool isHiddenMapObjectPlaced;
    bool canSelect;
    bool isSelected;
    nabrix::Ref<VelmoEngine::Component> mapObjectCollider;
    nabrix::Ref<MapObject> mapObject;
    nabrix::Ref<VelmoEngine::GameObject> fenceFrontPrefab;
    nabrix::Ref<VelmoEngine::GameObject> fenceSidePrefab;
    nabrix::Ref<ListOf<Fence*>> fences;
    nabrix::Ref<VelmoEngine::GameObject> doorFrontPrefab;
    nabrix::Ref<VelmoEngine::GameObject> doorSidePrefab;
    nabrix::Ref<ListOf<Door*>> doors;
    nabrix::Ref<VelmoEngine::GameObject> border;
    nabrix::Ref<VelmoEngine::GameObject> fence;
    nabrix::Ref<VelmoEngine::GameObject> door;

    void Ctor();
    void Awake();
    int32_t get_X() { return _x; }
    int32_t get_Y() { return _y; }
    void set_X(int32_t value);
    void set_Y(int32_t value);
    // A cell's distance from the grid's first cell on one axis (the
    // centring shift is not applied).
    float ConvertToXPos(int32_t x) { return (float)x * 0.32f; }
    float ConvertToYPos(int32_t y) { return (float)y * 0.32f; }
    // Puts the tile on the cell; the type is not used.
    void SetTile(int32_t x, int32_t y, String* type);
    // Back to idle: no highlight, nothing placed, no dragged collider.
    void InitTile();
    // Selects the tile when it may be selected and nothing stands on it:
    // yellow, and the tile returned; otherwise null and nothing changes.
    Tile* Selected();
    void SetColor(VelmoEngine::Color color);
    // Moves the tile so that a scaleX x scaleY grid is centred on its parent.
    void AdjustMapSize(int32_t scaleX, int32_t scaleY);
    bool CheckFenceAvailable(FENCE_DIRECTION direction);
    bool CheckDoorAvailable(DOOR_DIRECTION direction);
    // A fence (door) on an edge of the tile; nothing (null) when the edge
    // is taken or the tile holds four.
    void AddFence(FENCE_DIRECTION direction, String* filename);
    Door* AddDoor(DOOR_DIRECTION direction, String* type, int32_t setCount);
    void DoHighLight();
    void UndoHighLight();
    void DoHilightForMapObjectPlaced();
    void Deselecte();
    void OnMouseDown();
    // The dragged object's collider reaches the tile through trigger
    // messages; each frame the tile is entered while the object's centre
    // lies within half a tile of its own.
    void OnTriggerEnter2D(VelmoEngine::Collider2D* collider);
    void OnTriggerStay2D(VelmoEngine::Collider2D* collider);
    void OnTriggerExit2D(VelmoEngine::Collider2D* collider);
    void Update();
    void UndoHilightForMapObjectPlaced();
    void RemoveFence(FENCE_DIRECTION direction);
    void RemoveDoor(DOOR_DIRECTION direction);
    void Flip();
};

struct TileFactory : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TileFactory);
    nabrix::Ref<Tile> tilePrefab;
    nabrix::Ref<ListOf<Tile*>> tiles;
    nabrix::Ref<nabrix::ArrayOf<Sk2D::sk2dSpriteCollectionData*>> tileCollectionList;

    void Ctor();
    int32_t IndexOfTilesFromPosition(int32_t x, int32_t y);
    // A W x H grid of plain floor tiles, column by column, bottom to top.
    void CreateTiles(int32_t scaleX, int32_t scaleY, String* type);
    // The tile shows the art key's sprite from the episode's "bg" or "deco"
    // collection of tileCollectionList.
    Tile* SetTileSprite(Tile* tile, String* episode, String* artKey);
    // The highlighted tiles in grid order; null when there are none.
    ListOf<Tile*>* GetHilightedTiles();
    ListOf<Tile*>* GetHilightedTilesForHiddenObj();
    Tile* GetTileFromPosition(int32_t x, int32_t y);
    // Highlights the tiles an object of sizeX x sizeY would cover, from the
    // tiles its centre has entered.
    void SetTileHilight(int32_t sizeX, int32_t sizeY, float positionX, float positionY);
};

// The editor's object factory: map objects made from the sprite prefab
// with the art of an episode's sprite collections, and the hidden zombie
// and trigger prefabs.
struct MapObjectContainer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MapObjectContainer);
    nabrix::Ref<VelmoEngine::GameObject> sprite;
    nabrix::Ref<VelmoEngine::GameObject> objectImage;
    nabrix::Ref<nabrix::ArrayOf<Sk2D::sk2dSpriteCollectionData*>> spriteCollections_ep1;
    nabrix::Ref<nabrix::ArrayOf<Sk2D::sk2dSpriteCollectionData*>> spriteCollections_ep2;
    nabrix::Ref<nabrix::ArrayOf<Sk2D::sk2dSpriteCollectionData*>> spriteCollections_ep3;
    nabrix::Ref<nabrix::ArrayOf<Sk2D::sk2dSpriteCollectionData*>> spriteCollections_ep4;
    nabrix::Ref<Zombie> hiddenZombie;
    nabrix::Ref<Zombie> hiddenZombieTrigger;
    nabrix::Ref<VelmoEngine::GameObject> sk2dCam;
    // The screen point where new objects appear: the screen's centre.
    float initPosX;
    float initPosY;
    float initPosZ;
    // The prefabs of the prefab operations.
    nabrix::Ref<nabrix::ArrayOf<Obstacle*>> mapObjects;
    nabrix::Ref<Player> player;
    nabrix::Ref<Target> target;
    nabrix::Ref<Zombie> zombie;
    nabrix::Ref<nabrix::ArrayOf<Trap*>> traps; // trap, swamp or range, button
    nabrix::Ref<DoorKey> doorKey;
    nabrix::Ref<nabrix::ArrayOf<SpecialTile*>> specialTiles;
    nabrix::Ref<nabrix::ArrayOf<Weapon*>> weapons;
    // Start adds the first episode's collections.
    nabrix::Ref<ListOf<nabrix::ArrayOf<Sk2D::sk2dSpriteCollectionData*>*>> spriteCollectionList;

    void Awake();
    // A new map object of class `kind` showing the first sprite whose name
    // contains spriteName, from the episode's first collection whose name
    // contains collectionName; art key, collection, file name and size from
    // the art table. Always made.
    MapObject* CreateGameObject(System::Type* kind, String* episode, String* collectionName,
                                String* spriteName);
    MapObject* CreateGameObjectFromKey(System::Type* kind, String* episode, String* collectionName,
                                       String* artKey);
    template <class T> T* Create(String* episode, String* collectionName, String* spriteName)
    {
        return nabrix::Cast<T>(
            CreateGameObject(VelmoEngine::TypeOf<T>().Get(), episode, collectionName, spriteName));
    }
    template <class T> T* CreateFromKey(String* episode, String* collectionName, String* artKey)
    {
        return nabrix::Cast<T>(
            CreateGameObjectFromKey(VelmoEngine::TypeOf<T>().Get(), episode, collectionName, artKey));
    }
    Zombie* CreateHiddenZombieTrigger();
    Zombie* CreateHiddenZombie();

    // The prefab operations: a clone of the scene's prefab of the kind,
    // placed at the screen centre (a special tile stays where its prefab
    // is). Nothing in the editor calls them.
    Obstacle* CreateMapObject(String* name); // null when no prefab is named so
    Player* CreatePlayer();
    Zombie* CreateZombie();
    Target* CreateTarget();
    DoorKey* CreateDoorKey();
    // "trap", "swamp" or "range", or a type with "_button"; another type is an error.
    Trap* CreateTrap(String* type);
    // "oneway", "oneway_exit", "twoway", "twoway_two" or "bush"; another type is an error.
    SpecialTile* CreateSpecialTile(String* type);
    Weapon* CreateWeapon(String* assetName);
    DoorKey* SetDoorKey(DoorKey* key);
    Weapon* SetWeapon(Weapon* weapon);
    // At the screen centre at z -5, hidden.
    Zombie* SetHiddenZombie(Zombie* zo);
    Zombie* SetHiddenZombieTrigger(Zombie* zo);
    // The sprite names of the episode's ("ep1" to "ep4") first collection
    // whose name holds the episode and the collection name; null when it
    // has none. Another episode, or no such collection, is an error.
    ListOf<String*>* GetSpriteNameList(String* episode, String* collectionName);
    // The palette's preview at (125, H - 280).
    void MakdObjectImage(String* episode, String* collectionName, String* artKey);
    void Start();
    Tile* SetSpecialTile(Tile* tile, String* type);
    // The screen point where new objects appear, in the world.
    VelmoEngine::Vector3 SpawnPoint();
    MapObject* SetPlayer(MapObject* player) { return SetAtSpawnPoint(player); }
    MapObject* SetTarget(MapObject* target) { return SetAtSpawnPoint(target); }
    MapObject* SetZombie(MapObject* zombie) { return SetAtSpawnPoint(zombie); }
    MapObject* SetMapObject(MapObject* obstacle) { return SetAtSpawnPoint(obstacle); }
    MapObject* SetTrap(MapObject* trap) { return SetAtSpawnPoint(trap); }
    MapObject* SetAtSpawnPoint(MapObject* object);

    // Art keys of the art table for the panels' lists; null when none match.
    static ListOf<String*>* GetSpriteKeyList(String* episode, String* collectionName);
    static ListOf<String*>* GetSpriteKeyList(String* episode, String* collectionName, String* type);
    static ListOf<String*>* GetSpriteKeyListFromType(String* episode, String* collectionName,
                                                     String* dataType);
    // The panel's preview of an art key at a screen point.
    void MakdObjectImage(String* episode, String* collectionName, String* artKey, float posX, float posY);
};

// An empty companion of the object factory, kept for the scenes that carry it.
struct MapObjectFactory : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MapObjectFactory);
    void Start() {}
    void Update() {}
};

// The editor's entry screen: the numbers typed there and the document
// chosen to open.
struct LevelAndScaleMaker : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(LevelAndScaleMaker);
    static nabrix::Ref<LevelAndScaleMaker> instance;
    static bool isEditMode;
    int32_t stageLevel;
    int32_t episodeNumber;
    int32_t scaleX;
    int32_t scaleY;
    nabrix::Ref<String> episodeText;
    nabrix::Ref<String> xmlDocToLoad; // the document's text; null for a new map
    EDIT_MODE editMode;
    static nabrix::Ref<String> stageLevelText;
    nabrix::Ref<String> scaleXText;
    nabrix::Ref<String> scaleYText;
    bool showBorder;
    nabrix::Ref<String> stageLevelTextToLoad;
    nabrix::Ref<String> episodeLevelTextToLoad;
    // A button has sent the screen on to the editor this frame.
    bool enteringEditor;
    // Why the last press was refused; shown until the next press.
    nabrix::Ref<String> noticeText;

    void Ctor();
    void Awake();
    void Start();
    void OnGUI();
    // The buttons' actions, as OnGUI takes them.
    void GoToMapEditor();
    void GoToStageEditor();
    void PressLoad();
    void PressLoadStageMode();
    // The stage (stage-spot) document's text, or null.
    String* LoadXml();
    String* LoadXmlForStageMode();
    // The episodes the game has, from the episode table (loaded when the
    // editor has not loaded it yet); empty when the table cannot be read.
    static std::vector<int32_t> KnownEpisodes();
    // The refusal of an episode the game does not have, or empty.
    static std::string EpisodeRefusal(int32_t episode);
    // Refuses the press: the notice on screen and an error in the log.
    void Refuse(const std::string& why);
};

// Draws a notice in white on a dark panel: from (W/2 - 300, H/2 - 200)
// where it fits, moved, wrapped and made smaller where it would leave the
// screen. Returns the panel.
VelmoEngine::Rect DrawEditorNotice(String* text);

struct MapEditorManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MapEditorManager);
    static constexpr int32_t kMaxStageSpots = 256;        // a stage-spot file holds no more
    static constexpr int32_t kMaxSpotFileBytes = 1 << 20; // nor more bytes

    static nabrix::Ref<TileFactory> tileFactory;
    static bool canSelectTile;
    static bool isSaved;
    static nabrix::Ref<MapObject> SelectedMapObject;
    static nabrix::Ref<MapObject> rightButtonSelectedMapObject;
    static nabrix::Ref<ListOf<MapObject*>> placedMapObjects;
    static bool isStartPosition;
    static bool isEndPosition;
    static bool canMakeBossZombie;
    static nabrix::Ref<MapObject> createdPlayer;
    static nabrix::Ref<MapObject> createdTarget;
    static nabrix::Ref<ListOf<Zombie*>> zombieList;
    static nabrix::Ref<ListOf<Obstacle*>> obstacleList;
    static nabrix::Ref<ListOf<Trap*>> trapList;
    static nabrix::Ref<ListOf<DoorKey*>> doorKeyList;
    static nabrix::Ref<ListOf<SpecialTile*>> specialTileList;
    static nabrix::Ref<ListOf<Weapon*>> weaponList;
    static nabrix::Ref<ListOf<Collection*>> collectionList;
    static nabrix::Ref<ListOf<CheckPoint*>> checkPointList;
    // Every door with a key made with "Make Door And Key" or loaded: a door
    // stands only in its tile's list, so the save finds one left off the
    // grid here.
    static nabrix::Ref<ListOf<Door*>> madeDoorList;
    static nabrix::Ref<Tile> selectedTile;
    static nabrix::Ref<MapObject> justCreatedMapObject;
    static nabrix::Ref<MapObjectContainer> mapObjectContainer;
    static bool show;
    static bool weaponShow;
    static bool realItemShow;
    static bool canMakeHiddenZombie;
    static bool canChangeCameraSize;
    static bool bDown;
    static bool bUp;
    static nabrix::Ref<VelmoEngine::Component> sk2dCam; // the editor camera (sk2dCamera)
    // A tile's sprite changed since the tile types were last derived.
    static bool tileSpritesChanged;
    // Counts every change of placedMapObjects' members (drops, deletions, Init).
    static int32_t placedVersion;
    static float cameraSize;
    static constexpr int32_t kMaxLoaderElements = 4096; // of one kind in a stage document

    nabrix::Ref<Sk2D::sk2dTextMesh> textMesh;
    nabrix::Ref<ListOf<StageSpotData*>> stageSpotDataList;
    nabrix::Ref<String> filePath;
    bool isLoad;
    nabrix::Ref<String> noticeText;
    bool isNotice;
    float time;
    bool isFileExist;
    bool enableSetting, enableZombie, enableObstacle, enableTrap, enableItem, enableSpecial, enableFence,
        enableDoor, enableTile, enableCollection;
    bool isMenuButtonSelected;
    // panel inputs
    int32_t zombieTypeSelelction, directionSelection, zombieRotateTypeSelection;
    int32_t hiddenZombieTypeSelelction, hiddenDirectionSelection, hiddenZombieRotateTypeSelection;
    nabrix::Ref<String> assetNameText;
    VelmoEngine::Vector2 scrollViewVector;
    int32_t indexNumber;
    int32_t trapTypeNum;
    nabrix::Ref<nabrix::ArrayOf<String*>> trapTypes;
    int32_t trapDirectionNum;
    nabrix::Ref<String> trapDirectionText;
    nabrix::Ref<String> openNumText;
    nabrix::Ref<String> closeNumText;
    bool hasTrapButton;
    int32_t itemTypeNum, preItemTypeNum;
    VelmoEngine::Vector2 weaponScrollViewVector, realScrollViewVector;
    int32_t weaponIndexNumber, realIndexNumber;
    nabrix::Ref<String> weaponAssetNameText;
    nabrix::Ref<String> realAssetNameText;
    bool isFakeItem;
    int32_t specialTileTypeNum;
    nabrix::Ref<nabrix::ArrayOf<String*>> specialTypes;
    bool isfenceDirectionLeft, isfenceDirectionRight, isfenceDirectionUp, isfenceDirectionDown;
    bool fenceShow;
    nabrix::Ref<String> fenceNameString;
    int32_t fenceIndexNumber;
    VelmoEngine::Vector2 fenceViewVector;
    bool isDoorDirectionLeft, isDoorDirectionRight, isDoorDirectionUp, isDoorDirectionDown;
    int32_t doorTypeNum;
    nabrix::Ref<String> doorOpenNumText;
    nabrix::Ref<String> doorCloseNumText;
    int32_t doorDirectionNum;
    bool tileShow;
    nabrix::Ref<String> tileArtKey;
    int32_t tileIndex;
    VelmoEngine::Vector2 tileScrollViewVector;
    nabrix::Ref<String> collectionArtKey;
    VelmoEngine::Vector2 collectionScrollVector;
    int32_t collectionIndex;
    bool collectionScrollShow;
    // stage-spot inputs
    nabrix::Ref<String> spotID;
    nabrix::Ref<String> stageID;
    int32_t stageType;
    int32_t stagePrerequisiteType;
    nabrix::Ref<String> stagePrerequisiteValue;
    // The stage document the loaders read, parsed once per load.
    nabrix::Ref<System::Xml::XmlDocument> stageDocument;

    void Ctor();
    // Clears the editor's static state (every list new and empty).
    static void Init();

    // ---- files
    String* MakeFilePath(String* type);
    void Save();
    void SaveStageMode();
    void SaveTileData();
    // An editor document by resource name ("StageData/StageSpotData_1"): the
    // copy the editor wrote under the documents folder, else the shipped one.
    static String* LoadEditorDocument(String* resourceName);

    // ---- loading
    void Start();
    void OnDataLoaded(bool isSuccess);
    nabrix::Enumerator LoadAll(ZN::ZNCallbackOnFinish* successCallback);
    nabrix::Enumerator Load();
    nabrix::Enumerator Co_Load();
    nabrix::Enumerator LoadEpi();
    nabrix::Enumerator LoadTiles();
    nabrix::Enumerator LoadPlayer();
    nabrix::Enumerator LoadTarget();
    nabrix::Enumerator LoadCheckPoint();
    nabrix::Enumerator LoadZombie();
    nabrix::Enumerator LoadObstacle();
    nabrix::Enumerator LoadTrap();
    nabrix::Enumerator LoadFence();
    nabrix::Enumerator LoadDoor();
    nabrix::Enumerator LoadSpecialTile();
    nabrix::Enumerator LoadWeapon();
    nabrix::Enumerator LoadTileData();
    nabrix::Enumerator LoadCollectionData();
    String* FindFileName(String* artKey);
    String* FindCollectionName(String* artKey);
    // Lifts the selected object off its tiles when it was placed.
    static void CheckPlacedMapObjectReselected();
    void LoadStageMode();
    void LoadEpisode();
    void LoadStageScale();
    void LoadStageSpot();

    // ---- art table and grid
    static String* FindArtKey(String* fileName);
    static String* FindArtTypeName(String* artKey);
    static void DoHilightPlacedMapObjects();
    static void DeselectAllTiles();

    void Reset();
    void OnLevelWasLoaded(int32_t level);
    nabrix::Enumerator Co_Start();

    // ---- the frame
    void Awake();
    void Update();
    void CheckMenuActivated();
    static void CheckCanSelectTile();
    static bool IsThereSelectedTile();
    void DeselectTilesButSelected();
    void CheckTileType();
    static void MoveCam();
    static void DeleteMapObject(VelmoEngine::GameObject* mapObject, bool isReselect);
    static void DeleteMapObject(VelmoEngine::GameObject* mapObject) { DeleteMapObject(mapObject, false); }
    bool IsPressed(int32_t key);
    bool CheckFileExist(String* type);
    // A notice in the middle of the screen for about two seconds.
    void Notice(const char* text);

    // ---- the interface
    void OnGUI();
    void GUIMenu();
    void GUIMakeStartPosition();
    void GUIMakeEndPosition();
    void GUIMakeCheckPoint();
    void GUIMakeZombie();
    void GUIMakeHiddenZombie();
    void GUIMakeObstacle();
    void GUIMakeTrap();
    void GUIMakeWeapon();
    void GUIMakeSpecialTile();
    void GUIMakeFence();
    void GUIMakeDoor();
    void GUIMakeTile();
    void GUIMakeCollection();
    void GUIPlayButton();
    void GUISaveButton();
    void GUINotice();
    void GUIDeleteButton();
    void GUICameraZoomSlider();
    void GUIResetButton();
    void GUIMakeStageSpot();
    void GUIStageSpotSave();
    // The drop-down key list of the panels.
    void GUIScrollView(VelmoEngine::Rect dropDownRect, ListOf<String*>* stringList, bool& scrollShow,
                       VelmoEngine::Vector2& scrollVector, int32_t& indexNum, nabrix::Ref<String>& nameText,
                       float objImgPosX, float objImgPosY, String* collectionName);
    // The panels' actions, as their buttons take them.
    void MakeZombie();
    void MakeTrigger();
    void MakeHiddenZombie();
    void MakeTrap();
    void MakeSpecialTile();
    void MakeDoorAndKey();
    // The selected tile's fences follow the four direction toggles.
    void MirrorFenceToggles();
    // Makes a spot on the selected tile; null when the prerequisite value is no number.
    StageSpotData* MakeStageSpot();
    // The open and close counts of a field: -1 when empty, below 1 or no whole number.
    static int32_t CountOf(String* text);

private:
    // Writes the document to filePath; isSaved on success.
    bool SaveDocument(const std::string& xml);
    void DrawSaveDialog(const char* type, bool stageMode);
};
} // namespace GameMapFiles
