#include "Runtime/Rendering/SceneSettings.h"

#include "Platform/Umbra/Umbra.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <unordered_set>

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
    Umbra::OcclusionFreeData(m_Data);
}

void SceneSettings::SetOcclusionBytes(const std::vector<uint8_t>& bytes)
{
    Umbra::OcclusionFreeData(m_Data);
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
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        SetOcclusionBytes(bytes);
    TransferLazyPtrArray(transfer, m_Objects, "m_PVSObjectsArray", "PPtr<Renderer>");
    TransferLazyPtrArray(transfer, m_Portals, "m_PVSPortalsArray", "PPtr<OcclusionPortal>");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

bool ApplyOcclusionCulling(const CullingParameters& parameters, CameraCullingOutput& output)
{
    SceneSettings* settings = GetSceneSettings();
    const Umbra::OcclusionData* data = settings != nullptr ? settings->GetOcclusionData() : nullptr;
    if (data == nullptr)
        return false;
    const float eye[3] = {parameters.position.x, parameters.position.y, parameters.position.z};
    std::vector<int32_t> visibleObjects;
    if (Umbra::OcclusionQueryPortalVisibility(data, eye, visibleObjects) == Umbra::kQueryCannotCull)
        return false;
    // The data's objects name renderers by user index; indices beyond the
    // table are dropped.
    std::vector<LazyObjectPtr>& table = settings->GetObjects();
    std::unordered_set<InstanceID> staticRenderers, visibleStatic;
    for (int i = 0; i < Umbra::OcclusionObjectCount(data); ++i)
    {
        const int user = Umbra::OcclusionObjectUserIndex(data, i);
        if (user >= 0 && size_t(user) < table.size())
            staticRenderers.insert(table[size_t(user)].GetInstanceID());
    }
    for (int32_t i : visibleObjects)
    {
        const int user = Umbra::OcclusionObjectUserIndex(data, i);
        if (user >= 0 && size_t(user) < table.size())
            visibleStatic.insert(table[size_t(user)].GetInstanceID());
    }
    for (int g = kDynamicSceneNodes; g < kCullingNodeGroupCount; ++g)
    {
        const CullingNodeGroupInput& group = parameters.groups[g];
        std::vector<int32_t>& visible = output.visible[g];
        size_t kept = 0;
        for (int32_t index : visible)
        {
            const SceneNode& node = group.nodes[index];
            bool shown;
            const auto* renderer = dynamic_cast<const Renderer*>(node.renderer);
            const InstanceID id = renderer != nullptr ? renderer->GetInstanceID() : 0;
            if (id != 0 && staticRenderers.count(id) != 0)
                shown = visibleStatic.count(id) != 0;
            else
            {
                const AABB& b = node.worldAABB;
                const Umbra::Box box = {
                    {b.m_Center.x - b.m_Extent.x, b.m_Center.y - b.m_Extent.y, b.m_Center.z - b.m_Extent.z},
                    {b.m_Center.x + b.m_Extent.x, b.m_Center.y + b.m_Extent.y, b.m_Center.z + b.m_Extent.z}};
                shown = Umbra::OcclusionBufferIsBoxVisible(data, eye, box);
            }
            if (shown)
                visible[kept++] = index;
        }
        visible.resize(kept);
    }
    return true;
}

VELMO_CLASS_PREREGISTRATION(SceneSettings, SceneSettings::PreRegister())
