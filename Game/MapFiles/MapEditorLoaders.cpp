// Opening a stage document in the editor: the grid from the episode and the
// size, then one loader a kind of object, each doing all its work before its
// first yield so the stage is rebuilt in the loaders' start order, and the
// pass that marks the tiles under the loaded objects.
//
// Stage documents come from storage and the content server as well as from
// the editor's own saves, so every loader reads defensively: a document of
// more than 1 MiB or with more than 4,096 elements of one kind, an element
// without a field it needs, a cell that is not two integers or a count that
// is not one ends that loader with an error naming the element and field;
// the objects it made before stay valid and listed, and the other loaders
// still run.
#include <initializer_list>
#include <string>
#include <vector>

#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/MapFiles/DecimalText.h"
#include "Game/MapFiles/MapEditor.h"
#include "Game/MapFiles/MapEditorShared.h"
#include "Game/MapFiles/MapFileText.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Nabrix/Corlib/Xml.h"

using GameMapFiles::CheckPoint;
using GameMapFiles::Collection;
using GameMapFiles::Door;
using GameMapFiles::DoorKey;
using GameMapFiles::LevelAndScaleMaker;
using GameMapFiles::ListOf;
using GameMapFiles::MapEditorManager;
using GameMapFiles::MapObject;
using GameMapFiles::MapObjectContainer;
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
using System::Xml::XmlDocument;
using System::Xml::XmlNode;
using System::Xml::XmlNodeList;
using VelmoEngine::Color;
using VelmoEngine::Vector3;

namespace
{
using MapFileText::Alive;
using MapFileText::Contains;
using MapFileText::Log;
using MapFileText::S;
using MapFileText::Tiles;
using MapFileText::U;

// Longest side of a loaded grid, in tiles. LoadTiles refuses a longer one before building
// anything, so a grid from a document holds at most 128 x 128 = 16,384 tiles. LoadObstacle takes
// the same number as the upper bound for the sides of a footprint.
constexpr int32_t kMaxStageSide = 128;

// A fault in the document: ends the loader that met it.
struct LoaderFault
{
    // The message without its head: RunLoader puts "MapEditor" and the loader's name in front, so
    // the log reads for example "MapEditor LoadTrap: trap 2 has no <turn>".
    std::string what;
};

// Being noreturn, it lets callers go on after a failed check without an else branch: Integer can
// dereference its optional and Document can return its pointer right after the test. It must run
// inside RunLoader's work, since that is where LoaderFault is caught.
[[noreturn]] void Fault(const std::string& what)
{
    throw LoaderFault{what};
}

// The loaders ask for the entry at the point of use, because they read episodeText from it and
// write the episode and the size back into it. If it is gone by then, the loader ends with a
// message instead of using a dead object.
LevelAndScaleMaker* EntryOrFault()
{
    if (!Alive(LevelAndScaleMaker::instance.Get()))
        Fault("there is no entry screen to take the document from");
    return LevelAndScaleMaker::instance.Get();
}

// "kind N" for messages: the element's kind and its place among its kind.
std::string Named(const char* kind, int32_t index)
{
    // The index counts from 0 and the message from 1, so Named("zombie", 0) gives "zombie 1".
    return std::string(kind) + " " + std::to_string(index + 1);
}

// The inner text of the first child element of that name; null when the
// element has none.
String* ChildText(XmlNode* element, const char* name)
{
    XmlNode* child = element->get_Item(S(name));
    return child != nullptr ? child->get_InnerText() : nullptr;
}

// Faults on a missing element, not on an empty one: <set></set> passes here as an empty text and
// is refused afterwards by Integer, with a different message. Fields kept as plain text, such as a
// type, may therefore come back empty.
std::string Needed(XmlNode* element, const char* name, const std::string& where)
{
    String* text = ChildText(element, name);
    if (text == nullptr)
        Fault(where + " has no <" + name + ">");
    return U(text);
}

// Puts the refused text into the message as it was written: a second trap with <set>3a</set> is
// reported as "trap 2 <set>: '3a' is not a whole number".
int32_t Integer(const std::string& text, const std::string& where)
{
    std::optional<int32_t> value = ParseDecimalInt32(text, NumberSpaces::kParse);
    if (!value)
        Fault(where + ": '" + text + "' is not a whole number");
    return *value;
}

// Keeps empty pieces and returns at least one piece: "4,2" gives "4" and "2", "4," gives "4" and
// an empty one, and an empty text gives a single empty piece. Callers therefore test for a minimum
// size and leave it to Integer to refuse the empty pieces.
std::vector<std::string> Split(const std::string& text, char at)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(at, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        // After a separator at the very end, start equals the length of the text. substr still
        // accepts that and yields the last, empty piece, so the loop ends by itself on the next
        // pass.
        start = end + 1;
    }
}

// "x,y" (further fields ignored): two signed 32-bit integers.
ObjectPosition CellPosition(const std::string& text, const std::string& where)
{
    const std::vector<std::string> fields = Split(text, ',');
    if (fields.size() < 2)
        Fault(where + ": '" + text + "' is not a cell x,y");
    // "3,4,9" becomes X 3, Y 4. Whether the grid has such a cell is not asked here: negative or
    // far-off numbers pass, and the tile look-ups later find no match for them.
    return ObjectPosition{Integer(fields[0], where), Integer(fields[1], where)};
}

// The work of the loaders reaches the document through this call, so a loader started before Load
// has parsed one ends with a logged message rather than on a null pointer.
XmlDocument* Document(MapEditorManager* manager)
{
    XmlDocument* doc = manager->stageDocument.Get();
    if (doc == nullptr)
        Fault("there is no stage document");
    return doc;
}

// The elements at the path, at most kMaxLoaderElements of them. The list
// keeps them alive: it stays a local of the loader (the collector sees the
// stack, not native containers).
struct ElementList
{
    // Null when the query returned no list. The count is 0 in that case, so a loop bounded by
    // size() does not reach operator[], which tests neither the list nor the index itself.
    XmlNodeList* list;
    int32_t count;
    int32_t size() const { return count; }
    XmlNode* operator[](int32_t i) const { return list->Item(i); }
};

// A section that is absent from the document counts as 0 elements and is no error; the loader then
// simply makes nothing. 4,096 elements still pass, 4,097 end the loader here, before it has
// created an object.
ElementList Elements(XmlDocument* doc, const char* path, const char* kind)
{
    XmlNodeList* list = doc->SelectNodes(S(path));
    const int32_t count = list != nullptr ? list->get_Count() : 0;
    if (count > MapEditorManager::kMaxLoaderElements)
        Fault(std::string("the document has ") + std::to_string(count) + " " + kind +
              " elements, more than " + std::to_string(MapEditorManager::kMaxLoaderElements));
    return ElementList{list, count};
}

// Searches the whole grid in list order and returns the first tile with these coordinates, or null
// when there is no grid or the cell lies outside it. The cost is one pass over the tiles per call,
// up to 16,384 steps on the largest grid.
Tile* TileAt(ObjectPosition cell)
{
    ListOf<Tile*>* tiles = Tiles();
    for (int32_t i = 0; tiles != nullptr && i < tiles->get_Count(); ++i)
    {
        Tile* tile = tiles->get_Item(i);
        if (tile->_x == cell.X && tile->_y == cell.Y)
            return tile;
    }
    return nullptr;
}

