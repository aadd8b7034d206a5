/*
 * Gives the zombie tests a stage of 10 by 10 tiles, built in code for each test, and the means to
 * run it turn by turn. SetUp joins the stage, the services and the player through shared lists and
 * static instances; Zombie then adds actors to those lists, and Turn starts their moves and runs
 * frames until they have reported. The results are read back as short strings, such as a position
 * "4,5" or sight offsets "0,-1 0,-2", which the tests compare whole. Actors have to be added after
 * SetUp and before the Turn that should move them, and the number of reports the player waits for
 * has to match the zombies on the list.
 */
#pragma once
// A small stage for the zombies' tests: the stage controller's registries
// without a stage file, the player, the sight and conflict services, and
// zombies built like the prefab (a body with every legacy clip, the two
// marks, the move-target marker and sight tiles laid out facing down).
#include "Game/Actors/ConflictManager.h"
#include "Game/Actors/ItemManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Actors/ZombieShadow.h"
#include "Game/Screens/UIDebug.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/SightManager.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Game/Stage/StageTestSupport.h"

#include <string>
#include <vector>

namespace ZombieTests
{
using namespace StageTests;
using GameActors::ZombieManager;
using GameActors::ZombieState;
using Look = ZombieState::EnumLookDirection;
using Kind = ZombieState::EnumType;
using Rot = ZombieState::EnumRotDirection;
using CheckPointZombieData = GameStage::CheckPointManager::ZombieData;
using VelmoEngine::Vector3;

// Every clip a zombie plays; each loops for a second so that it plays
// until another one starts.
inline const char* const kClips[] = {"s_idle1",       "b_idle1",       "f_idle1",       "s_move",
                                     "b_move",        "f_move",        "s_attack",      "s_hit",
                                     "s_hit_elec",    "s_hit_arrow",   "s_idle_groogy", "s_idle_elec",
                                     "s_idle_groogy", "b_idle_groogy", "f_idle_groogy"};

// Adds the animation classes to those registered for sprites, since the body that Zombie builds
// carries a native Animation with native clips.
inline void PreRegisterZombieClasses()
{
    PreRegisterSpriteClasses();
    PreRegisterEngineClass_Motion();
    PreRegisterEngineClass_AnimationClip();
    PreRegisterEngineClass_Animation();
}

// The guard's and the watcher's sight laid out facing down: the three tiles
// below the zombie.
inline std::vector<std::pair<float, float>> ColumnSight(int length)
{
    std::vector<std::pair<float, float>> tiles;
    // Starts at 1 because the zombie's own tile isn't part of its sight: a length of 3 gives 0,-1
    // 0,-2 0,-3, nearest first, and a length of 0 gives an empty list.
    for (int i = 1; i <= length; ++i)
        tiles.push_back({0.0f, (float)-i});
    return tiles;
}

// Base of the zombie tests. Its members point to components that belong to the current test's
// scene, so they are valid from SetUp to TearDown and mustn't be kept in statics.
class ZombieTest : public ScriptTestFixture
{
protected:
    // Set in the constructor so that the hook is in place before the base class's SetUp runs.
    ZombieTest() { m_PreRegisterMoreClasses = &PreRegisterZombieClasses; }

    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        // Lets the frames that RunFrame plays advance the Animation components; the delayed dazed
        // poses and the Playing checks need clips that really run.
        GetPlayerLoopCallbacks().LegacyAnimationUpdate = &UpdateLegacyAnimations;
        StageTest::ResetGame();
        // This stage sets up no sound, so effects are switched off before an actor could play one.
        GameData::UserData::enableSFX = false;
        // Clears the static instances before the new services are added below, so that none from
        // an earlier test is picked up.
        ResetServices();

        stage = AddScript<StageManager>(*MakeGameObject("Stage", false));
        stage->obstacleBoxList = nabrix::New<BoxList>();
        stage->fenceList = nabrix::New<GameObjectList>();
        stage->fenceBoxList = nabrix::New<BoxList>();
        stage->doorBoxList = nabrix::New<BoxList>();
        stage->trapList = nabrix::New<GameObjectList>();
        stage->citizenItemManagerList = nabrix::New<ListOf<GameActors::ItemManager*>>();
        stage->zombieManagerList = nabrix::New<ListOf<ZombieManager*>>();
        stage->zombieList = nabrix::New<GameObjectList>();
        // Limits of 10 make 0 to 9 the tiles of both axes; the edge cases of the look-ahead test
        // depend on these numbers.
        stage->limitPos = nabrix::ArrayOf<float>::New(2);
        (*stage->limitPos)[0] = 10.0f;
        (*stage->limitPos)[1] = 10.0f;
        // The instance is set by hand, ahead of the services, the player and the zombies, because
        // code such as the shadow manager finds the player through the stage.
        StageManager::instance = stage;

