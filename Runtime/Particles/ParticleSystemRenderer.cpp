/*
 * Turns the particles held by ParticleSystem objects into draws on the graphics device, as
 * view-space quads or as mesh copies. Render handles one renderer and DrawBatch a list of them;
 * both wait for the particle jobs, then count the drawn particles and reach DrawSystemParticles.
 * That method gathers, sorts and evaluates the particles, then hands them to DrawQuadRuns or
 * DrawMeshes, or writes quads into a chunk that DrawBatch shares between renderers. The mesh cache
 * is filled after loading and refilled lazily once a mesh deletion has been announced. The
 * device's view matrix is shared state, read at the start and put back after each quad draw.
 */
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/DynamicBatching.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The chunks requested with this mask are filled as ParticleQuadVertex, so the mask and that
// struct have to describe the same layout.
constexpr uint32_t kQuadChannels = (1u << kVertexChannelVertex) | (1u << kVertexChannelNormal) |
                                   (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0) |
                                   (1u << kVertexChannelTangent);

// The vertices asked for when drawing `particles` quads: room for the next
// power of two of particles, within the per-draw limit (what is written and
// drawn is still the exact count). The GLES 3 device lends every chunk from a
// pooled buffer that a later request reuses only if it fits and needs at least
// half of it; asked for exactly what each frame drew, a system that grows a
// little every frame (rain setting in) found every older buffer too small,
// took a new one each frame and left the pool holding dozens of them until
// they aged out. Rounded up, the room grows in doublings and the frames reuse
// the same few buffers.
int QuadChunkVertices(int particles)
{
    // For 300 particles room stops at 512, giving 2048 vertices. For 5000 it reaches 8192 and is
    // cut to 5333, giving 21332.
    int room = 1;
    while (room < particles && room < ParticleSystemRenderer::kMaxParticlesPerDraw)
        room *= 2;
    return std::min(room, ParticleSystemRenderer::kMaxParticlesPerDraw) * 4;
}

// Does no lookup here: passing null merely marks the cache stale, and the next cache access does
// the work.
void MeshDeletedMessage(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystemRenderer*>(receiver)->ForgetDeletedMesh(nullptr);
}

// The cast is unchecked, so this may be called for particle system renderers only.
int RenderModeOf(Renderer* renderer)
{
    return static_cast<ParticleSystemRenderer*>(renderer)->GetRenderMode();
}

// Null when there is no registry as well as when no camera is current; both drawing entry points
// return early on it.
Camera* CurrentCamera()
{
    CameraRegistry* registry = GetCameraRegistryPointer();
    return registry != nullptr ? registry->GetCurrentCamera() : nullptr;
}

// Walks the renderer-less descendants of a transform's children.
void CollectChildren(Transform* transform, std::vector<ParticleSystem*>& out)
{
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        Velmo::GameObject* go = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (go == nullptr)
            continue;
        ParticleSystem* system = go->QueryComponent<ParticleSystem>();
        // Skipping a child skips its whole subtree. A system below a plain object, or below a
        // child that has its own renderer, is therefore not collected here.
        if (system == nullptr || go->QueryComponent<ParticleSystemRenderer>() != nullptr)
            continue;
        // Added before the recursion, so a parent precedes its descendants in the list.
        out.push_back(system);
        CollectChildren(child, out);
    }
}

// Simulation space to world by position and rotation alone. Identity stands in when the system has
// no game object or transform.
Matrix4x4f LocalToWorldNoScale(ParticleSystem& system)
{
    Velmo::GameObject* go = system.GetGameObjectPtr();
    Transform* t = go != nullptr ? go->GetTransform() : nullptr;
    return t != nullptr ? t->GetLocalToWorldMatrixNoScale() : Matrix4x4f().SetIdentity();
}

