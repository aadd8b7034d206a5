#include "Game/MapFiles/MapEditor.h"

#include <string>

#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/Vectors.h"

using namespace GameMapFiles;
using System::String;
using VelmoEngine::Color;
using VelmoEngine::Vector3;

namespace
{
String* S(const char* text)
{
    return ZN::Str(text);
}

} // namespace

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
}

void MapObject::Ctor()
{
    ScriptBehaviour::Ctor();
    mapObjectDirection = MAP_OBJECT_DIRECTION::Up;
}

void MapObject::StaticCtor()
{
    directionTypes = nabrix::ArrayOf<String*>::New(4);
    const char* words[] = {"left", "right", "up", "down"};
    for (int32_t i = 0; i < 4; ++i)
        (*directionTypes)[i] = S(words[i]);
}

String* MapObject::AnchorCell()
{
    ObjectPosition anchor = (*nabrix::Checked(positions.Get()))[0];
    return ZN::Str(std::to_string(anchor.X) + "," + std::to_string(anchor.Y));
}

#define MAP_KIND_(T) NABRIX_DEFINE_CLASS(T, MapObject, "Game", "", #T)
MAP_KIND_(Player) {}
MAP_KIND_(Target) {}
MAP_KIND_(CheckPoint) {}
MAP_KIND_(Collection) {}

MAP_KIND_(Obstacle)
{
    b.Field<&Obstacle::direction>("direction");
    b.Constructor<&Obstacle::Ctor>();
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
}

MAP_KIND_(DoorKey)
{
    b.Field<&DoorKey::type>("type");
    b.Field<&DoorKey::setCount>("setCount");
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
}

void SpecialTile::Ctor()
{
    MapObject::Ctor();
    type = S("none");
    setCount = -1;
}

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
}

void Door::Ctor()
{
    MapObject::Ctor();
    doorDirection = DOOR_DIRECTION::none;
    setCount = -1;
    openCount = -1;
    closeCount = -1;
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
}

void Zombie::Ctor()
{
    MapObject::Ctor();
    rotateType = ZOMBIE_ROTATE_TYPE::None;
    setCount = -1;
    bossZombieTileList = nabrix::New<ListOf<Tile*>>();
}

void Zombie::StaticCtor()
{
    zombieTypes = nabrix::ArrayOf<String*>::New(4);
    const char* words[] = {"guard", "watcher", "runner", "boss"};
    for (int32_t i = 0; i < 4; ++i)
        (*zombieTypes)[i] = S(words[i]);
}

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
}

void Tile::Ctor()
{
    ScriptBehaviour::Ctor();
    direction = S("right");
    artKey = S("");
    setCount = -1;
}

void Tile::Awake()
{
    sprite = GetComponent<Sk2D::sk2dSprite>();
    type = S("base");
    assetName = S("none");
    setCount = -1;
    fences = nabrix::New<ListOf<Fence*>>();
    doors = nabrix::New<ListOf<Door*>>();
}

void Tile::set_X(int32_t value)
{
    _x = value;
    auto t = get_transform();
    Vector3 p = t->get_localPosition();
    p.x = (float)value * 0.32f;
    t->set_localPosition(p);
}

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
}

void TileFactory::Ctor()
{
    ScriptBehaviour::Ctor();
    tiles = nabrix::New<ListOf<Tile*>>();
}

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

void TileFactory::CreateTiles(int32_t scaleX, int32_t scaleY, String* type)
{
    (void)type;
    for (int32_t x = 0; x < scaleX; ++x)
        for (int32_t y = 0; y < scaleY; ++y)
        {
            Tile* tile;
            if (tilePrefab.Get() != nullptr)
                tile = nabrix::Cast<Tile>(VelmoEngine::Object::Instantiate(tilePrefab.Get()).Get());
            else
            {
                auto go = nabrix::New<VelmoEngine::GameObject>(S("Tile"));
                tile = go->AddComponent<Tile>().Get();
            }
            tile->get_transform()->set_parent(get_transform());
            tile->get_transform()->set_localPosition(Vector3{0.0f, 0.0f, 0.0f});
            tile->set_X(x);
            tile->set_Y(y);
            Vector3 p = tile->get_transform()->get_localPosition();
            p.x -= (float)scaleX * 0.32f * 0.5f - 0.16f;
            p.y -= (float)scaleY * 0.32f * 0.5f - 0.16f;
            tile->get_transform()->set_localPosition(p);
            tiles->Add(tile);
        }
}

// ---------------------------------------------------------------- entry screen

nabrix::Ref<LevelAndScaleMaker> LevelAndScaleMaker::instance;
bool LevelAndScaleMaker::isEditMode = false;

NABRIX_DEFINE_CLASS(LevelAndScaleMaker, VelmoEngine::ScriptBehaviour, "Game", "", "LevelAndScaleMaker")
{
    b.StaticField("instance", &LevelAndScaleMaker::instance);
    b.StaticField("isEditMode", &LevelAndScaleMaker::isEditMode);
    b.Field<&LevelAndScaleMaker::stageLevel>("stageLevel");
    b.Field<&LevelAndScaleMaker::episodeNumber>("episodeNumber");
    b.Field<&LevelAndScaleMaker::scaleX>("scaleX");
    b.Field<&LevelAndScaleMaker::scaleY>("scaleY");
    b.Field<&LevelAndScaleMaker::episodeText>("episodeText");
    b.Field<&LevelAndScaleMaker::xmlDocToLoad>("xmlDocToLoad");
    b.Field<&LevelAndScaleMaker::editMode>("editMode");
    b.Method<&LevelAndScaleMaker::Awake>("Awake");
    b.Method<&LevelAndScaleMaker::OnDestroy>("OnDestroy");
}

void LevelAndScaleMaker::Awake()
{
    instance = this;
}

void LevelAndScaleMaker::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}
