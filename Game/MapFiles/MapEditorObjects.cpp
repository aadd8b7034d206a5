// The editor's map objects under the mouse, the grid tiles' edges and
// highlights, and the object factory.
#include <optional>
#include <string>

#include "Game/Data/BaseTables.h"
#include "Game/MapFiles/DecimalText.h"
#include "Game/MapFiles/MapEditor.h"
#include "Game/MapFiles/MapEditorShared.h"
#include "Game/MapFiles/MapFileText.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DCamera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/Vectors.h"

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
using GameMapFiles::ObjectPosition;
using GameMapFiles::Obstacle;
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
using MapFileText::Alive;
using MapFileText::Cell;
using MapFileText::Contains;
using MapFileText::Factory;
using MapFileText::kEdge;
using MapFileText::kWhite;
using MapFileText::Log;
using MapFileText::Position;
using MapFileText::S;
using MapFileText::U;

// World width of one grid tile. Collider sizes are divided by it to get tile counts, and
// CreateGameObject multiplies tile counts by it, so a footprint two tiles wide becomes a collider
// 0.64 wide.
constexpr float kPitch = 0.32f;
// The engine's key code for the left Alt key. While it is held, a press copies the object instead
// of picking it up, and a drag leaves the original where it is.
constexpr int32_t kLeftAlt = 308;

// These colours carry meaning on the tiles: yellow is a selected tile, green one under a dragged
// object, magenta one under a dragged hidden object, red one that is taken. The link lines and the
// special tiles' labels use the same constants, so changing one alters both.
const Color kYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
const Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const Color kMagenta{1.0f, 0.0f, 1.0f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// The first art row whose column holds the value, or null.
System::Collections::Hashtable* ArtRow(const char* column, const std::string& value)
{
    // The comparison below is exact, unlike the containment that ArtRowFor accepts. The scan is
    // linear and the first match wins, so the table's order decides between rows with the same
    // value.
    GameData::RowList* rows = GameData::DataContainer::artDataInfoTableList.Get();
    if (rows == nullptr)
        return nullptr;
    for (int32_t i = 0; i < rows->get_Count(); ++i)
    {
        auto* row = rows->get_Item(i);
        if (row != nullptr && Cell(row, column) == value)
            return row;
    }
    return nullptr;
}

// The art row of a new map object: the first of the episode whose file name
// contains the sprite's name or is contained in it, and whose key names the
// collection. The table names a row's collection in a column of its own,
// which counts as well; when no row names the collection (a key drawn from
// the floor art, say) the first row of the episode with the file name wins.
// A missing row leaves the object without a footprint.
System::Collections::Hashtable* ArtRowFor(const std::string& episodeNumber, const std::string& collection,
                                          const std::string& name)
{
    GameData::RowList* rows = GameData::DataContainer::artDataInfoTableList.Get();
    System::Collections::Hashtable* byName = nullptr;
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        auto* row = rows->get_Item(i);
        // The episode arrives as bare digits, "2" for "ep2", because CreateGameObject strips the
        // letters first. The test is containment, so the column may hold more than the number.
        if (row == nullptr || !Contains(Cell(row, "art_episode"), episodeNumber))
            continue;
        // A name that is empty (an art key no row has) matches nothing.
        const std::string file = Cell(row, "art_filename");
        if (file.empty() || name.empty() || !(Contains(file, name) || Contains(name, file)))
            continue;
        if (Contains(Cell(row, "art_key"), collection) || Contains(Cell(row, "art_collection"), collection))
            return row;
        // Only the first such row is kept, and the scan goes on, since a later row that also names
        // the collection takes precedence over it.
        if (byName == nullptr)
            byName = row;
    }
    return byName;
}

// A footprint side of the art table (downloaded data): 1 to 128 tiles, as
// the stage reader takes them; anything else counts as 1.
int32_t SizeOf(System::Collections::Hashtable* row, const char* column)
{
    const std::string text = Cell(row, column);
    // Three digits at most keeps std::stoi within range, and the digit test refuses signs, spaces
    // and decimals, so the conversion cannot throw. "12" gives 12 and "128" gives 128, while "0",
    // "129", "-4" and "2.5" each give 1.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return 1;
    const int32_t size = std::stoi(text);
    return size < 1 || size > 128 ? 1 : size;
}

Sk2D::sk2dCamera* SceneCamera()
{
    // Callers get either a live camera or null, so one null test is enough for them.
    Sk2D::sk2dCamera* camera = Sk2D::sk2dCamera::get_Instance();
    return Alive(camera) ? camera : nullptr;
}

void MoveTo(VelmoEngine::Component* component, Vector3 p)
{
    component->get_transform()->set_position(p);
}
} // namespace

// ---------------------------------------------------------------- map objects

void MapObject::Awake()
{
    // The components are looked up once here and kept in fields. Subclasses that override Awake
    // call this one first and then adjust the result, as Door and Fence do with the depth.
    spriteRenderer = GetComponent<VelmoEngine::SpriteRenderer>();
    sprite = GetComponent<Sk2D::sk2dSprite>();
    auto collider = GetComponent<VelmoEngine::BoxCollider2D>();
    boxCollider = collider.Get();
    sk2dCamera = SceneCamera();
    if (sprites.Get() != nullptr && !U(assetName).empty())
        for (int32_t i = 0; i < sprites->Length(); ++i)
        {
            VelmoEngine::Sprite* offered = (*sprites)[i];
            // The name must match exactly, and the first live sprite that bears it ends the
            // search, whether or not a renderer is there to show it.
            if (!Alive(offered) || U(offered->get_name()) != U(assetName))
                continue;
            // A prefab that offers sprites but has no sprite renderer to
            // show them is the prefab's slip: named, and the rest goes on.
            if (!Alive(spriteRenderer.Get()))
                VelmoEngine::Debug::LogError(ZN::Str("MapObject " + U(get_gameObject()->get_name()) +
                                                     ": field sprites: no SpriteRenderer shows \"" +
                                                     U(assetName) + "\""));
            else
                spriteRenderer->set_sprite(offered);
            break;
        }
    if (VelmoEngine::Object::op_Implicit(collider.Get()))
    {
        // Centring the collider on the object keeps the footprint symmetric about its position,
        // which is also the point that a drop sets to the middle of the covered tiles.
        collider->set_center(VelmoEngine::Vector2{0.0f, 0.0f});
        const VelmoEngine::Vector2 size = collider->get_size();
        // The division is cut to a whole number and one is added, so a collider 0.5 wide gives
        // 1.56, then 1, then 2 tiles, and one narrower than a tile still counts as 1. For objects
        // made by CreateGameObject both sizes are assigned again from the art table.
        sizeX = (int32_t)(size.x / kPitch) + 1;
        sizeY = (int32_t)(size.y / kPitch) + 1;
    }
    Vector3 p = Position(this);
    // The default depth. Door and Fence move themselves to -2 after this runs, and
    // CreateGameObject sets the depth once more when it places the object.
    p.z = -1.0f;
    MoveTo(this, p);
}

bool MapObject::IsFence()
{
    // Decided by the component on the game object, not by the C++ type, so any map object sharing
    // a game object with a Fence answers true. The mouse handlers use this to leave fences where
    // AddFence put them.
    return Alive(GetComponent<Fence>().Get());
}

