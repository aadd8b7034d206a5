/*
 * Runs cloth on top of skinned meshes: skinning supplies target positions, the physics kit
 * simulates around them, and the result replaces the skinned vertices before they are uploaded.
 * Each frame UpdateClothScenes skins the renderers, hands their vertex memory to the attached
 * cloths and starts one job per kit scene; FinishClothScenes waits for the jobs and uploads.
 * LateUpdateFor has to run before that, since it sets the acceleration and coefficients the step
 * uses. Cloths are spread over a small set of scenes, held in file-level slots together with the
 * smoothed frame time, the renderer list and the job group.
 */
#include "Runtime/Physics/SkinnedCloth.h"

#include "Platform/PhysX/NxCloth.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
std::vector<NxScene*> g_ClothSceneSlots;
int g_ClothSceneSlotCount = 4;
float g_SmoothedClothDeltaTime = 0;
// Raw pointers kept from UpdateClothScenes until FinishClothScenes, so the renderers in it must
// stay alive between the two calls.
std::vector<SkinnedMeshRenderer*> g_ClothRenderers;
JobGroupID g_ClothJobGroup = kNoJobGroup;

float ClothFrameDeltaTime()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

Vector3f ClothRotate(const Matrix3x3f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

NxScene* MakeClothScene()
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    NxSceneDesc desc;
    desc.gravity = NxVec3(0, 0, 0);
    desc.maxTimestep = 1.0f / 60.0f;
    desc.maxIter = 8;
    desc.timeStepMethod = NX_TIMESTEP_FIXED;
    desc.flags = 0x40;
    NxScene* scene = sdk->createScene(desc);
    if (scene == nullptr)
        return nullptr;
    scene->setGravity(NxVec3(0, -9.81f, 0));
    // Replaces the fixed timing of the descriptor: with variable timing the kit takes one step per
    // simulate call, as long as the time passed in. SimulateClothScene depends on this when it
    // scales by that time.
    scene->setTiming(1.0f, 8, NX_TIMESTEP_VARIABLE);
    return scene;
}

// Time step and gravity are read when the job runs, not when it is submitted, so
// g_SmoothedClothDeltaTime must stay unchanged until the group has been waited for. Without the
// managers it falls back to a 0.02 s step and standard gravity.
void* SimulateClothSceneJob(void* data)
{
    TimeManager* time = GetTimeManager();
    PhysicsManager* manager = GetPhysicsManager();
    SimulateClothScene(*static_cast<NxScene*>(data), time != nullptr ? time->GetFixedDeltaTime() : 0.02f,
                       g_SmoothedClothDeltaTime,
                       manager != nullptr ? manager->GetGravity() : Vector3f(0, -9.81f, 0));
    return nullptr;
}
} // namespace

template <class TransferFunction> void ClothConstrainCoefficients::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxDistance, "maxDistance");
    transfer.Transfer(maxDistanceBias, "maxDistanceBias");
    transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
    transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
}

