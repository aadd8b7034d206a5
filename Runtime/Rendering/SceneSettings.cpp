/*
 * Brings a level's baked occlusion data from serialization into the renderer scene and runs the
 * culling passes that use it. Reading turns the stored bytes into m_Data, and waking invalidates
 * what the scene held; BeginSceneOcclusion, run before a camera culls, then builds static nodes
 * from the object table and gate states from the portal table. The occlusion passes share the
 * scene's query, and their results go through the same per-node filter. A camera must be culled
 * before its shadow casters, because the caster pass reads the camera's visible lists and
 * occlusion result.
 */
#include "Runtime/Rendering/SceneSettings.h"

#include "Platform/Umbra/Umbra.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Rendering/Culling.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/OcclusionPortal.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cstdint>

// The slot's object is checked for its class before the cast, so an empty slot or another kind of
// manager gives null, which callers have to handle.
SceneSettings* GetSceneSettings()
{
    Object* manager = GetManagerFromSlot(kSceneSettingsSlot);
    return manager != nullptr && manager->IsDerivedFrom(SceneSettings::kClassID)
               ? static_cast<SceneSettings*>(manager)
               : nullptr;
}

SceneSettings::SceneSettings(MemoryLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_Data(nullptr)
{
}

SceneSettings::~SceneSettings()
{
    // The scene lets go of the data before it is freed.
    if (m_Data != nullptr && GetRendererScene().GetOcclusionData() == m_Data)
        GetRendererScene().InvalidateOcclusion();
    Umbra::OcclusionFreeData(m_Data);
}

void SceneSettings::SetOcclusionBytes(const std::vector<uint8_t>& bytes)
{
    // The scene may be holding this same pointer, so it has to let go before the memory is freed.
    // Data belonging to other settings is left alone.
    if (m_Data != nullptr && GetRendererScene().GetOcclusionData() == m_Data)
        GetRendererScene().InvalidateOcclusion();
    Umbra::OcclusionFreeData(m_Data);
    // Cleared straight after the free, so each early return below leaves the settings with no data
    // rather than a stale pointer.
    m_Data = nullptr;
    if (bytes.empty())
        return;
    Umbra::OcclusionData* data = Umbra::OcclusionLoadData(bytes.data(), bytes.size());
    if (data == nullptr)
    {
        ErrorStringObject(
            "Occlusion culling data is damaged: its header, counts or size do not match its bytes.",
            GetInstanceID());
        return;
    }
    // The data parsed but its format is not supported. It has not been stored in m_Data yet, so it
    // must be freed here or nothing else would free it.
    if (Umbra::OcclusionCheckData(data) != 0)
    {
        WarningStringObject(
            "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion "
            "culling data.",
            GetInstanceID());
        Umbra::OcclusionFreeData(data);
        return;
    }
    m_Data = data;
}

// The occlusion data travels as a plain byte array: writing copies the bytes out of m_Data, or
// leaves the array empty without data, and reading rebuilds m_Data through SetOcclusionBytes. The
// order of the fields is part of the stored layout.
template <class TransferFunction> void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::vector<uint8_t> bytes;
    if constexpr (!TransferFunction::IsReading())
    {
        const uint8_t* data = Umbra::OcclusionDataBytes(m_Data);
        if (data != nullptr)
            bytes.assign(data, data + Umbra::OcclusionDataSize(m_Data));
    }
    transfer.Transfer(bytes, "m_PVSData");
    // A byte array can end at any offset, so the stream is realigned before the pointer tables
    // that follow.
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        SetOcclusionBytes(bytes);
    TransferLazyPtrArray(transfer, m_Objects, "m_PVSObjectsArray", "PPtr<Renderer>");
    TransferLazyPtrArray(transfer, m_Portals, "m_PVSPortalsArray", "PPtr<OcclusionPortal>");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

void SceneSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Runs after the data and both tables have been read, so the next BeginSceneOcclusion works
    // from the complete set.
    GetRendererScene().InvalidateOcclusion();
}

