// The least of the actors' members that the player's turn calls: a zombie
// that ends its turn a frame after it was told to act, marks and stuns as
// flags, the door fence, fire sound, citizen and teleport entries.
#include "Game/Actors/DoorManager.h"
#include "Game/Actors/ItemManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/SpecialManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::ZombieManager;
using VelmoEngine::Object;
using VelmoEngine::Vector3;

namespace
{
nabrix::Enumerator ReportNextFrame(ZombieManager* zombie)
{
    co_yield nullptr;
    if (Object::op_Implicit(zombie) && Object::op_Implicit(GameStage::PlayerManager::instance.Get()))
        GameStage::PlayerManager::instance->ExitZombieTurn(zombie->get_gameObject());
}
} // namespace

// shared with zombies
void ZombieManager::Interchange()
{
    StartCoroutine(ReportNextFrame(this));
}

void ZombieManager::SetAttackMark(bool) {}

void ZombieManager::SetHitEffect(float) {}

void ZombieManager::SetSturnByWeapon()
{
    nabrix::Checked(zombieState.Get())->isSturn = true;
}

void ZombieManager::SetSelfSturn()
{
    nabrix::Checked(zombieState.Get())->isSturn = true;
}

void ZombieManager::SetDirectionMark() {}

void ZombieManager::SetExMark(bool) {}

nabrix::Enumerator ZombieManager::CoPlayOneShot(VelmoEngine::AudioClip*, float delay)
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(delay);
}

// shared with stage objects
void GameActors::DoorManager::DoorFenceWork() {}

void GameActors::KeyCheck::SFXFireCheck() {}

System::String* GameActors::ItemManager::GetBubbleArtKey(System::String* artKey)
{
    return artKey;
}

void GameActors::ItemManager::CitizenRescueEffect(float)
{
    get_gameObject()->SetActive(false);
}

void GameActors::SpecialManager::Teleport()
{
    using Kind = SpecialState::EnumType;
    Kind kind = nabrix::Checked(specialState.Get())->_type;
    if (kind == Kind::Exit)
        return;
    auto stage = nabrix::Checked(GameStage::StageManager::instance.Get());
    auto specials = stage->specialManagerList;
    for (int32_t i = 0; i < specials->get_Count(); ++i)
    {
        SpecialManager* other = specials->get_Item(i);
        if (other == this || other->specialState->_set != specialState->_set)
            continue;
        Kind otherKind = other->specialState->_type;
        const bool pair = (kind == Kind::Enter && otherKind == Kind::Exit) ||
                          (kind == Kind::RoundTrip1 && otherKind == Kind::RoundTrip2) ||
                          (kind == Kind::RoundTrip2 && otherKind == Kind::RoundTrip1);
        if (!pair)
            continue;
        Vector3 p = other->get_transform()->get_position();
        nabrix::Checked(stage->player.Get())
            ->get_transform()
            ->set_position(Vector3{p.x, p.y, p.y * 10.0f + 5.0f});
        return;
    }
}