Vector3 MapObject::MouseWorldPosition()
{
    // The object's own depth is kept and only x and y come from the mouse, so dragging cannot
    // change which objects lie in front.
    const float z = Position(this).z;
    Vector3 mouse = VelmoEngine::Input::get_mousePosition();
    // The camera kept by Awake is preferred. If it is no longer alive, the scene's current one is
    // looked up for this call.
    Sk2D::sk2dCamera* camera =
        Alive(sk2dCamera.Get()) ? nabrix::Cast<Sk2D::sk2dCamera>(sk2dCamera.Get()) : SceneCamera();
    // Without a camera the mouse's screen coordinates are passed on unconverted, so the result is
    // then in pixels rather than world units.
    if (camera == nullptr)
        return Vector3{mouse.x, mouse.y, z};
    Vector3 world = camera->ScreenToWorldPoint(mouse);
    return Vector3{world.x, world.y, z};
}

void MapObject::OnMouseDown()
{
    // A copy that still follows the mouse ignores presses until OnMouseUp clears isCopied, and
    // while tiles are being selected no object reacts at all.
    if (IsFence() || isCopied || MapEditorManager::canSelectTile)
        return;
    // From here on target is the object the press acts on: this one for a plain press, the fresh
    // copy when Alt is held. The shared steps at the end must use target, or an Alt press would
    // move the original.
    MapObject* target = this;
    if (VelmoEngine::Input::GetKey((VelmoEngine::KeyCode)kLeftAlt))
    {
        Log("Object Copied : " + U(filename));
        MapObjectContainer* container = MapEditorManager::mapObjectContainer.Get();
        if (!Alive(container))
            return;
        Obstacle* copy = nullptr;
        try
        {
            copy = container->Create<Obstacle>(LevelAndScaleMaker::instance.Get() != nullptr
                                                   ? LevelAndScaleMaker::instance->episodeText.Get()
                                                   : S("ep1"),
                                               collectionName, filename);
        }
        catch (const nabrix::ManagedException&)
        {
            // A managed exception from the factory counts as having no copy: the press ends here
            // and neither the selection nor the original changes.
            copy = nullptr;
        }
        if (!Alive(copy))
            return;
        // This flag makes Update keep the copy under the mouse and selected, frame after frame,
        // until a release on it clears the flag.
        copy->isCopied = true;
        // Known from now on, like every made object.
        if (MapEditorManager::obstacleList.Get() != nullptr)
            MapEditorManager::obstacleList->Add(copy);
        MoveTo(copy, copy->MouseWorldPosition());
        copiedMapObject = copy;
        MapEditorManager::SelectedMapObject = copy;
        target = copy;
    }
    // An object held by a right click is neither moved nor selected by the left button.
    // OnMouseDrag applies the same rule, and a second right click lets the object go.
    if (target->isRightButtonSelected)
        return;
    MoveTo(target, target->MouseWorldPosition());
    MapEditorManager::SelectedMapObject = target;
    MapEditorManager::CheckPlacedMapObjectReselected();
}

void MapObject::OnMouseDrag()
{
    // With Alt held the drag belongs to the copy, which moves itself in Update, so the original
    // must stay in place.
    if (IsFence() || MapEditorManager::canSelectTile || isRightButtonSelected ||
        VelmoEngine::Input::GetKey((VelmoEngine::KeyCode)kLeftAlt))
        return;
    MoveTo(this, MouseWorldPosition());
}

bool MapObject::DropOnHighlightedTiles()
{
    // Turns the tiles highlighted under the object into its placement. The tiles are recorded in
    // positions, marked as taken, and the object is centred on them. With no highlighted tile,
    // positions and the placed list stay as they were. The selection ends in either case, and the
    // result says whether the object was placed.
    TileFactory* grid = MapEditorManager::tileFactory.Get();
    ListOf<Tile*>* tiles = nullptr;
    // Hidden objects have highlight flags of their own on each tile, so one can be dropped on a
    // tile that a visible object already covers.
    if (Alive(grid))
        tiles = isHiddenObject ? grid->GetHilightedTilesForHiddenObj() : grid->GetHilightedTiles();
    bool placed = false;
    if (tiles != nullptr && tiles->get_Count() > 0)
    {
        const int32_t n = tiles->get_Count();
        // The entries follow the order of the factory's tile list, so the first one is the first
        // covered tile in that order. Door::OnMouseUp and Zombie::OnMouseUp look up their tile by
        // that first entry.
        positions = nabrix::ArrayOf<ObjectPosition>::New(n);
        float sumX = 0.0f, sumY = 0.0f;
        for (int32_t i = 0; i < n; ++i)
        {
            Tile* tile = tiles->get_Item(i);
            (*positions)[i] = ObjectPosition{tile->_x, tile->_y};
            // The tile reads MapEditorManager::SelectedMapObject to learn which kind of object
            // landed on it, so this loop has to run before the selection is cleared further down.
            // Dropping the highlight flag here does no harm to the loop, because the tiles were
            // gathered into a separate list beforehand.
            tile->DoHilightForMapObjectPlaced();
            const Vector3 p = Position(tile);
            sumX += p.x;
            sumY += p.y;
        }
        Vector3 p = Position(this);
        // The average of the tiles' centres is the middle of the footprint: two tiles at x 0.00
        // and 0.32 put the object at 0.16. Its depth is left alone.
        MoveTo(this, Vector3{sumX / (float)n, sumY / (float)n, p.z});
        ListOf<MapObject*>* placedList = MapEditorManager::placedMapObjects;
        MapObject* selected = MapEditorManager::SelectedMapObject.Get();
        // An object that is picked up and dropped again is already listed, and the test keeps it
        // from being entered twice.
        if (selected != nullptr && !placedList->Contains(selected))
            placedList->Add(selected);
        // Raised on each successful drop, even when the object was listed before, because its
        // position may have changed. DoorKey::OnDestroy raises it as well when it takes a key out.
        ++MapEditorManager::placedVersion;
        isReselected = false;
        // The ID is the object's index in the placed list at the moment of the drop, and each new
        // drop works it out again.
        objectID = placedList->IndexOf(selected);
        placed = true;
    }
    // This must come after the tiles have been marked and the object listed, since both steps read
    // the selection.
    MapEditorManager::SelectedMapObject = nullptr;
    if (isHiddenObject)
    {
        Log("Hidden Object Placed");
        MapEditorManager::DoHilightPlacedMapObjects();
    }
    return placed;
}

void MapObject::OnMouseUp()
{
    if (IsFence() || MapEditorManager::canSelectTile)
        return;
    // Ending the copy state before the drop stops Update from pulling the object back to the mouse
    // in the next frame. The drop's result is not used here; the overriding kinds look at
    // positions afterwards instead.
    isCopied = false;
    DropOnHighlightedTiles();
}

void MapObject::OnMouseOver()
{
    // Button 1 is the right button, and the call is true only in the frame it goes down, so
    // holding it over the object toggles once.
    if (!VelmoEngine::Input::GetMouseButtonDown(1))
        return;
    Log("Right button clicked");
    // A right click toggles between held and free. Both ways clear the left button's selection, so
    // an object is not left selected for dragging at the same time.
    if (isRightButtonSelected)
    {
        MapEditorManager::rightButtonSelectedMapObject = nullptr;
        MapEditorManager::SelectedMapObject = nullptr;
        isRightButtonSelected = false;
    }
    else
    {
        isRightButtonSelected = true;
        MapEditorManager::rightButtonSelectedMapObject = this;
        MapEditorManager::SelectedMapObject = nullptr;
    }
}

void MapObject::Update()
{
    // Only a fresh copy follows the mouse by itself; other objects move through OnMouseDrag.
    if (!isCopied)
        return;
    MapEditorManager::SelectedMapObject = this;
    MoveTo(this, MouseWorldPosition());
}

void MapObject::Flip()
{
    // Mirroring is done through the sign of the x scale, so a second flip turns the object back.
    // Obstacle::Flip reads that sign to name the direction.
    const Vector3 s = get_transform()->get_localScale();
    get_transform()->set_localScale(Vector3{-s.x, 1.0f, 1.0f});
}

