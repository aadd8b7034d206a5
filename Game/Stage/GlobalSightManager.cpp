/*
 * Shows the sight feedback of a stage: lines of flashing tiles from a zombie to the player,
 * warning marks for tracking zombies, and weapon tiles that hide when blocked. GlobalSightManager
 * works out direction and distance, then hands consecutive tiles of its pool to GlobalSight, which
 * places itself and fades in a coroutine. TrackingManager lends a zombie one TrackingSight and
 * records the loan as a TrackingGroup until the mark is hidden. WeaponSightState works apart from
 * these and adds up hits in a shadow count. Both managers are reached through an instance set in
 * Awake.
 */
#include "Game/Stage/GlobalSightManager.h"

#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/StageShared.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <string>

using GameActors::ZombieManager;
using GameStage::GlobalSight;
using GameStage::GlobalSightManager;
using GameStage::PlayerDirection;
using GameStage::TrackingGroup;
using GameStage::TrackingManager;
using GameStage::TrackingSight;
using GameStage::WeaponSightState;
using VelmoEngine::Color;
using VelmoEngine::Vector3;

nabrix::Ref<GlobalSightManager> GlobalSightManager::instance;
nabrix::Ref<TrackingManager> TrackingManager::instance;

NABRIX_DEFINE_ENUM(PlayerDirection, "Game", "", "PlayerDirection")
{
    b.Value("Left", 0);
    b.Value("Right", 1);
    b.Value("Up", 2);
    b.Value("Down", 3);
}

NABRIX_DEFINE_CLASS(GlobalSight, VelmoEngine::ScriptBehaviour, "Game", "", "GlobalSight")
{
    b.Field<&GlobalSight::mesh>("mesh");
    b.Field<&GlobalSight::flashCount>("flashCount");
    b.Field<&GlobalSight::flashColor>("flashColor");
    b.Constructor<&GlobalSight::Ctor>();
    b.Method<&GlobalSight::SetGlobalSight>("SetGlobalSight");
    b.Method<&GlobalSight::CoSightFlash>("CoSightFlash");
}

NABRIX_DEFINE_CLASS(GlobalSightManager, VelmoEngine::ScriptBehaviour, "Game", "", "GlobalSightManager")
{
    b.StaticField("instance", &GlobalSightManager::instance);
    b.Field<&GlobalSightManager::playerTr>("playerTr");
    b.Field<&GlobalSightManager::globalSights>("globalSights");
    b.Field<&GlobalSightManager::useIndex>("useIndex");
    b.Field<&GlobalSightManager::zombieLocateSoundCount>("zombieLocateSoundCount");
    b.Constructor<&GlobalSightManager::Ctor>();
    b.Method<&GlobalSightManager::Awake>("Awake");
    b.Method<&GlobalSightManager::OnDestroy>("OnDestroy");
    b.Method<&GlobalSightManager::SetGlobalSight>("SetGlobalSight");
    b.Method<&GlobalSightManager::GetDirection>("GetDirection");
    b.Method<&GlobalSightManager::GetDistance>("GetDistance");
}

NABRIX_DEFINE_CLASS(TrackingSight, VelmoEngine::ScriptBehaviour, "Game", "", "TrackingSight")
{
    b.Field<&TrackingSight::isUse>("isUse");
    b.Field<&TrackingSight::trackingAnim>("trackingAnim");
    b.Field<&TrackingSight::spriteRenderer>("spriteRenderer");
    b.Field<&TrackingSight::playerTr>("playerTr");
    b.Field<&TrackingSight::isFlashing>("isFlashing");
    b.Field<&TrackingSight::tempPos>("tempPos");
    b.Field<&TrackingSight::upAndDown>("upAndDown");
    b.Field<&TrackingSight::color>("color");
    b.Method<&TrackingSight::SetTracking>("SetTracking");
    b.Method<&TrackingSight::CoAlphaEffect>("CoAlphaEffect");
}

NABRIX_DEFINE_CLASS(TrackingGroup, System::Object, "Game", "", "TrackingGroup")
{
    b.Field<&TrackingGroup::zombieManager>("zombieManager");
    b.Field<&TrackingGroup::sightNum>("sightNum");
}

