// Legacy GUI texts through the player's real start-up and frame: the first
// level's camera has a GUI layer drawing two overlapping texts after its
// image; a replayed tap on them reaches, through the mouse pick's GUI kind
// of hit, only the one in front (higher z), whose script hears OnMouseDown
// and OnMouseUpAsButton; a script sets the front text's words, and the
// presented frame is compared with Tests/Fixtures/IMGUI/guitext_player.png
// (regenerate with VELMO_UPDATE_REFERENCES=1 and look at it).
#include "Managed/VelmoEngine/GUIElement.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/SendMouseEvents.h"
#include "Managed/VelmoEngine/Time.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/GUIElements.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"
#include "tools/SerializedFileWriter/FontFileWriter.h"

#include <string>
#include <vector>

namespace GUITextGame
{
std::vector<std::string> g_Messages;
std::string g_Error;

// Notes the mouse messages of its text and, on the first press, retitles it
// through the scripting API.
struct TextTarget : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TextTarget);
    void Log(const char* message)
    {
        g_Messages.push_back(std::to_string(VelmoEngine::Time::get_frameCount()) + ":" +
                             ScriptingStringToUtf8(get_gameObject()->get_name()) + "." + message);
    }
    void OnMouseDown()
    {
        Log("Down");
        nabrix::Ref<VelmoEngine::Component> text = GetComponent(
            static_cast<System::Type*>(nabrix::GetSystemType(VelmoEngine::GUIText::StaticClass())));
        if (auto* t = nabrix::As<VelmoEngine::GUIText>(text.Get()))
            t->set_text(nabrix::StringNewUtf8("Tapped"));
    }
    void OnMouseUpAsButton() { Log("UpAsButton"); }
};
} // namespace GUITextGame

NABRIX_DEFINE_CLASS(GUITextGame::TextTarget, VelmoEngine::ScriptBehaviour, "GUITextGame", "", "TextTarget")
{
    b.Method<&GUITextGame::TextTarget::OnMouseDown>("OnMouseDown");
    b.Method<&GUITextGame::TextTarget::OnMouseUpAsButton>("OnMouseUpAsButton");
}

namespace GUITextGame
{
Font* g_Font = nullptr;

Font* MakeFont()
{
    DynamicFontSource source;
    source.name = "Liberation Sans";
    std::string bytes;
    if (!ReadFileToString(bytes, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"))
        return nullptr;
    source.data.assign(bytes.begin(), bytes.end());
    source.fontSize = 48;
    std::string error;
    Font* font = CreateDynamicFontForWriting(source, error);
    if (font == nullptr)
    {
        g_Error += error;
        return nullptr;
    }
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    font->SetTexture(texture);
    font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    font->SetMaterial(Material::CreateWithShader(GetBuiltinShaderResource("Font.shader"), 0));
    return font;
}

void MakeText(const char* name, const char* words, float z, ColorRGBA32 color)
{
    Velmo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
    go->GetTransform()->SetLocalPosition(Vector3f(0.1f, 0.8f, z));
    std::string error;
    auto* text = static_cast<::GUIText*>(AddComponent(*go, ::GUIText::kClassID, nullptr, &error));
    AddComponent(*go, kClassIDScriptBehaviour, TextTarget::StaticClass(), &error);
    g_Error += error;
    if (text == nullptr)
        return;
    text->SetText(words);
    text->SetFont(g_Font);
    text->SetColor(color);
}

void LoadLevel()
{
    g_Font = MakeFont();
    Velmo::GameObject* eye = CreateGameObject("Eye", "Transform", nullptr);
    std::string error;
    auto* camera = static_cast<::Camera*>(AddComponent(*eye, ::Camera::kClassID, nullptr, &error));
    AddComponent(*eye, ::GUILayer::kClassID, nullptr, &error);
    g_Error += error;
    if (camera == nullptr)
        return;
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.15f, 0.3f, 1));
    MakeText("Front", "Front", 2, ColorRGBA32(255, 220, 60, 255));
    MakeText("Back", "Back text", 1, ColorRGBA32(120, 200, 255, 255));
}

class GUITextPlayerTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadLevel;
        g_Error.clear();
        g_Messages.clear();
        VelmoEngine::SendMouseEvents::ResetState();
    }
    void TearDown() override
    {
        VelmoEngine::SendMouseEvents::ResetState();
        FlushTextMeshCache();
        WholePlayerTest::TearDown();
    }
};

TEST_F(GUITextPlayerTest, ATapOnOverlappingTextsReachesTheFrontOneAndTheFrameShowsThem)
{
    // Points on the 375 x 667 screen at scale 2: the texts' top left corner
    // is pixel (75, 267) from the top; (60, 150) is pixel (120, 300), inside
    // both.
    UseReplay("3 down 0 60 150\n"
              "4 up 0 60 150\n");
    Host().SetFrameLimit(7);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_Error, "");
    std::string all;
    for (const std::string& m : g_Messages)
        all += m + "\n";
    EXPECT_EQ(all, "3:Front.Down\n4:Front.UpAsButton\n") << log.Text();
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(MatchesReferenceImage("IMGUI/guitext_player.png", frame.data(), width, height, 8));
}
} // namespace GUITextGame