void MapObject::RotateLeft()
{
    get_transform()->Rotate(Vector3{0.0f, 0.0f, 1.0f}, 90.0f);
    // A quarter turn exchanges width and height, so a footprint of 3 by 1 becomes 1 by 3. The
    // tiles in positions are not worked out again here; the next drop does that.
    std::swap(sizeX, sizeY);
}

void MapObject::RotateRight()
{
    get_transform()->Rotate(Vector3{0.0f, 0.0f, 1.0f}, -90.0f);
    // The same exchange as for a left turn, since either direction swaps the two sides, and a left
    // turn followed by a right one restores them.
    std::swap(sizeX, sizeY);
}

namespace
{
// After the drop: the object joins its kind's list once placed.
template <class T> void ListOncePlaced(T* object, ListOf<T*>* list)
{
    // A positions array means the object has been dropped on tiles, as DropOnHighlightedTiles is
    // what fills it in here. The Contains test makes repeated drops harmless.
    if (object->positions.Get() != nullptr && list != nullptr && !list->Contains(object))
        list->Add(object);
}
} // namespace

void Player::OnMouseUp()
{
    // The base method makes the same test but returns nothing, so it is repeated here. Otherwise a
    // release that the base ignored would still rewrite the flag for the start position.
    if (IsFence() || MapEditorManager::canSelectTile)
        return;
    MapObject::OnMouseUp();
    // Dropped off the grid after being picked up, the start is gone again.
    MapEditorManager::isStartPosition = positions.Get() != nullptr;
}

void Target::OnMouseUp()
{
    // Repeated for the same reason as in Player::OnMouseUp, this time to protect the flag for the
    // end position.
    if (IsFence() || MapEditorManager::canSelectTile)
        return;
    MapObject::OnMouseUp();
    MapEditorManager::isEndPosition = positions.Get() != nullptr;
}

void Obstacle::OnMouseUp()
{
    if (IsFence() || MapEditorManager::canSelectTile)
        return;
    MapObject::OnMouseUp();
    // A copy made with Alt was already listed in MapObject::OnMouseDown, and the helper's
    // duplicate test keeps it from being listed again. The other kinds below follow the same
    // pattern, each with its own list.
    ListOncePlaced<Obstacle>(this, MapEditorManager::obstacleList);
}

void Trap::OnMouseUp()
{
    if (IsFence() || MapEditorManager::canSelectTile)
        return;
    MapObject::OnMouseUp();
    ListOncePlaced<Trap>(this, MapEditorManager::trapList);
}

void SpecialTile::OnMouseUp()
{
    if (IsFence() || MapEditorManager::canSelectTile)
        return;
    MapObject::OnMouseUp();
    ListOncePlaced<SpecialTile>(this, MapEditorManager::specialTileList);
}

void Weapon::OnMouseUp()
{
    if (IsFence() || MapEditorManager::canSelectTile)
        return;
    MapObject::OnMouseUp();
    ListOncePlaced<Weapon>(this, MapEditorManager::weaponList);
}

void CheckPoint::OnMouseUp()
{
    if (IsFence() || MapEditorManager::canSelectTile)
        return;
    MapObject::OnMouseUp();
    ListOncePlaced<CheckPoint>(this, MapEditorManager::checkPointList);
}

void Collection::OnMouseUp()
{
    if (IsFence() || MapEditorManager::canSelectTile)
        return;
    MapObject::OnMouseUp();
    ListOncePlaced<Collection>(this, MapEditorManager::collectionList);
}

void DoorKey::OnMouseUp()
{
    if (IsFence() || MapEditorManager::canSelectTile)
        return;
    MapObject::OnMouseUp();
    ListOncePlaced<DoorKey>(this, MapEditorManager::doorKeyList);
}

void DoorKey::OnDestroy()
{
    // A key destroyed with its door leaves the editor's lists; the object
    // is on its way out already.
    if (MapEditorManager::placedMapObjects.Get() != nullptr)
    {
        // Door::OnDestroy takes the key out of the key list but not out of this one, so the key
        // has to leave it by itself.
        MapEditorManager::placedMapObjects->Remove(this);
        ++MapEditorManager::placedVersion;
    }
    // When the door was destroyed first, the key is already gone from this list, and removing an
    // absent element does nothing.
    if (MapEditorManager::doorKeyList.Get() != nullptr)
        MapEditorManager::doorKeyList->Remove(this);
}

void Obstacle::Flip()
{
    // The base flip has to run first because the direction is read from the resulting scale: an x
    // scale of 1 becomes -1 and gives "left", and the next flip gives "right" again.
    MapObject::Flip();
    direction = S(get_transform()->get_localScale().x > 0.0f ? "right" : "left");
}

// ---- doors and fences

namespace
{
// The thin line from an object to its partner (key, button, pair, trigger).
void AddLinkLine(MapObject* object, Color color)
{
    // Without a line renderer the object simply has no line, and LinkTo checks for that again on
    // each call. A missing shader only means that the renderer keeps the material it has.
    auto line = object->get_gameObject()->AddComponent<VelmoEngine::LineRenderer>();
    if (!Alive(line.Get()))
        return;
    auto shader = VelmoEngine::Shader::Find(S("Particles/Alpha Blended"));
    if (Alive(shader.Get()))
        line->set_material(nabrix::New<VelmoEngine::Material>(shader.Get()));
    line->SetColors(color, color);
    line->SetWidth(0.01f, 0.01f);
}

// Points the object's line from it to its partner; nothing while there is none.
void LinkTo(MapObject* object, VelmoEngine::Component* partner)
{
    // The Update methods call this every frame, so the line follows when either end moves. While
    // the partner is missing, the line's points are left as they were.
    if (!Alive(partner))
        return;
    auto line = object->GetComponent<VelmoEngine::LineRenderer>();
    if (!Alive(line.Get()))
        return;
    line->SetPosition(0, Position(object));
    line->SetPosition(1, Position(partner));
}
} // namespace

void SpecialTile::Awake()
{
    MapObject::Awake();
    AddLinkLine(this, kYellow);
}

void SpecialTile::Update()
{
    // The base Update may move a fresh copy to the mouse, so it runs first and the line then
    // starts from the object's new position. Trap, Zombie and Door keep the same order.
    MapObject::Update();
    LinkTo(this, pairTile.Get());
}

void Trap::Awake()
{
    MapObject::Awake();
    AddLinkLine(this, kGreen);
}

void Trap::Update()
{
    MapObject::Update();
    LinkTo(this, button.Get());
}

void Zombie::Awake()
{
    MapObject::Awake();
    AddLinkLine(this, kMagenta);
}

void Zombie::Update()
{
    MapObject::Update();
    LinkTo(this, trigger.Get());
    // One line renderer serves both purposes. With fewer than two patrol spots it shows the link
    // to the trigger; from two on, the points set just above are overwritten by the patrol.
    const int32_t n = bossZombieTileList->get_Count();
    auto line = GetComponent<VelmoEngine::LineRenderer>();
    if (n < 2 || !Alive(line.Get()))
        return;
    // The boss's patrol: its spots in order, drawn in front of the tiles.
    line->SetVertexCount(n);
    for (int32_t i = 0; i < n; ++i)
    {
        Tile* spot = bossZombieTileList->get_Item(i);
        // A spot that is gone is skipped without closing the gap, so the point keeps its index and
        // whatever position it last had.
        if (!Alive(spot))
            continue;
        Vector3 p = Position(spot);
        p.z -= 1.0f;
        line->SetPosition(i, p);
    }
    // The first point is set again at the tile's own depth, so the line starts on the tile and
    // comes forward to the depth of the other points.
    if (Alive(bossZombieTileList->get_Item(0)))
        line->SetPosition(0, Position(bossZombieTileList->get_Item(0)));
}