        AddScript<OrderManager>(*MakeGameObject("OrderManager"));
        Velmo::GameObject* services = MakeGameObject("Services");
        tracking = AddScript<GameStage::TrackingManager>(*services);
        // Room for kMarks tracking marks. A group refers to its mark by index, as Mark reads it
        // back, so each slot has to be filled.
        tracking->trackingSights = nabrix::ArrayOf<GameStage::TrackingSight*>::New(kMarks);
        for (int i = 0; i < kMarks; ++i)
        {
            VelmoEngine::GameObject* markObject =
                Managed(MakeGameObject(("Tracking" + std::to_string(i)).c_str()));
            auto* mark = markObject->AddComponent<GameStage::TrackingSight>().Get();
            mark->trackingAnim = markObject->AddComponent<VelmoEngine::Animation>();
            mark->spriteRenderer = markObject->AddComponent<VelmoEngine::SpriteRenderer>();
            (*tracking->trackingSights)[i] = mark;
        }
        auto globalSight = AddScript<GameStage::GlobalSightManager>(*services);
        globalSight->globalSights = nabrix::ArrayOf<GameStage::GlobalSight*>::New(kGlobalSights);
        for (int i = 0; i < kGlobalSights; ++i)
        {
            VelmoEngine::GameObject* tile =
                Managed(MakeGameObject(("GlobalSight" + std::to_string(i)).c_str()));
            auto* sight = tile->AddComponent<GameStage::GlobalSight>().Get();
            sight->mesh = TintedMesh(tile);
            // The global tiles start out hidden, so one that shows later was switched on by the
            // code under test.
            sight->mesh->set_enabled(false);
            (*globalSight->globalSights)[i] = sight;
        }
        uiDebug = AddScript<GameScreens::UIDebug>(*services);
        conflicts = AddScript<GameActors::ConflictManager>(*services);

        player = AddScript<PlayerManager>(*MakeGameObject("Player"));
        // Can't be done where globalSight is created, since the player doesn't exist until the
        // line above.
        globalSight->playerTr = player->get_transform();
        // The player gets the stage's own list, not a copy, so zombies added by Zombie or cleared
        // by Only change for both. Replacing the list in the stage instead of altering it would
        // leave the player with the old one. The trap list below is shared in the same way.
        player->zombieManagers = stage->zombieManagerList;
        // What the end of the zombie phase walks: the stage's traps,
        // launchers, checkpoints and key checks.
        player->traps = stage->trapList;
        // These four lists stay empty here but still have to exist, because the end of the phase
        // walks them.
        player->rangeTrapManagers = nabrix::New<ListOf<GameActors::TrapManager*>>();
        player->trapManagers = nabrix::New<ListOf<GameActors::TrapManager*>>();
        player->checkPoints = nabrix::New<ListOf<GameStage::CheckPointArea*>>();
        player->keyChecks = nabrix::New<ListOf<GameActors::KeyCheck*>>();
        stage->player = player->get_gameObject();
        stage->playerManager = player;
        // The far corner tile, away from where the tests place their zombies, so that none sees
        // the player until a test calls PlayerAt.
        PutAt(player->get_gameObject(), 9, 9);
        // One frame to let the new components start before the test body uses them. The arrays and
        // links above are filled by then.
        RunFrame();
    }

    void TearDown() override
    {
        // The instances are cleared while their objects still exist; afterwards the base class
        // takes the scene down and the statics would be left pointing into it.
        ResetServices();
        StageTest::ResetGame();
        ScriptTestFixture::TearDown();
    }

    // Static instances outlive a test, so they are reset at both ends: SetUp guards against
    // leftovers and TearDown leaves none behind.
    static void ResetServices()
    {
        GameStage::TrackingManager::instance = nullptr;
        GameStage::GlobalSightManager::instance = nullptr;
        GameScreens::UIDebug::instance = nullptr;
        GameActors::ConflictManager::instance = nullptr;
        OrderManager::instance = nullptr;
    }

    // Gives the script-side object of a native game object, making it on first use. The cast isn't
    // checked, which holds because the argument is a game object by type.
    VelmoEngine::GameObject* Managed(Velmo::GameObject* go)
    {
        return static_cast<VelmoEngine::GameObject*>(GetOrCreateScriptingWrapper(go));
    }