// The sort of the drawn particles: keys ascending, then the storage
// permuted in place along its cycles, the render outputs with it.
void SortParticles(ParticleArrays& particles, ParticleRenderOutputs* outputs, int count, int mode,
                   const Matrix4x4f& matrix)
{
    struct Pair
    {
        int32_t index;
        int32_t key;
    };
    std::vector<Pair> pairs(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        float value;
        if (mode == ParticleSystemRenderer::kSortByDistance)
        {
            const Vector3f& p = particles.position[size_t(i)];
            // The z of the position after the matrix, without the translation: that would add the
            // same amount to each particle and leave the order as it is.
            value = matrix.Get(2, 0) * p.x + matrix.Get(2, 1) * p.y + matrix.Get(2, 2) * p.z;
        }
        else
        {
            // The age of the particle. Ages 1 and 3 give keys 40000 and 120000, so the oldest
            // comes last; negated they give -40000 and -120000, so the youngest does.
            value = particles.startLifetime[size_t(i)] - particles.lifetime[size_t(i)];
            if (mode == ParticleSystemRenderer::kSortYoungestLast)
                value = -value;
        }
        pairs[size_t(i)] = Pair{i, ParticleSystemRenderer::SortKey(value)};
    }
    // Integer keys keep the comparison a valid ordering even when a value was NaN. The sort is not
    // stable: particles with equal keys may come out in either order.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
    // rank[p] = position particle p takes.
    std::vector<int32_t> rank(pairs.size());
    for (size_t p = 0; p < pairs.size(); ++p)
        rank[size_t(pairs[p].index)] = int32_t(p);
    for (size_t i = 0; i < rank.size(); ++i)
    {
        // Each swap puts one particle in its final place, so the loop ends after at most count - 1
        // swaps in all. With keys 30, 10, 20 the ranks are 2, 0, 1; swapping entries 0 and 2, then
        // 0 and 1, leaves 10, 20, 30.
        while (rank[i] != int32_t(i))
        {
            const size_t j = size_t(rank[i]);
            std::swap(rank[i], rank[j]);
            particles.SwapParticles(i, j);
            if (outputs != nullptr)
                outputs->SwapEntries(i, j);
        }
    }
}
} // namespace

ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Super(kRendererParticleSystem, label, mode), m_MeshUsers{UserListNode(this), UserListNode(this),
                                                               UserListNode(this), UserListNode(this)}
{
    // Stays off until RefreshSceneNode finds a ParticleSystem on the same game object.
    m_IsRenderable = false;
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    // Unlinks the nodes from the meshes' user lists, which would otherwise still refer to this
    // renderer after it is gone.
    for (UserListNode& node : m_MeshUsers)
        node.Clear();
}

void ParticleSystemRenderer::InitializeClass()
{
    // Connects the class to the rest of the engine: the mesh deletion message, the batched draw
    // for this renderer type, and the render mode query.
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidModifyMeshDelete, &MeshDeletedMessage, 0);
    SetBatchDrawFunction(kRendererParticleSystem, &ParticleSystemRenderer::DrawBatch);
    SetParticleRenderModeFunction(&RenderModeOf);
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = kRenderBillboard;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    m_SortMode = kSortNone;
    // Zero means no mesh, and CacheMeshes skips such a slot. The cached pointers are not touched
    // here; they change when CacheMeshes runs.
    for (InstanceID& mesh : m_Meshes)
        mesh = 0;
    m_LocalBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that NaN fails it too and becomes 0, like a negative
    // size.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    m_NormalDirection = std::clamp(m_NormalDirection, 0.0f, 1.0f);
    // NaN passes through std::clamp unchanged, because its comparisons are false. It is the one
    // value unequal to itself, and this test replaces it with the default.
    if (!(m_NormalDirection == m_NormalDirection))
        m_NormalDirection = 1.0f;
}

void ParticleSystemRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Has to follow loading, since the cache is built from the mesh references that Transfer fills
    // in.
    CacheMeshes();
}

template <class TransferFunction> void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    // One name per slot, the first without a number. If kMaxMeshes grew without new names here,
    // the extra entries would be null pointers.
    static constexpr const char* kMeshNames[kMaxMeshes] = {"m_Mesh", "m_Mesh1", "m_Mesh2", "m_Mesh3"};
    Super::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_SortMode, "m_SortMode");
    for (int i = 0; i < kMaxMeshes; ++i)
        transfer.TransferPPtr(m_Meshes[i], kMeshNames[i], "PPtr<Mesh>");
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)
VELMO_CLASS_PREREGISTRATION(ParticleSystemRenderer,
                            ParticleSystemRenderer::PreRegister(&ParticleSystemRenderer::InitializeClass))

// ---- meshes ----

