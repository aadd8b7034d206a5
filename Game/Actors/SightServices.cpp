/*
 * Keeps the sight state that zombies use: sight tiles that can be shown or blocked, offsets turned
 * between facings, one tracking mark per zombie, and a locate sound played on first sight.
 * TrackingManager holds its marks in two lists, zombies and marks, that share their indexes and
 * must change together. The three managers with a static instance register it in Awake and give it
 * up in OnDestroy, so callers can reach them only between the two.
 */
#include "Game/Actors/SightServices.h"

#include "Game/Actors/ZombieManager.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Transform.h"

// --- shared with sight ---
using GameActors::GlobalSightManager;
using GameActors::SightManager;
using GameActors::SightMgr;
using GameActors::TrackingManager;
using GameActors::UIDebug;
using VelmoEngine::Vector3;

nabrix::Ref<TrackingManager> TrackingManager::instance;
nabrix::Ref<GlobalSightManager> GlobalSightManager::instance;
nabrix::Ref<UIDebug> UIDebug::instance;

NABRIX_DEFINE_CLASS(SightManager, VelmoEngine::ScriptBehaviour, "Game", "", "SightManager")
{
    b.Field<&SightManager::box>("box");
    b.Field<&SightManager::mesh>("mesh");
    b.Field<&SightManager::flashCount>("flashCount");
    b.Field<&SightManager::isTracking>("isTracking");
    b.Field<&SightManager::flashColor>("flashColor");
    b.Method<&SightManager::SetSightState>("SetSightState");
    b.Method<&SightManager::CheckObstacle>("CheckObstacle");
    b.Method<&SightManager::SetNormalSight>("SetNormalSight");
    b.Method<&SightManager::SetRelease>("SetRelease");
}

NABRIX_DEFINE_CLASS(SightMgr, VelmoEngine::ScriptBehaviour, "Game", "", "SightMgr")
{
    // Only the result array is registered; the turning methods have no entry here.
    b.Field<&SightMgr::result>("result", nabrix::kFieldAttrPrivate);
}

NABRIX_DEFINE_CLASS(TrackingManager, VelmoEngine::ScriptBehaviour, "Game", "", "TrackingManager")
{
    b.StaticField("instance", &TrackingManager::instance);
    b.Field<&TrackingManager::zombies>("zombies");
    b.Field<&TrackingManager::marks>("marks");
    b.Method<&TrackingManager::Awake>("Awake");
    b.Method<&TrackingManager::OnDestroy>("OnDestroy");
}

NABRIX_DEFINE_CLASS(GlobalSightManager, VelmoEngine::ScriptBehaviour, "Game", "", "GlobalSightManager")
{
    b.StaticField("instance", &GlobalSightManager::instance);
    b.Field<&GlobalSightManager::zombieLocateSoundCount>("zombieLocateSoundCount");
    b.Method<&GlobalSightManager::Awake>("Awake");
    b.Method<&GlobalSightManager::OnDestroy>("OnDestroy");
}

NABRIX_DEFINE_CLASS(UIDebug, VelmoEngine::ScriptBehaviour, "Game", "", "UIDebug")
{
    b.StaticField("instance", &UIDebug::instance);
    b.Field<&UIDebug::zombieEye>("zombieEye");
    b.Method<&UIDebug::Awake>("Awake");
    b.Method<&UIDebug::OnDestroy>("OnDestroy");
}

// Mesh and box are switched separately, so a tile can see without being highlighted, and either
// reference may be missing.
void SightManager::SetSightState(bool isEnableMesh, bool isEnableBox)
{
    if (VelmoEngine::Object::op_Implicit(mesh.Get()))
        mesh->set_enabled(isEnableMesh);
    if (VelmoEngine::Object::op_Implicit(box.Get()))
        box->set_enabled(isEnableBox);
}

// This can only switch the box off; it takes SetSightState to switch it on again. The mesh is left
// as it is, so the highlight can outlast the sight.
void SightManager::CheckObstacle(
    System::Collections::Generic::List<VelmoEngine::BoxCollider2D*>* obstacleBoxs)
{
    if (obstacleBoxs == nullptr || !VelmoEngine::Object::op_Implicit(box.Get()))
        return;
    const Vector3 here = get_transform()->get_position();
    for (int32_t i = 0; i < obstacleBoxs->get_Count(); ++i)
    {
        VelmoEngine::BoxCollider2D* obstacle = obstacleBoxs->get_Item(i);
        if (!VelmoEngine::Object::op_Implicit(obstacle) || !obstacle->get_enabled())
            continue;
        const Vector3 at = obstacle->get_transform()->get_position();
        // Positions are compared exactly and z is ignored: an obstacle at x 3.01 does not block a
        // tile at x 3.
        if (at.x == here.x && at.y == here.y)
        {
            box->set_enabled(false);
            return;
        }
    }
}

