/*
 * Implements the map editor's component: the static state its tools share, its registration with
 * the managed runtime, and the saving and loading of stage documents as XML. Save walks the object
 * lists and the tile grid, builds a document in memory, gives up at the first missing piece and
 * otherwise passes the text to SaveDocument, which writes to the path MakeFilePath left in
 * filePath. Stage spots load the other way, from the text held by the entry screen: episode, then
 * size, then spots, because spots are positioned over tiles that the size step creates. The static
 * state outlives a scene, so Init clears it before another map is loaded or played. Co_Start opens
 * the playable stage only while isSaved is up.
 */
#include <pugixml.hpp>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "Game/Data/BaseTables.h"
#include "Game/Data/ShippedData.h"
#include "Game/Data/XmlHelper.h"
#include "Game/MapFiles/MapEditor.h"
#include "Game/MapFiles/MapEditorShared.h"
#include "Game/MapFiles/MapFileText.h"
#include "Game/MapFiles/StageFile.h"
#include "Game/MapFiles/StageSpotFile.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/ZN/ZNStorage.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/IO.h"
#include "Platform/Nabrix/Corlib/Text.h"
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
using GameMapFiles::ObjectPosition;
using GameMapFiles::Obstacle;
using GameMapFiles::ReadStageSpotEpisode;
using GameMapFiles::ReadStageSpotSize;
using GameMapFiles::SpecialTile;
using GameMapFiles::StageSpotData;
using GameMapFiles::StageSpotFields;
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
using MapFileText::Entry;
using MapFileText::Log;
using MapFileText::S;
using MapFileText::U;

// The entry screen; one destroyed with its scene counts as missing.
// An element appended to `parent`, with its text when given.
pugi::xml_node Append(pugi::xml_node parent, const char* name, const std::string& text = std::string())
{
    pugi::xml_node node = parent.append_child(name);
    // Without text the element is still written, as an empty one such as <assetName />. Save
    // relies on this: an object with no art key or boss spots keeps the same set of child elements
    // as the others.
    if (!text.empty())
        node.text().set(text.c_str());
    return node;
}

// Cells are written as "x,y", so a tile with _x 3 and _y 4 gives "3,4". Fences, doors, tiles and
// boss spots use this form, taking the cell from the tile rather than from the object on it.
std::string TileCell(Tile* tile)
{
    return std::to_string(tile->_x) + "," + std::to_string(tile->_y);
}

// The single cell that stands for the whole object in the file. An obstacle is the exception: Save
// writes its cells one by one from its positions instead of calling this.
std::string Anchor(MapObject* object)
{
    return U(nabrix::Checked(object)->AnchorCell());
}

// An object made from a sprite the art table does not list (a door fence,
// "fence_close_right") has no file name: it has no art key either, and the
// rest of the map is still written.
std::string ArtKeyOf(MapObject* object)
{
    String* filename = nabrix::Checked(object)->filename;
    // FindArtKey throws on a null name, so the test has to come first. A name that no art row
    // matches also comes back empty, which means both cases end up in the file as an empty artKey.
    return filename != nullptr ? U(MapEditorManager::FindArtKey(filename)) : std::string();
}

} // namespace

// ---------------------------------------------------------------- the editor component

nabrix::Ref<TileFactory> MapEditorManager::tileFactory;
bool MapEditorManager::canSelectTile = false;
// Save lowers this before its first check, so a refused save leaves it down. Co_Start reads it to
// decide whether there is a stage to play and lowers it again, so one save serves one start.
bool MapEditorManager::isSaved = false;
nabrix::Ref<MapObject> MapEditorManager::SelectedMapObject;
nabrix::Ref<MapObject> MapEditorManager::rightButtonSelectedMapObject;
// The object lists hold no list until Init has run; Init gives each a new one. Code that keeps a
// pointer to a list across Init goes on seeing the old contents and misses what is added later.
nabrix::Ref<ListOf<MapObject*>> MapEditorManager::placedMapObjects;
// Save reads createdPlayer as soon as this is true, so code that raises the flag must have set the
// object too. The same pairing holds for isEndPosition and createdTarget.
bool MapEditorManager::isStartPosition = false;
bool MapEditorManager::isEndPosition = false;
bool MapEditorManager::canMakeBossZombie = false;
nabrix::Ref<MapObject> MapEditorManager::createdPlayer;
nabrix::Ref<MapObject> MapEditorManager::createdTarget;
nabrix::Ref<ListOf<Zombie*>> MapEditorManager::zombieList;
nabrix::Ref<ListOf<Obstacle*>> MapEditorManager::obstacleList;
nabrix::Ref<ListOf<Trap*>> MapEditorManager::trapList;
nabrix::Ref<ListOf<DoorKey*>> MapEditorManager::doorKeyList;
nabrix::Ref<ListOf<SpecialTile*>> MapEditorManager::specialTileList;
nabrix::Ref<ListOf<Weapon*>> MapEditorManager::weaponList;
nabrix::Ref<ListOf<Collection*>> MapEditorManager::collectionList;
nabrix::Ref<ListOf<CheckPoint*>> MapEditorManager::checkPointList;
// The doors made so far, whether or not they stand on a tile. Save writes doors from each tile's
// own list, so this one serves only to find a door that no tile holds.
nabrix::Ref<ListOf<Door*>> MapEditorManager::madeDoorList;
nabrix::Ref<Tile> MapEditorManager::selectedTile;
nabrix::Ref<MapObject> MapEditorManager::justCreatedMapObject;
nabrix::Ref<MapObjectContainer> MapEditorManager::mapObjectContainer;
bool MapEditorManager::show = false;
bool MapEditorManager::weaponShow = false;
bool MapEditorManager::realItemShow = false;
bool MapEditorManager::canMakeHiddenZombie = false;
bool MapEditorManager::canChangeCameraSize = false;
bool MapEditorManager::bDown = false;
bool MapEditorManager::bUp = false;
nabrix::Ref<VelmoEngine::Component> MapEditorManager::sk2dCam;
// Starts true and is raised again by Init, so the tiles count as changed both at first use and
// after each reset.
bool MapEditorManager::tileSpritesChanged = true;
// Init adds one instead of going back to zero, so a number remembered before a reset no longer
// equals the current one. Resetting it to 0 would make an old value look current.
int32_t MapEditorManager::placedVersion = 0;
float MapEditorManager::cameraSize = 100.0f;

