#pragma once
// Collider: the abstract 3D collision shape (class 56). A collider owns at
// most one kit shape, hung on the actor of the nearest active Rigidbody (its
// own game object first, then its fathers) or, without one, on a static actor
// of its own in the main scene. The shape's user data is the collider, its
// collision group the game object's layer and its material index that of the
// collider's PhysicMaterial (0, the scene default, without one). Subclasses
// describe their shape; the life cycle (build, move between a static actor
// and a body, re-pose, release) is here. Main thread only.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

class NxShape;
class NxCCDSkeleton;
struct NxShapeDesc;
struct NxMat34;
class PhysicMaterial;
class Rigidbody;
class Transform;
struct Ray;
struct RaycastHit;

// Change-mask bit of a change the collider makes itself (a new centre or size).
constexpr int kColliderOwnChange = (int)0x80000000;

struct ColliderBounds
{
    Vector3f center;
    Vector3f extents;
};

class Collider : public Velmo::Component
{
    VELMO_DECLARE_ABSTRACT_OBJECT(Collider, 56, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Collider(MemoryLabel label, ObjectCreationMode mode);
    ~Collider() override;
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void MessageInterestChanged(int interestMask) override;
    void Deactivate(int operation) override;

    virtual void SetEnabled(bool enabled);
    virtual bool SupportsMaterial() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    virtual ColliderBounds GetBounds();
    // This collider's shape alone against the ray (unit direction) within
    // maxDistance (+infinity: as far as the largest float); false without a
    // shape.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance);
    // Builds the shape, releasing an old one first; the shape never goes on
    // ignoreRigidbody (a body that is going away).
    virtual void Create(Rigidbody* ignoreRigidbody) = 0;
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    virtual void ReCreate();
    // The shape's pose relative to the body's Transform (scale ignored); false
    // with an error when it is not finite.
    virtual bool GetRelativeToParentPose(Transform& self, Transform& parent, NxMat34& out);
    virtual void TransformChanged(int changeMask);
    virtual void FetchPoseFromTransform();
    // The small closed mesh inside the shape that continuous collision
    // sweeps, scaled by `scale` (none for the base).
    virtual NxCCDSkeleton* CreateCCDSkeleton(float scale);
    // A new skeleton after a size change, when the shape's body uses
    // continuous collision.
    void UpdateCCDSkeleton();

    void SetMaterial(PPtr<PhysicMaterial> material);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    int GetMaterialIndex() const;
    bool GetIsTrigger() const { return m_IsTrigger; }
    bool GetEnabled() const { return m_Enabled; }
    Rigidbody* GetRigidbody() const;
    NxShape* GetShape() const { return m_Shape; }

    void CreateIfNeeded();
    void CreateIfActive(Rigidbody* ignoreRigidbody);
    void SetupLayer();
    void UpdateRigidbodyMass();

protected:
    // A skeleton from points (x, y, z each) and triangles (three indices
    // each) in the shape's frame.
    static NxCCDSkeleton* MakeCCDSkeleton(const Vector3f* points, unsigned pointCount,
                                          const unsigned* triangles, unsigned triangleCount);
    Rigidbody* FindNewAttachedRigidbody(Rigidbody* ignore);
    void FinalizeCreate(NxShapeDesc& desc, bool applyMaterial, Rigidbody* ignore);
    // The pose of a point of the Transform (its world position and rotation
    // with the given world position), relative to parent.
    bool RelativePose(Transform& parent, const Vector3f& position, const Quaternionf& rotation, NxMat34& out);
    // Places the shape of a static actor; a pose that is not finite is
    // reported and kept out of the kit.
    void SetStaticPose(const Quaternionf& rotation, const Vector3f& position);
    // The re-pose common to the primitive colliders (after the base's part).
    void RePoseShape(int changeMask);

    PPtr<PhysicMaterial> m_Material;
    NxShape* m_Shape;
    bool m_IsTrigger;
    bool m_Enabled;
};

// A kit pose from a rotation and a position.
NxMat34 MakeKitPose(const Quaternionf& rotation, const Vector3f& position);