// The object stands on its tile at its own depth; without one it stays
// where the factory put it.
void PlaceOn(MapObject* object, ObjectPosition cell)
{
    Tile* tile = TileAt(cell);
    if (tile == nullptr)
        return;
    // Only x and y come from the tile. The object's own z is read and put back, because it sets
    // what is drawn in front of what.
    const Vector3 t = tile->get_transform()->get_position();
    const float z = object->get_transform()->get_position().z;
    object->get_transform()->set_position(Vector3{t.x, t.y, z});
}

// Gives the object a new one-cell array. Co_Load walks positions to mark the tiles under an object
// and skips an object without one, so a loader that calls PlaceOn but not this would show the
// object while its tile still counted as free.
void OnlyAt(MapObject* object, ObjectPosition cell)
{
    object->positions = nabrix::ArrayOf<ObjectPosition>::New(1);
    (*object->positions)[0] = cell;
}

// Checked at each creation, so a missing factory ends the loader with a clear message before
// Create is called on it.
MapObjectContainer* FactoryOrFault()
{
    MapObjectContainer* container = MapEditorManager::mapObjectContainer.Get();
    if (!Alive(container))
        Fault("the editor has no object factory");
    return container;
}

// Runs a loader's work; a fault in the document, or a managed error, is
// logged with the loader's name and ends the work there.
template <class Work> void RunLoader(const char* loader, Work&& work)
{
    try
    {
        // The work is a plain function that runs to its end here, and the co_yield of each loader
        // stands after this call. A loader that met a fault therefore still reaches its yield and
        // finishes as a coroutine in the usual way. Exceptions other than the two kinds caught
        // below pass on to the caller.
        work();
    }
    catch (const LoaderFault& fault)
    {
        VelmoEngine::Debug::LogError(ZN::Str(std::string("MapEditor ") + loader + ": " + fault.what));
    }
    catch (const nabrix::ManagedException& e)
    {
        // As gives null when the thrown object is not a System::Exception; the log then says "an
        // error" instead of a message.
        System::Exception* exception = nabrix::As<System::Exception>(e.Get());
        VelmoEngine::Debug::LogError(
            ZN::Str(std::string("MapEditor ") + loader + ": " +
                    (exception != nullptr ? U(exception->get_Message()) : std::string("an error"))));
    }
}
} // namespace

// ---------------------------------------------------------------- start

void MapEditorManager::Start()
{
    // References that are already set and alive are kept; otherwise the component is looked up on
    // this editor's own object.
    if (tileFactory.Get() == nullptr || !Alive(tileFactory.Get()))
        tileFactory = GetComponent<TileFactory>();
    if (!Alive(mapObjectContainer.Get()))
        mapObjectContainer = GetComponent<MapObjectContainer>();
    // Start builds nothing itself. The grid and the loaders wait for OnDataLoaded, which is handed
    // over here as the callback.
    GameData::DataIOManager::LoadBaseAll(
        ZN::MakeDelegate<ZN::ZNCallbackOnFinish, MapEditorManager, &MapEditorManager::OnDataLoaded>(this));
}

// Chooses what the editor opens with: a 10 x 10 grid without an entry screen, an empty grid of the
// chosen size when the entry holds no document, and otherwise the document itself, by coroutine in
// map mode or through LoadStageMode in stage mode.
void MapEditorManager::OnDataLoaded(bool isSuccess)
{
    (void)isSuccess;
    Log("DataIOManager Load Success");
    LevelAndScaleMaker* entry = LevelAndScaleMaker::instance.Get();
    if (!Alive(entry))
    {
        // Started on its own (-scene MapEditor): an empty grid to draw on.
        VelmoEngine::Debug::LogWarning(
            S("MapEditor: started without its entry screen, so on an empty 10 x 10 grid; open it from "
              "LevelAndScaleMaker to choose the size or load a stage"));
        nabrix::Checked(tileFactory.Get())->CreateTiles(10, 10, S("none"));
        return;
    }
    // No document means a new stage: the size comes from the entry screen here, whereas LoadTiles
    // takes it from the document and writes it back to the entry.
    if (String::IsNullOrEmpty(entry->xmlDocToLoad))
    {
        nabrix::Checked(tileFactory.Get())->CreateTiles(entry->scaleX, entry->scaleY, S("none"));
        return;
    }
    if (entry->editMode == EDIT_MODE::map)
        StartCoroutine(LoadAll(nullptr));
    else if (entry->editMode == EDIT_MODE::stage)
    {
        LoadStageMode();
        canSelectTile = true;
    }
}

// Chains the two halves of opening a map. Waiting on Load's coroutine puts the marking pass after
// the loaders, when placedMapObjects is filled and the grid exists.
nabrix::Enumerator MapEditorManager::LoadAll(ZN::ZNCallbackOnFinish* successCallback)
{
    (void)successCallback;
    co_yield StartCoroutine(Load()).Get();
    StartCoroutine(Co_Load());
}

// Parses the text once into stageDocument and then starts the loaders, which all read that one
// document. isLoad stays true for the whole time, and Co_Load waits on it.
nabrix::Enumerator MapEditorManager::Load()
{
    isLoad = true;
    if (placedMapObjects.Get() == nullptr)
        placedMapObjects = nabrix::New<ListOf<MapObject*>>();
    // The loaders only append to this list, so it has to start empty; otherwise Co_Load would also
    // mark the cells of objects from an earlier load.
    placedMapObjects->Clear();
    // Dropped before parsing, so that a text that cannot be parsed leaves null here and not the
    // previous stage. The test below then starts no loader at all.
    stageDocument = nullptr;
    RunLoader("Load",
              [&]
              {
                  String* text = EntryOrFault()->xmlDocToLoad;
                  if (text == nullptr)
                      Fault("there is no stage document");
                  auto doc = nabrix::New<XmlDocument>();
                  doc->LoadXml(text); // refuses more than 1 MiB
                  // Stored only after LoadXml has returned. If it throws, RunLoader logs the error
                  // and stageDocument is still null.
                  stageDocument = doc;
              });
    if (stageDocument.Get() != nullptr)
    {
        // The order matters. LoadEpi sets the episodeText that later loaders pass to the factory,
        // and LoadTiles builds the grid on which the others look up their cells. Started before
        // LoadTiles, an object would find no tile and stay where the factory put it, and fences
        // and doors would be attached to nothing.
        StartCoroutine(LoadEpi());
        StartCoroutine(LoadTiles());
        StartCoroutine(LoadPlayer());
        StartCoroutine(LoadTarget());
        StartCoroutine(LoadCheckPoint());
        StartCoroutine(LoadZombie());
        StartCoroutine(LoadObstacle());
        StartCoroutine(LoadTrap());
        StartCoroutine(LoadFence());
        StartCoroutine(LoadDoor());
        StartCoroutine(LoadSpecialTile());
        StartCoroutine(LoadWeapon());
        StartCoroutine(LoadTileData());
        StartCoroutine(LoadCollectionData());
    }
    // Reached once the loaders above have done their work. Clearing it earlier would let a waiting
    // Co_Load run over a half-filled list.
    isLoad = false;
    co_yield nullptr;
}

