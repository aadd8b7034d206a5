// The skinning, occlusion, halo and flare fuzz routine, shared by the fuzz
// target and the test that replays its found inputs.
#include "Tests/Support/SkinningAndOcclusionFuzzing.h"

#include "Platform/Umbra/Umbra.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/FlareManager.h"
#include "Runtime/Rendering/HaloManager.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Fills the object through its own VirtualRead, as if the bytes were its serialized data. The
// bytes are copied because the reader takes a pointer to a writable block.
void Read(Object& object, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    uint8_t* block = bytes.data();
    // The block size is kept at one or more, even for empty input.
    MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.empty() ? 1 : bytes.size());
    StreamReadTransfer transfer;
    transfer.SetupRead(reader, 0, bytes.size());
    object.VirtualRead(transfer);
    transfer.EndRead();
}

// Gives zero when fewer than four bytes remain or the value is not finite, so callers need no
// checks. With 10 bytes, offset 4 is read and offset 8 gives zero. The copy also allows unaligned
// offsets.
float FloatAt(const uint8_t* data, size_t size, size_t at)
{
    float value = 0.0f;
    if (at + 4 <= size)
        std::memcpy(&value, data + at, 4);
    return std::isfinite(value) ? value : 0.0f;
}

void ExerciseSceneSettings(const uint8_t* data, size_t size)
{
    auto* settings = Object::Produce<SceneSettings>(kMemBaseObjectId);
    Read(*settings, data, size);
    // The raw bytes as data too: the kit checks every count and size.
    settings->SetOcclusionBytes(std::vector<uint8_t>(data, data + size));
    // The scene finds its settings through this slot, so they must be in place before occlusion
    // begins.
    SetManagerInSlot(kSceneSettingsSlot, settings);
    std::vector<SceneNode> nodes(4);
    // Node i takes its position from bytes 12 * i to 12 * i + 11, so the last node uses bytes 36
    // to 47. Nodes beyond a short input sit at the origin.
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i].worldAABB = AABB(Vector3f(FloatAt(data, size, i * 12), FloatAt(data, size, i * 12 + 4),
                                           FloatAt(data, size, i * 12 + 8)),
                                  Vector3f(1, 1, 1));
    // The scene takes the data as the player's first camera would, and
    // culls a camera at a position the bytes give.
    RendererScene& scene = GetRendererScene();
    // Drops what an earlier input left in the scene, so that the next call takes the new data.
    scene.InvalidateOcclusion();
    BeginSceneOcclusion();
    CullingParameters parameters;
    parameters.position = Vector3f(FloatAt(data, size, 0), FloatAt(data, size, 4), FloatAt(data, size, 8));
    parameters.worldToClip.SetIdentity();
    parameters.cullingMask = ~0u;
    parameters.groups[kStaticSceneNodes].nodes = scene.GetStaticSceneNodes();
    parameters.groups[kStaticSceneNodes].count = scene.GetStaticObjectCount();
    parameters.groups[kDynamicSceneNodes].nodes = nodes.data();
    parameters.groups[kDynamicSceneNodes].count = int(nodes.size());
    CameraCullingOutput output;
    parameters.output = &output;
    // Input that gives the scene no occlusion data is culled by the frustum instead, and the check
    // below covers both ways.
    parameters.useOcclusionCulling = scene.GetOcclusionData() != nullptr;
    if (parameters.useOcclusionCulling)
        CullSceneOcclusion(parameters, output);
    else
        CullSceneFrustum(parameters, output);
    for (int g = 0; g < kCullingNodeGroupCount; ++g)
        if (output.visible[g].size() > size_t(parameters.groups[g].count))
            std::abort(); // culling only removes
    // The slot is emptied before the settings are deleted, so it does not keep a pointer to a
    // destroyed object.
    SetManagerInSlot(kSceneSettingsSlot, nullptr);
    Object::Delete(settings);
}

void ExerciseSkinnedRenderer(const uint8_t* data, size_t size)
{
    auto* renderer = Object::Produce<SkinnedMeshRenderer>(kMemBaseObjectId);
    Read(*renderer, data, size);
    // Starts below zero and does not ask how many weights the input gave, so reads and writes meet
    // indices out of range too.
    for (int i = -1; i < 4; ++i)
    {
        renderer->ReadBlendShapeWeight(i);
        renderer->WriteBlendShapeWeight(i, 1.0f);
    }
    renderer->CountActiveChannels();
    const int bones = renderer->GetBonesPerVertex();
    if (bones != 1 && bones != 2 && bones != 4)
        std::abort(); // the kernels exist for these only
    Object::Delete(renderer);
}

void ExerciseHalos(const uint8_t* data, size_t size)
{
    std::vector<HaloRecord> halos;
    // Each halo takes 20 bytes: 12 for the position, 4 for the size and 4 for the colour. An input
    // of 50 bytes gives two halos and leaves 10 bytes unused, and no more than 64 halos are made.
    for (size_t at = 0; at + 20 <= size && halos.size() < 64; at += 20)
    {
        HaloRecord halo;
        halo.position =
            Vector3f(FloatAt(data, size, at), FloatAt(data, size, at + 4), FloatAt(data, size, at + 8));
        halo.size = FloatAt(data, size, at + 12);
        std::memcpy(&halo.color, data + at + 16, 4);
        // The layers reuse the first colour byte.
        halo.layers = data[at + 16];
        halos.push_back(halo);
    }
    // Has room for the vertices of all halos, and the extra 24 bytes keep the buffer from being
    // empty when there are none.
    std::vector<uint8_t> out(halos.size() * HaloManager::kVerticesPerHalo * 24 + 24);
    Matrix4x4f view;
    view.SetIdentity();
    // Some halos may be left out, but the count can never exceed the number passed in.
    if (HaloManager::BuildHaloVertices(halos, view, 0xFFFFFFFFu, out.data()) > int(halos.size()))
        std::abort();
}

void ExerciseFlare(const uint8_t* data, size_t size)
{
    auto* flare = Object::Produce<FlareDefinition>(kMemBaseObjectId);
    Read(*flare, data, size);
    float hx = 0, hy = 0;
    flare->GetHalfTexel(hx, hy);
    for (const FlareElement& element : flare->GetElements())
    {
        // The image index comes straight from the input, and whatever it is the rectangle must
        // come out finite.
        const FlareImageRect r = ComputeFlareImageRect(flare->GetTextureLayout(), element.imageIndex, hx, hy);
        if (!(std::isfinite(r.uMin) && std::isfinite(r.uMax) && std::isfinite(r.vMin) &&
              std::isfinite(r.vMax)))
            std::abort();
    }
    Object::Delete(flare);
}
} // namespace

void FuzzSkinningAndOcclusion(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    // A last byte of 7, for example, leaves 3 and picks the flare.
    const uint8_t kind = data[size - 1] % 4;
    // The selecting byte is not part of the data. A single-byte input therefore runs its routine
    // on no data at all.
    --size;
    switch (kind)
    {
    case 0:
        ExerciseSceneSettings(data, size);
        break;
    case 1:
        ExerciseSkinnedRenderer(data, size);
        break;
    case 2:
        ExerciseHalos(data, size);
        break;
    default:
        ExerciseFlare(data, size);
        break;
    }
}
