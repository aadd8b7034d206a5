/*
 * Runs a mesh as kit cloth: it prepares the arrays the kit simulates in, holds the settings and
 * turns the results back into render vertices. SetupMeshBuffers fills the arrays and must run
 * before SetupClothDesc, which cooks them and hands the kit pointers to them. ProcessMeshData then
 * carries the kit's output, torn particles included, to the render side. Setters store a value and
 * pass it on if m_Cloth exists, while a pause count shared by SetEnabled and ChangePauseCount
 * decides whether the cloth may run.
 */
#include "Runtime/Physics/Cloth.h"

#include "Platform/PhysX/NxCloth.h"
#include "Platform/PhysX/NxCooking.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/XorShift128.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// One generator serves all cloth, so a cloth's random push depends on the draws made before it. It
// is seeded again after a level load, which makes the sequence start over.
XorShift128 g_ClothRandom = XorShift128::Seeded(1);

const char* const kClothGreaterThan0 = "value must be greater than 0";
const char* const kClothAtLeast0 = "value must be greater than or equal to 0";
const char* const kClothAtMost1 = "value must be smaller than or equal to 1";

// Channel values of mesh vertices, as plain arrays.
template <class T> bool ReadClothChannel(const Mesh& mesh, int channel, std::vector<T>& out)
{
    // False tells the caller to treat the channel as absent: it is missing, has a format not taken
    // here, or yields a count other than the vertex count. In the last case out is not empty, so
    // go by the result.
    const VertexData& data = mesh.GetVertexData();
    out.clear();
    if (!data.HasChannel(channel))
        return false;
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.format != kChannelFormatFloat &&
        !(std::is_same_v<T, ColorRGBA32> && info.format == kChannelFormatColor))
        return false;
    out.reserve(data.GetVertexCount());
    for (auto it = data.GetChannelIterator<T>(channel), end = data.GetChannelEnd<T>(channel); it != end; ++it)
        out.push_back(*it);
    return out.size() == data.GetVertexCount();
}

template <class T> void ResizeClothArray(LabeledArray<T>& array, size_t count)
{
    array.Resize(count, T(), false);
}

template <class T>
void FillClothChannel(LabeledArray<T>& array, const std::vector<T>& values, bool has, size_t capacity,
                      size_t count)
{
    // An empty array marks an absent channel, and ProcessMeshData skips it when it copies
    // attributes to torn vertices.
    if (!has)
    {
        array.ClearDealloc();
        return;
    }
    array.ClearDealloc();
    // Sized with room for tearing, while values exist for the first count entries. The capacity
    // must not be below count, as the copy checks just count and the source size.
    ResizeClothArray(array, capacity);
    std::memcpy(array.data(), values.data(), std::min(count, values.size()) * sizeof(T));
}
} // namespace

void ResetClothRandom()
{
    g_ClothRandom = XorShift128::Seeded(1);
}

float ClothRandomValue()
{
    return XorShift128::ToUnit(g_ClothRandom.Next());
}

Cloth::Cloth(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_BendingStiffness(0), m_StretchingStiffness(1), m_Damping(0), m_Thickness(0.2f),
      m_UseGravity(true), m_SelfCollision(false), m_ExternalAcceleration(0, 0, 0),
      m_RandomAcceleration(0, 0, 0)
{
}

Cloth::~Cloth()
{
    Cleanup();
    m_FixedUpdateNode.Unlink();
}

void Cloth::InitializeClass()
{
    // Unregistering first keeps a single registration if this runs twice.
    GetGlobalCallbacks().afterLevelLoaded.Unregister(&ResetClothRandom);
    GetGlobalCallbacks().afterLevelLoaded.Register(&ResetClothRandom);
}

void Cloth::CleanupClass()
{
    GetGlobalCallbacks().afterLevelLoaded.Unregister(&ResetClothRandom);
}

template <class TransferFunction> void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A pointer remap pass deals with object references, and the fields below hold none, so they
    // are compiled out for it.
    if constexpr (!requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
        transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
        transfer.Transfer(m_Damping, "m_Damping");
        transfer.Transfer(m_Thickness, "m_Thickness");
        transfer.Transfer(m_UseGravity, "m_UseGravity");
        transfer.Transfer(m_SelfCollision, "m_SelfCollision");
        transfer.Align();
        transfer.TransferWithTypeString(m_ExternalAcceleration, "m_ExternalAcceleration", Vector3f::kTypeName,
                                        0x200000);
        transfer.TransferWithTypeString(m_RandomAcceleration, "m_RandomAcceleration", Vector3f::kTypeName,
                                        0x200000);
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Cloth)
template void Cloth::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
template void Cloth::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void Cloth::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);
template void Cloth::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);

