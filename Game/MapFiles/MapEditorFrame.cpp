// The editor's frame: highlighting under the dragged object, one tool at a
// time, tile selection, tile types, notices, the camera, deletion and the
// key detector; the grid tiles' trigger tracking and edge edits; the art
// key lists and previews of the panels.
#include <algorithm>
#include <cmath>
#include <string>

#include "Game/Data/BaseTables.h"
#include "Game/MapFiles/MapEditor.h"
#include "Game/MapFiles/MapEditorShared.h"
#include "Game/MapFiles/MapFileText.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DCamera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/IO.h"

using GameMapFiles::CheckPoint;
using GameMapFiles::Collection;
using GameMapFiles::Door;
using GameMapFiles::DoorKey;
using GameMapFiles::Fence;
using GameMapFiles::LevelAndScaleMaker;
using GameMapFiles::ListOf;
using GameMapFiles::MapEditorManager;
using GameMapFiles::MapObject;
using GameMapFiles::MapObjectContainer;
using GameMapFiles::Obstacle;
using GameMapFiles::SpecialTile;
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
using MapFileText::Alive;
using MapFileText::Cell;
using MapFileText::Contains;
using MapFileText::kEdge;
using MapFileText::kWhite;
using MapFileText::Log;
using MapFileText::Position;
using MapFileText::S;
using MapFileText::Tiles;
using MapFileText::U;

// Float positions of tiles and objects a whole number of tiles apart differ
// by rounding only; half a tile "inclusive" has to survive that.
constexpr float kSlack = 1e-4f;
// Accepts a null list and a dead or null item, so callers can pass a GetComponent result straight
// in; an item the list doesn't hold leaves it unchanged.
template <class T> void RemoveIfListed(ListOf<T*>* list, T* item)
{
    if (list != nullptr && Alive(item) && list->Contains(item))
        list->Remove(item);
}

// Prefers the camera stored in sk2dCam and asks the singleton only when that one is dead or unset.
// The fallback isn't written back to the field. May return null, so callers test for it.
Sk2D::sk2dCamera* EditorCamera()
{
    auto* held = MapEditorManager::sk2dCam.Get();
    if (Alive(held))
        return nabrix::Cast<Sk2D::sk2dCamera>(held);
    Sk2D::sk2dCamera* camera = Sk2D::sk2dCamera::get_Instance();
    return Alive(camera) ? camera : nullptr;
}
} // namespace

// ---------------------------------------------------------------- the frame

void MapEditorManager::Awake()
{
    // A factory on another game object is dropped in favour of a search, while the container below
    // is replaced only once it is dead.
    if (!Alive(tileFactory.Get()) || tileFactory->get_gameObject() != get_gameObject())
        tileFactory = VelmoEngine::Object::FindObjectOfType<TileFactory>().Get();
    if (!Alive(mapObjectContainer.Get()))
        mapObjectContainer = VelmoEngine::Object::FindObjectOfType<MapObjectContainer>().Get();
    sk2dCam = Sk2D::sk2dCamera::get_Instance();
}

// The order matters: CheckMenuActivated sets canSelectTile, which the tile steps after it read,
// and IsThereSelectedTile drops a stale selectedTile before DeselectTilesButSelected compares
// against it. While isLoad is set nothing here runs, the camera included.
void MapEditorManager::Update()
{
    if (isLoad)
        return;
    MapObject* selected = SelectedMapObject.Get();
    // The highlight is rebuilt every frame, because Tile::Update unlights a tile that holds no
    // collider, and that includes neighbours lit only through the object's size.
    if (Alive(selected) && Alive(selected->boxCollider.Get()) && Alive(tileFactory.Get()))
    {
        auto* box = nabrix::Cast<VelmoEngine::BoxCollider2D>(selected->boxCollider.Get());
        const Vector3 p = Position(selected);
        // The point handed over lies half the collider's height above the object's position: with
        // a box 2 high and the object at y = 3, SetTileHilight gets y = 4. Without a box the
        // position itself is used.
        const float half = box != nullptr ? box->get_size().y * 0.5f : 0.0f;
        tileFactory->SetTileHilight(selected->sizeX, selected->sizeY, p.x, p.y + half);
    }
    CheckMenuActivated();
    CheckCanSelectTile();
    IsThereSelectedTile();
    DeselectTilesButSelected();
    CheckTileType();
    // Outside tile selection no tile may stay selected, so leaving the mode clears the selection
    // within the same Update.
    if (!canSelectTile)
        DeselectAllTiles();
    // The clock runs only while a notice is up. The frame that takes it to 2 seconds or more also
    // hides the notice, through the next test, and sets the clock back to zero for the next one.
    if (isNotice && time < 2.0f)
        time += VelmoEngine::Time::get_smoothDeltaTime();
    if (time >= 2.0f)
    {
        isNotice = false;
        time = 0.0f;
        noticeText = S("");
    }
    MoveCam();
}

