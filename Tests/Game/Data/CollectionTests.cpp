// The collection piece's flash and the costume's weapon icon.
#include "Game/Actors/ParticleManager.h"
#include "Game/Data/CollectionManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Tests/Game/Data/GameScriptTest.h"

namespace
{
using GameData::CollectionManager;
using GameData::CostumeManager;

TEST(CollectionFlash, TheAlphaCyclesIn18Steps)
{
    // From 1.0: 0.9 down to 0.1, up to 1.0, and down again.
    float alpha = 1.0f;
    bool rising = false;
    std::vector<float> seen;
    for (int i = 0; i < 36; ++i)
    {
        alpha = CollectionManager::NextFlashAlpha(alpha, rising);
        seen.push_back(alpha);
    }
    const float expected[18] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f,
                                0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    for (int i = 0; i < 18; ++i)
    {
        EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "step " << i + 1;
        EXPECT_NEAR(seen[i + 18], expected[i], 1e-5f) << "step " << i + 19; // the same again
    }
}

TEST(CostumeWeapon, TheSpriteFollowsCostumeAndEpisode)
{
    const struct
    {
        int32_t costume;
        int32_t episode;
        const char* sprite;
    } cases[] = {
        {0, 4, "ingame_common_weapon_axe"},
        {0, 1, "ingame_common_weapon_knife"},
        {0, 3, "ingame_common_weapon_knife"},
        {1, 4, "ingame_common_weapon_knife1"},
        {2, 1, "ingame_common_weapon_knife2"},
        {3, 1, "ingame_common_weapon_knife3"},
        {3, 4, "ingame_common_weapon_knife3"},
        {4, 2, "ingame_common_weapon_knife4"},
        {5, 1, nullptr},
        {-1, 4, nullptr},
    };
    for (const auto& c : cases)
    {
        const char* sprite = CostumeManager::WeaponSpriteName(c.costume, c.episode);
        EXPECT_STREQ(sprite, c.sprite) << c.costume << " in episode " << c.episode;
    }
}
} // namespace

// The picked-up piece: a frame's wait, then it jumps 1.2 up, rises 1.0 more
// in a quarter of a second, settles 0.06 and fades in ten steps of 0.1
// seconds through its material's "_Color" before it is destroyed.
namespace
{
void PreRegisterPieceClasses()
{
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_MeshFilter();
    PreRegisterEngineClass_MeshRenderer();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Shader();
}

class PieceTest : public GameTests::GameScriptTest
{
protected:
    PieceTest() { m_PreRegisterMoreClasses = &PreRegisterPieceClasses; }
};

TEST_F(PieceTest, APickedUpPieceRisesSettlesAndFadesInTenSteps)
{
    auto* particles = AddScript<GameActors::ParticleManager>(*MakeGameObject("ParticleManager"));
    Velmo::GameObject* root = MakeGameObject("Piece");
    Velmo::GameObject* art = MakeGameObject("Art");
    auto* piece = AddScript<CollectionManager>(*root);
    VelmoEngine::GameObject* go = piece->get_gameObject();
    auto* artObject = static_cast<VelmoEngine::GameObject*>(GetOrCreateScriptingWrapper(art));
    artObject->get_transform()->SetParent(go->get_transform());
    Sk2D::sk2dSprite* sprite = artObject->AddComponent<Sk2D::sk2dSprite>().Get();
    auto* renderer = artObject->GetComponent<VelmoEngine::MeshRenderer>().Get();
    ASSERT_NE(renderer, nullptr);
    renderer->set_material(nabrix::New<VelmoEngine::Material>(ZN::Str(
        "Shader \"Test\" { Properties { _Color (\"Tint\", Color) = (1,1,1,1) } SubShader { Pass { } } }")));
    go->get_transform()->set_position(VelmoEngine::Vector3{3, 4, 0});
    RunFrame(); // Start finds the renderer and the sprite
    piece->StartCoroutine(piece->CoDestroy());
    EXPECT_EQ(go->get_transform()->get_position().y, 4.0f);
    EXPECT_EQ(sprite->get_SortingOrder(), 0);
    std::vector<float> heights, alphas;
    int32_t order = 0;
    double t = 0;
    while (t < 3.0 && VelmoEngine::Object::op_Implicit(go))
    {
        RunFrame(0.02);
        t += 0.02;
        if (!VelmoEngine::Object::op_Implicit(go))
            break;
        if (heights.empty())
            order = sprite->get_SortingOrder();
        heights.push_back(go->get_transform()->get_position().y);
        const float a = renderer->get_material()->GetColor(ZN::Str("_Color")).a;
        if (a != (alphas.empty() ? 1.0f : alphas.back()))
            alphas.push_back(a);
    }
    EXPECT_FALSE(VelmoEngine::Object::op_Implicit(go));
    ASSERT_GE(heights.size(), 17u);
    // Started, it waits for the next frame, which jumps 1.2 and takes the
    // first step.
    EXPECT_NEAR(heights[0], 4.0f + 1.2f + 0.08f, 1e-4f);
    EXPECT_EQ(order, 900);
    EXPECT_EQ(particles->lastItemGetPosition.y, 4.0f);
    // Thirteen steps of 0.08 reach the top; steps of 0.03 settle while
    // their sum of 0.1 each stays under 0.2, two or, as the frame time's
    // rounding leaves the second sum just short, three.
    EXPECT_NEAR(heights[11], 4.0f + 1.2f + 0.96f, 1e-4f);
    EXPECT_NEAR(heights[12], 6.2f, 1e-4f);
    EXPECT_NEAR(heights[13], 6.17f, 1e-4f);
    EXPECT_NEAR(heights[14], 6.14f, 1e-4f);
    EXPECT_GE(heights.back(), 6.11f - 1e-4f);
    EXPECT_LE(heights.back(), 6.14f + 1e-4f);
    ASSERT_EQ(alphas.size(), 10u);
    for (size_t i = 0; i < alphas.size(); ++i)
        EXPECT_NEAR(alphas[i], 0.9f - 0.1f * float(i), 1e-5f) << "step " << i + 1;
    // A second of fading after the rise.
    EXPECT_NEAR(t, 0.02 * 15 + 1.0, 0.1);
}
} // namespace
