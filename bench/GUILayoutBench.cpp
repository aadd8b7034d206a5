// What automatic layout costs: a panel of 300 buttons drawn by a script's
// OnGUI, once placed by GUILayout (rows of ten in horizontal groups, so each
// repaint also runs the Layout event and its sizing pass) and once with
// fixed rectangles, each frame being one repaint through the GUI manager.
// Styles measure and draw through a renderer that does nothing, so the
// figures are the GUI's own work. The layout panel should stay within 2.5
// times the fixed one.
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUILayout.h"
#include "Managed/VelmoEngine/GUILayoutUtility.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingFinalPass.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <benchmark/benchmark.h>
#include <gc.h>

#include <string>

namespace BenchGUI
{
constexpr int kControls = 300;
constexpr int kPerRow = 10;
System::String* g_Labels[kControls];

struct Panel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Panel);
    bool layout;
    void OnGUI()
    {
        using VelmoEngine::GUI;
        using VelmoEngine::GUILayout;
        if (!layout)
        {
            for (int i = 0; i < kControls; ++i)
            {
                VelmoEngine::Rect r{};
                r.Set(float(i % kPerRow) * 100.0f, float(i / kPerRow) * 24.0f, 96.0f, 20.0f);
                GUI::Button(r, g_Labels[i]);
            }
            return;
        }
        for (int row = 0; row < kControls / kPerRow; ++row)
        {
            GUILayout::BeginHorizontal(nullptr);
            for (int i = 0; i < kPerRow; ++i)
                GUILayout::Button(g_Labels[row * kPerRow + i], nullptr);
            GUILayout::EndHorizontal();
        }
    }
};
} // namespace BenchGUI

NABRIX_DEFINE_CLASS(BenchGUI::Panel, VelmoEngine::ScriptBehaviour, "Game", "Bench", "GUIPanel")
{
    b.Field<&BenchGUI::Panel::layout>("layout");
    b.Method<&BenchGUI::Panel::OnGUI>("OnGUI");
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
    explicit GUIScene(bool layout)
    {
        SetUp();
        SetGUIStyleRenderer(&m_Renderer);
        SetScreenManager(new ScreenManager());
        GetScreenManager()->SetCurrentResolution(1024, 768);
        for (int i = 0; i < BenchGUI::kControls; ++i)
            BenchGUI::g_Labels[i] = nabrix::StringNewUtf8(("Item " + std::to_string(i)).c_str());
        Velmo::GameObject* go = MakeGameObject("Panel");
        BenchGUI::Panel* panel = AddScript<BenchGUI::Panel>(*go);
        panel->layout = layout;
        dynamic_cast<::ScriptBehaviour*>(go->GetComponentAtIndex(go->GetComponentCount() - 1))
            ->SetUseGUILayout(layout);
    }
    ~GUIScene() override
    {
        DestroyGUIManager();
        SetGUIStyleRenderer(nullptr);
        TearDown();
    }
    void Repaint()
    {
        InputEvent e;
        e.type = kEventRepaint;
        GetGUIManager().DoGUIEvent(e, false);
    }
    void TestBody() override {}

private:
    NullRenderer m_Renderer;
};

void Run(benchmark::State& state, bool layout)
{
    GUIScene scene(layout);
    scene.Repaint();
    unsigned long gc0 = GC_get_gc_no();
    size_t b0 = GC_get_total_bytes();
    for (auto _ : state)
        scene.Repaint();
    state.counters["gcs"] = double(GC_get_gc_no() - gc0) / double(state.iterations());
    state.counters["bytes"] = double(GC_get_total_bytes() - b0) / double(state.iterations());
    state.counters["heap"] = double(GC_get_heap_size());
    state.SetItemsProcessed(state.iterations() * BenchGUI::kControls);
}

void BM_PanelFixedRects(benchmark::State& state)
{
    Run(state, false);
}
void BM_PanelGUILayout(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(BM_PanelFixedRects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelGUILayout)->Unit(benchmark::kMicrosecond);
} // namespace

// The process ends as a test program and the player do: the collector's
// final pass frees the native records (styles, offsets, events) that managed
// objects still own.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ScriptingRunFinalPass();
    return 0;
}