void Cloth::Reset()
{
    Super::Reset();
    m_BendingStiffness = 0;
    m_StretchingStiffness = 1;
    m_Damping = 0;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = m_RandomAcceleration = Vector3f(0, 0, 0);
}

void Cloth::AddToManager()
{
    GetFixedBehaviourManager()->AddBehaviour(m_FixedUpdateNode, -1);
}

void Cloth::RemoveFromManager()
{
    m_FixedUpdateNode.Unlink();
}

void Cloth::ApplyFlag(unsigned flag, bool on)
{
    if (m_Cloth == nullptr)
        return;
    // Read, changed and written back so that the kit cloth's other flags survive. Without a kit
    // cloth nothing is lost, as SetupClothDesc derives the flags from the fields.
    const NxU32 flags = m_Cloth->getFlags();
    m_Cloth->setFlags(on ? (flags | flag) : (flags & ~NxU32(flag)));
}

bool Cloth::SetChecked(float& field, float value)
{
    // An unchanged value asks for no wake-up, so setting the same number repeatedly does not keep
    // the cloth from resting. The wake itself waits for FixedUpdate.
    const bool changed = field != value;
    field = value;
    if (changed)
        m_WakePending = true;
    return changed;
}

void Cloth::SetThickness(float value)
{
    if (value <= 0)
    {
        ErrorString(kClothGreaterThan0);
        value = 0;
    }
    SetChecked(m_Thickness, value);
    if (m_Cloth != nullptr)
    {
        m_Cloth->setThickness(value);
        m_Cloth->setSelfCollisionThickness(value);
    }
}

void Cloth::SetBendingStiffness(float value)
{
    if (value < 0)
    {
        ErrorString(kClothAtLeast0);
        value = 0;
    }
    else if (value > 1)
    {
        ErrorString(kClothAtMost1);
        value = 1;
    }
    SetChecked(m_BendingStiffness, value);
    if (m_Cloth != nullptr)
    {
        // Zero is expressed by switching the flag off and is not passed on as a stiffness.
        // SetDamping works the same way.
        if (value > 0)
            m_Cloth->setBendingStiffness(value);
        ApplyFlag(NX_CLF_BENDING, value > 0);
    }
}

void Cloth::SetStretchingStiffness(float value)
{
    if (value <= 0)
    {
        ErrorString(kClothGreaterThan0);
        value = 0;
    }
    else if (value > 1)
    {
        ErrorString(kClothAtMost1);
        value = 1;
    }
    SetChecked(m_StretchingStiffness, value);
    if (m_Cloth != nullptr)
        m_Cloth->setStretchingStiffness(value);
}

void Cloth::SetDamping(float value)
{
    if (value < 0)
    {
        ErrorString(kClothAtLeast0);
        value = 0;
    }
    else if (value > 1)
    {
        ErrorString(kClothAtMost1);
        value = 1;
    }
    SetChecked(m_Damping, value);
    if (m_Cloth != nullptr)
    {
        if (value > 0)
            m_Cloth->setDampingCoefficient(value);
        ApplyFlag(NX_CLF_DAMPING, value > 0);
    }
}

void Cloth::SetUseGravity(bool value)
{
    // The flag below is written even when the value is unchanged, which lets AwakeAfterLoad push a
    // loaded field through this setter.
    if (m_UseGravity != value)
        m_WakePending = true;
    m_UseGravity = value;
    ApplyFlag(NX_CLF_GRAVITY, value);
}

