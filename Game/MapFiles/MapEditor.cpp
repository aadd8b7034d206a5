/*
 * Registers the map editor's object, tile and factory classes with the runtime, gives them their
 * start values, and runs the entry screen that leads to the "MapEditor" scene. On that screen a
 * button checks the typed texts or loads a stored document; on success it leaves numbers, episode
 * key and mode in the LevelAndScaleMaker record, sets enteringEditor and changes the scene. The
 * record survives the change and is reached through its static instance. CreateTiles later takes
 * the border switch and the episode key from it to build the grid, which IndexOfTilesFromPosition
 * searches by cell.
 */
#include "Game/MapFiles/MapEditor.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/MapFiles/DecimalText.h"
#include "Game/MapFiles/MapFileText.h"
#include "Game/ZN/ZNHelpers.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/Xml.h"

using GameMapFiles::CheckPoint;
using GameMapFiles::Collection;
using GameMapFiles::Door;
using GameMapFiles::DoorKey;
using GameMapFiles::DrawEditorNotice;
using GameMapFiles::Fence;
using GameMapFiles::LevelAndScaleMaker;
using GameMapFiles::ListOf;
using GameMapFiles::MapEditorManager;
using GameMapFiles::MapObject;
using GameMapFiles::MapObjectContainer;
using GameMapFiles::MapObjectFactory;
using GameMapFiles::NumberSpaces;
using GameMapFiles::ObjectPosition;
using GameMapFiles::Obstacle;
using GameMapFiles::ParseDecimalInt32;
using GameMapFiles::Player;
using GameMapFiles::SpecialTile;
using GameMapFiles::Target;
using GameMapFiles::Tile;
using GameMapFiles::TileFactory;
using GameMapFiles::Trap;
using GameMapFiles::Weapon;
using GameMapFiles::Zombie;
using System::String;
using VelmoEngine::Color;
using VelmoEngine::Vector3;

namespace
{
using MapFileText::S;

} // namespace

// The values run clockwise from Up = 0. The door and fence directions are numbered differently (1
// is Right here but Left there), so a number from one must not be cast to the other.
NABRIX_DEFINE_ENUM(MAP_OBJECT_DIRECTION, "Game", "", "MAP_OBJECT_DIRECTION")
{
    b.Value("Up", 0);
    b.Value("Right", 1);
    b.Value("Down", 2);
    b.Value("Left", 3);
}

NABRIX_DEFINE_ENUM(ZOMBIE_ROTATE_TYPE, "Game", "", "ZOMBIE_ROTATE_TYPE")
{
    b.Value("None", 0);
    b.Value("Left", 1);
    b.Value("Right", 2);
    b.Value("Opposite", 3);
}

// Must keep the same numbers as FENCE_DIRECTION: EdgeWord turns both into words from the bare
// number.
NABRIX_DEFINE_ENUM(DOOR_DIRECTION, "Game", "", "DOOR_DIRECTION")
{
    b.Value("none", 0);
    b.Value("Left", 1);
    b.Value("Right", 2);
    b.Value("Up", 3);
    b.Value("Down", 4);
}

NABRIX_DEFINE_ENUM(FENCE_TYPE, "Game", "", "FENCE_TYPE")
{
    b.Value("front", 0);
    b.Value("side", 1);
}

NABRIX_DEFINE_ENUM(FENCE_DIRECTION, "Game", "", "FENCE_DIRECTION")
{
    b.Value("none", 0);
    b.Value("Left", 1);
    b.Value("Right", 2);
    b.Value("Up", 3);
    b.Value("Down", 4);
}

NABRIX_DEFINE_ENUM(EDIT_MODE, "Game", "", "EDIT_MODE")
{
    b.Value("map", 0);
    b.Value("stage", 1);
}

NABRIX_DEFINE_VALUETYPE(ObjectPosition, "Game", "", "ObjectPosition")
{
    b.Field<&ObjectPosition::X>("X");
    b.Field<&ObjectPosition::Y>("Y");
}

// ---------------------------------------------------------------- map objects

nabrix::Ref<nabrix::ArrayOf<String*>> MapObject::directionTypes;

// Members registered with Virtual can be replaced by the kinds below through Override. Update is a
// plain Method, so a kind with its own Update registers a separate method of that name instead of
// overriding this one.
NABRIX_DEFINE_CLASS(MapObject, VelmoEngine::ScriptBehaviour, "Game", "", "MapObject")
{
    b.StaticField("directionTypes", &MapObject::directionTypes);
    b.Field<&MapObject::positions>("positions");
    b.Field<&MapObject::assetName>("assetName");
    b.Field<&MapObject::filename>("filename");
    b.Field<&MapObject::artKey>("artKey");
    b.Field<&MapObject::collectionName>("collectionName");
    b.Field<&MapObject::sprites>("sprites");
    b.Field<&MapObject::spriteRenderer>("spriteRenderer");
    b.Field<&MapObject::sprite>("sprite");
    b.Field<&MapObject::boxCollider>("boxCollider");
    b.Field<&MapObject::sizeX>("sizeX");
    b.Field<&MapObject::sizeY>("sizeY");
    b.Field<&MapObject::isSelected>("isSelected");
    b.Field<&MapObject::isRightButtonSelected>("isRightButtonSelected");
    b.Field<&MapObject::isCopied>("isCopied");
    b.Field<&MapObject::isHiddenObject>("isHiddenObject");
    b.Field<&MapObject::isReselected>("isReselected");
    b.Field<&MapObject::copiedMapObject>("copiedMapObject");
    b.Field<&MapObject::mapObjectDirection>("mapObjectDirection");
    b.Field<&MapObject::objectID>("objectID");
    b.Field<&MapObject::sk2dCamera>("sk2dCamera", nabrix::kFieldAttrPrivate);
    b.Constructor<&MapObject::Ctor>();
    b.ClassConstructor(&MapObject::StaticCtor);
    b.Virtual<&MapObject::Awake>("Awake");
    b.Virtual<&MapObject::OnMouseDown>("OnMouseDown");
    b.Virtual<&MapObject::OnMouseDrag>("OnMouseDrag");
    b.Virtual<&MapObject::OnMouseUp>("OnMouseUp");
    b.Virtual<&MapObject::OnMouseOver>("OnMouseOver");
    b.Virtual<&MapObject::Flip>("Flip");
    b.Method<&MapObject::Update>("Update");
    b.Method<&MapObject::RotateLeft>("RotateLeft");
    b.Method<&MapObject::RotateRight>("RotateRight");
}