void SightManager::SetNormalSight()
{
    isTracking = false;
}

// Unlike SetNormalSight, this also puts flashCount back to 0.5.
void SightManager::SetRelease()
{
    isTracking = false;
    flashCount = 0.5f;
}

// The array is created on the first call and reused after that. A caller that needs two turned
// offsets at once must copy the first before asking for the second.
nabrix::ArrayOf<float>* SightMgr::Turn(float x, float y)
{
    if (result.Get() == nullptr)
        result = nabrix::ArrayOf<float>::New(2);
    (*result)[0] = x;
    (*result)[1] = y;
    return result;
}

nabrix::ArrayOf<float>* SightMgr::Opposite(float x, float y)
{
    return Turn(-x, -y);
}

// With y pointing up, right (1, 0) becomes down (0, -1), and up (0, 1) becomes right (1, 0).
nabrix::ArrayOf<float>* SightMgr::Clockwise(float x, float y)
{
    return Turn(y, -x);
}

// The reverse of Clockwise: right (1, 0) becomes up (0, 1), and turning a result back gives the
// offset it came from.
nabrix::ArrayOf<float>* SightMgr::CounterClockwise(float x, float y)
{
    return Turn(-y, x);
}

void TrackingManager::Awake()
{
    instance = this;
    // Both lists start empty here, and the other methods use them without a null check, so Awake
    // must run before any mark is set or read.
    zombies = nabrix::New<System::Collections::Generic::List<GameActors::ZombieManager*>>();
    marks = nabrix::New<System::Collections::Generic::List<Vector3>>();
}

void TrackingManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void TrackingManager::SetTrackingSight(ZombieManager* zombieManager, bool isShow, bool isFlash, float trackX,
                                       float trackY)
{
    nabrix::Checked(zombieManager);
    int32_t index = zombies->IndexOf(zombieManager);
    // Hiding is handled before the early-tracking test, so a zombie in early tracking can still
    // lose its mark. Hiding a zombie that has no mark does nothing.
    if (!isShow)
    {
        if (index >= 0)
        {
            // Both entries go at the same index; removing just one would give every later zombie
            // its neighbour's mark.
            zombies->RemoveAt(index);
            marks->RemoveAt(index);
        }
        return;
    }
    // Early tracking neither adds a mark nor updates an existing one.
    if (zombieManager->isEarlyTracking)
        return;
    if (index < 0)
    {
        // The placeholder keeps the lists equally long until the real mark is written below, which
        // also overwrites the mark of a zombie already listed.
        zombies->Add(zombieManager);
        marks->Add(Vector3{});
        index = zombies->get_Count() - 1;
    }
    // The third component is the kind of mark, not a depth: a blinking mark at (4, 2) is stored as
    // (4, 2, 2).
    marks->set_Item(index, Vector3{trackX, trackY, isFlash ? 2.0f : 1.0f});
}

void TrackingManager::SetTrackingSight(ZombieManager* zombieManager, bool isShow, float trackX, float trackY)
{
    SetTrackingSight(zombieManager, isShow, false, trackX, trackY);
}

// Showing through this overload puts a steady mark at (0, 0); for hiding, the coordinates are not
// used.
void TrackingManager::SetTrackingSight(ZombieManager* zombieManager, bool isShow)
{
    SetTrackingSight(zombieManager, isShow, false, 0.0f, 0.0f);
}

Vector3 TrackingManager::MarkOf(ZombieManager* zombieManager)
{
    const int32_t index = zombies->IndexOf(zombieManager);
    // A z of 0 means no mark, which tells it apart from a real mark at (0, 0), whose z is 1 or 2.
    return index < 0 ? Vector3{} : marks->get_Item(index);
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

void GlobalSightManager::SetGlobalSight(ZombieManager* zombie)
{
    nabrix::Checked(zombie);
    // The flag limits the sound to once per zombie. Nothing in this class clears it, so the sound
    // can play again only after other code resets it.
    if (zombie->isShowGlobalSight)
        return;
    // The coroutine is started on the zombie rather than on this manager.
    zombie->StartCoroutine(zombie->CoPlayOneShot(zombie->locateSound, 0.0f));
    zombie->isShowGlobalSight = true;
}

void UIDebug::Awake()
{
    instance = this;
}

void UIDebug::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}
// --- end shared with sight ---