// Derives the mode flags from the tool switches, then leaves at most one switch on.
void MapEditorManager::CheckMenuActivated()
{
    // The order of this array is the priority when several tools are on: with enableZombie and
    // enableDoor both set, enableZombie comes first and stays, and enableDoor is cleared.
    bool* tools[] = {&enableSetting, &enableZombie, &enableObstacle, &enableTrap, &enableItem,
                     &enableSpecial, &enableFence,  &enableDoor,     &enableTile, &enableCollection};
    isMenuButtonSelected = std::any_of(std::begin(tools), std::end(tools), [](bool* b) { return *b; });
    LevelAndScaleMaker* entry = LevelAndScaleMaker::instance.Get();
    const bool stageMode = Alive(entry) && entry->editMode == EDIT_MODE::stage;
    // Doors need a tile picked only for doorTypeNum 0. Stage mode allows picking with no tool on
    // at all.
    canSelectTile =
        (enableDoor && doorTypeNum == 0) || enableFence || canMakeBossZombie || enableTile || stageMode;
    if (!enableZombie)
        canMakeHiddenZombie = false;
    // The first tool found on is kept and those after it are switched off. One always survives if
    // one was on, so isMenuButtonSelected, worked out above, still holds afterwards.
    bool kept = false;
    for (bool* tool : tools)
    {
        if (kept)
            *tool = false;
        else if (*tool)
            kept = true;
    }
}

// Tiles get the flag on each call, but the walk over the placed objects' colliders is skipped
// while nothing it depends on has changed. The remembered state is static, so it is shared by all
// instances of the manager.
void MapEditorManager::CheckCanSelectTile()
{
    ListOf<Tile*>* tiles = Tiles();
    if (tiles == nullptr)
        return;
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
        tiles->get_Item(i)->canSelect = canSelectTile;
    // The colliders change only when the mode or the placed objects do.
    static bool s_Applied = false;
    static ListOf<MapObject*>* s_AppliedTo = nullptr;
    // No real count is -1, so the first call always gets past the comparison and sets the
    // colliders.
    static int32_t s_AppliedCount = -1;
    static int32_t s_AppliedVersion = -1;
    ListOf<MapObject*>* placed = placedMapObjects.Get();
    const int32_t count = placed != nullptr ? placed->get_Count() : 0;
    // The count alone would miss an object removed and another added between two calls, for
    // instance 5 to 4 and back to 5. DeleteMapObject raises placedVersion, which gives such a
    // change away.
    if (s_Applied == canSelectTile && s_AppliedTo == placed && s_AppliedCount == count &&
        s_AppliedVersion == placedVersion)
        return;
    s_Applied = canSelectTile;
    s_AppliedTo = placed;
    s_AppliedCount = count;
    s_AppliedVersion = placedVersion;
    for (int32_t i = 0; placed != nullptr && i < placed->get_Count(); ++i)
    {
        MapObject* object = placed->get_Item(i);
        if (!Alive(object) || !Alive(object->boxCollider.Get()))
            continue;
        // Placed objects and tiles take turns: while tiles can be picked the objects' colliders
        // are off, and they come back on when the mode ends.
        if (auto* box = nabrix::Cast<VelmoEngine::Behaviour>(object->boxCollider.Get()))
            box->set_enabled(!canSelectTile);
    }
}

// Besides answering, this clears selectedTile when no tile is selected; Update ignores the result
// and calls it for that effect. With no tile list at all, selectedTile is left as it was.
bool MapEditorManager::IsThereSelectedTile()
{
    ListOf<Tile*>* tiles = Tiles();
    if (tiles == nullptr)
        return false;
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
        if (tiles->get_Item(i)->isSelected)
            return true;
    selectedTile = nullptr;
    return false;
}