SkinnedCloth::SkinnedCloth(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_WorldVelocityScale(0.5f), m_WorldAccelerationScale(1)
{
    m_RootRotationInverse.SetIdentity();
}

// The node is part of this object, so leaving it linked would keep freed memory in the late update
// list.
SkinnedCloth::~SkinnedCloth()
{
    m_LateUpdateNode.Unlink();
}

template <class TransferFunction> void SkinnedCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A transfer type that offers IsRemapPPtrTransfer skips these fields, because they are plain
    // numbers and hold no object references.
    if constexpr (!requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
        transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
        transfer.Transfer(m_Coefficients, "m_Coefficients", 1);
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(SkinnedCloth)

void SkinnedCloth::Reset()
{
    Super::Reset();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1;
}

void SkinnedCloth::AddToManager()
{
    GetLateBehaviourManager()->AddBehaviour(m_LateUpdateNode, -1);
}

void SkinnedCloth::RemoveFromManager()
{
    m_LateUpdateNode.Unlink();
}

SkinnedMeshRenderer* SkinnedCloth::GetRenderer()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<SkinnedMeshRenderer>() : nullptr;
}

Vector3f SkinnedCloth::RootPosition(SkinnedMeshRenderer& renderer)
{
    Transform* root = renderer.GetRootBoneOrSelf();
    return root != nullptr ? root->GetPosition() : Vector3f(0, 0, 0);
}

// Rebuilds the cloth from the renderer's current mesh. SetSkinnedVertices also calls it when the
// mesh changes, so it must cope with an existing cloth, which it drops first.
void SkinnedCloth::Create()
{
    Cleanup();
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
    {
        ErrorStringObject("SkinnedCloth requires a SkinnedMeshRenderer on its game object", GetInstanceID());
        return;
    }
    Mesh* mesh = renderer->GetMesh();
    if (mesh == nullptr)
        return;
    // Starts the motion history at the current root, so the first LateUpdateFor does not read the
    // distance from an old position as a burst of speed.
    m_LastRootPosition = RootPosition(*renderer);
    m_LastRootMotion = Vector3f(0, 0, 0);
    renderer->SetAttachedCloth(this);
    m_Mesh = PPtr<Mesh>(mesh);
    // Without buffers there is nothing to simulate: stop, as interactive
    // cloth does, rather than cook what the clean-up left empty.
    if (!SetupMeshBuffers(false, true, 1))
        return;
    NxClothDesc desc;
    SetCommonDescDefaults(desc);
    SetupClothDesc(desc, false);
    desc.flags |= NX_CLF_DISABLE_COLLISION;
    NxScene* scene = GetLeastLoadedClothScene();
    if (scene == nullptr)
    {
        // No cloth took over the cooked mesh, so it has to be released here; the same holds below
        // when createCloth fails.
        if (desc.clothMesh != nullptr)
            GetPhysicsSDK()->releaseClothMesh(*desc.clothMesh);
        return;
    }
    m_Cloth = scene->createCloth(desc);
    m_ClothScene = m_Cloth != nullptr ? scene : nullptr;
    if (m_Cloth == nullptr && desc.clothMesh != nullptr)
        GetPhysicsSDK()->releaseClothMesh(*desc.clothMesh);
    ApplyCoefficients();
    // Forgets the previous output memory, which may belong to another mesh.
    // WriteBackSkinnedVertices does nothing until SetSkinnedVertices supplies new pointers.
    m_OutPositions = nullptr;
    m_OutNormals = nullptr;
    m_OutTangents = nullptr;
    m_OutStride = 0;
}

void SkinnedCloth::Cleanup()
{
    Super::Cleanup();
    if (SkinnedMeshRenderer* renderer = GetRenderer())
        if (renderer->GetAttachedCloth() == this)
            renderer->SetAttachedCloth(nullptr);
}

// Sends the per-vertex limits to the kit, with maxDistance scaled by the current blend. At blend 0
// the vertices have no room to leave their skinned positions; at 1 the stored limits apply in
// full. LateUpdateFor calls this on each update, which is how a running blend reaches the kit.
void SkinnedCloth::ApplyCoefficients()
{
    // The kit reads one entry per cloth vertex, so the array must have that length before its
    // pointer is handed over.
    m_Coefficients.resize(m_NumVertices);
    if (m_Cloth == nullptr)
        return;
    static_assert(sizeof(NxClothConstrainCoefficients) == sizeof(ClothConstrainCoefficients), "same layout");
    if (m_CurrentBlend == 1)
    {
        m_Cloth->setConstrainCoefficients(
            reinterpret_cast<const NxClothConstrainCoefficients*>(m_Coefficients.data()), 16);
        return;
    }
    // Scales a copy: changing m_Coefficients itself would shrink the serialized values a little
    // more on each update of the blend.
    std::vector<ClothConstrainCoefficients> scaled(m_Coefficients);
    for (ClothConstrainCoefficients& c : scaled)
        c.maxDistance *= m_CurrentBlend;
    m_Cloth->setConstrainCoefficients(reinterpret_cast<const NxClothConstrainCoefficients*>(scaled.data()),
                                      16);
}

void SkinnedCloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (enabled)
    {
        // Enabling fades the cloth in over 0.1 s from the skinned pose. The pending reset makes
        // the next SetSkinnedVertices move the particles there, since their old positions date
        // from before the cloth was disabled.
        m_CurrentBlend = 0;
        m_TargetBlend = 1;
        m_BlendTime = 0.1f;
        m_ResetPending = true;
        if (renderer != nullptr)
        {
            renderer->SetAttachedCloth(this);
            // Movement made while disabled must not count as velocity in the next update.
            m_LastRootPosition = RootPosition(*renderer);
        }
        m_LastRootMotion = Vector3f(0, 0, 0);
    }
    else if (renderer != nullptr && renderer->GetAttachedCloth() == this)
        renderer->SetAttachedCloth(nullptr);
}