void ParticleSystemRenderer::CacheMeshes()
{
    // Counts the filled cache slots, which close up over unusable references: meshes A, none, B,
    // none are cached as A, B, null, null. The user nodes keep the reference's own slot, here 0
    // and 2.
    int cached = 0;
    for (int i = 0; i < kMaxMeshes; ++i)
    {
        m_CachedMeshes[i] = nullptr;
        m_MeshIndices[i].clear();
    }
    for (int i = 0; i < kMaxMeshes; ++i)
    {
        m_MeshUsers[i].Clear();
        if (m_Meshes[i] == 0)
            continue;
        PPtr<Mesh> reference;
        reference.SetInstanceID(m_Meshes[i]);
        Mesh* mesh = reference.Dereference();
        // A reference that resolves to nothing, or a mesh with any number of submeshes other than
        // one, takes no cache slot.
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
            continue;
        const SubMesh& sub = mesh->GetSubMesh(0);
        const uint16_t* indices = mesh->GetSubMeshIndexData(0);
        // Stays empty when there is no index data or the topology is neither of the two below. The
        // mesh still takes its slot and is counted, but DrawMeshes stops at an empty list.
        std::vector<uint16_t>& list = m_MeshIndices[cached];
        if (indices != nullptr && sub.topology == kMeshTopologyTriangles)
            list.assign(indices, indices + (sub.indexCount / 3) * 3);
        else if (indices != nullptr && sub.topology == kMeshTopologyTriangleStrip)
        {
            // The list must have its full size first, because the conversion writes straight into
            // its storage.
            list.resize(size_t(CountStripTriangles(indices, int(sub.indexCount))) * 3);
            ConvertStripToTriangleList(indices, int(sub.indexCount), list.data());
        }
        m_CachedMeshes[cached++] = mesh;
        // Links this renderer to the mesh, so that ForgetDeletedMesh can later recognise the node
        // by its list's owner.
        mesh->GetObjectUsers().AddUser(m_MeshUsers[i]);
    }
}

void ParticleSystemRenderer::ForgetDeletedMesh(Mesh* mesh)
{
    if (mesh == nullptr)
    {
        // The message does not say which of the meshes goes; every cached
        // mesh is looked up again once the deletion is over, so the one
        // that went resolves to none.
        m_MeshesNeedRecache = true;
        return;
    }
    // With a known mesh the pointers go at once. The same mesh may sit in several slots, so the
    // search does not stop at the first match.
    for (int i = 0; i < kMaxMeshes; ++i)
        if (m_CachedMeshes[i] == mesh)
            m_CachedMeshes[i] = nullptr;
    for (UserListNode& node : m_MeshUsers)
        if (node.IsConnected() && node.GetList()->GetOwner() == mesh)
            node.Clear();
}

void ParticleSystemRenderer::RecacheMeshesIfNeeded()
{
    if (!m_MeshesNeedRecache)
        return;
    // Cleared before the rebuild, so a deletion announced while CacheMeshes runs stays pending for
    // the next call.
    m_MeshesNeedRecache = false;
    CacheMeshes();
}

int ParticleSystemRenderer::GetCachedMeshCount()
{
    RecacheMeshesIfNeeded();
    int n = 0;
    // Relies on CacheMeshes filling the slots from the front: the first null ends the count.
    while (n < kMaxMeshes && m_CachedMeshes[n] != nullptr)
        ++n;
    return n;
}

// ---- scene ----

void ParticleSystemRenderer::RefreshSceneNode()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    // Only a system on the same game object makes this renderer renderable. Without one it also
    // drops out of the updates before rendering.
    if (go != nullptr && go->QueryComponent<ParticleSystem>() != nullptr)
    {
        SetRenderableFlag(true);
        MarkBoundsDirty();
    }
    else
        SetNeedsUpdateBeforeRendering(false);
    Super::RefreshSceneNode();
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    Transform* t = GetDrawTransform();
    // The matrix is fetched again only when one of these flags is set, but the boxes below are
    // derived on each call, so a new box from SetLocalBounds is picked up either way.
    if (m_TransformDirty || m_BoundsDirty)
    {
        m_TransformInfo.invScale = 1.0f;
        m_TransformInfo.transformType = 0;
        m_TransformInfo.worldMatrix =
            t != nullptr ? t->GetLocalToWorldMatrixNoScale() : Matrix4x4f().SetIdentity();
    }
    m_TransformInfo.localAABB = m_LocalBounds;
    TransformAABBByMatrix(m_LocalBounds, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

// The box must be in the space of the draw transform, as ComputeDrawnBounds returns it;
// UpdateTransformInfo takes it to world space from there.
void ParticleSystemRenderer::SetLocalBounds(const AABB& box)
{
    m_LocalBounds = box;
    SetNeedsUpdateBeforeRendering(true);
}

void ParticleSystemRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    // Tells the system on this game object; the descendant systems it also draws are not notified
    // from here.
    if (Velmo::GameObject* go = GetGameObjectPtr())
        if (ParticleSystem* system = go->QueryComponent<ParticleSystem>())
            system->RendererBecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (Velmo::GameObject* go = GetGameObjectPtr())
        if (ParticleSystem* system = go->QueryComponent<ParticleSystem>())
            system->RendererBecameInvisible();
}

