// What the stage objects show beyond their rules: a key spot's tint flash
// and the mist surface's scroll by real time.
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/MistTest.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Time.h"
#include "Tests/Game/Actors/StageObjectTestSupport.h"

namespace ZombieTests
{
namespace
{
using VelmoEngine::Color;
using VelmoEngine::Vector2;

// Checks two effects that show only in a material: the key spot's tint alpha, stepped by a
// coroutine, and the mist's texture offset, moved each frame. Both need a surface whose shader has
// the properties they write, so this small shader declares just _MainTex and _TintColor. Surface()
// puts a material made from it on an object, and the tests read the values back from that material
// after running frames.
const char* const kTintShader =
    "Shader \"Test\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} _TintColor (\"Tint\", Color) = "
    "(1,1,1,1) } SubShader { Pass { } } }";

class PresentationTest : public StageObjectTest
{
protected:
    // Each call makes a new material, so the offset or tint of one case never carries over into
    // the next.
    VelmoEngine::MeshRenderer* Surface(VelmoEngine::GameObject* go)
    {
        auto* renderer = go->AddComponent<VelmoEngine::MeshRenderer>().Get();
        renderer->set_material(nabrix::New<VelmoEngine::Material>(ZN::Str(kTintShader)));
        return renderer;
    }

    void TearDown() override
    {
        // The time scale is static, and the last mist case leaves it at 0, which would stop game
        // time for the tests that follow.
        VelmoEngine::Time::set_timeScale(1.0f);
        StageObjectTest::TearDown();
    }
};

TEST_F(PresentationTest, AKeySpotsFlashStepsItsTintAndEndsWhite)
{
    VelmoEngine::GameObject* root = Managed(MakeGameObject("Lock"));
    auto* spot = root->AddComponent<GameActors::KeyCheck>().Get();
    spot->box = root->AddComponent<VelmoEngine::BoxCollider2D>();
    spot->meshRenderer = Surface(root);
    RunFrame(); // Start: the tint white
    spot->isFlash = true;
    // The coroutine runs up to its first wait right here, so the first alpha read in the loop is
    // already 0.9.
    spot->StartCoroutine(spot->FlashEffect());
    std::vector<float> alphas;
    for (int i = 0; i < 12; ++i)
    {
        // Tenths rounded to whole numbers, so float error from repeated steps can't break the
        // exact comparison.
        alphas.push_back(
            std::round(spot->meshRenderer->get_material()->GetColor(ZN::Str("_TintColor")).a * 10));
        RunFrames(5, 0.01); // one 0.05 s step
    }
    EXPECT_EQ(alphas, (std::vector<float>{9, 8, 7, 6, 5, 4, 3, 2, 1, 2, 3, 4}))
        << "down to 0.1, then up again";
    spot->isFlash = false;
    // 0.1 s is longer than the 0.05 s wait the coroutine may still be in, so it has seen the
    // cleared flag and put back the white.
    RunFrames(10, 0.01);
    const Color tint = spot->meshRenderer->get_material()->GetColor(ZN::Str("_TintColor"));
    EXPECT_EQ(tint.a, 1.0f);
    EXPECT_EQ(tint.r, 1.0f);
}

TEST_F(PresentationTest, TheMistScrollsByRealTimeAlsoWhileTheGameIsPaused)
{
    struct Case
    {
        float timeScale;
    };
    for (const Case c : {Case{1.0f}, Case{0.0f}})
    {
        SCOPED_TRACE(c.timeScale);
        VelmoEngine::Time::set_timeScale(c.timeScale);
        VelmoEngine::GameObject* go = Managed(MakeGameObject("Mist"));
        VelmoEngine::MeshRenderer* renderer = Surface(go);
        auto* mist = go->AddComponent<GameActors::mistTest>().Get();
        mist->speedX = 0.5f;
        mist->speedY = -0.25f;
        mist->tilingX = 2;
        mist->tilingY = 1;
        // A frame of no length lets the script start and set its tiling without scrolling yet.
        RunFrame(0.0);
        VelmoEngine::Material* material = renderer->get_material();
        EXPECT_EQ(material->GetTextureScale(ZN::Str("_MainTex")), (Vector2{2, 1}));
        RunFrames(10, 0.1);
        const Vector2 offset = material->GetTextureOffset(ZN::Str("_MainTex"));
        // One second of scrolling. The tolerances are just over one 0.1 s frame's movement, 0.05
        // and 0.025, so a first frame that doesn't count is allowed.
        EXPECT_NEAR(offset.x, 0.5f, 0.06f);
        EXPECT_NEAR(offset.y, -0.25f, 0.03f);
    }
}

} // namespace
} // namespace ZombieTests