// Binds the C++ members to the names the managed runtime sees. Those names are plain strings,
// independent of the C++ identifiers, so renaming a member here does not rename its registered
// entry, and odd spellings such as "zombieTypeSelelction" have to stay the same for anything that
// looks them up by name.
NABRIX_DEFINE_CLASS(MapEditorManager, VelmoEngine::ScriptBehaviour, "Game", "", "MapEditorManager")
{
    using M = MapEditorManager;
    b.StaticField("tileFactory", &M::tileFactory);
    b.StaticField("canSelectTile", &M::canSelectTile);
    b.StaticField("isSaved", &M::isSaved);
    b.StaticField("SelectedMapObject", &M::SelectedMapObject);
    b.StaticField("rightButtonSelectedMapObject", &M::rightButtonSelectedMapObject);
    b.StaticField("placedMapObjects", &M::placedMapObjects);
    b.StaticField("isStartPosition", &M::isStartPosition);
    b.StaticField("isEndPosition", &M::isEndPosition);
    b.StaticField("canMakeBossZombie", &M::canMakeBossZombie);
    b.StaticField("createdPlayer", &M::createdPlayer);
    b.StaticField("createdTarget", &M::createdTarget);
    b.StaticField("zombieList", &M::zombieList);
    b.StaticField("obstacleList", &M::obstacleList);
    b.StaticField("trapList", &M::trapList);
    b.StaticField("doorKeyList", &M::doorKeyList);
    b.StaticField("specialTileList", &M::specialTileList);
    b.StaticField("weaponList", &M::weaponList);
    b.StaticField("collectionList", &M::collectionList);
    b.StaticField("checkPointList", &M::checkPointList);
    b.StaticField("madeDoorList", &M::madeDoorList);
    b.StaticField("selectedTile", &M::selectedTile);
    b.StaticField("justCreatedMapObject", &M::justCreatedMapObject);
    b.StaticField("mapObjectContainer", &M::mapObjectContainer);
    b.StaticField("show", &M::show);
    b.StaticField("cameraSize", &M::cameraSize);
    b.StaticField("weaponShow", &M::weaponShow);
    b.StaticField("realItemShow", &M::realItemShow);
    b.StaticField("canMakeHiddenZombie", &M::canMakeHiddenZombie);
    b.StaticField("canChangeCameraSize", &M::canChangeCameraSize);
    b.StaticField("bDown", &M::bDown);
    b.StaticField("bUp", &M::bUp);
    b.StaticField("sk2dCam", &M::sk2dCam);
    b.StaticField("tileSpritesChanged", &M::tileSpritesChanged);
    b.StaticField("placedVersion", &M::placedVersion);
    b.Field<&M::time>("time");
    b.Field<&M::isFileExist>("isFileExist");
    b.Field<&M::enableSetting>("enableSetting");
    b.Field<&M::enableZombie>("enableZombie");
    b.Field<&M::enableObstacle>("enableObstacle");
    b.Field<&M::enableTrap>("enableTrap");
    b.Field<&M::enableItem>("enableItem");
    b.Field<&M::enableSpecial>("enableSpecial");
    b.Field<&M::enableFence>("enableFence");
    b.Field<&M::enableDoor>("enableDoor");
    b.Field<&M::enableTile>("enableTile");
    b.Field<&M::enableCollection>("enableCollection");
    b.Field<&M::isMenuButtonSelected>("isMenuButtonSelected");
    b.Field<&M::zombieTypeSelelction>("zombieTypeSelelction");
    b.Field<&M::directionSelection>("directionSelection");
    b.Field<&M::zombieRotateTypeSelection>("zombieRotateTypeSelection");
    b.Field<&M::hiddenZombieTypeSelelction>("hiddenZombieTypeSelelction");
    b.Field<&M::hiddenDirectionSelection>("hiddenDirectionSelection");
    b.Field<&M::hiddenZombieRotateTypeSelection>("hiddenZombieRotateTypeSelection");
    b.Field<&M::assetNameText>("assetNameText");
    b.Field<&M::scrollViewVector>("scrollViewVector");
    b.Field<&M::indexNumber>("indexNumber");
    b.Field<&M::trapTypeNum>("trapTypeNum");
    b.Field<&M::trapTypes>("trapTypes");
    b.Field<&M::trapDirectionNum>("trapDirectionNum");
    b.Field<&M::trapDirectionText>("trapDirectionText");
    b.Field<&M::openNumText>("openNumText");
    b.Field<&M::closeNumText>("closeNumText");
    b.Field<&M::hasTrapButton>("hasTrapButton");
    b.Field<&M::itemTypeNum>("itemTypeNum");
    b.Field<&M::preItemTypeNum>("preItemTypeNum");
    b.Field<&M::weaponScrollViewVector>("weaponScrollViewVector");
    b.Field<&M::realScrollViewVector>("realScrollViewVector");
    b.Field<&M::weaponIndexNumber>("weaponIndexNumber");
    b.Field<&M::realIndexNumber>("realIndexNumber");
    b.Field<&M::weaponAssetNameText>("weaponAssetNameText");
    b.Field<&M::realAssetNameText>("realAssetNameText");
    b.Field<&M::isFakeItem>("isFakeItem");
    b.Field<&M::specialTileTypeNum>("specialTileTypeNum");
    b.Field<&M::specialTypes>("specialTypes");
    b.Field<&M::isfenceDirectionLeft>("isfenceDirectionLeft");
    b.Field<&M::isfenceDirectionRight>("isfenceDirectionRight");
    b.Field<&M::isfenceDirectionUp>("isfenceDirectionUp");
    b.Field<&M::isfenceDirectionDown>("isfenceDirectionDown");
    b.Field<&M::fenceShow>("fenceShow");
    b.Field<&M::fenceNameString>("fenceNameString");
    b.Field<&M::fenceIndexNumber>("fenceIndexNumber");
    b.Field<&M::fenceViewVector>("fenceViewVector");
    b.Field<&M::isDoorDirectionLeft>("isDoorDirectionLeft");
    b.Field<&M::isDoorDirectionRight>("isDoorDirectionRight");
    b.Field<&M::isDoorDirectionUp>("isDoorDirectionUp");
    b.Field<&M::isDoorDirectionDown>("isDoorDirectionDown");
    b.Field<&M::doorTypeNum>("doorTypeNum");
    b.Field<&M::doorOpenNumText>("doorOpenNumText");
    b.Field<&M::doorCloseNumText>("doorCloseNumText");
    b.Field<&M::doorDirectionNum>("doorDirectionNum");
    b.Field<&M::tileShow>("tileShow");
    b.Field<&M::tileArtKey>("tileArtKey");
    b.Field<&M::tileIndex>("tileIndex");
    b.Field<&M::tileScrollViewVector>("tileScrollViewVector");
    b.Field<&M::collectionArtKey>("collectionArtKey");
    b.Field<&M::collectionScrollVector>("collectionScrollVector");
    b.Field<&M::collectionIndex>("collectionIndex");
    b.Field<&M::collectionScrollShow>("collectionScrollShow");
    b.Field<&M::spotID>("spotID");
    b.Field<&M::stageID>("stageID");
    b.Field<&M::stageType>("stageType");
    b.Field<&M::stagePrerequisiteType>("stagePrerequisiteType");
    b.Field<&M::stagePrerequisiteValue>("stagePrerequisiteValue");
    b.Method<&M::Awake>("Awake");
    b.Method<&M::Update>("Update");
    b.Method<&M::OnGUI>("OnGUI");
    b.Method<&M::CheckMenuActivated>("CheckMenuActivated");
    b.Method<&M::CheckCanSelectTile>("CheckCanSelectTile");
    b.Method<&M::IsThereSelectedTile>("IsThereSelectedTile");
    b.Method<&M::DeselectTilesButSelected>("DeselectTilesButSelected");
    b.Method<&M::CheckTileType>("CheckTileType");
    b.Method<&M::MoveCam>("MoveCam");
    // The cast picks the overload that takes a GameObject and a bool. The bare name of an
    // overloaded function does not tell the compiler which address is meant.
    b.Method<static_cast<void (*)(VelmoEngine::GameObject*, bool)>(&M::DeleteMapObject)>("DeleteMapObject");
    b.Method<&M::IsPressed>("IsPressed");
    b.Method<&M::CheckFileExist>("CheckFileExist");
    b.Field<&M::textMesh>("textMesh");
    b.Field<&M::stageSpotDataList>("stageSpotDataList");
    b.Field<&M::filePath>("filePath");
    b.Field<&M::isLoad>("isLoad");
    b.Field<&M::noticeText>("noticeText");
    b.Field<&M::isNotice>("isNotice");
    b.Field<&M::stageDocument>("stageDocument", nabrix::kFieldAttrPrivate);
    b.Constructor<&M::Ctor>();
    // Init is registered as the class constructor and, on the next line, as an ordinary method.
    // LoadStageMode, Reset and Co_Start call it directly as well, so it must stay fit to run many
    // times and not just once at start-up.
    b.ClassConstructor(&M::Init);
    b.Method<&M::Init>("Init");
    b.Method<&M::MakeFilePath>("MakeFilePath");
    b.Method<&M::Save>("Save");
    b.Method<&M::SaveStageMode>("SaveStageMode");
    b.Method<&M::SaveTileData>("SaveTileData");
    b.Method<&M::LoadEditorDocument>("LoadEditorDocument");
    b.Method<&M::Start>("Start");
    b.Method<&M::OnDataLoaded>("OnDataLoaded", nabrix::kMethodAttrPrivate);
    b.Method<&M::LoadAll>("LoadAll");
    b.Method<&M::Load>("Load");
    b.Method<&M::Co_Load>("Co_Load");
    b.Method<&M::LoadEpi>("LoadEpi");
    b.Method<&M::LoadTiles>("LoadTiles");
    b.Method<&M::LoadPlayer>("LoadPlayer");
    b.Method<&M::LoadTarget>("LoadTarget");
    b.Method<&M::LoadCheckPoint>("LoadCheckPoint");
    b.Method<&M::LoadZombie>("LoadZombie");
    b.Method<&M::LoadObstacle>("LoadObstacle");
    b.Method<&M::LoadTrap>("LoadTrap");
    b.Method<&M::LoadFence>("LoadFence");
    b.Method<&M::LoadDoor>("LoadDoor");
    b.Method<&M::LoadSpecialTile>("LoadSpecialTile");
    b.Method<&M::LoadWeapon>("LoadWeapon");
    b.Method<&M::LoadTileData>("LoadTileData");
    b.Method<&M::LoadCollectionData>("LoadCollectionData");
    b.Method<&M::FindFileName>("FindFileName");
    b.Method<&M::FindCollectionName>("FindCollectionName");
    b.Method<&M::CheckPlacedMapObjectReselected>("CheckPlacedMapObjectReselected");
    b.Method<&M::LoadStageMode>("LoadStageMode");
    b.Method<&M::LoadEpisode>("LoadEpisode");
    b.Method<&M::LoadStageScale>("LoadStageScale");
    b.Method<&M::LoadStageSpot>("LoadStageSpot");
    b.Method<&M::FindArtKey>("FindArtKey");
    b.Method<&M::FindArtTypeName>("FindArtTypeName");
    b.Method<&M::DoHilightPlacedMapObjects>("DoHilightPlacedMapObjects");
    b.Method<&M::DeselectAllTiles>("DeselectAllTiles");
    b.Method<&M::Reset>("Reset");
    b.Method<&M::OnLevelWasLoaded>("OnLevelWasLoaded");
    b.Method<&M::Co_Start>("Co_Start");
}

