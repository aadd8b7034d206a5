#include "Runtime/Meshes/BlendShapes.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSkinning.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr float kMinimumWeight = 0.0001f;
const char kAttributePrefix[] = "blendShape.";
const char kPathPrefix[] = "m_BlendShapeWeights.Array.data[";

inline void AddScaled(uint8_t* at, const Vector3f& delta, float weight)
{
    float v[3];
    std::memcpy(v, at, sizeof(v));
    v[0] += delta.x * weight;
    v[1] += delta.y * weight;
    v[2] += delta.z * weight;
    std::memcpy(at, v, sizeof(v));
}
} // namespace

void ApplyBlendShapeFrame(int frame, const BlendShapeData& data, const SkinningJobRecord& record, void* out,
                          float weight)
{
    if (!(weight > kMinimumWeight))
        return;
    if (weight > 1.0f)
        weight = 1.0f;
    if (frame < 0 || size_t(frame) >= data.shapes.size())
        return;
    const MeshBlendShape& shape = data.shapes[size_t(frame)];
    const bool normals = record.hasNormals && shape.hasNormals;
    const bool tangents = normals && record.hasTangents && shape.hasTangents;
    uint8_t* base = static_cast<uint8_t*>(out);
    const size_t end = size_t(shape.firstVertex) + size_t(shape.vertexCount);
    if (end > data.vertices.size())
        return;
    for (size_t i = shape.firstVertex; i < end; ++i)
    {
        const BlendShapeVertex& delta = data.vertices[i];
        if (int64_t(delta.index) >= int64_t(record.vertexCount))
            continue;
        uint8_t* vertex = base + size_t(delta.index) * size_t(record.sourceStride);
        AddScaled(vertex, delta.vertex, weight);
        if (normals)
            AddScaled(vertex + record.normalOffset, delta.normal, weight);
        if (tangents)
            AddScaled(vertex + record.tangentOffset, delta.tangent, weight);
    }
}

void BlendShapesIntoVertices(const SkinningJobRecord& record, void* out)
{
    std::memcpy(out, record.source, size_t(record.sourceStride) * size_t(record.vertexCount));
    const BlendShapeData* data = record.blendShapeData;
    if (data == nullptr || record.blendWeights == nullptr)
        return;
    const int channels = std::min<int>(record.blendShapeCount, int(data->channels.size()));
    for (int i = 0; i < channels; ++i)
    {
        const float w = record.blendWeights[i];
        if (!(w > kMinimumWeight))
            continue;
        const MeshBlendShapeChannel& channel = data->channels[size_t(i)];
        const int fi = channel.frameIndex, n = channel.frameCount;
        if (n <= 0 || fi < 0 || size_t(fi) + size_t(n) > data->fullWeights.size())
            continue;
        const float* full = data->fullWeights.data() + fi;
        if (w < full[0] || n == 1)
        {
            ApplyBlendShapeFrame(fi, *data, record, out, w / full[0]);
            continue;
        }
        // Beyond the last frame's full weight there is no frame pair: the
        // last frame applies fully, as a single frame caps at 1.
        if (w > full[n - 1])
        {
            ApplyBlendShapeFrame(fi + n - 1, *data, record, out, 1.0f);
            continue;
        }
        for (int j = 0; j + 1 < n; ++j)
        {
            if (full[j + 1] < w)
                continue;
            const float lo = full[j], hi = full[j + 1];
            const float t = (w - lo) / (hi - lo);
            ApplyBlendShapeFrame(fi + j, *data, record, out, 1.0f - t);
            ApplyBlendShapeFrame(fi + j + 1, *data, record, out, t);
            break;
        }
    }
}

namespace BlendShapeBinding
{
bool ParseAttribute(const char* attribute, int flags, uint32_t& outAttribute)
{
    const size_t prefix = sizeof(kAttributePrefix) - 1;
    if ((flags & 1) != 0 || attribute == nullptr || std::strncmp(attribute, kAttributePrefix, prefix) != 0)
        return false;
    outAttribute = ComputeNameCRC32(attribute + prefix);
    return true;
}

int Bind(Object* target, uint32_t attribute, int& outChannel)
{
    outChannel = -1;
    auto* renderer = ObjectCast<SkinnedMeshRenderer>(target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return -1;
    const int channel = mesh->GetBlendShapes().FindChannelByHash(attribute);
    if (channel < 0)
        return -1;
    outChannel = channel;
    return kBoundFloat;
}

float ReadFloat(Object* target, int channel)
{
    auto* renderer = ObjectCast<SkinnedMeshRenderer>(target);
    return renderer != nullptr ? renderer->ReadBlendShapeWeight(channel) : 0.0f;
}

void WriteFloat(Object* target, int channel, float value)
{
    if (auto* renderer = ObjectCast<SkinnedMeshRenderer>(target))
        renderer->WriteBlendShapeWeight(channel, value);
}

std::string AttributeFromPropertyPath(Object* target, const char* path)
{
    const size_t prefix = sizeof(kPathPrefix) - 1;
    if (path == nullptr || std::strncmp(path, kPathPrefix, prefix) != 0)
        return std::string();
    const char* digits = path + prefix;
    if (*digits < '0' || *digits > '9')
        return std::string();
    const unsigned long index = std::strtoul(digits, nullptr, 10);
    auto* renderer = ObjectCast<SkinnedMeshRenderer>(target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr || index >= mesh->GetBlendShapes().channels.size())
        return std::string();
    return std::string(kAttributePrefix) + mesh->GetBlendShapes().GetChannelName(int(index));
}

std::string PropertyPathFromBinding(int channel)
{
    return std::string(kPathPrefix) + std::to_string(channel) + "]";
}
} // namespace BlendShapeBinding