void SkinnedCloth::LateUpdate()
{
    TimeManager* time = GetTimeManager();
    LateUpdateFor(time != nullptr ? time->GetDeltaTime() : 0.0f,
                  time != nullptr ? time->GetInvDeltaTime() : 0.0f);
}

// Builds the external acceleration from the fixed part, a random part and the root's motion, then
// advances the blend. An idt of 0 removes both motion terms.
void SkinnedCloth::LateUpdateFor(float deltaTime, float idt)
{
    if (m_Cloth != nullptr)
    {
        Vector3f r;
        float* axes[3] = {&r.x, &r.y, &r.z};
        const float amplitude[3] = {m_RandomAcceleration.x, m_RandomAcceleration.y, m_RandomAcceleration.z};
        for (int i = 0; i < 3; ++i)
        {
            // The result is amplitude * (1 - 2u): u = 0 gives the full positive amplitude, 0.5
            // gives 0 and 1 the full negative one.
            const float u = ClothRandomValue();
            *axes[i] = amplitude[i] * (1 - u) - amplitude[i] * u;
        }
        Vector3f e = m_ExternalAcceleration + r;
        SkinnedMeshRenderer* renderer = GetRenderer();
        const Vector3f p = renderer != nullptr ? RootPosition(*renderer) : m_LastRootPosition;
        // Points against the root's movement, since it is old position minus new. With idt = 10, a
        // root going from x = 0 to 0.1 gives v.x = -1.
        const Vector3f v = (m_LastRootPosition - p) * idt;
        const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // Drag that grows with the square of the speed. In the example above, a velocity scale of
        // 0.5 adds -0.5 on x.
        e = e + v * (speed * m_WorldVelocityScale);
        // Inertia: the cloth lags behind when the root speeds up. Continuing the example from rest
        // with a scale of 1, (0 - -1) * 10 = 10 is subtracted, for a total of -10.5 on x.
        e = e - (m_LastRootMotion - v) * (idt * m_WorldAccelerationScale);
        m_LastRootPosition = p;
        m_LastRootMotion = v;
        m_Cloth->setExternalAcceleration(NxVec3(e.x, e.y, e.z));
    }
    if (m_CurrentBlend != m_TargetBlend)
    {
        // A blend time of 0 means jump to the target; it also keeps the division below away from
        // zero.
        if (m_BlendTime == 0)
            m_CurrentBlend = m_TargetBlend;
        else
        {
            // With a blend time of 0.1 s, a frame of 0.02 s moves the blend by 0.2, so a full fade
            // takes about five updates. The clamp stops it from overshooting the target.
            const float step = deltaTime / m_BlendTime;
            m_CurrentBlend = m_CurrentBlend < m_TargetBlend ? std::min(m_TargetBlend, m_CurrentBlend + step)
                                                            : std::max(m_TargetBlend, m_CurrentBlend - step);
        }
    }
    ApplyCoefficients();
}