// Gives the fields of one component their starting values; the shared statics belong to Init. The
// text fields get a string here rather than staying null.
void MapEditorManager::Ctor()
{
    ScriptBehaviour::Ctor();
    // This list belongs to the component, so Init does not empty it. LoadStageMode clears it by
    // hand before reading a new document.
    stageSpotDataList = nabrix::New<ListOf<StageSpotData*>>();
    noticeText = S("Notice Test");
    filePath = S("");
    assetNameText = S("Enter Asset Name");
    // The array has a fixed length of three and is filled slot by slot below, so another entry
    // needs a larger size here as well as its own line. The same goes for specialTypes.
    trapTypes = nabrix::ArrayOf<String*>::New(3);
    (*trapTypes)[0] = S("trap");
    (*trapTypes)[1] = S("swamp");
    (*trapTypes)[2] = S("range");
    trapDirectionText = S("none");
    openNumText = S("0");
    closeNumText = S("0");
    specialTypes = nabrix::ArrayOf<String*>::New(3);
    (*specialTypes)[0] = S("oneway");
    (*specialTypes)[1] = S("twoway");
    (*specialTypes)[2] = S("bush");
    fenceNameString = S("");
    doorOpenNumText = S("0");
    doorCloseNumText = S("0");
    tileArtKey = S("");
    collectionArtKey = S("");
    spotID = S("Input Spot ID");
    stageID = S("Input Stage ID");
    stagePrerequisiteValue = S("Input Prerequisit Value");
}

