#include "Game/Actors/ZombieManager.h"

#include "Game/Stage/OrderManager.h"
#include "Game/Stage/StageArt.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cstdlib>
#include <sstream>

using GameActors::BossSpot;
using GameActors::ZombieManager;
using GameActors::ZombieState;

NABRIX_DEFINE_VALUETYPE(BossSpot, "Game", "", "BossSpot")
{
    b.Field<&BossSpot::x>("x");
    b.Field<&BossSpot::y>("y");
}

NABRIX_DEFINE_ENUM(ZombieState::EnumType, "Game", "", "ZombieState/EnumType")
{
    b.Value("Patrol", 0);
    b.Value("Hold", 1);
    b.Value("Rotation", 2);
    b.Value("Run", 3);
    b.Value("Boss", 4);
}

NABRIX_DEFINE_ENUM(ZombieState::EnumLookDirection, "Game", "", "ZombieState/EnumLookDirection")
{
    b.Value("Left", 0);
    b.Value("Right", 1);
    b.Value("Up", 2);
    b.Value("Down", 3);
}

NABRIX_DEFINE_CLASS(ZombieState, System::Object, "Game", "", "ZombieState")
{
    b.Field<&ZombieState::_type>("_type");
    b.Field<&ZombieState::_lookDir>("_lookDir");
    b.Field<&ZombieState::_rotate>("_rotate");
    b.Field<&ZombieState::isTracking>("isTracking");
    b.Field<&ZombieState::isConflict>("isConflict");
    b.Field<&ZombieState::isSturn>("isSturn");
    b.Field<&ZombieState::isFaint>("isFaint");
    b.Field<&ZombieState::trackX>("trackX");
    b.Field<&ZombieState::trackY>("trackY");
    b.Field<&ZombieState::returnX>("returnX");
    b.Field<&ZombieState::returnY>("returnY");
    b.Field<&ZombieState::moveTargetList>("moveTargetList");
    b.Field<&ZombieState::curSpot>("curSpot");
    b.Field<&ZombieState::bossWait>("bossWait");
}

NABRIX_DEFINE_CLASS(ZombieManager, VelmoEngine::ScriptBehaviour, "Game", "", "ZombieManager")
{
    b.Field<&ZombieManager::zombieType>("zombieType");
    b.Field<&ZombieManager::zombieRoot>("zombieRoot");
    b.Field<&ZombieManager::zombieState>("zombieState");
    b.Field<&ZombieManager::zombieData>("zombieData");
    b.Method<&ZombieManager::SetZombieState>("SetZombieState");
    // --- checkpoints ---
    b.Field<&ZombieManager::curConflict>("curConflict");
    b.Field<&ZombieManager::maxConflict>("maxConflict");
    b.Field<&ZombieManager::sturnCount>("sturnCount");
    b.Field<&ZombieManager::curSturn>("curSturn");
    b.Field<&ZombieManager::maxSturn>("maxSturn");
    // --- end checkpoints ---
    b.Field<&ZombieManager::sightManagers>("sightManagers");
    b.Field<&ZombieManager::SFXZombieAlarm2>("SFXZombieAlarm2");
    b.Field<&ZombieManager::isEarlyTracking>("isEarlyTracking");
    b.Method<&ZombieManager::Interchange>("Interchange");
    b.Method<&ZombieManager::CoPlayOneShot>("CoPlayOneShot");
}

namespace
{
ZombieState::EnumLookDirection LookOf(const std::string& direction)
{
    if (direction == "right")
        return ZombieState::EnumLookDirection::Right;
    if (direction == "up")
        return ZombieState::EnumLookDirection::Up;
    if (direction == "down")
        return ZombieState::EnumLookDirection::Down;
    return ZombieState::EnumLookDirection::Left;
}
} // namespace

void ZombieManager::SetZombieState(GameMapFiles::ZombieData* data)
{
    nabrix::Checked(data);
    std::string kind = ZN::Utf8(data->_type);
    // A hidden zombie is its kind once released.
    if (kind.rfind("hidden_", 0) == 0)
        kind = kind.substr(7);
    ZombieState::EnumType type;
    int32_t rotate = 0;
    for (char c : ZN::Utf8(data->_rotate))
        if (c >= '0' && c <= '9' && rotate < 1000)
            rotate = rotate * 10 + (c - '0');
    if (kind == "guard")
        type = ZombieState::EnumType::Patrol;
    else if (kind == "watcher")
        type = rotate != 0 ? ZombieState::EnumType::Rotation : ZombieState::EnumType::Hold;
    else if (kind == "runner")
        type = ZombieState::EnumType::Run;
    else if (kind == "boss")
        type = ZombieState::EnumType::Boss;
    else
        nabrix::Throw<System::ArgumentException>(
            ZN::Str("ZombieManager: \"" + kind + "\" is no zombie kind"));

    zombieData = data;
    zombieType = ZN::Str(kind);
    zombieState = nabrix::New<ZombieState>();
    zombieState->_type = type;
    zombieState->_lookDir = LookOf(ZN::Utf8(data->_direction));
    zombieState->_rotate = rotate;
    zombieState->moveTargetList = nabrix::New<System::Collections::Generic::List<BossSpot>>();
    // A boss walks its waypoints "x,y|x,y|...".
    std::stringstream spots(ZN::Utf8(data->_bossSpot));
    std::string spot;
    while (std::getline(spots, spot, '|'))
    {
        const size_t comma = spot.find(',');
        if (comma == std::string::npos)
            continue;
        BossSpot point{};
        point.x = std::strtof(spot.substr(0, comma).c_str(), nullptr);
        point.y = std::strtof(spot.substr(comma + 1).c_str(), nullptr);
        zombieState->moveTargetList->Add(point);
    }

    VelmoEngine::GameObject* self = get_gameObject();
    if (!VelmoEngine::Object::op_Implicit(zombieRoot.Get()))
        zombieRoot = self;
    auto animator = self->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>();
    if (animator.Get() != nullptr)
        GameStage::DressAnimator(animator, GameStage::LibraryName("animation_{0}_object", data->_ep),
                                 data->_clip, data->_isAnim);
    if (GameStage::OrderManager::instance.Get() != nullptr)
        GameStage::OrderManager::instance->SetOrder(self, self->get_transform()->get_position(),
                                                    GameStage::OrderType::Zombie);
}