// The kinds with their own Ctor call this one first and then set their values, so the more derived
// class has the last word.
void MapObject::Ctor()
{
    ScriptBehaviour::Ctor();
    mapObjectDirection = MAP_OBJECT_DIRECTION::Up;
}

// The words stand in the order left, right, up, down, which is not the order of
// MAP_OBJECT_DIRECTION: index 0 is "left" while value 0 is Up. An enum value therefore cannot
// serve as an index here.
void MapObject::StaticCtor()
{
    directionTypes = nabrix::ArrayOf<String*>::New(4);
    const char* words[] = {"left", "right", "up", "down"};
    for (int32_t i = 0; i < 4; ++i)
        (*directionTypes)[i] = S(words[i]);
}

// The object's first cell as "x,y" without a space: X 3 and Y 5 give "3,5". Element 0 is read with
// no length test here, so the object must have at least one position.
String* MapObject::AnchorCell()
{
    ObjectPosition anchor = (*nabrix::Checked(positions.Get()))[0];
    return ZN::Str(std::to_string(anchor.X) + "," + std::to_string(anchor.Y));
}

// Opens the class definition of one kind of map object, with MapObject as its base and the C++
// name as the registered name. The braces after each use list only what the kind adds or
// overrides.
#define MAP_KIND_(T) NABRIX_DEFINE_CLASS(T, MapObject, "Game", "", #T)
MAP_KIND_(Player)
{
    b.Override<&Player::OnMouseUp>("OnMouseUp");
}
MAP_KIND_(Target)
{
    b.Override<&Target::OnMouseUp>("OnMouseUp");
}
MAP_KIND_(CheckPoint)
{
    b.Override<&CheckPoint::OnMouseUp>("OnMouseUp");
}
MAP_KIND_(Collection)
{
    b.Override<&Collection::OnMouseUp>("OnMouseUp");
}

MAP_KIND_(Obstacle)
{
    b.Field<&Obstacle::direction>("direction");
    b.Constructor<&Obstacle::Ctor>();
    b.Override<&Obstacle::Flip>("Flip");
    b.Override<&Obstacle::OnMouseUp>("OnMouseUp");
}

void Obstacle::Ctor()
{
    MapObject::Ctor();
    direction = S("right");
}

MAP_KIND_(Weapon)
{
    b.Field<&Weapon::type>("type");
    b.Field<&Weapon::realItemArtKey>("realItemArtKey");
    b.Override<&Weapon::OnMouseUp>("OnMouseUp");
}

MAP_KIND_(DoorKey)
{
    b.Field<&DoorKey::type>("type");
    b.Field<&DoorKey::setCount>("setCount");
    b.Override<&DoorKey::OnMouseUp>("OnMouseUp");
    b.Method<&DoorKey::OnDestroy>("OnDestroy");
}

MAP_KIND_(SpecialTile)
{
    b.Field<&SpecialTile::type>("type");
    b.Field<&SpecialTile::setCount>("setCount");
    b.Field<&SpecialTile::pairTile>("pairTile");
    b.Field<&SpecialTile::setTextPrefab>("setTextPrefab");
    b.Field<&SpecialTile::setTextMesh>("setTextMesh");
    b.Constructor<&SpecialTile::Ctor>();
    b.Method<&SpecialTile::SetSpecialTile>("SetSpecialTile");
    b.Method<&SpecialTile::SetSetCount>("SetSetCount");
    b.Override<&SpecialTile::OnMouseUp>("OnMouseUp");
    b.Override<&SpecialTile::Awake>("Awake");
    b.Method<&SpecialTile::Update>("Update");
}

// The count starts at -1, as it does in Trap, Door and Zombie, so an untouched count differs from
// a count of 0.
void SpecialTile::Ctor()
{
    MapObject::Ctor();
    type = S("none");
    setCount = -1;
}

// Both values are stored as given: neither the type word nor the range of the count is checked
// here.
void SpecialTile::SetSpecialTile(String* _type, int32_t _setCount)
{
    type = _type;
    setCount = _setCount;
}

MAP_KIND_(Trap)
{
    b.Field<&Trap::type>("type");
    b.Field<&Trap::setCount>("setCount");
    b.Field<&Trap::openCount>("openCount");
    b.Field<&Trap::closeCount>("closeCount");
    b.Field<&Trap::hasButton>("hasButton");
    b.Field<&Trap::buttonPrefab>("buttonPrefab");
    b.Field<&Trap::button>("button");
    b.Field<&Trap::direction>("direction");
    b.Constructor<&Trap::Ctor>();
    b.Method<&Trap::SetTrap>("SetTrap");
    b.Override<&Trap::OnMouseUp>("OnMouseUp");
    b.Override<&Trap::Awake>("Awake");
    b.Method<&Trap::Update>("Update");
}

void Trap::Ctor()
{
    MapObject::Ctor();
    setCount = -1;
    openCount = -1;
    closeCount = -1;
    direction = S("none");
}

nabrix::Ref<nabrix::ArrayOf<String*>> Door::doorTypes;