// Keeps the selection to a single tile. Tiles are compared by identity, and without a live
// selectedTile nothing is deselected, since there would be no tile to spare.
void MapEditorManager::DeselectTilesButSelected()
{
    ListOf<Tile*>* tiles = Tiles();
    if (tiles == nullptr || !canSelectTile || !Alive(selectedTile.Get()))
        return;
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
        if (tiles->get_Item(i) != selectedTile.Get())
            tiles->get_Item(i)->Deselecte();
}

void MapEditorManager::CheckTileType()
{
    // The types follow the tiles' sprites, which change only through
    // TileFactory.SetTileSprite: one pass after each change, however many
    // obstacles stand on the grid.
    ListOf<Tile*>* tiles = Tiles();
    LevelAndScaleMaker* entry = LevelAndScaleMaker::instance.Get();
    if (tiles == nullptr || !Alive(entry) || !tileSpritesChanged)
        return;
    // The flag is cleared only after the list and the entry are known to exist, so a change that
    // comes too early waits for a later frame.
    tileSpritesChanged = false;
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
    {
        Tile* tile = tiles->get_Item(i);
        if (!Alive(tile->sprite.Get()))
            continue;
        String* name = tile->sprite->get_gameObject()->get_name();
        const std::string text = U(name);
        // "base" is tested first, so a name holding both words becomes a base tile. A name with
        // neither leaves the tile's type and artKey as they were.
        if (Contains(text, "base"))
        {
            tile->type = S("base");
            // Base tiles share one key per episode: an episodeText of "ep2" gives "ep2_bg_base".
            // Deco tiles look theirs up from the sprite's name instead.
            tile->artKey = ZN::Str(U(entry->episodeText) + "_bg_base");
        }
        else if (Contains(text, "deco"))
        {
            tile->type = S("deco");
            tile->artKey = FindArtKey(name);
        }
    }
}

void MapEditorManager::MoveCam()
{
    // An open panel locks only the zoom; the arrow keys go on moving the camera.
    canChangeCameraSize = !show && !weaponShow;
    Sk2D::sk2dCamera* camera = EditorCamera();
    if (camera != nullptr)
    {
        using VelmoEngine::Input;
        using VelmoEngine::KeyCode;
        auto t = camera->get_transform();
        Vector3 p = t->get_position();
        // The four tests are independent, so two arrows give a diagonal move and opposite arrows
        // cancel out.
        if (Input::GetKey(KeyCode::LeftArrow))
            p.x -= 0.1f;
        if (Input::GetKey(KeyCode::RightArrow))
            p.x += 0.1f;
        if (Input::GetKey(KeyCode::UpArrow))
            p.y += 0.1f;
        if (Input::GetKey(KeyCode::DownArrow))
            p.y -= 0.1f;
        t->set_position(p);
    }
    const float wheel = VelmoEngine::Input::GetAxis(S("Mouse ScrollWheel"));
    // The wheel keeps to the zoom slider's range.
    if (canChangeCameraSize && wheel != 0.0f)
        cameraSize = std::clamp(cameraSize + 5.0f * wheel, 50.0f, 200.0f);
}

