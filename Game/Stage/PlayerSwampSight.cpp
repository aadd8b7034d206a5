// The player's checks while it slides through a swamp: it passes positions
// half a tile off the tile centres, where the zombies' ordinary sight and
// contact tests do not apply. All positions compare as exact floats.
#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Transform.h"

using GameActors::BossSpot;
using GameActors::ZombieManager;
using GameActors::ZombieState;
using GameStage::PlayerManager;
using GameStage::SightManager;
using VelmoEngine::Vector3;

namespace
{
enum class Placement
{
    None,
    Left,  // the player is half a tile left of the reference
    Right, // half a tile right
    Above, // half a tile above
    Below, // half a tile below
};

Placement PlacementOf(const Vector3& p, const Vector3& q)
{
    if (p.x == q.x - 0.5f && p.y == q.y)
        return Placement::Left;
    if (p.x == q.x + 0.5f && p.y == q.y)
        return Placement::Right;
    if (p.y == q.y + 0.5f && p.x == q.x)
        return Placement::Above;
    if (p.y == q.y - 0.5f && p.x == q.x)
        return Placement::Below;
    return Placement::None;
}

bool Horizontal(Placement placement)
{
    return placement == Placement::Left || placement == Placement::Right;
}

// The slide runs along the placement's axis.
bool OnAxis(Placement placement, int32_t dir)
{
    return Horizontal(placement) ? (dir == 0 || dir == 1) : (dir == 2 || dir == 3);
}

// The slide goes into the reference tile rather than away from it.
bool Into(Placement placement, int32_t dir)
{
    switch (placement)
    {
    case Placement::Left:
        return dir == 1;
    case Placement::Right:
        return dir == 0;
    case Placement::Above:
        return dir == 3;
    case Placement::Below:
        return dir == 2;
    default:
        return false;
    }
}

// Half a tile further in the slide's direction.
Vector3 Ahead(const Vector3& p, int32_t dir)
{
    Vector3 a = p;
    switch (dir)
    {
    case 0:
        a.x = p.x - 0.5f;
        break;
    case 1:
        a.x = p.x + 0.5f;
        break;
    case 2:
        a.y = p.y + 0.5f;
        break;
    case 3:
        a.y = p.y - 0.5f;
        break;
    default:
        break;
    }
    return a;
}

bool Within(const Vector3& z, const Vector3& p, float reach)
{
    return z.x >= p.x - reach && z.x <= p.x + reach && z.y >= p.y - reach && z.y <= p.y + reach;
}
} // namespace

bool PlayerManager::InSwampBushCheck(float x, float y)
{
    for (int32_t i = 0; i < bushes->get_Count(); ++i)
    {
        const Vector3 at = nabrix::Checked(bushes->get_Item(i))->get_transform()->get_position();
        if (at.x == x && at.y == y)
            return true;
    }
    return false;
}

bool PlayerManager::InSwampSightCheck(SightManager* sightManager, VelmoEngine::GameObject* zombie)
{
    tempZombieManager = nabrix::Checked(zombie)->GetComponent<ZombieManager>();
    if (!nabrix::Checked(sightManager)->box->get_enabled())
        return false;
    const Vector3 p = get_transform()->get_position();
    const Vector3 q = sightManager->get_transform()->get_position();
    const Placement placement = PlacementOf(p, q);
    if (placement == Placement::None)
        return false;

    auto state = tempZombieManager->zombieState;
    const Vector3 z = zombie->get_transform()->get_position();
    if (OnAxis(placement, inSwampPlayerDir))
    {
        const bool onLine = Horizontal(placement) ? p.y == z.y : p.x == z.x;
        const Vector3 a = Ahead(p, inSwampPlayerDir);
        if (onLine && !InSwampBushCheck(a.x, a.y))
        {
            state->trackX = a.x;
            state->trackY = a.y;
        }
        else
        {
            state->trackX = q.x;
            state->trackY = q.y;
        }
    }
    const bool wasTracking = state->isTracking;
    state->isTracking = true;
    tempZombieManager->SetExMark(true);
    const float reach = state->_type == ZombieState::EnumType::Run ? 3.0f : 1.0f;
    const bool flash = Within(z, p, reach);
    TrackingManager::instance->SetTrackingSight(tempZombieManager, true, flash, state->trackX, state->trackY);
    if (!wasTracking)
        GlobalSightManager::instance->SetGlobalSight(tempZombieManager);
    tempZombieManager->isEarlyTracking = true;
    return true;
}

namespace
{
// The boss starts its chase at the tile it sees the player on.
void StartBossChase(ZombieManager* boss, const Vector3& tile)
{
    auto state = boss->zombieState;
    state->isTracking = true;
    state->curSpot = 0;
    state->moveTargetList = nabrix::New<System::Collections::Generic::List<BossSpot>>();
    state->moveTargetList->Add(BossSpot{tile.x, tile.y});
    GameStage::TrackingManager::instance->SetTrackingSight(boss, true, false, tile.x, tile.y);
    GameStage::GlobalSightManager::instance->SetGlobalSight(boss);
    boss->isEarlyTracking = true;
}
} // namespace

bool PlayerManager::InSwampBossSightCheck(SightManager* sightManager, ZombieManager* zManager)
{
    if (!nabrix::Checked(sightManager)->box->get_enabled())
        return false;
    const Vector3 p = get_transform()->get_position();
    const Vector3 q = sightManager->get_transform()->get_position();
    const Placement placement = PlacementOf(p, q);
    if (placement == Placement::None || !OnAxis(placement, inSwampPlayerDir))
        return false;
    nabrix::Checked(zManager);
    const Vector3 a = Ahead(p, inSwampPlayerDir);
    if (Into(placement, inSwampPlayerDir))
    {
        // Moving into the tile, a is its centre: a new one-spot chase.
        StartBossChase(zManager, a);
        return true;
    }
    auto state = zManager->zombieState;
    if (state->isTracking)
    {
        if (InSwampBushCheck(a.x, a.y))
            return false;
        auto path = state->moveTargetList;
        const BossSpot last = path->get_Item(path->get_Count() - 1);
        if (last.x != a.x || last.y != a.y)
            path->Add(BossSpot{a.x, a.y});
        return true;
    }
    // Moving away while not chasing: the chase starts at the sight tile and
    // goes on to where the player heads, unless a bush is there.
    StartBossChase(zManager, q);
    if (InSwampBushCheck(a.x, a.y))
        return true;
    state->moveTargetList->Add(BossSpot{a.x, a.y});
    return true;
}

bool PlayerManager::InSwampAttackCheck(ZombieManager* z)
{
    auto state = nabrix::Checked(z)->zombieState;
    if (state->isConflict || state->isSturn)
        return false;
    const Vector3 p = get_transform()->get_position();
    const Vector3 zp = z->get_transform()->get_position();
    const bool caught = (zp.x == p.x + 0.5f && zp.y == p.y && direction == EnumDirection::Right) ||
                        (zp.x == p.x - 0.5f && zp.y == p.y && direction == EnumDirection::Left) ||
                        (zp.y == p.y + 0.5f && zp.x == p.x && direction == EnumDirection::Up) ||
                        (zp.y == p.y - 0.5f && zp.x == p.x && direction == EnumDirection::Down);
    if (!caught)
        return false;
    stageMgr->GameOver(z->get_gameObject());
    return true;
}
