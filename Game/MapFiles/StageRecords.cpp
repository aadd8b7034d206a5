/*
 * Registers the stage record types with the Nabrix class system and builds the empty lists of a
 * new stage. Each definition block ties a C++ type to its registered name and hands its fields one
 * by one to the builder b. The blocks follow the declaration order of StageRecords.h, and a member
 * added there stays unregistered until a line is added here. StageData alone also registers a
 * constructor, the Ctor defined at the end.
 */
#include "Game/MapFiles/StageRecords.h"

using GameMapFiles::CheckPointData;
using GameMapFiles::CollectionData;
using GameMapFiles::DoorData;
using GameMapFiles::FenceData;
using GameMapFiles::ItemData;
using GameMapFiles::ListOf;
using GameMapFiles::ObstacleData;
using GameMapFiles::SpecialData;
using GameMapFiles::StageData;
using GameMapFiles::TileData;
using GameMapFiles::TrapData;
using GameMapFiles::ZombieData;

// Uses the member name, underscore included, as the registered name: RECORD_FIELD(ZombieData,
// _set) becomes b.Field<&ZombieData::_set>("_set"). Renaming a member therefore renames the
// registered field too. The macro needs a builder called b in scope, so it works only inside the
// definition blocks.
#define RECORD_FIELD(T, f) b.Field<&T::f>(#f)

// The C++ type lives in GameMapFiles, while the last string is the name it is registered under, so
// renaming or moving the struct does not change that string.
NABRIX_DEFINE_CLASS(ZombieData, System::Object, "Game", "", "StageManager/ZombieData")
{
    RECORD_FIELD(ZombieData, _artKey);
    RECORD_FIELD(ZombieData, _position);
    RECORD_FIELD(ZombieData, _type);
    RECORD_FIELD(ZombieData, _direction);
    RECORD_FIELD(ZombieData, _rotate);
    RECORD_FIELD(ZombieData, _set);
    RECORD_FIELD(ZombieData, _bossSpot);
    RECORD_FIELD(ZombieData, _isAnim);
    RECORD_FIELD(ZombieData, _ep);
    RECORD_FIELD(ZombieData, _clip);
}

NABRIX_DEFINE_CLASS(ObstacleData, System::Object, "Game", "", "StageManager/ObstacleData")
{
    RECORD_FIELD(ObstacleData, _artKey);
    RECORD_FIELD(ObstacleData, _name);
    RECORD_FIELD(ObstacleData, _size);
    RECORD_FIELD(ObstacleData, _position);
    RECORD_FIELD(ObstacleData, _direction);
    RECORD_FIELD(ObstacleData, _isAnim);
    RECORD_FIELD(ObstacleData, _ep);
    RECORD_FIELD(ObstacleData, _clip);
}

NABRIX_DEFINE_CLASS(FenceData, System::Object, "Game", "", "StageManager/FenceData")
{
    RECORD_FIELD(FenceData, _artKey);
    RECORD_FIELD(FenceData, _position);
    // No constructor is registered for this type, so nothing here creates the list; the code that
    // fills a fence has to assign one before adding directions.
    RECORD_FIELD(FenceData, _directions);
    RECORD_FIELD(FenceData, _isAnim);
    RECORD_FIELD(FenceData, _ep);
    RECORD_FIELD(FenceData, _clip);
}

NABRIX_DEFINE_CLASS(TrapData, System::Object, "Game", "", "StageManager/TrapData")
{
    RECORD_FIELD(TrapData, _artKey);
    RECORD_FIELD(TrapData, _position);
    RECORD_FIELD(TrapData, _type);
    RECORD_FIELD(TrapData, _direction);
    RECORD_FIELD(TrapData, _turn);
    RECORD_FIELD(TrapData, _set);
    RECORD_FIELD(TrapData, _isAnim);
    RECORD_FIELD(TrapData, _ep);
    RECORD_FIELD(TrapData, _clip);
}

NABRIX_DEFINE_CLASS(DoorData, System::Object, "Game", "", "StageManager/DoorData")
{
    RECORD_FIELD(DoorData, _artKey);
    RECORD_FIELD(DoorData, _position);
    RECORD_FIELD(DoorData, _type);
    RECORD_FIELD(DoorData, _direction);
    RECORD_FIELD(DoorData, _turn);
    RECORD_FIELD(DoorData, _set);
    RECORD_FIELD(DoorData, _isAnim);
    RECORD_FIELD(DoorData, _ep);
    RECORD_FIELD(DoorData, _clip);
    RECORD_FIELD(DoorData, _afterClip);
}

