#pragma once
// The stage's draw-order service. What covers what is decided by depth
// alone: z = the kind's class + 10 × the row, so every object of a lower
// row is drawn over every object of a higher one, and within a row the
// kinds stack in a fixed order.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct GameObject;
}

namespace GameStage
{
enum class OrderType : int32_t
{
    Black = 0,
    Deco = 1,
    Door = 2,
    People = 3,
    Shadow = 4,
    Obstacle = 5,
    FenceSide = 6,
    FenceFront = 7,
    FenceBack = 8,
    Trap = 9,
    TrapButton = 10,
    Range = 11,
    Swamp = 12,
    DoorFenceFront = 13,
    DoorFenceSide = 14,
    DoorFenceBack = 15,
    Key = 16,
    Portal = 17,
    Weapon = 18,
    Citizen = 19,
    Article = 20,
    Collection = 21,
    CheckPoint = 22,
    Zombie = 23,
    MoveTarget = 24,
    Fence = 25,
};

struct OrderManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(OrderManager);
    static nabrix::Ref<OrderManager> instance;
    VelmoEngine::Vector3 tempPos;

    void Awake();
    void OnDestroy();
    // Puts obj at (parentPos.x, parentPos.y, class + 10 × parentPos.y).
    void SetOrder(VelmoEngine::GameObject* obj, VelmoEngine::Vector3 parentPos, OrderType type);
    // The same with the depth of the row below.
    void SetOrderToDown(VelmoEngine::GameObject* obj, VelmoEngine::Vector3 parentPos, OrderType type);
    // The depth class of the kind; -1000 for a number that is no kind.
    int32_t GetDetailOrder(OrderType type);
};
} // namespace GameStage
NABRIX_DECLARE_ENUM(GameStage::OrderType);
