/*
 * Ties a collider component to a shape in the physics kit. A type's Create fills a shape
 * description and FinalizeCreate completes it, hanging the shape on the actor of the nearest
 * active Rigidbody at or above the game object, or on a static actor of its own if there is none.
 * The actor's userData tells the two apart: it holds the Rigidbody, or null for a static actor,
 * and mass, pose and release all branch on it. Messages about layers, transforms and forced
 * recreation keep the shape in step, and Cleanup undoes the creation. Most methods accept a null
 * m_Shape, the state of a disabled or inactive collider.
 */
#include "Runtime/Physics/Collider.h"

#include "Platform/PhysX/NxCCDSkeleton.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMath.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr char kIllegalParameters[] =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
constexpr char kCouldNotCreateActor[] =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

void HandleLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->SetupLayer();
}

void HandleForceRecreate(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->CreateIfActive(nullptr);
}

// The message's integer is the mask of what changed in the transform.
void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(data.GetData<int>());
}

bool ActiveGameObject(const Velmo::Component& component)
{
    // A game object a damaged file left without a Transform gets no shapes.
    Velmo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy() && go->GetTransform() != nullptr;
}
} // namespace

// The pose carries rotation and position but no scale, which is why scale changes go to
// ScaleChanged separately.
NxMat34 MakeKitPose(const Quaternionf& rotation, const Vector3f& position)
{
    NxMat34 pose;
    pose.M.fromQuat(NxQuat(rotation.x, rotation.y, rotation.z, rotation.w));
    pose.t = NxVec3(position.x, position.y, position.z);
    return pose;
}

Collider::Collider(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Shape(nullptr), m_IsTrigger(false), m_Enabled(true)
{
}

Collider::~Collider()
{
    // The derived part is already gone here, so the base version is named outright. It does
    // nothing if the shape was released earlier.
    Collider::Cleanup();
}

void Collider::InitializeClass()
{
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnLayersChanged, &HandleLayersChanged, 0);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kForceRecreateCollider, &HandleForceRecreate, 0);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                              kMessageParameterInt);
}

template <class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Types without a material leave the field out of their data, so SupportsMaterial must give
    // the same answer when reading and writing.
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", kEditorValue);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", kEditorValue);
    transfer.Transfer(m_Enabled, "m_Enabled", 257);
    // Pads after the single-byte bools so that the fields of derived types start aligned.
    transfer.Align();
}

// The template's body is in this source file alone; the explicit instantiations below let derived
// colliders elsewhere link against it.
VELMO_IMPLEMENT_OBJECT_SERIALIZE(Collider)
template void Collider::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
template void Collider::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void Collider::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);
template void Collider::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);

// Index 0 is the kit's default material, used when none is assigned or the assigned one has no
// positive index.
int Collider::GetMaterialIndex() const
{
    PhysicMaterial* material = m_Material;
    return material != nullptr && material->GetMaterialIndex() > 0 ? material->GetMaterialIndex() : 0;
}

// The body the shape hangs on now. FindNewAttachedRigidbody instead says which one the hierarchy
// calls for, and the two can differ after a change of parent.
Rigidbody* Collider::GetRigidbody() const
{
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->getActor().userData) : nullptr;
}

// Starts at the collider's own object, so a body there wins over one on a parent. Bodies on
// inactive objects and the ignored one are passed over, and the search goes on above them. Null
// means the collider is static.
Rigidbody* Collider::FindNewAttachedRigidbody(Rigidbody* ignore)
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    for (Transform* t = go->GetTransform(); t != nullptr; t = t->GetParent())
    {
        Velmo::GameObject* owner = t->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        Rigidbody* body = owner->QueryComponent<Rigidbody>();
        if (body != nullptr && body != ignore && owner->IsActiveInHierarchy())
            return body;
    }
    return nullptr;
}

