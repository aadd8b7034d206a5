/*
 * Shows, hides and fades the tiles that mark what a zombie sees, and works out where such a tile
 * goes when the zombie turns. SightManager and SightState each pair a mesh, which is what the
 * player sees, with a box collider, which says whether the tile counts, and the two are switched
 * separately. Both fade by a coroutine that lowers a flashCount member, so setting that member
 * again while a fade runs prolongs it. SightMgr holds the turning arithmetic and hands its results
 * back in one reused array.
 */
#include "Game/Stage/SightManager.h"

#include "Game/Screens/UIDebug.h"
#include "Game/Stage/CameraManager.h"
#include "Game/Stage/StageShared.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::ZombieState;
using GameStage::SightManager;
using GameStage::SightMgr;
using GameStage::SightState;
using VelmoEngine::Color;
using Look = GameActors::ZombieState::EnumLookDirection;

// Each Awake overwrites this, so it refers to the tile that woke last.
nabrix::Ref<SightState> SightState::instance;

NABRIX_DEFINE_CLASS(SightManager, VelmoEngine::ScriptBehaviour, "Game", "", "SightManager")
{
    b.Field<&SightManager::box>("box");
    b.Field<&SightManager::mesh>("mesh");
    b.Field<&SightManager::flashCount>("flashCount");
    b.Field<&SightManager::isTracking>("isTracking");
    b.Field<&SightManager::flashColor>("flashColor");
    b.Field<&SightManager::hiddenOffTheMap>("hiddenOffTheMap");
    b.Method<&SightManager::SetSightState>("SetSightState");
    b.Method<&SightManager::LateUpdate>("LateUpdate");
    b.Method<&SightManager::CheckObstacle>("CheckObstacle");
    b.Method<&SightManager::SetTargetSight>("SetTargetSight");
    b.Method<&SightManager::SetNormalSight>("SetNormalSight");
    b.Method<&SightManager::SetRelease>("SetRelease");
    b.Method<&SightManager::SightFlash>("SightFlash");
}

NABRIX_DEFINE_CLASS(SightMgr, VelmoEngine::ScriptBehaviour, "Game", "", "SightMgr")
{
    b.Field<&SightMgr::targetPosition>("targetPosition");
    b.Constructor<&SightMgr::Ctor>();
    b.Method<&SightMgr::LeftToRight>("LeftToRight");
    b.Method<&SightMgr::RightToLeft>("RightToLeft");
    b.Method<&SightMgr::UpToDown>("UpToDown");
    b.Method<&SightMgr::DownToUp>("DownToUp");
    b.Method<&SightMgr::LeftToUp>("LeftToUp");
    b.Method<&SightMgr::RightToDown>("RightToDown");
    b.Method<&SightMgr::UpToRight>("UpToRight");
    b.Method<&SightMgr::DownToLeft>("DownToLeft");
    b.Method<&SightMgr::LeftToDown>("LeftToDown");
    b.Method<&SightMgr::RightToUp>("RightToUp");
    b.Method<&SightMgr::UpToLeft>("UpToLeft");
    b.Method<&SightMgr::DownToRight>("DownToRight");
    b.Method<&SightMgr::SetZ>("SetZ");
    b.Method<&SightMgr::ToLeft>("ToLeft");
    b.Method<&SightMgr::ToRight>("ToRight");
    b.Method<&SightMgr::ToUp>("ToUp");
    b.Method<&SightMgr::ToDown>("ToDown");
}

NABRIX_DEFINE_ENUM(SightState::EnumType, "Game", "", "SightState/EnumType")
{
    b.Value("StartPoint", 0);
    b.Value("Normal", 1);
}