// Marks the tiles under the objects in placedMapObjects, by the cells in their positions. Fences
// and doors are not added to that list by their loaders, so their tiles are not marked here; door
// keys are in it and do mark theirs.
nabrix::Enumerator MapEditorManager::Co_Load()
{
    while (isLoad)
        co_yield nullptr;
    ListOf<Tile*>* tiles = Tiles();
    for (int32_t i = 0; tiles != nullptr && i < placedMapObjects->get_Count(); ++i)
    {
        MapObject* object = placedMapObjects->get_Item(i);
        // Entries that have been destroyed, or that have no cells, are passed over; there is
        // nothing to mark for them.
        if (!Alive(object) || object->positions.Get() == nullptr)
            continue;
        for (int32_t p = 0; p < object->positions->Length(); ++p)
        {
            const ObjectPosition cell = (*object->positions)[p];
            // An obstacle of 2 x 1 on cells 4,2 and 5,2 passes here twice and marks two tiles. A
            // cell outside the grid matches no tile and marks nothing.
            for (int32_t t = 0; t < tiles->get_Count(); ++t)
            {
                Tile* tile = tiles->get_Item(t);
                if (tile->_x != cell.X || tile->_y != cell.Y)
                    continue;
                // A hidden object sets its own flag and leaves the colour and isMapObjectPlaced
                // alone, so the tile keeps separate account of hidden and visible objects.
                if (object->isHiddenObject)
                    tile->isHiddenMapObjectPlaced = true;
                else
                {
                    tile->SetColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
                    tile->isHighLighted = false;
                    tile->isMapObjectPlaced = true;
                }
            }
        }
    }
    Log("Object Loaded");
}

// ---------------------------------------------------------------- frame

nabrix::Enumerator MapEditorManager::LoadEpi()
{
    RunLoader("LoadEpi",
              [&]
              {
                  XmlNode* node = Document(this)->SelectSingleNode(S("/stageData/episodeID"));
                  if (node == nullptr)
                      Fault("the document has no <episodeID>");
                  const std::string text = U(node->get_InnerText());
                  // The number is checked and the entry fetched before either field is written, so
                  // a bad <episodeID> leaves the entry's episode as it was. With the text "3" the
                  // entry gets "ep3" and 3.
                  const int32_t number = Integer(text, "<episodeID>");
                  LevelAndScaleMaker* entry = EntryOrFault();
                  entry->episodeText = ZN::Str("ep" + text);
                  entry->episodeNumber = number;
              });
    co_yield nullptr;
}

// Builds the grid that the later loaders place their objects on. When it faults on the size no new
// grid is made, and the look-ups of those loaders work with whatever tiles are there, or with
// none.
nabrix::Enumerator MapEditorManager::LoadTiles()
{
    RunLoader("LoadTiles",
              [&]
              {
                  XmlNode* node = Document(this)->SelectSingleNode(S("/stageData/stageSize"));
                  if (node == nullptr)
                      Fault("the document has no <stageSize>");
                  const std::string text = U(node->get_InnerText());
                  const std::vector<std::string> pieces = Split(text, ',');
                  if (pieces.size() < 2)
                      Fault("<stageSize>: '" + text + "' is not width,height");
                  // "12,8" gives a grid 12 wide and 8 high; further fields are ignored. Both
                  // numbers are checked before CreateTiles, because their product decides how many
                  // tiles are created.
                  const int32_t x = Integer(pieces[0], "<stageSize>"), y = Integer(pieces[1], "<stageSize>");
                  // As the stage itself refuses them: no grid is built.
                  if (x < 1 || y < 1 || x > kMaxStageSide || y > kMaxStageSide)
                      Fault("<stageSize>: " + text + " is outside 1 to " + std::to_string(kMaxStageSide) +
                            " tiles a side");
                  nabrix::Checked(tileFactory.Get())->CreateTiles(x, y, S("none"));
                  LevelAndScaleMaker* entry = EntryOrFault();
                  // Written back only after the grid has been built, so the entry's size is not
                  // changed by a refused document.
                  entry->scaleX = x;
                  entry->scaleY = y;
              });
    co_yield nullptr;
}

// ---------------------------------------------------------------- art look-ups

namespace
{
// Finds the first art table row whose art_key equals the key and returns the text of the given
// column. An unknown key and an empty cell both return an empty text; found tells the two apart.
// Null rows are skipped, and if a key occurs twice the earlier row wins.
std::string ArtCell(const std::string& artKey, const char* column, bool& found)
{
    found = false;
    GameData::RowList* rows = GameData::DataContainer::artDataInfoTableList.Get();
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        auto* row = rows->get_Item(i);
        if (row == nullptr || U(ZN::TextOf(row->get_Item(S("art_key")))) != artKey)
            continue;
        found = true;
        return U(ZN::TextOf(row->get_Item(ZN::Str(column))));
    }
    return std::string();
}
} // namespace

// An unknown key gives an empty name and no error here, so the loaders go on to the factory with
// it. Callers that cut the name up, such as LoadTrap, have to cope with an empty text.
String* MapEditorManager::FindFileName(String* artKey)
{
    bool found = false;
    return ZN::Str(ArtCell(U(artKey), "art_filename", found));
}

// Works like FindFileName on another column, but logs the name when the row exists. Each of the
// two calls searches the table on its own, so a loader that needs both pays for two passes.
String* MapEditorManager::FindCollectionName(String* artKey)
{
    bool found = false;
    const std::string name = ArtCell(U(artKey), "art_collection", found);
    if (found)
        Log("Found Collection Name : " + name);
    return ZN::Str(name);
}

// ---------------------------------------------------------------- player, target, checkpoints

nabrix::Enumerator MapEditorManager::LoadPlayer()
{
    RunLoader("LoadPlayer",
              [&]
              {
                  XmlDocument* doc = Document(this);
                  XmlNode* start = doc->SelectSingleNode(S("/stageData/startPosition"));
                  XmlNode* art = doc->SelectSingleNode(S("/stageData/playerArtKey"));
                  if (start == nullptr || art == nullptr)
                      Fault("the document has no <startPosition> or <playerArtKey>");
                  String* key = art->get_InnerText();
                  String* file = FindFileName(key);
                  // Read before the player is created, so a bad <startPosition> ends the loader
                  // without leaving an object in the scene.
                  const ObjectPosition cell = CellPosition(U(start->get_InnerText()), "<startPosition>");
                  // The first argument is the fixed "ep1" here and in LoadTarget, whereas
                  // LoadObstacle, LoadTrap and others pass the entry's episodeText. The player is
                  // thus looked up in the same set whatever the episode of the stage.
                  Player* player = FactoryOrFault()->Create<Player>(S("ep1"), FindCollectionName(key), file);
                  player->filename = file;
                  OnlyAt(player, cell);
                  PlaceOn(player, cell);
                  placedMapObjects->Add(player);
                  createdPlayer = player;
                  // Set last, together with createdPlayer, so the flag stands for a player that
                  // has been made, placed and listed.
                  isStartPosition = true;
              });
    co_yield nullptr;
}