void Door::Awake()
{
    MapObject::Awake();
    Vector3 p = Position(this);
    p.z = -2.0f;
    MoveTo(this, p);
    // The centre of the screen in whole pixels, so a width of 1281 gives 640. SetDoor converts
    // this point to world coordinates when it places the door's key.
    initPosX = (float)(VelmoEngine::Screen::get_width() / 2);
    initPosY = (float)(VelmoEngine::Screen::get_height() / 2);
    initPosZ = -1.0f;
    sk2dCam = SceneCamera();
    AddLinkLine(this, kRed);
}

void Door::OnMouseDown()
{
    // A door of type door_fence stays on the edge where it was put, so it ignores press, drag and
    // release. The type is set by SetDoor, so the rule holds from that call on.
    if (U(type) != "door_fence")
        MapObject::OnMouseDown();
}

void Door::OnMouseDrag()
{
    if (U(type) != "door_fence")
        MapObject::OnMouseDrag();
}

void Door::OnMouseUp()
{
    if (U(type) == "door_fence" || IsFence() || MapEditorManager::canSelectTile)
        return;
    MapObject::OnMouseUp();
    // The drop may have found no tiles. A door that has never been placed has no positions, and
    // then there is no tile to register it with.
    if (positions.Get() == nullptr || positions->Length() == 0 || !Alive(MapEditorManager::tileFactory.Get()))
        return;
    // However many tiles the door covers, only the first one lists it among its doors.
    const ObjectPosition first = (*positions)[0];
    ListOf<Tile*>* tiles = MapEditorManager::tileFactory->tiles;
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
    {
        Tile* tile = tiles->get_Item(i);
        if (tile->_x == first.X && tile->_y == first.Y)
        {
            // Tile::AddDoor may already have entered this door, and a second drop on the same tile
            // would come here again, so the duplicate is refused. CheckDoorAvailable counts these
            // entries.
            if (!tile->doors->Contains(this))
                tile->doors->Add(this);
            break;
        }
    }
}

void Door::Update()
{
    MapObject::Update();
    LinkTo(this, key.Get());
}

void Door::OnDestroy()
{
    // A door takes its key with it. The key leaves the key list before it is destroyed, and its
    // own OnDestroy then takes it out of the placed objects. A key that is no longer in the list
    // is left alone.
    if (!Alive(key.Get()) || MapEditorManager::doorKeyList.Get() == nullptr)
        return;
    if (MapEditorManager::doorKeyList->Contains(key.Get()))
    {
        MapEditorManager::doorKeyList->Remove(key.Get());
        VelmoEngine::Object::Destroy(key->get_gameObject());
    }
}

void Door::SetDoor(String* _type, int32_t _setCount, int32_t _openCount, int32_t _closeCount)
{
    // The type and the three counts are stored for every door, but only the type "door" goes on to
    // get a key. A door_fence returns before that.
    type = _type;
    setCount = _setCount;
    openCount = _openCount;
    closeCount = _closeCount;
    if (U(_type) != "door")
        return;
    MapObjectContainer* container = MapEditorManager::mapObjectContainer.Get();
    if (!Alive(container) || LevelAndScaleMaker::instance.Get() == nullptr)
        return;
    // The set number picks the key's art, so set 3 asks the "bg" collection for "key3". The same
    // number is stored on the key below, which ties door and key together.
    DoorKey* made = container->Create<DoorKey>(LevelAndScaleMaker::instance->episodeText, S("bg"),
                                               ZN::Str("key" + std::to_string(_setCount)));
    if (!Alive(made))
        return;
    Sk2D::sk2dCamera* camera = Alive(sk2dCam.Get()) ? nabrix::Cast<Sk2D::sk2dCamera>(sk2dCam.Get()) : nullptr;
    Vector3 p{initPosX, initPosY, initPosZ};
    if (camera != nullptr)
        p = camera->ScreenToWorldPoint(p);
    // Only x and y come from the camera's conversion; the depth is the fixed one from Awake, so
    // the camera cannot push the key behind the tiles.
    MoveTo(made, Vector3{p.x, p.y, initPosZ});
    made->type = S("door_key");
    made->setCount = _setCount;
    // From here on Update draws the red line to this key, and OnDestroy removes the key together
    // with the door.
    key = made;
}

void Fence::Awake()
{
    MapObject::Awake();
    Vector3 p = Position(this);
    p.z = -2.0f;
    MoveTo(this, p);
}

void Fence::SetFenceDirection(String* direction)
{
    // The comparison is exact and in lower case. Any other word gives none, a direction that
    // Tile::AddFence refuses.
    const std::string word = U(direction);
    fenceDirection = word == "left"    ? FENCE_DIRECTION::Left
                     : word == "right" ? FENCE_DIRECTION::Right
                     : word == "up"    ? FENCE_DIRECTION::Up
                     : word == "down"  ? FENCE_DIRECTION::Down
                                       : FENCE_DIRECTION::none;
}

// ---- zombies and special tiles

void Zombie::OnMouseDown()
{
    // A boss stands where it was first dropped.
    if (bossPlaced <= 0)
        MapObject::OnMouseDown();
}

void Zombie::OnMouseDrag()
{
    // Only bosses are ever counted in bossPlaced, by OnMouseUp below, so ordinary zombies stay
    // movable after each drop.
    if (bossPlaced <= 0)
        MapObject::OnMouseDrag();
}

void Zombie::OnMouseUp()
{
    if (bossPlaced > 0 || IsFence() || MapEditorManager::canSelectTile)
        return;
    MapObject::OnMouseUp();
    if (positions.Get() == nullptr || positions->Length() == 0)
        return;
    // Every placed zombie is listed once, bosses included. What follows concerns bosses alone.
    if (MapEditorManager::zombieList.Get() != nullptr && !MapEditorManager::zombieList->Contains(this))
        MapEditorManager::zombieList->Add(this);
    if (U(type) != "boss")
        return;
    MapEditorManager::canMakeBossZombie = true;
    // The patrol starts afresh with the tile of the drop as its first spot. Update draws the route
    // once at least one more spot has been added.
    bossZombieTileList->Clear();
    const ObjectPosition anchor = (*positions)[0];
    ListOf<Tile*>* tiles =
        Alive(MapEditorManager::tileFactory.Get()) ? MapEditorManager::tileFactory->tiles.Get() : nullptr;
    for (int32_t i = 0; tiles != nullptr && i < tiles->get_Count(); ++i)
    {
        Tile* tile = tiles->get_Item(i);
        if (tile->_x == anchor.X && tile->_y == anchor.Y)
        {
            bossZombieTileList->Add(tile);
            // This count locks the boss: once it is above zero, press, drag and release are all
            // ignored. If no tile matches the anchor it stays at zero and the boss can still be
            // moved.
            ++bossPlaced;
        }
    }
}

void Zombie::SetLabel(String* text)
{
    auto label = get_gameObject()->GetComponentInChildren<Sk2D::sk2dTextMesh>();
    // A prefab without a text mesh costs only its label. The error is logged with the zombie's
    // name and the caller carries on.
    if (!Alive(label.Get()))
    {
        VelmoEngine::Debug::LogError(ZN::Str("Zombie " + U(get_gameObject()->get_name()) +
                                             ": no text mesh to show its label " + U(text)));
        return;
    }
    label->set_text(text);
}

