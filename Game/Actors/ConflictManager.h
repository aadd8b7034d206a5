#pragma once
// The stage's conflict service: zombies that end their moves on one tile
// are gathered by tile and, after the zombies' turn, held in a conflict and
// drawn side by side on it.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
struct AudioClip;
struct AudioSource;
} // namespace VelmoEngine

namespace GameActors
{
struct ZombieManager;

// What a colliding zombie receives: its order on the tile and the offset at
// which its body is drawn while it waits.
struct ConflictZombieInfo : System::Object
{
    NABRIX_CLASS_BODY(ConflictZombieInfo);
    nabrix::Ref<ZombieManager> _zombieManager;
    int32_t _moveDistance;
    int32_t _order;
    VelmoEngine::Vector3 _conflictPos;
};

// The zombies that ended their moves on one tile, in order of arrival.
struct ConflictGroup : System::Object
{
    NABRIX_CLASS_BODY(ConflictGroup);
    nabrix::Ref<System::Collections::Generic::List<ZombieManager*>> _zombieManagerList;
    VelmoEngine::Vector3 _position;
};

struct ConflictManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ConflictManager);
    template <class T> using ListOf = System::Collections::Generic::List<T>;
    static nabrix::Ref<ConflictManager> instance;
    nabrix::Ref<VelmoEngine::AudioClip> bumped;
    nabrix::Ref<ConflictGroup> tempConflictGroup;
    nabrix::Ref<ListOf<ConflictGroup*>> conflictGroupList;
    nabrix::Ref<ConflictZombieInfo> zombieInfo;
    nabrix::Ref<ListOf<ConflictZombieInfo*>> moveUpList;
    nabrix::Ref<ListOf<ConflictZombieInfo*>> moveDownList;
    nabrix::Ref<ListOf<ConflictZombieInfo*>> moveLeftList;
    nabrix::Ref<ListOf<ConflictZombieInfo*>> moveRightList;
    nabrix::Ref<VelmoEngine::AudioSource> audioSource;

    void Awake();
    void Start();
    void OnDestroy();
    // Registers a zombie that ended its turn free on its tile.
    void ConflictCheck(ZombieManager* manager);
    // Holds every tile's zombies beyond the first in a conflict and empties
    // the tiles for the next turn.
    void SetConflictPos();
};
} // namespace GameActors
