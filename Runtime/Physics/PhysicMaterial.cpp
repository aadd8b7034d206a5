/*
 * Keeps a material's stored numbers and the kit material made from them. Transfer, Reset and the
 * setters touch the fields only; AwakeAfterLoad is what carries them to the kit, so it must run
 * after a change for the shapes to feel it. It also refreshes the scene's material 0 when this
 * material is the manager's cached default.
 */
#include "Runtime/Physics/PhysicMaterial.h"

#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr float kIsotropicBelow = 0.1f;
} // namespace

PhysicMaterial::PhysicMaterial(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_DynamicFriction(0.4f), m_StaticFriction(0.4f), m_Bounciness(0),
      m_FrictionCombine(0), m_BounceCombine(0), m_FrictionDirection2(0, 0, 0), m_DynamicFriction2(0),
      m_StaticFriction2(0), m_KitMaterial(nullptr), m_MaterialIndex(-1)
{
}

PhysicMaterial::~PhysicMaterial()
{
    // The kit material belongs to the scene; with the scene gone there is nothing to release.
    NxScene* scene = GetMainPhysicsScene();
    if (m_KitMaterial != nullptr && scene != nullptr)
        scene->releaseMaterial(*m_KitMaterial);
    m_KitMaterial = nullptr;
}

void PhysicMaterial::InitializeClass()
{
    // Data that names the field bouncyness is read into bounciness, the name Transfer uses.
    RegisterRenamedField("PhysicMaterial", "bouncyness", "bounciness");
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    m_DynamicFriction = 0.4f;
    m_StaticFriction = 0.4f;
    m_Bounciness = 0;
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_FrictionDirection2 = Vector3f(0, 0, 0);
    m_DynamicFriction2 = 0;
    m_StaticFriction2 = 0;
}

void PhysicMaterial::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    NxScene* scene = GetMainPhysicsScene();
    if (scene == nullptr)
        return;
    NxMaterialDesc desc;
    desc.dynamicFriction = m_DynamicFriction;
    desc.staticFriction = m_StaticFriction;
    // Restitution reaches the kit within 0..1; the stored value stays.
    desc.restitution = std::clamp(m_Bounciness, 0.0f, 1.0f);
    desc.dynamicFrictionV = m_DynamicFriction2;
    desc.staticFrictionV = m_StaticFriction2;
    desc.dirOfAnisotropy = NxVec3(1, 0, 0);
    // The description starts isotropic. A direction whose length is not finite enters neither
    // branch below and so leaves it that way.
    desc.flags = 0;
    desc.frictionCombineMode = (NxCombineMode)m_FrictionCombine;
    desc.restitutionCombineMode = (NxCombineMode)m_BounceCombine;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->loadFromDesc(desc);
    else
    {
        // The kit refuses values it cannot use (a NaN, a negative friction, an
        // unknown combine mode): the material then acts as the default one.
        m_KitMaterial = scene->createMaterial(desc);
        if (m_KitMaterial == nullptr)
        {
            ErrorString((std::string("Invalid physics material ") + GetName()).c_str());
            // With m_KitMaterial still null, the next AwakeAfterLoad tries to create it again from
            // the fields as they are then.
            m_MaterialIndex = 0;
            return;
        }
        m_MaterialIndex = m_KitMaterial->getMaterialIndex();
    }
    const Vector3f& dir = m_FrictionDirection2;
    float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    // A direction shorter than 0.1 counts as none, and only the anisotropic flag is cleared. (3,
    // 0, 4) has length 5 and reaches the kit as (0.6, 0, 0.8).
    if (length < kIsotropicBelow)
    {
        m_KitMaterial->setDirOfAnisotropy(NxVec3(0, 0, 0));
        m_KitMaterial->setFlags(m_KitMaterial->getFlags() & ~(NxU32)NX_MF_ANISOTROPIC);
    }
    else if (std::isfinite(length))
    {
        m_KitMaterial->setDirOfAnisotropy(NxVec3(dir.x / length, dir.y / length, dir.z / length));
        m_KitMaterial->setFlags(m_KitMaterial->getFlags() | NX_MF_ANISOTROPIC);
    }
    PhysicsManager* manager = GetPhysicsManager();
    // Material 0 is a copy, not a link, so a change to the default material has to be copied
    // again.
    if (manager != nullptr && manager->GetCachedDefaultMaterial() == this)
        CopyToDefaultMaterial();
}

// Goes through the kit's own description, so material 0 gets the clamped restitution and the unit
// direction rather than the raw fields, and keeps its index 0.
void PhysicMaterial::CopyToDefaultMaterial() const
{
    NxScene* scene = GetMainPhysicsScene();
    if (m_KitMaterial == nullptr || scene == nullptr)
        return;
    NxMaterialDesc desc;
    m_KitMaterial->saveToDesc(desc);
    scene->getMaterialFromIndex(0)->loadFromDesc(desc);
}

template <class TransferFunction> void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", kEditorValue);
    transfer.Transfer(m_StaticFriction, "staticFriction", kEditorValue);
    transfer.Transfer(m_Bounciness, "bounciness", kEditorValue);
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
    transfer.TransferWithTypeString(m_FrictionDirection2, "frictionDirection2", Vector3f::kTypeName, 0);
    transfer.Transfer(m_DynamicFriction2, "dynamicFriction2");
    transfer.Transfer(m_StaticFriction2, "staticFriction2");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

VELMO_CLASS_PREREGISTRATION(PhysicMaterial, PhysicMaterial::PreRegister(&PhysicMaterial::InitializeClass))