// Serves both deletion and pick-up. Either way the object's tiles are freed, it leaves
// placedMapObjects and the tiles' door lists, and the remaining objects are highlighted again.
// Only a deletion also takes it out of its kind's list, destroys it and clears the selection.
void MapEditorManager::DeleteMapObject(VelmoEngine::GameObject* mapObject, bool isReselect)
{
    if (!Alive(mapObject))
        return;
    ListOf<Tile*>* tiles = Tiles();
    MapObject* object = mapObject->GetComponent<MapObject>().Get();
    try
    {
        // A missing MapObject or positions array raises here and is caught below, so the rest of
        // the removal still goes ahead for it.
        auto* cells = nabrix::Checked(nabrix::Checked(object)->positions.Get());
        for (int32_t i = 0; tiles != nullptr && i < tiles->get_Count(); ++i)
        {
            Tile* tile = tiles->get_Item(i);
            for (int32_t c = 0; c < cells->Length(); ++c)
            {
                if (tile->_x != (*cells)[c].X || tile->_y != (*cells)[c].Y)
                    continue;
                // UndoHilightForMapObjectPlaced reads SelectedMapObject and does nothing without
                // one, so this has to run before the selection is cleared at the end. It also
                // returns early on a selectable tile, which is why the flags are reset by hand as
                // well.
                tile->UndoHighLight();
                tile->UndoHilightForMapObjectPlaced();
                tile->mapObjectCollider = nullptr;
                tile->isHighLighted = false;
                tile->isHiddenObjHiLighted = false;
                tile->isMapObjectEntered = false;
                tile->isMapObjectPlaced = false;
            }
        }
    }
    catch (const nabrix::ManagedException&)
    {
        // An object that never stood on the grid frees no tiles.
    }
    // A pick-up (isReselect) keeps the object in its kind's list, and a
    // trigger keeps its hidden zombies: the object is only lifted, and it
    // stays known until it is placed again or deleted.
    if (!isReselect)
    {
        Zombie* zombie = mapObject->GetComponent<Zombie>().Get();
        if (Alive(zombie) && zombieList.Get() != nullptr && zombieList->Contains(zombie))
        {
            // Hidden zombies hang on their trigger, so deleting the trigger takes them along, out
            // of both lists and out of the scene.
            if (U(zombie->type) == "trigger")
                for (int32_t i = zombieList->get_Count() - 1; i >= 0; --i)
                {
                    Zombie* hidden = zombieList->get_Item(i);
                    if (Alive(hidden) && hidden->trigger.Get() == zombie)
                    {
                        zombieList->RemoveAt(i);
                        RemoveIfListed<MapObject>(placedMapObjects, hidden);
                        VelmoEngine::Object::Destroy(hidden->get_gameObject());
                    }
                }
            // Removed by value, not by index, because the loop above may have shifted the
            // trigger's own place in the list.
            zombieList->Remove(zombie);
        }
        Obstacle* obstacle = mapObject->GetComponent<Obstacle>().Get();
        if (Alive(obstacle) && obstacleList.Get() != nullptr && obstacleList->Contains(obstacle))
        {
            obstacleList->Remove(obstacle);
            Log("Obstacle List Count : " + std::to_string(obstacleList->get_Count()));
        }
        // An object normally lacks most of these components; RemoveIfListed ignores the missing
        // ones, so no test of the object's kind is needed.
        RemoveIfListed<Trap>(trapList, mapObject->GetComponent<Trap>().Get());
        RemoveIfListed<DoorKey>(doorKeyList, mapObject->GetComponent<DoorKey>().Get());
        RemoveIfListed<SpecialTile>(specialTileList, mapObject->GetComponent<SpecialTile>().Get());
        RemoveIfListed<Collection>(collectionList, mapObject->GetComponent<Collection>().Get());
        RemoveIfListed<Weapon>(weaponList, mapObject->GetComponent<Weapon>().Get());
        RemoveIfListed<CheckPoint>(checkPointList, mapObject->GetComponent<CheckPoint>().Get());
        RemoveIfListed<Door>(madeDoorList, mapObject->GetComponent<Door>().Get());
    }
    RemoveIfListed<MapObject>(placedMapObjects, object);
    // Tells CheckCanSelectTile that the placed objects changed, even if their number ends up the
    // same by its next call.
    ++placedVersion;
    Door* door = mapObject->GetComponent<Door>().Get();
    // Tiles keep their own door lists, and a door may be listed on any of them, so all are
    // searched. This happens on a pick-up too, since a lifted door no longer belongs to a tile.
    for (int32_t i = 0; Alive(door) && tiles != nullptr && i < tiles->get_Count(); ++i)
        RemoveIfListed<Door>(tiles->get_Item(i)->doors, door);
    if (!isReselect)
    {
        VelmoEngine::Object::Destroy(mapObject);
        SelectedMapObject = nullptr;
        rightButtonSelectedMapObject = nullptr;
    }
    // The loop above may have cleared the look of tiles that other objects still use; this brings
    // back the highlight of those still placed.
    if (tiles != nullptr)
        DoHilightPlacedMapObjects();
}

// True once per press, in the call that sees the key released after it went down. bDown carries
// the press from one call to the next, so the method has to be polled each frame while the key is
// of interest.
bool MapEditorManager::IsPressed(int32_t key)
{
    using VelmoEngine::Input;
    const auto code = (VelmoEngine::KeyCode)key;
    if (!bDown)
    {
        bDown = Input::GetKeyDown(code);
        bUp = false;
    }
    bUp = Input::GetKeyUp(code);
    if (bDown && bUp)
    {
        bDown = false;
        return true;
    }
    return false;
}

