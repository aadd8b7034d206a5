/*
 * Builds a small playable stage in memory and gives tests the helpers to populate it and run
 * turns. SetUp creates the stage, camera, goal, managers and player and links them by hand, but
 * leaves the player inactive. A test then adds its actors, which enter the stage's lists, calls
 * Begin to wake the player, and uses UntilTurn to run frames until the player may move again. The
 * scripts find each other partly through static instances, so TearDown clears those it lists
 * before the base class removes the scene.
 */
#pragma once
// A stage scene built by hand for the player's turn: the controller's
// registries filled directly (no stage file), the player with its root and
// markers, the camera, the goal, the mission display and the touch handler.
// Zombies, traps, citizens, teleports, bushes and checkpoints are added
// where a case needs them.
#include "Game/Actors/BubbleManager.h"
#include "Game/Actors/ItemManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/MovableManager.h"
#include "Game/Actors/SoundManager.h"
#include "Game/Actors/SpecialManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Actors/ZombieShadow.h"
#include "Game/Data/AchieveManager.h"
#include "Game/Data/MissionManager.h"
#include "Game/Stage/CameraManager.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/EndPositionManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/TouchManager.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Tests/Game/BubbleSlotsSupport.h"
#include "Tests/Game/Stage/StageTestSupport.h"

namespace TurnTests
{
using namespace StageTests;
using GameActors::TrapState;
using GameActors::ZombieManager;
using GameActors::ZombieState;
using VelmoEngine::Vector3;
using Look = ZombieState::EnumLookDirection;

template <class T> nabrix::Ref<ListOf<T>> NewList()
{
    return nabrix::New<ListOf<T>>();
}

// The classes a turn scene needs beyond the base set: the sprite classes, the camera, and the
// animation classes used by the player.
inline void PreRegisterTurnClasses()
{
    PreRegisterSpriteClasses();
    PreRegisterEngineClass_Camera();
    PreRegisterEngineClass_Motion();
    PreRegisterEngineClass_AnimationClip();
    PreRegisterEngineClass_Animation();
}

class TurnTest : public StageTest
{
protected:
    // The hook is set in the constructor because googletest runs that before SetUp, so it is
    // already in place when StageTest::SetUp starts.
    TurnTest() { m_PreRegisterMoreClasses = &PreRegisterTurnClasses; }