void SpecialTile::SetSetCount()
{
    const std::string kind = U(type);
    // Bushes carry no set number, so they get no label.
    if (!Alive(setTextPrefab.Get()) || kind == "bush")
        return;
    auto made = VelmoEngine::Object::Instantiate(setTextPrefab.Get());
    Sk2D::sk2dTextMesh* label = nabrix::Cast<Sk2D::sk2dTextMesh>(made.Get());
    if (!Alive(label))
        return;
    const Vector3 p = Position(this);
    MoveTo(label, Vector3{p.x, p.y, -2.0f});
    // As a child of the tile the label moves along when the tile is dragged. It is positioned
    // first, at depth -2, so that it lies in front of the tile.
    label->get_transform()->set_parent(get_transform());
    // The label shows the set number and, for a one-way pair, which end it is: set 2 reads "2_IN"
    // for oneway_enter and "2_OUT" for oneway_exit. A two-way tile shows just "2". One-way labels
    // are green, two-way ones red.
    std::string text = std::to_string(setCount);
    if (kind == "oneway_enter")
        text += "_IN";
    else if (kind == "oneway_exit")
        text += "_OUT";
    label->set_text(ZN::Str(text));
    if (Contains(kind, "oneway"))
        label->set_color(kGreen);
    else if (Contains(kind, "twoway"))
        label->set_color(kRed);
    setTextMesh = label;
}

// ---------------------------------------------------------------- tiles

void Tile::AdjustMapSize(int32_t scaleX, int32_t scaleY)
{
    auto t = get_transform();
    Vector3 p = t->get_localPosition();
    // The shift is kEdge times the scale less one, so a scale of 1 leaves the tile in place and a
    // scale of 3 moves it two edges left. The y axis works the same way, downwards.
    p.x -= kEdge * (float)scaleX - kEdge;
    p.y -= kEdge * (float)scaleY - kEdge;
    t->set_localPosition(p);
}

bool Tile::CheckFenceAvailable(FENCE_DIRECTION direction)
{
    // A tile has four edges and takes one fence for each, so a full list or a live fence in the
    // same direction refuses another.
    if (fences->get_Count() >= 4)
        return false;
    for (int32_t i = 0; i < fences->get_Count(); ++i)
        if (Alive(fences->get_Item(i)) && fences->get_Item(i)->fenceDirection == direction)
            return false;
    return true;
}

bool Tile::CheckDoorAvailable(DOOR_DIRECTION direction)
{
    // The same rule as for fences but counted separately, so a door and a fence may share an edge.
    if (doors->get_Count() >= 4)
        return false;
    for (int32_t i = 0; i < doors->get_Count(); ++i)
        if (Alive(doors->get_Item(i)) && doors->get_Item(i)->doorDirection == direction)
            return false;
    return true;
}

namespace
{
String* EpisodeOrFirst()
{
    // Falls back to the first episode when there is no entry screen or it holds no text, so
    // AddFence and AddDoor always have an episode to pass on.
    LevelAndScaleMaker* entry = LevelAndScaleMaker::instance.Get();
    return entry != nullptr && entry->episodeText.Get() != nullptr ? entry->episodeText.Get() : S("ep1");
}

} // namespace

void Tile::AddFence(FENCE_DIRECTION direction, String* filename)
{
    if (!CheckFenceAvailable(direction) || direction == FENCE_DIRECTION::none)
        return;
    // Two sprites serve four edges: left and right share the "_right" picture, up and down the
    // "_up" one. Only the offset below tells the two of a pair apart. For example, "fence_open" on
    // the left edge asks for "fence_open_right".
    const bool side = direction == FENCE_DIRECTION::Left || direction == FENCE_DIRECTION::Right;
    Fence* made =
        Factory()->Create<Fence>(EpisodeOrFirst(), S("bg"), ZN::Str(U(filename) + (side ? "_right" : "_up")));
    // The field holds the new fence only while this call runs. Once the fence is in the list, the
    // field is cleared again.
    fence = made->get_gameObject();
    const Vector3 c = Position(this);
    Vector3 p{c.x, c.y, -2.0f};
    // The fence is moved by kEdge from the tile's centre onto its border. The final else can only
    // mean down, because none was refused at the start.
    if (direction == FENCE_DIRECTION::Left)
        p.x -= kEdge;
    else if (direction == FENCE_DIRECTION::Right)
        p.x += kEdge;
    else if (direction == FENCE_DIRECTION::Up)
        p.y += kEdge;
    else
        p.y -= kEdge;
    MoveTo(made, p);
    if (fence.Get() != nullptr)
    {
        made->fenceDirection = direction;
        fences->Add(made);
        fence = nullptr;
    }
}

Door* Tile::AddDoor(DOOR_DIRECTION direction, String* type, int32_t setCount)
{
    // Returns null when the edge already has a door, so callers have to test the result before
    // they use it.
    if (!CheckDoorAvailable(direction))
        return nullptr;
    const bool side = direction == DOOR_DIRECTION::Left || direction == DOOR_DIRECTION::Right;
    // The type passed in only chooses the picture and is not stored on the door; SetDoor does
    // that. Set 2 on the left edge gives "bg_door2_none_right", while a door_fence at the top
    // gives "fence_close_up" without a number.
    std::string name;
    if (U(type) == "door_fence")
        name = side ? "fence_close_right" : "fence_close_up";
    else
        name = "bg_door" + std::to_string(setCount) + (side ? "_none_right" : "_none_up");
    Door* made = Factory()->Create<Door>(EpisodeOrFirst(), S("bg"), ZN::Str(name));
    door = made->get_gameObject();
    const Vector3 c = Position(this);
    Vector3 p{c.x, c.y, -2.0f};
    // Each named direction shifts the door by kEdge towards its border. Any other value would
    // leave it on the tile's centre.
    if (direction == DOOR_DIRECTION::Left)
        p.x -= kEdge;
    else if (direction == DOOR_DIRECTION::Right)
        p.x += kEdge;
    else if (direction == DOOR_DIRECTION::Up)
        p.y += kEdge;
    else if (direction == DOOR_DIRECTION::Down)
        p.y -= kEdge;
    MoveTo(made, p);
    made->doorDirection = direction;
    doors->Add(made);
    door = nullptr;
    return made;
}

void Tile::DoHighLight()
{
    // What is being dragged decides how the tile lights up, so without a selected object nothing
    // happens.
    MapObject* selected = MapEditorManager::SelectedMapObject.Get();
    if (!Alive(selected))
        return;
    if (selected->isHiddenObject)
    {
        // Only another hidden object blocks a hidden one. A tile that is red from a visible object
        // may still turn magenta.
        if (isHiddenMapObjectPlaced)
            return;
        SetColor(kMagenta);
        isHiddenObjHiLighted = true;
        isHiddenMapObjectPlaced = false;
        return;
    }
    // A taken tile is not highlighted, which keeps it out of GetHilightedTiles and so out of the
    // next drop's footprint.
    if (isMapObjectPlaced)
        return;
    SetColor(kGreen);
    isHighLighted = true;
    isMapObjectPlaced = false;
}

void Tile::UndoHighLight()
{
    MapObject* selected = MapEditorManager::SelectedMapObject.Get();
    // While the tile can be selected its colour belongs to the selection, so a passing object must
    // not repaint it.
    if (!Alive(selected) || canSelect)
        return;
    if (selected->isHiddenObject)
    {
        if (isHiddenMapObjectPlaced)
            return;
        // When a hidden object leaves, a tile that is taken by a visible one is not painted white,
        // since it would otherwise look free.
        if (!isMapObjectPlaced)
            SetColor(kWhite);
        isHiddenObjHiLighted = false;
        isMapObjectEntered = false;
        return;
    }
    if (isMapObjectPlaced)
        return;
    SetColor(kWhite);
    isHighLighted = false;
    isMapObjectEntered = false;
}