void SkinnedCloth::SetSkinnedVertices(const Vector3f* positions, const Vector3f* normals, Vector4f* tangents,
                                      size_t stride)
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr || positions == nullptr)
        return;
    Mesh* mesh = renderer->GetMesh();
    // m_Remap holds one cloth vertex index per mesh vertex, so a different mesh or vertex count
    // makes it useless for the loops below and the cloth is rebuilt.
    if (mesh != static_cast<Mesh*>(m_Mesh) || (mesh != nullptr && mesh->GetVertexCount() != m_Remap.size()))
        Create();
    if (m_Cloth == nullptr)
        return;
    Transform* root = renderer->GetRootBoneOrSelf();
    const Quaternionf rotation = root != nullptr ? root->GetRotation() : Quaternionf(0, 0, 0, 1);
    // Kept for WriteBackSkinnedVertices, which turns the simulated vertices by the inverse root
    // rotation before storing them.
    QuaternionToMatrix3x3(Conjugate(rotation), m_RootRotationInverse);
    const auto* bytes = reinterpret_cast<const uint8_t*>(positions);
    const auto* normalBytes = reinterpret_cast<const uint8_t*>(normals);
    for (size_t i = 0; i < m_Remap.size(); ++i)
    {
        // Several mesh vertices may share one cloth vertex; the last one written wins. With a
        // remap of {0, 1, 0}, mesh vertex 2 overwrites what vertex 0 stored.
        const uint16_t k = m_Remap[i];
        std::memcpy(&m_Vertices[k], bytes + i * stride, 12);
        if (normals != nullptr)
            std::memcpy(&m_Normals[k], normalBytes + i * stride, 12);
    }
    if (m_ResetPending)
    {
        m_ResetPending = false;
        m_Cloth->setPositions(m_Vertices.data(), 12);
    }
    m_Cloth->setConstrainPositions(m_Vertices.data(), 12);
    if (normals != nullptr)
        m_Cloth->setConstrainNormals(m_Normals.data(), 12);
    // The simulation result goes back into the memory the input came from, so that memory must
    // remain valid and writable until the scene jobs have finished.
    m_OutPositions = positions;
    m_OutNormals = normals;
    m_OutTangents = tangents;
    m_OutStride = stride;
}

// Runs inside the scene's job, after the results are fetched. It touches this cloth's own buffers
// and its renderer's vertex memory, which is why scenes can run side by side.
void SkinnedCloth::WriteBackSkinnedVertices()
{
    if (m_OutPositions == nullptr)
        return;
    // Rotates once per cloth vertex, before the copy through the remap. Rotating in the copy loop
    // would turn shared vertices repeatedly.
    for (uint32_t i = 0; i < m_NumVertices && i < m_Vertices.size(); ++i)
    {
        m_Vertices[i] = ClothRotate(m_RootRotationInverse, m_Vertices[i]);
        m_Normals[i] = ClothRotate(m_RootRotationInverse, m_Normals[i]);
    }
    auto* positions = reinterpret_cast<uint8_t*>(const_cast<Vector3f*>(m_OutPositions));
    auto* normals = reinterpret_cast<uint8_t*>(const_cast<Vector3f*>(m_OutNormals));
    for (size_t i = 0; i < m_Remap.size(); ++i)
    {
        std::memcpy(positions + i * m_OutStride, &m_Vertices[m_Remap[i]], 12);
        if (normals != nullptr)
            std::memcpy(normals + i * m_OutStride, &m_Normals[m_Remap[i]], 12);
    }
    if (m_OutTangents != nullptr)
    {
        auto* tangents = reinterpret_cast<uint8_t*>(m_OutTangents);
        for (size_t i = 0; i < m_Remap.size(); ++i)
        {
            Vector4f t;
            // Tangents are not simulated: the skinned ones are rotated in place, and w is left as
            // it was.
            std::memcpy(&t, tangents + i * m_OutStride, 16);
            const Vector3f r = ClothRotate(m_RootRotationInverse, Vector3f(t.x, t.y, t.z));
            t.x = r.x;
            t.y = r.y;
            t.z = r.z;
            std::memcpy(tangents + i * m_OutStride, &t, 16);
        }
    }
}