void Cloth::SetSelfCollision(bool value)
{
    if (m_SelfCollision != value)
        m_WakePending = true;
    m_SelfCollision = value;
    ApplyFlag(NX_CLF_SELFCOLLISION, value);
}

void Cloth::FixedUpdate()
{
    if (m_Cloth != nullptr)
    {
        Vector3f r;
        float* axes[3] = {&r.x, &r.y, &r.z};
        const float amplitude[3] = {m_RandomAcceleration.x, m_RandomAcceleration.y, m_RandomAcceleration.z};
        for (int i = 0; i < 3; ++i)
        {
            // The result runs from the amplitude at u = 0 to its negative at u = 1: amplitude 2
            // and u = 0.25 give 1.5 - 0.5 = 1. A number is drawn even for a zero amplitude, so a
            // live cloth advances the shared sequence by three per step.
            const float u = ClothRandomValue();
            *axes[i] = amplitude[i] * (1 - u) - amplitude[i] * u;
        }
        const Vector3f e = m_ExternalAcceleration + r;
        m_Cloth->setExternalAcceleration(NxVec3(e.x, e.y, e.z));
        // Paused cloth must stay asleep, so the request is not served then. It is still cleared
        // below, since Resume does its own waking.
        if (m_WakePending && !m_Paused)
            m_Cloth->wakeUp(0.4f);
    }
    m_WakePending = false;
}

void Cloth::Pause()
{
    // m_Paused is set just when this call put the cloth to sleep, so Resume does not wake cloth
    // that had already come to rest.
    if (m_Cloth != nullptr && !m_Cloth->isSleeping())
    {
        m_Paused = true;
        m_Cloth->putToSleep();
    }
}

void Cloth::Resume()
{
    if (m_Paused)
    {
        m_Paused = false;
        if (m_Cloth != nullptr)
            m_Cloth->wakeUp(0.4f);
    }
}

void Cloth::ChangePauseCount(bool add)
{
    // Pauses nest: from 0, two adds and one removal leave 1 and the cloth still paused, and the
    // second removal resumes it. Counting goes on without a kit cloth, so AwakeAfterLoad can pause
    // one made later.
    m_PauseCount += add ? 1 : -1;
    if (m_Cloth != nullptr)
    {
        if (m_PauseCount != 0)
            Pause();
        else
            Resume();
    }
}

void Cloth::SetEnabled(bool enabled)
{
    // A repeated value must not reach the count, or enabling twice would cancel a pause held
    // through ChangePauseCount.
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    m_PauseCount += enabled ? -1 : 1;
    if (m_Cloth != nullptr)
    {
        if (m_PauseCount != 0)
            Pause();
        else
            Resume();
    }
}

void Cloth::AwakeAfterLoad(int awakeMode)
{
    if (m_Cloth != nullptr)
    {
        // Loading writes the fields directly, so each goes through its setter here to be clamped
        // and passed to the existing kit cloth.
        SetThickness(m_Thickness);
        SetBendingStiffness(m_BendingStiffness);
        SetStretchingStiffness(m_StretchingStiffness);
        SetDamping(m_Damping);
        SetUseGravity(m_UseGravity);
        SetSelfCollision(m_SelfCollision);
    }
    Super::AwakeAfterLoad(awakeMode);
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActiveInHierarchy())
    {
        if (m_Cloth != nullptr)
            m_WakePending = true;
        else
            Create();
    }
    else
        Cleanup();
    // Comes after Create because Pause does nothing without a kit cloth.
    if (!GetEnabled() || m_PauseCount != 0)
        Pause();
}

void Cloth::Cleanup()
{
    if (m_Cloth != nullptr)
    {
        // Fetched first, since a released cloth can no longer be asked for it. The mesh is
        // released after the cloth that uses it.
        NxClothMesh* mesh = m_Cloth->getClothMesh();
        m_ClothScene->releaseCloth(*m_Cloth);
        if (NxPhysicsSDK* sdk = GetPhysicsSDK(); sdk != nullptr && mesh != nullptr)
            sdk->releaseClothMesh(*mesh);
        m_Cloth = nullptr;
        m_ClothScene = nullptr;
    }
    // A zero m_NumKitVertices also keeps an old torn size from enlarging the next buffers in
    // SetupMeshBuffers. The arrays themselves stay allocated.
    m_NumVertices = m_NumKitVertices = m_NumRenderVertices = 0;
    m_NumIndices = m_NumKitIndices = m_NumRenderIndices = 0;
}

