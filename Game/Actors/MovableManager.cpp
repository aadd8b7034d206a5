#include "Game/Actors/MovableManager.h"

#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

using GameActors::MovableManager;
using VelmoEngine::Object;
using VelmoEngine::Vector3;

NABRIX_DEFINE_CLASS(MovableManager, VelmoEngine::ScriptBehaviour, "Game", "", "MovableManager")
{
    b.Field<&MovableManager::markSprite>("markSprite");
    b.Method<&MovableManager::MovableCheck>("MovableCheck");
}

void MovableManager::MovableCheck(bool isBlock)
{
    auto sprite = nabrix::Checked(markSprite.Get());
    sprite->get_gameObject()->SetActive(!isBlock);
    if (isBlock)
        return;
    Vector3 here = get_transform()->get_position();
    auto same = [&](VelmoEngine::Component* c)
    {
        Vector3 p = c->get_transform()->get_position();
        return p.x == here.x && p.y == here.y;
    };
    bool danger = false;
    if (auto* stage = GameStage::StageManager::instance.Get())
    {
        auto zombies = stage->zombieManagerList;
        for (int32_t i = 0; zombies.Get() != nullptr && i < zombies->get_Count() && !danger; ++i)
            danger = Object::op_Implicit(zombies->get_Item(i)) && same(zombies->get_Item(i));
        auto traps = stage->trapManagerList;
        for (int32_t i = 0; traps.Get() != nullptr && i < traps->get_Count() && !danger; ++i)
        {
            TrapManager* trap = traps->get_Item(i);
            danger = Object::op_Implicit(trap) && trap->trapState.Get() != nullptr &&
                     trap->trapState->_isTrapOn && same(trap);
        }
    }
    sprite->set_color(danger ? VelmoEngine::Color{1.0f, 0.0f, 0.0f, 1.0f}
                             : VelmoEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
}