nabrix::Enumerator MapEditorManager::LoadTarget()
{
    RunLoader("LoadTarget",
              [&]
              {
                  XmlDocument* doc = Document(this);
                  XmlNode* end = doc->SelectSingleNode(S("/stageData/endPosition"));
                  XmlNode* art = doc->SelectSingleNode(S("/stageData/endPositionArtKey"));
                  if (end == nullptr || art == nullptr)
                      Fault("the document has no <endPosition> or <endPositionArtKey>");
                  String* key = art->get_InnerText();
                  String* file = FindFileName(key);
                  const ObjectPosition cell = CellPosition(U(end->get_InnerText()), "<endPosition>");
                  // The target is shown with a fixed sprite. The file that belongs to the
                  // document's art key is kept in filename just below, so what is displayed and
                  // what is stored differ on purpose of the data: do not derive one from the
                  // other.
                  Target* target = FactoryOrFault()->Create<Target>(S("ep1"), FindCollectionName(key),
                                                                    S("player_jack_attack"));
                  target->filename = file;
                  OnlyAt(target, cell);
                  PlaceOn(target, cell);
                  placedMapObjects->Add(target);
                  createdTarget = target;
                  isEndPosition = true;
              });
    co_yield nullptr;
}

nabrix::Enumerator MapEditorManager::LoadCheckPoint()
{
    RunLoader("LoadCheckPoint",
              [&]
              {
                  // Emptied before the document is read, so a stage without checkpoints, which
                  // returns early below, ends with an empty list.
                  checkPointList->Clear();
                  XmlNode* element = Document(this)->SelectSingleNode(S("/stageData/checkpoint"));
                  if (element == nullptr)
                      return;
                  const std::string cells = U(ChildText(element, "position"));
                  const std::string art = U(ChildText(element, "artKey"));
                  if (cells.empty() || art.empty())
                      return;
                  // One <checkpoint> element holds the cells of all checkpoints: "2,3|5,3" makes
                  // two objects. The number of pieces is checked before the first one is created.
                  const std::vector<std::string> pieces = Split(cells, '|');
                  if ((int32_t)pieces.size() > kMaxLoaderElements)
                      Fault("<checkpoint> lists more than " + std::to_string(kMaxLoaderElements) + " cells");
                  for (size_t i = 0; i < pieces.size(); ++i)
                  {
                      // Each cell is read just before its own object is made. "2,3|x|5,3"
                      // therefore leaves one checkpoint, and the loader ends with "<checkpoint>
                      // cell 2 <position>: 'x' is not a cell x,y".
                      const ObjectPosition cell = CellPosition(
                          pieces[i], "<checkpoint> cell " + std::to_string(i + 1) + " <position>");
                      // The art key of the element only had to be present; the sprite is fixed to
                      // checkpoint_open in the collection "object".
                      CheckPoint* cp = FactoryOrFault()->Create<CheckPoint>(
                          EntryOrFault()->episodeText, S("object"), S("checkpoint_open"));
                      OnlyAt(cp, cell);
                      PlaceOn(cp, cell);
                      placedMapObjects->Add(cp);
                      checkPointList->Add(cp);
                  }
              });
    co_yield nullptr;
}

// ---------------------------------------------------------------- zombies

namespace
{
// The zombie types and facings the ZOMBIE panel offers, each with its sprites.
bool IsWord(std::initializer_list<const char*> words, const std::string& word)
{
    for (const char* w : words)
        if (word == w)
            return true;
    return false;
}
} // namespace

// Works in two passes: the first creates and lists the zombies, the second joins hidden zombies to
// their triggers by set number. The second needs the finished list, because a trigger may come
// after its zombie in the document.
nabrix::Enumerator MapEditorManager::LoadZombie()
{
    RunLoader("LoadZombie",
              [&]
              {
                  zombieList->Clear();
                  const ElementList elements =
                      Elements(Document(this), "/stageData/zombieData/zombie", "zombie");
                  for (int32_t i = 0; i < elements.size(); ++i)
                  {
                      XmlNode* e = elements[i];
                      const std::string where = Named("zombie", i);
                      String* key = ZN::Str(Needed(e, "artKey", where));
                      String* file = FindFileName(key);
                      String* collection = FindCollectionName(key);
                      const std::string type = Needed(e, "type", where);
                      // The stage's own word for a trigger is read as one too.
                      const bool trigger = type == "trigger" || type == "hidden_trigger";
                      const std::string direction = Needed(e, "direction", where);
                      // A zombie shows the way it faces as the ZOMBIE panel
                      // dresses it (the right sprite mirrored for left); the
                      // file's art key stays what is written back.
                      const bool facing = IsWord({"guard", "watcher", "runner", "boss"}, type) &&
                                          IsWord({"left", "right", "up", "down"}, direction);
                      const bool left = direction == "left";
                      // The order of the cases counts. "hidden_trigger" also contains "hidden", so
                      // the trigger test has to come first or such an element would become a
                      // hidden zombie. A type and direction known to the panel get a built name:
                      // guard facing left uses "guard_idle_right", guard facing up
                      // "guard_idle_up". The rest take the file of their art key.
                      Zombie* zombie =
                          trigger                    ? FactoryOrFault()->CreateHiddenZombieTrigger()
                          : Contains(type, "hidden") ? FactoryOrFault()->CreateHiddenZombie()
                          : facing                   ? FactoryOrFault()->Create<Zombie>(
                                         S("ep1"), S("zombie"),
                                         ZN::Str(type + "_idle_" + (left ? std::string("right") : direction)))
                                   : FactoryOrFault()->Create<Zombie>(S("ep1"), collection, file);
                      zombie->filename = file;
                      if (facing && left)
                      {
                          // The sign of x is turned and its size kept, so a scale given by the
                          // factory survives the mirroring.
                          Vector3 scale = zombie->get_transform()->get_localScale();
                          scale.x = -scale.x;
                          zombie->get_transform()->set_localScale(scale);
                      }
                      ObjectPosition cell{};
                      if (type == "boss")
                      {
                          // A boss has no use for <position>: it stands on the first spot, and the
                          // tiles of all its spots go into bossZombieTileList. With "4,2|5,2" the
                          // cell is 4,2 and two tiles are listed. A spot outside the grid adds no
                          // tile.
                          const std::vector<std::string> spots = Split(Needed(e, "bossSpot", where), '|');
                          if ((int32_t)spots.size() > kMaxLoaderElements)
                              Fault(where + " <bossSpot> lists more than " +
                                    std::to_string(kMaxLoaderElements) + " spots");
                          for (size_t s = 0; s < spots.size(); ++s)
                          {
                              const ObjectPosition spot = CellPosition(spots[s], where + " <bossSpot>");
                              if (s == 0)
                                  cell = spot;
                              ListOf<Tile*>* tiles = Tiles();
                              for (int32_t t = 0; tiles != nullptr && t < tiles->get_Count(); ++t)
                                  if (tiles->get_Item(t)->_x == spot.X && tiles->get_Item(t)->_y == spot.Y)
                                      zombie->bossZombieTileList->Add(tiles->get_Item(t));
                          }
                      }
                      else
                          cell = CellPosition(Needed(e, "position", where), where + " <position>");
                      OnlyAt(zombie, cell);
                      PlaceOn(zombie, cell);
                      const int32_t rotate = Integer(Needed(e, "rotate", where), where + " <rotate>");
                      const int32_t set = Integer(Needed(e, "set", where), where + " <set>");
                      // A trigger keeps the editor's own word, which it writes back.
                      zombie->SetZombie(ZN::Str(trigger ? "trigger" : type), ZN::Str(direction),
                                        (ZOMBIE_ROTATE_TYPE)rotate, set);
                      // Listed only now, after rotate and set have been read and handed to
                      // SetZombie, since the pairing below compares the type and setCount of
                      // whatever is in zombieList.
                      placedMapObjects->Add(zombie);
                      zombieList->Add(zombie);
                  }
              });
    // The pairs of hidden zombies and triggers, over what was loaded.
    RunLoader("LoadZombie",
              [&]
              {
                  for (int32_t i = 0; i < zombieList->get_Count(); ++i)
                  {
                      Zombie* hidden = zombieList->get_Item(i);
                      // Triggers were handed to SetZombie as plain "trigger", including those the
                      // document calls "hidden_trigger", so this test picks out the hidden zombies
                      // alone.
                      if (!Contains(U(hidden->type), "hidden"))
                          continue;
                      hidden->SetLabel(ZN::Str("Z" + std::to_string(hidden->setCount)));
                      for (int32_t t = 0; t < zombieList->get_Count(); ++t)
                      {
                          Zombie* trigger = zombieList->get_Item(t);
                          if (U(trigger->type) != "trigger")
                              continue;
                          trigger->SetLabel(ZN::Str("T" + std::to_string(trigger->setCount)));
                          // Equal set numbers make the pair: the hidden zombie Z2 gets the trigger
                          // T2. The loop does not stop at a match, so with two triggers of the
                          // same set the later one in the list is kept; without a match the
                          // trigger is left as it is.
                          if (trigger->setCount == hidden->setCount)
                              hidden->trigger = trigger;
                      }
                  }
              });
    co_yield nullptr;
}