    // Sets the world position and puts z back to 0, so it suits objects placed on the stage;
    // children that need a depth are placed by Child.
    static void PutAt(VelmoEngine::GameObject* go, float x, float y)
    {
        go->get_transform()->set_position(Vector3{x, y, 0.0f});
    }

    // A drawing whose material has the "_TintColor" the sight flashes step.
    static VelmoEngine::MeshRenderer* TintedMesh(VelmoEngine::GameObject* go)
    {
        auto* mesh = go->AddComponent<VelmoEngine::MeshRenderer>().Get();
        // Each mesh gets a new material of its own, so a flash stepping the tint of one tile
        // leaves the others as they are.
        mesh->set_material(nabrix::New<VelmoEngine::Material>(ZN::Str(R"(Shader "Test/Tint" {
  Properties { _TintColor ("Tint", Color) = (0.5, 0.5, 0.5, 0.5) }
  SubShader { Pass { Color [_TintColor] } }
})")));
        return mesh;
    }

    VelmoEngine::GameObject* Child(VelmoEngine::GameObject* parent, const char* name, float x = 0,
                                   float y = 0, float z = 0)
    {
        VelmoEngine::GameObject* child = Managed(MakeGameObject(name));
        // The parent is set first and the local position after it, so x, y and z are offsets from
        // the parent wherever that stands.
        child->get_transform()->SetParent(parent->get_transform(), false);
        child->get_transform()->set_localPosition(Vector3{x, y, z});
        return child;
    }

    // Makes the collider but enters it in no list; Obstacle, Fence and Door do that, and an
    // unlisted box means nothing to the look-ahead.
    VelmoEngine::BoxCollider2D* Box(const char* name, float x, float y)
    {
        VelmoEngine::GameObject* go = Managed(MakeGameObject(name));
        PutAt(go, x, y);
        return go->AddComponent<VelmoEngine::BoxCollider2D>().Get();
    }

    VelmoEngine::BoxCollider2D* Obstacle(float x, float y)
    {
        auto* box = Box("Obstacle", x, y);
        stage->obstacleBoxList->Add(box);
        return box;
    }

    // A closed fence is one whose box is enabled. The object and its box go into two lists at the
    // same index, so both must be added to and cleared together. A fence between two tiles stands
    // on a half, such as 4.5.
    VelmoEngine::BoxCollider2D* Fence(float x, float y, bool closed = true)
    {
        auto* box = Box("Fence", x, y);
        box->set_enabled(closed);
        stage->fenceList->Add(box->get_gameObject());
        stage->fenceBoxList->Add(box);
        return box;
    }

    // As with a fence, closed means an enabled box, but doors have a single list of boxes.
    VelmoEngine::BoxCollider2D* Door(float x, float y, bool closed = true)
    {
        auto* box = Box("Door", x, y);
        box->set_enabled(closed);
        stage->doorBoxList->Add(box);
        return box;
    }

    GameActors::TrapManager* Trap(float x, float y, GameActors::TrapState::EnumType type, bool on)
    {
        VelmoEngine::GameObject* go = Managed(MakeGameObject("Trap"));
        PutAt(go, x, y);
        auto* trap = go->AddComponent<GameActors::TrapManager>().Get();
        // The state is made here because the trap is put together without a stage record to fill
        // it from.
        trap->trapState = nabrix::New<GameActors::TrapState>();
        trap->trapState->_type = type;
        trap->trapState->_isTrapOn = on;
        // This list is also the player's traps, so the trap takes part in the end of the zombie
        // phase.
        stage->trapList->Add(go);
        return trap;
    }

    GameActors::ItemManager* Citizen(float x, float y)
    {
        auto* citizen = AddScript<GameActors::ItemManager>(*MakeGameObject("Citizen"));
        PutAt(citizen->get_gameObject(), x, y);
        stage->citizenItemManagerList->Add(citizen);
        return citizen;
    }

    // Two equal keys at 0 and 1 make a clip that lasts one second and moves nothing; the tests
    // need its name and its running time, not a pose.
    static ::AnimationClip* MakeLoopClip(const char* name)
    {
        ::AnimationClip* clip = Object::Produce<::AnimationClip>(kMemBaseObjectId);
        clip->SetName(name);
        std::vector<KeyframeVec3> keys{KeyframeVec3(0, Vector3f(0, 0, 0)),
                                       KeyframeVec3(1, Vector3f(0, 0, 0))};
        Vector3Curve curve;
        // The body has no child of this name, so the curve drives no transform and can't disturb
        // the position or mirror that the tests read.
        curve.path = "none";
        curve.curve.Assign(keys.data(), keys.data() + keys.size());
        clip->m_PositionCurves.push_back(std::move(curve));
        // Comes last, once the clip has its curve.
        clip->AwakeAfterLoad(4);
        return clip;
    }

    // A zombie as the stage builds it, with its sight tiles at the given
    // offsets (laid out facing down).
    ZombieManager* Zombie(const std::string& kind, float x, float y, const std::string& direction,
                          const std::string& rotate = "0", const std::string& bossSpot = "",
                          std::vector<std::pair<float, float>> sight = ColumnSight(3))
    {
        auto* zombie = AddScript<ZombieManager>(*MakeGameObject("Zombie"));
        VelmoEngine::GameObject* self = zombie->get_gameObject();
        // Placed before the set-up below, which reads the position: a boss without a route takes
        // this tile as its spot.
        PutAt(self, x, y);

        // The native object is kept as well as its wrapper, because the clips are put straight
        // into the native Animation.
        Velmo::GameObject* bodyNative = MakeGameObject("Body");
        VelmoEngine::GameObject* body = Managed(bodyNative);
        body->get_transform()->SetParent(self->get_transform(), false);
        // The body stands at depth -1 in front of the zombie's own origin, the same local depth
        // the restore test gives its snapshot.
        body->get_transform()->set_localPosition(Vector3{0.0f, 0.0f, -1.0f});
        zombie->zombieRoot = body;
        auto* animation =
            static_cast<::Animation*>(AddComponent(*bodyNative, ::Animation::kClassID, nullptr, nullptr));
        // Without this a clip could start by itself; as it is, what plays is what the zombie asked
        // for.
        animation->m_PlayAutomatically = false;
        animation->m_WrapMode = 2; // loop
        for (const char* clip : kClips)
            animation->m_Animations.push_back(PPtr<::AnimationClip>(MakeLoopClip(clip)));
        // Called after the clips are in the list, so the component joins the animation updates
        // complete.
        animation->AddToManager();
        zombie->anim = body->GetComponent<VelmoEngine::Animation>();

        VelmoEngine::GameObject* ui = Child(self, "UI");
        // The tests read eyeGameObject and weaponMesh, which aren't assigned here, so keep the
        // names and the order of these two children when changing the layout.
        for (const char* mark : {"Eye", "Weapon"})
        {
            VelmoEngine::GameObject* go = Child(ui, mark);
            go->AddComponent<Sk2D::sk2dSpriteAnimator>();
            go->AddComponent<VelmoEngine::MeshRenderer>();
        }
        zombie->zombieUI = ui;
        VelmoEngine::GameObject* target = Child(self, "MoveTarget");
        target->AddComponent<VelmoEngine::SpriteRenderer>();
        zombie->moveTargetObject = target;
        VelmoEngine::GameObject* turner = Child(self, "SightMgr");
        turner->AddComponent<GameStage::SightMgr>();
        zombie->sightManager = turner;
        zombie->sightManagers = nabrix::ArrayOf<GameStage::SightManager*>::New((int32_t)sight.size());
        for (size_t i = 0; i < sight.size(); ++i)
        {
            // The offsets are local, and the depth of 2 is the base from which the sight depths
            // are counted: 2, 12, 22 for a zombie facing up.
            VelmoEngine::GameObject* tile = Child(self, "Sight", sight[i].first, sight[i].second, 2);
            auto* manager = tile->AddComponent<GameStage::SightManager>().Get();
            // The box tells whether the tile sees, enabled for seeing and disabled for dark, and
            // the mesh draws it.
            manager->box = tile->AddComponent<VelmoEngine::BoxCollider2D>();
            manager->mesh = TintedMesh(tile);
            (*zombie->sightManagers)[(int32_t)i] = manager;
        }

        // The record holds its values as text, numbers included: rotate is "0" to "3" and the boss
        // route is "x,y|x,y", so the tests also cover the reading of these words.
        auto record = nabrix::New<GameMapFiles::ZombieData>();
        record->_type = ZN::Str(kind);
        record->_direction = ZN::Str(direction);
        record->_rotate = ZN::Str(rotate);
        record->_bossSpot = ZN::Str(bossSpot);
        record->_ep = ZN::Str("ep1");
        record->_clip = ZN::Str("");
        stage->zombieList->Add(self);
        stage->zombieManagerList->Add(zombie);
        // Follows the list, so the player waits for one report from each zombie on it.
        player->zombieCount = stage->zombieManagerList->get_Count();
        // Has to come last: it reads the parts assigned above and turns the sight tiles, which
        // must already exist and still face down.
        zombie->SetZombieState(record);
        return zombie;
    }

    // Leaves `z` the only zombie whose turns run.
    void Only(ZombieManager* z)
    {
        // The zombies taken off stay in the scene and in zombieList; they merely get no
        // Interchange. The count goes down to 1 with the list, or the turn would wait for reports
        // that never come.
        stage->zombieManagerList->Clear();
        stage->zombieManagerList->Add(z);
        player->zombieCount = 1;
    }

    // Puts the player there directly, without a step of its own or a change of turn.
    void PlayerAt(float x, float y) { PutAt(player->get_gameObject(), x, y); }

    // One zombies' phase: every zombie's Interchange in list order, then
    // frames until the last report gave the turn back (or the stage was
    // lost). Returns the frames it took.
    int Turn(int limit = 400)
    {
        // Both are reset before the first Interchange, because a zombie without a step reports
        // from inside that call. Resetting them later would wipe out its report and leave the loop
        // running to the limit.
        player->isPlayerTurn = false;
        player->flagCount = 0;
        for (int32_t i = 0; i < stage->zombieManagerList->get_Count(); ++i)
            stage->zombieManagerList->get_Item(i)->Interchange();
        int frames = 0;
        // Gives up after limit frames, 400 * 0.02 = 8 seconds of game time, so a zombie that never
        // reports fails the test's checks instead of hanging it. A return value equal to limit
        // means that the turn didn't end.
        while (!player->isPlayerTurn && !stage->isDiePlayer && frames < limit)
        {
            RunFrame(0.02);
            ++frames;
        }
        return frames;
    }

    static Vector3 At(ZombieManager* z) { return z->get_transform()->get_position(); }
    static std::string Where(ZombieManager* z)
    {
        const Vector3 p = At(z);
        return Fmt(p.x) + "," + Fmt(p.y);
    }
    static std::string Fmt(float v)
    {
        // A stream prints six significant digits, so a position a rounding error away from its
        // tile, such as 2.9999999, still reads "3", while a zombie stopped between tiles shows its
        // fraction.
        std::ostringstream out;
        out << v + 0.0f; // no "-0"
        return out.str();
    }
    // The clip name the zombie last chose. Playing asks the Animation instead, so the two can tell
    // a name that was set from a clip that is running.
    static std::string Clip(ZombieManager* z) { return ZN::Utf8(z->sb); }
    bool Playing(ZombieManager* z, const char* clip) { return z->anim->IsPlaying(ZN::Str(clip)); }

    // The sight tiles' offsets and whether each sees: "x,y" or "x,y-" off.
    static std::string Sight(ZombieManager* z)
    {
        std::string out;
        for (int32_t i = 0; i < z->sightManagers->Length(); ++i)
        {
            GameStage::SightManager* tile = (*z->sightManagers)[i];
            const Vector3 local = tile->get_transform()->get_localPosition();
            out += (i ? " " : "") + Fmt(local.x) + "," + Fmt(local.y) + (tile->box->get_enabled() ? "" : "-");
        }
        return out;
    }

    // The zombie's tracking mark: "x,y steady", "x,y blinking" or "none".
    std::string Mark(ZombieManager* z)
    {
        // Looks for the group that belongs to this zombie and takes the first. The position it
        // prints is in world tiles, unlike the offsets from Sight, so "3,5" is a place on the
        // stage.
        for (int32_t i = 0; i < tracking->groups->get_Count(); ++i)
        {
            GameStage::TrackingGroup* group = tracking->groups->get_Item(i);
            if (group->zombieManager.Get() != z)
                continue;
            GameStage::TrackingSight* mark = (*tracking->trackingSights)[group->sightNum];
            const Vector3 m = mark->get_transform()->get_position();
            return Fmt(m.x) + "," + Fmt(m.y) + (mark->isFlashing ? " blinking" : " steady");
        }
        return "none";
    }

    StageManager* stage = nullptr;
    PlayerManager* player = nullptr;
    // Marks and global sight tiles enough for every zombie these stages hold.
    static constexpr int kMarks = 8;
    // Both this and kMarks fix array sizes made in SetUp, so a test with more zombies or longer
    // sights may need them raised.
    static constexpr int kGlobalSights = 64;
    GameStage::TrackingManager* tracking = nullptr;
    GameScreens::UIDebug* uiDebug = nullptr;
    GameActors::ConflictManager* conflicts = nullptr;
};
} // namespace ZombieTests
