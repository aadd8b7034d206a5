#pragma once
// PhysicMaterial: the friction and bounce a 3D collider gives its shape.
// Each material owns one kit material in the main scene, created by its
// first AwakeAfterLoad and updated in place by later ones; colliders put its
// index on their shapes, and colliders without a material use index 0, the
// scene's default material.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/NamedObject.h"

class NxMaterial;

class PhysicMaterial : public NamedObject
{
    VELMO_DECLARE_OBJECT(PhysicMaterial, 134, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    PhysicMaterial(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicMaterial() override;
    static void InitializeClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    bool QueryAssetTrait() const override { return true; }

    // The kit material's index, or -1 before the first AwakeAfterLoad (0
    // when the kit refused the material).
    int GetMaterialIndex() const { return m_MaterialIndex; }
    NxMaterial* GetKitMaterial() const { return m_KitMaterial; }
    // Used by the manager around a scene rebuild.
    void SetKitMaterial(NxMaterial* material, int index)
    {
        m_KitMaterial = material;
        m_MaterialIndex = index;
    }
    // Loads this material's kit description into the main scene's material 0.
    void CopyToDefaultMaterial() const;

    float GetDynamicFriction() const { return m_DynamicFriction; }
    void SetDynamicFriction(float value) { m_DynamicFriction = value; }
    float GetStaticFriction() const { return m_StaticFriction; }
    void SetStaticFriction(float value) { m_StaticFriction = value; }
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float value) { m_Bounciness = value; }
    int GetFrictionCombine() const { return m_FrictionCombine; }
    void SetFrictionCombine(int value) { m_FrictionCombine = value; }
    int GetBounceCombine() const { return m_BounceCombine; }
    void SetBounceCombine(int value) { m_BounceCombine = value; }
    const Vector3f& GetFrictionDirection2() const { return m_FrictionDirection2; }
    void SetFrictionDirection2(const Vector3f& value) { m_FrictionDirection2 = value; }
    float GetDynamicFriction2() const { return m_DynamicFriction2; }
    void SetDynamicFriction2(float value) { m_DynamicFriction2 = value; }
    float GetStaticFriction2() const { return m_StaticFriction2; }
    void SetStaticFriction2(float value) { m_StaticFriction2 = value; }

private:
    float m_DynamicFriction;
    float m_StaticFriction;
    float m_Bounciness;
    int m_FrictionCombine;
    int m_BounceCombine;
    Vector3f m_FrictionDirection2;
    float m_DynamicFriction2;
    float m_StaticFriction2;
    NxMaterial* m_KitMaterial;
    int m_MaterialIndex;
};