void Tile::DoHilightForMapObjectPlaced()
{
    MapObject* selected = MapEditorManager::SelectedMapObject.Get();
    if (!Alive(selected))
        return;
    // For a hidden object only the flags change here and the tile's colour is left alone. The
    // hidden and the visible flags stay independent, so both kinds can occupy one tile.
    if (selected->isHiddenObject)
    {
        isHiddenMapObjectPlaced = true;
        isHiddenObjHiLighted = false;
        return;
    }
    SetColor(kRed);
    isMapObjectPlaced = true;
    isHighLighted = false;
}

void Tile::Deselecte()
{
    // The old state is remembered so that a tile that was not selected is neither repainted nor
    // logged.
    const bool was = isSelected;
    isSelected = false;
    // A placed object's red stays: deselecting only takes the yellow away.
    if (was)
    {
        SetColor(isMapObjectPlaced ? kRed : kWhite);
        Log("Tile Deselected");
    }
}

void Tile::OnMouseDown()
{
    // A second click on a selected tile takes the selection back.
    if (isSelected)
    {
        Deselecte();
        return;
    }
    // Only a selectable tile nothing stands on is selected; any other click
    // leaves no tile selected.
    MapEditorManager::selectedTile = Selected();
}

Tile* TileFactory::SetTileSprite(Tile* tile, String* episode, String* artKey)
{
    Tile* target = nabrix::Checked(tile);
    // Set on every call, before it is known whether a matching collection exists.
    MapEditorManager::tileSpritesChanged = true;
    const std::string key = U(artKey), ep = U(episode);
    Sk2D::sk2dSpriteCollectionData* chosen = nullptr;
    if (tileCollectionList.Get() != nullptr)
    {
        // A key naming neither (the shipped stages' floor keys) is floor art.
        const char* kind = Contains(key, "deco") ? "deco" : "bg";
        for (int32_t i = 0; kind != nullptr && i < tileCollectionList->Length(); ++i)
        {
            Sk2D::sk2dSpriteCollectionData* c = (*tileCollectionList)[i];
            if (!Alive(c))
                continue;
            const std::string name = U(c->spriteCollectionName);
            // Both parts must appear in the collection's name, so with episode "ep2" and a key
            // containing "deco" a name like "ep2_deco" fits. The first fit wins.
            if (Contains(name, ep) && Contains(name, kind))
            {
                chosen = c;
                break;
            }
        }
    }
    auto* row = ArtRow("art_key", key);
    const std::string file = row != nullptr ? Cell(row, "art_filename") : std::string();
    if (chosen != nullptr)
    {
        // The table's file name is the default. If a definition's name contains it, the
        // definition's full name is used, because the sprite is set by name.
        std::string spriteName = file;
        if (chosen->spriteDefinitions.Get() != nullptr)
            for (int32_t i = 0; i < chosen->spriteDefinitions->Length(); ++i)
            {
                Sk2D::sk2dSpriteDefinition* d = (*chosen->spriteDefinitions)[i];
                if (d != nullptr && Contains(U(d->name), file))
                {
                    spriteName = U(d->name);
                    break;
                }
            }
        auto shown = target->GetComponent<Sk2D::sk2dSprite>();
        if (Alive(shown.Get()))
            shown->SetSprite(chosen, ZN::Str(spriteName));
    }
    else if (tileCollectionList.Get() != nullptr && tileCollectionList->Length() > 0)
        // No floor art of this kind for the episode: the tile keeps its look.
        Log("Tile (" + std::to_string(target->_x) + "," + std::to_string(target->_y) + "): no " + ep +
            " tile collection for the art key " + key);
    // The key is stored even when no sprite could be shown, so the tile still records which art
    // was chosen for it.
    target->artKey = artKey;
    return target;
}

ListOf<Tile*>* TileFactory::GetHilightedTiles()
{
    ListOf<Tile*>* found = nabrix::New<ListOf<Tile*>>();
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
        if (tiles->get_Item(i)->isHighLighted)
            found->Add(tiles->get_Item(i));
    // Null stands for no highlighted tile, never an empty list. The tiles come in the order of the
    // factory's list, and DropOnHighlightedTiles passes that order on to the object's positions.
    return found->get_Count() > 0 ? found : nullptr;
}

ListOf<Tile*>* TileFactory::GetHilightedTilesForHiddenObj()
{
    // The counterpart for hidden objects. It reads their separate flag, so green and magenta tiles
    // do not mix in one drop.
    ListOf<Tile*>* found = nabrix::New<ListOf<Tile*>>();
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
        if (tiles->get_Item(i)->isHiddenObjHiLighted)
            found->Add(tiles->get_Item(i));
    return found->get_Count() > 0 ? found : nullptr;
}

// ---------------------------------------------------------------- object factory

void MapObjectContainer::Awake()
{
    // The screen's centre, as the editor's scene comes up (the screen has
    // its landscape size by then).
    initPosX = (float)(VelmoEngine::Screen::get_width() / 2);
    initPosY = (float)(VelmoEngine::Screen::get_height() / 2);
    initPosZ = -1.0f;
    // Registers this container as the shared factory. Copying with Alt and SetDoor reach it
    // through this field, and before it is set they make nothing.
    MapEditorManager::mapObjectContainer = this;
}

Vector3 MapObjectContainer::SpawnPoint()
{
    Vector3 p{initPosX, initPosY, initPosZ};
    Sk2D::sk2dCamera* camera = nullptr;
    // The container's own camera field is tried first, then the scene's camera. With neither, the
    // centre stays in pixels.
    if (Alive(sk2dCam.Get()))
        camera = sk2dCam->GetComponent<Sk2D::sk2dCamera>().Get();
    if (!Alive(camera))
        camera = SceneCamera();
    if (camera != nullptr)
        p = camera->ScreenToWorldPoint(p);
    return p;
}

