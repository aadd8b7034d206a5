#pragma once
// A teleport tile: a one-way entrance or exit, or a two-way pair. Here is
// its set-up from the stage record.
#include "Game/MapFiles/StageRecords.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct MeshRenderer;
}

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
};
} // namespace GameActors
NABRIX_DECLARE_ENUM(GameActors::SpecialState::EnumType);