void Cloth::Deactivate(int operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

bool Cloth::SetupMeshBuffers(bool worldSpace, bool skinned, int f)
{
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
        return false;
    // Yields the particles, their triangles and, in m_Remap, the particle of each mesh vertex. The
    // code below relies on the first n mesh vertices being the ones the particles stand for, so
    // that particle k can take the attributes of mesh vertex k.
    if (!ExtractCollisionMeshData(*mesh, m_Vertices, m_Indices, m_Remap))
        return false;
    const uint32_t n = uint32_t(m_Vertices.size());
    const uint32_t m = uint32_t(m_Indices.size());
    const uint32_t meshCount = mesh->GetVertexCount();
    if (meshCount > kClothMaxParticles + 1)
    {
        ErrorStringObject("Cloth mesh has too many vertices", mesh->GetInstanceID());
        return false;
    }
    m_NumVertices = n;
    m_NumIndices = m;

    std::vector<Vector2f> uv0, uv1;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents;
    const bool hasUV0 = ReadClothChannel(*mesh, kVertexChannelTexCoord0, uv0);
    const bool hasUV1 = ReadClothChannel(*mesh, kVertexChannelTexCoord1, uv1);
    const bool hasColors = ReadClothChannel(*mesh, kVertexChannelColor, colors);
    const bool hasNormals = ReadClothChannel(*mesh, kVertexChannelNormal, normals);
    const bool hasTangents = ReadClothChannel(*mesh, kVertexChannelTangent, tangents);

    bool separate = skinned;
    if (!skinned)
    {
        for (uint32_t i = n; i < meshCount && !separate; ++i)
        {
            // Vertex i was folded onto particle k. If their texture coordinates or colours differ,
            // as on a UV seam, one render vertex cannot carry both, so the mesh's own vertices are
            // kept for drawing. Normals and tangents are not compared, so a hard edge alone does
            // not separate them.
            const uint32_t k = m_Remap[i];
            separate = (hasUV0 && std::memcmp(&uv0[k], &uv0[i], sizeof(Vector2f)) != 0) ||
                       (hasUV1 && std::memcmp(&uv1[k], &uv1[i], sizeof(Vector2f)) != 0) ||
                       (hasColors && std::memcmp(&colors[k], &colors[i], 4) != 0);
            // Equal bytes with unequal values means NaN, which thereby counts as a seam too.
            if (hasUV0 && !separate)
                separate = uv0[k].x != uv0[i].x || uv0[k].y != uv0[i].y;
        }
        // An empty m_Remap later tells ProcessMeshData that particle and render vertex share one
        // number.
        if (!separate)
            m_Remap.ClearDealloc();
    }

    // Room for tearing: f times the particles, but never more than 16-bit
    // indices can number, for the particles and for the render vertices
    // (each torn particle becomes a render vertex of its own).
    const uint32_t renderBase = separate && !skinned ? meshCount : n;
    // With n = 100 and f = 3 this asks for 200 spare particles; f of 1 or less asks for none.
    uint32_t extra = uint32_t(std::max(f - 1, 0)) * n;
    const uint32_t limit = kClothMaxParticles + 1;
    // The comparison guards an unsigned subtraction, which would wrap to a huge number if
    // renderBase were above limit.
    extra = std::min(extra, limit > renderBase ? limit - renderBase : 0u);
    uint32_t capacity = std::max({n, m_NumKitVertices, n + extra});
    capacity = std::min(capacity, std::max(n, limit));
    ResizeClothArray(m_Vertices, capacity);
    ResizeClothArray(m_Normals, capacity);
    const size_t indexCapacity = std::max<size_t>(m, size_t(std::max(f, 1)) * m);
    m_Indices.Resize(indexCapacity, 0, false);
    // The kit notes here which particle a torn one split from. With f below 2 the array stays
    // empty, and FillMeshData then offers the kit no parent buffer.
    if (f >= 2)
    {
        m_ParentIndices.ClearDealloc();
        m_ParentIndices.Resize(capacity, 0, false);
    }
    else
        m_ParentIndices.ClearDealloc();

    size_t renderCapacity = capacity;
    if (separate && !skinned)
    {
        std::vector<uint32_t> own;
        mesh->GetTriangles(own);
        m_RenderIndices.ClearDealloc();
        m_RenderIndices.Resize(own.size() + size_t(m) * size_t(std::max(f - 1, 0)), 0, false);
        for (size_t i = 0; i < own.size(); ++i)
            m_RenderIndices[i] = uint16_t(own[i]);
        m_NumRenderIndices = uint32_t(own.size());
        // Remembers the particle indices as they are before any tearing. FollowChangedTriangles
        // finds changed triangles by comparing against this copy.
        m_FollowedIndices.assign(m_Indices.begin(),
                                 m_Indices.begin() + std::min<size_t>(m, m_Indices.size()));
        renderCapacity = size_t(meshCount) + extra;
        m_RenderVertices.ClearDealloc();
        ResizeClothArray(m_RenderVertices, renderCapacity);
        m_RenderNormals.ClearDealloc();
        ResizeClothArray(m_RenderNormals, renderCapacity);
        m_NumRenderVertices = meshCount;
        m_RenderVerticesSource = &m_RenderVertices;
        m_RenderNormalsSource = &m_RenderNormals;
        m_RenderIndicesSource = &m_RenderIndices;
    }
    else
    {
        m_RenderVertices.ClearDealloc();
        m_RenderNormals.ClearDealloc();
        m_RenderIndices.ClearDealloc();
        m_FollowedIndices.clear();
        // Both sides share the particle arrays here, so what the kit writes already is the render
        // data and needs no copying.
        m_RenderVerticesSource = &m_Vertices;
        m_RenderNormalsSource = &m_Normals;
        m_RenderIndicesSource = &m_Indices;
        m_NumRenderVertices = n;
        m_NumRenderIndices = m;
    }

    if (hasNormals)
    {
        // Several mesh vertices can share a particle, and the highest numbered one sets its
        // normal. With m_Remap {0, 1, 2, 0}, vertex 3 overwrites what vertex 0 gave particle 0.
        if (separate)
            for (uint32_t i = 0; i < meshCount; ++i)
                m_Normals[m_Remap[i]] = normals[i];
        else
            for (uint32_t k = 0; k < n; ++k)
                m_Normals[k] = normals[k];
    }
    else
    {
        WarningString("Cloth simulation requires normals!");
        for (size_t k = 0; k < m_Normals.size(); ++k)
            m_Normals[k] = Vector3f(0, 0, 0);
    }

    if (!skinned)
    {
        FillClothChannel(m_UV, uv0, hasUV0, renderCapacity, m_NumRenderVertices);
        FillClothChannel(m_UV1, uv1, hasUV1, renderCapacity, m_NumRenderVertices);
        FillClothChannel(m_Colors, colors, hasColors, renderCapacity, m_NumRenderVertices);
        FillClothChannel(m_Tangents, tangents, hasTangents, renderCapacity, m_NumRenderVertices);
    }

    if (worldSpace)
    {
        Transform& t = *GetGameObject().GetTransform();
        const Matrix4x4f toWorld = t.GetCachedLocalToWorldMatrix();
        const Matrix4x4f rotation = t.GetLocalToWorldMatrixNoScale();
        // Positions take the full matrix, while normals and tangents take the one without scale,
        // so that scaling does not stretch them.
        for (uint32_t k = 0; k < n; ++k)
            m_Vertices[k] = toWorld.MultiplyPoint3(m_Vertices[k]);
        if (hasNormals)
            for (uint32_t k = 0; k < n; ++k)
                m_Normals[k] = rotation.MultiplyVector3(m_Normals[k]);
        if (hasTangents)
            for (uint32_t i = 0; i < m_NumRenderVertices; ++i)
            {
                Vector4f& tg = m_Tangents[i];
                Vector3f v = rotation.MultiplyVector3(Vector3f(tg.x, tg.y, tg.z));
                const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
                // A tangent too short to normalise becomes zero instead of being divided by almost
                // nothing; w is left as it was.
                v = len > 1e-5f ? Vector3f(v.x / len, v.y / len, v.z / len) : Vector3f(0, 0, 0);
                tg.x = v.x;
                tg.y = v.y;
                tg.z = v.z;
            }
        m_NumKitVertices = n;
    }
    return true;
}

NxClothMesh* Cloth::CookClothMesh(bool tearable)
{
    NxClothMeshDesc desc;
    // Cooks the live counts, not the room kept for tearing. The strides are three floats, 12
    // bytes, and three 16-bit indices, 6 bytes.
    desc.numVertices = m_NumVertices;
    desc.numTriangles = m_NumIndices / 3;
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 6;
    desc.points = m_Vertices.data();
    desc.triangles = m_Indices.data();
    desc.flags = NX_MF_16_BIT_INDICES | (tearable ? NX_CLOTH_MESH_TEARABLE : 0);
    MemoryStream stream(nullptr, 0);
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr || !NxCookClothMesh(desc, stream))
    {
        ErrorString("Failed cooking cloth");
        return nullptr;
    }
    // Cooking leaves the stream at its end, so it is rewound before the SDK reads the same bytes
    // back.
    stream.SetPosition(0);
    return sdk->createClothMesh(stream);
}