MAP_KIND_(Door)
{
    b.StaticField("doorTypes", &Door::doorTypes);
    b.Field<&Door::type>("type");
    b.Field<&Door::doorDirection>("doorDirection");
    b.Field<&Door::setCount>("setCount");
    b.Field<&Door::openCount>("openCount");
    b.Field<&Door::closeCount>("closeCount");
    b.Field<&Door::keyPrefab>("keyPrefab");
    b.Field<&Door::key>("key");
    b.Field<&Door::initPosX>("initPosX", nabrix::kFieldAttrPrivate);
    b.Field<&Door::initPosY>("initPosY", nabrix::kFieldAttrPrivate);
    b.Field<&Door::initPosZ>("initPosZ", nabrix::kFieldAttrPrivate);
    b.Field<&Door::sk2dCam>("sk2dCam", nabrix::kFieldAttrPrivate);
    b.Constructor<&Door::Ctor>();
    b.ClassConstructor(&Door::StaticCtor);
    b.Method<&Door::GetDoorDirectionToString>("GetDoorDirectionToString");
    b.Override<&Door::Awake>("Awake");
    b.Override<&Door::OnMouseDown>("OnMouseDown");
    b.Override<&Door::OnMouseDrag>("OnMouseDrag");
    b.Override<&Door::OnMouseUp>("OnMouseUp");
    b.Method<&Door::Update>("Update");
    b.Method<&Door::OnDestroy>("OnDestroy");
    b.Method<&Door::SetDoor>("SetDoor");
}

void Door::Ctor()
{
    MapObject::Ctor();
    doorDirection = DOOR_DIRECTION::none;
    setCount = -1;
    openCount = -1;
    closeCount = -1;
    // Of the three start coordinates only Z gets a value in the constructor; X and Y are left
    // alone.
    initPosZ = -1.0f;
}

void Door::StaticCtor()
{
    doorTypes = nabrix::ArrayOf<String*>::New(2);
    (*doorTypes)[0] = S("door_fence");
    (*doorTypes)[1] = S("door");
}

namespace
{
// The direction word of a tile edge as the stage file writes it.
const char* EdgeWord(int32_t direction)
{
    // Takes a bare number so that doors and fences can share it, which holds as long as both enums
    // number their directions alike: 3 is Up in each and gives "up". Zero and any number outside 1
    // to 4 give "none".
    switch (direction)
    {
    case 1:
        return "left";
    case 2:
        return "right";
    case 3:
        return "up";
    case 4:
        return "down";
    default:
        return "none";
    }
}
} // namespace

String* Door::GetDoorDirectionToString()
{
    return S(EdgeWord((int32_t)doorDirection));
}

MAP_KIND_(Fence)
{
    b.Field<&Fence::fenceType>("fenceType");
    b.Field<&Fence::fenceDirection>("fenceDirection");
    b.Method<&Fence::GetFenceDirectionToString>("GetFenceDirectionToString");
    b.Method<&Fence::SetFenceDirection>("SetFenceDirection");
    b.Override<&Fence::Awake>("Awake");
}

String* Fence::GetFenceDirectionToString()
{
    return S(EdgeWord((int32_t)fenceDirection));
}

nabrix::Ref<nabrix::ArrayOf<String*>> Zombie::zombieTypes;

MAP_KIND_(Zombie)
{
    b.StaticField("zombieTypes", &Zombie::zombieTypes);
    b.Field<&Zombie::type>("type");
    b.Field<&Zombie::direction>("direction");
    b.Field<&Zombie::rotateType>("rotateType");
    b.Field<&Zombie::setCount>("setCount");
    b.Field<&Zombie::trigger>("trigger");
    b.Field<&Zombie::bossZombieTileList>("bossZombieTileList");
    b.Field<&Zombie::bossPlaced>("bossPlaced");
    b.Constructor<&Zombie::Ctor>();
    b.ClassConstructor(&Zombie::StaticCtor);
    b.Method<&Zombie::SetZombie>("SetZombie");
    b.Override<&Zombie::OnMouseDown>("OnMouseDown");
    b.Override<&Zombie::OnMouseDrag>("OnMouseDrag");
    b.Override<&Zombie::OnMouseUp>("OnMouseUp");
    b.Override<&Zombie::Awake>("Awake");
    b.Method<&Zombie::Update>("Update");
    b.Method<&Zombie::Co_DrawBossZombieLine>("Co_DrawBossZombieLine");
}

void Zombie::Ctor()
{
    MapObject::Ctor();
    rotateType = ZOMBIE_ROTATE_TYPE::None;
    setCount = -1;
    // Each zombie gets its own list here, so code can add tiles without first testing for null.
    // Type and direction are left for SetZombie to fill.
    bossZombieTileList = nabrix::New<ListOf<Tile*>>();
}

void Zombie::StaticCtor()
{
    zombieTypes = nabrix::ArrayOf<String*>::New(4);
    const char* words[] = {"guard", "watcher", "runner", "boss"};
    for (int32_t i = 0; i < 4; ++i)
        (*zombieTypes)[i] = S(words[i]);
}

// Replaces the four describing values together and checks none of them. The trigger, the boss tile
// list and bossPlaced keep what they had.
void Zombie::SetZombie(String* _type, String* _direction, ZOMBIE_ROTATE_TYPE _rotateType, int32_t _setCount)
{
    type = _type;
    direction = _direction;
    rotateType = _rotateType;
    setCount = _setCount;
}

// ---------------------------------------------------------------- grid