NABRIX_DEFINE_CLASS(SpecialData, System::Object, "Game", "", "StageManager/SpecialData")
{
    RECORD_FIELD(SpecialData, _artKey);
    RECORD_FIELD(SpecialData, _position);
    RECORD_FIELD(SpecialData, _type);
    RECORD_FIELD(SpecialData, _set);
    RECORD_FIELD(SpecialData, _isAnim);
    RECORD_FIELD(SpecialData, _ep);
    RECORD_FIELD(SpecialData, _clip);
}

NABRIX_DEFINE_CLASS(ItemData, System::Object, "Game", "", "StageManager/ItemData")
{
    RECORD_FIELD(ItemData, _artKey);
    RECORD_FIELD(ItemData, _type);
    RECORD_FIELD(ItemData, _realItem);
    RECORD_FIELD(ItemData, _position);
    RECORD_FIELD(ItemData, _isAnim);
    RECORD_FIELD(ItemData, _ep);
    RECORD_FIELD(ItemData, _clip);
}

NABRIX_DEFINE_CLASS(TileData, System::Object, "Game", "", "StageManager/TileData")
{
    RECORD_FIELD(TileData, _artKey);
    RECORD_FIELD(TileData, _type);
    RECORD_FIELD(TileData, _position);
    RECORD_FIELD(TileData, _isAnim);
    RECORD_FIELD(TileData, _ep);
    RECORD_FIELD(TileData, _clip);
    RECORD_FIELD(TileData, _direction);
}

NABRIX_DEFINE_CLASS(CollectionData, System::Object, "Game", "", "StageManager/CollectionData")
{
    RECORD_FIELD(CollectionData, _artKey);
    RECORD_FIELD(CollectionData, _position);
    RECORD_FIELD(CollectionData, _isAnim);
    RECORD_FIELD(CollectionData, _ep);
    RECORD_FIELD(CollectionData, _clip);
}

// Of the records kept in the stage's lists, this is the one without _isAnim, so code that fills
// art fields across the kinds cannot expect it here.
NABRIX_DEFINE_CLASS(CheckPointData, System::Object, "Game", "", "StageManager/CheckPointData")
{
    RECORD_FIELD(CheckPointData, _artKey);
    RECORD_FIELD(CheckPointData, _position);
    RECORD_FIELD(CheckPointData, _ep);
    RECORD_FIELD(CheckPointData, _clip);
}

NABRIX_DEFINE_CLASS(StageData, System::Object, "Game", "", "StageManager/StageData")
{
    RECORD_FIELD(StageData, _stageID);
    RECORD_FIELD(StageData, _episodeID);
    RECORD_FIELD(StageData, _stageSize);
    RECORD_FIELD(StageData, _startPos);
    RECORD_FIELD(StageData, _endPos);
    RECORD_FIELD(StageData, _playerArtKey);
    RECORD_FIELD(StageData, _checkpoints);
    RECORD_FIELD(StageData, _zombies);
    RECORD_FIELD(StageData, _hiddens);
    RECORD_FIELD(StageData, _obstacles);
    RECORD_FIELD(StageData, _fences);
    RECORD_FIELD(StageData, _traps);
    RECORD_FIELD(StageData, _doors);
    RECORD_FIELD(StageData, _specials);
    RECORD_FIELD(StageData, _items);
    RECORD_FIELD(StageData, _tiles);
    RECORD_FIELD(StageData, _collections);
    // Makes Ctor the registered constructor, so a stage built through it already has the lists
    // that StageFile::Read requires.
    b.Constructor<&StageData::Ctor>();
}

// Sets the lists only; the ids and the string fields are not touched. Running it again on a used
// stage swaps in new empty lists, and the records read so far are no longer reachable through the
// stage.
void StageData::Ctor()
{
    _checkpoints = nabrix::New<ListOf<CheckPointData*>>();
    _zombies = nabrix::New<ListOf<ZombieData*>>();
    // Needs a list object of its own although the element type matches _zombies: with one shared
    // object, each hidden entry would also appear among the zombies.
    _hiddens = nabrix::New<ListOf<ZombieData*>>();
    _obstacles = nabrix::New<ListOf<ObstacleData*>>();
    _fences = nabrix::New<ListOf<FenceData*>>();
    _traps = nabrix::New<ListOf<TrapData*>>();
    _doors = nabrix::New<ListOf<DoorData*>>();
    _specials = nabrix::New<ListOf<SpecialData*>>();
    _items = nabrix::New<ListOf<ItemData*>>();
    _tiles = nabrix::New<ListOf<TileData*>>();
    _collections = nabrix::New<ListOf<CollectionData*>>();
}