NABRIX_DEFINE_CLASS(SightState, VelmoEngine::ScriptBehaviour, "Game", "", "SightState")
{
    b.StaticField("instance", &SightState::instance);
    b.Field<&SightState::shadow>("shadow");
    b.Field<&SightState::meshRenderer>("meshRenderer");
    b.Field<&SightState::boxCollider>("boxCollider");
    b.Field<&SightState::targetX>("targetX");
    b.Field<&SightState::targetY>("targetY");
    b.Field<&SightState::flashCount>("flashCount");
    b.Field<&SightState::isTracking>("isTracking");
    b.Field<&SightState::sightType>("sightType");
    b.Field<&SightState::materials>("materials");
    b.Constructor<&SightState::Ctor>();
    b.Method<&SightState::Awake>("Awake");
    b.Method<&SightState::get_ShadowValue>("get_ShadowValue");
    b.Method<&SightState::set_ShadowValue>("set_ShadowValue");
    b.Method<&SightState::ResetShadow>("ResetShadow");
    b.Method<&SightState::ResetBoxCollider>("ResetBoxCollider");
    b.Method<&SightState::ShowZombieSearchSight>("ShowZombieSearchSight");
    b.Method<&SightState::TrackingShadow>("TrackingShadow");
    b.Method<&SightState::SetNormalSight>("SetNormalSight");
    b.Method<&SightState::SetTargetSight>("SetTargetSight");
    b.Method<&SightState::ShowEnableSight>("ShowEnableSight");
    b.Method<&SightState::CheckSight>("CheckSight");
    b.Method<&SightState::SetSightFalse>("SetSightFalse");
    b.Method<&SightState::SightFlash>("SightFlash");
}

namespace
{
using StageShared::TintColor;

// The debug panel's switch that keeps sight tiles visible; a scene without
// the panel raises here, before the caller touches its tile.
bool DebugSightOn()
{
    return GameScreens::UIDebug::instance->zombieSight;
}

using StageShared::kFlashStart;
using StageShared::kFlashStep;
} // namespace

// --- SightManager ---

void SightManager::SetSightState(bool isEnableMesh, bool isEnableBox)
{
    // The caller's choice replaces any hiding done by LateUpdate. Were the flag left set,
    // LateUpdate would switch on a mesh the caller had just switched off.
    hiddenOffTheMap = false;
    mesh->set_enabled(isEnableMesh);
    box->set_enabled(isEnableBox);
}

// Hides the mesh of a tile that lies outside the map and brings it back when the tile returns. The
// collider is not touched.
void SightManager::LateUpdate()
{
    GameStage::CameraManager* camera = GameStage::CameraManager::instance.Get();
    VelmoEngine::MeshRenderer* drawing = mesh.Get();
    // A stage size below 1 gives no usable map, so the tile is left as it is.
    if (camera == nullptr || !VelmoEngine::Object::op_Implicit(drawing) || camera->stageInfo.x < 1.0f ||
        camera->stageInfo.y < 1.0f)
        return;
    // Tiles stand on whole cells; the map's cells run from 0 to its size
    // less one.
    const VelmoEngine::Vector3 at = get_transform()->get_position();
    // For a stage 10 wide, x from 0 to 9 passes, since 9 is below 9.5, while -1 and 10 fail. The
    // half-cell margin keeps small float errors from mattering.
    const bool onTheMap = at.x > -0.5f && at.y > -0.5f && at.x < camera->stageInfo.x - 0.5f &&
                          at.y < camera->stageInfo.y - 0.5f;
    // The flag is set only if the mesh was on, so a tile its owner had hidden does not appear when
    // it comes back onto the map.
    if (!onTheMap && drawing->get_enabled())
    {
        drawing->set_enabled(false);
        hiddenOffTheMap = true;
    }
    else if (onTheMap && hiddenOffTheMap)
    {
        drawing->set_enabled(true);
        hiddenOffTheMap = false;
    }
}