MapObject* MapObjectContainer::CreateGameObject(System::Type* kind, String* episode, String* collectionName,
                                                String* spriteName)
{
    const std::string ep = U(episode), collection = U(collectionName), name = U(spriteName);
    VelmoEngine::GameObject* body = nullptr;
    // The body is a clone of the sprite prefab if there is one, otherwise a bare game object. In
    // the second case there may be no collider, and the sprite component is added further down.
    if (Alive(sprite.Get()))
        body = nabrix::Cast<VelmoEngine::GameObject>(VelmoEngine::Object::Instantiate(sprite.Get()).Get());
    if (!Alive(body))
        body = nabrix::New<VelmoEngine::GameObject>(ZN::Str(name));
    Log("CreateGameObject.episode : " + ep);
    // The letters are cut out and the rest is read as a number: "ep3" becomes "3", then 3. The
    // digits are kept, because ArtRowFor later matches them against the table's episode column.
    std::string digits = ep;
    for (size_t at; (at = digits.find("ep")) != std::string::npos;)
        digits.erase(at, 2);
    const std::optional<int32_t> number = ParseDecimalInt32(digits, NumberSpaces::kParse);
    if (!number || *number < 1 || *number > 4)
    {
        // No object comes of it: the clone goes again.
        VelmoEngine::Object::Destroy(body);
        nabrix::Throw<System::ArgumentException>(
            ZN::Str("CreateGameObject: the episode '" + ep + "' is none of ep1 to ep4"));
    }
    body->set_name(ZN::Str(name));
    // The component is added by runtime type, which is how one method serves all kinds of map
    // object.
    MapObject* object = nabrix::Cast<MapObject>(body->AddComponent(kind).Get());
    nabrix::Checked(object);

    // The number was checked to lie between 1 and 4, so the last branch can only mean episode 4.
    nabrix::ArrayOf<Sk2D::sk2dSpriteCollectionData*>* collections =
        *number == 1   ? spriteCollections_ep1.Get()
        : *number == 2 ? spriteCollections_ep2.Get()
        : *number == 3 ? spriteCollections_ep3.Get()
                       : spriteCollections_ep4.Get();
    for (int32_t i = 0; collections != nullptr && i < collections->Length(); ++i)
    {
        Sk2D::sk2dSpriteCollectionData* c = (*collections)[i];
        if (!Alive(c) || !Contains(U(c->spriteCollectionName), collection) ||
            c->spriteDefinitions.Get() == nullptr)
            continue;
        for (int32_t d = 0; d < c->spriteDefinitions->Length(); ++d)
        {
            Sk2D::sk2dSpriteDefinition* def = (*c->spriteDefinitions)[d];
            // The name only has to be contained in the definition's name, and the first fit wins,
            // so the order of the definitions matters when one name is part of another.
            if (def == nullptr || !Contains(U(def->name), name))
                continue;
            auto shown = body->GetComponent<Sk2D::sk2dSprite>();
            if (!Alive(shown.Get()))
                shown = body->AddComponent<Sk2D::sk2dSprite>();
            shown->SetSprite(c, d);
            // The object looked for its sprite in Awake, before one may have been added here, so
            // the field is brought up to date.
            object->sprite = shown;
            break;
        }
        // Only the first collection that fits is searched, even if none of its definitions matched
        // the name.
        break;
    }
    auto* row = ArtRowFor(digits, collection, name);
    // Without a row both sizes stay 0, and the collider gets no extent either. The object is still
    // made and returned.
    int32_t sizeX = 0, sizeY = 0;
    if (row == nullptr)
        VelmoEngine::Debug::LogError(ZN::Str("NO EXIST FILENAME : " + name));
    else
    {
        sizeX = SizeOf(row, "art_size_x");
        sizeY = SizeOf(row, "art_size_y");
        // The table's own names are stored rather than the arguments. Copying with Alt passes
        // filename and collectionName back to the factory, so the copy is looked up with the names
        // from the table.
        object->filename = ZN::Str(Cell(row, "art_filename"));
        object->collectionName = ZN::Str(Cell(row, "art_collection"));
        object->artKey = ZN::Str(Cell(row, "art_key"));
        Log(Cell(row, "art_filename") + " X : " + Cell(row, "art_size_x") +
            " Y : " + Cell(row, "art_size_y"));
        // The sprite is scaled by the number of tiles, so a footprint of 2 by 1 stretches it to
        // twice its width.
        if (Alive(object->sprite.Get()))
            object->sprite->set_scale(Vector3{(float)sizeX, (float)sizeY, 1.0f});
    }
    // The collider covers the footprint's tiles exactly.
    auto collider = body->GetComponent<VelmoEngine::BoxCollider2D>();
    if (Alive(collider.Get()))
    {
        collider->set_center(VelmoEngine::Vector2{0.0f, 0.0f});
        collider->set_size(VelmoEngine::Vector2{(float)sizeX * kPitch, (float)sizeY * kPitch});
    }
    // These replace the sizes that Awake worked out from the collider, so a later rotation swaps
    // the table's values.
    object->sizeX = sizeX;
    object->sizeY = sizeY;
    // Obstacles lie a step behind every other kind.
    const bool obstacle = kind == VelmoEngine::TypeOf<Obstacle>().Get();
    const Vector3 at = SpawnPoint();
    MoveTo(object, Vector3{at.x, at.y, obstacle ? -1.0f : -2.0f});
    return object;
}

MapObject* MapObjectContainer::CreateGameObjectFromKey(System::Type* kind, String* episode,
                                                       String* collectionName, String* artKey)
{
    // CreateGameObject searches by file name, so the art key is first translated into one through
    // the table.
    auto* row = ArtRow("art_key", U(artKey));
    return CreateGameObject(kind, episode, collectionName,
                            row != nullptr ? ZN::Str(Cell(row, "art_filename")) : S(""));
}

namespace
{
Zombie* FromPrefab(MapObjectContainer* container, Zombie* prefab, const char* what)
{
    if (!Alive(prefab))
        nabrix::Throw<System::NullReferenceException>(
            ZN::Str(std::string("the editor has no ") + what + " prefab"));
    Zombie* zombie = nabrix::Cast<Zombie>(VelmoEngine::Object::Instantiate(prefab).Get());
    nabrix::Checked(zombie);
    const Vector3 at = container->SpawnPoint();
    // Depth -5 puts hidden zombies and triggers in front of obstacles at -1 and the other kinds at
    // -2.
    MoveTo(zombie, Vector3{at.x, at.y, -5.0f});
    // This flag sends the zombie through the hidden branch of the tile code, with its own
    // highlight and its own placed flag.
    zombie->isHiddenObject = true;
    return zombie;
}
} // namespace

Zombie* MapObjectContainer::CreateHiddenZombieTrigger()
{
    return FromPrefab(this, hiddenZombieTrigger.Get(), "trigger");
}

Zombie* MapObjectContainer::CreateHiddenZombie()
{
    return FromPrefab(this, hiddenZombie.Get(), "hidden zombie");
}

Tile* MapObjectContainer::SetSpecialTile(Tile* tile, String* type)
{
    nabrix::Checked(tile)->type = type;
    return tile;
}

// ---------------------------------------------------------------- the prefab operations

void MapObjectContainer::Start()
{
    // A list that already exists is kept and extended; the array of episode 1 is the only one
    // added here.
    if (spriteCollectionList.Get() == nullptr)
        spriteCollectionList = nabrix::New<ListOf<nabrix::ArrayOf<Sk2D::sk2dSpriteCollectionData*>*>>();
    spriteCollectionList->Add(spriteCollections_ep1.Get());
}

namespace
{
template <class T> T* ClonePrefab(T* prefab, const char* what)
{
    // A missing prefab ends in an exception that names it, so callers need no null test on the
    // clone.
    if (!Alive(prefab))
        nabrix::Throw<System::NullReferenceException>(
            ZN::Str(std::string("MapObjectContainer: there is no ") + what + " prefab"));
    T* clone = nabrix::Cast<T>(VelmoEngine::Object::Instantiate(prefab).Get());
    return nabrix::Checked(clone);
}

template <class T> T* PrefabAt(nabrix::ArrayOf<T*>* prefabs, int32_t index, const char* what)
{
    // Only the upper bound is tested, so callers must pass an index of 0 or more. CreateTrap
    // refuses its -1 before it comes here.
    if (prefabs == nullptr || index >= prefabs->Length())
        nabrix::Throw<System::IndexOutOfRangeException>(
            ZN::Str(std::string("MapObjectContainer: there is no ") + what + " prefab"));
    return ClonePrefab((*prefabs)[index], what);
}
} // namespace

Obstacle* MapObjectContainer::CreateMapObject(String* name)
{
    const std::string wanted = U(name);
    // An empty name or a missing prefab array gives null, as does a name no prefab bears. This
    // differs from the methods below, which throw when their prefab is missing.
    if (wanted.empty() || mapObjects.Get() == nullptr)
        return nullptr;
    for (int32_t i = 0; i < mapObjects->Length(); ++i)
    {
        Obstacle* prefab = (*mapObjects)[i];
        if (Alive(prefab) && U(prefab->get_gameObject()->get_name()) == wanted)
            return nabrix::Cast<Obstacle>(SetAtSpawnPoint(ClonePrefab(prefab, "obstacle")));
    }
    return nullptr;
}