// Returns the shared editing state to that of an empty map. It drops references and replaces lists
// but destroys no game object. tileFactory, mapObjectContainer, sk2dCam and canChangeCameraSize
// are left as they are; LoadStageMode depends on that, since it uses the tile factory right after
// calling this.
void MapEditorManager::Init()
{
    SelectedMapObject = nullptr;
    rightButtonSelectedMapObject = nullptr;
    justCreatedMapObject = nullptr;
    selectedTile = nullptr;
    createdPlayer = nullptr;
    createdTarget = nullptr;
    zombieList = nabrix::New<ListOf<Zombie*>>();
    obstacleList = nabrix::New<ListOf<Obstacle*>>();
    placedMapObjects = nabrix::New<ListOf<MapObject*>>();
    trapList = nabrix::New<ListOf<Trap*>>();
    doorKeyList = nabrix::New<ListOf<DoorKey*>>();
    specialTileList = nabrix::New<ListOf<SpecialTile*>>();
    weaponList = nabrix::New<ListOf<Weapon*>>();
    collectionList = nabrix::New<ListOf<Collection*>>();
    checkPointList = nabrix::New<ListOf<CheckPoint*>>();
    madeDoorList = nabrix::New<ListOf<Door*>>();
    canSelectTile = false;
    isStartPosition = false;
    isEndPosition = false;
    // Because the flag is lowered here, a caller that needs to know whether the save succeeded
    // must read it before calling Init, as Co_Start does.
    isSaved = false;
    show = false;
    weaponShow = false;
    realItemShow = false;
    canMakeHiddenZombie = false;
    canMakeBossZombie = false;
    bDown = false;
    bUp = false;
    cameraSize = 100.0f;
    ++placedVersion;
    tileSpritesChanged = true;
}

// ---- files

// The editor writes into "StageData/" under the player's documents folder,
// never into the installed game: the shipped resources stay as installed
// and reading "StageData/..." finds the editor's copy first.
String* MapEditorManager::MakeFilePath(String* type)
{
    // The numbers in the file name come from the entry screen as it stands at the time of the
    // call. Changing the stage level or the episode between two saves therefore writes a second
    // file instead of replacing the first.
    LevelAndScaleMaker* entry = Entry();
    const std::string kind = U(type);
    std::string name;
    // Stage and tile documents are numbered by stage level, spot documents by episode: at level 12
    // in episode 3 the three names are StageData_12, StageSpotData_3 and TileData_12. A caller
    // must pass one of these three kinds, since no other gives a name.
    if (kind == "stage_data")
        name = "StageData_" + std::to_string(entry->stageLevel);
    else if (kind == "stage_spot_data")
        name = "StageSpotData_" + std::to_string(entry->episodeNumber);
    else if (kind == "tile_data")
        name = "TileData_" + std::to_string(entry->stageLevel);
    return ZN::Str(U(ZN::ZNStorage::GetFolder()) + "/StageData/" + name + ".xml");
}

// Looks in three places in turn: the editor's own copy in the documents folder, the shipped
// resource under the name as given, then the same file under "DataStorage/". Returns null when
// none is found, when the one found is too large, or when the editor's copy cannot be read, so
// callers must expect null.
String* MapEditorManager::LoadEditorDocument(String* resourceName)
{
    const std::string name = U(resourceName);
    const std::string prefix = "StageData/";
    if (name.compare(0, prefix.size(), prefix) == 0)
    {
        // For "StageData/StageData_12" this leaves "StageData_12", and the path tried below is the
        // documents folder followed by /StageData/StageData_12.xml. That is the path MakeFilePath
        // builds for level 12, so the two methods must change together or a saved map is no longer
        // found.
        const std::string bare = name.substr(prefix.size());
        const std::string folder = U(ZN::ZNStorage::GetFolder());
        // Only a plain file name is joined to the documents folder. A name with a further slash,
        // or "." or "..", skips this lookup and goes on to the shipped resources. An empty folder
        // is skipped too, because the path would then begin at the root of the file system.
        if (!folder.empty() && !bare.empty() && bare.find('/') == std::string::npos && bare != "." &&
            bare != "..")
        {
            String* path = ZN::Str(folder + "/StageData/" + bare + ".xml");
            if (System::IO::File::Exists(path))
            {
                try
                {
                    auto* bytes = System::IO::File::ReadAllBytes(path);
                    // A copy that is too large or unreadable ends the search with null and an
                    // error in the log. Falling through to the shipped document instead would open
                    // a different map from the one the author saved, without a word.
                    if (bytes->Length() > kMaxSpotFileBytes)
                    {
                        VelmoEngine::Debug::LogError(ZN::Str(U(path) + ": the file is over 1 MiB"));
                        return nullptr;
                    }
                    return System::Text::Encoding::get_UTF8()->GetString(bytes);
                }
                catch (const nabrix::ManagedException&)
                {
                    VelmoEngine::Debug::LogError(ZN::Str(U(path) + ": the file cannot be read"));
                    return nullptr;
                }
            }
        }
    }
    auto* bytes = GameData::LoadShippedTextAsset(resourceName);
    // The game ships its stage documents among its data tables.
    if (bytes == nullptr && name.compare(0, prefix.size(), prefix) == 0)
        bytes = GameData::LoadShippedTextAsset(ZN::Str("DataStorage/" + name.substr(prefix.size())));
    // The size limit for the editor's own copy applies to shipped documents as well, but here a
    // missing and an oversized one both give null with nothing logged.
    if (bytes == nullptr || bytes->Length() > kMaxSpotFileBytes)
        return nullptr;
    return System::Text::Encoding::get_UTF8()->GetString(bytes);
}

// Writes the text to filePath, so MakeFilePath must have set that field first. A false result
// means the reason has already been shown to the author and logged; the caller need not report it
// again.
bool MapEditorManager::SaveDocument(const std::string& xml)
{
    const std::string path = U(filePath);
    // Tested before the path is used: with no documents folder the path would be "/StageData/..."
    // and the next step would try to create a directory at the root of the file system.
    if (U(ZN::ZNStorage::GetFolder()).empty())
    {
        Notice("Cannot save: there is no documents folder to save into");
        VelmoEngine::Debug::LogError(S("MapEditorManager : there is no documents folder to save into."));
        return false;
    }
    std::error_code ec;
    // The error code is taken but not looked at. This form of the call does not throw for a file
    // system error, and if the directory is still missing the write below fails and reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The game's one document save: durable, and an IOException when the
    // file cannot be written.
    auto* document = nabrix::New<System::Xml::XmlDocument>();
    // The text built with pugixml is parsed again because the shared save routine takes the
    // managed document type. This happens outside the try block, so an exception from parsing goes
    // to the caller and not into the notice below.
    document->LoadUtf8(xml.data(), xml.size());
    try
    {
        GameData::XmlHelper::SaveToXml(filePath, document);
    }
    catch (const nabrix::ManagedException& failure)
    {
        // The author hears which file and why, on screen as in the log.
        auto* error = nabrix::As<System::Exception>(failure.Get());
        // The thrown object may turn out not to be a System::Exception; the cast then gives null
        // and the reason stays empty. The log line still names its class.
        const std::string reason = error != nullptr ? U(error->get_Message()) : std::string();
        // Keeps just the last folder and the file name for the screen, for example
        // "StageData/StageData_12.xml". The log line below carries the full path.
        const std::string name = std::filesystem::path(path).parent_path().filename().string() + "/" +
                                 std::filesystem::path(path).filename().string();
        const std::string notice = "Cannot save " + name + ": " + reason;
        Notice(notice.c_str());
        VelmoEngine::Debug::LogError(ZN::Str("MapEditorManager Save: " + path + " cannot be written (" +
                                             std::string(failure.Get()->klass->name) + ": " + reason + ")"));
        return false;
    }
    return true;
}