// Switches the collider off when an enabled obstacle has exactly the tile's x and y. It never
// switches it on again, and the mesh keeps its state.
void SightManager::CheckObstacle(
    System::Collections::Generic::List<VelmoEngine::BoxCollider2D*>* obstacleBoxs)
{
    nabrix::Checked(obstacleBoxs);
    for (int32_t i = 0; i < obstacleBoxs->get_Count(); ++i)
    {
        auto obstacle = nabrix::Checked(obstacleBoxs->get_Item(i));
        // A disabled collider no longer blocks sight.
        if (!obstacle->get_enabled())
            continue;
        const VelmoEngine::Vector3 tile = get_transform()->get_position();
        const VelmoEngine::Vector3 other = obstacle->get_transform()->get_position();
        if (tile.x != other.x || tile.y != other.y)
            continue;
        box->set_enabled(false);
        return;
    }
}

void SightManager::SetTargetSight(float, float, bool isOutSight)
{
    // Refreshed even while already tracking, which makes a running fade start over from full.
    flashCount = kFlashStart;
    // The mesh and the fade start only on the first call of a chase. isTracking then stays true
    // until SetNormalSight or SetRelease clears it, even after the fade has hidden the mesh.
    if (!isTracking && isOutSight)
    {
        hiddenOffTheMap = false;
        mesh->set_enabled(true);
        StartCoroutine(SightFlash());
    }
    isTracking = true;
}

void SightManager::SetNormalSight()
{
    isTracking = false;
}

// Fades the tile out from full strength without switching the mesh on first.
void SightManager::SetRelease()
{
    isTracking = false;
    flashCount = kFlashStart;
    StartCoroutine(SightFlash());
}

// Each pass takes kFlashStep off the count and waits kFlashStep seconds, so an undisturbed fade
// lasts about kFlashStart seconds after the first wait.
nabrix::Enumerator SightManager::SightFlash()
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(kFlashStep);
    // Built after the wait, so it uses the count as it stands by then.
    flashColor = Color{1.0f, 1.0f, 1.0f, flashCount};
    while (flashCount > 0.0f)
    {
        flashCount -= kFlashStep;
        flashColor.a = flashCount;
        mesh->get_material()->SetColor(TintColor(), flashColor);
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(kFlashStep);
    }
    // Without this, LateUpdate could show a tile again whose fade ended while it was off the map.
    hiddenOffTheMap = false;
    mesh->set_enabled(false);
    // The alpha is restored while the mesh is hidden, so the next showing does not begin
    // transparent.
    flashColor.a = kFlashStart;
    mesh->get_material()->SetColor(TintColor(), flashColor);
}

// --- SightMgr ---

void SightMgr::Ctor()
{
    ScriptBehaviour::Ctor();
    targetPosition = nabrix::ArrayOf<float>::New(2);
}

// Writes into the one array made in Ctor and returns it, x in slot 0 and y in slot 1. The next
// turn overwrites the values, so a caller must read them before asking again.
nabrix::ArrayOf<float>* SightMgr::Store(float x, float y)
{
    (*targetPosition)[0] = x;
    (*targetPosition)[1] = y;
    return targetPosition;
}

// Opposite facings are a half turn, which negates both parts: (-2, 1) becomes (2, -1). The next
// three methods do the same.
nabrix::ArrayOf<float>* SightMgr::LeftToRight(float x, float y)
{
    return Store(-x, -y);
}
nabrix::ArrayOf<float>* SightMgr::RightToLeft(float x, float y)
{
    return Store(-x, -y);
}
nabrix::ArrayOf<float>* SightMgr::UpToDown(float x, float y)
{
    return Store(-x, -y);
}
nabrix::ArrayOf<float>* SightMgr::DownToUp(float x, float y)
{
    return Store(-x, -y);
}
// This and the next three are clockwise quarter turns. Two tiles to the left, (-2, 0), becomes two
// tiles up, (0, 2).
nabrix::ArrayOf<float>* SightMgr::LeftToUp(float x, float y)
{
    return Store(y, -x);
}
nabrix::ArrayOf<float>* SightMgr::RightToDown(float x, float y)
{
    return Store(y, -x);
}
nabrix::ArrayOf<float>* SightMgr::UpToRight(float x, float y)
{
    return Store(y, -x);
}
nabrix::ArrayOf<float>* SightMgr::DownToLeft(float x, float y)
{
    return Store(y, -x);
}
// This and the next three are counter-clockwise quarter turns. (-2, 0) becomes (0, -2), two tiles
// down.
nabrix::ArrayOf<float>* SightMgr::LeftToDown(float x, float y)
{
    return Store(-y, x);
}
nabrix::ArrayOf<float>* SightMgr::RightToUp(float x, float y)
{
    return Store(-y, x);
}
nabrix::ArrayOf<float>* SightMgr::UpToLeft(float x, float y)
{
    return Store(-y, x);
}
nabrix::ArrayOf<float>* SightMgr::DownToRight(float x, float y)
{
    return Store(-y, x);
}