    void SetUp() override
    {
        StageTest::SetUp();
        // These statics carry over from test to test, so each test starts from the same values: no
        // sound effects, costume 0, checkpoints reset and the game started.
        GameData::UserData::enableSFX = false;
        GameData::UserData::costumeNum = 0;
        CheckPointManager::resetCheckPoint = true;
        TouchManager::isStartGame = true;

        // The stage object is made inactive and nothing in this fixture activates it, so its
        // static instance is assigned by hand below.
        Velmo::GameObject* stageObject = MakeGameObject("StageManager", false);
        stage = AddScript<StageManager>(*stageObject);
        StageManager::instance = stage;
        stage->stageData = nabrix::New<GameMapFiles::StageData>();
        stage->pauseButton = Managed(MakeGameObject("PauseButton"));
        // The lists must exist, though empty, before a test adds anything: the Add helpers append
        // to them without checking for null.
        stage->zombieList = NewList<VelmoEngine::GameObject*>();
        stage->zombieManagerList = NewList<ZombieManager*>();
        stage->citizenItemManagerList = NewList<GameActors::ItemManager*>();
        stage->trapList = NewList<VelmoEngine::GameObject*>();
        stage->rangeTrapManagerList = NewList<GameActors::TrapManager*>();
        stage->trapManagerList = NewList<GameActors::TrapManager*>();
        stage->doorList = NewList<VelmoEngine::GameObject*>();
        stage->bushList = NewList<VelmoEngine::GameObject*>();
        stage->checkPointAreaList = NewList<CheckPointArea*>();
        stage->specialManagerList = NewList<GameActors::SpecialManager*>();
        stage->keyCheckList = NewList<GameActors::KeyCheck*>();
        // The start and end texts repeat the positions given below to the player, (1, 1), and to
        // the goal, (6, 8). Change them together, or the stage data and the scene will disagree.
        SizeStage(8, 10, "1,1", "6,8");

        Velmo::GameObject* camera = MakeGameObject("Main Camera");
        cameraTr = Managed(camera)->get_transform();
        cameraTr->set_position(Vector3{7.0f, 4.5f, -350.0f});
        camera->SetTag(5); // MainCamera
        Managed(camera)->AddComponent(VelmoEngine::TypeOf<VelmoEngine::Camera>());

        goal = Managed(MakeGameObject("EndPosition"));
        goal->AddComponent(VelmoEngine::TypeOf<VelmoEngine::SpriteRenderer>());
        auto* end = AddScript<GameStage::EndPositionManager>(*Native(goal));
        end->spriteRenderer = goal->GetComponent<VelmoEngine::SpriteRenderer>();

        missions = AddScript<GameData::MissionManager>(*MakeGameObject("MissionManager"));
        AddScript<GameData::AchieveManager>(*MakeGameObject("AchieveManager"));
        bubbles = AddScript<GameActors::BubbleManager>(*MakeGameObject("BubbleManager"));
        GameTests::GiveBubbleSlots(bubbles, {"citizen_1", "ep1_object_checkpoint"});
        AddScript<GameActors::SoundManager>(*MakeGameObject("SoundManager"));
        limits = AddScript<CameraMoveLimitManager>(*MakeGameObject("CameraMoveLimitManager"));

        order = AddScript<GameStage::OrderManager>(*MakeGameObject("OrderManager"));
        // The player is inactive as well, so its references can be filled in before Awake and
        // Start run; Begin switches it on.
        Velmo::GameObject* playerObject = MakeGameObject("Player", false);
        player = AddScript<PlayerManager>(*playerObject);
        Velmo::GameObject* root = MakeGameObject("PlayerRoot");
        Managed(root)->get_transform()->SetParent(Managed(playerObject)->get_transform());
        player->playerRoot = Managed(root);
        player->stageManager = Managed(stageObject);
        player->cameraTr = cameraTr;
        // The array has its seven places but no clips are put in them; sound effects are switched
        // off above.
        player->audioClips = nabrix::ArrayOf<VelmoEngine::AudioClip*>::New(7);
        player->moveSpeed = 4.0f;
        Managed(playerObject)->AddComponent(VelmoEngine::TypeOf<VelmoEngine::Animation>());
        player->anim = Managed(playerObject)->GetComponent<VelmoEngine::Animation>();
        player->movableManagers = nabrix::ArrayOf<GameActors::MovableManager*>::New(4);
        // One movement marker for each of the four places in movableManagers. The mark is a child
        // of its marker, so it moves along when the marker is placed.
        for (int i = 0; i < 4; ++i)
        {
            VelmoEngine::GameObject* marker = At("Marker", 0, 0);
            VelmoEngine::GameObject* mark = At("Mark", 0, 0);
            mark->get_transform()->SetParent(marker->get_transform());
            auto* m = AddScript<GameActors::MovableManager>(*Native(marker));
            m->markSprite = AddScript<Sk2D::sk2dSprite>(*Native(mark));
            (*player->movableManagers)[i] = m;
        }
        // This has to come before PlacePlayer, which moves the player through stage->player.
        stage->player = Managed(playerObject);
        stage->playerManager = player;
        cameraManager = AddScript<CameraManager>(*MakeGameObject("CameraManager"));
        cameraManager->playerTr = Managed(playerObject)->get_transform();
        PlacePlayer(1.0f, 1.0f);
        goal->get_transform()->set_position(Vector3{6.0f, 8.0f, 0.0f});

        touch = AddScript<TouchManager>(*MakeGameObject("TouchManager"));
        touch->limitManager = limits;
    }

    void TearDown() override
    {
        // The time scale is global; a test that slowed or stopped time would otherwise affect the
        // next one.
        VelmoEngine::Time::set_timeScale(1.0f);
        // These instances point at objects of this scene, so they are cleared before the base
        // class tears it down and no later test can pick up a stale one.
        TouchManager::instance = nullptr;
        TouchManager::isStartGame = true;
        CameraManager::instance = nullptr;
        CameraMoveLimitManager::instance = nullptr;
        GameData::MissionManager::instance = nullptr;
        GameActors::BubbleManager::instance = nullptr;
        GameActors::SoundManager::instance = nullptr;
        StageTest::TearDown();
    }

    // The size is kept twice, as text in the stage data and as numbers in limitPos: 8 by 10
    // becomes "8,10" and {8, 10}. Calling this again replaces both, so they stay in step; the
    // player and the goal are not moved. stage->stageData must already be set.
    void SizeStage(int w, int h, const char* start, const char* end)
    {
        stage->stageData->_stageSize = S(std::to_string(w) + "," + std::to_string(h));
        stage->stageData->_startPos = S(start);
        stage->stageData->_endPos = S(end);
        stage->limitPos = nabrix::ArrayOf<float>::New(2);
        (*stage->limitPos)[0] = (float)w;
        (*stage->limitPos)[1] = (float)h;
    }