NABRIX_DEFINE_CLASS(Tile, VelmoEngine::ScriptBehaviour, "Game", "", "Tile")
{
    b.Field<&Tile::_x>("_x", nabrix::kFieldAttrPrivate);
    b.Field<&Tile::_y>("_y", nabrix::kFieldAttrPrivate);
    b.Field<&Tile::type>("type");
    b.Field<&Tile::assetName>("assetName");
    b.Field<&Tile::direction>("direction");
    b.Field<&Tile::artKey>("artKey");
    b.Field<&Tile::setCount>("setCount");
    b.Field<&Tile::sprite>("sprite");
    b.Field<&Tile::isHighLighted>("isHighLighted");
    b.Field<&Tile::isHiddenObjHiLighted>("isHiddenObjHiLighted");
    b.Field<&Tile::isMapObjectEntered>("isMapObjectEntered");
    b.Field<&Tile::isMapObjectPlaced>("isMapObjectPlaced");
    b.Field<&Tile::isHiddenMapObjectPlaced>("isHiddenMapObjectPlaced");
    b.Field<&Tile::canSelect>("canSelect");
    b.Field<&Tile::isSelected>("isSelected");
    b.Field<&Tile::mapObjectCollider>("mapObjectCollider", nabrix::kFieldAttrPrivate);
    b.Field<&Tile::mapObject>("mapObject", nabrix::kFieldAttrPrivate);
    b.Field<&Tile::fenceFrontPrefab>("fenceFrontPrefab");
    b.Field<&Tile::fenceSidePrefab>("fenceSidePrefab");
    b.Field<&Tile::fences>("fences");
    b.Field<&Tile::doorFrontPrefab>("doorFrontPrefab");
    b.Field<&Tile::doorSidePrefab>("doorSidePrefab");
    b.Field<&Tile::doors>("doors");
    b.Field<&Tile::border>("border");
    b.Field<&Tile::fence>("fence", nabrix::kFieldAttrPrivate);
    b.Field<&Tile::door>("door", nabrix::kFieldAttrPrivate);
    b.Constructor<&Tile::Ctor>();
    b.Method<&Tile::Awake>("Awake");
    b.Method<&Tile::get_X>("get_X");
    b.Method<&Tile::set_X>("set_X");
    b.Method<&Tile::get_Y>("get_Y");
    b.Method<&Tile::set_Y>("set_Y");
    b.Method<&Tile::AdjustMapSize>("AdjustMapSize");
    b.Method<&Tile::ConvertToXPos>("ConvertToXPos");
    b.Method<&Tile::ConvertToYPos>("ConvertToYPos");
    b.Method<&Tile::SetTile>("SetTile");
    b.Method<&Tile::InitTile>("InitTile");
    b.Method<&Tile::Selected>("Selected");
    b.Method<&Tile::CheckFenceAvailable>("CheckFenceAvailable");
    b.Method<&Tile::CheckDoorAvailable>("CheckDoorAvailable");
    b.Method<&Tile::AddFence>("AddFence");
    b.Method<&Tile::AddDoor>("AddDoor");
    b.Method<&Tile::DoHighLight>("DoHighLight");
    b.Method<&Tile::UndoHighLight>("UndoHighLight");
    b.Method<&Tile::DoHilightForMapObjectPlaced>("DoHilightForMapObjectPlaced");
    b.Method<&Tile::Deselecte>("Deselecte");
    b.Method<&Tile::OnMouseDown>("OnMouseDown");
    b.Method<&Tile::Update>("Update");
    b.Method<&Tile::OnTriggerEnter2D>("OnTriggerEnter2D");
    b.Method<&Tile::OnTriggerStay2D>("OnTriggerStay2D");
    b.Method<&Tile::OnTriggerExit2D>("OnTriggerExit2D");
    b.Method<&Tile::UndoHilightForMapObjectPlaced>("UndoHilightForMapObjectPlaced");
    b.Method<&Tile::RemoveFence>("RemoveFence");
    b.Method<&Tile::RemoveDoor>("RemoveDoor");
    b.Method<&Tile::Flip>("Flip");
}

void Tile::Ctor()
{
    ScriptBehaviour::Ctor();
    direction = S("right");
    artKey = S("");
    setCount = -1;
}

// Runs after the constructor, so the type, asset name, count and lists set here win over earlier
// values. The direction "right" and the empty art key from the constructor are not touched.
void Tile::Awake()
{
    sprite = GetComponent<Sk2D::sk2dSprite>();
    type = S("base");
    assetName = S("none");
    setCount = -1;
    fences = nabrix::New<ListOf<Fence*>>();
    doors = nabrix::New<ListOf<Door*>>();
}

// Stores the column and moves the tile to it; writing _x alone would leave the tile where it was.
// A cell is 0.32 units wide, so column 5 lies at local x 1.6. The position is read, changed in x
// and written back, which keeps y and z and lets set_X and set_Y run in either order.
void Tile::set_X(int32_t value)
{
    _x = value;
    auto t = get_transform();
    Vector3 p = t->get_localPosition();
    p.x = (float)value * 0.32f;
    t->set_localPosition(p);
}

// The row counterpart of set_X with the same cell size: row 10 lies at local y 3.2, and larger
// rows have larger y.
void Tile::set_Y(int32_t value)
{
    _y = value;
    auto t = get_transform();
    Vector3 p = t->get_localPosition();
    p.y = (float)value * 0.32f;
    t->set_localPosition(p);
}

void Tile::SetColor(Color color)
{
    // Awake may have found no sprite component on the object; the call then has no effect.
    if (sprite.Get() != nullptr)
        sprite->set_color(color);
}

NABRIX_DEFINE_CLASS(TileFactory, VelmoEngine::ScriptBehaviour, "Game", "", "TileFactory")
{
    b.Field<&TileFactory::tilePrefab>("tilePrefab");
    b.Field<&TileFactory::tiles>("tiles");
    b.Field<&TileFactory::tileCollectionList>("tileCollectionList");
    b.Constructor<&TileFactory::Ctor>();
    b.Method<&TileFactory::IndexOfTilesFromPosition>("IndexOfTilesFromPosition");
    b.Method<&TileFactory::CreateTiles>("CreateTiles");
    b.Method<&TileFactory::SetTileSprite>("SetTileSprite");
    b.Method<&TileFactory::GetHilightedTiles>("GetHilightedTiles");
    b.Method<&TileFactory::GetHilightedTilesForHiddenObj>("GetHilightedTilesForHiddenObj");
    b.Method<&TileFactory::GetTileFromPosition>("GetTileFromPosition");
    b.Method<&TileFactory::SetTileHilight>("SetTileHilight");
}