NABRIX_DEFINE_CLASS(TrackingManager, VelmoEngine::ScriptBehaviour, "Game", "", "TrackingManager")
{
    b.StaticField("instance", &TrackingManager::instance);
    b.Field<&TrackingManager::trackingSights>("trackingSights");
    b.Field<&TrackingManager::groups>("groups");
    b.Method<&TrackingManager::Awake>("Awake");
    b.Method<&TrackingManager::OnDestroy>("OnDestroy");
    // The casts pick one overload each. All three share a registered name and differ in their
    // number of arguments: five, four and two.
    b.Method<static_cast<void (TrackingManager::*)(ZombieManager*, bool, bool, float, float)>(
        &TrackingManager::SetTrackingSight)>("SetTrackingSight");
    b.Method<static_cast<void (TrackingManager::*)(ZombieManager*, bool, float, float)>(
        &TrackingManager::SetTrackingSight)>("SetTrackingSight");
    b.Method<static_cast<void (TrackingManager::*)(ZombieManager*, bool)>(
        &TrackingManager::SetTrackingSight)>("SetTrackingSight");
}

NABRIX_DEFINE_CLASS(WeaponSightState, VelmoEngine::ScriptBehaviour, "Game", "", "WeaponSightState")
{
    b.Field<&WeaponSightState::shadow>("shadow");
    b.Field<&WeaponSightState::meshRenderer>("meshRenderer");
    b.Field<&WeaponSightState::boxCollider>("boxCollider");
    b.Field<&WeaponSightState::player>("player");
    b.Method<&WeaponSightState::Awake>("Awake");
    b.Method<&WeaponSightState::get_ShadowValue>("get_ShadowValue");
    b.Method<&WeaponSightState::set_ShadowValue>("set_ShadowValue");
    b.Method<&WeaponSightState::ResetShadow>("ResetShadow");
    b.Method<&WeaponSightState::CheckSight>("CheckSight");
    b.Method<&WeaponSightState::CheckZombieFront>("CheckZombieFront");
}

namespace
{
using StageShared::TintColor;

using StageShared::kFlashStart;
using StageShared::kFlashStep;
} // namespace

// --- GlobalSight ---

void GlobalSight::Ctor()
{
    ScriptBehaviour::Ctor();
    flashCount = kFlashStart;
}

// Puts this tile showLevel steps from the zombie toward the player and starts its flash. With the
// zombie at (5, 3), direction Left and level 2, the tile lands at x = 3, y = 3 and z = 10 * 3 + 2
// = 32.
void GlobalSight::SetGlobalSight(PlayerDirection pDir, Vector3 zombiePos, int32_t showLevel)
{
    const bool sideways = pDir == PlayerDirection::Left || pDir == PlayerDirection::Right;
    auto tr = get_transform();
    // The tile lies unturned for a horizontal line and is turned by a quarter for a vertical one.
    tr->set_eulerAngles(Vector3{0.0f, 0.0f, sideways ? 0.0f : 90.0f});
    const float level = static_cast<float>(showLevel);
    Vector3 at = zombiePos;
    switch (pDir)
    {
    case PlayerDirection::Left:
        at.x = zombiePos.x - level;
        break;
    case PlayerDirection::Right:
        at.x = zombiePos.x + level;
        break;
    case PlayerDirection::Up:
        at.y = zombiePos.y + level;
        break;
    case PlayerDirection::Down:
        at.y = zombiePos.y - level;
        break;
    }
    // Depth follows the row. Rows are 10 apart in z and the offset is smaller than that, so the
    // order of whole-numbered rows is kept; it uses at.y, which Up and Down have already moved.
    at.z = 10.0f * at.y + 2.0f;
    tr->set_position(at);
    StartCoroutine(CoSightFlash(showLevel));
}