    // Wakes the player: Awake, then Start in the next frame; the clock's
    // first two frames have fixed lengths, later ones follow the clock.
    void Begin()
    {
        // Actors that the player should find when it wakes have to be added before this call.
        Native(stage->player)->SetActive(true);
        RunFrames(2, 0.02);
    }

    // Goes from the script-side object to the engine object behind it, the opposite of Managed().
    // The argument must not be null, as it is read straight away.
    static Velmo::GameObject* Native(VelmoEngine::GameObject* go)
    {
        return static_cast<Velmo::GameObject*>(go->m_VelmoRuntimeReferenceData.cachedPtr);
    }

    VelmoEngine::GameObject* At(const char* name, float x, float y)
    {
        VelmoEngine::GameObject* go = Managed(MakeGameObject(name));
        go->get_transform()->set_position(Vector3{x, y, 0.0f});
        return go;
    }

    void PlacePlayer(float x, float y)
    {
        // Depth follows the row, ten units to a tile: y = 1 gives z = 10 and y = 8 gives z = 80.
        // Objects made with At() stay at z = 0 instead.
        stage->player->get_transform()->set_position(Vector3{x, y, y * 10.0f});
    }
    Vector3 PlayerAt() { return stage->player->get_transform()->get_position(); }

    // Makes a zombie that holds its place by default and links it to the player and the stage. It
    // starts with no sight tiles; AddSight gives it those.
    ZombieManager* AddZombie(float x, float y, Look look,
                             ZombieState::EnumType type = ZombieState::EnumType::Hold)
    {
        VelmoEngine::GameObject* go = At("Zombie", x, y);
        order->SetOrder(go, Vector3{x, y, 0.0f}, GameStage::OrderType::People); // drawn like the player
        auto* z = AddScript<ZombieManager>(*Native(go));
        z->zombieState = nabrix::New<ZombieState>();
        z->zombieState->_type = type;
        z->zombieState->_lookDir = look;
        z->zombieState->moveTargetList = nabrix::New<ListOf<GameActors::BossSpot>>();
        // Empty but not null, because AddSight reads its length to extend it.
        z->sightManagers = nabrix::ArrayOf<GameStage::SightManager*>::New(0);
        // What the zombie's own turn reads: the player, the stage's lists
        // and its shadow list.
        z->playerMgr = player;
        z->playerTr = player->get_transform();
        z->stageMgr = stage;
        z->shadowMgr = nabrix::New<GameActors::ShadowMgr>();
        // The zombie refers to the stage's own lists, so traps and citizens added after it are
        // visible to it too.
        z->traps = stage->trapList;
        z->citizenItemManagers = stage->citizenItemManagerList;
        z->obstacleBoxs = NewList<VelmoEngine::BoxCollider2D*>();
        // The eye is an object of its own at the zombie's position and is not parented to it.
        VelmoEngine::GameObject* eye = At("Eye", x, y);
        z->eyeAnimator = eye->AddComponent<Sk2D::sk2dSpriteAnimator>();
        z->eyeGameObject = eye;
        // The object and its manager enter the two lists together, so the same index means the
        // same zombie in both.
        stage->zombieList->Add(go);
        stage->zombieManagerList->Add(z);
        return z;
    }

