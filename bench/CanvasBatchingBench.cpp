// Rebuilding and batching a canvas of 1,000 quads with two textures (no
// drawing): the element list rebuilt from the hierarchy, every renderer's
// element written, depth sorting, batches and the "BatchedMesh" filled;
// the same canvas re-batched after one quad's colour changed (what a frame
// with one changed graphic costs); and a world canvas of it handed to the
// render loop as one-frame renderers.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"

#include <benchmark/benchmark.h>

namespace
{
// Three benchmarks share the ThousandQuads fixture, and each builds its own, so the engine starts
// and the canvas is filled before the timed loop, and clean-up runs when the benchmark returns.
// The fixture ends its set-up with one batching pass, which keeps first-time work out of the
// loops. The loops then differ in what they disturb: the hierarchy flag, one quad's colour, or
// nothing but the hand-over to the scene. The overlay mode serves the two batching loops and the
// world mode the submission loop.
Velmo::GameObject* MakeUIObject(const char* name)
{
    Velmo::GameObject* go = Object::Produce<Velmo::GameObject>(kMemBaseObjectId);
    go->Reset();
    go->SetName(name);
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    go->Activate();
    AddComponentUnchecked(*go, Transform::kClassID, nullptr, nullptr);
    AddComponent(*go, UI::RectTransform::kClassID, nullptr, nullptr);
    return go;
}

struct ThousandQuads
{
    UI::Canvas* canvas = nullptr;
    UI::CanvasRenderer* first = nullptr;

    explicit ThousandQuads(int renderMode)
    {
        SetCurrentThreadAsMainThread();
        Object::StaticInitialize();
        InitializeEngine();
        Velmo::GameObject* root = MakeUIObject("Canvas");
        canvas = static_cast<UI::Canvas*>(AddComponent(*root, UI::Canvas::kClassID, nullptr, nullptr));
        // The render mode is set while the canvas is disabled, so enabling it afterwards starts it
        // in the chosen mode.
        canvas->SetEnabled(false);
        canvas->SetRenderMode(renderMode);
        canvas->SetEnabled(true);
        Material* material = Material::Create();
        Texture2D* textures[2];
        for (Texture2D*& t : textures)
        {
            t = Object::Produce<Texture2D>(kMemBaseObjectId);
            t->Reset();
        }
        for (int i = 0; i < 1000; ++i)
        {
            Velmo::GameObject* go = MakeUIObject("Quad");
            go->GetTransform()->SetParent(root->GetTransform(), kLocalPositionStays);
            auto* r = static_cast<UI::CanvasRenderer*>(
                AddComponent(*go, UI::CanvasRenderer::kClassID, nullptr, nullptr));
            UI::UIVertex v[4] = {};
            // Quads are 8 units wide on a pitch of 10, so none overlap. There are 32 to a row: i =
            // 33 lands at (10, 10), and the last row holds only quads 992 to 999.
            const float x = float(i % 32) * 10, y = float(i / 32) * 10;
            const Vector3f corners[4] = {{x, y, 0}, {x, y + 8, 0}, {x + 8, y + 8, 0}, {x + 8, y, 0}};
            for (int k = 0; k < 4; ++k)
            {
                v[k].position = corners[k];
                v[k].color = ColorRGBA32(255, 255, 255, 255);
            }
            r->SetVertices(v, 4);
            // The texture changes with the row, not with the quad: 0 to 31 take the first texture,
            // 32 to 63 the second, and so on, all with one material.
            r->SetMaterial(material, textures[(i / 32) % 2]);
            if (first == nullptr)
                first = r;
        }
        canvas->UpdateBatches();
    }
    ~ThousandQuads() { CleanupEngine(); }
};

void BM_CanvasRebuildAndBatch1000Quads(benchmark::State& state)
{
    ThousandQuads quads(UI::kRenderModeOverlay);
    for (auto _ : state)
    {
        // What a change of the hierarchy costs: everything from scratch.
        quads.canvas->SetHierarchyDirty();
        quads.canvas->UpdateBatches();
        benchmark::DoNotOptimize(quads.canvas->GetBatchCount());
    }
    state.counters["batches"] = quads.canvas->GetBatchCount();
}

void BM_CanvasRebatchAfterOneColourChange(benchmark::State& state)
{
    ThousandQuads quads(UI::kRenderModeOverlay);
    int step = 0;
    for (auto _ : state)
    {
        // The alpha alternates between 0.5 and 1.0, beginning with 0.5, so every iteration sets a
        // colour that differs from the one before it.
        quads.first->SetColor(ColorRGBAf(1, 1, 1, (step++ % 2) ? 1.0f : 0.5f));
        quads.canvas->UpdateBatches();
        benchmark::DoNotOptimize(quads.canvas->GetBatchCount());
    }
    state.counters["batches"] = quads.canvas->GetBatchCount();
}

void BM_WorldCanvasSubmission(benchmark::State& state)
{
    ThousandQuads quads(UI::kRenderModeWorldSpace);
    for (auto _ : state)
    {
        int counter = 0;
        quads.canvas->AddIntermediateRenderers(nullptr, counter, false);
        // Emptying the scene's list in each iteration stops renderers from piling up over the run;
        // the cost of clearing is part of the measured time.
        GetSceneIntermediateRenderers().Clear(0);
        benchmark::DoNotOptimize(counter);
    }
}
BENCHMARK(BM_CanvasRebuildAndBatch1000Quads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRebatchAfterOneColourChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldCanvasSubmission)->Unit(benchmark::kMicrosecond);
} // namespace