void Cloth::FillMeshData(NxMeshData& data)
{
    // The kit writes its results straight into these arrays and counters, so they must not be
    // reallocated or freed while the kit cloth exists. The maximums are the allocated sizes, which
    // is what gives tearing its room.
    data.verticesPosBegin = m_Vertices.data();
    data.verticesNormalBegin = m_Normals.empty() ? nullptr : m_Normals.data();
    data.verticesPosByteStride = data.verticesNormalByteStride = 12;
    data.maxVertices = NxU32(m_Vertices.size());
    data.numVerticesPtr = &m_NumKitVertices;
    data.indicesBegin = m_Indices.data();
    data.indicesByteStride = 2;
    data.maxIndices = NxU32(m_Indices.size());
    data.numIndicesPtr = &m_NumKitIndices;
    data.flags = NX_MDF_16_BIT_INDICES;
    if (!m_ParentIndices.empty())
    {
        data.parentIndicesBegin = m_ParentIndices.data();
        data.parentIndicesByteStride = 2;
        data.maxParentIndices = NxU32(m_ParentIndices.size());
        data.numParentIndicesPtr = &m_NumKitParents;
    }
}

void Cloth::SetCommonDescDefaults(NxClothDesc& desc)
{
    desc = NxClothDesc();
}

void Cloth::SetupClothDesc(NxClothDesc& desc, bool tearable)
{
    FillMeshData(desc.meshData);
    desc.collisionGroup = NxCollisionGroup(GetGameObject().GetLayer());
    desc.clothMesh = CookClothMesh(tearable);
    desc.bendingStiffness = m_BendingStiffness;
    desc.stretchingStiffness = m_StretchingStiffness;
    desc.dampingCoefficient = m_Damping;
    desc.thickness = desc.selfCollisionThickness = m_Thickness;
    desc.userData = this;
    // Clears as well as sets, because the description's default flags may already contain some of
    // these bits.
    auto set = [&](NxU32 flag, bool on) { desc.flags = on ? (desc.flags | flag) : (desc.flags & ~flag); };
    set(NX_CLF_BENDING, m_BendingStiffness > 0);
    set(NX_CLF_DAMPING, m_Damping > 0);
    set(NX_CLF_GRAVITY, m_UseGravity);
    set(NX_CLF_SELFCOLLISION, m_SelfCollision);
}