// ---------------------------------------------------------------- obstacles, traps, fences

nabrix::Enumerator MapEditorManager::LoadObstacle()
{
    RunLoader(
        "LoadObstacle",
        [&]
        {
            obstacleList->Clear();
            const ElementList elements =
                Elements(Document(this), "/stageData/obstacleData/obstacle", "obstacle");
            for (int32_t i = 0; i < elements.size(); ++i)
            {
                XmlNode* e = elements[i];
                const std::string where = Named("obstacle", i);
                String* key = ZN::Str(Needed(e, "artKey", where));
                String* file = FindFileName(key);
                Obstacle* obstacle = FactoryOrFault()->Create<Obstacle>(EntryOrFault()->episodeText,
                                                                        FindCollectionName(key), file);
                obstacle->filename = file;
                obstacle->direction = ZN::Str(Needed(e, "direction", where));
                if (U(obstacle->direction) == "left")
                    nabrix::CallVirtual<&MapObject::Flip>(obstacle);
                // The number of cells follows from the size the created object reports, not from
                // the document: a 2 x 2 obstacle needs four <position> elements.
                const int32_t count = obstacle->sizeX * obstacle->sizeY;
                if (obstacle->sizeX < 1 || obstacle->sizeY < 1 || obstacle->sizeX > kMaxStageSide ||
                    obstacle->sizeY > kMaxStageSide)
                {
                    // No footprint (no art row, no collider): it has no place on the grid.
                    VelmoEngine::Debug::LogError(ZN::Str("MapEditor LoadObstacle: " + where + " (" + U(key) +
                                                         ") has no footprint; it is left out"));
                    // The object already exists in the scene at this point but is in no list yet,
                    // so it has to be destroyed here. The loader then goes on with the next
                    // element.
                    VelmoEngine::Object::Destroy(obstacle->get_gameObject());
                    continue;
                }
                obstacle->positions = nabrix::ArrayOf<ObjectPosition>::New(count);
                // Starts at the first <position> and steps from sibling to sibling, so the cells
                // must follow one another directly. Another element between them ends the run
                // early, and cells beyond count are ignored.
                XmlNode* position = e->get_Item(S("position"));
                bool complete = true;
                for (int32_t p = 0; p < count; ++p)
                {
                    const std::string text =
                        position != nullptr ? U(position->get_InnerText()) : std::string();
                    // Two kinds of bad cell are told apart. A missing one, or a text without a
                    // comma, leaves out just this obstacle and the loop goes on; a text with a
                    // comma that is not two integers, such as "3,b", faults and ends the loader.
                    if (position == nullptr || text.find(',') == std::string::npos)
                    {
                        complete = false;
                        break;
                    }
                    (*obstacle->positions)[p] = CellPosition(text, where + " <position>");
                    position = position->get_NextSibling();
                }
                if (!complete)
                {
                    // Too few cells for its size: it has no place on the grid.
                    VelmoEngine::Debug::LogError(ZN::Str("MapEditor LoadObstacle: " + where + " (" + U(key) +
                                                         ") lists fewer than " + std::to_string(count) +
                                                         " cells; it is left out"));
                    VelmoEngine::Object::Destroy(obstacle->get_gameObject());
                    continue;
                }
                // The obstacle is centred over its cells in x and stands at the lowest of their
                // heights. Four tiles at x 1, 2, 1, 2 and y 0, 0, 1, 1 give 6 / 4 = 1.5 for x and
                // 0 for y.
                float sumX = 0.0f, y = 0.0f;
                ListOf<Tile*>* tiles = Tiles();
                for (int32_t p = 0; p < count; ++p)
                {
                    const ObjectPosition cell = (*obstacle->positions)[p];
                    for (int32_t t = 0; tiles != nullptr && t < tiles->get_Count(); ++t)
                    {
                        Tile* tile = tiles->get_Item(t);
                        if (tile->_x != cell.X || tile->_y != cell.Y)
                            continue;
                        const Vector3 at = tile->get_transform()->get_position();
                        sumX += at.x;
                        // The first cell sets y whatever its value; without that, the starting 0
                        // would win over a footprint that lies wholly above it.
                        if (p == 0 || at.y < y)
                            y = at.y;
                    }
                }
                // The depth the factory gave is kept, as in PlaceOn, which cannot be used here
                // because it knows one cell only.
                const float z = obstacle->get_transform()->get_position().z;
                obstacle->get_transform()->set_position(Vector3{sumX / (float)count, y, z});
                placedMapObjects->Add(obstacle);
                obstacleList->Add(obstacle);
            }
        });
    co_yield nullptr;
}

namespace
{
// Cuts at the first occurrence of the part and returns the text unchanged when the part is absent,
// so it may be called without testing first: "spike_button_a" cut at "_button" gives "spike".
std::string Before(const std::string& text, const std::string& part)
{
    const size_t at = text.find(part);
    return at == std::string::npos ? text : text.substr(0, at);
}
} // namespace

