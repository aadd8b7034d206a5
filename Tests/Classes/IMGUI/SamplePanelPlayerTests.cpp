// The sample's GUI panel through the whole player: a replay taps the map
// size field, deletes its "7", types "12" and Return on the on-screen keyboard, taps the
// sound toggle, picks a tool in the grid, drags the zoom slider and pages
// the stage list; the values line shows the result and the presented frame
// is compared with Tests/Fixtures/IMGUI/sample_panel.png (regenerate with
// VELMO_UPDATE_REFERENCES=1 and look at it).
#include "Game/Sample/SamplePanel.h"
#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

namespace
{
std::string g_SamplePanelError;
int32_t g_PanelID = 0;

std::string Utf8(System::String* s)
{
    if (s == nullptr)
        return "<null>";
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    return std::string(out.data());
}

// What the panel held at the last repaint.
struct Seen
{
    std::string mapSize, summary;
    bool sound = false;
    int32_t tool = -1;
    float zoom = 0, scroll = -1;
} g_Seen;
} // namespace

namespace SamplePanelTest
{
// Reads the panel's values after it drew, in every repaint.
struct Watcher : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Watcher);
    void OnGUI()
    {
        if (VelmoEngine::Event::get_current()->get_type() != VelmoEngine::EventType::Repaint)
            return;
        auto* script = dynamic_cast<::ScriptBehaviour*>(::Object::FindLoadedObject(g_PanelID));
        auto* panel = script != nullptr ? static_cast<Sample::SamplePanel*>(script->GetInstance()) : nullptr;
        if (panel == nullptr)
            return;
        g_Seen.mapSize = Utf8(panel->mapSize);
        g_Seen.summary = Utf8(panel->Summary());
        g_Seen.sound = panel->sound;
        g_Seen.tool = panel->tool;
        g_Seen.zoom = panel->zoom;
        g_Seen.scroll = panel->stagesScroll.y;
    }
};
} // namespace SamplePanelTest

NABRIX_DEFINE_CLASS(SamplePanelTest::Watcher, VelmoEngine::ScriptBehaviour, "SamplePanelTest", "", "Watcher")
{
    b.Method<&SamplePanelTest::Watcher::OnGUI>("OnGUI", nabrix::kMethodAttrPrivate);
}

namespace
{
void LoadPanelLevel()
{
    Velmo::GameObject* go = CreateGameObject("Panel", "Transform", nullptr);
    std::string error;
    Velmo::Component* panel =
        AddComponent(*go, kClassIDScriptBehaviour, Sample::SamplePanel::StaticClass(), &error);
    g_SamplePanelError += error;
    g_PanelID = panel != nullptr ? panel->GetInstanceID() : 0;
    // Drawn after the panel: without automatic layout, in list order.
    AddComponent(*go, kClassIDScriptBehaviour, SamplePanelTest::Watcher::StaticClass(), &error);
    g_SamplePanelError += error;
}

class SamplePanelPlayerTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadPanelLevel;
        g_SamplePanelError.clear();
        g_PanelID = 0;
        g_Seen = Seen{};
    }
};

TEST_F(SamplePanelPlayerTest, TypingTappingDraggingAndPagingShowInTheValuesAndTheFrame)
{
    // Points of the 375 x 667 screen; the panel's pixels are twice these.
    UseReplay("3 down 0 180 175\n" // the map size field
              "4 up 0 180 175\n"
              "6 key backspace\n" // the keyboard opens on "7"
              "6 text \"12\"\n"
              "7 key return\n"
              "9 down 0 290 175\n" // the sound toggle
              "10 up 0 290 175\n"
              "12 down 0 60 255\n" // "Trap", the grid's second row
              "13 up 0 60 255\n"
              "15 down 0 111 302\n" // the zoom slider's thumb at 1 ...
              "16 move 0 160 302\n"
              "17 move 0 212 302\n" // ... dragged 101 points right
              "18 up 0 212 302\n"
              "20 down 0 344 440\n" // the stage list's trough below its thumb, in one
              "20 up 0 344 440\n"); // frame: one page, no repeat
    Host().SetFrameLimit(24);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_SamplePanelError, "");
    EXPECT_EQ(g_Seen.mapSize, "12") << log.Text();
    EXPECT_TRUE(g_Seen.sound);
    EXPECT_EQ(g_Seen.tool, 3);
    EXPECT_GT(g_Seen.zoom, 2.0f);
    EXPECT_LT(g_Seen.zoom, 2.6f);
    EXPECT_EQ(g_Seen.scroll, 234.0f) << "the trough tap paged the list by 0.9 of its height";
    EXPECT_EQ(g_Seen.summary.substr(0, 30), "size 12, sound on, Trap, zoom ");
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(MatchesReferenceImage("IMGUI/sample_panel.png", frame.data(), width, height, 8));
    FlushTextMeshCache();
}
} // namespace
