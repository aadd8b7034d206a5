// Shapes: their descriptions, the Bullet shape each is simulated by, their
// volume for an actor's mass, and their poses, sizes, groups and flags.
#include "Platform/PhysX/NxSceneImpl.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>

// The fields every type shares are checked first, then the type picks which derived description
// the object is cast to. The casts are unchecked, so type must match the struct it sits in.
bool NxShapeDesc::isValid() const
{
    // Groups run from 0 to 31 because they index the scene's 32 by 32 group table.
    if (!Finite(localPose) || group >= 32 || !Finite(skinWidth))
    {
        return false;
    }
    switch (type)
    {
    case NX_SHAPE_BOX:
    {
        const NxVec3& d = static_cast<const NxBoxShapeDesc&>(*this).dimensions;
        // Zero passes, so a box may be flat; the finite test comes first and also turns away NaN
        // and infinity.
        return Finite(d) && d.x >= 0 && d.y >= 0 && d.z >= 0;
    }
    case NX_SHAPE_SPHERE:
    {
        NxReal r = static_cast<const NxSphereShapeDesc&>(*this).radius;
        return Finite(r) && r >= 0;
    }
    case NX_SHAPE_CAPSULE:
    {
        const auto& c = static_cast<const NxCapsuleShapeDesc&>(*this);
        return Finite(c.radius) && c.radius >= 0 && Finite(c.height) && c.height >= 0;
    }
    case NX_SHAPE_MESH:
        return static_cast<const NxTriangleMeshShapeDesc&>(*this).meshData != nullptr;
    case NX_SHAPE_CONVEX:
        return static_cast<const NxConvexShapeDesc&>(*this).meshData != nullptr;
    case NX_SHAPE_HEIGHTFIELD:
    {
        const auto& h = static_cast<const NxHeightFieldShapeDesc&>(*this);
        return h.heightField != nullptr && Finite(h.heightScale) && Finite(h.rowScale) &&
               Finite(h.columnScale);
    }
    case NX_SHAPE_WHEEL:
    {
        const auto& w = static_cast<const NxWheelShapeDesc&>(*this);
        // The inverse mass must be strictly above zero, unlike the radius and travel, which may be
        // zero. The torques and the steering angle need only be finite, so they may be negative.
        return Finite(w.radius) && w.radius >= 0 && Finite(w.suspensionTravel) && w.suspensionTravel >= 0 &&
               Finite(w.suspension.spring) && Finite(w.suspension.damper) &&
               Finite(w.suspension.targetValue) && w.longitudalTireForceFunction.isValid() &&
               w.lateralTireForceFunction.isValid() && Finite(w.inverseWheelMass) && w.inverseWheelMass > 0 &&
               Finite(w.motorTorque) && Finite(w.brakeTorque) && Finite(w.steerAngle);
    }
    }
    // Reached only by a type with no case above, which counts as invalid.
    return false;
}

btScalar NxShapeVolume(const NxShape& s)
{
    switch (s.getType())
    {
    case NX_SHAPE_BOX:
    {
        NxVec3 d = s.getDimensions();
        // Dimensions are half extents, so each side is twice its value: (1, 2, 0.5) gives 8 x 1 x
        // 2 x 0.5 = 8, the same as 2 x 4 x 1.
        return 8 * d.x * d.y * d.z;
    }
    case NX_SHAPE_SPHERE:
        return btScalar(4.0 / 3.0 * SIMD_PI) * s.getRadius() * s.getRadius() * s.getRadius();
    case NX_SHAPE_CAPSULE:
    {
        if (s.getCapsuleFlags() & NX_SWEPT_SHAPE)
        {
            return 0; // a ray carries no mass
        }
        btScalar r = s.getRadius();
        // The height is that of the cylinder between the two cap centres, and the caps make up one
        // whole sphere. Radius 0.5 and height 1 give about 0.785 + 0.524 = 1.309.
        return SIMD_PI * r * r * s.getHeight() + btScalar(4.0 / 3.0 * SIMD_PI) * r * r * r;
    }
    case NX_SHAPE_CONVEX:
        return NxConvexVolume(*s.getConvexMesh());
    case NX_SHAPE_MESH:
    case NX_SHAPE_HEIGHTFIELD:
        return 0; // a surface holds no volume
    case NX_SHAPE_WHEEL:
        return 0; // a ray, as far as mass goes
    }
    return 0;
}

