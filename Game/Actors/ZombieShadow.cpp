// Sight shadows: a blocked sight tile hides the tiles behind it on the
// zombie's row or column, and a closed fence in the facing hides the tiles
// beyond it; the renewal of a zombie's sight, and the turn of a zombie
// that only looks.
#include "Game/Actors/ZombieShadow.h"

#include "Game/Actors/ZombieManager.h"
#include "Game/Screens/UIDebug.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cmath>
#include <string>

using GameActors::Shadow;
using GameActors::ShadowMgr;
using GameActors::ZombieManager;
using VelmoEngine::Vector3;
using Look = GameActors::ZombieState::EnumLookDirection;

NABRIX_DEFINE_CLASS(Shadow, System::Object, "Game", "", "Shadow")
{
    b.Field<&Shadow::shadowPos>("shadowPos");
    b.Field<&Shadow::shadowLevel>("shadowLevel");
    b.Constructor<&Shadow::Ctor>();
    b.Method<&Shadow::SetShadow>("SetShadow");
}

NABRIX_DEFINE_CLASS(ShadowMgr, System::Object, "Game", "ShadowMgr", "ShadowMgr")
{
    b.Field<&ShadowMgr::sList>("sList");
    b.Field<&ShadowMgr::fences>("fences");
    b.Field<&ShadowMgr::playerTr>("playerTr");
    b.Field<&ShadowMgr::tempBoxCollider>("tempBoxCollider");
    b.Method<&ShadowMgr::GetShadowList>("GetShadowList");
    b.Method<&ShadowMgr::GetWeaponShadowList>("GetWeaponShadowList");
}

// Starts with an empty string so that shadowPos can be read before SetShadow fills it.
void Shadow::Ctor()
{
    shadowPos = nabrix::StringNewUtf8("", 0);
}

// Keeps one entry per position. If the position is already listed, this object is not added and
// the given level is ignored; the existing entry only rises from level 1 to 2. Otherwise this
// object itself becomes the entry, so each call needs a fresh Shadow.
void Shadow::SetShadow(System::Collections::Generic::List<Shadow*>* list, System::String* pos, int32_t level)
{
    nabrix::Checked(list);
    const std::string key = ZN::Utf8(pos);
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Shadow* entry = list->get_Item(i);
        if (ZN::Utf8(entry->shadowPos) != key)
            continue;
        if (entry->shadowLevel == 1)
            entry->shadowLevel = 2;
        return;
    }
    shadowPos = pos;
    shadowLevel = level;
    list->Add(this);
}

