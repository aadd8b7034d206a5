// What the immediate-mode GUI costs per control: a script's OnGUI of 100
// labels and 100 buttons with fixed rectangles, dispatched as one input event
// (a press outside every control) and as one repaint, through a renderer
// that draws nothing ("s_per_control"). Then the text the labels show with
// the default font: taken from the GUI's text mesh cache against laid out
// anew every time; the cached labels should be at least 10 times cheaper.
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/FontEngine.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/TextGenerator.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Scripting/ScriptingFinalPass.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ScriptTestFixture.h"
#include "tools/SerializedFileWriter/FontFileWriter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace BenchIMGUI
{
// The control benchmarks build a GUIScene, whose constructor starts the script fixture, installs a
// renderer that draws nothing, fills g_Texts and adds a Panel. Their loops then send one event at
// a time through Dispatch to the GUI manager, and the panel's OnGUI issues the controls. The text
// benchmarks need no scene: MakeFont starts the engine classes, and the same hundred strings go
// through GetTextMesh in one and through a TextGenerator in the other. Set-up stands before the
// timed loop and clean-up after it, so the figures cover dispatch or text work alone.
constexpr int kPairs = 100;
// Filled once by GUIScene before the panel is added, so OnGUI passes ready strings and the cost of
// making them stays out of the figures.
System::String* g_Texts[kPairs];

struct Panel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Panel);
    void OnGUI()
    {
        using VelmoEngine::GUI;
        for (int i = 0; i < kPairs; ++i)
        {
            // Ten columns 100 apart and ten rows 48 apart: i = 37 is column 7, row 3, so x = 700
            // and y = 144. The division must stay in integers, before the cast, or the rows would
            // slant.
            const float x = float(i % 10) * 100.0f, y = float(i / 10) * 48.0f;
            GUI::Label(VelmoEngine::Rect{x, y, 96.0f, 20.0f}, g_Texts[i]);
            // The label ends at y + 20 and the button covers y + 22 to y + 42, so with rows 48
            // apart no two rectangles overlap.
            GUI::Button(VelmoEngine::Rect{x, y + 22.0f, 96.0f, 20.0f}, g_Texts[i]);
        }
    }
};
} // namespace BenchIMGUI

NABRIX_DEFINE_CLASS(BenchIMGUI::Panel, VelmoEngine::ScriptBehaviour, "Game", "Bench", "IMGUIPanel")
{
    b.Method<&BenchIMGUI::Panel::OnGUI>("OnGUI");
}