void Cloth::FollowChangedTriangles()
{
    // The render indices number the render vertices, the simulation indices
    // the particles: a triangle the kit changed or added (tearing) is given
    // render vertices of the particles it now names; the others keep theirs
    // (on a seam the side they were drawn with).
    const uint32_t old = m_NumIndices;
    // Held at or above the count already followed, so triangles are added but not removed, then
    // cut to the size of m_Indices.
    const uint32_t count = std::min<uint32_t>(std::max(m_NumKitIndices, old), uint32_t(m_Indices.size()));
    bool changed = count > old;
    for (uint32_t j = 0; j < old && j < m_FollowedIndices.size() && !changed; ++j)
        changed = m_Indices[j] != m_FollowedIndices[j];
    if (changed)
    {
        // The reverse of m_Remap, where the lowest render vertex wins: {0, 1, 2, 0} gives particle
        // 0 render vertex 0, not 3. Torn particles are found because ProcessMeshData appends their
        // entries before it calls this.
        std::vector<int32_t> renderOf(m_Vertices.size(), -1);
        for (uint32_t i = 0; i < m_NumRenderVertices && i < m_Remap.size(); ++i)
            if (m_Remap[i] < renderOf.size() && renderOf[m_Remap[i]] < 0)
                renderOf[m_Remap[i]] = int32_t(i);
        auto render = [&](uint16_t particle)
        {
            return particle < renderOf.size() && renderOf[particle] >= 0 ? uint16_t(renderOf[particle])
                                                                         : uint16_t(0);
        };
        // Position j means the same triangle corner in both index arrays, so a changed corner is
        // replaced in place.
        for (uint32_t j = 0; j < old && j < m_FollowedIndices.size() && j < m_RenderIndices.size(); ++j)
            if (m_Indices[j] != m_FollowedIndices[j])
                m_RenderIndices[j] = render(m_Indices[j]);
        for (uint32_t i = old; i < count && m_NumRenderIndices + (i - old) < m_RenderIndices.size(); ++i)
            m_RenderIndices[m_NumRenderIndices + (i - old)] = render(m_Indices[i]);
        m_NumRenderIndices += count - old;
        m_NumIndices = count;
    }
    m_FollowedIndices.assign(m_Indices.begin(), m_Indices.begin() + count);
}

