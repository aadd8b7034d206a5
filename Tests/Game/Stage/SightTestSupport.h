/*
 * Builds small sight scenes for tests on top of the base stage fixture. SetUp lets the base
 * prepare its scene, then turns sound effects off and adds the debug panel. The helpers build on
 * each other: Thing places a named object, Quad gives it a renderer and a collider, and SightTile
 * and GlobalSights add the sight scripts to such quads and fill in their component fields by hand.
 * The services are reached through static instance pointers, so TearDown clears these before the
 * base takes the scene down, and a test never starts with an instance left by the one before.
 */
#pragma once
// Sight tiles, zombies, the player and the two sight services built by hand
// in a test scene: tiles are quads with a tinted material and a box
// collider, as the stage's prefabs make them.
#include "Game/Actors/ZombieManager.h"
#include "Game/Screens/UIDebug.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/SightManager.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Tests/Game/Stage/StageTestSupport.h"

namespace SightTests
{
using namespace StageTests;
using GameActors::ZombieManager;
using GameActors::ZombieState;
using VelmoEngine::Vector3;
template <class T> using List = System::Collections::Generic::List<T>;

inline const char* kTintShader = R"(Shader "Test/Tint" {
  Properties { _TintColor ("Tint", Color) = (0.5, 0.5, 0.5, 0.5) }
  SubShader { Pass { Color [_TintColor] } }
})";

// A plain function, because the fixture hands its address to the base as a hook. It repeats the
// sprite registration first and then adds the animation and audio classes that the sight scenes
// need on top.
inline void PreRegisterSightClasses()
{
    PreRegisterSpriteClasses();
    PreRegisterEngineClass_Motion();
    PreRegisterEngineClass_AnimationClip();
    PreRegisterEngineClass_Animation();
    PreRegisterEngineClass_AudioManager();
    PreRegisterEngineClass_AudioBehaviour();
    PreRegisterEngineClass_AudioListener();
    PreRegisterEngineClass_AudioSource();
    PreRegisterEngineClass_AudioClip();
}

class SightTest : public StageTest
{
protected:
    // The hook is set in the constructor because the test framework runs SetUp afterwards, so it
    // is already in place when the base SetUp starts.
    SightTest() { m_PreRegisterMoreClasses = &PreRegisterSightClasses; }

    void SetUp() override
    {
        StageTest::SetUp();
        GameData::UserData::enableSFX = false;
        debug = AddScript<GameScreens::UIDebug>(*MakeGameObject("UIDebug"));
    }

    void TearDown() override
    {
        // These four pointers are static and would otherwise keep pointing at objects of a scene
        // that is gone, so they are cleared before the base TearDown runs.
        GameScreens::UIDebug::instance = nullptr;
        GameStage::GlobalSightManager::instance = nullptr;
        GameStage::TrackingManager::instance = nullptr;
        GameStage::SightState::instance = nullptr;
        StageTest::TearDown();
    }

    VelmoEngine::GameObject* Thing(const std::string& name, float x, float y, float z = 0.0f)
    {
        VelmoEngine::GameObject* go = Managed(MakeGameObject(name.c_str()));
        go->get_transform()->set_position(Vector3{x, y, z});
        return go;
    }

    // Makes a new material on each call, so a fade written to one tile's tint cannot show up on
    // another tile.
    VelmoEngine::Material* TintMaterial() { return nabrix::New<VelmoEngine::Material>(S(kTintShader)); }

    template <class T> T* Add(VelmoEngine::GameObject* go)
    {
        return nabrix::Checked(go->AddComponent<T>().Get());
    }

    // A tinted quad with a box collider, both on.
    VelmoEngine::GameObject* Quad(const std::string& name, float x, float y)
    {
        VelmoEngine::GameObject* go = Thing(name, x, y);
        Add<VelmoEngine::MeshRenderer>(go)->set_material(TintMaterial());
        Add<VelmoEngine::BoxCollider2D>(go);
        return go;
    }

