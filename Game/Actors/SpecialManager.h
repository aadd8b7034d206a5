#pragma once
// A teleport tile: a one-way entrance or exit, or a two-way pair. Here is
// its set-up from the stage record.
#include "Game/MapFiles/StageRecords.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct AudioSource;
struct Collider2D;
struct GameObject;
struct MeshRenderer;
struct Transform;
} // namespace VelmoEngine

namespace GameActors
{
struct SpecialState : System::Object
{
    NABRIX_CLASS_BODY(SpecialState);
    enum class EnumType : int32_t
    {
        Enter = 0,
        Exit = 1,
        RoundTrip1 = 2,
        RoundTrip2 = 3,
    };
    EnumType _type;
    int32_t _set;
};

struct SpecialManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SpecialManager);
    nabrix::Ref<SpecialState> specialState;
    // The entrance marker, lit while the player stands next to the tile.
    nabrix::Ref<VelmoEngine::MeshRenderer> enterMesh;

    // Kind from "oneway_enter", "oneway_exit", "twoway_enter",
    // "twoway_exit"; unknown kinds raise ArgumentException naming them.
    void SetSpecialState(GameMapFiles::SpecialData* data);
    // --- player turn ---
    // shared with stage objects: on an entrance, moves the player to the
    // paired exit and glides the camera there; an exit does nothing.
    void Teleport();
    // --- end player turn ---
    // --- stage objects ---
    nabrix::Ref<VelmoEngine::AudioSource> SFXManhole;
    // Where the partner tile stands.
    VelmoEngine::Vector3 targetPos;
    nabrix::Ref<VelmoEngine::GameObject> player;
    nabrix::Ref<VelmoEngine::Transform> cameraTr;
    // A tile whose stage has no partner for it: it logs that at start and
    // never teleports, rather than putting the player at (0, 0).
    bool hasPartner;

    void Awake();
    // Pairs the tile: an entrance with the first exit of its set, each
    // two-way tile with the first other half of its set.
    void Start();
    // The player stepping on an entrance or two-way tile hides its marker.
    void OnTriggerEnter2D(VelmoEngine::Collider2D* coll);
    // The camera glides to the player's new place in about 1/6 s.
    nabrix::Enumerator CoCameraMove();
    // --- end stage objects ---
};
} // namespace GameActors
NABRIX_DECLARE_ENUM(GameActors::SpecialState::EnumType);