void Cloth::ProcessMeshData()
{
    const uint32_t n0 = m_NumVertices, n = m_NumKitVertices;
    if (n > n0)
    {
        const uint32_t k = n - n0;
        uint32_t d = n0;
        if (!m_Remap.empty())
        {
            // m_Remap has one entry per render vertex, so its size is the first free render slot.
            // With n0 = 100, 120 entries and n = 103, particles 100 to 102 become render vertices
            // 120 to 122; without a remap they take slots 100 to 102.
            d = uint32_t(m_Remap.size());
            for (uint32_t t = 0; t < k; ++t)
                m_Remap.PushBack(uint16_t(n0 + t));
        }
        auto copyFromParents = [&](auto& array)
        {
            if (array.empty())
                return;
            for (uint32_t t = 0; t < k; ++t)
            {
                const uint32_t from = n0 + t < m_ParentIndices.size() ? m_ParentIndices[n0 + t] : 0;
                if (d + t < array.size() && from < array.size())
                    array[d + t] = array[from];
            }
        };
        copyFromParents(m_UV);
        copyFromParents(m_UV1);
        copyFromParents(m_Colors);
        copyFromParents(m_Tangents);
        // Moves the baseline up, so the next call handles just the particles torn after this one.
        m_NumVertices = n;
        m_NumRenderVertices += k;
    }
    // Skinned cloth keeps a remap too but has m_Vertices as its render source, so the second test
    // sends it to the branch that updates the counts alone.
    if (!m_Remap.empty() && m_RenderVerticesSource == &m_RenderVertices)
    {
        const uint32_t count = std::min<uint32_t>(m_NumRenderVertices, uint32_t(m_RenderVertices.size()));
        for (uint32_t i = 0; i < count && i < m_Remap.size(); ++i)
        {
            m_RenderVertices[i] = m_Vertices[m_Remap[i]];
            m_RenderNormals[i] = m_Normals[m_Remap[i]];
        }
        FollowChangedTriangles();
    }
    else if (m_NumKitIndices > m_NumIndices)
        m_NumIndices = m_NumRenderIndices = m_NumKitIndices;
}

VELMO_CLASS_PREREGISTRATION(Cloth, Cloth::PreRegister(&Cloth::InitializeClass, nullptr, &Cloth::CleanupClass))