// Shows a message to the author and repeats it in the log. There is a single slot, so a second
// notice replaces the text of the first, and nothing in this method lowers isNotice again.
void MapEditorManager::Notice(const char* text)
{
    noticeText = S(text);
    isNotice = true;
    Log(text);
}

namespace
{
// Adds the declaration to the document it is given, so it must be called once per document; a
// second call would put in a second declaration.
std::string DocumentText(pugi::xml_document& doc)
{
    // The declaration has to be the first node, and the root element already exists by now, hence
    // prepend. Without a declaration node pugixml writes one of its own that gives the version but
    // not the encoding.
    pugi::xml_node declaration = doc.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}
// What the save calls an object that still waits off the grid.
std::string KindWord(MapObject* object)
{
    if (Zombie* zombie = nabrix::As<Zombie>(object))
    {
        const std::string type = U(zombie->type);
        // Zombies share one class and are told apart by their type text. The rfind call with
        // position 0 tests the start of the string: a type beginning with "hidden_" reads as
        // "hidden zombie", while one with that text further along reads as "zombie".
        return type == "trigger" ? "trigger" : type.rfind("hidden_", 0) == 0 ? "hidden zombie" : "zombie";
    }
    if (nabrix::As<CheckPoint>(object) != nullptr)
        return "check point";
    if (nabrix::As<Obstacle>(object) != nullptr)
        return "obstacle";
    if (nabrix::As<Trap>(object) != nullptr)
        return "trap";
    if (nabrix::As<DoorKey>(object) != nullptr)
        return "key";
    if (nabrix::As<SpecialTile>(object) != nullptr)
        return "special tile";
    if (nabrix::As<Weapon>(object) != nullptr)
        return "item";
    if (nabrix::As<Collection>(object) != nullptr)
        return "collection";
    if (nabrix::As<Door>(object) != nullptr)
        return "door";
    return "object";
}

// Returns the first entry with no cells, meaning its positions array is null or has length zero. A
// null list and null entries are skipped, so a null result means nothing is waiting.
template <class T> MapObject* FirstUnplaced(ListOf<T*>* list)
{
    for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
    {
        T* object = list->get_Item(i);
        if (object != nullptr && (object->positions.Get() == nullptr || object->positions->Length() == 0))
            return object;
    }
    return nullptr;
}

// The first listed object that was made but never dropped on the grid: the
// file has no cell to write for it.
MapObject* FirstUnplacedObject()
{
    using M = MapEditorManager;
    // The class is spelled out in each call because the argument is a Ref, not a plain pointer.
    // Template deduction does not apply the conversion, so a call without it would not compile.
    // The player and the target are not searched here; Save tests them through isStartPosition and
    // isEndPosition.
    if (MapObject* o = FirstUnplaced<CheckPoint>(M::checkPointList))
        return o;
    if (MapObject* o = FirstUnplaced<Zombie>(M::zombieList))
        return o;
    if (MapObject* o = FirstUnplaced<Obstacle>(M::obstacleList))
        return o;
    if (MapObject* o = FirstUnplaced<Trap>(M::trapList))
        return o;
    if (MapObject* o = FirstUnplaced<DoorKey>(M::doorKeyList))
        return o;
    if (MapObject* o = FirstUnplaced<SpecialTile>(M::specialTileList))
        return o;
    if (MapObject* o = FirstUnplaced<Weapon>(M::weaponList))
        return o;
    if (MapObject* o = FirstUnplaced<Collection>(M::collectionList))
        return o;
    // A door is written from its tile's list: one on no tile is lost.
    ListOf<Tile*>* tiles = Alive(M::tileFactory.Get()) ? M::tileFactory->tiles.Get() : nullptr;
    for (int32_t i = 0; M::madeDoorList.Get() != nullptr && i < M::madeDoorList->get_Count(); ++i)
    {
        Door* door = M::madeDoorList->get_Item(i);
        // A destroyed door can still be in madeDoorList. Skipping it keeps a deleted door from
        // blocking the save.
        if (!Alive(door))
            continue;
        bool onTile = false;
        // Stops at the first tile that holds the door. With no living tile factory there are no
        // tiles to look through, so any living door counts as unplaced.
        for (int32_t t = 0; !onTile && tiles != nullptr && t < tiles->get_Count(); ++t)
            onTile = tiles->get_Item(t)->doors.Get() != nullptr && tiles->get_Item(t)->doors->Contains(door);
        if (!onTile)
            return door;
    }
    return nullptr;
}
} // namespace