// Expresses a world pose in the parent's frame. With the parent at (5, 0, 0) turned 90 degrees
// about Y, a position of (5, 0, 2) differs by (0, 0, 2) and comes out as (-2, 0, 0). The parent's
// scale is not divided out, so distances stay in world units.
bool Collider::RelativePose(Transform& parent, const Vector3f& position, const Quaternionf& rotation,
                            NxMat34& out)
{
    Vector3f parentPosition;
    Quaternionf parentRotation;
    parent.GetPositionAndRotation(parentPosition, parentRotation);
    // The conjugate equals the inverse only for a unit quaternion.
    const Quaternionf inverse = Conjugate(parentRotation);
    const Quaternionf relativeRotation = inverse * rotation;
    const Vector3f relativePosition = RotateByQuaternion(inverse, position - parentPosition);
    out = MakeKitPose(relativeRotation, relativePosition);
    // One NaN or infinity in the inputs spreads through the products, so checking the result
    // covers both poses.
    for (float v : out.M.m)
        if (!std::isfinite(v))
            return ReportNonFinitePose();
    if (!std::isfinite(out.t.x) || !std::isfinite(out.t.y) || !std::isfinite(out.t.z))
        return ReportNonFinitePose();
    return true;
}

bool Collider::GetRelativeToParentPose(Transform& self, Transform& parent, NxMat34& out)
{
    // A collider on the body's own object gets the exact identity, free of rounding.
    if (&self == &parent)
    {
        out = NxMat34();
        return true;
    }
    Vector3f position;
    Quaternionf rotation;
    self.GetPositionAndRotation(position, rotation);
    return RelativePose(parent, position, rotation, out);
}

// Completes a description whose geometry the caller has filled in and creates the shape. On
// failure it returns without setting m_Shape. The ignored body is skipped when looking for the one
// to attach to.
void Collider::FinalizeCreate(NxShapeDesc& desc, bool applyMaterial, Rigidbody* ignore)
{
    PhysicsManager* manager = GetPhysicsManager();
    if (m_IsTrigger)
    {
        desc.shapeFlags |= NX_TRIGGER_ENABLE;
        if (manager != nullptr && !manager->GetRaycastsHitTriggers())
            desc.shapeFlags |= NX_SF_DISABLE_RAYCASTING;
    }
    Rigidbody* body = FindNewAttachedRigidbody(ignore);
    // Lets a shape reported by the kit be traced back to its collider.
    desc.userData = this;
    // Without applyMaterial the index the caller put in the description stands.
    if (applyMaterial)
        desc.materialIndex = (NxMaterialIndex)GetMaterialIndex();
    desc.group = (NxCollisionGroup)GetGameObject().GetLayer();
    // Checked once the shared fields are in, so bad dimensions end in a message naming this object
    // instead of a failed kit call.
    if (!desc.isValid())
    {
        ErrorStringObject(kIllegalParameters, GetInstanceID());
        return;
    }
    NxScene* scene = GetMainPhysicsScene();
    if (scene == nullptr)
        return;
    if (body == nullptr)
    {
        // An actor described without a body is static. Its userData stays null, which GetRigidbody
        // and Cleanup rely on.
        NxActorDesc actorDesc;
        actorDesc.shapes.push_back(&desc);
        NxActor* actor = scene->createActor(actorDesc);
        if (actor == nullptr)
        {
            ErrorStringObject(kCouldNotCreateActor, GetInstanceID());
            return;
        }
        m_Shape = actor->getShapes()[0];
        FetchPoseFromTransform();
        // Has to follow the assignment of m_Shape, as it returns early without a shape. It sorts
        // the new actor into the group for the messages its object listens to.
        MessageInterestChanged(GetGameObject().GetSupportedMessages());
        return;
    }
    // Mode 0 needs no skeleton. Any other mode asks the collider type for one, and mode 2 also
    // turns on continuous detection between two moving shapes.
    if (body->GetCollisionDetectionMode() != 0)
    {
        if (body->GetCollisionDetectionMode() == 2)
            desc.shapeFlags |= NX_SF_DYNAMIC_DYNAMIC_CCD;
        desc.ccdSkeleton = CreateCCDSkeleton(0.5f);
    }
    // The skeleton goes with the shape; without a shape it is not needed.
    auto dropSkeleton = [&desc]()
    {
        if (desc.ccdSkeleton != nullptr)
            GetPhysicsSDK()->releaseCCDSkeleton(*desc.ccdSkeleton);
        desc.ccdSkeleton = nullptr;
    };
    // The body must have its actor before the shape can be created on it.
    body->CreateActor(true);
    NxActor* actor = body->GetActor();
    if (actor == nullptr)
    {
        dropSkeleton();
        ErrorStringObject(kCouldNotCreateActor, GetInstanceID());
        return;
    }
    NxMat34 local;
    // The collider may sit several levels below the body, so its offset is taken from the two
    // world poses.
    if (!GetRelativeToParentPose(*GetGameObject().GetTransform(), *body->GetGameObject().GetTransform(),
                                 local))
    {
        dropSkeleton();
        return;
    }
    desc.localPose = local;
    m_Shape = actor->createShape(desc);
    if (m_Shape == nullptr)
        dropSkeleton();
    // With a density of 0 the kit spreads the body's total mass over its shapes. Triggers and
    // raycast colliders are not solid parts of the body, so adding one leaves the mass alone.
    if (m_Shape != nullptr && !m_IsTrigger && !IsDerivedFrom(RaycastCollider::kClassID))
        actor->updateMassFromShapes(0, body->GetMass());
}