// Reads and checks the fields it needs before creating each trap, so a faulty element leaves no
// object of its own behind. The links between traps and their buttons follow after the list is
// complete.
nabrix::Enumerator MapEditorManager::LoadTrap()
{
    RunLoader("LoadTrap",
              [&]
              {
                  trapList->Clear();
                  const ElementList elements = Elements(Document(this), "/stageData/trapData/trap", "trap");
                  for (int32_t i = 0; i < elements.size(); ++i)
                  {
                      XmlNode* e = elements[i];
                      const std::string where = Named("trap", i);
                      const std::string type = Needed(e, "type", where);
                      const int32_t set = Integer(Needed(e, "set", where), where + " <set>");
                      // <turn> holds two counts in one text: "2,1" means openCount 2 and
                      // closeCount 1.
                      const std::vector<std::string> turn = Split(Needed(e, "turn", where), ',');
                      if (turn.size() < 2)
                          Fault(where + " <turn> is not open,close");
                      const int32_t open = Integer(turn[0], where + " <turn>");
                      const int32_t close = Integer(turn[1], where + " <turn>");
                      const std::string direction = Needed(e, "direction", where);
                      String* key = ZN::Str(Needed(e, "artKey", where));
                      std::string name = U(FindFileName(key));
                      String* collection = FindCollectionName(key);
                      // A trap that is not itself a button drops the "_button" part of its art
                      // name, and with it whatever follows; a button keeps its name.
                      if (!Contains(type, "button") && Contains(name, "_button"))
                          name = Before(name, "_button");
                      if (type != "swamp")
                      {
                          // The direction in the file name is replaced by the one in the document:
                          // "spike_idle_up" with direction left becomes "spike_idle_right". Left
                          // and right share one sprite, and an unknown direction gets plain
                          // "_idle". A swamp skips this and keeps its art name.
                          name = Before(name, "_idle_");
                          name += direction == "left" || direction == "right" ? "_idle_right"
                                  : direction == "up"                         ? "_idle_up"
                                  : direction == "down"                       ? "_idle_down"
                                                                              : "_idle";
                      }
                      const ObjectPosition cell =
                          CellPosition(Needed(e, "position", where), where + " <position>");
                      Trap* trap = FactoryOrFault()->Create<Trap>(EntryOrFault()->episodeText, collection,
                                                                  ZN::Str(name));
                      trap->filename = ZN::Str(name);
                      if (direction == "right")
                      {
                          // Because left and right use the same sprite, the mirrored x tells them
                          // apart. y and z stay as the factory set them.
                          const Vector3 s = trap->get_transform()->get_localScale();
                          trap->get_transform()->set_localScale(Vector3{-1.0f, s.y, s.z});
                      }
                      trap->type = ZN::Str(type);
                      trap->setCount = set;
                      trap->openCount = open;
                      trap->closeCount = close;
                      trap->hasButton = Contains(type, "_button");
                      trap->direction = ZN::Str(direction);
                      OnlyAt(trap, cell);
                      PlaceOn(trap, cell);
                      placedMapObjects->Add(trap);
                      trapList->Add(trap);
                  }
              });
    // Outside RunLoader's work, so it covers the traps listed before a fault too. Every trap that
    // is no button gets the button with its setCount, for example a trap of set 1 the button of
    // set 1. If two buttons share a set, the later one in the list is kept.
    for (int32_t t = 0; t < trapList->get_Count(); ++t)
    {
        Trap* trap = trapList->get_Item(t);
        if (Contains(U(trap->type), "_button"))
            continue;
        for (int32_t b = 0; b < trapList->get_Count(); ++b)
        {
            Trap* button = trapList->get_Item(b);
            if (Contains(U(button->type), "_button") && button->setCount == trap->setCount)
                trap->button = button;
        }
    }
    co_yield nullptr;
}

namespace
{
// Exact lower-case words only. Other text gives none and no fault, so a wrong word in the document
// does not stop the loader.
FENCE_DIRECTION FenceWord(const std::string& word)
{
    return word == "left"    ? FENCE_DIRECTION::Left
           : word == "right" ? FENCE_DIRECTION::Right
           : word == "up"    ? FENCE_DIRECTION::Up
           : word == "down"  ? FENCE_DIRECTION::Down
                             : FENCE_DIRECTION::none;
}

// The same mapping as FenceWord, onto the separate enum that doors use.
DOOR_DIRECTION DoorWord(const std::string& word)
{
    return word == "left"    ? DOOR_DIRECTION::Left
           : word == "right" ? DOOR_DIRECTION::Right
           : word == "up"    ? DOOR_DIRECTION::Up
           : word == "down"  ? DOOR_DIRECTION::Down
                             : DOOR_DIRECTION::none;
}
} // namespace

// Fences belong to the tiles: they are added through AddFence and do not enter placedMapObjects.
// The tiles' fence lists are therefore emptied first, or loading onto tiles that have some would
// add to them.
nabrix::Enumerator MapEditorManager::LoadFence()
{
    RunLoader(
        "LoadFence",
        [&]
        {
            ListOf<Tile*>* tiles = Tiles();
            for (int32_t t = 0; tiles != nullptr && t < tiles->get_Count(); ++t)
                tiles->get_Item(t)->fences->Clear();
            const ElementList elements = Elements(Document(this), "/stageData/fenceData/fence", "fence");
            for (int32_t i = 0; i < elements.size(); ++i)
            {
                XmlNode* e = elements[i];
                const std::string where = Named("fence", i);
                const ObjectPosition cell = CellPosition(Needed(e, "position", where), where + " <position>");
                std::string stem = U(FindFileName(ZN::Str(Needed(e, "artKey", where))));
                // Reduces the art name to the part shared by its directions, since the direction
                // goes to AddFence separately: "fence_up" and "fence_right" both become "fence".
                stem = Contains(stem, "_up") ? Before(stem, "_up") : Before(stem, "_right");
                // One <fence> may carry several <direction> children, and each adds a fence to the
                // same tile. The path is relative to the element, so it finds its own children and
                // not those of other fences. The limit applies to each element separately.
                XmlNodeList* directions = e->SelectNodes(S("direction"));
                const int32_t count = directions != nullptr ? directions->get_Count() : 0;
                if (count > kMaxLoaderElements)
                    Fault(where + " has more than " + std::to_string(kMaxLoaderElements) + " <direction>s");
                for (int32_t d = 0; d < count; ++d)
                {
                    const std::string word = U(directions->Item(d)->get_InnerText());
                    Log("Fence Direction : " + word);
                    for (int32_t t = 0; tiles != nullptr && t < tiles->get_Count(); ++t)
                    {
                        Tile* tile = tiles->get_Item(t);
                        if (tile->_x == cell.X && tile->_y == cell.Y)
                            tile->AddFence(FenceWord(word), ZN::Str(stem));
                    }
                }
            }
        });
    co_yield nullptr;
}

// ---------------------------------------------------------------- doors, specials, items

