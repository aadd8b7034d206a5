#pragma once
// A door fence: a gate on one edge of a tile that opens and closes on its
// turn cycle. Here is its set-up from the stage record.
#include "Game/MapFiles/StageRecords.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct AudioClip;
struct AudioSource;
struct BoxCollider2D;
struct GameObject;
} // namespace VelmoEngine
namespace Sk2D
{
struct sk2dSpriteAnimator;
}

namespace GameActors
{
struct DoorState : System::Object
{
    NABRIX_CLASS_BODY(DoorState);
    enum class EnumType : int32_t
    {
        DoorFence = 0,
        Door = 1,
        Key = 2,
    };
    EnumType _type;
    int32_t _openTurn;
    int32_t _closeTurn;
    int32_t _curTurn;
    bool _isOpenDoor;
    int32_t _set;
    nabrix::Ref<System::String> _direction;
};

struct DoorManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(DoorManager);
    nabrix::Ref<DoorState> doorState;

    // Kind from "door_fence", "key" or "key_key" (a locked door, written
    // "door" by the editor, is a key door); turn counts from "open,closed".
    void SetDoorState(GameMapFiles::DoorData* data);
    // --- player turn ---
    // shared with stage objects: the door fence's turn.
    void DoorFenceWork();
    // --- end player turn ---
    // --- stage objects ---
    nabrix::Ref<VelmoEngine::AudioClip> open;
    nabrix::Ref<VelmoEngine::AudioClip> close;
    nabrix::Ref<Sk2D::sk2dSpriteAnimator> skAnimator;
    // Enabled while the door is shut: the player's side areas, arrows,
    // zombies and sight all read it as a fence.
    nabrix::Ref<VelmoEngine::BoxCollider2D> boxcollider;
    nabrix::Ref<VelmoEngine::GameObject> player;
    nabrix::Ref<VelmoEngine::AudioSource> audioSource;

    void Awake();
    void Start();
    // One player move: a door fence's step of its cycle; other kinds none.
    void Interchange();
    nabrix::Enumerator CoPlayOneShot(VelmoEngine::AudioClip* clip, float delay);
    // A checkpoint restore: the turn and the open flag are already in
    // place; the clip and the collider follow them, silently.
    void LoadSaveData();
    // --- end stage objects ---
};
} // namespace GameActors
NABRIX_DECLARE_ENUM(GameActors::DoorState::EnumType);