// Waits, shows the tile at its starting alpha, holds it, then fades it in steps and hides it. The
// hold grows with the level: tile 1 holds for 0.1 seconds, tile 3 for 0.3, so a line vanishes from
// the zombie's end toward the player.
nabrix::Enumerator GlobalSight::CoSightFlash(int32_t showLevel)
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.1f);
    mesh->set_enabled(true);
    flashCount = kFlashStart;
    flashColor = Color{1.0f, 1.0f, 1.0f, kFlashStart};
    mesh->get_material()->SetColor(TintColor(), flashColor);
    // The tile on the player, farthest from the zombie, stays longest.
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(static_cast<float>(showLevel) / 10.0f);
    // Each pass lowers the alpha by one step and waits 0.07 seconds. The last pass may bring the
    // count to zero or below, which ends the loop.
    while (flashCount > 0.0f)
    {
        flashCount -= kFlashStep;
        flashColor.a = flashCount;
        mesh->get_material()->SetColor(TintColor(), flashColor);
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.07f);
    }
    mesh->set_enabled(false);
    flashCount = kFlashStart;
}

// --- GlobalSightManager ---

void GlobalSightManager::Ctor()
{
    ScriptBehaviour::Ctor();
    // useIndex is the last pool tile handed out; -1 makes the first line begin at tile 0.
    useIndex = -1;
}

void GlobalSightManager::Awake()
{
    instance = this;
}

void GlobalSightManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

// Plays the locate sound and lays the line of tiles for one zombie. isShowGlobalSight makes this
// happen once per zombie until something clears that flag, so repeated calls neither replay the
// sound nor use up more tiles.
void GlobalSightManager::SetGlobalSight(ZombieManager* zombieManager)
{
    nabrix::Checked(zombieManager);
    if (zombieManager->isShowGlobalSight)
        return;
    // The coroutine is started on this manager, not on the zombie that supplies it.
    StartCoroutine(zombieManager->CoPlayOneShot(zombieManager->locateSound, 0.0f));
    ++zombieLocateSoundCount;
    zombieManager->isShowGlobalSight = true;

    const Vector3 position = zombieManager->get_transform()->get_position();
    const PlayerDirection dir = GetDirection(position);
    const int32_t n = GetDistance(position, dir);
    const int32_t start = useIndex;
    // Reserves the next n tiles for this line. From -1 with n = 3 the line takes tiles 0, 1 and 2
    // and useIndex becomes 2, so the next zombie begins at tile 3. Nothing here gives tiles back.
    useIndex = start + n;
    if (n <= 0)
        return;
    const int32_t poolSize = globalSights->get_Length();
    for (int32_t k = 1; k <= n; ++k)
    {
        // useIndex has already moved on by the full n, so once a line is cut, later lines find no
        // tile either and end in the same warning.
        if (start + k >= poolSize)
        {
            // Running out must not abort the player's move: the line is cut.
            VelmoEngine::Debug::LogWarning(
                ZN::Str("GlobalSightManager: the global sight pool of " + std::to_string(poolSize) +
                        " tiles is used up; the line of " + ZN::Utf8(zombieManager->get_name()) +
                        " stops after " + std::to_string(k - 1) + " of its " + std::to_string(n) + " tiles"));
            return;
        }
        (*globalSights)[start + k]->SetGlobalSight(dir, position, k);
    }
}

// The direction runs from the zombie toward the player, and x decides before y. A zombie at (5, 1)
// with the player at (2, 9) gives Left; Up and Down come up only when both x values are equal, and
// Down also covers an identical position.
PlayerDirection GlobalSightManager::GetDirection(Vector3 zombiePos)
{
    const Vector3 player = playerTr->get_position();
    if (zombiePos.x > player.x)
        return PlayerDirection::Left;
    if (zombiePos.x < player.x)
        return PlayerDirection::Right;
    return player.y > zombiePos.y ? PlayerDirection::Up : PlayerDirection::Down;
}

// Counts the tiles between zombie and player along the axis of dir. With x = 4.6 for the zombie
// and 1.2 for the player, Left gives 4 - 1 = 3. The direction must come from GetDirection for the
// same position: it fixes the order of the subtraction, so the result is then never negative, and
// it is 0 when both cut to the same number.
int32_t GlobalSightManager::GetDistance(Vector3 zombiePos, PlayerDirection dir)
{
    const Vector3 player = playerTr->get_position();
    // Whole-number parts, cut toward zero before subtracting.
    auto whole = [](float v) { return static_cast<int32_t>(v); };
    switch (dir)
    {
    case PlayerDirection::Left:
        return whole(zombiePos.x) - whole(player.x);
    case PlayerDirection::Right:
        return whole(player.x) - whole(zombiePos.x);
    case PlayerDirection::Up:
        return whole(player.y) - whole(zombiePos.y);
    case PlayerDirection::Down:
        return whole(zombiePos.y) - whole(player.y);
    }
    return 0;
}

