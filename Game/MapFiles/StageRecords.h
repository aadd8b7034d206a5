/*
 * Declares the data holders that carry a stage from the file reader to the code that builds it. A
 * StageData gathers the records in typed lists. Each record type derives directly from
 * System::Object, with no shared base for the common art fields, so code given a bare object, as
 * StageFileSink::OnRecord is, must find out its kind before it can fill them. Positions, sizes and
 * directions stay as text, and whoever uses them parses them.
 */
#pragma once
// The stage records: what one stage file holds once read, kind by kind.
// Every record is its own object (a list never shares one record between
// two entries); string fields stay null until the file sets them. The
// art-derived fields (_ep, _clip, _isAnim, _afterClip) are left for the
// stage controller to fill from the art table.
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace GameMapFiles
{
using System::String;
// The element is written as a pointer, as in ListOf<TileData*>, while the list itself is held
// through nabrix::Ref.
template <class T> using ListOf = System::Collections::Generic::List<T>;

struct ZombieData : System::Object
{
    NABRIX_CLASS_BODY(ZombieData);
    nabrix::Ref<String> _artKey;
    nabrix::Ref<String> _position;
    nabrix::Ref<String> _type;
    nabrix::Ref<String> _direction;
    nabrix::Ref<String> _rotate;
    // A plain integer has no null state, so unlike the string fields it cannot show by itself that
    // the file gave no set number.
    int32_t _set;
    nabrix::Ref<String> _bossSpot;
    bool _isAnim;
    nabrix::Ref<String> _ep;
    nabrix::Ref<String> _clip;
};

struct ObstacleData : System::Object
{
    NABRIX_CLASS_BODY(ObstacleData);
    nabrix::Ref<String> _artKey;
    nabrix::Ref<String> _name;
    nabrix::Ref<String> _size;
    nabrix::Ref<String> _position;
    nabrix::Ref<String> _direction;
    bool _isAnim;
    nabrix::Ref<String> _ep;
    nabrix::Ref<String> _clip;
};

struct FenceData : System::Object
{
    NABRIX_CLASS_BODY(FenceData);
    nabrix::Ref<String> _artKey;
    nabrix::Ref<String> _position;
    // A fence can have several directions, so this is a list where obstacles, traps and doors have
    // one _direction string. The struct declares no Ctor that would create it.
    nabrix::Ref<ListOf<String*>> _directions;
    bool _isAnim;
    nabrix::Ref<String> _ep;
    nabrix::Ref<String> _clip;
};

struct TrapData : System::Object
{
    NABRIX_CLASS_BODY(TrapData);
    nabrix::Ref<String> _artKey;
    nabrix::Ref<String> _position;
    nabrix::Ref<String> _type;
    nabrix::Ref<String> _direction;
    // Holds a pair of numbers in one string, whereas _set below is a single number already
    // converted.
    nabrix::Ref<String> _turn;
    int32_t _set;
    bool _isAnim;
    nabrix::Ref<String> _ep;
    nabrix::Ref<String> _clip;
};

struct DoorData : System::Object
{
    NABRIX_CLASS_BODY(DoorData);
    nabrix::Ref<String> _artKey;
    nabrix::Ref<String> _position;
    nabrix::Ref<String> _type;
    nabrix::Ref<String> _direction;
    nabrix::Ref<String> _turn;
    int32_t _set;
    bool _isAnim;
    nabrix::Ref<String> _ep;
    nabrix::Ref<String> _clip;
    nabrix::Ref<String> _afterClip;
};

struct SpecialData : System::Object
{
    NABRIX_CLASS_BODY(SpecialData);
    nabrix::Ref<String> _artKey;
    nabrix::Ref<String> _position;
    nabrix::Ref<String> _type;
    int32_t _set;
    bool _isAnim;
    nabrix::Ref<String> _ep;
    nabrix::Ref<String> _clip;
};

struct ItemData : System::Object
{
    NABRIX_CLASS_BODY(ItemData);
    nabrix::Ref<String> _artKey;
    nabrix::Ref<String> _type;
    nabrix::Ref<String> _realItem;
    nabrix::Ref<String> _position;
    bool _isAnim;
    nabrix::Ref<String> _ep;
    nabrix::Ref<String> _clip;
};

struct TileData : System::Object
{
    NABRIX_CLASS_BODY(TileData);
    nabrix::Ref<String> _artKey;
    nabrix::Ref<String> _type;
    nabrix::Ref<String> _position;
    bool _isAnim;
    nabrix::Ref<String> _ep;
    nabrix::Ref<String> _clip;
    nabrix::Ref<String> _direction;
};

struct CollectionData : System::Object
{
    NABRIX_CLASS_BODY(CollectionData);
    nabrix::Ref<String> _artKey;
    nabrix::Ref<String> _position;
    bool _isAnim;
    nabrix::Ref<String> _ep;
    nabrix::Ref<String> _clip;
};

struct CheckPointData : System::Object
{
    NABRIX_CLASS_BODY(CheckPointData);
    nabrix::Ref<String> _artKey;
    nabrix::Ref<String> _position;
    nabrix::Ref<String> _ep;
    nabrix::Ref<String> _clip;
};

// Has to go through Ctor before a file is read into it, because the reader expects the lists to
// exist.
struct StageData : System::Object
{
    NABRIX_CLASS_BODY(StageData);
    int32_t _stageID;
    int32_t _episodeID;
    nabrix::Ref<String> _stageSize;
    nabrix::Ref<String> _startPos;
    nabrix::Ref<String> _endPos;
    nabrix::Ref<String> _playerArtKey;
    nabrix::Ref<ListOf<CheckPointData*>> _checkpoints;
    nabrix::Ref<ListOf<ZombieData*>> _zombies;
    // Has the same element type as _zombies, and ZombieData has no separate flag for hidden, so
    // the list an entry sits in is what tells the two apart.
    nabrix::Ref<ListOf<ZombieData*>> _hiddens;
    nabrix::Ref<ListOf<ObstacleData*>> _obstacles;
    nabrix::Ref<ListOf<FenceData*>> _fences;
    nabrix::Ref<ListOf<TrapData*>> _traps;
    nabrix::Ref<ListOf<DoorData*>> _doors;
    nabrix::Ref<ListOf<SpecialData*>> _specials;
    nabrix::Ref<ListOf<ItemData*>> _items;
    nabrix::Ref<ListOf<TileData*>> _tiles;
    nabrix::Ref<ListOf<CollectionData*>> _collections;

    // Every list present and empty, as a stage starts before its file is read.
    void Ctor();
};
} // namespace GameMapFiles
