// Sk2D interface items end to end: the player started with a replay of
// taps; the kit's UI manager finds the button under each tap by a ray cast
// from the UI camera against the button's box collider, and reports press,
// release and click to the button's events. A collider in front of the
// button's edge takes the taps there.
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DCamera.h"
#include "Managed/Sk2D/Sk2DUI.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <string>

namespace Sk2DTaps
{
using namespace Sk2D;
using VelmoEngine::Events::VelmoAction;

std::string g_Events;

// Builds a one-unit button at the origin and notes its events by frame.
struct ButtonScene : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ButtonScene);
    sk2dUIUpDownButton* button;
    VelmoEngine::GameObject* downLook;

    void Start()
    {
        auto* atlas = nabrix::New<VelmoEngine::Texture2D>(8, 8);
        auto* material = nabrix::New<VelmoEngine::Material>(
            nabrix::StringNewUtf8("Shader \"Plain\" { SubShader { Pass { } } }"));
        material->set_mainTexture(atlas);
        auto* go = nabrix::New<VelmoEngine::GameObject>(nabrix::StringNewUtf8("Button"));
        sk2dSpriteCollectionData* data = go->AddComponent<sk2dSpriteCollectionData>();
        data->AddDefinition(nabrix::StringNewUtf8("button"), material, 8, 8, 0, 0, 8, 8, 8.0f);
        sk2dSprite* sprite = go->AddComponent<sk2dSprite>();
        sprite->SetSprite(data, nabrix::StringNewUtf8("button"));
        go->AddComponent<VelmoEngine::BoxCollider>()->set_size(VelmoEngine::Vector3{1, 1, 0.2f});
        button = go->AddComponent<sk2dUIUpDownButton>();
        // A plain collider nearer the camera over the button's right edge.
        auto* cover = nabrix::New<VelmoEngine::GameObject>(nabrix::StringNewUtf8("Cover"));
        cover->get_transform()->set_position(VelmoEngine::Vector3{0.45f, 0, -1});
        cover->AddComponent<VelmoEngine::BoxCollider>()->set_size(VelmoEngine::Vector3{0.1f, 1, 0.2f});
        downLook = nabrix::New<VelmoEngine::GameObject>(nabrix::StringNewUtf8("Down"));
        downLook->SetActive(false);
        button->downStateGO = downLook;
        button->OnDown->AddListener(nabrix::MakeDelegate<VelmoAction, &ButtonScene::Down>(this));
        button->OnRelease->AddListener(nabrix::MakeDelegate<VelmoAction, &ButtonScene::Released>(this));
        button->OnClick->AddListener(nabrix::MakeDelegate<VelmoAction, &ButtonScene::Clicked>(this));
    }
    void Note(const char* what)
    {
        g_Events += std::string(what) + "@" + std::to_string(VelmoEngine::Time::get_frameCount()) + " ";
    }
    void Down() { Note(downLook->get_activeSelf() ? "down(shown)" : "down"); }
    void Released() { Note("release"); }
    void Clicked() { Note("click"); }
};
} // namespace Sk2DTaps

using Sk2DTaps::ButtonScene;

NABRIX_DEFINE_CLASS(ButtonScene, VelmoEngine::ScriptBehaviour, "Game", "Sk2DTaps", "ButtonScene")
{
    b.Field<&ButtonScene::button>("button", nabrix::kFieldAttrPrivate);
    b.Field<&ButtonScene::downLook>("downLook", nabrix::kFieldAttrPrivate);
    b.Method<&ButtonScene::Start>("Start");
    b.Method<&ButtonScene::Down>("Down");
    b.Method<&ButtonScene::Released>("Released");
    b.Method<&ButtonScene::Clicked>("Clicked");
}

namespace
{
std::string g_TapError;

// The first scene: the kit's camera (also the UI camera) ten units back,
// the UI manager and the button scene.
void LoadSceneWithButton()
{
    Velmo::GameObject* go = CreateGameObject("Sk2DCamera", "Transform", nullptr);
    go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
    std::string error;
    if (AddComponent(*go, ::Camera::kClassID, nullptr, &error) == nullptr)
        g_TapError += error;
    for (nabrix::Class* klass : {Sk2D::sk2dCamera::StaticClass(), Sk2D::sk2dUICamera::StaticClass(),
                                 Sk2D::sk2dUIManager::StaticClass(), ButtonScene::StaticClass()})
    {
        AddComponent(*go, kClassIDScriptBehaviour, klass, &error);
        g_TapError += error;
    }
}

class Sk2DUITapTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithButton;
        g_TapError.clear();
        Sk2DTaps::g_Events.clear();
    }
    void TearDown() override
    {
        Sk2D::sk2dUIManager::items = nullptr;
        Sk2D::sk2dUIManager::uiCameras = nullptr;
        WholePlayerTest::TearDown();
    }
};

TEST_F(Sk2DUITapTest, AReplayedTapOnTheButtonClicksItAndTapsBesideItDoNot)
{
    // The screen is 375 x 667 points; the button is one world unit (100
    // pixels, 50 points) square in its middle.
    UseReplay("# a tap beside the button\n"
              "2 down 0 20 20\n"
              "2 up 0 20 20\n"
              "# a tap on it\n"
              "4 down 0 190 330\n"
              "5 up 0 190 330\n"
              "# pressed on it, released beside it\n"
              "7 down 0 180 340\n"
              "8 move 0 20 340\n"
              "9 up 0 20 340\n"
              "# a tap on the button's right edge, under the cover\n"
              "11 down 0 208 330\n"
              "12 up 0 208 330\n");
    Host().SetFrameLimit(14);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_TapError, "");
    EXPECT_EQ(Sk2DTaps::g_Events, "down(shown)@4 release@5 click@5 down(shown)@7 release@9 ") << log.Text();
}
} // namespace
