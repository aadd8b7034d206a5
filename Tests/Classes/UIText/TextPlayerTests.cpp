// UI text through the player's real start-up (engine classes, global
// managers and the built-in resources the build writes, among them the
// default font) and frame: the first scene puts texts, vertex effects and a
// raw image on an overlay canvas; the frames' will-render pass lays them out
// and the presented frame, read back as -png writes it, is compared with
// references under Tests/Fixtures/UIText (regenerate with
// VELMO_UPDATE_REFERENCES=1 and look at them).
#include "Managed/VelmoEngine.UI/RawImage.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine.UI/VertexEffects.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Classes/UIPlayerScene.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "tools/PlayerData/PlayerDataWriter.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using VelmoEngine::TextAnchor;
using VelmoEngine::UI::Text;

std::string g_Error;
std::function<void(Velmo::GameObject*)> g_Scene;

// An element whose rectangle is (x, y, w, h) from the canvas's centre.
Velmo::GameObject* MakeElement(const char* name, Velmo::GameObject* canvas, float x, float y, float w,
                               float h)
{
    return UIPlayerScene::MakeRect(name, canvas, Vector2f(0.5f, 0.5f), x, y, w, h, g_Error);
}

template <class T> T* AddScript(Velmo::GameObject* go)
{
    return UIPlayerScene::AddScript<T>(go, g_Error);
}

VelmoEngine::Font* DefaultFont()
{
    return UIPlayerScene::DefaultFont(g_Error);
}

Text* MakeText(Velmo::GameObject* canvas, float x, float y, float w, float h, const char* text, int size = 16,
               TextAnchor alignment = TextAnchor::UpperLeft)
{
    Text* t = AddScript<Text>(MakeElement("Text", canvas, x, y, w, h));
    if (t == nullptr)
        return nullptr;
    t->set_font(DefaultFont());
    t->set_fontSize(size);
    t->set_alignment(alignment);
    t->set_text(nabrix::StringNewUtf8(text));
    return t;
}

void LoadScene()
{
    Velmo::GameObject* canvasObject = UIPlayerScene::MakeOverlayCanvas(g_Error);
    if (canvasObject == nullptr)
        return;
    g_Scene(canvasObject);
}

class TextPlayerTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        g_Error.clear();
        GetPlayerServices().loadFirstLevel = &LoadScene;
    }
    void TearDown() override
    {
        g_Scene = nullptr;
        WholePlayerTest::TearDown();
    }

    // Runs the player on the scene for two frames and compares its last
    // frame with the reference.
    void ExpectFrame(const char* reference, std::function<void(Velmo::GameObject*)> scene)
    {
        g_Scene = std::move(scene);
        Host().SetFrameLimit(2);
        Host().SetCaptureFrames(true);
        ASSERT_EQ(RunPlayer(), 0);
        EXPECT_EQ(g_Error, "");
        const std::vector<uint8_t>& frame = Host().LastFrame();
        const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
        ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
        EXPECT_TRUE(MatchesReferenceImage(reference, frame.data(), width, height, 8));
    }
};

TEST_F(TextPlayerTest, BestFitAndOverflowModes)
{
    ExpectFrame("UIText/best_fit_and_overflow.png",
                [](Velmo::GameObject* canvas)
                {
                    // Best fit: the largest size between 6 and 60 that fits the box.
                    Text* fitted = MakeText(canvas, -140, 60, 120, 40, "Best fit", 16);
                    fitted->set_resizeTextForBestFit(true);
                    fitted->set_resizeTextMinSize(6);
                    fitted->set_resizeTextMaxSize(60);
                    // Wrapped and truncated below the box's two lines.
                    MakeText(canvas, 20, 60, 100, 40, "wrapped and truncated below the second line");
                    // Wrapped, overflowing downwards.
                    Text* down = MakeText(canvas, -140, -60, 100, 20, "wrapped and overflowing down");
                    down->set_verticalOverflow(VelmoEngine::VerticalWrapMode::Overflow);
                    // One line past the box's right edge.
                    Text* right = MakeText(canvas, 20, -20, 40, 20, "one long line");
                    right->set_horizontalOverflow(VelmoEngine::HorizontalWrapMode::Overflow);
                    right->set_color(VelmoEngine::Color{1, 1, 0, 1});
                });
}

