// What the managed UI rebuild costs per graphic when every graphic changes
// every frame: N images under one canvas, each given a new colour (so its
// vertices are dirty and it enters the rebuild queue), then the frame's
// will-render pass rebuilds them all. The per-graphic figure
// (s_per_graphic) should stay flat as N grows: the queue finds, adds and
// clears each element at a constant cost.
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Tests/Managed/VelmoEngine.UI/GraphicTestFixture.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// The UI tests' canvas fixture, driven by hand instead of by GoogleTest.
class RebuildScene : public GraphicTestFixture
{
public:
    explicit RebuildScene(int graphics)
    {
        SetUp();
        for (int i = 0; i < graphics; ++i)
            m_Images.push_back(MakeImage(("Image" + std::to_string(i)).c_str(), float(i % 64) * 4.0f,
                                         float(i / 64 % 48) * 4.0f, 4.0f, 4.0f));
        // Counts the first image's geometry rebuilds: one per frame shows
        // the measured frames really rebuild.
        m_Spy = SpyOn(m_Images.front());
        WillRenderCanvases();
    }
    ~RebuildScene() override { TearDown(); }
    int Rebuilds() const { return m_Spy->geometryRebuilds; }
    void Frame(int frame)
    {
        const float shade = (frame & 1) ? 1.0f : 0.5f;
        for (VelmoEngine::UI::Image* image : m_Images)
            image->set_color(VelmoEngine::Color{shade, 1.0f, 1.0f, 1.0f});
        WillRenderCanvases();
    }

private:
    void TestBody() override {}
    // The engine keeps the images alive (their game objects hold them).
    std::vector<VelmoEngine::UI::Image*> m_Images;
    UITest::VertexSpy* m_Spy = nullptr;
};

void BM_RebuildEveryGraphicEveryFrame(benchmark::State& state)
{
    const int graphics = static_cast<int>(state.range(0));
    RebuildScene scene(graphics);
    int frame = 0;
    const int before = scene.Rebuilds();
    for (auto _ : state)
        scene.Frame(++frame);
    state.counters["graphics"] = graphics;
    state.counters["rebuilds_per_frame"] = double(scene.Rebuilds() - before) / double(frame);
    state.counters["s_per_graphic"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * graphics,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(BM_RebuildEveryGraphicEveryFrame)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