// Leaves the path in filePath and the answer in isFileExist as well as returning it, so a call
// replaces whatever path was held there before.
bool MapEditorManager::CheckFileExist(String* type)
{
    // The same path the save writes to, under the documents folder.
    filePath = MakeFilePath(type);
    isFileExist = System::IO::File::Exists(filePath);
    return isFileExist;
}

// ---------------------------------------------------------------- tiles

void Tile::OnTriggerEnter2D(VelmoEngine::Collider2D* collider)
{
    // Only the dragged object's own box is taken up; other colliders that touch the tile are
    // ignored.
    MapObject* selected = MapEditorManager::SelectedMapObject.Get();
    if (!Alive(selected) || collider == nullptr ||
        static_cast<VelmoEngine::Component*>(collider) != selected->boxCollider.Get())
        return;
    mapObjectCollider = collider;
    // The owner is stored next to its collider so that Update can tell when another object is
    // being dragged and let go of the old one.
    mapObject = selected;
}

void Tile::OnTriggerStay2D(VelmoEngine::Collider2D* collider)
{
    // An object picked up where it already overlapped the tile never enters
    // it again: while it stays, the tile takes it up as well.
    if (!Alive(mapObjectCollider.Get()))
        OnTriggerEnter2D(collider);
}

// Whichever collider leaves, the tile lets go of what it holds. If the dragged object is in fact
// still over the tile, the next OnTriggerStay2D takes it up again.
void Tile::OnTriggerExit2D(VelmoEngine::Collider2D* collider)
{
    (void)collider;
    isMapObjectEntered = false;
    mapObjectCollider = nullptr;
    mapObject = nullptr;
    UndoHighLight();
}

void Tile::Update()
{
    // The collider held is the dragged object's only while that object is
    // dragged: one dropped here earlier must not light the tile for the next.
    if (mapObject.Get() != MapEditorManager::SelectedMapObject.Get())
    {
        mapObjectCollider = nullptr;
        mapObject = nullptr;
    }
    if (!Alive(mapObjectCollider.Get()))
    {
        mapObjectCollider = nullptr;
        isMapObjectEntered = false;
        UndoHighLight();
        return;
    }
    const Vector3 o = Position(mapObjectCollider.Get()), t = Position(this);
    // An overlap of colliders isn't enough: the object's position has to lie within the tile. The
    // bounds are inclusive, so an object on a shared border enters both tiles. With the tile at x
    // = 0, an offset of kEdge + 0.00005 still counts and kEdge + 0.001 does not.
    isMapObjectEntered = t.x - kEdge - kSlack <= o.x && o.x <= t.x + kEdge + kSlack &&
                         t.y - kEdge - kSlack <= o.y && o.y <= t.y + kEdge + kSlack;
}

// Acts only while an object is selected and the tile isn't open to selection; otherwise the tile
// keeps its colour and flags.
void Tile::UndoHilightForMapObjectPlaced()
{
    MapObject* selected = MapEditorManager::SelectedMapObject.Get();
    if (!Alive(selected) || canSelect)
        return;
    // A hidden object shares the tile with what visibly stands there, so only its own mark goes;
    // the colour and isMapObjectPlaced stay.
    if (selected->isHiddenObject)
    {
        isHiddenMapObjectPlaced = false;
        isMapObjectEntered = false;
        return;
    }
    SetColor(kWhite);
    isMapObjectEntered = false;
    isMapObjectPlaced = false;
}

// Removes the first live fence with that direction and stops; without a match nothing happens.
// Returning right after RemoveAt means the shifted list is never walked further.
void Tile::RemoveFence(FENCE_DIRECTION direction)
{
    for (int32_t i = 0; i < fences->get_Count(); ++i)
    {
        Fence* fence = fences->get_Item(i);
        if (Alive(fence) && fence->fenceDirection == direction)
        {
            fences->RemoveAt(i);
            VelmoEngine::Object::Destroy(fence->get_gameObject());
            return;
        }
    }
}

void Tile::RemoveDoor(DOOR_DIRECTION direction)
{
    for (int32_t i = 0; i < doors->get_Count(); ++i)
    {
        Door* door = doors->get_Item(i);
        if (!Alive(door) || door->doorDirection != direction)
            continue;
        // The door's key goes with it, and leaves doorKeyList before it is destroyed so that the
        // list keeps no dead entry. This has to come before the door goes, as the key is reached
        // through it.
        if (Alive(door->key.Get()))
        {
            RemoveIfListed<DoorKey>(MapEditorManager::doorKeyList, door->key.Get());
            VelmoEngine::Object::Destroy(door->key->get_gameObject());
        }
        doors->RemoveAt(i);
        VelmoEngine::Object::Destroy(door->get_gameObject());
        return;
    }
}