void BeginSceneOcclusion()
{
    RendererScene& scene = GetRendererScene();
    // While the scene is locked the request stays pending, and a later camera picks it up.
    if (!scene.NeedsOcclusionInit() || scene.IsLocked())
        return;
    // Cleared before the work starts, so a level without occlusion data is not set up again for
    // every camera.
    scene.ClearNeedsOcclusionInit();
    scene.RecalculateDirtyBounds();
    // The old occlusion state is dropped before the data is looked up, so a level without data
    // does not keep the previous level's.
    scene.CleanupOcclusion();
    SceneSettings* settings = GetSceneSettings();
    const Umbra::OcclusionData* data = settings != nullptr ? settings->GetOcclusionData() : nullptr;
    if (data == nullptr)
        return;
    // Each object's renderer, found among live objects (nothing is loaded
    // for it); an object whose renderer is not in the scene, or whose user
    // index lies beyond the table, gets a placeholder: the kit names static
    // nodes by object index, so every object keeps its slot.
    std::vector<LazyObjectPtr>& objects = settings->GetObjects();
    std::vector<int> handles;
    for (int i = 0; i < Umbra::OcclusionObjectCount(data); ++i)
    {
        // Each pass of this loop pushes exactly one handle, so handles[i] belongs to object i.
        // With a table of 50 entries, a user index of 50 or -1 stores the placeholder -1.
        const int user = Umbra::OcclusionObjectUserIndex(data, i);
        int handle = -1;
        if (user < 0 || size_t(user) >= objects.size())
        {
            handles.push_back(handle);
            continue;
        }
        Object* object = Object::FindLoadedObject(objects[size_t(user)].GetInstanceID());
        if (object != nullptr && object->IsDerivedFrom(Renderer::kClassID))
        {
            const int h = static_cast<Renderer*>(object)->GetSceneHandle();
            if (h >= 0 && h < scene.GetNodeCount())
                handle = h;
        }
        handles.push_back(handle);
    }
    // The static nodes are set in the data's object order, which lets CullSceneOcclusion use the
    // object indices of a query directly as static node indices.
    scene.SetStaticNodes(handles);
    const int gates = Umbra::OcclusionGateCount(data);
    scene.SetOcclusion(data, gates);
    std::vector<LazyObjectPtr>& portals = settings->GetPortals();
    if (gates == 0 || portals.empty())
        return;
    for (int g = 0; g < gates; ++g)
    {
        // Gate user indices continue after the objects: with 100 objects, gate user index 103 is
        // portal 3. An index below 100 wraps around in unsigned arithmetic to a huge value, so the
        // single comparison below rejects it as well.
        const uint32_t k = uint32_t(Umbra::OcclusionGateUserIndex(data, g)) - uint32_t(objects.size());
        if (k >= portals.size())
            continue;
        Object* object = Object::FindLoadedObject(portals[k].GetInstanceID());
        if (object == nullptr || !object->IsDerivedFrom(OcclusionPortal::kClassID))
            continue;
        auto* portal = static_cast<OcclusionPortal*>(object);
        // The portal remembers its gate, and the gate takes the portal's current state. A gate
        // without a loaded portal is left as it was.
        portal->SetGateIndex(g);
        Umbra::OcclusionGateStateSet(scene.GetGateStates(), g, portal->CountsAsOpen());
    }
}

void SetSceneGateOpen(int gate, bool open)
{
    RendererScene& scene = GetRendererScene();
    if (gate >= 0 && gate < Umbra::OcclusionGateCount(scene.GetOcclusionData()))
        Umbra::OcclusionGateStateSet(scene.GetGateStates(), gate, open);
}

