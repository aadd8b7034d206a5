/*
 * Builds a kit cloth from a mesh and keeps it in step with the component's settings. Create does
 * the whole build: buffers, description, kit cloth, then the attachments to colliders. The setters
 * check and store a value first and then pass it to a live cloth, rebuilding through Create where
 * the cloth cannot simply be updated. During the simulation CheckTorn watches the kit's vertex
 * count, and once the cloth has torn its pressure stays off until the next build.
 */
#include "Runtime/Physics/InteractiveCloth.h"

#include "Platform/PhysX/NxCloth.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

namespace
{
const char* const kInteractiveGreaterThan0 = "value must be greater than 0";
const char* const kInteractiveAtLeast0 = "value must be greater than or equal to 0";
const char* const kInteractiveAtMost1 = "value must be smaller than or equal to 1";

float ClothCheckedUnit(float value)
{
    if (value < 0)
    {
        ErrorString(kInteractiveAtLeast0);
        return 0;
    }
    if (value > 1)
    {
        ErrorString(kInteractiveAtMost1);
        return 1;
    }
    return value;
}

float ClothCheckedNonNegative(float value)
{
    if (value < 0)
    {
        ErrorString(kInteractiveAtLeast0);
        return 0;
    }
    return value;
}
} // namespace

template <class TransferFunction> void ClothAttachment::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Collider, "m_Collider");
    transfer.Transfer(m_TwoWayInteraction, "m_TwoWayInteraction");
    transfer.Transfer(m_Tearable, "m_Tearable");
}

InteractiveCloth::InteractiveCloth(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Friction(0.5f), m_Density(1), m_Pressure(0), m_CollisionResponse(0),
      m_TearFactor(0), m_AttachmentTearFactor(0.5f), m_AttachmentResponse(0.2f)
{
}

InteractiveCloth::~InteractiveCloth() = default;

template <class TransferFunction> void InteractiveCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
    // A pointer remap pass deals with object references, so the plain numbers are left out of it,
    // while the mesh and the attached colliders are visited by every pass.
    if constexpr (!requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        transfer.Transfer(m_Friction, "m_Friction");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_Pressure, "m_Pressure");
        transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
        transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
        transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
        transfer.Transfer(m_TearFactor, "m_TearFactor");
    }
    transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(InteractiveCloth)

void InteractiveCloth::Reset()
{
    Super::Reset();
    m_Friction = 0.5f;
    m_Density = 1;
    m_Pressure = 0;
    m_CollisionResponse = 0;
    m_TearFactor = 0;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
}

// Starts from nothing each time: the old cloth is cleaned up first, so any early return below
// leaves the component without a cloth.
void InteractiveCloth::Create()
{
    Cleanup();
    // Noted before the null check, so that AwakeAfterLoad compares against the mesh last tried,
    // even a missing one.
    m_BuiltMesh = m_Mesh.GetInstanceID();
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
        return;
    m_Torn = false;
    // A tearable cloth asks for 2 instead of 1, since tearing gives the kit more vertices than the
    // mesh has.
    if (!SetupMeshBuffers(true, false, m_TearFactor > 0 ? 2 : 1))
        return;
    NxScene* scene = GetMainPhysicsScene();
    if (scene == nullptr)
        return;
    NxClothDesc desc;
    SetCommonDescDefaults(desc);
    SetupClothDesc(desc, true);
    desc.density = m_Density;
    desc.pressure = m_Pressure;
    desc.friction = m_Friction;
    // The stored factor counts from 0 and the kit's from 1, so 0.5 goes in as 1.5. A stored 0
    // means not tearable and leaves the description's own default.
    if (m_TearFactor > 0)
        desc.tearFactor = m_TearFactor + 1;
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentTearFactor = m_AttachmentTearFactor + 1;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    if (m_Pressure > 0)
        desc.flags |= NX_CLF_PRESSURE;
    if (m_CollisionResponse > 0)
        desc.flags |= NX_CLF_COLLISION_TWOWAY;
    if (m_TearFactor > 0)
        desc.flags |= NX_CLF_TEARABLE;
    m_Cloth = scene->createCloth(desc);
    m_ClothScene = scene;
    if (m_Cloth == nullptr)
    {
        // The cloth mesh was made for this description. With no cloth to use it, it has to be
        // released here or it would leak.
        if (desc.clothMesh != nullptr)
            if (NxPhysicsSDK* sdk = GetPhysicsSDK())
                sdk->releaseClothMesh(*desc.clothMesh);
        m_ClothScene = nullptr;
        // No cloth: nothing for the renderer to draw either.
        Cleanup();
        return;
    }
    // Attachments come last because AttachToCollider does nothing without a live cloth.
    for (const ClothAttachment& a : m_AttachedColliders)
        AttachToCollider(a.m_Collider, a.m_Tearable, a.m_TwoWayInteraction);
}

// Note the argument order: tearable comes before two-way, while ClothAttachment declares them the
// other way round. Swapped bools would compile without complaint.
void InteractiveCloth::AttachToCollider(Collider* collider, bool tearable, bool twoWay)
{
    if (collider == nullptr || m_Cloth == nullptr)
        return;
    // The collider may not have built its shape yet, so it is asked to. It can still end up
    // without one, hence the second check below.
    if (collider->GetShape() == nullptr)
        collider->CreateIfNeeded();
    NxShape* shape = collider->GetShape();
    if (shape == nullptr)
        return;
    m_Cloth->attachToShape(shape, (twoWay ? NX_CLOTH_ATTACHMENT_TWOWAY : 0) |
                                      (tearable ? NX_CLOTH_ATTACHMENT_TEARABLE : 0));
    m_WakePending = true;
}