// Writes the whole stage into one document, section by section. The tree exists only in memory
// until the last line, so each early return leaves the file on disk as it was. Checks are mixed in
// with the writing, and the first one that fails is the only one the author hears about.
void MapEditorManager::Save()
{
    isSaved = false;
    LevelAndScaleMaker* entry = Entry();
    const int32_t n = entry->stageLevel;
    filePath = MakeFilePath(S("stage_data"));
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("stageData");
    if (n < 1)
    {
        Log("You input incorrect stage level");
        return;
    }
    // A stage of an episode the game lacks has no tiles to stand on and
    // cannot be played: it is never written.
    const std::string episodeRefusal = LevelAndScaleMaker::EpisodeRefusal(entry->episodeNumber);
    if (!episodeRefusal.empty())
    {
        Notice(episodeRefusal.c_str());
        return;
    }
    Append(root, "episodeID", std::to_string(entry->episodeNumber));
    Append(root, "stageID", std::to_string(n));
    if (entry->scaleX < 1 || entry->scaleY < 1)
    {
        Notice("You input incorrect Map Size");
        return;
    }
    Append(root, "stageSize", std::to_string(entry->scaleX) + "," + std::to_string(entry->scaleY));
    // Must come before the sections below, which ask each listed object for its cell. Only the
    // first unplaced object is named, so with two waiting the author places one, saves again and
    // is then told of the other.
    if (MapObject* unplaced = FirstUnplacedObject())
    {
        const std::string notice = "Place the " + KindWord(unplaced) + " on the grid first";
        Notice(notice.c_str());
        return;
    }

    pugi::xml_node checkpoint = Append(root, "checkpoint");
    std::string cells;
    std::string checkpointArt;
    for (int32_t i = 0; i < checkPointList->get_Count(); ++i)
    {
        CheckPoint* cp = checkPointList->get_Item(i);
        // All check points share one element, their cells joined by a bar: two of them at 2,3 and
        // 5,1 give "2,3|5,1". With none, both children are written empty. A missing check point
        // does not stop the save, unlike a missing start or end.
        cells += (i > 0 ? "|" : "") + Anchor(cp);
        // There is one artKey for the whole group. Each pass overwrites it, so the last check
        // point in the list decides.
        checkpointArt = ArtKeyOf(cp);
    }
    Append(checkpoint, "position", cells);
    Append(checkpoint, "artKey", checkpointArt);

    if (!isStartPosition)
    {
        Notice("You did NOT make start position");
        return;
    }
    Append(root, "startPosition", Anchor(createdPlayer.Get()));
    Append(root, "playerArtKey", ArtKeyOf(createdPlayer.Get()));
    if (!isEndPosition)
    {
        Notice("You did NOT make end position");
        return;
    }
    Append(root, "endPosition", Anchor(createdTarget.Get()));
    Append(root, "endPositionArtKey", ArtKeyOf(createdTarget.Get()));

    pugi::xml_node zombies = Append(root, "zombieData");
    for (int32_t i = 0; i < zombieList->get_Count(); ++i)
    {
        Zombie* z = zombieList->get_Item(i);
        pugi::xml_node e = Append(zombies, "zombie");
        Append(e, "position", Anchor(z));
        Append(e, "type", U(z->type));
        Append(e, "direction", U(z->direction));
        Append(e, "rotate", std::to_string((int32_t)z->rotateType));
        Append(e, "set", std::to_string(z->setCount));
        Append(e, "artKey", ArtKeyOf(z));
        std::string spots;
        // Only a boss has extra cells, joined by a bar as for check points, such as "4,5|4,6". For
        // the other types bossSpot is written empty, so each zombie element has the same children.
        // The boss's own cell is in position.
        if (U(z->type) == "boss")
            for (int32_t t = 0; t < z->bossZombieTileList->get_Count(); ++t)
                spots += (t > 0 ? "|" : "") + TileCell(z->bossZombieTileList->get_Item(t));
        Append(e, "bossSpot", spots);
    }

    pugi::xml_node obstacles = Append(root, "obstacleData");
    for (int32_t i = 0; i < obstacleList->get_Count(); ++i)
    {
        Obstacle* o = obstacleList->get_Item(i);
        pugi::xml_node e = Append(obstacles, "obstacle");
        Append(e, "assetName");
        Append(e, "size", std::to_string(o->sizeX) + "," + std::to_string(o->sizeY));
        // An obstacle can cover several cells and gets one position element for each: cells 3,4
        // and 4,4 give two elements side by side. A reader has to collect them all and not stop at
        // the first.
        for (int32_t p = 0; p < nabrix::Checked(o->positions.Get())->Length(); ++p)
        {
            ObjectPosition cell = (*o->positions)[p];
            Append(e, "position", std::to_string(cell.X) + "," + std::to_string(cell.Y));
        }
        Append(e, "direction", U(o->direction));
        Append(e, "artKey", ArtKeyOf(o));
    }

    ListOf<Tile*>* tiles = nabrix::Checked(tileFactory.Get())->tiles;
    pugi::xml_node fences = Append(root, "fenceData");
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
    {
        Tile* tile = tiles->get_Item(i);
        // Fences are grouped by tile, not written one by one. A tile with two fences gives a
        // single fence element with one position and two direction children; the art key is taken
        // from the first fence and stands for both.
        if (tile->fences.Get() == nullptr || tile->fences->get_Count() == 0)
            continue;
        pugi::xml_node e = Append(fences, "fence");
        Append(e, "position", TileCell(tile));
        Append(e, "artKey", ArtKeyOf(tile->fences->get_Item(0)));
        for (int32_t f = 0; f < tile->fences->get_Count(); ++f)
            Append(e, "direction", U(tile->fences->get_Item(f)->GetFenceDirectionToString()));
    }

    pugi::xml_node traps = Append(root, "trapData");
    for (int32_t i = 0; i < trapList->get_Count(); ++i)
    {
        Trap* t = trapList->get_Item(i);
        pugi::xml_node e = Append(traps, "trap");
        Append(e, "assetName");
        Append(e, "artKey", ArtKeyOf(t));
        Append(e, "position", Anchor(t));
        Append(e, "type", U(t->type));
        Append(e, "turn", std::to_string(t->openCount) + "," + std::to_string(t->closeCount));
        Append(e, "set", std::to_string(t->setCount));
        Append(e, "direction", U(t->direction));
    }

    pugi::xml_node doors = Append(root, "doorData");
    // Doors are taken from the tiles, and position is the cell of the tile that holds the door. A
    // tile with two doors gives two door elements with the same position, unlike fences, which
    // share one. FirstUnplacedObject has already made sure that each living door is on a tile.
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
    {
        Tile* tile = tiles->get_Item(i);
        if (tile->doors.Get() == nullptr)
            continue;
        for (int32_t d = 0; d < tile->doors->get_Count(); ++d)
        {
            Door* door = tile->doors->get_Item(d);
            pugi::xml_node e = Append(doors, "door");
            Append(e, "assetName");
            Append(e, "position", TileCell(tile));
            Append(e, "type", U(door->type));
            Append(e, "direction", U(door->GetDoorDirectionToString()));
            Append(e, "turn", std::to_string(door->openCount) + "," + std::to_string(door->closeCount));
            Append(e, "set", std::to_string(door->setCount));
            Append(e, "artKey", ArtKeyOf(door));
        }
    }
    // Keys go into the same section and under the same element name as doors. They have neither
    // direction nor turn counts, so both are written as "none"; a reader must tell a key by its
    // type and must not parse turn as two numbers before that.
    for (int32_t i = 0; i < doorKeyList->get_Count(); ++i)
    {
        DoorKey* key = doorKeyList->get_Item(i);
        pugi::xml_node e = Append(doors, "door");
        Append(e, "assetName");
        Append(e, "position", Anchor(key));
        Append(e, "type", U(key->type));
        Append(e, "direction", "none");
        Append(e, "turn", "none");
        Append(e, "set", std::to_string(key->setCount));
        Append(e, "artKey", ArtKeyOf(key));
    }

    pugi::xml_node specials = Append(root, "specialData");
    for (int32_t i = 0; i < specialTileList->get_Count(); ++i)
    {
        SpecialTile* s = specialTileList->get_Item(i);
        pugi::xml_node e = Append(specials, "special");
        Append(e, "assetName");
        Append(e, "position", Anchor(s));
        Append(e, "type", U(s->type));
        Append(e, "set", std::to_string(s->setCount));
        Append(e, "artKey", ArtKeyOf(s));
    }

    pugi::xml_node items = Append(root, "itemData");
    for (int32_t i = 0; i < weaponList->get_Count(); ++i)
    {
        Weapon* w = weaponList->get_Item(i);
        pugi::xml_node e = Append(items, "item");
        Append(e, "type", U(w->type));
        Append(e, "realItemArtKey", U(w->realItemArtKey));
        Append(e, "assetName");
        Append(e, "position", Anchor(w));
        Append(e, "artKey", ArtKeyOf(w));
    }

    pugi::xml_node tileData = Append(root, "tileData");
    // Names the art of the ground for the whole map from the episode text, so the plain tiles need
    // no entries of their own.
    Append(tileData, "baseArtKey", U(entry->episodeText) + "_bg_base");
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
    {
        Tile* tile = tiles->get_Item(i);
        // Tiles of type "base" are left out because baseArtKey covers them. On a 10 by 8 map with
        // three changed tiles, the file holds three tile elements and not eighty; the other 77
        // follow from the map size.
        if (U(tile->type) == "base")
            continue;
        pugi::xml_node e = Append(tileData, "tile");
        Append(e, "artKey", U(tile->artKey));
        Append(e, "type", U(tile->type));
        Append(e, "position", TileCell(tile));
        Append(e, "direction", U(tile->direction));
    }

    pugi::xml_node collections = Append(root, "collectionData");
    for (int32_t i = 0; i < collectionList->get_Count(); ++i)
    {
        Collection* c = collectionList->get_Item(i);
        pugi::xml_node e = Append(collections, "collection");
        // A collection carries its art key itself, so the art table is not searched by file name
        // here as it is for the objects above.
        Append(e, "artKey", U(c->artKey));
        Append(e, "position", Anchor(c));
    }

    SaveDocument(DocumentText(doc));
}

