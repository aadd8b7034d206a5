// libFuzzer target: one stored sprite, sprite renderer or line renderer
// record (the last byte picks which) read into a fresh object, awakened and
// used as drawing uses it: a sprite's texture coordinates, bounds, padding
// and texture rectangles, its mesh drawn through a sprite renderer; a line's
// bounds and camera strip. Built only with -DVELMO_FUZZ=ON; run it with
// scripts/fuzz Sprite.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void Exercise(Sprite& sprite)
{
    sprite.AwakeAfterLoad(kDidLoadFromDisk);
    const SpriteRenderData& rd = sprite.GetRenderData();
    if (rd.indices.size() % 3 != 0)
        std::abort(); // a loaded sprite holds whole triangles
    for (uint16_t index : rd.indices)
        if (index >= rd.vertices.size())
            std::abort(); // ... and never indexes past its vertices
    sprite.GetBounds(Vector2f(0, 0));
    sprite.GetPadding();
    sprite.GetOuterUV();
    sprite.GetInnerUV();
    std::vector<std::vector<Vector2f>> outlines;
    sprite.GenerateOutline(200, 1, outlines, -1, 0.25f);
}

void Exercise(LineRenderer& line)
{
    line.AwakeAfterLoad(kDidLoadFromDisk);
    line.GetWorldAABB();
    const int count = line.GetVertexCount();
    if (count >= 2 && count <= 4096)
    {
        std::vector<LineStripVertex> strip(size_t(count) * 2);
        LineRenderer::BuildStrip(line.GetParameters(), line.GetPositions().data(), count, strip.data());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = []
    {
        SetLogRedirectCallback(&DiscardFuzzLogText);
        SetCurrentThreadAsMainThread();
        Object::StaticInitialize();
        return InitializeEngine();
    }();
    (void)started;
    if (size < 1)
        return 0;
    // The last byte picks the class; the rest is its stream.
    switch (data[size - 1] % 3)
    {
    case 0:
    {
        Sprite* sprite = Object::Produce<Sprite>(kMemBaseObject);
        ReadObjectFromBytes(*sprite, StreamBytes(data, data + size - 1));
        Exercise(*sprite);
        // Drawn through a renderer: bounds and the texture properties.
        SpriteRenderer* renderer = static_cast<SpriteRenderer*>(
            Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
        renderer->SetSprite(PPtr<Sprite>(sprite));
        int indices = 0, vertices = 0;
        renderer->GetGeometrySize(indices, vertices);
        Object::Delete(renderer);
        Object::Delete(sprite);
        break;
    }
    case 1:
    {
        SpriteRenderer* renderer = static_cast<SpriteRenderer*>(
            Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
        ReadObjectFromBytes(*renderer, StreamBytes(data, data + size - 1));
        renderer->RefreshSpriteProperties();
        int indices = 0, vertices = 0;
        renderer->GetGeometrySize(indices, vertices);
        Object::Delete(renderer);
        break;
    }
    default:
    {
        LineRenderer* line = static_cast<LineRenderer*>(
            Object::Produce(LineRenderer::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
        ReadObjectFromBytes(*line, StreamBytes(data, data + size - 1));
        Exercise(*line);
        Object::Delete(line);
        break;
    }
    }
    return 0;
}