// Mirrors by negating the x scale: from 1 it becomes -1 and the direction "left", and the next
// call turns both back. The y and z scales are set to 1 whatever they were.
void Tile::Flip()
{
    auto t = get_transform();
    const float x = -t->get_localScale().x;
    t->set_localScale(Vector3{x, 1.0f, 1.0f});
    direction = S(x > 0.0f ? "right" : "left");
}

// Gives null for a position outside the grid, which lets SetTileHilight name neighbours without
// checking the borders first.
Tile* TileFactory::GetTileFromPosition(int32_t x, int32_t y)
{
    const int32_t i = IndexOfTilesFromPosition(x, y);
    return i < 0 ? nullptr : tiles->get_Item(i);
}

// Lights the tiles an object of one or two tiles per side would cover. isMapObjectEntered, kept by
// Tile::Update, says where the object is; the position tells which neighbours the second row or
// column falls on.
void TileFactory::SetTileHilight(int32_t sizeX, int32_t sizeY, float positionX, float positionY)
{
    // Brings every tile back to its entered state, which also wipes the neighbours marked for an
    // earlier position.
    auto refresh = [this]
    {
        for (int32_t i = 0; i < tiles->get_Count(); ++i)
        {
            Tile* tile = tiles->get_Item(i);
            if (tile->isMapObjectEntered)
                tile->DoHighLight();
            else
                tile->UndoHighLight();
        }
    };
    auto mark = [this](int32_t x, int32_t y)
    {
        if (Tile* tile = GetTileFromPosition(x, y))
            tile->DoHighLight();
    };
    const float x = positionX, y = positionY;
    if (sizeX == 2 && sizeY == 2)
    {
        refresh();
        // The first entered tile is the anchor, and the quadrant in which the point lies from its
        // centre picks the other three. For tile (3, 4) with the point up and to the right, they
        // are (3, 5), (4, 5) and (4, 4).
        for (int32_t i = 0; i < tiles->get_Count(); ++i)
        {
            Tile* tile = tiles->get_Item(i);
            if (!tile->isMapObjectEntered)
                continue;
            const Vector3 p = Position(tile);
            const int32_t tx = tile->_x, ty = tile->_y;
            if (p.x < x && p.y < y)
            {
                mark(tx, ty + 1);
                mark(tx + 1, ty + 1);
                mark(tx + 1, ty);
            }
            else if (p.x > x && p.y < y)
            {
                mark(tx - 1, ty + 1);
                mark(tx, ty + 1);
                mark(tx - 1, ty);
            }
            else if (p.x > x && p.y > y)
            {
                mark(tx, ty - 1);
                mark(tx - 1, ty - 1);
                mark(tx - 1, ty);
            }
            else if (p.x < x && p.y > y)
            {
                mark(tx, ty - 1);
                mark(tx + 1, ty);
                mark(tx + 1, ty - 1);
            }
            // One anchor is enough. Near a corner several tiles can be entered at once, and going
            // on would only repeat the work from another of them.
            break;
        }
        return;
    }
    // A refresh done twice changes nothing more.
    if (sizeX == 1 || sizeY == 1)
        refresh();
    if (sizeX == 2)
    {
        refresh();
        for (int32_t i = 0; i < tiles->get_Count(); ++i)
        {
            Tile* tile = tiles->get_Item(i);
            if (!tile->isHighLighted)
                continue;
            // The neighbour on the point's side is lit. If the loop then reaches that neighbour,
            // it points back: column 5, right of the point, marks 4, and column 4, left of it,
            // marks 5. The light therefore stays within the pair. A tile exactly level with the
            // point marks the one to its right.
            mark(Position(tile).x > x ? tile->_x - 1 : tile->_x + 1, tile->_y);
        }
    }
    if (sizeY == 2)
    {
        refresh();
        for (int32_t i = 0; i < tiles->get_Count(); ++i)
        {
            Tile* tile = tiles->get_Item(i);
            if (!tile->isHighLighted)
                continue;
            // The same pairing for rows, except that a tile exactly level with the point marks the
            // one below.
            mark(tile->_x, Position(tile).y < y ? tile->_y + 1 : tile->_y - 1);
        }
    }
}