// --- TrackingSight ---

void TrackingSight::SetTracking(float trackX, float trackY, bool isFlash)
{
    color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    // The same depth rule as for the sight tiles with a larger offset: on row 3 the mark gets z =
    // 37 where a tile has 32.
    tempPos = Vector3{trackX, trackY, 10.0f * trackY + 7.0f};
    get_transform()->set_position(tempPos);
    trackingAnim->Play(ZN::Str("warning"));
    if (isFlash && !isFlashing)
    {
        // The flag has to be on before the coroutine starts, because CoAlphaEffect reads it,
        // together with isUse, at the top of each step.
        isFlashing = true;
        StartCoroutine(CoAlphaEffect());
    }
    else
    {
        isFlashing = false;
    }
}

// Does one step of the pulse, then starts itself again as a new coroutine, so the state between
// steps lives in color and upAndDown. Clearing isUse or isFlashing stops the pulse at the next
// step, not at once.
nabrix::Enumerator TrackingSight::CoAlphaEffect()
{
    if (isUse && isFlashing)
    {
        // upAndDown is true while the alpha rises. It turns below 0.1 and above 0.9, so at 0.05
        // seconds a step each way takes roughly half a second.
        if (upAndDown)
        {
            color.a += 0.1f;
            if (color.a > 0.9f)
                upAndDown = false;
        }
        else
        {
            color.a -= 0.1f;
            if (color.a < 0.1f)
                upAndDown = true;
        }
        spriteRenderer->set_color(color);
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.05f);
        StartCoroutine(CoAlphaEffect());
        co_return;
    }
    // The end of the pulse: the mark goes back to opaque white, and the next pulse begins by
    // fading down.
    spriteRenderer->set_color(Color{1.0f, 1.0f, 1.0f, 1.0f});
    upAndDown = false;
}

// --- TrackingManager ---

void TrackingManager::Awake()
{
    instance = this;
    // The list is made here, so SetTrackingSight must not be called before Awake has run.
    groups = nabrix::New<System::Collections::Generic::List<TrackingGroup*>>();
}

void TrackingManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

namespace
{
// Finds the index of the zombie's group, or -1 when it holds no mark. The index holds good only
// until the list changes.
int32_t GroupOf(System::Collections::Generic::List<TrackingGroup*>* groups, ZombieManager* zombie)
{
    for (int32_t i = 0; i < groups->get_Count(); ++i)
        if (VelmoEngine::Object::op_Equality(nabrix::Checked(groups->get_Item(i))->zombieManager.Get(),
                                             zombie))
            return i;
    return -1;
}
} // namespace

// Lends the zombie a mark, moves it or takes it back. A zombie without a group first claims the
// lowest free mark; with isShow false that mark is released again further down in the same call.
void TrackingManager::SetTrackingSight(ZombieManager* zombieManager, bool isShow, bool isFlash, float trackX,
                                       float trackY)
{
    if (GroupOf(groups, zombieManager) < 0)
    {
        for (int32_t i = 0; i < trackingSights->get_Length(); ++i)
        {
            TrackingSight* mark = nabrix::Checked((*trackingSights)[i]);
            if (mark->isUse)
                continue;
            auto group = nabrix::New<TrackingGroup>();
            group->zombieManager = zombieManager;
            // sightNum indexes trackingSights, not groups, so it stays right when removing another
            // group shifts the list.
            group->sightNum = i;
            groups->Add(group);
            // Must be set before SetTracking below, since a pulse started on an unused mark would
            // end at its first check.
            mark->isUse = true;
            break;
        }
    }
    // Looked up again because the loop may just have added the group.
    const int32_t index = GroupOf(groups, zombieManager);
    if (index < 0)
        return; // every mark is held
    TrackingGroup* group = groups->get_Item(index);
    TrackingSight* mark = nabrix::Checked((*trackingSights)[group->sightNum]);
    if (!isShow)
    {
        // Frees the mark for other zombies and lets a running pulse end by itself at its next
        // step.
        mark->isUse = false;
        mark->isFlashing = false;
        // A released mark is not disabled but parked at the manager's own position.
        mark->get_transform()->set_position(get_transform()->get_position());
        groups->RemoveAt(index);
        return;
    }
    // This comes after the claim, so such a zombie keeps its mark reserved while the mark stays
    // where it was.
    if (nabrix::Checked(zombieManager)->isEarlyTracking)
        return;
    mark->SetTracking(trackX, trackY, isFlash);
}