// For order 3, looking up gives 32 and looking down gives -28; sideways the result is 2 whatever
// the order.
float SightMgr::SetZ(Look lookDir, int32_t order)
{
    if (lookDir == Look::Up)
        return static_cast<float>(2 + 10 * order);
    if (lookDir == Look::Down)
        return static_cast<float>(2 - 10 * order);
    return 2.0f;
}

namespace
{
void Rotate(SightState* sight, float angle)
{
    nabrix::Checked(sight)->get_transform()->set_eulerAngles(VelmoEngine::Vector3{0.0f, 0.0f, angle});
}
} // namespace

// Left and right share 0 degrees, up and down share 90: the angle follows the axis, not the
// direction along it.
void SightMgr::ToLeft(SightState* sight)
{
    Rotate(sight, 0.0f);
}
void SightMgr::ToRight(SightState* sight)
{
    Rotate(sight, 0.0f);
}
void SightMgr::ToUp(SightState* sight)
{
    Rotate(sight, 90.0f);
}
void SightMgr::ToDown(SightState* sight)
{
    Rotate(sight, 90.0f);
}

// Picks the turn by row and column, so the facing values have to run Left, Right, Up, Down from 0.
// From Left to Up is row 0, column 2, LeftToUp.
nabrix::ArrayOf<float>* SightMgr::Turn(Look from, Look to, float x, float y)
{
    // Same facing: the offset stays; otherwise the turn named after the
    // two facings.
    using TurnOp = nabrix::ArrayOf<float>* (SightMgr::*)(float, float);
    // Rows: from Left, Right, Up, Down; columns: to Left, Right, Up, Down.
    static const TurnOp kTurns[4][4] = {
        {nullptr, &SightMgr::LeftToRight, &SightMgr::LeftToUp, &SightMgr::LeftToDown},
        {&SightMgr::RightToLeft, nullptr, &SightMgr::RightToUp, &SightMgr::RightToDown},
        {&SightMgr::UpToLeft, &SightMgr::UpToRight, nullptr, &SightMgr::UpToDown},
        {&SightMgr::DownToLeft, &SightMgr::DownToRight, &SightMgr::DownToUp, nullptr},
    };
    // The mask keeps both indices within 0 to 3, inside the table.
    const TurnOp op = kTurns[static_cast<int>(from) & 3][static_cast<int>(to) & 3];
    if (from == to || op == nullptr)
        return Store(x, y);
    return (this->*op)(x, y);
}

// --- SightState ---

void SightState::Ctor()
{
    ScriptBehaviour::Ctor();
    flashCount = kFlashStart;
}

void SightState::Awake()
{
    // The other methods use the renderer and collider found here without a null check, so Awake
    // has to run before them.
    instance = this;
    meshRenderer = GetComponent<VelmoEngine::MeshRenderer>();
    boxCollider = GetComponent<VelmoEngine::BoxCollider2D>();
}