namespace
{
using ShadowList = System::Collections::Generic::List<Shadow*>;

// Adds at level 2, the level that switches a tile off. Overlapping lines are harmless, because
// SetShadow drops a repeated position.
void Add(ShadowList* list, int32_t x, int32_t y)
{
    auto shadow = nabrix::New<Shadow>();
    shadow->SetShadow(list, ZN::Str(std::to_string(x) + "," + std::to_string(y)), 2);
}

// (k, 0) for k from `from` outward to 10 (step 1) or -10 (step -1).
void AddRow(ShadowList* list, int32_t from, int32_t step)
{
    // The sign of step picks the bound, so it must be 1 or -1; zero would never end. From 8 with
    // step 1 this adds 8, 9 and 10, and a start beyond the bound adds nothing.
    for (int32_t k = from; step > 0 ? k <= 10 : k >= -10; k += step)
        Add(list, k, 0);
}

void Column(ShadowList* list, int32_t from, int32_t step)
{
    for (int32_t k = from; step > 0 ? k <= 10 : k >= -10; k += step)
        Add(list, 0, k);
}

// A missing box counts as disabled, so a sight tile without one is treated as blocked.
bool Enabled(VelmoEngine::BoxCollider2D* box)
{
    return VelmoEngine::Object::op_Implicit(box) && box->get_enabled();
}

// A blocked tile at (x, y), truncated, shadows its line outward from itself:
// the row from its column when it is off the middle column, else the column.
void AddBlockedTile(ShadowList* list, const Vector3& local)
{
    // Truncation puts anything less than one tile from the middle at 0. A tile at (3, 0) hides
    // "3,0" to "10,0", one at (0, -2) hides "0,-2" to "0,-10", and the middle tile hides nothing.
    const int32_t x = (int32_t)std::trunc(local.x);
    const int32_t y = (int32_t)std::trunc(local.y);
    if (x >= 1)
        AddRow(list, x, 1);
    else if (x <= -1)
        AddRow(list, x, -1);
    else if (y >= 1)
        Column(list, y, 1);
    else if (y <= -1)
        Column(list, y, -1);
}

// A fence at f on the line from `from` in the direction `look` hides the
// tiles past its own offset; false when it stands elsewhere.
bool AddFenceShadow(ShadowList* list, Look look, const Vector3& f, const Vector3& from)
{
    // Only a fence on exactly the same row or column counts. Its own tile stays visible, unlike a
    // blocked tile, which hides itself: looking left from x 5, a fence at x 3 has offset -2, so
    // the shadow starts at -3.
    switch (look)
    {
    case Look::Left:
        if (!(f.x < from.x && f.y == from.y))
            return false;
        AddRow(list, (int32_t)std::trunc(f.x - from.x) - 1, -1);
        return true;
    case Look::Right:
        if (!(f.x > from.x && f.y == from.y))
            return false;
        AddRow(list, (int32_t)std::trunc(f.x - from.x) + 1, 1);
        return true;
    case Look::Up:
        if (!(f.y > from.y && f.x == from.x))
            return false;
        Column(list, (int32_t)std::trunc(f.y - from.y) + 1, 1);
        return true;
    case Look::Down:
        if (!(f.y < from.y && f.x == from.x))
            return false;
        Column(list, (int32_t)std::trunc(f.y - from.y) - 1, -1);
        return true;
    }
    return false;
}
} // namespace

// Each fence of the stage with its collider on, and its position; fetches
// the stage's list on first use.
template <class F> void ForEachClosedFence(ShadowMgr& mgr, F&& f)
{
    if (mgr.fences.Get() == nullptr && GameStage::StageManager::instance.Get() != nullptr)
        mgr.fences = GameStage::StageManager::instance->GetFences();
    if (mgr.fences.Get() == nullptr)
        return;
    for (int32_t i = 0; i < mgr.fences->get_Count(); ++i)
    {
        VelmoEngine::GameObject* fence = mgr.fences->get_Item(i);
        if (!VelmoEngine::Object::op_Implicit(fence))
            continue;
        // An open fence has its collider off and casts no shadow.
        mgr.tempBoxCollider = fence->GetComponent<VelmoEngine::BoxCollider2D>();
        if (Enabled(mgr.tempBoxCollider))
            f(fence->get_transform()->get_position());
    }
}

// Builds a new list on each call and also keeps it in sList. The result depends on the current
// state of the tile boxes and on the facing, so callers turn the zombie and test the obstacles
// first. Without sight tiles the fences alone make the list.
System::Collections::Generic::List<Shadow*>*
ShadowMgr::GetShadowList(nabrix::ArrayOf<GameStage::SightManager*>* sightManagers,
                         VelmoEngine::Transform* zombieTr, GameActors::ZombieState* zombieState)
{
    nabrix::Checked(zombieTr);
    nabrix::Checked(zombieState);
    sList = nabrix::New<ShadowList>();
    if (sightManagers != nullptr)
        for (int32_t i = 0; i < sightManagers->Length(); ++i)
        {
            SightManager* tile = (*sightManagers)[i];
            if (!Enabled(tile->box))
                AddBlockedTile(sList, tile->get_transform()->get_localPosition());
        }
    const Vector3 z = zombieTr->get_position();
    const Look look = zombieState->_lookDir;
    ForEachClosedFence(*this, [&](const Vector3& f) { AddFenceShadow(sList, look, f, z); });
    return sList;
}