void TrackingManager::SetTrackingSight(ZombieManager* zombieManager, bool isShow, float trackX, float trackY)
{
    SetTrackingSight(zombieManager, isShow, false, trackX, trackY);
}

// The zero coordinates go unused when hiding, which is the case this short form suits; with isShow
// true they would place the mark at the origin.
void TrackingManager::SetTrackingSight(ZombieManager* zombieManager, bool isShow)
{
    SetTrackingSight(zombieManager, isShow, false, 0.0f, 0.0f);
}

// --- WeaponSightState ---

void WeaponSightState::Awake()
{
    meshRenderer = GetComponent<VelmoEngine::MeshRenderer>();
    // The collider may sit on a child object, while the renderer has to be on this one.
    boxCollider = GetComponentInChildren<VelmoEngine::BoxCollider2D>();
}

// Adds v to the count instead of storing it. The tile hides when the sum lands on 2; a second hit
// makes it 4 and changes nothing, as only ResetShadow switches the renderer and the collider on
// again.
void WeaponSightState::set_ShadowValue(int32_t v)
{
    shadow += v;
    if (shadow == 2)
    {
        meshRenderer->set_enabled(false);
        boxCollider->set_enabled(false);
    }
}

// Starts a new count. It has to run before the checks of a new round, or a tile hidden earlier
// stays hidden.
void WeaponSightState::ResetShadow()
{
    shadow = 0;
    meshRenderer->set_enabled(true);
    boxCollider->set_enabled(true);
}

// Hides the tile when an obstacle stands on it. The comparison is exact, so obstacles and tiles
// must share the same grid coordinates; z is left out because it carries depth.
void WeaponSightState::CheckSight(System::Collections::Generic::List<VelmoEngine::GameObject*>* obstacles)
{
    nabrix::Checked(obstacles);
    const Vector3 tile = get_transform()->get_position();
    for (int32_t i = 0; i < obstacles->get_Count(); ++i)
    {
        const Vector3 at = nabrix::Checked(obstacles->get_Item(i))->get_transform()->get_position();
        if (at.x == tile.x && at.y == tile.y)
            set_ShadowValue(2);
    }
}

// Hides the tile when a zombie stands on it and looks toward the player from one step away. A
// zombie at x = 4 looking Left counts when the player's x is 3, since 4 - 1 = 3.
void WeaponSightState::CheckZombieFront(System::Collections::Generic::List<VelmoEngine::GameObject*>* zombies)
{
    // The player is fetched on first use and again if the one held has been destroyed.
    if (!VelmoEngine::Object::op_Implicit(player.Get()))
        player = GameStage::StageManager::instance->GetPlayer();
    nabrix::Checked(zombies);
    const Vector3 tile = get_transform()->get_position();
    const Vector3 p = player->get_transform()->get_position();
    using Look = GameActors::ZombieState::EnumLookDirection;
    for (int32_t i = 0; i < zombies->get_Count(); ++i)
    {
        VelmoEngine::GameObject* zombie = nabrix::Checked(zombies->get_Item(i));
        const Vector3 z = zombie->get_transform()->get_position();
        if (z.x != tile.x || z.y != tile.y)
            continue;
        auto state = zombie->GetComponent<ZombieManager>()->zombieState;
        bool faces = false;
        // Each case moves one step along the look direction and compares that axis with the
        // player; a direction outside the four leaves faces false.
        switch (state->_lookDir)
        {
        case Look::Left:
            faces = z.x - 1.0f == p.x;
            break;
        case Look::Right:
            faces = z.x + 1.0f == p.x;
            break;
        case Look::Up:
            faces = z.y + 1.0f == p.y;
            break;
        case Look::Down:
            faces = z.y - 1.0f == p.y;
            break;
        }
        if (faces)
            set_ShadowValue(2);
    }
}
