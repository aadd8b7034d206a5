#include "Game/Actors/MovableManager.h"

#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

using GameActors::MovableManager;
using GameActors::TrapManager;
using GameActors::TrapState;
using GameActors::ZombieManager;
using VelmoEngine::Vector3;

NABRIX_DEFINE_CLASS(MovableManager, VelmoEngine::ScriptBehaviour, "Game", "", "MovableManager")
{
    b.Field<&MovableManager::markSprite>("markSprite");
    b.Method<&MovableManager::MovableCheck>("MovableCheck");
}

void MovableManager::MovableCheck(bool isBlock)
{
    auto sprite = nabrix::Checked(markSprite.Get());
    // The colour is worked out for a hidden marker too.
    sprite->get_gameObject()->SetActive(!isBlock);
    Vector3 here = get_transform()->get_position();
    auto same = [&](VelmoEngine::Component* c)
    {
        Vector3 p = c->get_transform()->get_position();
        return p.x == here.x && p.y == here.y;
    };
    bool danger = false;
    if (auto* stage = GameStage::StageManager::instance.Get())
    {
        // A zombie that acts this turn, or whose stun or conflict runs out
        // now; a held zombie with turns to go is passed over.
        auto zombies = stage->zombieManagerList;
        for (int32_t i = 0; zombies.Get() != nullptr && i < zombies->get_Count() && !danger; ++i)
        {
            ZombieManager* z = zombies->get_Item(i);
            if (!Object::op_Implicit(z) || !same(z) || z->zombieState.Get() == nullptr)
                continue;
            danger = (!z->zombieState->isSturn && !z->zombieState->isConflict) || z->sturnCount == 1;
        }
        // An electric trap that is on or about to switch on.
        auto traps = stage->trapManagerList;
        for (int32_t i = 0; traps.Get() != nullptr && i < traps->get_Count() && !danger; ++i)
        {
            TrapManager* trap = traps->get_Item(i);
            if (!Object::op_Implicit(trap) || trap->trapState.Get() == nullptr || !same(trap))
                continue;
            const auto kind = trap->trapState->_type;
            danger = (kind == TrapState::EnumType::Trap || kind == TrapState::EnumType::TrapSet) &&
                     trap->ShowsDanger();
        }
    }
    sprite->set_color(danger ? VelmoEngine::Color{1.0f, 0.0f, 0.0f, 1.0f}
                             : VelmoEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
}