    // The script and its two fields sit on the same object: box and mesh are the components that
    // Quad has just added, so switching them through the tile or through the object has the same
    // effect.
    GameStage::SightManager* SightTile(float x, float y)
    {
        VelmoEngine::GameObject* go = Quad("Sight", x, y);
        auto tile = Add<GameStage::SightManager>(go);
        tile->box = go->GetComponent<VelmoEngine::BoxCollider2D>();
        tile->mesh = go->GetComponent<VelmoEngine::MeshRenderer>();
        return tile;
    }

    VelmoEngine::BoxCollider2D* ObstacleBox(float x, float y, bool enabled = true)
    {
        auto box = Add<VelmoEngine::BoxCollider2D>(Thing("Obstacle", x, y));
        box->set_enabled(enabled);
        return box;
    }

    // A zombie of the kind with a fresh state, its exclamation mark hidden.
    ZombieManager* Zombie(float x, float y, ZombieState::EnumType type = ZombieState::EnumType::Patrol)
    {
        VelmoEngine::GameObject* go = Thing("Zombie", x, y);
        auto zombie = Add<ZombieManager>(go);
        zombie->zombieState = nabrix::New<ZombieState>();
        zombie->zombieState->_type = type;
        zombie->zombieState->moveTargetList = nabrix::New<List<GameActors::BossSpot>>();
        zombie->eyeGameObject = Thing("Eye", x, y);
        // The eye is a separate object at the zombie's place, not its child, so moving the zombie
        // later does not carry the eye along.
        zombie->eyeGameObject->SetActive(false);
        return zombie;
    }

    // The global sight service with a pool of n tiles, watching `player`.
    GameStage::GlobalSightManager* GlobalSights(VelmoEngine::GameObject* player, int n)
    {
        auto manager =
            nabrix::Checked(AddScript<GameStage::GlobalSightManager>(*MakeGameObject("GlobalSightManager")));
        manager->playerTr = player->get_transform();
        manager->globalSights = nabrix::ArrayOf<GameStage::GlobalSight*>::New(n);
        for (int i = 0; i < n; ++i)
        {
            VelmoEngine::GameObject* go = Quad("GlobalSight" + std::to_string(i), 0, 0);
            // Pool tiles start undrawn at the origin with their colliders still on, so a test sees
            // a tile become visible only when something switches its renderer on.
            go->GetComponent<VelmoEngine::MeshRenderer>()->set_enabled(false);
            auto sight = Add<GameStage::GlobalSight>(go);
            sight->mesh = go->GetComponent<VelmoEngine::MeshRenderer>();
            (*manager->globalSights)[i] = sight;
        }
        return manager;
    }

    // The tracking service with n marks, parked at (-10, -10).
    GameStage::TrackingManager* TrackingMarks(int n)
    {
        VelmoEngine::GameObject* home = Thing("TrackingManager", -10, -10);
        auto manager = Add<GameStage::TrackingManager>(home);
        manager->trackingSights = nabrix::ArrayOf<GameStage::TrackingSight*>::New(n);
        for (int i = 0; i < n; ++i)
        {
            VelmoEngine::GameObject* go = Thing("Tracking" + std::to_string(i), -10, -10);
            auto mark = Add<GameStage::TrackingSight>(go);
            mark->trackingAnim = Add<VelmoEngine::Animation>(go);
            mark->spriteRenderer = Add<VelmoEngine::SpriteRenderer>(go);
            (*manager->trackingSights)[i] = mark;
        }
        return manager;
    }

    // Reads the alpha of the tint, the value the fades change, so tests can follow a flash frame
    // by frame.
    static float Alpha(VelmoEngine::MeshRenderer* mesh)
    {
        return mesh->get_material()->GetColor(S("_TintColor")).a;
    }
    static Vector3 At(VelmoEngine::Component* c) { return c->get_transform()->get_position(); }

    GameScreens::UIDebug* debug = nullptr;
};
} // namespace SightTests