void InteractiveCloth::SetFriction(float value)
{
    value = ClothCheckedUnit(value);
    SetChecked(m_Friction, value);
    if (m_Cloth != nullptr)
        m_Cloth->setFriction(value);
}

void InteractiveCloth::SetDensity(float value)
{
    if (value <= 0)
    {
        ErrorString(kInteractiveGreaterThan0);
        value = 0;
    }
    SetChecked(m_Density, value);
    // The density enters through the description, so a new value means a rebuild. Comparing with
    // the kit's value spares that rebuild when AwakeAfterLoad passes an unchanged density.
    if (m_Cloth != nullptr && m_Cloth->getDensity() != value)
        Create();
}

void InteractiveCloth::SetPressure(float value)
{
    value = ClothCheckedNonNegative(value);
    SetChecked(m_Pressure, value);
    if (m_Cloth != nullptr)
    {
        // A torn cloth cannot hold pressure: the value is stored, but the flag stays off until
        // Create clears m_Torn.
        if (value > 0 && !m_Torn)
        {
            m_Cloth->setPressure(value);
            ApplyFlag(NX_CLF_PRESSURE, true);
        }
        else
            ApplyFlag(NX_CLF_PRESSURE, false);
    }
}

void InteractiveCloth::SetCollisionResponse(float value)
{
    value = ClothCheckedNonNegative(value);
    SetChecked(m_CollisionResponse, value);
    if (m_Cloth != nullptr)
    {
        // At 0 the kit keeps its old coefficient and the two-way flag alone switches the response
        // off.
        if (value > 0)
            m_Cloth->setCollisionResponseCoefficient(value);
        ApplyFlag(NX_CLF_COLLISION_TWOWAY, value > 0);
    }
}

void InteractiveCloth::SetTearFactor(float value)
{
    value = ClothCheckedNonNegative(value);
    SetChecked(m_TearFactor, value);
    if (m_Cloth != nullptr)
    {
        // Create chooses the buffers and the tearable flag by whether the factor is above 0, so
        // crossing 0 rebuilds: 0 to 0.5 calls Create, while 0.5 to 0.8 just sets 1.8.
        if ((value > 0) != ((m_Cloth->getFlags() & NX_CLF_TEARABLE) != 0))
            Create();
        else if (value > 0)
            m_Cloth->setTearFactor(value + 1);
    }
}

void InteractiveCloth::SetAttachmentTearFactor(float value)
{
    value = ClothCheckedNonNegative(value);
    SetChecked(m_AttachmentTearFactor, value);
    if (m_Cloth != nullptr && value > 0)
        m_Cloth->setAttachmentTearFactor(value + 1);
}

void InteractiveCloth::SetAttachmentResponse(float value)
{
    value = ClothCheckedUnit(value);
    SetChecked(m_AttachmentResponse, value);
    if (m_Cloth != nullptr)
        m_Cloth->setAttachmentResponseCoefficient(value);
}

// Runs the loaded values through their own setters, which range-check them and update the live
// cloth. A changed mesh is rebuilt first. Each setter checks m_Cloth itself, so a rebuild that
// fails midway does no harm to the calls after it.
void InteractiveCloth::AwakeAfterLoad(int awakeMode)
{
    if (m_Cloth != nullptr)
    {
        if (m_Mesh.GetInstanceID() != m_BuiltMesh)
            Create();
        SetFriction(m_Friction);
        SetPressure(m_Pressure);
        SetCollisionResponse(m_CollisionResponse);
        SetAttachmentTearFactor(m_AttachmentTearFactor);
        SetAttachmentResponse(m_AttachmentResponse);
        SetTearFactor(m_TearFactor);
        SetDensity(m_Density);
    }
    Super::AwakeAfterLoad(awakeMode);
}

void InteractiveCloth::CheckTorn()
{
    // Tearing splits vertices, so a mesh of 100 with 101 kit vertices has torn. m_Torn makes the
    // change happen once per build.
    if (m_Cloth != nullptr && m_NumKitVertices > m_NumVertices && !m_Torn)
    {
        m_Torn = true;
        ApplyFlag(NX_CLF_PRESSURE, false);
    }
}

void InteractiveCloth::FixedUpdate()
{
    Super::FixedUpdate();
    CheckTorn();
}

void InteractiveCloth::ProcessMeshData()
{
    // Checked before the base handles the new data, so a tear is known by the time that data is
    // used.
    CheckTorn();
    Super::ProcessMeshData();
}

void InteractiveCloth::Pause()
{
    Super::Pause();
    // Adds the two bits to the current flags, so pressure, tearing and the rest survive a pause;
    // Resume clears just these two.
    if (m_Cloth != nullptr)
        m_Cloth->setFlags(m_Cloth->getFlags() | NX_CLF_STATIC | NX_CLF_DISABLE_COLLISION);
}

void InteractiveCloth::Resume()
{
    Super::Resume();
    if (m_Cloth != nullptr)
        m_Cloth->setFlags(m_Cloth->getFlags() & ~NxU32(NX_CLF_STATIC | NX_CLF_DISABLE_COLLISION));
}

VELMO_CLASS_PREREGISTRATION(InteractiveCloth, InteractiveCloth::PreRegister())