// The same shadows for the player's weapon sight, measured from the player instead of a zombie. A
// tile is blocked here by its shadow value, not by its box.
System::Collections::Generic::List<Shadow*>*
ShadowMgr::GetWeaponShadowList(nabrix::ArrayOf<GameStage::WeaponSightState*>* sights)
{
    // The player's transform is kept between calls and looked up again once it no longer exists.
    if (!VelmoEngine::Object::op_Implicit(playerTr.Get()) &&
        GameStage::StageManager::instance.Get() != nullptr)
    {
        VelmoEngine::GameObject* player = GameStage::StageManager::instance->GetPlayer();
        playerTr = VelmoEngine::Object::op_Implicit(player) ? player->get_transform() : nullptr;
    }
    sList = nabrix::New<ShadowList>();
    if (sights != nullptr)
        for (int32_t i = 0; i < sights->Length(); ++i)
        {
            GameStage::WeaponSightState* tile = nabrix::Checked((*sights)[i]);
            if (tile->get_ShadowValue() >= 2)
                AddBlockedTile(sList, tile->get_gameObject()->get_transform()->get_localPosition());
        }
    const Vector3 p = nabrix::Checked(playerTr.Get())->get_position();
    ForEachClosedFence(*this,
                       [&](const Vector3& f)
                       {
                           // The weapon sight has no single facing, so all four directions are
                           // tried. A fence can lie on only one of these lines, so the first match
                           // ends the search.
                           for (Look look : {Look::Left, Look::Right, Look::Up, Look::Down})
                               if (AddFenceShadow(sList, look, f, p))
                                   return;
                       });
    return sList;
}

namespace
{
// Relies on z->sList having just been rebuilt for the present facing and position; an old list
// would switch off the wrong tiles.
void SwitchOffShadowed(ZombieManager* z)
{
    for (int32_t t = 0; t < z->sightManagers->Length(); ++t)
    {
        const Vector3 local = (*z->sightManagers)[t]->get_transform()->get_localPosition();
        const std::string key =
            std::to_string((int32_t)std::trunc(local.x)) + "," + std::to_string((int32_t)std::trunc(local.y));
        z->tempString = ZN::Str(key);
        for (int32_t k = 0; k < z->sList->get_Count(); ++k)
            if (z->sList->get_Item(k)->shadowLevel == 2 && ZN::Utf8(z->sList->get_Item(k)->shadowPos) == key)
            {
                (*z->sightManagers)[t]->SetSightState(false, false);
                break;
            }
    }
}

void SightsOnUnlessCovered(ZombieManager* z)
{
    for (int32_t t = 0; t < z->sightManagers->Length(); ++t)
    {
        (*z->sightManagers)[t]->SetSightState(false, true);
        (*z->sightManagers)[t]->CheckObstacle(z->obstacleBoxs);
    }
}
} // namespace

// The order matters: tiles go on and are tested against obstacles, the shadow list is built from
// the boxes left enabled, and the shadowed tiles go off last. Without a sight array it does
// nothing.
void ZombieManager::ShowTrackingShadows()
{
    if (sightManagers.Get() == nullptr)
        return;
    SightsOnUnlessCovered(this);
    sList = shadowMgr->GetShadowList(sightManagers, get_transform(), zombieState);
    SwitchOffShadowed(this);
}

// The whole turn of a zombie that only looks: it resets the return place, waits a frame, rebuilds
// the sight as ShowTrackingShadows does, then looks for the player.
nabrix::Enumerator ZombieManager::CoRenewSight()
{
    zombieState->returnX = -5.0f;
    zombieState->returnY = -5.0f;
    co_yield nullptr;
    // A zombie placed by hand without sight tiles has nothing to renew.
    const bool sees = sightManagers.Get() != nullptr && sightManagers->Length() > 0;
    if (sees)
        SightsOnUnlessCovered(this);
    moveTargetMarkControl(false, false);
    if (sees)
    {
        sList = shadowMgr->GetShadowList(sightManagers, get_transform(), zombieState);
        SwitchOffShadowed(this);
    }
    // Comes after the shadows are applied, so the look works on the finished sight. The turn's end
    // is reported whether or not the player was seen, and also for a zombie without sight tiles.
    LookForPlayer(true);
    ReportTurnEnd();
}
