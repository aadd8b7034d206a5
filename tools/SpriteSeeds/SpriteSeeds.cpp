// SpriteSeeds <folder>: writes stored sprite, sprite renderer and line
// renderer records, each after the byte that makes the sprite fuzz target
// read it as that class (0 sprite, 1 sprite renderer, 2 line renderer):
//   build/tools/SpriteSeeds/SpriteSeeds Tests/Fuzz/corpus/Sprite
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Serialises the object into memory blocks, copies them into one flat array behind the kind byte,
// and writes that array in a single call. The folder is not created here.
bool WriteRecord(const std::string& folder, const char* name, uint8_t kind, Object& object)
{
    BlockMemoryCacheWriter writer(kMemBaseObjectId);
    StreamWriteTransfer transfer;
    transfer.SetupWrite(writer);
    object.VirtualWrite(transfer);
    transfer.CompleteWriting();
    // One byte more than the record, for the kind in front; the copy below starts at index 1 and
    // is one byte shorter than the array to match.
    std::vector<uint8_t> bytes(writer.GetFileSize() + 1);
    bytes[0] = kind;
    MemoryCacherReadBlocks reader(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    ReadFileCache(reader, bytes.data() + 1, 0, bytes.size() - 1);
    if (!WriteBytesToFile(bytes.data(), bytes.size(), folder + "/" + name))
    {
        std::fprintf(stderr, "SpriteSeeds: could not write %s/%s\n", folder.c_str(), name);
        return false;
    }
    return true;
}

// Makes a sprite with fixed settings, so that only the size of its mesh varies. The caller owns it
// and must delete it.
Sprite* MakeSprite(int triangles)
{
    Sprite* sprite = Object::Produce<Sprite>(kMemBaseObject);
    sprite->Reset();
    sprite->SetName("seed");
    sprite->SetRect(Rectf(2, 4, 16, 8));
    sprite->SetOffset(Vector2f(-1, 2));
    sprite->SetBorder(Vector4f(1, 1, 2, 2));
    SpriteRenderData& rd = sprite->GetRenderDataForWriting();
    // Vertices lie on a grid four to a row, 0.1 apart. The triangles form a fan around vertex 0:
    // two of them use four vertices as (0, 1, 2) and (0, 2, 3). Zero triangles still leave two
    // vertices, with no indices.
    for (int i = 0; i < triangles + 2; ++i)
        rd.vertices.push_back({Vector3f(float(i % 4) * 0.1f, float(i / 4) * 0.1f, 0), Vector2f(0, 0)});
    for (int t = 0; t < triangles; ++t)
        rd.indices.insert(rd.indices.end(), {0, uint16_t(t + 1), uint16_t(t + 2)});
    // Narrower than the sprite's rect (14 against 16) and set in by 1, so the record holds a
    // picture that does not fill its sprite.
    rd.textureRect = Rectf(2, 4, 14, 8);
    rd.textureRectOffset = Vector2f(1, 0);
    rd.settingsRaw = kSpriteUVFromTransform | kSpritePacked;
    rd.uvTransform = Vector4f(100, 10, 100, 8);
    return sprite;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: SpriteSeeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    // The thread and the object system are set up before the engine starts, and all three before
    // the first object is made.
    SetCurrentThreadAsMainThread();
    Object::StaticInitialize();
    if (!InitializeEngine())
        return 1;
    bool ok = true;
    for (int triangles : {0, 1, 2, 5})
    {
        Sprite* sprite = MakeSprite(triangles);
        const std::string name = "sprite-" + std::to_string(triangles) + ".record";
        // After one failure the && skips every later write, but the objects are still made and
        // deleted and the engine is still shut down.
        ok = ok && WriteRecord(folder, name.c_str(), 0, *sprite);
        Object::Delete(sprite);
    }
    auto* renderer = static_cast<SpriteRenderer*>(
        Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
    renderer->SetMaterialCount(1);
    renderer->SetColor(ColorRGBAf(1, 0.5f, 0.25f, 1));
    renderer->SetSortingOrder(4);
    ok = ok && WriteRecord(folder, "sprite-renderer.record", 1, *renderer);
    Object::Delete(renderer);
    auto* line = static_cast<LineRenderer*>(
        Object::Produce(LineRenderer::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
    line->Reset();
    // The count comes first so that index 3, the last of the four, exists when its position is
    // set.
    line->SetVertexCount(4);
    line->SetPosition(3, Vector3f(1, 2, 3));
    line->SetWidth(0.5f, 2);
    ok = ok && WriteRecord(folder, "line-renderer.record", 2, *line);
    Object::Delete(line);
    CleanupEngine();
    return ok ? 0 : 1;
}
