#pragma once
// InteractiveCloth (class 160): a piece of cloth simulated in world space in
// the main physics scene, built from its own mesh. It collides with the
// scene's shapes, can push bodies back, keep an inner pressure, tear, and
// hang on colliders; a ClothRenderer on the same game object draws it.
#include "Runtime/Physics/Cloth.h"

#include <vector>

class Collider;

struct ClothAttachment
{
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;

    static const char* GetTypeString() { return "ClothAttachment"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class InteractiveCloth : public Cloth
{
    VELMO_DECLARE_OBJECT(InteractiveCloth, 160, Cloth)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    InteractiveCloth(MemoryLabel label, ObjectCreationMode mode);
    ~InteractiveCloth() override;

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void Create() override;
    void FixedUpdate() override;
    void ProcessMeshData() override;
    void Pause() override;
    void Resume() override;

    void SetFriction(float value);
    float GetFriction() const { return m_Friction; }
    void SetDensity(float value);
    float GetDensity() const { return m_Density; }
    void SetPressure(float value);
    float GetPressure() const { return m_Pressure; }
    void SetCollisionResponse(float value);
    float GetCollisionResponse() const { return m_CollisionResponse; }
    void SetTearFactor(float value);
    float GetTearFactor() const { return m_TearFactor; }
    void SetAttachmentTearFactor(float value);
    float GetAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    void SetAttachmentResponse(float value);
    float GetAttachmentResponse() const { return m_AttachmentResponse; }
    void AttachToCollider(Collider* collider, bool tearable, bool twoWay);
    std::vector<ClothAttachment>& GetAttachedColliders() { return m_AttachedColliders; }
    bool IsTorn() const { return m_Torn; }

private:
    void CheckTorn();

    float m_Friction;
    float m_Density;
    float m_Pressure;
    float m_CollisionResponse;
    float m_TearFactor;
    float m_AttachmentTearFactor;
    float m_AttachmentResponse;
    std::vector<ClothAttachment> m_AttachedColliders;
    bool m_Torn = false;
    int32_t m_BuiltMesh = 0;
};