// ---------------------------------------------------------------- traps

void Trap::SetTrap(String* _type, int32_t _setCount, int32_t _openCount, int32_t _closeCount,
                   String* _direction, bool _hasButton)
{
    type = _type;
    setCount = _setCount;
    openCount = _openCount;
    closeCount = _closeCount;
    hasButton = _hasButton;
    direction = _direction;
    Log("TRAP OPEN COUNT : " + std::to_string(_openCount) + ", CLOSE COUNT : " + std::to_string(_closeCount));
    // Only "range" traps keep the direction passed in; for other types it is overwritten with
    // "none".
    if (U(_type) != "range")
        direction = S("none");
    if (!_hasButton)
        return;
    MapObjectContainer* container = MapEditorManager::mapObjectContainer.Get();
    LevelAndScaleMaker* entry = LevelAndScaleMaker::instance.Get();
    // The trap's own fields are already set at this point; only the button needs the container and
    // the entry, so a trap without one never gets here.
    if (!Alive(container) || !Alive(entry))
        nabrix::RaiseNullReference();
    Trap* made = container->Create<Trap>(entry->episodeText, S("object"), S("trap_button_idle"));
    button = made;
    if (!Alive(made))
        return;
    made->get_transform()->set_position(Position(this));
    // The button is a Trap too, set up by the same method. Type "range" gives "range_button" with
    // the same setCount. Passing false for _hasButton ends the recursion after this one level.
    made->SetTrap(ZN::Str(U(_type) + "_button"), _setCount, -1, -1, S("none"), false);
}

// ---------------------------------------------------------------- key lists and previews

namespace
{
// Each text once, where it last occurs.
ListOf<String*>* WithoutRepeats(const std::vector<std::string>& keys)
{
    // The keys a, b, a come out as b, a: an entry is skipped if an equal one follows. An empty
    // result is returned as null, so callers have to test for it.
    auto* list = nabrix::New<ListOf<String*>>();
    for (size_t i = 0; i < keys.size(); ++i)
        if (std::find(keys.begin() + (long)i + 1, keys.end(), keys[i]) == keys.end())
            list->Add(ZN::Str(keys[i]));
    return list->get_Count() > 0 ? list : nullptr;
}

GameData::RowList* ArtRows()
{
    return GameData::DataContainer::artDataInfoTableList.Get();
}
} // namespace

// Episode and collection match by containment, so asking for "ep1" also accepts a row marked
// "ep10". Returns null when no row fits.
ListOf<String*>* MapObjectContainer::GetSpriteKeyList(String* episode, String* collectionName)
{
    GameData::RowList* rows = ArtRows();
    std::vector<std::string> keys;
    const std::string ep = U(episode), collection = U(collectionName);
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        auto* row = rows->get_Item(i);
        if (row != nullptr && Contains(Cell(row, "art_episode"), ep) &&
            Contains(Cell(row, "art_collection"), collection))
            keys.push_back(Cell(row, "art_key"));
    }
    return WithoutRepeats(keys);
}

ListOf<String*>* MapObjectContainer::GetSpriteKeyList(String* episode, String* collectionName, String* type)
{
    // The panels take an empty list where nothing matches.
    auto* found = nabrix::New<ListOf<String*>>();
    // Narrows the two-argument result to keys that contain the type. That result may be null,
    // which the loop allows for.
    ListOf<String*>* all = GetSpriteKeyList(episode, collectionName);
    const std::string kind = U(type);
    for (int32_t i = 0; all != nullptr && i < all->get_Count(); ++i)
        if (Contains(U(all->get_Item(i)), kind))
            found->Add(all->get_Item(i));
    return found;
}

// Unlike GetSpriteKeyList, this compares all three columns for equality, so "ep1" doesn't take in
// "ep10". It returns null when nothing matches.
ListOf<String*>* MapObjectContainer::GetSpriteKeyListFromType(String* episode, String* collectionName,
                                                              String* dataType)
{
    GameData::RowList* rows = ArtRows();
    std::vector<std::string> keys;
    const std::string ep = U(episode), collection = U(collectionName), kind = U(dataType);
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        auto* row = rows->get_Item(i);
        if (row != nullptr && Cell(row, "art_data_type") == kind && Cell(row, "art_episode") == ep &&
            Cell(row, "art_collection") == collection)
            keys.push_back(Cell(row, "art_key"));
    }
    return WithoutRepeats(keys);
}