void MapEditorManager::SaveStageMode()
{
    LevelAndScaleMaker* entry = Entry();
    filePath = MakeFilePath(S("stage_spot_data"));
    // Checked before anything is built, so a list over the limit leaves the earlier file alone.
    // Exactly 256 spots still pass.
    if (stageSpotDataList->get_Count() > kMaxStageSpots)
    {
        Notice("There are more than 256 stage spots");
        return;
    }
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("stageSpotData");
    // Here episodeID is the episode's text, where Save writes its number. LoadEpisode reads this
    // element back into episodeText, so the two must keep the same form. The number is used only
    // in the file name.
    Append(root, "episodeID", U(entry->episodeText));
    Append(root, "stageSize", std::to_string(entry->scaleX) + "," + std::to_string(entry->scaleY));
    for (int32_t i = 0; i < stageSpotDataList->get_Count(); ++i)
    {
        StageSpotData* spot = nabrix::Checked(stageSpotDataList->get_Item(i));
        pugi::xml_node e = Append(root, "stageSpot");
        Append(e, "stageSpotID", U(spot->spotID));
        Append(e, "stagePosition", std::to_string(spot->X) + "," + std::to_string(spot->Y));
        Append(e, "stageType", U(spot->type));
        Append(e, "stageID", U(spot->stageID));
        Append(e, "stagePrerequisiteType", U(spot->prerequisiteType));
        Append(e, "stagePrerequisiteValue", std::to_string(spot->prerequisiteValue));
    }
    SaveDocument(DocumentText(doc));
}

void MapEditorManager::SaveTileData()
{
    filePath = MakeFilePath(S("tile_data"));
    pugi::xml_document doc;
    doc.append_child("TileData");
    SaveDocument(DocumentText(doc));
}

// ---- loading

void MapEditorManager::LoadStageMode()
{
    Init();
    isLoad = true;
    stageSpotDataList->Clear();
    try
    {
        LoadEpisode();
        LoadStageScale();
        LoadStageSpot();
        DeselectAllTiles();
    }
    catch (const nabrix::ManagedException&)
    {
        // A document that fails to load must not leave the editor deaf to input.
        isLoad = false;
        // Rethrown after the flag is down, so the caller still learns that the load failed. Steps
        // that had finished are not undone: the episode text, for one, keeps its new value.
        throw;
    }
    isLoad = false;
}

void MapEditorManager::LoadEpisode()
{
    LevelAndScaleMaker* entry = Entry();
    entry->episodeText = ZN::Str(ReadStageSpotEpisode(entry->xmlDocToLoad));
}

void MapEditorManager::LoadStageScale()
{
    LevelAndScaleMaker* entry = Entry();
    auto [x, y] = ReadStageSpotSize(entry->xmlDocToLoad);
    // The tiles are made before the entry screen takes over the new size. If creation throws,
    // scaleX and scaleY still hold the old values.
    nabrix::Checked(tileFactory.Get())->CreateTiles(x, y, S("none"));
    entry->scaleX = x;
    entry->scaleY = y;
}