// ---- the drawn set ----

void ParticleSystemRenderer::CollectDrawnSystems(ParticleSystem& system, std::vector<ParticleSystem*>& out)
{
    // The own system is entry 0, which ComputeDrawnBounds relies on when it starts its loop at 1.
    // The list is appended to, not cleared.
    out.push_back(&system);
    Velmo::GameObject* go = system.GetGameObjectPtr();
    CollectChildren(go != nullptr ? go->GetTransform() : nullptr, out);
}

int ParticleSystemRenderer::CountDrawnParticles(ParticleSystem& system)
{
    std::vector<ParticleSystem*> systems;
    CollectDrawnSystems(system, systems);
    size_t total = 0;
    for (ParticleSystem* s : systems)
        total += s->GetParticles().Count();
    // The sum is kept in size_t and capped, so the conversion to int cannot overflow.
    return int(std::min<size_t>(total, size_t(INT32_MAX)));
}

void ParticleSystemRenderer::EnableRotationAxes(ParticleSystem& system)
{
    std::vector<ParticleSystem*> systems;
    CollectDrawnSystems(system, systems);
    for (ParticleSystem* s : systems)
    {
        // Covers the staged particles as well as the live ones, so both arrays of a system carry
        // axes.
        s->GetParticles().EnableAxesOfRotation();
        s->GetStagedParticles().EnableAxesOfRotation();
    }
}