void Collider::FetchPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetGameObject().GetTransform()->GetPositionAndRotation(position, rotation);
    SetStaticPose(rotation, position);
}

// The caller must have checked m_Shape. A pose that is not finite is reported and the shape keeps
// its old one.
void Collider::SetStaticPose(const Quaternionf& rotation, const Vector3f& position)
{
    if (!IsFinite(rotation) || !IsFinite(position))
    {
        ReportNonFinitePose();
        return;
    }
    m_Shape->setGlobalPose(MakeKitPose(rotation, position));
}

// Reacts to a change of parent alone. Moving the collider between two children of the same body
// keeps the shape; moving it out from under that body rebuilds it.
void Collider::TransformChanged(int changeMask)
{
    if (m_Shape == nullptr || (changeMask & kParentChanged) == 0)
        return;
    if (m_Shape->getActor().userData != FindNewAttachedRigidbody(nullptr))
        ReCreate();
}

void Collider::RePoseShape(int changeMask)
{
    // The qualified call bypasses overrides, so an override may itself call RePoseShape without
    // recursing. It can replace the shape or leave none, hence the test after it.
    Collider::TransformChanged(changeMask);
    if (m_Shape == nullptr)
        return;
    if (Rigidbody* body = GetRigidbody())
    {
        NxMat34 local;
        if (GetRelativeToParentPose(*GetGameObject().GetTransform(), *body->GetGameObject().GetTransform(),
                                    local))
            m_Shape->setLocalPose(local);
        // A collider on a child object has moved relative to the body, which shifts the centre of
        // mass. On the body's own object the local pose is the identity, so only a new scale or a
        // change to the collider itself matters.
        if (body->GetGameObjectPtr() != GetGameObjectPtr() ||
            (changeMask & (kScaleChanged | kColliderOwnChange)) != 0)
            UpdateRigidbodyMass();
    }
    else
        FetchPoseFromTransform();
    if (changeMask & kScaleChanged)
        ScaleChanged();
}

// Without a shape it does nothing, so a disabled or inactive collider is not brought to life by a
// changed setting.
void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    // Skeleton and actor are fetched first, because the shape cannot be asked once it is released.
    NxCCDSkeleton* skeleton = m_Shape->getCCDSkeleton();
    NxActor& actor = m_Shape->getActor();
    // A body's actor outlives this shape and may hold others, so just the shape goes. A static
    // actor was made for this collider and is released whole.
    if (actor.userData != nullptr)
        actor.releaseShape(*m_Shape);
    else
        actor.getScene().releaseActor(actor);
    // Freed after the shape, so that no live shape refers to a released skeleton.
    if (skeleton != nullptr)
        GetPhysicsSDK()->releaseCCDSkeleton(*skeleton);
    m_Shape = nullptr;
}

// The base type has no skeleton to offer, and the null leaves the shape without one.
NxCCDSkeleton* Collider::CreateCCDSkeleton(float)
{
    return nullptr;
}

void Collider::UpdateCCDSkeleton()
{
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = GetRigidbody();
    if (body == nullptr || body->GetCollisionDetectionMode() == 0)
        return;
    // The old skeleton is held until its replacement is set and released last, so the shape does
    // not point at a freed one in between.
    NxCCDSkeleton* old = m_Shape->getCCDSkeleton();
    m_Shape->setCCDSkeleton(CreateCCDSkeleton(0.5f));
    if (old != nullptr)
        GetPhysicsSDK()->releaseCCDSkeleton(*old);
}