// Bullet keeps a margin inside box sizes; a margin larger than the box would
// grow it, so thin boxes get a thinner one.
std::unique_ptr<btCollisionShape> NxMakeBulletShape(const NxShape& s)
{
    std::unique_ptr<btCollisionShape> shape;
    switch (s.getType())
    {
    case NX_SHAPE_BOX:
    {
        NxVec3 d = s.getDimensions();
        btScalar smallest = std::min(d.x, std::min(d.y, d.z));
        auto box = std::make_unique<btBoxShape>(ToBt(d));
        box->setMargin(std::min(btScalar(0.04), smallest * btScalar(0.5)));
        // Bullet adds the margin back around these inner dimensions, so the surface stays at the
        // requested half extents. For (1, 1, 0.02) the margin is 0.01 and the inner box (0.99,
        // 0.99, 0.01); a zero extent gives a zero margin.
        box->setImplicitShapeDimensions(ToBt(d) - btVector3(1, 1, 1) * box->getMargin());
        shape = std::move(box);
        break;
    }
    case NX_SHAPE_SPHERE:
        shape = std::make_unique<btSphereShape>(s.getRadius());
        break;
    case NX_SHAPE_CAPSULE:
        shape = std::make_unique<btCapsuleShape>(s.getRadius(), s.getHeight());
        break;
    case NX_SHAPE_MESH:
        // Each shape its own wrapper (the user pointer names the shape); the
        // tree is the mesh's, shared.
        shape = std::make_unique<btScaledBvhTriangleMeshShape>(s.getTriangleMesh()->impl()->shape.get(),
                                                               btVector3(1, 1, 1));
        break;
    case NX_SHAPE_HEIGHTFIELD:
    {
        // The geometry must be built before this call, and must outlive the wrapper, which only
        // points at its triangle shape.
        const NxHeightFieldGeometry& g = *s.impl()->heightField;
        // With every cell a hole there is no triangle shape to wrap; an empty shape stands in, so
        // the result is never null for a height field.
        if (g.shape)
            shape = std::make_unique<btScaledBvhTriangleMeshShape>(g.shape.get(), btVector3(1, 1, 1));
        else
            shape = std::make_unique<btEmptyShape>();
        break;
    }
    case NX_SHAPE_WHEEL:
        // Never in the world: it gives the wheel's bounds.
        shape = std::make_unique<btSphereShape>(s.getRadius());
        break;
    case NX_SHAPE_CONVEX:
    {
        const std::vector<btVector3>& points = s.getConvexMesh()->impl()->points;
        // The stride is the size of a whole btVector3, which steps over its unused fourth
        // component. Bullet copies the points into the hull.
        auto hull =
            std::make_unique<btConvexHullShape>(&points[0].x(), (int)points.size(), sizeof(btVector3));
        // A thin margin: the hull's surface stays where it was cooked.
        hull->setMargin(btScalar(0.005));
        shape = std::move(hull);
        break;
    }
    }
    // ShapeOf reads this pointer back to get from a Bullet shape to its owner, so every newly made
    // shape needs it.
    shape->setUserPointer(const_cast<NxShape*>(&s));
    return shape;
}

NxShape::NxShape() : m_Impl(std::make_unique<Impl>()) {}

// Meshes, height field and skeleton are not owned here: the shape gives back its count on each and
// deletes none of them.
NxShape::~NxShape()
{
    setCCDSkeleton(nullptr);
    if (m_TriangleMesh)
    {
        m_TriangleMesh->m_References--;
    }
    if (m_ConvexMesh)
    {
        m_ConvexMesh->m_References--;
    }
    if (m_HeightField)
    {
        m_HeightField->m_References--;
    }
}

NxHeightFieldGeometry* NxHeightGeometryOf(const NxShape& shape)
{
    return shape.impl()->heightField.get();
}

NxWheelState* NxWheelOf(const NxShape& shape)
{
    return shape.impl()->wheel.get();
}

NxMat34 NxShape::getGlobalPose() const
{
    // The local pose applies first, then the actor's.
    return FromBt(ToBt(m_Actor->getGlobalPose()) * ToBt(m_LocalPose));
}