namespace
{
// Keeps, in order, the indices whose node passes the node test.
void FilterVisibleNodes(std::vector<int32_t>& list, const SceneNode* nodes,
                        const CullingParameters& parameters)
{
    // Compacts in place: the write position never passes the read position, so no unread index is
    // overwritten. If 7 fails in {4, 7, 9}, the list becomes {4, 9}.
    size_t kept = 0;
    for (const int32_t index : list)
        if (IsNodeVisible(nodes[index], parameters))
            list[kept++] = index;
    list.resize(kept);
}

// Turns centre and half-size into minimum and maximum corners: centre 5 with extent 2 spans 3 to 7
// on that axis.
Umbra::Box BoxOf(const AABB& b)
{
    return {{b.m_Center.x - b.m_Extent.x, b.m_Center.y - b.m_Extent.y, b.m_Center.z - b.m_Extent.z},
            {b.m_Center.x + b.m_Extent.x, b.m_Center.y + b.m_Extent.y, b.m_Center.z + b.m_Extent.z}};
}

void SetupOcclusionFrustum(const CullingParameters& parameters, Umbra::Camera& camera)
{
    Umbra::CameraInitialize(camera);
    // Only planes past the first six are handed over as extra planes, alongside the world-to-clip
    // matrix set below. The array has room for ten, so planeCount must not exceed 16.
    if (parameters.planeCount > 6)
    {
        float extra[10][4];
        for (int i = 6; i < parameters.planeCount; ++i)
        {
            const Plane& p = parameters.planes[i];
            extra[i - 6][0] = p.normal.x;
            extra[i - 6][1] = p.normal.y;
            extra[i - 6][2] = p.normal.z;
            extra[i - 6][3] = p.distance;
        }
        Umbra::CameraSetExtraPlanes(camera, extra, parameters.planeCount - 6);
    }
    const float position[3] = {parameters.position.x, parameters.position.y, parameters.position.z};
    Umbra::CameraSetMatrix(camera, parameters.worldToClip.GetPtr(), position, 0, 0);
}
} // namespace

void CullSceneFrustum(const CullingParameters& parameters, CameraCullingOutput& output)
{
    CullSceneNodes(parameters, output);
}

// On success the parameters stay as they are and the output's occlusion result is filled for the
// shadow pass. On fallback both occlusion flags in the parameters are cleared, so code reading
// them afterwards sees that occlusion was not used.
void CullSceneOcclusion(CullingParameters& parameters, CameraCullingOutput& output)
{
    RendererScene& scene = GetRendererScene();
    Umbra::OcclusionQuery* query = scene.GetOcclusionQuery();
    Umbra::Camera camera;
    SetupOcclusionFrustum(parameters, camera);
    Umbra::OcclusionQuerySetContext(query, nullptr);
    // The kit writes the visible static objects, which are the static node
    // indices, straight into the static group's list.
    std::vector<int32_t>& statics = output.visible[kStaticSceneNodes];
    // Sized to the full static group before the query, because the query writes through a raw
    // pointer and the list size is its capacity.
    statics.resize(size_t(parameters.groups[kStaticSceneNodes].count));
    Umbra::Visibility& visibility = output.occlusion;
    visibility.objects = {statics.data(), int(statics.size()), 0};
    if (query == nullptr || Umbra::OcclusionQueryPortalVisibility(query, 2, visibility, camera, 0, 0, 1, 0.0f,
                                                                  -1.0f) == Umbra::kQueryCannotCull)
    {
        parameters.useOcclusionCulling = parameters.useOcclusionForShadows = false;
        output.hasOcclusion = false;
        CullSceneFrustum(parameters, output);
        return;
    }
    output.hasOcclusion = true;
    // Cuts the list down to the entries the query reported. Shrinking a vector does not
    // reallocate, so the pointer held in visibility stays valid.
    statics.resize(size_t(visibility.objects.size));
    FilterVisibleNodes(statics, parameters.groups[kStaticSceneNodes].nodes, parameters);
    // The filter may have removed entries, so the size in the occlusion result is brought back in
    // line with the list.
    visibility.objects.size = int(statics.size());
    for (int g = kDynamicSceneNodes; g < kCullingNodeGroupCount; ++g)
    {
        const CullingNodeGroupInput& group = parameters.groups[g];
        std::vector<int32_t>& visible = output.visible[g];
        visible.clear();
        visible.reserve(size_t(group.count));
        for (int i = 0; i < group.count; ++i)
        {
            const Umbra::Box box = BoxOf(group.nodes[i].worldAABB);
            // Nodes outside the static group are unknown to the baked data, so their boxes are
            // tested against the occlusion buffer that the query above filled.
            if (Umbra::OcclusionBufferIsBoxVisible(visibility.buffer, box.min, box.max, 0))
                visible.push_back(i);
        }
        FilterVisibleNodes(visible, group.nodes, parameters);
    }
    // The list the kit wrote into is the output's own: it must not move.
    visibility.objects.data = statics.data();
}