// ---- cloth scenes ----

float ClothSceneStepScale(float fixedStep, float smoothedDeltaTime)
{
    // A fixed step of 0.02 with a smoothed delta of 0.01 gives 2. A result of 0 tells
    // SimulateClothScene to skip the step, and with it the write-back.
    return smoothedDeltaTime > 0 ? fixedStep / smoothedDeltaTime : 0.0f;
}

void SimulateClothScene(NxScene& scene, float fixedStep, float smoothed, const Vector3f& g)
{
    // The first frame after a reset can have a delta of 0: there is no step
    // to scale accelerations for, and 0 would make them infinite.
    const float k = ClothSceneStepScale(fixedStep, smoothed);
    if (k == 0)
        return;
    scene.setGravity(NxVec3(g.x * k, g.y * k, g.z * k));
    NxCloth** cloths = scene.getCloths();
    const NxU32 count = scene.getNbCloths();
    for (NxU32 i = 0; i < count; ++i)
    {
        const NxVec3 e = cloths[i]->getExternalAcceleration();
        // Scales the stored value in place, so it relies on LateUpdateFor having set a fresh one
        // since the last step; otherwise the factor would be applied twice.
        cloths[i]->setExternalAcceleration(NxVec3(e.x * k, e.y * k, e.z * k));
    }
    scene.simulate(smoothed);
    scene.flushStream();
    scene.fetchResults(NX_RIGID_BODY_FINISHED, true);
    for (NxU32 i = 0; i < count; ++i)
        if (auto* cloth = static_cast<SkinnedCloth*>(cloths[i]->userData))
            cloth->WriteBackSkinnedVertices();
}

void SetClothSceneSlotCount(int count)
{
    g_ClothSceneSlotCount = std::max(0, count);
}

int GetClothSceneSlotCount()
{
    return g_ClothSceneSlotCount;
}

int ClothSceneSlotsForProcessors(int processors)
{
    // Four slots per processor up to 32: 4 processors give 16, 8 or more give 32, and a single one
    // gets 1.
    return processors >= 2 ? std::min(4 * processors, 32) : 1;
}

float GetSmoothedClothDeltaTime()
{
    return g_SmoothedClothDeltaTime;
}

// Picks the scene with the fewest particles, creating scenes on demand. Returns null when there
// are no slots or no scene could be created.
NxScene* GetLeastLoadedClothScene()
{
    if (g_ClothSceneSlots.size() != size_t(g_ClothSceneSlotCount))
        g_ClothSceneSlots.resize(size_t(g_ClothSceneSlotCount), nullptr);
    NxScene* best = nullptr;
    NxU32 bestCount = 0;
    for (NxScene*& slot : g_ClothSceneSlots)
    {
        if (slot == nullptr)
            slot = MakeClothScene();
        if (slot == nullptr)
            continue;
        NxU32 particles = 0;
        NxCloth** cloths = slot->getCloths();
        for (NxU32 i = 0; i < slot->getNbCloths(); ++i)
            particles += cloths[i]->getNumberOfParticles();
        // An empty scene cannot be beaten, so the search ends here and later slots are not filled
        // before they are needed.
        if (particles == 0)
            return slot;
        if (best == nullptr || particles < bestCount)
        {
            best = slot;
            bestCount = particles;
        }
    }
    return best;
}

// Running average that gives a new frame a weight of 1%: after 0.016, a frame of 0.026 moves it to
// 0.0161. An average of 0 means not started, and takes dt as it is.
void SmoothClothDeltaTime(float dt)
{
    g_SmoothedClothDeltaTime =
        g_SmoothedClothDeltaTime == 0 ? dt : g_SmoothedClothDeltaTime * 0.99f + dt * 0.01f;
}