    // A sight tile of the zombie at (x, y): a box that sees while enabled.
    VelmoEngine::BoxCollider2D* AddSight(ZombieManager* z, float x, float y)
    {
        VelmoEngine::GameObject* go = At("Sight", x, y);
        auto box = nabrix::As<VelmoEngine::BoxCollider2D>(
            go->AddComponent(VelmoEngine::TypeOf<VelmoEngine::BoxCollider2D>()));
        auto* tile = go->AddComponent<GameStage::SightManager>().Get();
        tile->box = box;
        tile->mesh = go->AddComponent<VelmoEngine::MeshRenderer>();
        // The shader exists only to give the material a _TintColor property; without it the tile
        // would have no tint to set.
        tile->mesh->set_material(nabrix::New<VelmoEngine::Material>(ZN::Str(R"(Shader "Test/Tint" {
  Properties { _TintColor ("Tint", Color) = (0.5, 0.5, 0.5, 0.5) }
  SubShader { Pass { Color [_TintColor] } }
})")));
        auto old = z->sightManagers;
        // A managed array cannot grow, so a longer one replaces it: with two tiles present, the
        // new array has three places, the old tiles keep indexes 0 and 1, and the new one goes to
        // 2.
        auto grown = nabrix::ArrayOf<GameStage::SightManager*>::New(old->Length() + 1);
        for (int32_t i = 0; i < old->Length(); ++i)
            (*grown)[i] = (*old)[i];
        (*grown)[old->Length()] = tile;
        z->sightManagers = grown;
        // The box is returned so that a test can close or open this tile's sight through its
        // enabled flag.
        return box;
    }

    // Files the trap by type. The three range types go to rangeTrapManagerList and the others to
    // trapList, while trapManagerList takes every trap. One Range, one RangeButton and one trap of
    // another type give two range entries, a rangeTrapCount of 1, one entry in trapList and three
    // in trapManagerList.
    GameActors::TrapManager* AddTrap(float x, float y, TrapState::EnumType type)
    {
        VelmoEngine::GameObject* go = At("Trap", x, y);
        auto* t = AddScript<GameActors::TrapManager>(*Native(go));
        t->trapState = nabrix::New<TrapState>();
        t->trapState->_type = type;
        const bool range = type == TrapState::EnumType::Range || type == TrapState::EnumType::RangeSet ||
                           type == TrapState::EnumType::RangeButton;
        if (range)
        {
            stage->rangeTrapManagerList->Add(t);
            // A button is listed with the range traps but not counted as one.
            if (type != TrapState::EnumType::RangeButton)
                ++stage->rangeTrapCount;
        }
        else
            stage->trapList->Add(go);
        stage->trapManagerList->Add(t);
        return t;
    }

    GameActors::ItemManager* AddCitizen(float x, float y, const char* artKey)
    {
        auto* c = AddScript<GameActors::ItemManager>(*Native(At("Citizen", x, y)));
        c->itemArtKey = S(artKey);
        stage->citizenItemManagerList->Add(c);
        return c;
    }

    GameActors::SpecialManager* AddSpecial(float x, float y, GameActors::SpecialState::EnumType type, int set)
    {
        auto* s = AddScript<GameActors::SpecialManager>(*Native(At("Special", x, y)));
        s->specialState = nabrix::New<GameActors::SpecialState>();
        s->specialState->_type = type;
        s->specialState->_set = set;
        // The entrance marker the hints beside the player switch.
        s->enterMesh = s->get_gameObject()->AddComponent<VelmoEngine::MeshRenderer>();
        stage->specialManagerList->Add(s);
        return s;
    }

    CheckPointArea* AddCheckPoint(float x, float y)
    {
        auto* c = AddScript<CheckPointArea>(*Native(At("CheckPoint", x, y)));
        // The art sits on a separate object, which is not placed at the checkpoint's position.
        c->skAnimator = AddScript<Sk2D::sk2dSpriteAnimator>(*MakeGameObject("CheckPointArt"));
        stage->checkPointAreaList->Add(c);
        return c;
    }

    // A turn mission of `turns` moves in slot 1.
    void TurnMission(int turns)
    {
        // The limit and the current value start out equal, so a mission of 5 begins with 5 and no
        // move spent. The other two slots get the goal type, which leaves slot 1 as the only turn
        // mission.
        missions->missionInfo1->_missionType = GameData::EnumMissionType::turn;
        missions->missionInfo1->_missionValue = turns;
        missions->mission1curValue = turns;
        missions->missionInfo2->_missionType = GameData::EnumMissionType::goal;
        missions->missionInfo3->_missionType = GameData::EnumMissionType::goal;
    }

    // Runs frames of `seconds` until the player has the turn again, at
    // most `limit` frames; the frames it took.
    int UntilTurn(int limit = 200, double seconds = 0.05)
    {
        // Returns 0 without running a frame if the player already has the turn. With the defaults
        // it gives up after 200 frames of 0.05 seconds, ten seconds in all. A result equal to the
        // limit can also mean that the turn came on the last frame, so isPlayerTurn is the sure
        // check.
        int n = 0;
        while (!player->isPlayerTurn && n < limit)
        {
            RunFrame(seconds);
            ++n;
        }
        return n;
    }

    // Plain pointers into the scene, null until SetUp fills them; the fixture deletes none of them
    // itself.
    StageManager* stage = nullptr;
    GameStage::OrderManager* order = nullptr;
    PlayerManager* player = nullptr;
    CameraManager* cameraManager = nullptr;
    CameraMoveLimitManager* limits = nullptr;
    TouchManager* touch = nullptr;
    GameData::MissionManager* missions = nullptr;
    GameActors::BubbleManager* bubbles = nullptr;
    VelmoEngine::Transform* cameraTr = nullptr;
    VelmoEngine::GameObject* goal = nullptr;
};
} // namespace TurnTests