void NxShape::setGlobalPose(const NxMat34& pose)
{
    if (!Finite(pose))
    {
        NX_REPORT(m_Actor->getScene().getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxShape::setGlobalPose: pose is not finite");
        return;
    }
    // A shape has no world pose of its own, so the whole actor moves, its other shapes included.
    // The actor's pose is solved from world = actor x local: with a local offset of (0, 1, 0) and
    // no rotation, asking for (5, 3, 0) puts the actor at (5, 2, 0).
    m_Actor->setGlobalPose(FromBt(ToBt(pose) * ToBt(m_LocalPose).inverse()));
    if (m_Impl->triggerObject)
    {
        m_Impl->triggerObject->setWorldTransform(ToBt(getGlobalPose()));
        // Brings the trigger's broadphase bounds up to date now rather than at the next
        // updateAabbs.
        m_Actor->getScene().m_Impl->world.updateSingleAabb(m_Impl->triggerObject.get());
    }
}

void NxShape::getWorldBounds(NxBounds3& bounds) const
{
    btVector3 lo, hi;
    // Asks this shape's own Bullet shape, not the actor's compound, so the bounds cover this shape
    // alone and work for triggers and wheels too.
    m_Impl->shape->getAabb(ToBt(getGlobalPose()), lo, hi);
    bounds.min = FromBt(lo);
    bounds.max = FromBt(hi);
}

void NxShape::setGroup(NxCollisionGroup group)
{
    if (group > 31)
    {
        NX_REPORT(m_Actor->getScene().getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxShape::setGroup: group out of range");
        return;
    }
    m_Group = group;
    // Pairs may keep the filter's answer until this number moves, so without it they could go on
    // using the old group.
    ++gShapeFilterRevision;
}

void NxShape::setLocalPose(const NxMat34& pose)
{
    if (!Finite(pose))
    {
        NX_REPORT(m_Actor->getScene().getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxShape::setLocalPose: pose is not finite");
        return;
    }
    m_LocalPose = pose;
    // The compound holds its own copy of each child's transform, which must follow the new local
    // pose.
    m_Actor->rebuildChildren();
}

void NxShape::setFlag(NxShapeFlag flag, bool value)
{
    bool wasTrigger = (m_Flags & NX_TRIGGER_ENABLE) != 0;
    m_Flags = value ? (m_Flags | flag) : (m_Flags & ~(NxU32)flag);
    ++gShapeFilterRevision;
    // Only a real switch into or out of being a trigger gets here, since it moves the shape
    // between the actor's compound and an object of its own. Other flag changes need just the new
    // filter revision.
    if (wasTrigger != ((m_Flags & NX_TRIGGER_ENABLE) != 0))
    {
        m_Actor->getScene().m_Impl->forget(this, nullptr);
        m_Actor->rebuildChildren();
    }
}

void NxShape::setMaterial(NxMaterialIndex index)
{
    // The filter revision stays as it is, because the pair filter does not read materials.
    m_Material = index;
}

void NxShape::setDimensions(const NxVec3& halfExtents)
{
    if (m_Type != NX_SHAPE_BOX || !Finite(halfExtents) || halfExtents.x < 0 || halfExtents.y < 0 ||
        halfExtents.z < 0)
    {
        NX_REPORT(m_Actor->getScene().getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxShape::setDimensions: invalid dimensions");
        return;
    }
    m_Dimensions = halfExtents;
    // The actor's compound still points at the old Bullet shape, so it is kept alive until
    // rebuildChildren has run and freed on return. The new size must be stored before
    // NxMakeBulletShape, which reads it from this shape.
    std::unique_ptr<btCollisionShape> old = std::move(m_Impl->shape);
    m_Impl->shape = NxMakeBulletShape(*this);
    m_Actor->rebuildChildren();
}

void NxShape::setRadius(NxReal radius)
{
    if ((m_Type != NX_SHAPE_SPHERE && m_Type != NX_SHAPE_CAPSULE && m_Type != NX_SHAPE_WHEEL) ||
        !Finite(radius) || radius < 0)
    {
        NX_REPORT(m_Actor->getScene().getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxShape::setRadius: invalid radius");
        return;
    }
    m_Radius = radius;
    // As in setDimensions, the old shape must outlive the rebuild. For a wheel the new sphere only
    // serves its bounds.
    std::unique_ptr<btCollisionShape> old = std::move(m_Impl->shape);
    m_Impl->shape = NxMakeBulletShape(*this);
    m_Actor->rebuildChildren();
}

void NxShape::setHeight(NxReal height)
{
    if (m_Type != NX_SHAPE_CAPSULE || !Finite(height) || height < 0)
    {
        NX_REPORT(m_Actor->getScene().getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxShape::setHeight: invalid height");
        return;
    }
    m_Height = height;
    std::unique_ptr<btCollisionShape> old = std::move(m_Impl->shape);
    m_Impl->shape = NxMakeBulletShape(*this);
    m_Actor->rebuildChildren();
}

void NxShape::setCCDSkeleton(NxCCDSkeleton* skeleton)
{
    // The new skeleton is counted before the old one is let go, so setting the same one again goes
    // from 1 to 2 and back to 1 without touching 0. Null just releases the current one, as the
    // destructor does.
    if (skeleton != nullptr)
        skeleton->m_References++;
    if (m_CCDSkeleton != nullptr)
        m_CCDSkeleton->m_References--;
    m_CCDSkeleton = skeleton;
}