AABB ParticleSystemRenderer::ComputeDrawnBounds(ParticleSystem& system)
{
    Transform* drawTransform = GetDrawTransform();
    Matrix4x4f worldToDraw;
    worldToDraw.SetIdentity();
    if (drawTransform != nullptr)
        worldToDraw = drawTransform->GetWorldToLocalMatrixNoScale();
    // A box in some simulation space, brought into the draw space.
    auto toDrawSpace = [&](ParticleSystem& s)
    {
        const ParticleBounds& b = s.GetState().bounds;
        const AABB box((b.min + b.max) * 0.5f, (b.max - b.min) * 0.5f);
        Matrix4x4f toDraw = worldToDraw;
        // Particles that move with the transform are stored in local space and go through world
        // space first; the others are in world space already.
        if (s.GetMainSettings().moveWithTransform)
            toDraw = worldToDraw * LocalToWorldNoScale(s);
        AABB out;
        TransformAABBByMatrix(box, toDraw, out);
        return out;
    };
    const AABB own = toDrawSpace(system);
    MinMaxBox box(own.GetMin(), own.GetMax());
    std::vector<ParticleSystem*> systems;
    CollectDrawnSystems(system, systems);
    for (size_t i = 1; i < systems.size(); ++i)
    {
        const AABB child = toDrawSpace(*systems[i]);
        box.m_Min = Min(box.m_Min, child.GetMin());
        box.m_Max = Max(box.m_Max, child.GetMax());
    }
    // Back to centre and half size: a minimum of -1 and a maximum of 3 give centre 1 and extent 2.
    return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

int32_t ParticleSystemRenderer::SortKey(float value)
{
    // Computed in double, where the 32-bit limits are exact; converting an out-of-range value to
    // int is undefined. Values closer than 0.000025 can share a key, and those beyond about 53687
    // either way all get the limit.
    const double key = double(value) * 40000.0;
    if (!(key == key))
        return 0;
    if (key >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (key <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(key);
}

// ---- drawing ----

void ParticleSystemRenderer::Render(int, const VertexChannelBindings& channels)
{
    // Must come before any particle is counted or read, as jobs may still be changing the arrays.
    ParticleSystem::SyncJobs();
    Velmo::GameObject* go = GetGameObjectPtr();
    ParticleSystem* system = go != nullptr ? go->QueryComponent<ParticleSystem>() : nullptr;
    if (system == nullptr || CurrentCamera() == nullptr || !IsGfxDevice())
        return;
    const int total = CountDrawnParticles(*system);
    if (total == 0)
        return;
    if (GetPropertyBlock() != nullptr)
        GetGfxDevice().SetMaterialProperties(*GetPropertyBlock());
    DrawSystemParticles(*system, channels, nullptr, total);
}

// Expects synced jobs and, as total, the result of CountDrawnParticles. A target needs room for
// four ParticleQuadVertex per particle.
void ParticleSystemRenderer::DrawSystemParticles(ParticleSystem& system,
                                                 const VertexChannelBindings& channels, uint8_t* target,
                                                 int total)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f view;
    device.GetViewMatrix(view.GetPtr());
    // True when descendants contribute particles. With 100 of its own and a total of 130 the
    // particles are gathered into a copy; if the children are empty, the system's own arrays are
    // used directly.
    const bool combined = system.GetParticles().Count() < size_t(total);
    if (m_RenderMode == kRenderMesh)
    {
        RecacheMeshesIfNeeded();
        EnableRotationAxes(system);
    }

    Matrix4x4f model;
    model.SetIdentity();
    // Gathered particles are brought to world space below, so their model matrix stays the
    // identity.
    if (!combined && system.GetMainSettings().moveWithTransform)
        model = LocalToWorldNoScale(system);

    ParticleArrays gathered;
    ParticleArrays* particles = &system.GetParticles();
    ParticleRenderOutputs outputs;
    outputs.colors.resize(size_t(total));
    outputs.sizes.resize(size_t(total));
    // The own system's module decides for the whole drawn set. Whether this array is empty later
    // tells the camera context if sheet positions exist.
    if (system.GetUVModule().enabled)
        outputs.sheetPositions.resize(size_t(total));
    if (combined)
    {
        if (m_RenderMode == kRenderMesh)
            gathered.EnableAxesOfRotation();
        gathered.Resize(size_t(total));
        std::vector<ParticleSystem*> systems;
        CollectDrawnSystems(system, systems);
        size_t at = 0;
        for (ParticleSystem* s : systems)
        {
            const ParticleArrays& source = s->GetParticles();
            const size_t n = std::min(source.Count(), size_t(total) - at);
            for (size_t i = 0; i < n; ++i)
            {
                gathered.position[at + i] = source.position[i];
                gathered.velocity[at + i] = source.velocity[i];
                gathered.animatedVelocity[at + i] = source.animatedVelocity[i];
                gathered.rotation[at + i] = source.rotation[i];
                gathered.size[at + i] = source.size[i];
                gathered.color[at + i] = source.color[i];
                gathered.randomSeed[at + i] = source.randomSeed[i];
                gathered.lifetime[at + i] = source.lifetime[i];
                gathered.startLifetime[at + i] = source.startLifetime[i];
                if (gathered.usesAxesOfRotation)
                    gathered.axisOfRotation[at + i] =
                        source.usesAxesOfRotation ? source.axisOfRotation[i] : Vector3f(0, 1, 0);
            }
            // Brings systems with different simulation spaces into one. Velocities and axes are
            // directions, so they are transformed without the translation.
            if (s->GetMainSettings().moveWithTransform)
            {
                const Matrix4x4f m = LocalToWorldNoScale(*s);
                for (size_t i = at; i < at + n; ++i)
                {
                    gathered.position[i] = m.MultiplyPoint3(gathered.position[i]);
                    gathered.velocity[i] = m.MultiplyVector3(gathered.velocity[i]);
                    gathered.animatedVelocity[i] = m.MultiplyVector3(gathered.animatedVelocity[i]);
                    if (gathered.usesAxesOfRotation)
                        gathered.axisOfRotation[i] = m.MultiplyVector3(gathered.axisOfRotation[i]);
                }
            }
            // Each system evaluates its own range, so this has to happen before the sort mixes the
            // systems. The sort then moves the outputs along with the particles.
            s->RenderTimePass(gathered, at, at + n, outputs);
            at += n;
        }
        particles = &gathered;
        if (m_SortMode != kSortNone)
            SortParticles(gathered, &outputs, total, m_SortMode, view);
    }
    else
    {
        // Reorders the system's own storage. No outputs exist yet, hence the null; the pass below
        // fills them in the sorted order. The positions are still in simulation space, so the key
        // needs view * model.
        if (m_SortMode != kSortNone)
            SortParticles(*particles, nullptr, total, m_SortMode, view * model);
        system.RenderTimePass(*particles, 0, size_t(total), outputs);
    }

    ParticleCameraContext context;
    BuildParticleCameraContext(context, *this, system, CurrentCamera(), view, model,
                               !outputs.sheetPositions.empty());
    // Mesh mode draws at once and leaves a target untouched, so only quad renderers belong in a
    // shared chunk.
    if (m_RenderMode == kRenderMesh)
        DrawMeshes(*particles, outputs, total, context, channels);
    else if (target != nullptr)
        BuildParticleQuads(*particles, outputs, 0, total, context, m_RenderMode,
                           reinterpret_cast<ParticleQuadVertex*>(target));
    else
        DrawQuadRuns(*particles, outputs, total, context, channels);
}

void ParticleSystemRenderer::DrawQuadRuns(const ParticleArrays& particles,
                                          const ParticleRenderOutputs& outputs, int count,
                                          const ParticleCameraContext& context,
                                          const VertexChannelBindings& channels)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    Matrix4x4f identity;
    identity.SetIdentity();
    // 12000 particles are drawn as runs of 5333, 5333 and 1334.
    for (int first = 0; first < count; first += kMaxParticlesPerDraw)
    {
        const int run = std::min(kMaxParticlesPerDraw, count - first);
        void* vertices = nullptr;
        // A refused chunk ends the draw: asking again would not change the
        // answer within this frame.
        if (!vbo.GetChunk(kQuadChannels, QuadChunkVertices(run), 0, kDrawQuads, &vertices, nullptr) ||
            vertices == nullptr)
        {
            // The flag is not reset afterwards, so a renderer reports this once rather than every
            // frame.
            if (!m_ReportedRefusedChunk)
            {
                m_ReportedRefusedChunk = true;
                ErrorStringObject(
                    "The dynamic vertex buffer refused the particle quads; the rest of the draw is "
                    "skipped.",
                    GetInstanceID());
            }
            return;
        }
        BuildParticleQuads(particles, outputs, first, first + run, context, m_RenderMode,
                           static_cast<ParticleQuadVertex*>(vertices));
        // Hands back the exact vertex count. A run of 1334 asked for 8192 vertices but releases
        // 5336, so the spare room is not drawn.
        vbo.ReleaseChunk(run * 4, 0);
        // Quads are in view space: identity view and world, whatever
        // transform the render loop set for this renderer.
        device.SetViewMatrix(identity.GetPtr());
        device.SetWorldMatrix(identity.GetPtr());
        vbo.DrawChunk(channels);
        device.SetViewMatrix(context.view.GetPtr());
    }
}

void ParticleSystemRenderer::DrawMeshes(const ParticleArrays& particles, const ParticleRenderOutputs& outputs,
                                        int count, const ParticleCameraContext& context,
                                        const VertexChannelBindings& channels)
{
    ParticleMeshSource sources[kMaxMeshes];
    int usable = 0;
    // Takes the leading run of usable meshes; the first slot that is null, has no triangles or is
    // refused by Set ends it.
    for (; usable < kMaxMeshes; ++usable)
    {
        Mesh* mesh = m_CachedMeshes[usable];
        if (mesh == nullptr || m_MeshIndices[usable].empty() ||
            !sources[usable].Set(*mesh, m_MeshIndices[usable]))
            break;
    }
    if (usable == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const uint32_t channelMask = ParticleMeshChannelMask(channels.sourceMask);
    int first = 0;
    while (first < count)
    {
        int vertices = 0, indices = 0, end = first;
        // Chooses how many particles fit the next batch and its vertex and index totals. It has to
        // move end past first, or this loop would not finish.
        PlanParticleMeshBatch(particles, sources, usable, first, count, end, vertices, indices);
        void* vertexData = nullptr;
        void* indexData = nullptr;
        if (!vbo.GetChunk(channelMask, vertices, indices, kDrawIndexedTriangles, &vertexData, &indexData) ||
            vertexData == nullptr || indexData == nullptr)
            return;
        WriteParticleMeshBatch(particles, outputs, sources, usable, first, end, channelMask,
                               static_cast<uint8_t*>(vertexData), static_cast<uint16_t*>(indexData));
        vbo.ReleaseChunk(vertices, indices);
        // Unlike the quads, mesh vertices are written in model space and need the real view and
        // model matrices.
        device.SetViewMatrix(context.view.GetPtr());
        device.SetWorldMatrix(context.model.GetPtr());
        vbo.DrawChunk(channels);
        first = end;
    }
}

void ParticleSystemRenderer::DrawBatch(const BatchItem* items, int count,
                                       const VertexChannelBindings& channels)
{
    ParticleSystem::SyncJobs();
    if (!IsGfxDevice() || CurrentCamera() == nullptr)
        return;
    auto countOf = [](const BatchItem& item)
    {
        auto* renderer = static_cast<ParticleSystemRenderer*>(item.renderer);
        Velmo::GameObject* go = renderer->GetGameObjectPtr();
        ParticleSystem* system = go != nullptr ? go->QueryComponent<ParticleSystem>() : nullptr;
        return system != nullptr ? renderer->CountDrawnParticles(*system) : 0;
    };
    // Draws n neighbouring items through one chunk. The first item's property block applies to the
    // whole run.
    auto drawRun = [&](const BatchItem* run, int n, int total)
    {
        if (total == 0)
            return;
        auto* first = static_cast<ParticleSystemRenderer*>(run[0].renderer);
        GfxDevice& device = GetGfxDevice();
        if (first->GetPropertyBlock() != nullptr)
            device.SetMaterialProperties(*first->GetPropertyBlock());
        // Reached with a single item only, since the loop below closes a run before it passes the
        // limit. DrawSystemParticles then splits it into several draws.
        if (total > kMaxParticlesPerDraw)
        {
            Velmo::GameObject* go = first->GetGameObjectPtr();
            if (ParticleSystem* system = go != nullptr ? go->QueryComponent<ParticleSystem>() : nullptr)
                first->DrawSystemParticles(*system, channels, nullptr, total);
            return;
        }
        Matrix4x4f view;
        device.GetViewMatrix(view.GetPtr());
        DynamicVBO& vbo = device.GetDynamicVBO();
        void* vertices = nullptr;
        if (!vbo.GetChunk(kQuadChannels, QuadChunkVertices(total), 0, kDrawQuads, &vertices, nullptr) ||
            vertices == nullptr)
            return;
        uint8_t* cursor = static_cast<uint8_t*>(vertices);
        for (int i = 0; i < n; ++i)
        {
            auto* renderer = static_cast<ParticleSystemRenderer*>(run[i].renderer);
            Velmo::GameObject* go = renderer->GetGameObjectPtr();
            ParticleSystem* system = go != nullptr ? go->QueryComponent<ParticleSystem>() : nullptr;
            const int drawn = system != nullptr ? renderer->CountDrawnParticles(*system) : 0;
            if (drawn <= 0)
                continue;
            renderer->DrawSystemParticles(*system, channels, cursor, drawn);
            // Each renderer fills exactly four vertices per particle, so the next continues
            // without a gap: after 100 particles the cursor stands at vertex 400.
            cursor += size_t(drawn) * 4 * sizeof(ParticleQuadVertex);
        }
        vbo.ReleaseChunk(total * 4, 0);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetViewMatrix(identity.GetPtr());
        device.SetWorldMatrix(identity.GetPtr());
        vbo.DrawChunk(channels);
        // Two triangles and four vertices per particle. A single item saves no draw and is not
        // counted as a batch.
        if (n >= 2)
            device.AddBatchingStats(2 * total, 4 * total, n);
        // The next run reads its view from the device, so leaving the identity there would build
        // its quads without the camera.
        device.SetViewMatrix(view.GetPtr());
    };

    int runStart = 0, runTotal = 0;
    for (int i = 0; i < count;)
    {
        const int n = countOf(items[i]);
        // Packs items greedily. Counts of 3000, 2000 and 1000 draw the first two together, as the
        // third would make 6000.
        if (runTotal + n > kMaxParticlesPerDraw)
        {
            if (i > runStart)
            {
                drawRun(items + runStart, i - runStart, runTotal);
                runStart = i;
                runTotal = 0;
                // The index stays put, so the same item is looked at again as the start of a new
                // run.
                continue;
            }
            // The run is empty here, so this item exceeds the limit by itself and is drawn alone.
            drawRun(items + i, 1, n);
            ++i;
            runStart = i;
            runTotal = 0;
            continue;
        }
        runTotal += n;
        ++i;
    }
    // Draws the last open run, which no later item closed.
    if (runTotal != 0)
        drawRun(items + runStart, count - runStart, runTotal);
}
