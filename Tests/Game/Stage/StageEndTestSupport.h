#pragma once
// A stage controller loaded on a small stage, with the scene services the
// end of a stage and its checkpoints reach for: the player with its
// animation, arrow sprites and effects, the result screen, touch, sound,
// bubbles, keys, missions, achievements, the goal marker, the camera and
// the loading cover. Particle systems and animators are recording stand-ins.
#include <string>
#include <vector>

#include "Game/Actors/BubbleManager.h"
#include "Game/Actors/KeyManager.h"
#include "Game/Actors/SoundManager.h"
#include "Game/Data/AchieveManager.h"
#include "Game/Data/MissionManager.h"
#include "Game/Online/GameAnalytics.h"
#include "Game/Online/ZNGameCenter.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Stage/CameraManager.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/EndPositionManager.h"
#include "Game/Stage/LoadingManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/TouchManager.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Runtime/Objects/TagManager.h"
#include "Tests/Game/BubbleSlotsSupport.h"
#include "Tests/Game/Stage/StageTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace StageEndScripts
{
// What the stand-ins were asked, in order: "<object>.<call>".
inline std::vector<std::string> g_Calls;

// Takes the place of particle systems, animators and the save disc. It plays nothing and only logs
// the call.
struct Recorder : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Recorder);
    void Note(const std::string& what)
    {
        g_Calls.push_back(GameTests::Utf8(get_gameObject()->get_name()) + "." + what);
    }
    // The flag is accepted to fit the call but left out of the log, so both values read as "Play".
    void Play(bool) { Note("Play"); }
    void SetBool(System::String* name, bool value)
    {
        Note("SetBool(" + GameTests::Utf8(name) + ", " + (value ? "true" : "false") + ")");
    }
    void ShowSaveDisc() { Note("ShowSaveDisc"); }
};
} // namespace StageEndScripts

namespace StageTests
{
inline void PreRegisterStageEndClasses()
{
    PreRegisterSpriteClasses();
    PreRegisterEngineClass_Camera();
    PreRegisterEngineClass_Animation();
    PreRegisterEngineClass_Texture2D();
    PreRegisterEngineClass_Sprite();
    PreRegisterEngineClass_CanvasRenderer();
    PreRegisterEngineClass_CanvasGroup();
    PreRegisterEngineClass_RectTransform();
    PreRegisterEngineClass_Canvas();
}

class StageEndTest : public StageTest
{
protected:
    // Set in the constructor because the test framework runs it before SetUp, so the hook is in
    // place when StageTest::SetUp runs.
    StageEndTest() { m_PreRegisterMoreClasses = &PreRegisterStageEndClasses; }

    void SetUp() override
    {
        StageTest::SetUp();
        // The log is a global that outlives a test, so calls left by the previous one have to go.
        StageEndScripts::g_Calls.clear();
        ShipArt("");
        ShipUserCollections("1\t7\tTRUE\tfalse\tFALSE\tcoin\n");
        GameStage::GameManager::selectedStageNumber = 7;
        GameData::UserData::currentStage = 7;
        // With no list, Events returns an empty vector until something is reported.
        StageAnalytics::Design::events = nullptr;
        ServicesRecorder::Clear();
        Doc doc;
        doc.checkpoint = "<position>2,3|4,5</position><artKey>flag</artKey>";
        ShipStage(7, doc.Text());
        {
            LogCapture quiet; // the stage has no prefabs: its build stops after the load
            // The scene is built and woken inside the capture's scope, so the messages expected
            // from the halted build stay out of the test output, while later ones are not held
            // back.
            scene = MakeStage();
            Wake(scene);
        }
        stage = scene.stage;
        GameData::UserData::currentStage = 7; // the load read the shipped user table
        // A fatal check: SetUp returns here if the woken stage is not the current instance, and
        // Dress does not run on it.
        ASSERT_EQ(StageManager::instance.Get(), stage);
        Dress();
    }

    void TearDown() override
    {
        // A test may leave the clock at another speed, as the death test does by setting 2, and
        // that would change the timings of the next one.
        VelmoEngine::Time::set_timeScale(1.0f);
        // These static pointers would otherwise still name this test's objects when the next test
        // starts. They are cleared before the base fixture takes down its part.
        GameStage::TouchManager::instance = nullptr;
        GameStage::CameraManager::instance = nullptr;
        GameStage::CheckPointManager::instance = nullptr;
        GameStage::EndPositionManager::instance = nullptr;
        GameActors::SoundManager::instance = nullptr;
        GameActors::BubbleManager::instance = nullptr;
        GameActors::KeyManager::instance = nullptr;
        GameData::MissionManager::instance = nullptr;
        GameData::AchieveManager::instance = nullptr;
        StageTest::TearDown();
    }

