#pragma once
// One of the player's four side areas ("LeftArea", "RightArea", "UpArea",
// "DownArea"): while an obstacle or a fence overlaps it, the step toward
// that side is blocked.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Collider2D;
}

namespace GameStage
{
struct PlayerManager;

struct PlayerCtrl : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(PlayerCtrl);
    enum class Direction : int32_t
    {
        Left = 0,
        Right = 1,
        Up = 2,
        Down = 3,
    };
    Direction direction;
    nabrix::Ref<PlayerManager> playerMgr;

    void Start();
    void OnTriggerStay2D(VelmoEngine::Collider2D* col);
    void OnTriggerExit2D(VelmoEngine::Collider2D* col);

private:
    void Block(VelmoEngine::Collider2D* col, bool value);
};
} // namespace GameStage
NABRIX_DECLARE_ENUM(GameStage::PlayerCtrl::Direction);