NABRIX_DEFINE_CLASS(MapObjectContainer, VelmoEngine::ScriptBehaviour, "Game", "", "MapObjectContainer")
{
    using C = MapObjectContainer;
    b.Field<&C::sprite>("sprite");
    b.Field<&C::objectImage>("objectImage");
    b.Field<&C::spriteCollections_ep1>("spriteCollections_ep1");
    b.Field<&C::spriteCollections_ep2>("spriteCollections_ep2");
    b.Field<&C::spriteCollections_ep3>("spriteCollections_ep3");
    b.Field<&C::spriteCollections_ep4>("spriteCollections_ep4");
    b.Field<&C::hiddenZombie>("hiddenZombie");
    b.Field<&C::hiddenZombieTrigger>("hiddenZombieTrigger");
    b.Field<&C::sk2dCam>("sk2dCam");
    // Taken from the screen when the component wakes, never from the scene.
    b.Field<&C::initPosX>("initPosX", nabrix::kFieldAttrPrivate);
    b.Field<&C::initPosY>("initPosY", nabrix::kFieldAttrPrivate);
    b.Field<&C::initPosZ>("initPosZ", nabrix::kFieldAttrPrivate);
    b.Field<&C::mapObjects>("mapObjects");
    b.Field<&C::player>("player");
    b.Field<&C::target>("target");
    b.Field<&C::zombie>("zombie");
    b.Field<&C::traps>("traps");
    b.Field<&C::doorKey>("doorKey");
    b.Field<&C::specialTiles>("specialTiles");
    b.Field<&C::weapons>("weapons");
    b.Field<&C::spriteCollectionList>("spriteCollectionList", nabrix::kFieldAttrPrivate);
    b.Method<&C::Start>("Start");
    b.Method<&C::CreateMapObject>("CreateMapObject");
    b.Method<&C::CreatePlayer>("CreatePlayer");
    b.Method<&C::CreateZombie>("CreateZombie");
    b.Method<&C::CreateTarget>("CreateTarget");
    b.Method<&C::CreateDoorKey>("CreateDoorKey");
    b.Method<&C::CreateTrap>("CreateTrap");
    b.Method<&C::CreateSpecialTile>("CreateSpecialTile");
    b.Method<&C::CreateWeapon>("CreateWeapon");
    b.Method<&C::SetDoorKey>("SetDoorKey");
    b.Method<&C::SetWeapon>("SetWeapon");
    b.Method<&C::SetHiddenZombie>("SetHiddenZombie");
    b.Method<&C::SetHiddenZombieTrigger>("SetHiddenZombieTrigger");
    b.Method<&C::GetSpriteNameList>("GetSpriteNameList");
    b.Method<&C::Awake>("Awake");
    b.Method<&C::CreateHiddenZombieTrigger>("CreateHiddenZombieTrigger");
    b.Method<&C::CreateHiddenZombie>("CreateHiddenZombie");
    b.Method<&C::SetSpecialTile>("SetSpecialTile");
    b.Method<&C::SetPlayer>("SetPlayer");
    b.Method<&C::SetTarget>("SetTarget");
    b.Method<&C::SetZombie>("SetZombie");
    b.Method<&C::SetMapObject>("SetMapObject");
    b.Method<&C::SetTrap>("SetTrap");
    // The casts here and at MakdObjectImage pick one overload by its exact parameter types, so a
    // change to either signature must be made in its cast as well.
    b.Method<static_cast<ListOf<String*>* (*)(String*, String*)>(&C::GetSpriteKeyList)>("GetSpriteKeyList");
    b.Method<&C::GetSpriteKeyListFromType>("GetSpriteKeyListFromType");
    b.Method<static_cast<void (C::*)(String*, String*, String*, float, float)>(&C::MakdObjectImage)>(
        "MakdObjectImage");
}

NABRIX_DEFINE_CLASS(MapObjectFactory, VelmoEngine::ScriptBehaviour, "Game", "", "MapObjectFactory")
{
    b.Method<&MapObjectFactory::Start>("Start");
    b.Method<&MapObjectFactory::Update>("Update");
}

// CreateTiles and the position search use the list without a null test, so it has to exist from
// construction on.
void TileFactory::Ctor()
{
    ScriptBehaviour::Ctor();
    tiles = nabrix::New<ListOf<Tile*>>();
}

// Compares the stored cell numbers, not the tiles' places on screen, and gives an index into tiles
// or -1. After a single CreateTiles call the cell (x, y) sits at x * scaleY + y, so (2, 3) in a
// grid 4 high is index 11. The search does not depend on that order.
int32_t TileFactory::IndexOfTilesFromPosition(int32_t x, int32_t y)
{
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
    {
        Tile* tile = tiles->get_Item(i);
        if (tile->_x == x && tile->_y == y)
            return i;
    }
    return -1;
}

// Adds scaleX times scaleY tiles column by column, then sets the floor sprite on the whole list.
// The list is not cleared first, so tiles from an earlier call stay in it and get the floor too. A
// scale of zero or less adds nothing.
void TileFactory::CreateTiles(int32_t scaleX, int32_t scaleY, String* type)
{
    (void)type;
    LevelAndScaleMaker* entry = LevelAndScaleMaker::instance.Get();
    // Without an entry-screen record the borders stay visible, and further down the episode falls
    // back to "ep1".
    const bool border = entry == nullptr || entry->showBorder;
    for (int32_t x = 0; x < scaleX; ++x)
        for (int32_t y = 0; y < scaleY; ++y)
        {
            Tile* tile;
            // op_Implicit is the engine's test for a usable object. Without a usable prefab, a
            // bare game object with a Tile component takes its place and the grid still gets
            // built.
            if (VelmoEngine::Object::op_Implicit(tilePrefab.Get()))
                tile = nabrix::Cast<Tile>(VelmoEngine::Object::Instantiate(tilePrefab.Get()).Get());
            else
            {
                auto go = nabrix::New<VelmoEngine::GameObject>(S("Tile"));
                tile = go->AddComponent<Tile>().Get();
            }
            nabrix::Checked(tile);
            // Borders are only ever switched off here; with the switch on, a tile's border stays
            // as the prefab has it. The border is tested first because a tile made without the
            // prefab may have none.
            if (!border && VelmoEngine::Object::op_Implicit(tile->border.Get()))
                tile->border->SetActive(false);
            // The parent is set before any position, because local coordinates count from the
            // parent. The zero position then clears the z value, which set_X and set_Y would
            // otherwise carry over.
            tile->get_transform()->set_parent(get_transform());
            tile->get_transform()->set_localPosition(Vector3{0.0f, 0.0f, 0.0f});
            tile->set_X(x);
            tile->set_Y(y);
            tile->AdjustMapSize(scaleX, scaleY);
            tiles->Add(tile);
        }
    // Once an entry-screen button has accepted its input, this text is no longer the typed number
    // but the key made from it: "2" has become "ep2", which gives the floor name "ep2_bg_base".
    String* episode =
        entry != nullptr && entry->episodeText.Get() != nullptr ? entry->episodeText.Get() : S("ep1");
    String* floor = ZN::Str(ZN::Utf8(episode) + "_bg_base");
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
        SetTileSprite(tiles->get_Item(i), episode, floor);
}