    template <class T> T* Service(const char* name) { return AddScript<T>(*MakeGameObject(name)); }
    StageEndScripts::Recorder* Recorder(const char* name)
    {
        return AddScript<StageEndScripts::Recorder>(*MakeGameObject(name));
    }
    VelmoEngine::GameObject* Object(const char* name) { return Managed(MakeGameObject(name)); }
    VelmoEngine::SpriteRenderer* Sprite(const char* name)
    {
        auto r = Object(name)->AddComponent(VelmoEngine::TypeOf<VelmoEngine::SpriteRenderer>());
        return nabrix::As<VelmoEngine::SpriteRenderer>(r.Get());
    }

    void Dress()
    {
        stage->pauseButton = Object("Pause");
        stage->orderManager =
            VelmoEngine::GameObject::Find(ZN::Str("OrderManager"))->GetComponent<GameStage::OrderManager>();
        // Created inactive, so a test can see the moment the result screen is switched on.
        Velmo::GameObject* modal = MakeGameObject("ClearModal", false);
        clearModal = AddScript<GameScreens::ClearModal>(*modal);
        stage->clearModal = clearModal;
        player = scene.player;
        stage->playerManager = player;
        player->playerRoot = Object("PlayerRoot");
        auto anim = stage->player->AddComponent(VelmoEngine::TypeOf<VelmoEngine::Animation>());
        player->anim = nabrix::As<VelmoEngine::Animation>(anim.Get());
        player->ArrowFront = Sprite("ArrowFront");
        player->ArrowBack = Sprite("ArrowBack");
        // Both arrows start hidden, so whichever is enabled later shows the side that was hit.
        player->ArrowFront->set_enabled(false);
        player->ArrowBack->set_enabled(false);
        player->fxElecDie = Recorder("ElecDie");
        // Stays empty until the camera object has been made further down.
        player->cameraTr = nullptr;
        stage->fxBloodArrowFront = Object("BloodFront");
        stage->fxBloodArrowBack = Object("BloodBack");
        touch = Service<GameStage::TouchManager>("Touch");
        Service<GameActors::SoundManager>("Sound");
        bubbles = Service<GameActors::BubbleManager>("Bubbles");
        GameTests::GiveBubbleSlots(bubbles, {"citizen_1", "ep1_object_checkpoint"});
        keys = Service<GameActors::KeyManager>("Keys");
        cameraManager = Service<GameStage::CameraManager>("CameraManager");
        missions = Service<GameData::MissionManager>("Missions");
        // Each mission gets an object of its own, so changing one does not alter the others.
        for (auto* info : {&missions->missionInfo1, &missions->missionInfo2, &missions->missionInfo3})
        {
            *info = nabrix::New<GameData::MissionInfo>();
            (*info)->_missionType = GameData::EnumMissionType::turn; // the goal counts none of them
            (*info)->_missionValue = 99;
        }
        Service<GameData::AchieveManager>("Achieve");
        auto* goal = Service<GameStage::EndPositionManager>("Goal");
        goal->spriteRenderer = Sprite("GoalSprite");
        goal->groundParticle = Recorder("Ground");
        goal->itemGetParticle = Recorder("Burst");
        goal->animator = Recorder("GoalAnimator");
        Velmo::GameObject* cameraObject = MakeGameObject("Main Camera");
        cameraObject->SetTag(kMainCameraTag);
        Managed(cameraObject)->AddComponent(VelmoEngine::TypeOf<VelmoEngine::Camera>());
        camera = Managed(cameraObject)->get_transform();
        // The death test compares against exactly this position after the shake, so the two have
        // to be changed together.
        camera->set_position(VelmoEngine::Vector3{3.0f, 4.5f, -10.0f});
        player->cameraTr = camera;
        Velmo::GameObject* coverObject = MakeGameObject("Loading");
        cover = AddScript<GameStage::LoadingManager>(*coverObject);
        cover->blackSprite = Sprite("Black");
        cover->loadingSprite = Sprite("Spinner");
        cover->blackSprite->set_enabled(false);
        cover->loadingSprite->set_enabled(false);
        stage->loadingManager = cover;
        // Has to come after all the fields above are filled, since the Start methods may read
        // them. The log is emptied afterwards so that a test sees just the calls it caused.
        RunFrame(); // the services' Start
        StageEndScripts::g_Calls.clear();
    }

    std::vector<std::string> Events() const
    {
        // Copies the texts in reporting order, so a whole sequence can be compared at once.
        std::vector<std::string> out;
        if (auto* events = StageAnalytics::Design::events.Get())
            for (int32_t i = 0; i < events->get_Count(); ++i)
                out.push_back(GameTests::Utf8(events->get_Item(i)));
        return out;
    }

    Scene scene;
    // Plain pointers into the scene, filled by SetUp and Dress and valid only while the test runs.
    StageManager* stage = nullptr;
    PlayerManager* player = nullptr;
    GameScreens::ClearModal* clearModal = nullptr;
    GameStage::TouchManager* touch = nullptr;
    GameActors::BubbleManager* bubbles = nullptr;
    GameActors::KeyManager* keys = nullptr;
    GameStage::CameraManager* cameraManager = nullptr;
    GameData::MissionManager* missions = nullptr;
    VelmoEngine::Transform* camera = nullptr;
    GameStage::LoadingManager* cover = nullptr;
};
} // namespace StageTests