// The lists array needs one entry per node group. Static casters come back as static node indices,
// and the other groups are queried together and split up again afterwards.
void CullShadowCastersOcclusion(const CullingParameters& parameters, const CameraCullingOutput& camera,
                                std::vector<int32_t> lists[])
{
    RendererScene& scene = GetRendererScene();
    Umbra::OcclusionQuery* query = scene.GetOcclusionQuery();
    // Groups 1..4 in one index space, each offset by the counts before it.
    int offsets[kCullingNodeGroupCount] = {};
    int boxCount = 0;
    for (int g = kDynamicSceneNodes; g < kCullingNodeGroupCount; ++g)
    {
        offsets[g] = boxCount;
        // With counts 3, 5, 2 and 4 the offsets are 0, 3, 8 and 10, and boxCount is 14.
        boxCount += parameters.groups[g].count;
    }
    std::vector<Umbra::Box> boxes;
    boxes.reserve(size_t(boxCount));
    std::vector<int32_t> seen;
    for (int g = kDynamicSceneNodes; g < kCullingNodeGroupCount; ++g)
    {
        for (int i = 0; i < parameters.groups[g].count; ++i)
            boxes.push_back(BoxOf(parameters.groups[g].nodes[i].worldAABB));
        // Shifts the camera's per-group indices into the joint space, so that each one points at
        // its own box.
        for (const int32_t i : camera.visible[g])
            seen.push_back(offsets[g] + i);
    }
    // Holds one entry per box, enough for the case where each one turns out to be a caster.
    std::vector<int32_t> dynamicOut(static_cast<size_t>(boxCount), 0);
    lists[kStaticSceneNodes].resize(size_t(parameters.groups[kStaticSceneNodes].count));
    Umbra::IndexList staticList{lists[kStaticSceneNodes].data(), int(lists[kStaticSceneNodes].size()), 0};
    Umbra::IndexList dynamicList{dynamicOut.data(), boxCount, 0};
    const Umbra::IndexList input{seen.data(), int(seen.size()), int(seen.size())};
    Umbra::OcclusionQuerySetContext(query, nullptr);
    std::vector<uint8_t> block(Umbra::kCasterContextBlockSize + 16);
    // Moves up to the next 16-byte boundary: an address ending in 8 advances by 8, and an aligned
    // one by 0. The 16 spare bytes cover the shift, and block must outlive both caster queries.
    void* aligned = block.data() + (16 - reinterpret_cast<uintptr_t>(block.data()) % 16) % 16;
    const float direction[3] = {parameters.lightDirection.x, parameters.lightDirection.y,
                                parameters.lightDirection.z};
    Umbra::CasterContext* context =
        Umbra::OcclusionCasterContextCreate(aligned, Umbra::kCasterContextBlockSize, scene.GetOcclusionData(),
                                            camera.occlusion, direction, boxes.data(), boxCount, input);
    Umbra::OcclusionQueryStaticShadowCasters(query, context, staticList, 0, 1);
    lists[kStaticSceneNodes].resize(size_t(staticList.size));
    Umbra::OcclusionQueryDynamicShadowCasters(query, context, dynamicList, boxes.data(), boxCount);
    for (int g = kDynamicSceneNodes; g < kCullingNodeGroupCount; ++g)
        lists[g].clear();
    for (int i = 0; i < dynamicList.size; ++i)
    {
        const int r = dynamicOut[size_t(i)];
        // Finds the group by searching from the last offset down: with offsets 0, 3, 8 and 10,
        // result 8 becomes index 0 of group 3. The count check passes over an empty group that
        // shares its offset with a neighbour.
        for (int g = kCullingNodeGroupCount - 1; g >= kDynamicSceneNodes; --g)
            if (offsets[g] <= r && r - offsets[g] < parameters.groups[g].count)
            {
                lists[g].push_back(r - offsets[g]);
                break;
            }
    }
    // Caster results have only been checked for occlusion so far; this applies the node test with
    // the caster pass's own parameters to all groups, static included.
    for (int g = 0; g < kCullingNodeGroupCount; ++g)
        FilterVisibleNodes(lists[g], parameters.groups[g].nodes, parameters);
}

VELMO_CLASS_PREREGISTRATION(SceneSettings, SceneSettings::PreRegister())