MapObject* MapObjectContainer::SetAtSpawnPoint(MapObject* object)
{
    MapObject* made = nabrix::Checked(object);
    const Vector3 at = SpawnPoint();
    // Only x and y move to the spawn point; the object keeps its own z and with it its depth in
    // the scene.
    made->get_transform()->set_position(Vector3{at.x, at.y, Position(made).z});
    return made;
}

// Shows one preview at a time: the old one goes first, then the key is turned into a file name,
// the file name into a sprite of the episode's collection, and a copy of the template shows it at
// the given screen point.
void MapObjectContainer::MakdObjectImage(String* episode, String* collectionName, String* artKey, float posX,
                                         float posY)
{
    if (Alive(objectImage.Get()))
        VelmoEngine::Object::Destroy(objectImage.Get());
    // Cleared at once so that an early return below doesn't leave the field pointing at the
    // destroyed preview.
    objectImage = nullptr;
    std::string file;
    GameData::RowList* rows = ArtRows();
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
        if (rows->get_Item(i) != nullptr && Cell(rows->get_Item(i), "art_key") == U(artKey))
        {
            file = Cell(rows->get_Item(i), "art_filename");
            break;
        }
    auto* copy = nabrix::Cast<VelmoEngine::GameObject>(VelmoEngine::Object::Instantiate(sprite.Get()).Get());
    nabrix::Checked(copy);
    // With its collider off, the preview can't set off triggers while it stands in the scene.
    if (auto box = copy->GetComponent<VelmoEngine::BoxCollider2D>(); Alive(box.Get()))
        box->set_enabled(false);
    const std::string ep = U(episode);
    Log("CreateGameObject.episode : " + ep);
    std::string digits = ep;
    for (size_t at; (at = digits.find("ep")) != std::string::npos;)
        digits.erase(at, 2);
    // "ep3" is cut down to "3" and picks the third set. Whatever isn't exactly 2, 3 or 4 falls
    // back to the first, so "ep7" does too.
    const int32_t n = digits == "4" ? 4 : digits == "3" ? 3 : digits == "2" ? 2 : 1;
    auto* collections = n == 4   ? spriteCollections_ep4.Get()
                        : n == 3 ? spriteCollections_ep3.Get()
                        : n == 2 ? spriteCollections_ep2.Get()
                                 : spriteCollections_ep1.Get();
    Sk2D::sk2dSpriteCollectionData* chosen = nullptr;
    // The first live collection whose name contains the requested one wins, so the array's order
    // decides between similar names.
    for (int32_t i = 0; collections != nullptr && i < collections->Length(); ++i)
        if (Alive((*collections)[i]) &&
            Contains(U((*collections)[i]->spriteCollectionName), U(collectionName)))
        {
            chosen = (*collections)[i];
            break;
        }
    if (chosen == nullptr)
    {
        // Nothing to show: the copy goes again rather than stand in the scene.
        VelmoEngine::Object::Destroy(copy);
        return;
    }
    std::string name;
    for (int32_t d = 0; chosen->spriteDefinitions.Get() != nullptr && d < chosen->spriteDefinitions->Length();
         ++d)
    {
        Sk2D::sk2dSpriteDefinition* def = (*chosen->spriteDefinitions)[d];
        // The first definition whose name contains the file name is used, and its full name
        // becomes both the sprite and the name of the copy.
        if (def != nullptr && Contains(U(def->name), file))
        {
            name = U(def->name);
            break;
        }
    }
    auto shown = copy->GetComponent<Sk2D::sk2dSprite>();
    if (Alive(shown.Get()))
        shown->SetSprite(chosen, ZN::Str(name));
    copy->set_name(ZN::Str(name));
    Sk2D::sk2dCamera* camera = EditorCamera();
    Vector3 p = copy->get_transform()->get_position();
    if (camera != nullptr)
    {
        // initPosZ serves only as the depth for the conversion. The copy keeps its own z, and
        // without a camera it stays where it was instantiated.
        const Vector3 w = camera->ScreenToWorldPoint(Vector3{posX, posY, initPosZ});
        p.x = w.x;
        p.y = w.y;
    }
    copy->get_transform()->set_position(p);
    objectImage = copy;
}