void UpdateClothScenes()
{
    // Done before the early return, so the average keeps following the frame time while there are
    // no cloth scenes.
    SmoothClothDeltaTime(ClothFrameDeltaTime());
    g_ClothRenderers.clear();
    if (g_ClothSceneSlots.empty())
        return;
    if (IsGfxDevice())
        RunSkinningForFrame(true, &g_ClothRenderers);
    for (SkinnedMeshRenderer* renderer : g_ClothRenderers)
    {
        auto* cloth = static_cast<SkinnedCloth*>(renderer->GetAttachedCloth());
        Mesh* mesh = renderer->GetMesh();
        if (cloth == nullptr || mesh == nullptr || renderer->GetDeformedVertexMemory().empty())
            continue;
        const VertexData& vertices = mesh->GetVertexData();
        const StreamInfo& stream = vertices.GetStream(0);
        auto* memory = const_cast<uint8_t*>(renderer->GetDeformedVertexMemory().data());
        const ChannelInfo& position = vertices.GetChannel(kVertexChannelVertex);
        const ChannelInfo& normal = vertices.GetChannel(kVertexChannelNormal);
        const ChannelInfo& tangent = vertices.GetChannel(kVertexChannelTangent);
        // The three channels are interleaved in one stream, so they share its stride. Missing
        // normals or tangents are passed as null and skipped by the cloth.
        cloth->SetSkinnedVertices(
            reinterpret_cast<const Vector3f*>(memory + position.offset),
            normal.dimension != 0 ? reinterpret_cast<const Vector3f*>(memory + normal.offset) : nullptr,
            tangent.dimension != 0 ? reinterpret_cast<Vector4f*>(memory + tangent.offset) : nullptr,
            stream.stride);
    }
    SubmitClothSceneJobs();
}

// From here until WaitForClothSceneJobs returns, the jobs own the cloths and the deformed vertex
// memory.
void SubmitClothSceneJobs()
{
    JobScheduler* scheduler = GetJobScheduler();
    g_ClothJobGroup =
        scheduler != nullptr ? scheduler->BeginGroup(int(g_ClothSceneSlots.size())) : kNoJobGroup;
    for (NxScene*& slot : g_ClothSceneSlots)
    {
        if (slot == nullptr)
            continue;
        // A scene whose last cloth is gone is released; GetLeastLoadedClothScene creates a new one
        // when the slot is needed again.
        if (slot->getNbCloths() == 0)
        {
            GetPhysicsSDK()->releaseScene(*slot);
            slot = nullptr;
            continue;
        }
        if (scheduler != nullptr && g_ClothJobGroup != kNoJobGroup)
            scheduler->SubmitJob(g_ClothJobGroup, &SimulateClothSceneJob, slot, nullptr);
        else
            SimulateClothSceneJob(slot);
    }
}

void WaitForClothSceneJobs()
{
    if (JobScheduler* scheduler = GetJobScheduler(); scheduler != nullptr && g_ClothJobGroup != kNoJobGroup)
        scheduler->WaitForGroup(g_ClothJobGroup);
    // Cleared so that a second call does not wait for a group that is already done.
    g_ClothJobGroup = kNoJobGroup;
}

void FinishClothScenes()
{
    // The jobs write into the memory uploaded below, so the wait has to come first.
    WaitForClothSceneJobs();
    for (SkinnedMeshRenderer* renderer : g_ClothRenderers)
        renderer->UploadDeformedVertexMemory();
    g_ClothRenderers.clear();
}

void StepClothScenesForFrame()
{
    UpdateClothScenes();
    FinishClothScenes();
}

// Does not wait for running jobs: call it after FinishClothScenes, because the jobs use these
// scenes.
void ReleaseClothScenes()
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    for (NxScene*& slot : g_ClothSceneSlots)
    {
        if (slot != nullptr && sdk != nullptr)
            sdk->releaseScene(*slot);
        slot = nullptr;
    }
    g_ClothSceneSlots.clear();
    // Restarts the average, so the next frame time is taken whole.
    g_SmoothedClothDeltaTime = 0;
}

VELMO_CLASS_PREREGISTRATION(SkinnedCloth, SkinnedCloth::PreRegister())