// ---------------------------------------------------------------- entry screen

nabrix::Ref<LevelAndScaleMaker> LevelAndScaleMaker::instance;
bool LevelAndScaleMaker::isEditMode = false;
nabrix::Ref<String> LevelAndScaleMaker::stageLevelText;

NABRIX_DEFINE_CLASS(LevelAndScaleMaker, VelmoEngine::ScriptBehaviour, "Game", "", "LevelAndScaleMaker")
{
    using L = LevelAndScaleMaker;
    b.StaticField("instance", &L::instance);
    b.StaticField("isEditMode", &L::isEditMode);
    b.StaticField("stageLevelText", &L::stageLevelText);
    b.Field<&L::stageLevel>("stageLevel");
    b.Field<&L::episodeNumber>("episodeNumber");
    b.Field<&L::scaleX>("scaleX");
    b.Field<&L::scaleY>("scaleY");
    b.Field<&L::scaleXText>("scaleXText");
    b.Field<&L::scaleYText>("scaleYText");
    b.Field<&L::episodeText>("episodeText");
    b.Field<&L::xmlDocToLoad>("xmlDocToLoad");
    b.Field<&L::editMode>("editMode");
    b.Field<&L::showBorder>("showBorder");
    b.Field<&L::stageLevelTextToLoad>("stageLevelTextToLoad");
    b.Field<&L::episodeLevelTextToLoad>("episodeLevelTextToLoad");
    b.Field<&L::enteringEditor>("enteringEditor", nabrix::kFieldAttrPrivate);
    b.Field<&L::noticeText>("noticeText", nabrix::kFieldAttrPrivate);
    b.Constructor<&L::Ctor>();
    b.Method<&L::Awake>("Awake");
    b.Method<&L::Start>("Start");
    b.Method<&L::OnGUI>("OnGUI");
    b.Method<&L::LoadXml>("LoadXml");
    b.Method<&L::LoadXmlForStageMode>("LoadXmlForStageMode");
}

void LevelAndScaleMaker::Ctor()
{
    ScriptBehaviour::Ctor();
    // The level text is static, unlike the other fields, so what was typed on an earlier visit is
    // kept; "0" goes in only when there is no text yet.
    if (stageLevelText.Get() == nullptr)
        stageLevelText = S("0");
    scaleXText = S("0");
    scaleYText = S("0");
    episodeText = S("1");
    // An empty notice means there is nothing to show: OnGUI draws it only when its length is above
    // zero.
    noticeText = S("");
    showBorder = true;
    stageLevelTextToLoad = S("");
    episodeLevelTextToLoad = S("");
}

void LevelAndScaleMaker::Awake()
{
    // The editor reads these values after this scene is gone: the record
    // lives on with the scene change.
    // A second visit to the entry screen starts afresh.
    if (VelmoEngine::Object::op_Implicit(instance.Get()) && instance.Get() != this)
        VelmoEngine::Object::Destroy(instance->get_gameObject());
    // Assigned after the older record's object has been handed to Destroy, so the comparison above
    // still sees the old one. From here on, readers of instance get this record.
    instance = this;
    isEditMode = true;
    showBorder = true;
    // The episode field opens on the first episode the game has, not on 0.
    const std::vector<int32_t> episodes = KnownEpisodes();
    // When the table yields no episodes the field keeps its text, and EpisodeRefusal later
    // explains why that number cannot be accepted.
    if (!episodes.empty())
        episodeText = ZN::Str(std::to_string(episodes.front()));
    xmlDocToLoad = nullptr; // scene data brings an empty text

    VelmoEngine::Object::DontDestroyOnLoad(get_gameObject());
}

// The numbers stay zero until a button copies parsed values in; while the screen is open, the
// typed input lives in the text fields alone.
void LevelAndScaleMaker::Start()
{
    stageLevel = 0;
    scaleX = 0;
    scaleY = 0;
}

namespace
{
using ZNHelpers::R;

// A decimal integer as the fields take it; a grid side must be 1 to 128 as
// the stage reader refuses others.
std::optional<int32_t> FieldNumber(String* text)
{
    // A null text is read as an empty one, which the parser refuses, so both count as no number.
    // Spaces around the digits are allowed: " 12 " gives 12.
    return ParseDecimalInt32(text == nullptr ? std::string() : ZN::Utf8(text), NumberSpaces::kParse);
}

std::string TextOrEmpty(String* text)
{
    return text == nullptr ? std::string() : ZN::Utf8(text);
}

// Why a field's text is refused as a whole number, or empty.
std::string NumberRefusal(String* text, const char* field)
{
    // Tests whether a number is present, not its value, so "0" is accepted here. An empty result
    // means no objection, as in the other refusal helpers.
    return FieldNumber(text) ? std::string()
                             : std::string(field) + ": '" + TextOrEmpty(text) + "' is not a whole number";
}

// Only a text that passed NumberRefusal reaches the range test, so the optional read there holds a
// value. "200" parses and is then refused as outside 1 to 128; "12a" is refused as no whole
// number.
std::string SideRefusal(String* text, const char* field)
{
    std::string why = NumberRefusal(text, field);
    if (!why.empty())
        return why;
    const int32_t side = *FieldNumber(text);
    if (side < 1 || side > 128)
        return std::string(field) + ": " + std::to_string(side) + " is outside 1 to 128 tiles";
    return std::string();
}

void LoadMapEditor()
{
    VelmoEngine::Application::LoadLevel(S("MapEditor"));
}

const char kNoData[] = "Data does not exist or You input incorrect stage level";
} // namespace