TEST_F(TextPlayerTest, TheNineAlignments)
{
    ExpectFrame("UIText/alignments.png",
                [](Velmo::GameObject* canvas)
                {
                    // Boxes of 90 x 60 in a grid, 10 units apart; each text
                    // sits at its alignment's corner, edge or centre.
                    for (int i = 0; i < 9; ++i)
                    {
                        const float x = -150 + float(i % 3) * 100, y = 40 - float(i / 3) * 80;
                        // A grey raw image shows the box; the text draws over it.
                        auto* box =
                            AddScript<VelmoEngine::UI::RawImage>(MakeElement("Box", canvas, x, y, 90, 60));
                        box->set_color(VelmoEngine::Color{0.3f, 0.3f, 0.3f, 1});
                        MakeText(canvas, x, y, 90, 60, "Ab", 16, TextAnchor(i));
                    }
                });
}

TEST_F(TextPlayerTest, ShadowOutlineAndRawImage)
{
    ExpectFrame(
        "UIText/effects_and_raw_image.png",
        [](Velmo::GameObject* canvas)
        {
            Text* shadowed = MakeText(canvas, -150, 40, 150, 40, "Shadow", 28);
            auto* shadow = AddScript<VelmoEngine::UI::Shadow>(static_cast<Velmo::GameObject*>(
                shadowed->get_gameObject()->m_VelmoRuntimeReferenceData.cachedPtr));
            shadow->set_effectColor(VelmoEngine::Color{1, 0, 0, 1});
            shadow->set_effectDistance(VelmoEngine::Vector2{3, -3});
            Text* outlined = MakeText(canvas, 20, 40, 150, 40, "Outline", 28);
            auto* outline = AddScript<VelmoEngine::UI::Outline>(static_cast<Velmo::GameObject*>(
                outlined->get_gameObject()->m_VelmoRuntimeReferenceData.cachedPtr));
            outline->set_effectColor(VelmoEngine::Color{0, 0, 1, 1});
            outline->set_effectDistance(VelmoEngine::Vector2{2, 2});
            // A 4 x 2 texture of four colours; the raw image shows its
            // right half (uvRect x 0.5, width 0.5).
            Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
            texture->Reset();
            texture->InitTexture(4, 2, kTexFormatRGBA32, 0, 1);
            texture->SetFilterMode(0);
            const uint8_t colours[4][4] = {
                {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
            uint8_t* pixels = texture->GetImageDataForWriting();
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 4; ++column)
                    for (int c = 0; c < 4; ++c)
                        pixels[(row * 4 + column) * 4 + c] =
                            c == 3 ? 255 : uint8_t(colours[column][c] / (row + 1));
            texture->Apply(false, false);
            auto* raw = AddScript<VelmoEngine::UI::RawImage>(MakeElement("Raw", canvas, -60, -100, 120, 60));
            raw->set_texture(reinterpret_cast<VelmoEngine::Texture*>(GetOrCreateScriptingWrapper(texture)));
            raw->set_uvRect(VelmoEngine::Rect{0.5f, 0, 0.5f, 1});
        });
}

// A second player launch in one process starts as a fresh process would:
// its texts hear of a rebuild of the font's glyph texture as the first
// launch's did. The first text is laid out, then the second's large glyphs
// overflow the texture, which is rebuilt; the first must be laid out again
// on the new texture, or it draws from glyph places that are gone. (The
// first launch's texts, fonts and materials, finalized when it ended, would
// otherwise answer for the second's: instance identifiers start again.)
TEST_F(TextPlayerTest, ASecondLaunchHearsOfTheFontTextureRebuildAsTheFirstDid)
{
    auto scene = [](Velmo::GameObject* canvas)
    {
        MakeText(canvas, -160, -150, 320, 50, "Laid out first", 28);
        MakeText(canvas, -170, -20, 340, 400, "QRSTUVWXYZ", 90);
    };
    {
        SCOPED_TRACE("first launch");
        ExpectFrame("UIText/font_texture_rebuilt.png", scene);
    }
    // The next launch, as a test's next one (or the editor's next play) makes it.
    TearDown();
    SetUp();
    SCOPED_TRACE("second launch");
    ExpectFrame("UIText/font_texture_rebuilt.png", scene);
}
} // namespace
