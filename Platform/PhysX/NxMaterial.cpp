// Materials: their descriptions and the scene's table of them by index
// (how contacts combine two materials is with the collision pairs).
#include "Platform/PhysX/NxSceneImpl.h"

#include <algorithm>

// Validates material descriptions and keeps the scene's materials in a vector whose position is
// the material's index. Creation takes the first empty slot from 1 up, release empties a slot
// without shifting the others, and lookup gives null for an empty or out-of-range one. Refused
// input is reported through the SDK and leaves the table and the stored descriptions as they were.
bool NxMaterialDesc::isValid() const
{
    auto friction = [](float v) { return Finite(v) && v >= 0; };
    if (!friction(dynamicFriction) || !friction(staticFriction) || !friction(dynamicFrictionV) ||
        !friction(staticFrictionV) || !Finite(restitution) || restitution < 0 || restitution > 1)
    {
        return false;
    }
    if (frictionCombineMode < NX_CM_AVERAGE || frictionCombineMode > NX_CM_MAX ||
        restitutionCombineMode < NX_CM_AVERAGE || restitutionCombineMode > NX_CM_MAX)
    {
        return false;
    }
    if (!Finite(dirOfAnisotropy))
    {
        return false;
    }
    if (flags & NX_MF_ANISOTROPIC)
    {
        float len = std::sqrt(dirOfAnisotropy.x * dirOfAnisotropy.x + dirOfAnisotropy.y * dirOfAnisotropy.y +
                              dirOfAnisotropy.z * dirOfAnisotropy.z);
        // With the flag set the direction must have length 1 to within 0.001: (0.6, 0.8, 0)
        // passes, (1, 1, 0) with length 1.414 does not.
        if (std::fabs(len - 1) > 1e-3f)
        {
            return false;
        }
    }
    return true;
}

NxMaterial* NxScene::createMaterial(const NxMaterialDesc& desc)
{
    if (!desc.isValid())
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::createMaterial: invalid material description");
        return nullptr;
    }
    auto& list = m_Impl->materials;
    size_t index = 1;
    // With slots 0, 1 and 3 filled and 2 released, the search stops at 2; with no gap it ends at
    // the size of the list and a slot is added below.
    while (index < list.size() && list[index])
    {
        ++index;
    }
    if (index > 0xFFFE)
    {
        NX_REPORT(*m_Sdk, NXE_OUT_OF_MEMORY, "NxScene::createMaterial: too many materials");
        return nullptr;
    }
    if (index == list.size())
    {
        list.emplace_back();
    }
    list[index].reset(new NxMaterial(*this, (NxMaterialIndex)index));
    list[index]->m_Desc = desc;
    return list[index].get();
}

void NxScene::releaseMaterial(NxMaterial& material)
{
    NxMaterialIndex index = material.getMaterialIndex();
    // The address is compared as well as the index, so a material of another scene that has the
    // same index is refused. Index 0 cannot be released.
    if (index == 0 || index >= m_Impl->materials.size() || m_Impl->materials[index].get() != &material)
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::releaseMaterial: not a releasable material");
        return;
    }
    m_Impl->materials[index].reset();
}

NxMaterial* NxScene::getMaterialFromIndex(NxMaterialIndex index) const
{
    return index < m_Impl->materials.size() ? m_Impl->materials[index].get() : nullptr;
}

NxU32 NxScene::getNbMaterials() const
{
    return (NxU32)std::count_if(m_Impl->materials.begin(), m_Impl->materials.end(),
                                [](const std::unique_ptr<NxMaterial>& m) { return m != nullptr; });
}

void NxMaterial::loadFromDesc(const NxMaterialDesc& desc)
{
    if (!desc.isValid())
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxMaterial::loadFromDesc: invalid material description");
        return;
    }
    m_Desc = desc;
}

void NxMaterial::setDirOfAnisotropy(const NxVec3& direction)
{
    if (!Finite(direction))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxMaterial::setDirOfAnisotropy: direction is not finite");
        return;
    }
    m_Desc.dirOfAnisotropy = direction;
}
