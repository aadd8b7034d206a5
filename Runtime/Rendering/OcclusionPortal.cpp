/*
 * Keeps a stored open flag and passes the effective state, not the raw flag, to the scene gate on
 * awake and on SetOpen, once a gate index is assigned.
 */
#include "Runtime/Rendering/OcclusionPortal.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Serialization/TransferFunctions.h"

OcclusionPortal::OcclusionPortal(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Open(true), m_GateIndex(-1)
{
}

OcclusionPortal::~OcclusionPortal() = default;

void OcclusionPortal::Reset()
{
    Super::Reset();
    m_Open = true;
}

void OcclusionPortal::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Loading writes m_Open without SetOpen, so the gate learns the loaded value here; index -1
    // means no gate yet.
    if (m_GateIndex >= 0)
        SetSceneGateOpen(m_GateIndex, CountsAsOpen());
}

void OcclusionPortal::SetOpen(bool open)
{
    m_Open = open;
    // With an inactive owner, SetOpen(false) still sends true.
    if (m_GateIndex >= 0)
        SetSceneGateOpen(m_GateIndex, CountsAsOpen());
}

bool OcclusionPortal::CountsAsOpen() const
{
    Velmo::GameObject* owner = GetGameObjectPtr();
    return owner == nullptr || !owner->IsActiveInHierarchy() || m_Open;
}

template <class TransferFunction> void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The gate index is not stored, being assigned at run time.
    transfer.Transfer(m_Open, "m_Open");
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)

VELMO_CLASS_PREREGISTRATION(OcclusionPortal, OcclusionPortal::PreRegister())