// Builds a skeleton from a triangle list with three indices per triangle. Returns null when there
// is no SDK.
NxCCDSkeleton* Collider::MakeCCDSkeleton(const Vector3f* points, unsigned pointCount,
                                         const unsigned* triangles, unsigned triangleCount)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    // The points are flattened to packed floats, so 8 points become 24 values.
    std::vector<float> xyz;
    for (unsigned i = 0; i < pointCount; ++i)
        xyz.insert(xyz.end(), {points[i].x, points[i].y, points[i].z});
    NxSimpleTriangleMesh mesh;
    mesh.numVertices = pointCount;
    mesh.numTriangles = triangleCount;
    mesh.points = xyz.data();
    mesh.triangles = triangles;
    return sdk->createCCDSkeleton(mesh);
}

// Leaves an existing shape alone, which makes it fit for repeated calls.
void Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && ActiveGameObject(*this) && m_Enabled)
        Create(nullptr);
}

// Unlike CreateIfNeeded, this runs Create even when a shape exists, and it can keep the new shape
// off a given body.
void Collider::CreateIfActive(Rigidbody* ignoreRigidbody)
{
    if (ActiveGameObject(*this) && m_Enabled)
        Create(ignoreRigidbody);
}

void Collider::SetupLayer()
{
    if (m_Shape != nullptr)
        m_Shape->setGroup((NxCollisionGroup)GetGameObject().GetLayer());
}

void Collider::UpdateRigidbodyMass()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    // Set before the calls below: CreateIfNeeded tests it, so the same two steps serve both
    // switching on and switching off.
    m_Enabled = enabled;
    Cleanup();
    CreateIfNeeded();
}

void Collider::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (!ActiveGameObject(*this) || !m_Enabled)
    {
        Cleanup();
        return;
    }
    // A shape that survived the load gets the loaded values through the setters. Material support
    // is tested first because SetMaterial logs an error without it.
    if (m_Shape != nullptr)
    {
        if (SupportsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreateIfNeeded();
}

void Collider::Deactivate(int operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    if (!SupportsMaterial())
        ErrorStringObject(
            (std::string("Setting the Material property is not supported for Colliders of type ") +
             GetClassName() + ".")
                .c_str(),
            GetInstanceID());
    // Stored even without a shape; FinalizeCreate reads it when one is made.
    m_Material = material;
    if (m_Shape != nullptr)
        m_Shape->setMaterial((NxMaterialIndex)GetMaterialIndex());
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    m_Shape->setFlag(NX_TRIGGER_ENABLE, trigger);
    PhysicsManager* manager = GetPhysicsManager();
    // Computed for both states, so a trigger turned back into a solid collider is hit by rays
    // again.
    m_Shape->setFlag(NX_SF_DISABLE_RAYCASTING,
                     trigger && manager != nullptr && !manager->GetRaycastsHitTriggers());
    UpdateRigidbodyMass();
}

// Applies to static actors alone; the group of a body's actor is not touched from here.
void Collider::MessageInterestChanged(int interestMask)
{
    if (m_Shape == nullptr || m_Shape->getActor().userData != nullptr)
        return;
    m_Shape->getActor().setGroup(ActorGroupForInterest(interestMask));
}

// The world box as centre and half size: corners (1, 0, 0) and (3, 4, 2) give centre (2, 2, 1) and
// extents (1, 2, 1). Without a shape it is a point at the transform's position.
ColliderBounds Collider::GetBounds()
{
    ColliderBounds bounds;
    if (m_Shape == nullptr)
    {
        bounds.center = GetGameObject().GetTransform()->GetPosition();
        bounds.extents = Vector3f(0, 0, 0);
        return bounds;
    }
    NxBounds3 world;
    m_Shape->getWorldBounds(world);
    const Vector3f lo(world.min.x, world.min.y, world.min.z);
    const Vector3f hi(world.max.x, world.max.y, world.max.z);
    bounds.center = (hi + lo) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
    return bounds;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance)
{
    if (m_Shape == nullptr)
        return false;
    const NxRay kitRay(NxVec3(ray.origin.x, ray.origin.y, ray.origin.z),
                       NxVec3(ray.direction.x, ray.direction.y, ray.direction.z));
    // An infinite distance is replaced by the largest finite float before it reaches the kit.
    const float distance = maxDistance == std::numeric_limits<float>::infinity()
                               ? std::numeric_limits<float>::max()
                               : maxDistance;
    NxRaycastHit found;
    // On a miss hit is left as the caller passed it.
    if (!m_Shape->raycast(kitRay, distance, 0xFFFFFFFFu, found, false))
        return false;
    hit = ConvertRaycastHit(found);
    return true;
}

VELMO_CLASS_PREREGISTRATION(Collider, Collider::PreRegister(&Collider::InitializeClass))