nabrix::Enumerator MapEditorManager::LoadDoor()
{
    RunLoader(
        "LoadDoor",
        [&]
        {
            doorKeyList->Clear();
            madeDoorList->Clear();
            const ElementList elements = Elements(Document(this), "/stageData/doorData/door", "door");
            ListOf<Tile*>* tiles = Tiles();
            // Doors are kept by their tiles, so the tiles' lists are emptied along with the
            // editor's own two lists before new ones are added.
            for (int32_t t = 0; tiles != nullptr && t < tiles->get_Count(); ++t)
                tiles->get_Item(t)->doors->Clear();
            for (int32_t i = 0; i < elements.size(); ++i)
            {
                XmlNode* e = elements[i];
                // Doors and keys share the tag <door>, and the number counts them together: "door
                // 3" is the third <door> in the document, whether or not keys come before it.
                const std::string where = Named("door", i);
                const std::string type = Needed(e, "type", where);
                // Keys are left to the second loop below, which goes over the same elements again.
                if (Contains(type, "_key"))
                    continue;
                const ObjectPosition cell = CellPosition(Needed(e, "position", where), where + " <position>");
                const std::string word = Needed(e, "direction", where);
                const DOOR_DIRECTION direction = DoorWord(word);
                const std::vector<std::string> turn = Split(Needed(e, "turn", where), ',');
                if (turn.size() < 2)
                    Fault(where + " <turn> is not open,close");
                const int32_t open = Integer(turn[0], where + " <turn>");
                const int32_t close = Integer(turn[1], where + " <turn>");
                const int32_t set = Integer(Needed(e, "set", where), where + " <set>");
                // Tested after the fields have been read, so an element of unknown type with a
                // broken field still ends the loader, while one that is well formed is just logged
                // and left out.
                if (type != "door" && type != "door_fence")
                {
                    VelmoEngine::Debug::LogError(ZN::Str("MapEditor LoadDoor: " + where + ": the type '" +
                                                         type + "' is no door; it is left out"));
                    continue;
                }
                for (int32_t t = 0; tiles != nullptr && t < tiles->get_Count(); ++t)
                {
                    Tile* tile = tiles->get_Item(t);
                    if (tile->_x != cell.X || tile->_y != cell.Y)
                        continue;
                    // The two types are made in different ways: a "door" is created, placed and
                    // added to the tile right here, while a "door_fence" is made by the tile,
                    // which may refuse it with null. Only plain doors go into madeDoorList at this
                    // place.
                    Door* door = nullptr;
                    if (type == "door")
                    {
                        // Opposite edges share a sprite: set 2 with direction left or right gives
                        // "bg_door2_none_right", up or down "bg_door2_none_up".
                        const std::string edge = word == "left" || word == "right" ? "right"
                                                 : word == "up" || word == "down"  ? "up"
                                                                                   : "";
                        door = FactoryOrFault()->Create<Door>(
                            EntryOrFault()->episodeText, S("bg"),
                            ZN::Str("bg_door" + std::to_string(set) + "_none_" + edge));
                        door->doorDirection = direction;
                        OnlyAt(door, cell);
                        const Vector3 at = tile->get_transform()->get_position();
                        const float z = door->get_transform()->get_position().z;
                        door->get_transform()->set_position(Vector3{at.x, at.y, z});
                        tile->doors->Add(door);
                        madeDoorList->Add(door);
                    }
                    else
                    {
                        door = tile->AddDoor(direction, ZN::Str(type), set);
                        if (door == nullptr)
                        {
                            // The edge is taken (or the tile holds four): nothing to set.
                            VelmoEngine::Debug::LogError(ZN::Str("MapEditor LoadDoor: " + where +
                                                                 ": the tile refuses a door fence on its " +
                                                                 word + " edge; it is left out"));
                            continue;
                        }
                    }
                    // Common to both ways of making a door. The key pairing after the loader
                    // compares type and setCount, so they must be set for door fences as well.
                    door->type = ZN::Str(type);
                    door->openCount = open;
                    door->closeCount = close;
                    door->setCount = set;
                }
            }
            // Part of the same work as the doors, so a fault among the doors ends the loader
            // before any key is made.
            for (int32_t i = 0; i < elements.size(); ++i)
            {
                XmlNode* e = elements[i];
                const std::string where = Named("door", i);
                const std::string type = Needed(e, "type", where);
                if (!Contains(type, "_key"))
                    continue;
                const ObjectPosition cell = CellPosition(Needed(e, "position", where), where + " <position>");
                const int32_t set = Integer(Needed(e, "set", where), where + " <set>");
                String* key = ZN::Str(Needed(e, "artKey", where));
                String* file = FindFileName(key);
                DoorKey* doorKey = FactoryOrFault()->Create<DoorKey>(EntryOrFault()->episodeText,
                                                                     FindCollectionName(key), file);
                doorKey->filename = file;
                doorKey->type = ZN::Str(type);
                doorKey->setCount = set;
                OnlyAt(doorKey, cell);
                PlaceOn(doorKey, cell);
                placedMapObjects->Add(doorKey);
                doorKeyList->Add(doorKey);
            }
        });
    ListOf<Tile*>* tiles = Tiles();
    // Joins keys to doors by type and set: a "door_key" of set 1 fits a "door" of set 1, a
    // "door_fence_key" a "door_fence". It goes through the tiles' lists, since madeDoorList is not
    // given the door fences above. When two keys fit one door, the later key replaces the earlier.
    for (int32_t k = 0; k < doorKeyList->get_Count(); ++k)
    {
        DoorKey* doorKey = doorKeyList->get_Item(k);
        for (int32_t t = 0; tiles != nullptr && t < tiles->get_Count(); ++t)
        {
            ListOf<Door*>* doors = tiles->get_Item(t)->doors;
            for (int32_t d = 0; d < doors->get_Count(); ++d)
            {
                Door* door = doors->get_Item(d);
                if (U(door->type) + "_key" == U(doorKey->type) && door->setCount == doorKey->setCount)
                    door->key = doorKey;
            }
        }
    }
    co_yield nullptr;
}

// Creates the special tiles first and links entries to exits afterwards, because an exit may stand
// before or after its entry in the document.
nabrix::Enumerator MapEditorManager::LoadSpecialTile()
{
    RunLoader("LoadSpecialTile",
              [&]
              {
                  specialTileList->Clear();
                  const ElementList elements =
                      Elements(Document(this), "/stageData/specialData/special", "special");
                  for (int32_t i = 0; i < elements.size(); ++i)
                  {
                      XmlNode* e = elements[i];
                      const std::string where = Named("special", i);
                      const ObjectPosition cell =
                          CellPosition(Needed(e, "position", where), where + " <position>");
                      const std::string type = Needed(e, "type", where);
                      const int32_t set = Integer(Needed(e, "set", where), where + " <set>");
                      String* key = ZN::Str(Needed(e, "artKey", where));
                      String* file = FindFileName(key);
                      SpecialTile* special = FactoryOrFault()->Create<SpecialTile>(
                          EntryOrFault()->episodeText, FindCollectionName(key), file);
                      special->filename = file;
                      // Hands over type and set together; the pairing below reads type and
                      // setCount back from the object.
                      special->SetSpecialTile(ZN::Str(type), set);
                      OnlyAt(special, cell);
                      PlaceOn(special, cell);
                      specialTileList->Add(special);
                      placedMapObjects->Add(special);
                  }
              });
    // Working lists by kind, in the order of kinds, with an exit directly after its entry. The
    // collector does not see into these vectors; the tiles stay alive because specialTileList
    // holds them as well.
    std::vector<SpecialTile*> lists[4];
    const char* kinds[4] = {"oneway_enter", "oneway_exit", "twoway_enter", "twoway_exit"};
    for (int32_t i = 0; i < specialTileList->get_Count(); ++i)
    {
        SpecialTile* special = specialTileList->get_Item(i);
        for (int k = 0; k < 4; ++k)
            if (U(special->type) == kinds[k])
                lists[k].push_back(special);
    }
    // Steps over 0 and 2, so one-way entries meet one-way exits and two-way entries two-way exits.
    // An entry of set 3 gets the exit of set 3, the last one if there are several. The link is set
    // on the entry's side only.
    for (int pair = 0; pair < 4; pair += 2)
        for (SpecialTile* entry : lists[pair])
            for (SpecialTile* exit : lists[pair + 1])
                if (entry->setCount == exit->setCount)
                    entry->pairTile = exit;
    // Called for each special tile, paired or not, after the links have been made.
    for (int32_t i = 0; i < specialTileList->get_Count(); ++i)
        specialTileList->get_Item(i)->SetSetCount();
    co_yield nullptr;
}

