// Rebuilding and batching a canvas of 1,000 quads with two textures (no
// drawing): the element list rebuilt from the hierarchy, every renderer's
// element written, depth sorting, batches and the "BatchedMesh" filled.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"

#include <benchmark/benchmark.h>

namespace
{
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

void BM_CanvasRebuildAndBatch1000Quads(benchmark::State& state)
{
    SetCurrentThreadAsMainThread();
    Object::StaticInitialize();
    InitializeEngine();
    Velmo::GameObject* root = MakeUIObject("Canvas");
    auto* canvas = static_cast<UI::Canvas*>(AddComponent(*root, UI::Canvas::kClassID, nullptr, nullptr));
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
        const float x = float(i % 32) * 10, y = float(i / 32) * 10;
        const Vector3f corners[4] = {{x, y, 0}, {x, y + 8, 0}, {x + 8, y + 8, 0}, {x + 8, y, 0}};
        for (int k = 0; k < 4; ++k)
        {
            v[k].position = corners[k];
            v[k].color = ColorRGBA32(255, 255, 255, 255);
        }
        r->SetVertices(v, 4);
        r->SetMaterial(material, textures[(i / 32) % 2]);
    }
    for (auto _ : state)
    {
        // What a change of the hierarchy costs: everything from scratch.
        canvas->SetHierarchyDirty();
        canvas->UpdateBatches();
        benchmark::DoNotOptimize(canvas->GetBatchCount());
    }
    state.counters["batches"] = canvas->GetBatchCount();
    CleanupEngine();
}
BENCHMARK(BM_CanvasRebuildAndBatch1000Quads)->Unit(benchmark::kMillisecond);
} // namespace
