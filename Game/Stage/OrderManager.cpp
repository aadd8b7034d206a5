/*
 * Turns an object's kind and row into a z value and moves the object there. GetDetailOrder gives
 * the kind's class, and SetOrder and SetOrderToDown add ten times a row to it. Both write the
 * result through tempPos, which carries nothing from one call to the next. Awake publishes the
 * object as instance.
 */
#include "Game/Stage/OrderManager.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

using GameStage::OrderManager;
using GameStage::OrderType;

NABRIX_DEFINE_ENUM(OrderType, "Game", "", "OrderType")
{
    const char* names[] = {
        "Black",         "Deco",          "Door",   "People",     "Shadow", "Obstacle", "FenceSide",
        "FenceFront",    "FenceBack",     "Trap",   "TrapButton", "Range",  "Swamp",    "DoorFenceFront",
        "DoorFenceSide", "DoorFenceBack", "Key",    "Portal",     "Weapon", "Citizen",  "Article",
        "Collection",    "CheckPoint",    "Zombie", "MoveTarget", "Fence"};
    // A name's value is its place in the array, so the array must keep the order of OrderType:
    // "Zombie" stands at index 23, as in the enum. A name added in the middle would shift those
    // after it.
    for (int32_t i = 0; i < (int32_t)(sizeof(names) / sizeof(names[0])); ++i)
        b.Value(names[i], i);
}

nabrix::Ref<OrderManager> OrderManager::instance;

NABRIX_DEFINE_CLASS(OrderManager, VelmoEngine::ScriptBehaviour, "Game", "", "OrderManager")
{
    b.StaticField("instance", &OrderManager::instance);
    b.Field<&OrderManager::tempPos>("tempPos");
    b.Method<&OrderManager::Awake>("Awake");
    b.Method<&OrderManager::OnDestroy>("OnDestroy");
    b.Method<&OrderManager::SetOrder>("SetOrder");
    b.Method<&OrderManager::SetOrderToDown>("SetOrderToDown");
    b.Method<&OrderManager::GetDetailOrder>("GetDetailOrder");
}

void OrderManager::Awake()
{
    instance = this;
}

void OrderManager::OnDestroy()
{
    // A newer manager may already have put itself here in its own Awake; that one is kept.
    if (instance.Get() == this)
        instance = nullptr;
}

// The classes run from 0 to 9, less than the row step of 10, so a kind cannot reach into the next
// row: in row 2 Fence gets 20 and Deco 29, and row 3 starts at 30.
int32_t OrderManager::GetDetailOrder(OrderType type)
{
    switch (type)
    {
    case OrderType::Fence:
        return 0;
    case OrderType::FenceFront:
    case OrderType::DoorFenceFront:
        return 3;
    case OrderType::People:
    case OrderType::Shadow:
    case OrderType::Obstacle:
    case OrderType::FenceSide:
    case OrderType::Range:
    case OrderType::DoorFenceSide:
    case OrderType::Citizen:
    case OrderType::Zombie:
        return 5;
    case OrderType::Door:
    case OrderType::Key:
    case OrderType::Weapon:
    case OrderType::Article:
    case OrderType::Collection:
    case OrderType::CheckPoint:
        return 6;
    case OrderType::FenceBack:
    case OrderType::DoorFenceBack:
        return 7;
    case OrderType::Trap:
    case OrderType::TrapButton:
    case OrderType::Swamp:
    case OrderType::Portal:
    case OrderType::MoveTarget:
        return 8;
    case OrderType::Black:
    case OrderType::Deco:
        return 9;
    }
    return -1000;
}

void OrderManager::SetOrder(VelmoEngine::GameObject* obj, VelmoEngine::Vector3 parentPos, OrderType type)
{
    // A Zombie at (3, 2) gets z = 5 + 20 = 25.
    const float z = (float)GetDetailOrder(type) + parentPos.y * 10.0f;
    tempPos = VelmoEngine::Vector3{parentPos.x, parentPos.y, z};
    nabrix::Checked(obj)->get_transform()->set_position(tempPos);
}

void OrderManager::SetOrderToDown(VelmoEngine::GameObject* obj, VelmoEngine::Vector3 parentPos,
                                  OrderType type)
{
    // Only the depth moves down a row; y is written unchanged. A Zombie in row 2 gets 5 + 10 = 15,
    // which is in front of all of row 2 (20 to 29) and sorts among row 1.
    const float z = (float)GetDetailOrder(type) + (parentPos.y - 1.0f) * 10.0f;
    tempPos = VelmoEngine::Vector3{parentPos.x, parentPos.y, z};
    nabrix::Checked(obj)->get_transform()->set_position(tempPos);
}
