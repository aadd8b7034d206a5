// The least of the actors' members that the player's turn calls: the door
// fence, fire sound, citizen and teleport entries.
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

using VelmoEngine::Object;
using VelmoEngine::Vector3;

// shared with stage objects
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
