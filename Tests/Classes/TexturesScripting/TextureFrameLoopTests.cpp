// Textures, render textures and materials from a script in the player's real
// start-up and frames: the script paints a texture, encodes and decodes it,
// tints a material and borrows a temporary render texture in its first
// update; the player's frames age the released temporary until the pool
// destroys it, while a script's own render texture stays.
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

namespace TexturePlayer
{
using VelmoEngine::Color;
using VelmoEngine::RenderTexture;

// What the script saw, read by the test after the player ended.
struct Seen
{
    int updates = 0;
    Color decoded{};
    bool sameTemporaryWhenAskedAgain = false;
    int firstFrameDead = -1; // update at which the released temporary was gone
    bool ownTextureAlive = false;
    float tint = -1;
    std::string error;
} g_Seen;

struct TexturePainter : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TexturePainter);
    RenderTexture* temporary;
    RenderTexture* own;

    void Update()
    {
        ++g_Seen.updates;
        if (g_Seen.updates == 1)
        {
            auto* painted =
                nabrix::New<VelmoEngine::Texture2D>(2, 2, VelmoEngine::TextureFormat::RGBA32, false);
            painted->SetPixel(1, 1, Color{0, 1, 0, 1});
            painted->Apply();
            auto* decoded = nabrix::New<VelmoEngine::Texture2D>(1, 1);
            decoded->LoadImage(painted->EncodeToPNG());
            g_Seen.decoded = (*decoded->GetPixels(1, 1, 1, 1, 0))[0];
            auto* material = nabrix::New<VelmoEngine::Material>(static_cast<VelmoEngine::Shader*>(
                GetOrCreateScriptingWrapper(GetBuiltinShaderResource("Internal-GUITexture.shader"))));
            material->set_color(Color{0.5f, 0.5f, 0.5f, 1});
            material->set_mainTexture(decoded);
            g_Seen.tint =
                material->GetColor(VelmoEngine::Shader::PropertyToID(nabrix::StringNewUtf8("_Color"))).r;

            own = nabrix::New<RenderTexture>(8, 8, 0);
            RenderTexture::set_active(own);
            RenderTexture::set_active(nullptr);
            temporary = RenderTexture::GetTemporary(16, 16);
            RenderTexture::ReleaseTemporary(temporary);
            g_Seen.sameTemporaryWhenAskedAgain = RenderTexture::GetTemporary(16, 16) == temporary;
            RenderTexture::ReleaseTemporary(temporary);
            return;
        }
        if (g_Seen.firstFrameDead < 0 && !IsScriptingObjectAlive(temporary))
            g_Seen.firstFrameDead = g_Seen.updates;
        g_Seen.ownTextureAlive = IsScriptingObjectAlive(own);
    }
};
} // namespace TexturePlayer

NABRIX_DEFINE_CLASS(TexturePlayer::TexturePainter, VelmoEngine::ScriptBehaviour, "TexturePlayerGame", "",
                    "TexturePainter")
{
    using P = TexturePlayer::TexturePainter;
    b.Field<&P::temporary>("temporary", nabrix::kFieldAttrPrivate);
    b.Field<&P::own>("own", nabrix::kFieldAttrPrivate);
    b.Method<&P::Update>("Update");
}

namespace
{

void LoadSceneWithPainter()
{
    Velmo::GameObject* go = CreateGameObject("Painter", "Transform", nullptr);
    AddComponent(*go, kClassIDScriptBehaviour, TexturePlayer::TexturePainter::StaticClass(),
                 &TexturePlayer::g_Seen.error);
}

class TextureFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithPainter;
        TexturePlayer::g_Seen = TexturePlayer::Seen();
    }
};

TEST_F(TextureFrameLoopTest, ScriptTexturesWorkInThePlayerAndReleasedTemporariesAgeOut)
{
    Host().SetFrameLimit(24);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const TexturePlayer::Seen& seen = TexturePlayer::g_Seen;
    EXPECT_EQ(seen.error, "");
    ASSERT_GE(seen.updates, 20) << log.Text();
    EXPECT_EQ(seen.decoded.g, 1.0f);
    EXPECT_EQ(seen.decoded.r, 0.0f);
    EXPECT_EQ(seen.tint, 0.5f);
    EXPECT_TRUE(seen.sameTemporaryWhenAskedAgain);
    // Released in update 1, kept while at most 15 frames old, destroyed after.
    EXPECT_GT(seen.firstFrameDead, 16) << log.Text();
    EXPECT_LE(seen.firstFrameDead, 19) << log.Text();
    EXPECT_TRUE(seen.ownTextureAlive);
}
} // namespace