void MapEditorManager::LoadStageSpot()
{
    LevelAndScaleMaker* entry = Entry();
    ReadStageSpots(entry->xmlDocToLoad,
                   [&](const StageSpotFields& fields)
                   {
                       // Each spot lives on a game object of its own, made here because
                       // StageSpotData is a component. The fields are copied over one for one, and
                       // SaveStageMode writes the same ones back from stageSpotDataList.
                       auto go = nabrix::New<VelmoEngine::GameObject>();
                       StageSpotData* spot = go->AddComponent<StageSpotData>().Get();
                       spot->spotID = ZN::Str(fields.spotID);
                       spot->X = fields.x;
                       spot->Y = fields.y;
                       spot->type = ZN::Str(fields.type);
                       spot->stageID = ZN::Str(fields.stageID);
                       spot->prerequisiteType = ZN::Str(fields.prerequisiteType);
                       spot->prerequisiteValue = fields.prerequisiteValue;

                       auto* label = nabrix::Cast<Sk2D::sk2dTextMesh>(
                           VelmoEngine::Object::Instantiate(textMesh.Get()).Get());
                       nabrix::Checked(label);
                       // Only "normal" and "hidden" spots show their ID. For other types the label
                       // keeps whatever text the textMesh it was cloned from has.
                       if (fields.type == "normal" || fields.type == "hidden")
                           label->set_text(spot->spotID);
                       ListOf<Tile*>* tiles = nabrix::Checked(tileFactory.Get())->tiles;
                       for (int32_t i = 0; i < tiles->get_Count(); ++i)
                       {
                           Tile* tile = tiles->get_Item(i);
                           // Finds the tile under the spot by comparing grid cells, so the label
                           // gets world coordinates from the tile and not from the cell numbers.
                           // If the cell lies outside the grid nothing matches: the label stays
                           // where it was created, and the spot is still added to the list.
                           if (tile->_x != spot->X || tile->_y != spot->Y)
                               continue;
                           Vector3 p = tile->get_transform()->get_position();
                           // Takes x and y from the tile but a fixed z of -2, so every label lies
                           // at the same depth whatever the tile's own z is.
                           label->get_transform()->set_position(Vector3{p.x, p.y, -2.0f});
                       }
                       spot->text = label;
                       stageSpotDataList->Add(spot);
                   });
}

// ---- art table and grid

namespace
{
} // namespace

// Finds the art row that goes with a sprite or file name by comparing partial names. The current
// episode's rows are tried first and the whole table after that, so an object from another episode
// still gets a key. Returns an empty string when nothing matches and throws on a null name.
String* MapEditorManager::FindArtKey(String* fileName)
{
    if (fileName == nullptr)
        nabrix::Throw<System::ArgumentNullException>(S("value"));
    const std::string name = U(fileName);
    GameData::RowList* rows = nabrix::Checked(GameData::DataContainer::artDataInfoTableList.Get());
    const std::string episode = LevelAndScaleMaker::instance.Get() != nullptr
                                    ? U(LevelAndScaleMaker::instance->episodeText)
                                    : std::string();
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < rows->get_Count(); ++i)
        {
            auto* row = rows->get_Item(i);
            if (pass == 0 && !Contains(Cell(row, "art_episode"), episode))
                continue;
            const std::string file = Cell(row, "art_filename");
            // The names match if either contains the other: a row for "door_red" is found by
            // "door_red_open", and a row for "door_red_open" by "door_red". The first such row
            // ends the search even if a later one fits more closely, so the order of rows in the
            // table matters.
            if (Contains(file, name) || Contains(name, file))
            {
                const std::string key = Cell(row, "art_key");
                Log("Found Art Key : " + key);
                return ZN::Str(key);
            }
        }
    return S("");
}

String* MapEditorManager::FindArtTypeName(String* artKey)
{
    GameData::RowList* rows = nabrix::Checked(GameData::DataContainer::artDataInfoTableList.Get());
    const std::string key = U(artKey);
    for (int32_t i = 0; i < rows->get_Count(); ++i)
    {
        auto* row = rows->get_Item(i);
        // Keys are compared whole, unlike the file names in FindArtKey, so part of a key finds
        // nothing. If a key is listed twice, the first row counts.
        if (Cell(row, "art_key") == key)
        {
            const std::string type = Cell(row, "art_data_type");
            Log("Found Art Type Name : " + type);
            return ZN::Str(type);
        }
    }
    return S("");
}

// Recolours the whole grid from isMapObjectPlaced: red where something stands, white elsewhere.
// This paints over any other tint a tile had, including that of a selected tile, but leaves
// isSelected alone.
void MapEditorManager::DoHilightPlacedMapObjects()
{
    ListOf<Tile*>* tiles = nabrix::Checked(tileFactory.Get())->tiles;
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
    {
        Tile* tile = tiles->get_Item(i);
        // isHighLighted is lowered in both branches, but isHiddenObjHiLighted only for tiles with
        // nothing on them; an occupied tile keeps that mark.
        if (tile->isMapObjectPlaced)
        {
            tile->SetColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
            tile->isHighLighted = false;
        }
        else
        {
            tile->SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
            tile->isHighLighted = false;
            tile->isHiddenObjHiLighted = false;
        }
    }
}

void MapEditorManager::DeselectAllTiles()
{
    if (tileFactory.Get() == nullptr)
        return;
    ListOf<Tile*>* tiles = tileFactory->tiles;
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
    {
        Tile* tile = tiles->get_Item(i);
        // Tiles that are not selected are passed over, so the red that DoHilightPlacedMapObjects
        // gave an occupied tile survives if the tile was not selected.
        if (!tile->isSelected)
            continue;
        tile->isSelected = false;
        tile->SetColor(Color{255.0f, 255.0f, 255.0f, 255.0f});
    }
    selectedTile = nullptr;
}

// Leaves the editor for the entry screen. Init is needed because the lists and flags are static:
// destroying the component and changing the scene would not clear them, and the next map would
// begin with the objects of this one.
void MapEditorManager::Reset()
{
    Init();
    VelmoEngine::Object::Destroy(this);
    VelmoEngine::Application::LoadLevel(S("LevelAndScaleMaker"));
}

void MapEditorManager::OnLevelWasLoaded(int32_t level)
{
    (void)level;
    Log("Map Editor Loaded");
}

// Goes from the editor to playing the stage just saved. It contains no co_yield, so once running
// it does not pause between the check of isSaved and the loading of the level.
nabrix::Enumerator MapEditorManager::Co_Start()
{
    // The save runs before this starts: a refused or failed save is over by
    // now, and there is nothing to play.
    if (!isSaved)
    {
        Log("The stage was not saved: nothing to play");
        co_return;
    }
    // Lowered at once so that a second start needs a save of its own.
    isSaved = false;
    // The result screen's way back opens the editor on the map as played.
    if (LevelAndScaleMaker* entry = LevelAndScaleMaker::instance.Get(); Alive(entry))
    {
        // The document is read back through LoadEditorDocument, which finds the file in the
        // documents folder before a shipped one. The stage level must still be the one used for
        // the save, as it picks the file. xmlDocToLoad becomes null if nothing can be read.
        entry->xmlDocToLoad =
            LoadEditorDocument(ZN::Str("StageData/StageData_" + std::to_string(entry->stageLevel)));
        entry->editMode = EDIT_MODE::map;
    }
    // Has to follow the test of isSaved, which it would lower, and come before the level loads, so
    // that the stage does not start with the editor's selection and object lists.
    Init();
    LevelAndScaleMaker::isEditMode = true;
    VelmoEngine::Application::LoadLevel(S("Stage"));
}