Player* MapObjectContainer::CreatePlayer()
{
    return nabrix::Cast<Player>(SetAtSpawnPoint(ClonePrefab(player.Get(), "player")));
}

Zombie* MapObjectContainer::CreateZombie()
{
    return nabrix::Cast<Zombie>(SetAtSpawnPoint(ClonePrefab(zombie.Get(), "zombie")));
}

Target* MapObjectContainer::CreateTarget()
{
    return nabrix::Cast<Target>(SetAtSpawnPoint(ClonePrefab(target.Get(), "end position")));
}

DoorKey* MapObjectContainer::CreateDoorKey()
{
    return nabrix::Cast<DoorKey>(SetAtSpawnPoint(ClonePrefab(doorKey.Get(), "key")));
}

Trap* MapObjectContainer::CreateTrap(String* type)
{
    const std::string t = U(type);
    // The index picks the prefab in the traps array: "trap" takes 0, "swamp" and "range" share 1,
    // and any type containing "_button" takes 2, for example "spike_button". The array has to keep
    // that order.
    const int32_t index = t == "trap"                              ? 0
                          : t == "swamp" || t == "range"           ? 1
                          : t.find("_button") != std::string::npos ? 2
                                                                   : -1;
    if (index < 0)
        nabrix::Throw<System::ArgumentException>(
            ZN::Str("MapObjectContainer.CreateTrap: the type '" + t + "' is no trap"));
    return nabrix::Cast<Trap>(SetAtSpawnPoint(PrefabAt(traps.Get(), index, "trap")));
}

SpecialTile* MapObjectContainer::CreateSpecialTile(String* type)
{
    // The place in this list is also the index into specialTiles, so the two must stay in the same
    // order: "twoway" is entry 2 and takes the third prefab.
    static const char* kTypes[] = {"oneway", "oneway_exit", "twoway", "twoway_two", "bush"};
    const std::string t = U(type);
    for (int32_t i = 0; i < 5; ++i)
        if (t == kTypes[i])
        {
            SpecialTile* made = PrefabAt(specialTiles.Get(), i, "special tile");
            // The clone keeps its type, which SetSetCount later reads to choose the label's text
            // and colour. Unlike the other kinds, it is not sent to the spawn point here.
            made->type = type;
            return made;
        }
    nabrix::Throw<System::ArgumentException>(
        ZN::Str("MapObjectContainer.CreateSpecialTile: the type '" + t + "' is no special tile"));
}

Weapon* MapObjectContainer::CreateWeapon(String* assetName)
{
    (void)assetName; // every item comes from the first prefab
    return nabrix::Cast<Weapon>(SetAtSpawnPoint(PrefabAt(weapons.Get(), 0, "item")));
}

DoorKey* MapObjectContainer::SetDoorKey(DoorKey* key)
{
    // No clone is made: the key passed in is itself moved to the spawn point and returned.
    // SetWeapon does the same for a weapon.
    return nabrix::Cast<DoorKey>(SetAtSpawnPoint(key));
}

Weapon* MapObjectContainer::SetWeapon(Weapon* weapon)
{
    return nabrix::Cast<Weapon>(SetAtSpawnPoint(weapon));
}

namespace
{
Zombie* HiddenAtSpawn(MapObjectContainer* container, Zombie* zo)
{
    // Does for an existing zombie what FromPrefab does for a new clone: the same depth and the
    // same hidden flag, but no copy.
    Zombie* hidden = nabrix::Checked(zo);
    const Vector3 at = container->SpawnPoint();
    MoveTo(hidden, Vector3{at.x, at.y, -5.0f});
    hidden->isHiddenObject = true;
    return hidden;
}
} // namespace

Zombie* MapObjectContainer::SetHiddenZombie(Zombie* zo)
{
    return HiddenAtSpawn(this, zo);
}

Zombie* MapObjectContainer::SetHiddenZombieTrigger(Zombie* zo)
{
    return HiddenAtSpawn(this, zo);
}

ListOf<String*>* MapObjectContainer::GetSpriteNameList(String* episode, String* collectionName)
{
    const std::string ep = U(episode), collection = U(collectionName);
    // The episode must be exactly one of the four words, which is stricter than CreateGameObject
    // with its cut-out letters.
    nabrix::ArrayOf<Sk2D::sk2dSpriteCollectionData*>* collections =
        ep == "ep1"   ? spriteCollections_ep1.Get()
        : ep == "ep2" ? spriteCollections_ep2.Get()
        : ep == "ep3" ? spriteCollections_ep3.Get()
        : ep == "ep4" ? spriteCollections_ep4.Get()
                      : nullptr;
    // The text is tested again because a null array alone does not tell an unknown episode from a
    // known one whose array was not assigned. The second case falls through to the exception at
    // the end.
    if (ep != "ep1" && ep != "ep2" && ep != "ep3" && ep != "ep4")
        nabrix::Throw<System::ArgumentException>(
            ZN::Str("MapObjectContainer.GetSpriteNameList: the episode '" + ep + "' is none of ep1 to ep4"));
    for (int32_t i = 0; collections != nullptr && i < collections->Length(); ++i)
    {
        Sk2D::sk2dSpriteCollectionData* c = (*collections)[i];
        const std::string name = Alive(c) ? U(c->spriteCollectionName) : std::string();
        if (!Contains(name, ep) || !Contains(name, collection))
            continue;
        auto* names = nabrix::New<ListOf<String*>>();
        for (int32_t d = 0; c->spriteDefinitions.Get() != nullptr && d < c->spriteDefinitions->Length(); ++d)
            if (Sk2D::sk2dSpriteDefinition* def = (*c->spriteDefinitions)[d])
                names->Add(def->name);
        // The first fitting collection settles the result. If it has no definitions the caller
        // gets null, while a missing collection throws.
        return names->get_Count() > 0 ? names : nullptr;
    }
    nabrix::Throw<System::ArgumentException>(ZN::Str("MapObjectContainer.GetSpriteNameList: " + ep +
                                                     " has no collection named with '" + collection + "'"));
}

void MapObjectContainer::MakdObjectImage(String* episode, String* collectionName, String* artKey)
{
    // The short form passes fixed values on to the long one: 125, and the screen's height less
    // 280, which is 440 on a screen 720 pixels high.
    MakdObjectImage(episode, collectionName, artKey, 125.0f,
                    (float)(VelmoEngine::Screen::get_height() - 280));
}

// ---------------------------------------------------------------- tiles and zombies

void Tile::SetTile(int32_t x, int32_t y, String* type)
{
    (void)type;
    set_X(x);
    set_Y(y);
}

void Tile::InitTile()
{
    UndoHighLight();
    UndoHilightForMapObjectPlaced();
    mapObjectCollider = nullptr;
    // The flags are cleared directly because UndoHighLight returns early when no object is
    // selected or the tile is selectable, and would then leave them set.
    isHighLighted = false;
    isHiddenObjHiLighted = false;
    isMapObjectEntered = false;
    isMapObjectPlaced = false;
}

Tile* Tile::Selected()
{
    // Null means the tile was not selected, and OnMouseDown stores that result as it is, so
    // clicking a taken tile leaves the editor with no selected tile.
    if (!canSelect || isMapObjectPlaced)
        return nullptr;
    isSelected = true;
    Log("Tile Selected : X = " + std::to_string(_x) + ", Y = " + std::to_string(_y));
    SetColor(kYellow);
    return this;
}

nabrix::Enumerator Zombie::Co_DrawBossZombieLine()
{
    nabrix::Ref<VelmoEngine::LineRenderer> line = GetComponent<VelmoEngine::LineRenderer>();
    (void)line;
    for (;;)
        co_yield nullptr;
}