// Each control call both draws and returns the control's new state, so the order of calls is also
// the order in which input takes effect. The two editor buttons come before the text fields, so a
// press works with the texts stored by an earlier pass.
void LevelAndScaleMaker::OnGUI()
{
    using VelmoEngine::GUI;
    // The record outlives its scene; the screen is drawn only there.
    if (ZN::Utf8(VelmoEngine::Application::get_loadedLevelName()) != "LevelAndScaleMaker")
        return;
    const int32_t w = VelmoEngine::Screen::get_width(), h = VelmoEngine::Screen::get_height();
    // Once a button has taken the fields' values the screen is left: its
    // fields are no longer drawn, so a keyboard still open on one cannot
    // copy its text back over the prefixed episode key before the scene
    // changes at the end of the frame.
    if (enteringEditor)
        return;
    // Half the screen size, rounded up for odd sizes: a width of 1081 gives 541, and 1080 gives
    // 540.
    const float cx = (float)(w - w / 2), cy = (float)(h - h / 2);
    if (GUI::Button(R(cx - 200, cy - 50, 200, 100), S("Go to Map Editor")))
        GoToMapEditor();
    // Tested again after each button, since the press may have set the flag within this very pass.
    // A refused press leaves it false, and the rest of the screen is drawn as usual.
    if (enteringEditor)
        return;
    showBorder = GUI::Toggle(R(cx - 200, cy + 100, 200, 100), showBorder, S("Show Border"));
    if (GUI::Button(R(cx, cy - 50, 200, 100), S("Go to Stage Editor")))
        GoToStageEditor();
    if (enteringEditor)
        return;
    GUI::Label(R(0, 0, 200, 50), S("Input X Size of Map"));
    scaleXText = GUI::TextField(R(0, 50, 200, 50), scaleXText);
    GUI::Label(R(0, 100, 200, 50), S("Input Y Size of Map"));
    scaleYText = GUI::TextField(R(0, 150, 200, 50), scaleYText);
    GUI::Label(R(0, 200, 200, 100), S("Input Stage Level"));
    stageLevelText = GUI::TextField(R(0, 250, 200, 50), stageLevelText);
    GUI::Label(R(0, 300, 200, 100), S("Input Episode Number"));
    episodeText = GUI::TextField(R(0, 350, 200, 50), episodeText);
    // The stage to load has its own field, apart from the stage level typed for a new map, so
    // loading leaves that level text alone.
    stageLevelTextToLoad =
        GUI::TextField(R((float)(w - 200), (float)(h - 130), 200, 30), stageLevelTextToLoad);
    if (GUI::Button(R((float)(w - 200), (float)(h - 100), 200, 100), S("LOAD")))
        PressLoad();
    if (enteringEditor)
        return;
    episodeLevelTextToLoad =
        GUI::TextField(R((float)(w - 200), (float)(h - 260), 200, 30), episodeLevelTextToLoad);
    if (GUI::Button(R((float)(w - 200), (float)(h - 230), 200, 100), S("LOAD STAGE MODE")))
        PressLoadStageMode();
    // Drawn last, after every control that could have set a notice in this pass. The flag is
    // tested once more because the button just above may have left the screen.
    if (!enteringEditor && noticeText.Get() != nullptr && noticeText->length > 0)
        DrawEditorNotice(noticeText);
}

// Gives the episode ids in table order. A missing or empty table is loaded first, and as long as
// it stays empty each call tries again. Null rows and rows whose episode_id is not a whole number
// are left out, so the result can be shorter than the table.
std::vector<int32_t> LevelAndScaleMaker::KnownEpisodes()
{
    using GameData::DataContainer;
    if (DataContainer::episodeDataInfoTableList.Get() == nullptr ||
        DataContainer::episodeDataInfoTableList->get_Count() == 0)
        GameData::DataIOManager::LoadBaseEpisodeData(nullptr);
    std::vector<int32_t> episodes;
    // Fetched after the load, which may have put a new list in place. It can still be null, and
    // the loop condition covers that.
    auto* rows = DataContainer::episodeDataInfoTableList.Get();
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
        if (auto* row = rows->get_Item(i))
            if (std::optional<int32_t> id =
                    ParseDecimalInt32(MapFileText::Cell(row, "episode_id"), NumberSpaces::kParse))
                episodes.push_back(*id);
    return episodes;
}

// An empty result means the episode is accepted. An empty table gets its own message, because the
// usual one would have no episodes to offer as a choice.
std::string LevelAndScaleMaker::EpisodeRefusal(int32_t episode)
{
    const std::vector<int32_t> episodes = KnownEpisodes();
    if (std::find(episodes.begin(), episodes.end(), episode) != episodes.end())
        return std::string();
    if (episodes.empty())
        return "Episode " + std::to_string(episode) + " cannot be checked: the episode table does not load";
    std::string known;
    // Puts commas between the ids and "or" before the last: 1, 2 and 3 become "1, 2 or 3". The
    // first id is tested before the last, so a single id gets no separator.
    for (size_t i = 0; i < episodes.size(); ++i)
        known += (i == 0 ? "" : i + 1 == episodes.size() ? " or " : ", ") + std::to_string(episodes[i]);
    return "The game has no episode " + std::to_string(episode) + ": choose " + known;
}

// Leaves enteringEditor alone, so the screen stays open and OnGUI shows the notice. It returns
// nothing, which lets the void button handlers end with "return Refuse(why)".
void LevelAndScaleMaker::Refuse(const std::string& why)
{
    noticeText = ZN::Str(why);
    VelmoEngine::Debug::LogError(ZN::Str("LevelAndScaleMaker: " + why));
}

namespace
{
// The first refusal among the checks, or empty.
std::string FirstRefusal(std::initializer_list<std::string> refusals)
{
    // The checks have all run by the time the list arrives here; their order only decides which
    // message is shown when several fields are bad.
    for (const std::string& why : refusals)
        if (!why.empty())
            return why;
    return std::string();
}
} // namespace