// Adds v to the count instead of replacing it. The tile goes dark when the sum is exactly 2, by
// one call with 2 or two calls with 1 from zero.
void SightState::set_ShadowValue(int32_t v)
{
    shadow += v;
    if (shadow == 2)
    {
        meshRenderer->set_enabled(false);
        boxCollider->set_enabled(false);
    }
}

void SightState::ResetShadow()
{
    // Read before anything changes, so if the panel is absent and this raises, the tile keeps its
    // old state.
    const bool show = DebugSightOn();
    shadow = 0;
    if (show)
        meshRenderer->set_enabled(true);
    // The collider comes back in either case; the mesh only with the debug switch on.
    boxCollider->set_enabled(true);
}

void SightState::ResetBoxCollider()
{
    ResetShadow();
}

void SightState::ShowZombieSearchSight(bool)
{
    // Shown whatever the debug switch says, in white at 0.3 alpha; the shadow count is left alone.
    meshRenderer->set_enabled(true);
    meshRenderer->get_material()->SetColor(TintColor(), Color{1.0f, 1.0f, 1.0f, 0.3f});
    boxCollider->set_enabled(true);
}

void SightState::TrackingShadow()
{
    const bool show = DebugSightOn();
    shadow = 0;
    boxCollider->set_enabled(true);
    if (show)
        meshRenderer->set_enabled(true);
    // The materials array needs at least two entries, as the second is the tracking look.
    meshRenderer->set_material((*materials)[1]);
}

void SightState::SetNormalSight()
{
    isTracking = false;
}

void SightState::SetTargetSight(float, float, bool isOutSight)
{
    const bool debugOn = DebugSightOn();
    meshRenderer->set_material((*materials)[1]);
    // With the debug switch on, only the material changes. No fade starts, since its end would
    // hide a tile the switch is meant to keep visible.
    if (debugOn)
        return;
    flashCount = kFlashStart;
    if (!isTracking && isOutSight)
        meshRenderer->set_enabled(true);
    isTracking = true;
    StartCoroutine(SightFlash());
}

void SightState::ShowEnableSight()
{
    const bool show = DebugSightOn();
    // An enabled collider means the tile is not shadowed, so blocked tiles stay hidden even in
    // debug view.
    if (boxCollider->get_enabled() && show)
        meshRenderer->set_enabled(true);
}

void SightState::CheckSight(System::Collections::Generic::List<VelmoEngine::BoxCollider2D*>* obstacleBoxs)
{
    nabrix::Checked(obstacleBoxs);
    for (int32_t i = 0; i < obstacleBoxs->get_Count(); ++i)
    {
        auto obstacle = nabrix::Checked(obstacleBoxs->get_Item(i));
        if (!obstacle->get_enabled())
            continue;
        const VelmoEngine::Vector3 tile = get_transform()->get_position();
        const VelmoEngine::Vector3 other = obstacle->get_transform()->get_position();
        // Adding 2 to a count of 0 reaches the hiding value at once, so after ResetShadow a single
        // enabled obstacle on the tile is enough.
        if (tile.x == other.x && tile.y == other.y)
            set_ShadowValue(2);
    }
}

void SightState::SetSightFalse()
{
    // Only the drawing goes; the collider keeps its state.
    meshRenderer->set_enabled(false);
}

// Does one fade step per run and starts itself again for the next, until the count is used up and
// the mesh is hidden.
nabrix::Enumerator SightState::SightFlash()
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(kFlashStep);
    if (flashCount > 0.0f)
    {
        flashCount -= kFlashStep;
        auto material = meshRenderer->get_material();
        // The tint is read back from the material so that only its alpha changes and the colour is
        // kept.
        Color tint = material->GetColor(TintColor());
        tint.a = flashCount;
        material->SetColor(TintColor(), tint);
        StartCoroutine(SightFlash());
        // Ends this run here, leaving the hiding below to the run that finds the count at zero or
        // less.
        co_return;
    }
    meshRenderer->set_enabled(false);
}