namespace
{
class NullRenderer : public GUIStyleRenderer
{
public:
    bool TextureExists(int32_t) override { return false; }
    Vector2f GetTextureSize(int32_t) override { return Vector2f(0, 0); }
    Vector2f MeasureText(const GUIStyleRecord&, const std::u16string& text, float) override
    {
        // A fixed 8 units per UTF-16 unit keeps font work out of the control figures. "Item 42"
        // measures 56 x 16, which fits the 96 x 20 rectangles.
        return Vector2f(float(text.size()) * 8.0f, 16.0f);
    }
    float GetLineHeight(const GUIStyleRecord&) override { return 16.0f; }
    void SetClipRect(const Rectf&) override {}
    void DrawTexture(const Rectf&, int32_t, const RectOffset&, const ColorRGBAf&) override {}
    void DrawText(const GUIStyleRecord&, const Rectf&, const std::u16string&, float,
                  const ColorRGBAf&) override
    {
    }
};

class GUIScene : public ScriptTestFixture
{
public:
    GUIScene()
    {
        SetUp();
        // The renderer is a member of this object and is handed over by address, so the destructor
        // has to unset it before the member goes away.
        SetGUIStyleRenderer(&m_Renderer);
        SetScreenManager(new ScreenManager());
        GetScreenManager()->SetCurrentResolution(1024, 768);
        for (int i = 0; i < BenchIMGUI::kPairs; ++i)
            BenchIMGUI::g_Texts[i] = nabrix::StringNewUtf8(("Item " + std::to_string(i)).c_str());
        AddScript<BenchIMGUI::Panel>(*MakeGameObject("Panel"));
    }
    ~GUIScene() override
    {
        // The GUI manager goes while the renderer and the script fixture still stand; the fixture,
        // started first, is taken down last.
        DestroyGUIManager();
        SetGUIStyleRenderer(nullptr);
        TearDown();
    }
    void Dispatch(InputEventType type, bool input)
    {
        InputEvent e;
        e.type = type;
        // The grid's last button ends at 996 x 474, so a press at 2000 x 2000 lands on none of
        // them.
        e.mousePosition[0] = 2000;
        e.mousePosition[1] = 2000;
        GetGUIManager().DoGUIEvent(e, input);
    }
    // There is no test to run; the benchmarks drive the scene through Dispatch.
    void TestBody() override {}

private:
    NullRenderer m_Renderer;
};

void PerControl(benchmark::State& state, int64_t controls)
{
    state.SetItemsProcessed(state.iterations() * controls);
    // kIsRate divides the count by the elapsed time and kInvert turns the result over. 1,000
    // iterations of 200 controls in 0.1 s are 2,000,000 controls a second, shown as 0.5
    // microseconds per control.
    state.counters["s_per_control"] =
        benchmark::Counter(double(state.iterations()) * double(controls),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_OnGUIControlsInput(benchmark::State& state)
{
    GUIScene scene;
    // One event before timing, so that work done only for the first one is not measured.
    scene.Dispatch(kEventMouseDown, true);
    for (auto _ : state)
        scene.Dispatch(kEventMouseDown, true);
    PerControl(state, 2 * BenchIMGUI::kPairs);
}

void BM_OnGUIControlsRepaint(benchmark::State& state)
{
    GUIScene scene;
    scene.Dispatch(kEventRepaint, false);
    for (auto _ : state)
        scene.Dispatch(kEventRepaint, false);
    PerControl(state, 2 * BenchIMGUI::kPairs);
}

// The default font (Liberation Sans, dynamic, 16 px) on the engine classes
// as the text tests start them; null when missing.
Font* MakeFont(benchmark::State& state)
{
    SetCurrentThreadAsMainThread();
    StartAllEngineClasses();
    SetSystemFontFolders({});
    DynamicFontSource source;
    source.name = "Arial";
    std::string bytes;
    if (!ReadFileToString(bytes, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"))
    {
        // The failure path cleans up here, so a caller that gets null just returns; after success
        // the caller must call CleanupEngine itself.
        state.SkipWithError("Liberation Sans is not installed (scripts/setup)");
        CleanupEngine();
        return nullptr;
    }
    source.data.assign(bytes.begin(), bytes.end());
    std::string error;
    Font* font = CreateDynamicFontForWriting(source, error);
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    font->SetTexture(texture);
    font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    return font;
}

std::u16string Label(int i)
{
    // Widening byte by byte is right only because these texts are plain ASCII.
    const std::string text = "Item " + std::to_string(i);
    return std::u16string(text.begin(), text.end());
}

void BM_LabelTextCached(benchmark::State& state)
{
    Font* font = MakeFont(state);
    if (font == nullptr)
        return;
    std::u16string texts[BenchIMGUI::kPairs];
    for (int i = 0; i < BenchIMGUI::kPairs; ++i)
        texts[i] = Label(i);
    // The first pass meets texts the cache has not seen since the last flush; its cost is spread
    // over all iterations.
    for (auto _ : state)
        for (const std::u16string& text : texts)
            benchmark::DoNotOptimize(
                GetTextMesh(text, font, 0, 3, true, true, ColorRGBA32(255, 255, 255, 255), 0, 0, 4, 1, 0));
    state.SetItemsProcessed(state.iterations() * BenchIMGUI::kPairs);
    // Flushed while the font the meshes were made with is still there, before the engine classes
    // are cleaned up.
    FlushTextMeshCache();
    CleanupEngine();
}

void BM_LabelTextLaidOutAnew(benchmark::State& state)
{
    Font* font = MakeFont(state);
    if (font == nullptr)
        return;
    std::string texts[BenchIMGUI::kPairs];
    for (int i = 0; i < BenchIMGUI::kPairs; ++i)
        texts[i] = "Item " + std::to_string(i);
    TextGenerationSettings settings;
    settings.extents = Vector2f(0, 0);
    settings.richText = true;
    TextGenerator generator;
    for (auto _ : state)
        for (const std::string& text : texts)
        {
            // Neighbouring texts differ, also from "Item 99" back to "Item 0", so no call can
            // reuse the result of the one just before it.
            generator.Populate(text, font, settings);
            benchmark::DoNotOptimize(generator.vertices.data());
        }
    state.SetItemsProcessed(state.iterations() * BenchIMGUI::kPairs);
    CleanupEngine();
}

BENCHMARK(BM_OnGUIControlsInput)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnGUIControlsRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelTextCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelTextLaidOutAnew)->Unit(benchmark::kMicrosecond);
} // namespace

// The process ends as a test program and the player do: the collector's
// final pass frees the native records (styles, offsets, events) that managed
// objects still own.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows; anything left over ends the run before a
    // benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ScriptingRunFinalPass();
    return 0;
}