nabrix::Enumerator MapEditorManager::LoadWeapon()
{
    Log("Load Weapon");
    RunLoader("LoadWeapon",
              [&]
              {
                  const ElementList elements = Elements(Document(this), "/stageData/itemData/item", "item");
                  for (int32_t i = 0; i < elements.size(); ++i)
                  {
                      XmlNode* e = elements[i];
                      const std::string where = Named("item", i);
                      (void)ChildText(e, "assetName");
                      const ObjectPosition cell =
                          CellPosition(Needed(e, "position", where), where + " <position>");
                      const std::string type = Needed(e, "type", where);
                      // Stored as text and not looked up here. The sprite on the map comes from
                      // artKey, so an unknown realItemArtKey is not noticed while loading.
                      const std::string real = Needed(e, "realItemArtKey", where);
                      String* key = ZN::Str(Needed(e, "artKey", where));
                      // Position, type and both keys have been read by now, so a faulty item ends
                      // the loader before an object is created for it.
                      Weapon* weapon = FactoryOrFault()->Create<Weapon>(
                          EntryOrFault()->episodeText, FindCollectionName(key), FindFileName(key));
                      weapon->type = ZN::Str(type);
                      weapon->realItemArtKey = ZN::Str(real);
                      OnlyAt(weapon, cell);
                      PlaceOn(weapon, cell);
                      placedMapObjects->Add(weapon);
                      weaponList->Add(weapon);
                  }
              });
    co_yield nullptr;
}

// ---------------------------------------------------------------- tiles, collectibles

nabrix::Enumerator MapEditorManager::LoadTileData()
{
    RunLoader("LoadTileData",
              [&]
              {
                  XmlDocument* doc = Document(this);
                  // Counted before the grid is touched, so a document with too many tiles leaves
                  // the existing sprites as they are.
                  const ElementList elements = Elements(doc, "/stageData/tileData/tile", "tile");
                  XmlNode* base = doc->SelectSingleNode(S("stageData/tileData/baseArtKey"));
                  // A missing <baseArtKey> is not a fault, unlike a missing artKey of a single
                  // tile.
                  String* baseKey = base != nullptr ? base->get_InnerText() : S("");
                  TileFactory* grid = tileFactory.Get();
                  if (!Alive(grid))
                      Fault("there is no grid");
                  String* episode = EntryOrFault()->episodeText;
                  ListOf<Tile*>* tiles = grid->tiles;
                  // The whole grid gets the base first and the listed tiles are laid over it. In
                  // the other order the base would wipe out what the document says about single
                  // tiles.
                  for (int32_t t = 0; t < tiles->get_Count(); ++t)
                  {
                      tiles->get_Item(t)->type = S("base");
                      grid->SetTileSprite(tiles->get_Item(t), episode, baseKey);
                  }
                  for (int32_t i = 0; i < elements.size(); ++i)
                  {
                      XmlNode* e = elements[i];
                      const std::string where = Named("tile", i);
                      String* key = ZN::Str(Needed(e, "artKey", where));
                      const std::string type = Needed(e, "type", where);
                      String* direction = ChildText(e, "direction");
                      // The direction is optional here, unlike for traps and doors; a tile without
                      // one faces right.
                      const std::string facing = direction != nullptr ? U(direction) : std::string("right");
                      const ObjectPosition cell =
                          CellPosition(Needed(e, "position", where), where + " <position>");
                      // A cell outside the grid matches nothing and is ignored. If two elements
                      // name the same cell, the later one decides.
                      for (int32_t t = 0; t < tiles->get_Count(); ++t)
                      {
                          Tile* tile = tiles->get_Item(t);
                          if (tile->_x != cell.X || tile->_y != cell.Y)
                              continue;
                          tile->type = ZN::Str(type);
                          tile->direction = ZN::Str(facing);
                          // Sets the scale outright: left gives -1, 1, 1 and any other direction
                          // 1, 1, 1, so a tile mirrored before is turned back when the document no
                          // longer says left.
                          tile->get_transform()->set_localScale(
                              Vector3{facing == "left" ? -1.0f : 1.0f, 1.0f, 1.0f});
                          grid->SetTileSprite(tile, episode, key);
                      }
                  }
              });
    co_yield nullptr;
}

nabrix::Enumerator MapEditorManager::LoadCollectionData()
{
    RunLoader("LoadCollectionData",
              [&]
              {
                  collectionList->Clear();
                  const ElementList elements =
                      Elements(Document(this), "/stageData/collectionData/collection", "collection");
                  for (int32_t i = 0; i < elements.size(); ++i)
                  {
                      XmlNode* e = elements[i];
                      const std::string where = Named("collection", i);
                      String* key = ZN::Str(Needed(e, "artKey", where));
                      const ObjectPosition cell =
                          CellPosition(Needed(e, "position", where), where + " <position>");
                      // CreateFromKey takes the art key itself, so there is no FindFileName or
                      // FindCollectionName here as in the other loaders.
                      Collection* piece = FactoryOrFault()->CreateFromKey<Collection>(
                          EntryOrFault()->episodeText, S("object"), key);
                      OnlyAt(piece, cell);
                      PlaceOn(piece, cell);
                      placedMapObjects->Add(piece);
                      collectionList->Add(piece);
                  }
              });
    co_yield nullptr;
}

// ---------------------------------------------------------------- picking up

void MapEditorManager::CheckPlacedMapObjectReselected()
{
    // Takes a placed object off the map when the user picks it up. Three cases: nothing alive is
    // selected and nothing happens; the object is not in placedMapObjects, where only a door needs
    // work; or it is in the list and is removed with its cells.
    MapObject* selected = SelectedMapObject.Get();
    if (!Alive(selected) || placedMapObjects.Get() == nullptr)
        return;
    if (!placedMapObjects->Contains(selected))
    {
        // A loaded door stands only in its tile's list: picked up, it leaves
        // every tile, so the drop that adds it to its new tile leaves no
        // copy behind.
        Door* door = nabrix::As<Door>(selected);
        if (door != nullptr && Alive(tileFactory.Get()))
        {
            ListOf<Tile*>* tiles = tileFactory->tiles;
            // The door's own tile is not looked up; it is removed from the list of each tile,
            // which does nothing where it is absent.
            for (int32_t i = 0; i < tiles->get_Count(); ++i)
                if (tiles->get_Item(i)->doors.Get() != nullptr)
                    tiles->get_Item(i)->doors->Remove(door);
            door->isReselected = true;
            door->positions = nullptr;
        }
        return;
    }
    Log("Object Reselected");
    // Out of the list while it is being carried, so a further call before it is placed again takes
    // the branch above and does not undo its tiles twice.
    placedMapObjects->Remove(selected);
    selected->isReselected = true;
    // Off its tiles but kept in its kind's list, where it stays known: the
    // drop places it anew, and one let go off the grid has no cell until
    // it is placed again (the save refuses the map meanwhile).
    DeleteMapObject(selected->get_gameObject(), true);
    // Reads the cells to restore the tiles under the object, so positions may be cleared only
    // after this loop. A cell for which there is no tile is skipped.
    if (selected->positions.Get() != nullptr && Alive(tileFactory.Get()))
        for (int32_t p = 0; p < selected->positions->Length(); ++p)
            if (Tile* tile = tileFactory->GetTileFromPosition((*selected->positions)[p].X,
                                                              (*selected->positions)[p].Y))
                tile->UndoHilightForMapObjectPlaced();
    selected->positions = nullptr;
}
