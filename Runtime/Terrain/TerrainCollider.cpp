#include "Runtime/Terrain/TerrainCollider.h"

#include "Platform/PhysX/NxHeightField.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/ITerrainManager.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMath.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTerrainSampleRange = 32766.0f;
constexpr float kTreeMinimumSize = 1e-5f;
// The kit's material that marks a hole in a height field.
constexpr NxMaterialIndex kTerrainHoleMaterial = 1;

void HandleTerrainColliderChanged(Object* receiver, int, MessageData& data)
{
    static_cast<TerrainCollider*>(receiver)->OnTerrainChanged(data.GetData<int>());
}

bool TerrainColliderActive(const Velmo::Component& component)
{
    Velmo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy() && go->GetTransform() != nullptr;
}
} // namespace

TerrainCollider::TerrainCollider(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_CreateTreeColliders(true), m_InverseTerrainSize(1, 1, 1)
{
    m_HeightmapLink.owner = this;
}

TerrainCollider::~TerrainCollider()
{
    TerrainCollider::Cleanup();
}

void TerrainCollider::InitializeClass()
{
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTerrainChanged, &HandleTerrainColliderChanged,
                                              kMessageParameterInt);
}

template <class TransferFunction> void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

void TerrainCollider::Create(Rigidbody* ignoreRigidbody)
{
    TerrainCollider::Cleanup();
    TerrainData* data = m_TerrainData;
    ITerrainManager* terrains = GetITerrainManager();
    if (data == nullptr || terrains == nullptr)
        return;
    Heightmap& heightmap = data->GetHeightmap();
    NxHeightField* field = terrains->GetHeightfield(heightmap);
    if (field == nullptr)
        return;
    const Vector3f scale = heightmap.GetScale();
    NxHeightFieldShapeDesc desc;
    desc.heightField = field;
    desc.heightScale = scale.y / kTerrainSampleRange;
    desc.rowScale = scale.x;
    desc.columnScale = scale.z;
    desc.materialIndexHighBits = NxMaterialIndex(terrains->GetDefaultPhysicMaterialIndex(heightmap) >> 7);
    desc.holeMaterial = kTerrainHoleMaterial;
    desc.meshFlags = NX_MESH_SMOOTH_SPHERE_COLLISIONS;
    const Vector3f size = terrains->GetHeightmapSize(heightmap);
    m_InverseTerrainSize = Vector3f(1 / size.x, 1 / size.y, 1 / size.z);
    FinalizeCreate(desc, true, ignoreRigidbody);
    if (m_Shape == nullptr)
        return;
    heightmap.AddCollider(m_HeightmapLink);
    if (m_CreateTreeColliders && IsWorldRunning())
        CreateTreeColliders();
}

void TerrainCollider::ReleaseTrees()
{
    for (NxShape* shape : m_TreeShapes)
        shape->getActor().getScene().releaseActor(shape->getActor());
    m_TreeShapes.clear();
}

void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    ReleaseTrees();
    Heightmap::RemoveCollider(m_HeightmapLink);
}

void TerrainCollider::FetchPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    // The terrain's rotation and scale play no part.
    SetStaticPose(Quaternionf::Identity(), GetGameObject().GetTransform()->GetPosition());
}

void TerrainCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    if (m_Shape != nullptr)
        FetchPoseFromTransform();
}

void TerrainCollider::SetTerrainData(PPtr<TerrainData> data)
{
    if (data == m_TerrainData)
        return;
    m_TerrainData = data;
    // A disabled or inactive collider keeps no shape: it is built when it
    // becomes active and enabled.
    if (TerrainColliderActive(*this) && m_Enabled)
        Create(nullptr);
    else
        TerrainCollider::Cleanup();
}

void TerrainCollider::OnTerrainChanged(int flags)
{
    if (flags == kTerrainWillBeDestroyed)
        Cleanup();
}

void TerrainCollider::CreateTreeColliders()
{
    TerrainData* data = m_TerrainData;
    ITerrainManager* terrains = GetITerrainManager();
    NxScene* scene = GetMainPhysicsScene();
    if (data == nullptr || terrains == nullptr || scene == nullptr)
        return;
    const std::vector<TreePrototype>& prototypes = data->GetTreeDatabase().GetPrototypes();
    const std::vector<TreeInstance>& instances = data->GetTreeDatabase().GetInstances();
    const Vector3f p = GetGameObject().GetTransform()->GetPosition();
    const Vector3f s = terrains->GetHeightmapSize(data->GetHeightmap());

    NxCapsuleShapeDesc capsule;
    capsule.materialIndex = NxMaterialIndex(GetMaterialIndex());
    capsule.userData = this;
    NxActorDesc actorDesc;
    actorDesc.group = ActorGroupForInterest(GetGameObject().GetSupportedMessages());
    actorDesc.shapes.push_back(&capsule);
    for (const TreeInstance& instance : instances)
    {
        if (instance.index < 0 || size_t(instance.index) >= prototypes.size())
            continue;
        Velmo::GameObject* prefab = prototypes[size_t(instance.index)].prefab.Dereference();
        CapsuleCollider* source = prefab != nullptr ? prefab->QueryComponent<CapsuleCollider>() : nullptr;
        if (source == nullptr)
            continue;
        const float w = instance.widthScale, h = instance.heightScale;
        const float R = source->GetRadius(), H = source->GetHeight();
        const Vector3f c = source->GetCenter();
        capsule.radius = std::max(std::fabs(w) * R, kTreeMinimumSize);
        capsule.height =
            std::max(std::max(std::fabs(H * h), kTreeMinimumSize) - 2 * std::fabs(w) * R, kTreeMinimumSize);
        capsule.group = NxCollisionGroup(prefab->GetLayer());
        const Vector3f& pos = instance.position;
        actorDesc.globalPose = NxMat34();
        actorDesc.globalPose.t =
            NxVec3(p.x + s.x * pos.x + c.x * w, p.y + s.y * pos.y + c.y * h, p.z + s.z * pos.z + c.z * w);
        NxActor* actor = scene->createActor(actorDesc);
        if (actor == nullptr)
        {
            ErrorString("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?");
            ReleaseTrees();
            return;
        }
        m_TreeShapes.push_back(actor->getShapes()[0]);
    }
}

VELMO_CLASS_PREREGISTRATION(TerrainCollider, TerrainCollider::PreRegister(&TerrainCollider::InitializeClass))