void LevelAndScaleMaker::GoToMapEditor()
{
    // Every field is checked before anything changes: a bad one leaves the
    // screen as it was, with a notice saying why.
    std::string why =
        FirstRefusal({NumberRefusal(stageLevelText, "stage level"), SideRefusal(scaleXText, "X size"),
                      SideRefusal(scaleYText, "Y size"), NumberRefusal(episodeText, "episode number")});
    // The dereference needs a number, and an empty why guarantees one: the episode text was among
    // the checks above.
    if (why.empty())
        why = EpisodeRefusal(*FieldNumber(episodeText));
    if (!why.empty())
        return Refuse(why);
    noticeText = S("");
    // The texts are parsed a second time, unchanged since the checks, so each optional read here
    // holds a value.
    stageLevel = *FieldNumber(stageLevelText);
    scaleX = *FieldNumber(scaleXText);
    scaleY = *FieldNumber(scaleYText);
    // Read before the next line puts "ep" in front of the text, after which it would no longer
    // parse. From "2" come the number 2 and the key "ep2".
    episodeNumber = *FieldNumber(episodeText);
    episodeText = ZN::Str("ep" + ZN::Utf8(episodeText));
    editMode = EDIT_MODE::map;
    enteringEditor = true;
    LoadMapEditor();
}

// Follows GoToMapEditor but leaves the stage level out: that field is neither checked nor copied,
// so a bad text in it does not stop this button.
void LevelAndScaleMaker::GoToStageEditor()
{
    std::string why = FirstRefusal({SideRefusal(scaleXText, "X size"), SideRefusal(scaleYText, "Y size"),
                                    NumberRefusal(episodeText, "episode number")});
    if (why.empty())
        why = EpisodeRefusal(*FieldNumber(episodeText));
    if (!why.empty())
        return Refuse(why);
    noticeText = S("");
    scaleX = *FieldNumber(scaleXText);
    scaleY = *FieldNumber(scaleYText);
    episodeNumber = *FieldNumber(episodeText);
    editMode = EDIT_MODE::stage;
    episodeText = ZN::Str("ep" + ZN::Utf8(episodeText));
    enteringEditor = true;
    LoadMapEditor();
}

void LevelAndScaleMaker::PressLoad()
{
    noticeText = S("");
    editMode = EDIT_MODE::map;
    // Stored even when null, so a failed load does not leave an older document in the record. Null
    // stands for a refused number, a missing document or one that does not parse.
    xmlDocToLoad = LoadXml();
    if (xmlDocToLoad.Get() != nullptr)
    {
        enteringEditor = true;
        LoadMapEditor();
    }
    else
        VelmoEngine::Debug::Log(S(kNoData));
}

void LevelAndScaleMaker::PressLoadStageMode()
{
    // Cleared before the load, because LoadXmlForStageMode may set a notice through Refuse;
    // clearing afterwards would wipe it.
    noticeText = S("");
    editMode = EDIT_MODE::stage;
    xmlDocToLoad = LoadXmlForStageMode();
    if (xmlDocToLoad.Get() != nullptr)
    {
        enteringEditor = true;
        LoadMapEditor();
    }
    else
        VelmoEngine::Debug::Log(S(kNoData));
}

namespace
{
// The document's text once it parses; the parser's error otherwise.
String* ParsedText(String* text, const std::string& name)
{
    // Null means no document was found. It is passed on without an error here, and the caller logs
    // its own message.
    if (text == nullptr)
        return nullptr;
    try
    {
        // Parsing serves as a test only: the document object is dropped and the original text is
        // what the caller gets.
        auto doc = nabrix::New<System::Xml::XmlDocument>();
        doc->LoadXml(text);
    }
    catch (const nabrix::ManagedException& failure)
    {
        // The entry screen stays; the author hears which file is refused.
        auto* error = nabrix::As<System::Exception>(failure.Get());
        // The class name is always part of the message; the exception's own text is added only
        // when the thrown object is a System.Exception.
        VelmoEngine::Debug::LogError(ZN::Str(
            "LevelAndScaleMaker LOAD: " + name + " is refused (" + std::string(failure.Get()->klass->name) +
            (error != nullptr ? ": " + ZN::Utf8(error->get_Message()) : std::string()) + ")"));
        return nullptr;
    }
    return text;
}
} // namespace

String* LevelAndScaleMaker::LoadXml()
{
    std::optional<int32_t> n = FieldNumber(stageLevelTextToLoad);
    // Read before the next line puts "ep" in front of the text, which would then no longer parse
    // as a number.
    std::optional<int32_t> episode = FieldNumber(episodeText);
    episodeText = ZN::Str("ep" + (episodeText.Get() != nullptr ? ZN::Utf8(episodeText) : std::string()));
    if (!n || !episode)
        return nullptr;
    stageLevel = *n;
    episodeNumber = *episode;
    // Stage numbers start at 1; zero and negative numbers parse but name no document.
    if (*n < 1)
        return nullptr;
    // The name comes from the parsed number alone.
    const std::string name = "StageData/StageData_" + std::to_string(*n);
    // Since the name is rebuilt from the number, "007" and " 7 " both ask for
    // "StageData/StageData_7".
    return ParsedText(MapEditorManager::LoadEditorDocument(ZN::Str(name)), name);
}

// Picks the document by episode, not by stage: episode 2 asks for "StageData/StageSpotData_2". A
// refused number is reported by Refuse before null is returned, so the reason shows on the screen
// as well as in the log.
String* LevelAndScaleMaker::LoadXmlForStageMode()
{
    editMode = EDIT_MODE::stage;
    if (episodeText.Get() != nullptr && episodeText->length > 0)
    {
        std::string why = NumberRefusal(episodeLevelTextToLoad, "episode to load");
        if (why.empty())
            why = EpisodeRefusal(*FieldNumber(episodeLevelTextToLoad));
        if (!why.empty())
        {
            Refuse(why);
            return nullptr;
        }
        // The episode comes from the load field and replaces the one typed for a new map. The key
        // is built anew from the number, not by prefixing the old text, so pressing the button
        // again gives the same "ep2" and not a doubled prefix.
        episodeNumber = *FieldNumber(episodeLevelTextToLoad);
        episodeText = ZN::Str("ep" + std::to_string(episodeNumber));
    }
    const std::string name = "StageData/StageSpotData_" + std::to_string(episodeNumber);
    return ParsedText(MapEditorManager::LoadEditorDocument(ZN::Str(name)), name);
}
