/*
 * Implements a rigid-body interface of SDK, scenes, actors and shapes on top of Bullet. An actor
 * owns a body whose compound holds its bodily shapes relative to the centre of mass, while a
 * trigger shape has a collision object of its own; tags in the user pointers lead from Bullet back
 * to both. Shape changes rebuild the compound and add the body to the world again. Stepping a
 * scene compares the pairs touching now with those of the last step and queues events, which
 * fetching the results delivers. Ray casts take candidates from the broadphase and test their
 * shapes exactly.
 */
#include "Platform/PhysX/NxPhysics.h"
#include "Platform/PhysX/NxJointImpl.h"
#include "Platform/PhysX/NxMeshImpl.h"
#include "Platform/PhysX/NxTerrainImpl.h"

#include "Platform/PhysX/NxCloth.h"
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace
{
// The one SDK that may exist at a time: NxCreatePhysicsSDK refuses to make another while this is
// set, and release clears it.
NxPhysicsSDK* gSdk = nullptr;
// Set when the caller brings an allocator. The two functions below go through it, so it has to
// stay set for as long as Bullet holds them; release therefore takes them out of Bullet first and
// clears this after.
NxUserAllocator* gAllocator = nullptr;

// Bullet's allocation hook is a plain function pointer without a context argument, which is why
// the allocator has to be reached through a global.
void* AllocThroughSdk(size_t size)
{
    return gAllocator->malloc(size);
}

void FreeThroughSdk(void* memory)
{
    gAllocator->free(memory);
}

// False for NaN and for both infinities. The overloads below build on this one, and the setters
// use them to refuse bad input before it reaches Bullet, where one NaN in a body's state would
// spread through the solver to whatever it touches.
bool Finite(NxReal v)
{
    return std::isfinite(v);
}

bool Finite(const NxVec3& v)
{
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}

// A rotation also needs a squared length above 1e-12, so that ToBt can normalize it without
// dividing by almost zero: (0, 0, 0, 0) is refused, while (0, 0, 0, 2) passes and is scaled to
// length 1 later.
bool Finite(const NxQuat& q)
{
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w) &&
           q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 1e-12f;
}

// Tests the nine matrix entries and the translation for being finite, not whether the matrix is a
// rotation. ToBt makes a proper rotation of it by going through a quaternion.
bool Finite(const NxMat34& m)
{
    for (float v : m.M.m)
    {
        if (!Finite(v))
        {
            return false;
        }
    }
    return Finite(m.t);
}

btVector3 ToBt(const NxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

NxVec3 FromBt(const btVector3& v)
{
    return NxVec3(v.x(), v.y(), v.z());
}

// Normalizes on the way in, so callers may pass a quaternion of another length, but not one of
// zero length.
btQuaternion ToBt(const NxQuat& q)
{
    btQuaternion r(q.x, q.y, q.z, q.w);
    return r.normalized();
}

NxQuat FromBt(const btQuaternion& q)
{
    return NxQuat(q.x(), q.y(), q.z(), q.w());
}

btTransform ToBt(const NxMat34& m)
{
    // The entries are stored row by row, the order this constructor takes. Going on through a
    // normalized quaternion drops small errors of scale and shear, so Bullet gets a pure rotation
    // with the translation.
    btMatrix3x3 basis(m.M.m[0], m.M.m[1], m.M.m[2], m.M.m[3], m.M.m[4], m.M.m[5], m.M.m[6], m.M.m[7],
                      m.M.m[8]);
    btQuaternion q;
    basis.getRotation(q);
    return btTransform(q.normalized(), ToBt(m.t));
}

NxMat34 FromBt(const btTransform& t)
{
    NxMat34 m;
    const btMatrix3x3& b = t.getBasis();
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            m.M.m[r * 3 + c] = b[r][c];
        }
    }
    m.t = FromBt(t.getOrigin());
    return m;
}

// Damping per second as the kit means it (velocity shrinks by e^(-d t)) in
// the form Bullet applies ((1 - b)^t).
btScalar DampingToBullet(NxReal damping)
{
    // With b = 1 - e^(-d) both decays agree: a damping of 0.5 becomes about 0.393, and after one
    // second 0.607 of the velocity is left either way. A negative damping counts as 0.
    return btScalar(1.0 - std::exp(-(double)std::max(0.0f, damping)));
}

NxReal DampingFromBullet(btScalar b)
{
    // The inverse of DampingToBullet: 0.393 gives back about 0.5. A large damping rounds to b = 1
    // in Bullet's form, where the logarithm has no finite value, so infinity is returned for it.
    return b >= 1 ? INFINITY : NxReal(-std::log(1.0 - b));
}

// The average is the default branch, so NX_CM_AVERAGE lands there too. For 0.2 and 0.8 the results
// are min 0.2, multiply 0.16, max 0.8 and average 0.5.
float Combine(NxCombineMode mode, float a, float b)
{
    switch (mode)
    {
    case NX_CM_MIN:
        return std::min(a, b);
    case NX_CM_MULTIPLY:
        return a * b;
    case NX_CM_MAX:
        return std::max(a, b);
    default:
        return (a + b) * 0.5f;
    }
}

// A macro rather than a function, so that __FILE__ and __LINE__ name the place that found the
// problem. The first argument is an SDK object or reference, not a pointer.
#define NX_REPORT(sdk, code, msg) (sdk).reportError(code, msg, __FILE__, __LINE__)

// What a Bullet object stands for: an actor's bodily shapes, or one trigger
// shape of an actor (triggers are objects of their own, without response).
struct ObjectTag
{
    NxActor* actor = nullptr;
    // Null for an actor's body, the shape itself for a trigger's object: this is how the filters
    // and the pair collection tell the two kinds apart.
    NxShape* trigger = nullptr;
};

// The tags are members of NxActor::Impl and NxShape::Impl, so the pointer is good only while these
// live. Callers test for null, since a Bullet object may carry no tag.
ObjectTag* TagOf(const btCollisionObject* object)
{
    return static_cast<ObjectTag*>(object->getUserPointer());
}

// MakeBulletShape sets this pointer on each shape it returns. The compounds built here are given
// none, so for them the result is null.
NxShape* ShapeOf(const btCollisionShape* shape)
{
    return static_cast<NxShape*>(shape->getUserPointer());
}
} // namespace

// ToBt normalizes the quaternion first, so the matrix written is a rotation even when q is not of
// unit length. A quaternion of zero length has to be kept out by the caller, as
// setGlobalOrientationQuat does.
void NxMat33::fromQuat(const NxQuat& q)
{
    btMatrix3x3 b(ToBt(q));
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            m[r * 3 + c] = b[r][c];
        }
    }
}

NxQuat NxMat33::toQuat() const
{
    NxMat34 p;
    p.M = *this;
    return FromBt(ToBt(p).getRotation());
}

// Frictions may be any finite value from 0 up, so values above 1 pass; restitution has to lie
// within 0 and 1. Every comparison is paired with a Finite test, because NaN compares false with
// any bound and would slip through a range check alone.
bool NxMaterialDesc::isValid() const
{
    auto friction = [](float v) { return Finite(v) && v >= 0; };
    if (!friction(dynamicFriction) || !friction(staticFriction) || !friction(dynamicFrictionV) ||
        !friction(staticFrictionV) || !Finite(restitution) || restitution < 0 || restitution > 1)
    {
        return false;
    }
    // Relies on the combine modes being numbered in a row from NX_CM_AVERAGE to NX_CM_MAX.
    // CombineMaterials uses the same order to choose between two modes.
    if (frictionCombineMode < NX_CM_AVERAGE || frictionCombineMode > NX_CM_MAX ||
        restitutionCombineMode < NX_CM_AVERAGE || restitutionCombineMode > NX_CM_MAX)
    {
        return false;
    }
    if (!Finite(dirOfAnisotropy))
    {
        return false;
    }
    // The unit length matters only when the flag is set; the tolerance is 0.001, so a length of
    // 1.0005 passes and 1.01 does not.
    if (flags & NX_MF_ANISOTROPIC)
    {
        float len = std::sqrt(dirOfAnisotropy.x * dirOfAnisotropy.x + dirOfAnisotropy.y * dirOfAnisotropy.y +
                              dirOfAnisotropy.z * dirOfAnisotropy.z);
        if (std::fabs(len - 1) > 1e-3f)
        {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Internal records

namespace
{
// Compares exactly. A transform that is off by rounding counts as not identity, which costs a
// matrix product later but gives the same placement.
bool IsIdentity(const btTransform& t)
{
    const btMatrix3x3& b = t.getBasis();
    return b[0] == btVector3(1, 0, 0) && b[1] == btVector3(0, 1, 0) && b[2] == btVector3(0, 0, 1) &&
           t.getOrigin() == btVector3(0, 0, 0);
}

// The compound an actor's shapes (or a trigger's one shape) live in. Bullet
// bounds a compound by its local box turned with the body, which for a
// rolling ball is up to 1.7 times as wide as the ball and keeps many
// broadphase pairs that never touch; with one child the world bounds here
// are the child's own, as tight as the shape. The bounding sphere (and so
// every manifold's contact-breaking threshold) stays Bullet's.
class ActorCompoundShape : public btCompoundShape
{
public:
    // The first argument asks Bullet to keep a bounds tree over the children;
    // SingleChildCompoundAlgorithm takes the children's local bounds from the leaves of that tree
    // and falls back to Bullet's algorithm without it.
    explicit ActorCompoundShape(int capacity) : btCompoundShape(true, capacity) {}

    // With exactly one child the result is that child's own world bounds widened by the compound's
    // margin; with none or several it is Bullet's box. The method is const for Bullet, so what it
    // remembers of the child is held in mutable fields.
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override
    {
        // What the bounds need of the child is read again only when the
        // compound changes, which keeps this off the child array.
        if (m_revision != getUpdateRevision() || m_count != getNumChildShapes())
        {
            m_revision = getUpdateRevision();
            m_count = getNumChildShapes();
            // Null stands for an empty compound as well as for one with several children, and both
            // take Bullet's own bounds below.
            m_child = m_count == 1 ? getChildShape(0) : nullptr;
            m_identity = m_count == 1 && IsIdentity(getChildTransform(0));
        }
        if (m_child == nullptr)
        {
            btCompoundShape::getAabb(t, aabbMin, aabbMax);
            return;
        }
        if (m_identity)
        {
            m_child->getAabb(t, aabbMin, aabbMax);
        }
        else
        {
            m_child->getAabb(t * getChildTransform(0), aabbMin, aabbMax);
        }
        // Bullet adds the compound's margin to its local box, so the one-child path adds it as
        // well and the two paths agree about it.
        const btVector3 margin(getMargin(), getMargin(), getMargin());
        aabbMin -= margin;
        aabbMax += margin;
    }

    // Names the base class's getAabb on purpose: the override above would give tighter bounds and
    // with them a smaller radius. The radius is half the box's diagonal, so bounds of 2 by 2 by 2
    // give about 1.73.
    void getBoundingSphere(btVector3& center, btScalar& radius) const override
    {
        btTransform identity;
        identity.setIdentity();
        btVector3 aabbMin, aabbMax;
        btCompoundShape::getAabb(identity, aabbMin, aabbMax);
        radius = (aabbMax - aabbMin).length() * btScalar(0.5);
        center = (aabbMin + aabbMax) * btScalar(0.5);
    }

private:
    mutable int m_revision = -1;
    // No compound has -1 children, so the first getAabb call fills the fields below whatever
    // revision Bullet starts with.
    mutable int m_count = -1;
    mutable const btCollisionShape* m_child = nullptr;
    mutable bool m_identity = false;
};

// Any change to what the shape-pair filter reads (a shape's group or flags,
// the scene's group table) moves this on, so pairs may keep its answer until then.
unsigned gShapeFilterRevision = 0;
} // namespace

// Members go in reverse order of declaration, so the trigger object is destroyed before the
// compound it points at, and that compound before the shape it holds.
struct NxShape::Impl
{
    ObjectTag tag;
    std::unique_ptr<btCollisionShape> shape;
    // Triggers only: their own object, holding the shape in a one-child compound.
    std::unique_ptr<btCompoundShape> triggerCompound;
    std::unique_ptr<btCollisionObject> triggerObject;
    // Bodily shapes: the child's index in the actor's compound.
    int childIndex = -1;
    // Height-field shapes: their triangles; wheels: their state.
    std::unique_ptr<NxHeightFieldGeometry> heightField;
    // Set by createShape for wheels and null for the other types, as heightField is for shapes
    // that are no height field.
    std::unique_ptr<NxWheelState> wheel;
};

// The body keeps a plain pointer to the compound, so the compound is declared first and outlives
// it.
struct NxActor::Impl
{
    ObjectTag tag;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    // True while the body is registered with the Bullet world. rebuildChildren and releaseActor
    // ask it before removing the body, and the pose calls before they refresh its bounds.
    bool inWorld = false;
    // Says whether target holds a pose from moveGlobalPose that the next simulate has still to
    // apply. The target is a pose of the centre of mass, not of the actor's own frame.
    bool hasTarget = false;
    btTransform target;
};

namespace
{
// One contact point as the reports want it: normal and impulses are already turned for the order
// of the two actors. The impulses become forces only when an event is built and they are divided
// by the step's time.
struct PointRecord
{
    btVector3 position, normal;
    btScalar separation;
    btVector3 normalImpulse, frictionImpulse;
};

struct ShapePairRecord
{
    NxShape* shapes[2];
    std::vector<PointRecord> points;
};

// actors[0] is the actor with the lower creation number, and the shapes in each record follow the
// same order. This makes the key of a touching pair the same from step to step, whichever body
// Bullet names first.
struct ActorPairRecord
{
    NxActor* actors[2];
    std::map<std::pair<uint64_t, uint64_t>, ShapePairRecord> shapePairs;
};

// NxScene::Impl::forget sets both pointers to null when one of the shapes goes, so a null trigger
// means that there is nothing left to deliver.
struct TriggerEvent
{
    NxShape* trigger;
    NxShape* other;
    NxTriggerFlag status;
};

struct ContactEvent
{
    NxContactPair pair;
    NxU32 events;
    // The event owns the words. The pointer in pair is set to them only at delivery, because the
    // events are still moved about while their list grows.
    std::vector<NxU32> stream;
};

// Creation numbers rather than addresses: the maps using this key are walked in order to make
// events, so the order of events does not hang on where the objects lie in memory.
typedef std::pair<uint64_t, uint64_t> PairKey;

class PairFilter : public btOverlapFilterCallback
{
public:
    explicit PairFilter(NxScene& scene) : m_Scene(scene) {}
    // Decides whether two objects whose bounds overlap become a pair at all; a refused pair gets
    // no contacts and no trigger events. ContinuousSweep asks the same method, so swept bodies
    // obey the same rules.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        // Soft bodies are settled by the cloth code before any tag is read, so the tests below
        // deal with the kit's own objects only.
        if (o0->getInternalType() == btCollisionObject::CO_SOFT_BODY ||
            o1->getInternalType() == btCollisionObject::CO_SOFT_BODY)
        {
            return NxClothNeedsBroadphase(m_Scene, o0, o1);
        }
        ObjectTag* t0 = TagOf(o0);
        ObjectTag* t1 = TagOf(o1);
        // Refuses objects without a tag, two objects of the same actor (its body against its own
        // trigger), and two triggers.
        if (!t0 || !t1 || t0->actor == t1->actor || (t0->trigger && t1->trigger))
        {
            return false;
        }
        // A kinematic actor does not count as simulated, so it makes no contact pair with a static
        // or another kinematic one. The trigger branch below asks isDynamic alone, which lets a
        // kinematic actor set off triggers.
        auto simulated = [](NxActor* a) { return a->isDynamic() && !a->readBodyFlag(NX_BF_KINEMATIC); };
        if (t0->trigger || t1->trigger)
        {
            // A trigger needs something that moves on one side.
            if (!t0->actor->isDynamic() && !t1->actor->isDynamic())
            {
                return false;
            }
        }
        else if (!simulated(t0->actor) && !simulated(t1->actor))
        {
            return false;
        }
        // The group table holds for triggers as well: with NX_IGNORE_PAIR set for two actor
        // groups, neither contacts nor trigger events arise between them.
        return (m_Scene.getActorGroupPairFlags(t0->actor->getGroup(), t1->actor->getGroup()) &
                NX_IGNORE_PAIR) == 0;
    }

    NxScene& scene() const { return m_Scene; }

private:
    NxScene& m_Scene;
};

// Every shape pair Bullet considers passes here: the collision-group table.
bool ChildPairFilter(const btCollisionShape* a, const btCollisionShape* b)
{
    NxShape* s0 = ShapeOf(a);
    NxShape* s1 = ShapeOf(b);
    // A shape that stands for no NxShape has no group and no flags to ask, so it is let through.
    if (!s0 || !s1)
    {
        return true;
    }
    if (s0->getFlag(NX_SF_DISABLE_COLLISION) || s1->getFlag(NX_SF_DISABLE_COLLISION))
    {
        return false;
    }
    // Reads the table of the first shape's scene, which is the second's as well, since both shapes
    // met in the same world. Changes to what is read here must raise gShapeFilterRevision, or
    // pairs go on using an old answer.
    return s0->getActor().getScene().getGroupCollisionFlag(s0->getGroup(), s1->getGroup());
}

// A contact with a mesh or a height field comes with the wrapper of the
// triangle touched, whose index is the triangle's; the kit's shape is the
// one a parent wrapper carries.
NxShape* ContactShape(const btCollisionObjectWrapper* w, int& triangle)
{
    // Walks from the innermost wrapper outwards. For a mesh contact the first wrapper is the bare
    // triangle without a user pointer: its index is kept and the next wrapper up gives the shape.
    // For a sphere the first wrapper already has the shape and triangle stays -1.
    triangle = -1;
    for (; w != nullptr; w = w->m_parent)
    {
        if (NxShape* s = ShapeOf(w->getCollisionShape()))
        {
            return s;
        }
        if (triangle < 0)
        {
            triangle = w->m_index;
        }
    }
    return nullptr;
}

// A height field's triangles carry their own materials; every other shape
// has one.
NxMaterialIndex ContactMaterial(const NxShape& s, int triangle)
{
    // An index beyond the geometry's table falls back to the material of the whole shape, as does
    // any shape that is not a height field.
    const NxHeightFieldGeometry* g = triangle >= 0 ? NxHeightGeometryOf(s) : nullptr;
    if (g != nullptr && size_t(triangle) < g->materials.size())
    {
        return g->materials[size_t(triangle)];
    }
    return s.getMaterial();
}

// Friction and restitution of each new contact from the two shapes' materials.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int)
{
    // Bullet calls this as it adds contact points for bodies with the custom material flag, which
    // createActor sets. The combined values are written into the point, so a changed material
    // takes hold when this next runs for the contact.
    int triangle0 = -1, triangle1 = -1;
    NxShape* s0 = ContactShape(w0, triangle0);
    NxShape* s1 = ContactShape(w1, triangle1);
    if (!s0 || !s1)
    {
        return false;
    }
    NxScene& scene = s0->getActor().getScene();
    NxMaterial* m0 = scene.getMaterialFromIndex(ContactMaterial(*s0, triangle0));
    NxMaterial* m1 = scene.getMaterialFromIndex(ContactMaterial(*s1, triangle1));
    // An index without a material, such as a released one, leaves the description at its defaults,
    // so a contact still gets values to work with.
    NxMaterialDesc d0, d1;
    if (m0)
    {
        m0->saveToDesc(d0);
    }
    if (m1)
    {
        m1->saveToDesc(d1);
    }
    // Of two combine modes the later in the list (average, min, multiply, max) wins.
    NxCombineMode frictionMode = std::max(d0.frictionCombineMode, d1.frictionCombineMode);
    // Compares the enumerators' order, so a material on average meeting one on max uses max for
    // both. Friction and restitution choose their modes separately.
    NxCombineMode bounceMode = std::max(d0.restitutionCombineMode, d1.restitutionCombineMode);
    // One material with the flag is enough to switch friction off for the contact, whatever the
    // other one asks for.
    bool noFriction = ((d0.flags | d1.flags) & NX_MF_DISABLE_FRICTION) != 0;
    btVector3 n = cp.m_normalWorldOnB;
    // Anisotropic friction: the friction along a material's direction (its V
    // values) and across it; the contact takes the mean weighted by how much
    // the direction lies in the contact plane.
    auto friction = [&n](const NxMaterialDesc& d, btScalar& along, btVector3& dir) -> bool
    {
        if (!(d.flags & NX_MF_ANISOTROPIC))
        {
            return false;
        }
        btVector3 a = ToBt(d.dirOfAnisotropy);
        // Takes away the part of the direction that lies along the contact normal, which leaves
        // its projection in the contact plane. With normal (0, 1, 0) the direction (0.6, 0.8, 0)
        // becomes (0.6, 0, 0) and is then brought to length 1.
        a -= n * n.dot(a);
        // A direction almost parallel to the normal has no usable projection; the contact then
        // treats this material as if it had no direction, and the division in normalized never
        // sees a length near zero.
        if (a.length2() < 1e-8f)
        {
            return false;
        }
        dir = a.normalized();
        along = d.dynamicFrictionV;
        return true;
    };
    float f0 = d0.dynamicFriction, f1 = d1.dynamicFriction;
    btScalar along0 = 0, along1 = 0;
    btVector3 dir0(0, 0, 0), dir1(0, 0, 0);
    bool aniso0 = friction(d0, along0, dir0);
    bool aniso1 = friction(d1, along1, dir1);
    cp.m_combinedFriction = noFriction ? 0 : Combine(frictionMode, f0, f1);
    if (!noFriction && (aniso0 || aniso1))
    {
        // The first anisotropic material sets the directions; Bullet solves
        // one friction coefficient, so the second direction gets the across
        // value and the first the along value, blended by their mean.
        btVector3 dir = aniso0 ? dir0 : dir1;
        // A material without a direction puts in its ordinary friction here. With 0.9 along and
        // 0.1 across on one side and 0.5 on the other, averaging gives 0.7 along and 0.3 across,
        // and the contact ends with the mean of the two, 0.5.
        float alongValue = Combine(frictionMode, aniso0 ? along0 : f0, aniso1 ? along1 : f1);
        cp.m_lateralFrictionDir1 = dir;
        // Normal and first direction are perpendicular unit vectors, so their cross product is the
        // second direction in the contact plane.
        cp.m_lateralFrictionDir2 = n.cross(dir).normalized();
        cp.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
        cp.m_combinedFriction = 0.5f * (alongValue + cp.m_combinedFriction);
    }
    cp.m_combinedRestitution = Combine(bounceMode, d0.restitution, d1.restitution);
    return true;
}

// The volumes share out an actor's mass among its shapes in updateMassFromShapes. Types that
// return 0 add no mass, do not shift the centre and get no inertia from Bullet's formula.
btScalar ShapeVolume(const NxShape& s)
{
    switch (s.getType())
    {
    case NX_SHAPE_BOX:
    {
        NxVec3 d = s.getDimensions();
        // The dimensions are half extents, hence the factor 8: (1, 2, 3) is a box of 2 by 4 by 6
        // with a volume of 48.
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
        // The cylinder between the cap centres plus the two half spheres. Radius 1 and height 2
        // give 6.28 + 4.19, about 10.47.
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
std::unique_ptr<btCollisionShape> MakeBulletShape(const NxShape& s)
{
    // Stays null for a type the switch does not know, and the line after the switch would fail on
    // it, so callers have to rule such types out first; createShape does.
    std::unique_ptr<btCollisionShape> shape;
    switch (s.getType())
    {
    case NX_SHAPE_BOX:
    {
        NxVec3 d = s.getDimensions();
        btScalar smallest = std::min(d.x, std::min(d.y, d.z));
        auto box = std::make_unique<btBoxShape>(ToBt(d));
        // The margin is 0.04 or half the smallest half extent, whichever is less: half extents of
        // (1, 1, 0.02) get a margin of 0.01.
        box->setMargin(std::min(btScalar(0.04), smallest * btScalar(0.5)));
        // The inner box Bullet stores and the margin around it have to add up to the wanted half
        // extents, so the margin must be set before this line reads it. In the thin example 0.02 -
        // 0.01 leaves 0.01 inside.
        box->setImplicitShapeDimensions(ToBt(d) - btVector3(1, 1, 1) * box->getMargin());
        shape = std::move(box);
        break;
    }
    case NX_SHAPE_SPHERE:
        shape = std::make_unique<btSphereShape>(s.getRadius());
        break;
    case NX_SHAPE_CAPSULE:
        // Bullet's capsule stands along y and takes the distance between the cap centres as its
        // height. ShapeVolume and RayCapsule read the height in the same way.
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
        // The geometry must have been stored in the shape before this call; createShape builds it
        // first. Without a triangle tree in it, an empty shape keeps the slot in the compound
        // filled, so the child indices stay as usual.
        const NxHeightFieldGeometry& g = *s.impl()->heightField;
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
        // Reads the first point to get at the array, so a convex mesh needs at least one. The
        // stride is that of btVector3, which carries a fourth number after x, y and z.
        const std::vector<btVector3>& points = s.getConvexMesh()->impl()->points;
        auto hull =
            std::make_unique<btConvexHullShape>(&points[0].x(), (int)points.size(), sizeof(btVector3));
        // A thin margin: the hull's surface stays where it was cooked.
        hull->setMargin(btScalar(0.005));
        shape = std::move(hull);
        break;
    }
    }
    // All types pass here, and this pointer is what lets ShapeOf and the filters find the NxShape
    // again from a Bullet shape.
    shape->setUserPointer(const_cast<NxShape*>(&s));
    return shape;
}
// Every actor is a compound, so nearly every pair is compound against
// compound, and Bullet's algorithm for that keeps a hashed cache of child
// pairs and walks both child trees each step. Most actors have one shape:
// for a pair of those this runs the one child pair directly, with the same
// child wrappers, pair filter, leaf-bounds test, manifold refresh and
// cache rules, so its contacts are those Bullet's algorithm makes. Other
// pairs (more children, closest-point queries) go to Bullet's algorithm.
class SingleChildCompoundAlgorithm : public btActivatingCollisionAlgorithm
{
public:
    // The dispatcher of a scene, the only one this algorithm is registered with.
    class SceneDispatcher : public btCollisionDispatcher
    {
    public:
        using btCollisionDispatcher::btCollisionDispatcher;
        btManifoldArray manifolds;
    };

public:
    SingleChildCompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                 const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1)
        : btActivatingCollisionAlgorithm(ci, w0, w1), m_shared(ci.m_manifold)
    {
    }
    // The inner algorithms live in memory of the dispatcher and are not owned by smart pointers,
    // so both are ended by hand here.
    ~SingleChildCompoundAlgorithm() override
    {
        dropChild();
        dropGeneral();
    }

    // Reads the two compounds when they are new, then takes one of two ways. Several children or a
    // distance query go to Bullet's compound algorithm. A pair of single children has its old
    // contacts refreshed, its bounds and filter tested and its child algorithm run, which is
    // dropped once the children are apart.
    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* result) override
    {
        const auto* c0 = static_cast<const btCompoundShape*>(w0->getCollisionShape());
        const auto* c1 = static_cast<const btCompoundShape*>(w1->getCollisionShape());
        // What the pair needs of the two compounds is read once, which keeps
        // this pass off their scattered objects, child arrays and trees. An
        // actor's compound never changes while its body is in the world: a
        // change builds a new one and adds the body again, which ends the
        // pair and this algorithm with it; a new compound is read again.
        if (c0 != m_compound0 || c1 != m_compound1)
        {
            // The child algorithm was found for the shapes of the previous compounds, so it has to
            // go before the new ones are read.
            dropChild();
            m_compound0 = c0;
            m_compound1 = c1;
            // One less than the current revision cannot equal it, so the filter is asked afresh
            // for the new shapes.
            m_filterRevision = gShapeFilterRevision - 1;
            const btDbvt* tree0 = c0->getDynamicAabbTree();
            const btDbvt* tree1 = c1->getDynamicAabbTree();
            // Both trees have to consist of a single leaf, since the leaves' volumes serve as the
            // children's bounds further down. If a tree is absent or empty, the pair goes to
            // Bullet's algorithm.
            m_single = c0->getNumChildShapes() == 1 && c1->getNumChildShapes() == 1 && tree0 != nullptr &&
                       tree1 != nullptr && tree0->m_root != nullptr && tree1->m_root != nullptr &&
                       tree0->m_root->isleaf() && tree1->m_root->isleaf();
            if (m_single)
            {
                m_child0 = c0->getChildShape(0);
                m_child1 = c1->getChildShape(0);
                m_local0 = c0->getChildTransform(0);
                m_local1 = c1->getChildTransform(0);
                m_identity0 = IsIdentity(m_local0);
                m_identity1 = IsIdentity(m_local1);
                // The volume is in the compound's own frame, so it holds good for as long as the
                // compound does, however the body moves.
                m_leaf0 = tree0->m_root->volume;
                m_leaf1 = tree1->m_root->volume;
            }
        }
        if (!m_single || result->m_closestPointDistanceThreshold > 0)
        {
            // Only one of the two inner algorithms may hold contacts at a time, or
            // getAllContactManifolds would hand out the same touch twice.
            dropChild();
            if (m_general == nullptr)
            {
                btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
                ci.m_manifold = m_shared;
                void* memory =
                    m_dispatcher->allocateCollisionAlgorithm(sizeof(btCompoundCompoundCollisionAlgorithm));
                // Built in place in the dispatcher's memory, so it is ended with an explicit
                // destructor call and freeCollisionAlgorithm in dropGeneral, not with delete.
                m_general = new (memory) btCompoundCompoundCollisionAlgorithm(ci, w0, w1, false);
            }
            m_general->processCollision(w0, w1, info, result);
            return;
        }
        dropGeneral(); // its child pairs would keep stale contacts
        if (m_child != nullptr)
        {
            // One list for all the scene's pairs (they run one at a time): no
            // allocation per pair and step, and it stays in the cache.
            btManifoldArray& manifolds = static_cast<SceneDispatcher*>(m_dispatcher)->manifolds;
            // Sets the count back to 0 but keeps the array's memory for the next pair.
            manifolds.resize(0);
            m_child->getAllContactManifolds(manifolds);
            for (int m = 0; m < manifolds.size(); ++m)
            {
                // Refreshing moves the kept points along with the bodies and drops those that have
                // come apart. It happens before the bounds test, because a pair that fails that
                // test does not run its child algorithm and would otherwise keep the old points
                // unchanged.
                if (manifolds[m]->getNumContacts())
                {
                    result->setPersistentManifold(manifolds[m]);
                    result->refreshContactPoints();
                    // The result object goes on to the child algorithm, which sets a manifold of
                    // its own; none may be left over from this loop.
                    result->setPersistentManifold(nullptr);
                }
            }
        }
        // The leaves' bounds, the second in the first's frame.
        const btTransform toFirst = w0->getWorldTransform().inverse() * w1->getWorldTransform();
        btVector3 min1, max1;
        // The inverse of the first body's transform times the second's carries the second leaf's
        // box into the first body's frame, where it can be compared with the first leaf directly.
        // The turned box is boxed again, so the test may let a near miss through but misses no
        // overlap.
        btTransformAabb(m_leaf1.Mins(), m_leaf1.Maxs(), 0, toFirst, min1, max1);
        const btVector3 grow(result->m_closestPointDistanceThreshold, result->m_closestPointDistanceThreshold,
                             result->m_closestPointDistanceThreshold);
        const bool overlap = Intersect(m_leaf0, btDbvtVolume::FromMM(min1 - grow, max1 + grow));
        const btCollisionShape* child0 = m_child0;
        const btCollisionShape* child1 = m_child1;
        // Most children sit at their body's centre of mass: their frame is the body's.
        const btTransform t0 = m_identity0 ? w0->getWorldTransform() : w0->getWorldTransform() * m_local0;
        const btTransform t1 = m_identity1 ? w1->getWorldTransform() : w1->getWorldTransform() * m_local1;
        // The filter looks up flags and groups of both shapes. Its answer is kept in m_filterPass
        // until gShapeFilterRevision moves on, so in a quiet scene this costs one comparison per
        // step.
        if (overlap && m_filterRevision != gShapeFilterRevision)
        {
            m_filterRevision = gShapeFilterRevision;
            m_filterPass = gCompoundCompoundChildShapePairCallback == nullptr ||
                           gCompoundCompoundChildShapePairCallback(child0, child1);
        }
        if (overlap && m_filterPass)
        {
            // The wrapper names the compound's wrapper as its parent and the child's shape as its
            // own, with index 0 for the only child. ContactShape climbs this chain to get from a
            // triangle back to the shape.
            btCollisionObjectWrapper childWrap0(w0, child0, w0->getCollisionObject(), t0, -1, 0);
            btCollisionObjectWrapper childWrap1(w1, child1, w1->getCollisionObject(), t1, -1, 0);
            if (m_child == nullptr)
            {
                // Found at the first overlap and kept while the children stay close, so that its
                // manifold lives on from step to step and the solver can start from the last
                // impulses.
                m_child = m_dispatcher->findAlgorithm(&childWrap0, &childWrap1, m_shared,
                                                      BT_CONTACT_POINT_ALGORITHMS);
            }
            // The result belongs to the caller, whose wrappers stand for the compounds. They are
            // exchanged for the children's during the call and put back afterwards.
            const btCollisionObjectWrapper* before0 = result->getBody0Wrap();
            const btCollisionObjectWrapper* before1 = result->getBody1Wrap();
            result->setBody0Wrap(&childWrap0);
            result->setBody1Wrap(&childWrap1);
            // Contact points take over this index as the child's place in its compound, and
            // collectPairs uses it to look the shape up there.
            result->setShapeIdentifiersA(-1, 0);
            result->setShapeIdentifiersB(-1, 0);
            m_child->processCollision(&childWrap0, &childWrap1, info, result);
            result->setBody0Wrap(before0);
            result->setBody1Wrap(before1);
        }
        // The pair's algorithm goes once the children's world bounds part.
        if (m_child != nullptr)
        {
            btVector3 min0, max0, min1b, max1b;
            // These are the world bounds of the shapes themselves, tested apart from the leaves.
            // Dropping the algorithm ends its manifold, so the contacts are gone with it.
            child0->getAabb(t0, min0, max0);
            child1->getAabb(t1, min1b, max1b);
            if (!TestAabbAgainstAabb2(min0 - grow, max0 + grow, min1b, max1b))
            {
                dropChild();
            }
        }
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override
    {
        return 0;
    }

    // After processCollision at most one of the two is set, so the list holds the contacts of
    // whichever way the pair took.
    void getAllContactManifolds(btManifoldArray& manifolds) override
    {
        if (m_child != nullptr)
        {
            m_child->getAllContactManifolds(manifolds);
        }
        if (m_general != nullptr)
        {
            m_general->getAllContactManifolds(manifolds);
        }
    }

    struct CreateFunc : public btCollisionAlgorithmCreateFunc
    {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override
        {
            // Larger than the dispatcher's pool blocks, which it would hand
            // out regardless; its free takes back memory from outside the pool.
            void* memory = btAlignedAlloc(sizeof(SingleChildCompoundAlgorithm), 64);
            return new (memory) SingleChildCompoundAlgorithm(ci, w0, w1);
        }
    };

private:
    // The destructor is virtual, so the call through the base type ends the right class; the
    // memory then goes back to the dispatcher. The pointer is cleared because processCollision
    // reads it to see whether an algorithm exists.
    void dropGeneral()
    {
        if (m_general != nullptr)
        {
            m_general->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(m_general);
            m_general = nullptr;
        }
    }
    void dropChild()
    {
        if (m_child != nullptr)
        {
            m_child->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(m_child);
            m_child = nullptr;
        }
    }

    // What every step reads comes first, to keep it to few cache lines.
    btPersistentManifold* m_shared;
    btCollisionAlgorithm* m_child = nullptr;
    btCollisionAlgorithm* m_general = nullptr;
    const btCompoundShape* m_compound0 = nullptr;
    const btCompoundShape* m_compound1 = nullptr;
    // Borrowed from the compounds, like the leaves and local transforms below. They are used only
    // while m_compound0 and m_compound1 still match and m_single is true.
    const btCollisionShape* m_child0 = nullptr;
    const btCollisionShape* m_child1 = nullptr;
    unsigned m_filterRevision = 0;
    bool m_single = false;
    bool m_identity0 = false, m_identity1 = false;
    bool m_filterPass = false;
    btDbvtVolume m_leaf0, m_leaf1;
    btTransform m_local0, m_local1;
};

// One object without state for the dispatchers of all scenes. They keep its address, so it has to
// outlive them.
SingleChildCompoundAlgorithm::CreateFunc gSingleChildCompoundCreateFunc;

// Bullet brings every object's bounds up to date each step, static ones too,
// and each update keeps a static object's broadphase entry among the moving
// ones, so every moving object's pair search walks all the static ones as
// well. A static object's bounds change only with its transform or its shape,
// which raise its revision: it is brought up to date then, else left to
// settle among the fixed entries. The revision of its last update is kept
// in its third user index.
class SceneWorld : public btSoftRigidDynamicsWorld
{
public:
    using btSoftRigidDynamicsWorld::btSoftRigidDynamicsWorld;

    void updateAabbs() override
    {
        for (int i = 0; i < m_collisionObjects.size(); ++i)
        {
            btCollisionObject* object = m_collisionObjects[i];
            if (object->isStaticObject())
            {
                // Bullet starts the user index at -1 and the revision at 0, so a newly added
                // static object differs here and gets its bounds once.
                if (object->getUserIndex3() == object->getUpdateRevisionInternal())
                {
                    continue;
                }
                object->setUserIndex3(object->getUpdateRevisionInternal());
            }
            else if (!getForceUpdateAllAabbs() && !object->isActive())
            {
                continue;
            }
            // Reached by static objects that changed and by awake or forced moving ones. Sleeping
            // bodies were passed over above, as they have not moved.
            updateSingleAabb(object);
        }
    }

    // Continuous collision before Bullet moves the bodies (after the solve).
    void integrateTransforms(btScalar timeStep) override;
};

} // namespace

namespace nxkit
{
// Bullet solves with one iteration count for the whole step; the kit gives
// each body its own. Islands are solved one by one (the scene sets the
// batch size to 1), each with the most any of its bodies asks for.
class IslandIterationSolver : public btSequentialImpulseConstraintSolver
{
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override
    {
        NxU32 iterations = 0;
        // Triggers, static actors and objects without a tag do not count. Two touching bodies that
        // ask for 4 and 20 iterations are both solved with 20, while an island elsewhere keeps its
        // own number.
        for (int i = 0; i < numBodies; ++i)
        {
            const ObjectTag* tag = TagOf(bodies[i]);
            if (tag != nullptr && tag->actor != nullptr && tag->trigger == nullptr && tag->actor->isDynamic())
                iterations = std::max(iterations, tag->actor->getSolverIterationCount());
        }
        // Works on a copy, because the caller's settings serve the other islands too. If no body
        // counted, the number simulate put into the world's settings stays in force.
        btContactSolverInfo own = info;
        if (iterations > 0)
            own.m_numIterations = (int)iterations;
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds,
                                                               constraints, numConstraints, own, debugDrawer,
                                                               dispatcher);
    }
};
} // namespace nxkit

// The world points at the configuration, dispatcher, broadphase and solver, so these are declared
// before it and destroyed after it. The filter and the joints come later and go while the world
// still exists.
struct NxScene::Impl
{
    explicit Impl(NxScene& scene)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration), filter(scene),
          joints(scene, world)
    {
        owner = &scene;
        // Replaces Bullet's algorithm for compound against compound, which is what nearly every
        // pair is, as bodies and triggers alike wrap their shapes in a compound.
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE,
                                               &gSingleChildCompoundCreateFunc);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // The second argument becomes the world's user info, which PreTick, PostTick and
        // SceneWorld::integrateTransforms cast back to this type. The last argument chooses
        // between before and after a substep.
        world.setInternalTickCallback(&PreTick, this, true);
        world.setInternalTickCallback(&PostTick, this, false);
        // All collision groups touch one another until a pair is switched off. The actor group
        // flags start at 0, so no contact is reported until a scene asks for it with
        // setActorGroupPairFlags.
        for (auto& row : groupTable)
        {
            std::fill(std::begin(row), std::end(row), true);
        }
        for (auto& row : actorPairFlags)
        {
            std::fill(std::begin(row), std::end(row), 0u);
        }
    }

    // Bullet's default pools (4,096 contact manifolds and as many pair
    // algorithms) take 5 MiB a scene, written through at once; scenes of
    // this game touch a few dozen. Past the pools Bullet takes the heap.
    static btDefaultCollisionConstructionInfo SmallPools()
    {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    // The smaller pools have to be given when the configuration is constructed, since it makes
    // them there and then.
    btSoftBodyRigidBodyCollisionConfiguration configuration{SmallPools()};
    SingleChildCompoundAlgorithm::SceneDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    nxkit::IslandIterationSolver solver;
    SceneWorld world;
    PairFilter filter;
    NxJointSet joints;
    btVector3 gravity{0, 0, 0};
    NxReal maxTimestep = 1.0f / 60.0f;
    NxU32 maxIter = 8;
    NxTimeStepMethod method = NX_TIMESTEP_FIXED;
    bool groupTable[32][32];
    NxU32 actorPairFlags[32][32];
    std::vector<std::unique_ptr<NxMaterial>> materials; // by index; released ones are null
    // The scene owns these raw pointers; releaseActor is where they are deleted. Triggers and
    // static actors are reached through this list, dynamic ones also through the next.
    std::vector<NxActor*> actors;
    std::vector<NxActor*> dynamicActors; // in creation order, as in actors
    // The number of wheel shapes in the scene, so that PreTick can leave the wheel pass out when
    // there are none. createShape raises it and the two release calls lower it.
    int wheelShapes = 0;

    // The pairs that touched at the end of the last step. collectPairs compares the new ones with
    // these to tell an entry from a stay and a leave.
    std::map<PairKey, std::pair<NxShape*, NxShape*>> triggerPairs;
    std::map<PairKey, ActorPairRecord> contactPairs;
    std::vector<TriggerEvent> triggerEvents;
    std::vector<ContactEvent> contactEvents;
    // Set by simulate and cleared by fetchResults, which does nothing while it is false.
    bool pending = false;
    btScalar lastStep = 0;
    NxScene* owner = nullptr;

    void collectPairs(NxScene& scene);
    void forget(NxShape* shape, NxActor* actor);

    // Runs before every substep with that substep's length, not once per simulate call, so wheels,
    // joints and cloth act at the rate the bodies are integrated. Wheels come first, then joints,
    // then cloth.
    static void PreTick(btDynamicsWorld* world, btScalar dt)
    {
        Impl& im = *static_cast<Impl*>(world->getWorldUserInfo());
        if (im.wheelShapes > 0)
        {
            NxStepWheels(*im.owner, im.dynamicActors, dt);
        }
        im.joints.preTick(dt);
        NxClothScenePreTick(im.filter.scene(), dt);
    }
    static void PostTick(btDynamicsWorld* world, btScalar dt)
    {
        static_cast<Impl*>(world->getWorldUserInfo())->joints.postTick(dt);
        NxClothScenePostTick(static_cast<Impl*>(world->getWorldUserInfo())->filter.scene(), dt);
    }
};

namespace
{
// What a CCD skeleton's sphere may stop at: a static actor's solid shapes,
// and with dynamic-dynamic sweeping any other actor's, as far as the pair
// rules let the two touch at all.
struct ContinuousSweep : btCollisionWorld::ClosestConvexResultCallback
{
    ContinuousSweep(btCollisionObject* own, bool dynamicToo, const PairFilter& filter)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), m_Own(own),
          m_DynamicToo(dynamicToo), m_Filter(filter)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Passes over the body itself, soft bodies and objects without contact response, which
        // includes triggers, so a swept body is not stopped by a trigger volume.
        if (object == m_Own || object->getInternalType() != btCollisionObject::CO_RIGID_BODY ||
            (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        const ObjectTag* tag = TagOf(object);
        if (tag == nullptr || tag->actor == nullptr || (tag->actor->isDynamic() && !m_DynamicToo))
            return false;
        // The broadphase filter needs the proxies of both objects, so the swept body has to be in
        // the world; integrateTransforms checks that.
        return m_Filter.needBroadphaseCollision(m_Own->getBroadphaseHandle(), proxy);
    }
    btCollisionObject* m_Own;
    bool m_DynamicToo;
    const PairFilter& m_Filter;
};

// The velocities a body had before they were scaled for one integration, to be given back right
// after it.
struct ClampedBody
{
    btRigidBody* body;
    btVector3 linear, angular;
};
} // namespace

// For each fast dynamic body with a skeleton, sweeps the skeleton's inner sphere along the
// predicted motion and shortens this one integration to the first hit. The whole pass is skipped
// while the SDK's NX_CONTINUOUS_CD parameter is 0, in which case Bullet integrates as usual.
void SceneWorld::integrateTransforms(btScalar timeStep)
{
    auto& im = *static_cast<NxScene::Impl*>(getWorldUserInfo());
    std::vector<ClampedBody> clamped;
    const btScalar epsilon = std::max<btScalar>(0, im.owner->getPhysicsSDK().getParameter(NX_CCD_EPSILON));
    if (im.owner->getPhysicsSDK().getParameter(NX_CONTINUOUS_CD) != 0)
        for (NxActor* actor : im.dynamicActors)
        {
            btRigidBody* body = actor->impl()->body.get();
            // A body outside the world has no proxy to filter by, a sleeping one does not move,
            // and a kinematic one follows its target whatever lies in the way.
            if (!actor->impl()->inWorld || !body->isActive() || body->isStaticOrKinematicObject())
                continue;
            btTransform predicted;
            body->predictIntegratedTransform(timeStep, predicted);
            const btScalar motion = (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length();
            // Motion is the path of the centre of mass in this substep; turning alone does not
            // count. At 60 units a second and a step of 1/60 it is 1, so a threshold of 0.5 leads
            // to a sweep. The comparison is negated so that NaN skips the body as well.
            if (!(motion > actor->getCCDMotionThreshold()) || !std::isfinite(motion))
                continue;
            btScalar fraction = 1;
            for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
            {
                NxShape* shape = actor->getShapes()[i];
                const NxCCDSkeleton* skeleton = shape->getCCDSkeleton();
                const int child = shape->impl()->childIndex;
                // Triggers and wheels have a child index of -1 and are left out, as are shapes
                // without a skeleton.
                if (skeleton == nullptr || child < 0 || skeleton->getInnerRadius() <= 0)
                    continue;
                const btTransform local = actor->impl()->compound->getChildTransform(child);
                const btVector3 centre = ToBt(skeleton->getCentre());
                btTransform from, to;
                from.setIdentity();
                to.setIdentity();
                // The centre is given in the shape's frame, then carried into the body's and on
                // into the world, once for the present pose and once for the predicted one. The
                // rotation stays identity because a sphere has none to show.
                from.setOrigin(body->getWorldTransform() * (local * centre));
                to.setOrigin(predicted * (local * centre));
                btSphereShape sphere(skeleton->getInnerRadius());
                ContinuousSweep sweep(body, shape->getFlag(NX_SF_DYNAMIC_DYNAMIC_CCD), im.filter);
                convexSweepTest(&sphere, from, to, sweep, epsilon);
                if (sweep.hasHit())
                    fraction = std::min(fraction, sweep.m_closestHitFraction);
            }
            if (fraction >= 1)
                continue;
            // Bullet integrates by the velocities: scaled, the body ends the
            // step where its skeleton first touched; the step after it meets
            // the contact with its own velocity again.
            clamped.push_back({body, body->getLinearVelocity(), body->getAngularVelocity()});
            // A body that would go 1 unit in this step and hits at a fraction of 0.25 is
            // integrated at a quarter of its speed and goes 0.25. With several skeleton shapes the
            // smallest fraction decides for the whole body.
            body->setLinearVelocity(body->getLinearVelocity() * fraction);
            body->setAngularVelocity(body->getAngularVelocity() * fraction);
        }
    btSoftRigidDynamicsWorld::integrateTransforms(timeStep);
    for (const ClampedBody& c : clamped)
    {
        // Without this the body would lose speed at each clamped step instead of meeting the
        // obstacle with its own velocity.
        c.body->setLinearVelocity(c.linear);
        c.body->setAngularVelocity(c.angular);
    }
}

btRigidBody& NxActorBody(const NxActor& actor)
{
    return *actor.impl()->body;
}

btCollisionWorld& NxSceneWorld(NxScene& scene)
{
    return scene.impl()->world;
}

btSoftRigidDynamicsWorld& NxSceneSoftWorld(NxScene& scene)
{
    return scene.impl()->world;
}

// Gives the NxShape behind a Bullet object and a child index, or null. The actor is written to
// actorOut as soon as it is known, so it can be set even when the shape is not found.
NxShape* NxShapeOfObject(const btCollisionObject* object, int childIndex, NxActor** actorOut)
{
    ObjectTag* tag = object != nullptr ? TagOf(object) : nullptr;
    if (tag == nullptr || tag->actor == nullptr)
        return nullptr;
    if (actorOut)
        *actorOut = tag->actor;
    if (tag->trigger)
        return tag->trigger;
    NxShape* const* shapes = tag->actor->getShapes();
    NxShape* only = nullptr;
    int bodily = 0;
    for (NxU32 i = 0; i < tag->actor->getNbShapes(); ++i)
    {
        if (shapes[i]->impl()->childIndex < 0)
            continue;
        ++bodily;
        only = shapes[i];
        if (shapes[i]->impl()->childIndex == childIndex)
            return shapes[i];
    }
    // An index that matches no child can still be settled when the actor has one bodily shape, for
    // nothing else could be meant. With several the answer stays open and null is returned.
    return bodily == 1 ? only : nullptr;
}

NxJoint* NxScene::createJoint(const NxJointDesc& desc)
{
    return m_Impl->joints.create(desc);
}

void NxScene::releaseJoint(NxJoint& joint)
{
    m_Impl->joints.release(joint);
}

NxU32 NxScene::getNbJoints() const
{
    return m_Impl->joints.count();
}

NxJointSet& NxScene::jointSet() const
{
    return m_Impl->joints;
}

// ---------------------------------------------------------------------------
// SDK

NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator* allocator,
                                 NxUserOutputStream* outputStream, const NxPhysicsSDKDesc&,
                                 NxErrorCode* errorCode)
{
    // Writes straight to the caller's stream, since no SDK object exists yet through which
    // reportError could go.
    auto fail = [&](NxErrorCode code, const char* message) -> NxPhysicsSDK*
    {
        if (outputStream)
        {
            outputStream->reportError(code, message, __FILE__, __LINE__);
        }
        if (errorCode)
        {
            *errorCode = code;
        }
        return nullptr;
    };
    if (sdkVersion != NX_PHYSICS_SDK_VERSION)
    {
        return fail(NXE_INVALID_PARAMETER, "NxCreatePhysicsSDK: unknown SDK version");
    }
    if (gSdk)
    {
        return fail(NXE_INVALID_OPERATION, "NxCreatePhysicsSDK: an SDK exists already");
    }
    if (allocator)
    {
        // The global has to be set before the hooks are installed, because Bullet may allocate
        // through them from then on. The SDK and its scenes are made only after this.
        gAllocator = allocator;
        btAlignedAllocSetCustom(AllocThroughSdk, FreeThroughSdk);
    }
    // Hooks of Bullet that are global to the process, so they serve all scenes of the one SDK.
    // release sets them back to null.
    gCompoundCompoundChildShapePairCallback = ChildPairFilter;
    gCompoundChildShapePairCallback = ChildPairFilter;
    gContactAddedCallback = CombineMaterials;
    gSdk = new NxPhysicsSDK(allocator, outputStream);
    if (errorCode)
    {
        *errorCode = NXE_NO_ERROR;
    }
    return gSdk;
}

NxPhysicsSDK::NxPhysicsSDK(NxUserAllocator* allocator, NxUserOutputStream* stream)
    : m_Allocator(allocator), m_Stream(stream)
{
    // Parameters that are not named below read as 0 until setParameter changes them.
    std::fill(std::begin(m_Parameters), std::end(m_Parameters), 0.0f);
    m_Parameters[NX_PENALTY_FORCE] = 0.6f;
    m_Parameters[NX_SKIN_WIDTH] = 0.025f;
    // The sleep speeds are kept squared: 0.15 is stored as 0.0225, and createActor and the sleep
    // setters take the square root before they hand it to Bullet.
    m_Parameters[NX_DEFAULT_SLEEP_LIN_VEL_SQUARED] = 0.15f * 0.15f;
    m_Parameters[NX_DEFAULT_SLEEP_ANG_VEL_SQUARED] = 0.14f * 0.14f;
    // Kept negative, as an approach speed; simulate turns the sign around to get the positive
    // threshold of 2 that Bullet expects.
    m_Parameters[NX_BOUNCE_THRESHOLD] = -2.0f;
    m_Parameters[NX_DYN_FRICT_SCALING] = 1.0f;
    m_Parameters[NX_STA_FRICT_SCALING] = 1.0f;
    m_Parameters[NX_MAX_ANGULAR_VELOCITY] = 7.0f;
    m_Parameters[NX_CONTINUOUS_CD] = 0.0f;
    m_Parameters[NX_CCD_EPSILON] = 0.01f;
    m_Parameters[NX_ADAPTIVE_FORCE] = 1.0f;
}

NxPhysicsSDK::~NxPhysicsSDK() = default;

// Scenes go first, because destroying their shapes counts down references held in meshes, height
// fields and skeletons, which therefore must still be there. The Bullet hooks go after the last
// scene, and the allocator last of all.
void NxPhysicsSDK::release()
{
    while (!m_Scenes.empty())
    {
        // releaseScene takes the scene out of m_Scenes, which is what brings this loop to its end.
        releaseScene(*m_Scenes.back());
    }
    for (NxTriangleMesh* mesh : m_TriangleMeshes)
    {
        delete mesh;
    }
    for (NxConvexMesh* mesh : m_ConvexMeshes)
    {
        delete mesh;
    }
    for (NxHeightField* field : m_HeightFields)
    {
        delete field;
    }
    for (NxCCDSkeleton* skeleton : m_CCDSkeletons)
    {
        delete skeleton;
    }
    gCompoundCompoundChildShapePairCallback = nullptr;
    gCompoundChildShapePairCallback = nullptr;
    gContactAddedCallback = nullptr;
    // Read into a local now, since the member is gone after the delete below.
    bool ownAllocator = m_Allocator != nullptr;
    gSdk = nullptr;
    delete this;
    if (ownAllocator)
    {
        btAlignedAllocSetCustom(nullptr, nullptr);
        gAllocator = nullptr;
    }
}

void NxPhysicsSDK::reportError(NxErrorCode code, const char* message, const char* file, int line) const
{
    if (m_Stream)
    {
        m_Stream->reportError(code, message, file, line);
    }
}

bool NxPhysicsSDK::setParameter(NxParameter parameter, NxReal value)
{
    if (parameter < 0 || parameter >= NX_PARAMS_NUM_VALUES)
    {
        NX_REPORT(*this, NXE_INVALID_PARAMETER, "NxPhysicsSDK::setParameter: unknown parameter");
        return false;
    }
    if (!Finite(value))
    {
        NX_REPORT(*this, NXE_INVALID_PARAMETER, "NxPhysicsSDK::setParameter: value is not finite");
        return false;
    }
    m_Parameters[parameter] = value;
    return true;
}

NxReal NxPhysicsSDK::getParameter(NxParameter parameter) const
{
    // An unknown parameter reads as 0 without a report, unlike setParameter, which reports it.
    if (parameter < 0 || parameter >= NX_PARAMS_NUM_VALUES)
    {
        return 0;
    }
    return m_Parameters[parameter];
}

NxScene* NxPhysicsSDK::createScene(const NxSceneDesc& desc)
{
    // The time step divides the elapsed time in simulate, so it has to be above 0 as well as
    // finite.
    if (!Finite(desc.gravity) || !Finite(desc.maxTimestep) || desc.maxTimestep <= 0)
    {
        NX_REPORT(*this, NXE_INVALID_PARAMETER, "NxPhysicsSDK::createScene: invalid scene description");
        return nullptr;
    }
    auto* scene = new NxScene(*this, desc);
    m_Scenes.push_back(scene);
    return scene;
}

void NxPhysicsSDK::releaseScene(NxScene& scene)
{
    auto it = std::find(m_Scenes.begin(), m_Scenes.end(), &scene);
    if (it == m_Scenes.end())
    {
        NX_REPORT(*this, NXE_INVALID_PARAMETER, "NxPhysicsSDK::releaseScene: not a scene of this SDK");
        return;
    }
    // The erase and the delete belong together: the scene is owned through this list, and release
    // walks it to find what is left.
    m_Scenes.erase(it);
    delete &scene;
}

// ---------------------------------------------------------------------------
// Scene

NxScene::NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc)
    : m_Sdk(&sdk), m_TriggerReport(desc.userTriggerReport), m_ContactReport(desc.userContactReport),
      m_Notify(desc.userNotify), m_Impl(std::make_unique<Impl>(*this))
{
    m_Impl->maxTimestep = desc.maxTimestep;
    m_Impl->maxIter = desc.maxIter;
    m_Impl->method = desc.timeStepMethod;
    setGravity(desc.gravity);
    // Material 0, the default: friction 0.5, no bounce.
    NxMaterialDesc def;
    def.dynamicFriction = 0.5f;
    def.staticFriction = 0.5f;
    // createMaterial starts its search at index 1, so the default is put in place here.
    // releaseMaterial refuses index 0, so it lasts as long as the scene.
    m_Impl->materials.emplace_back(new NxMaterial(*this, 0));
    m_Impl->materials[0]->m_Desc = def;
}

NxScene::~NxScene()
{
    // Cloth is released before the actors, while the Bullet world and the bodies are still there.
    NxClothSceneRelease(*this);
    // releaseActor removes the actor from this list, so the loop ends. Taking the last one keeps
    // the removal from shifting the others.
    while (!m_Impl->actors.empty())
    {
        releaseActor(*m_Impl->actors.back());
    }
}

// Builds the actor in stages: description checks, a Bullet body around an empty compound, the
// shapes, and then mass, velocities and flags for a dynamic actor. Returns null after a report
// when anything is refused, and leaves no half-made actor in the scene.
NxActor* NxScene::createActor(const NxActorDesc& desc)
{
    NxPhysicsSDK& sdk = *m_Sdk;
    if (!Finite(desc.globalPose) || !Finite(desc.density) || desc.density < 0 || desc.group > 31)
    {
        NX_REPORT(sdk, NXE_INVALID_PARAMETER, "NxScene::createActor: invalid actor description");
        return nullptr;
    }
    const NxBodyDesc* body = desc.body;
    if (body &&
        (!Finite(body->mass) || body->mass < 0 || !Finite(body->massSpaceInertia) ||
         !Finite(body->massLocalPose) || !Finite(body->linearVelocity) || !Finite(body->angularVelocity) ||
         !Finite(body->linearDamping) || !Finite(body->angularDamping) || !Finite(body->maxAngularVelocity) ||
         !Finite(body->sleepLinearVelocity) || !Finite(body->sleepAngularVelocity) ||
         !Finite(body->CCDMotionThreshold) || body->CCDMotionThreshold < 0))
    {
        NX_REPORT(sdk, NXE_INVALID_PARAMETER, "NxScene::createActor: invalid body description");
        return nullptr;
    }
    auto* actor = new NxActor();
    actor->m_Scene = this;
    // A body description is what makes an actor dynamic; without one it is static and most calls
    // on motion and mass are refused.
    actor->m_Dynamic = body != nullptr;
    actor->m_Sequence = sdk.nextSequence();
    actor->m_Group = desc.group;
    actor->userData = desc.userData;
    NxActor::Impl& ai = *actor->m_Impl;
    ai.tag.actor = actor;
    // Bullet's body wants a shape from the start. The first rebuildChildren puts the real compound
    // in its place.
    ai.compound = std::make_unique<ActorCompoundShape>(0);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, ai.compound.get());
    ai.body = std::make_unique<btRigidBody>(info);
    ai.body->setUserPointer(&ai.tag);
    ai.body->setWorldTransform(ToBt(desc.globalPose));
    ai.body->setInterpolationWorldTransform(ai.body->getWorldTransform());
    // The flag makes Bullet call CombineMaterials for this body's contacts. Without it they would
    // keep the friction Bullet derives itself.
    ai.body->setCollisionFlags(ai.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    if (body)
    {
        // Until the shapes give the real mass, a unit one keeps Bullet from
        // taking the body for static.
        actor->m_Mass = 1;
        actor->m_Inertia = NxVec3(1, 1, 1);
    }
    // The actor has to be in the lists before its shapes are made, because releaseActor undoes a
    // failure below and refuses actors it cannot find.
    m_Impl->actors.push_back(actor);
    if (body)
    {
        m_Impl->dynamicActors.push_back(actor);
    }

    for (NxShapeDesc* shapeDesc : desc.shapes)
    {
        // A null entry in the list of shapes counts as a failure, like a shape that cannot be
        // made, and the whole actor is given up.
        if (!shapeDesc || !actor->createShape(*shapeDesc))
        {
            NX_REPORT(sdk, NXE_INVALID_PARAMETER, "NxScene::createActor: a shape could not be created");
            releaseActor(*actor);
            return nullptr;
        }
    }
    if (body)
    {
        actor->m_BodyFlags = body->flags;
        // A negative value asks for the SDK's default, which is 7 unless setParameter changed it.
        // The sleep speeds below follow the same rule.
        actor->m_MaxAngularVelocity = body->maxAngularVelocity >= 0
                                          ? body->maxAngularVelocity
                                          : sdk.getParameter(NX_MAX_ANGULAR_VELOCITY);
        actor->m_SolverIterations = std::max(1u, body->solverIterationCount);
        actor->m_CCDMotionThreshold = body->CCDMotionThreshold;
        // An inertia of (0, 0, 0) means that none was given; mass and inertia are then worked out
        // from the shapes.
        bool explicitInertia = body->massSpaceInertia != NxVec3();
        if (explicitInertia)
        {
            actor->m_Mass = body->mass > 0 ? body->mass : 1;
            actor->m_Inertia = body->massSpaceInertia;
            actor->m_MassLocalPose = body->massLocalPose;
            actor->rebuildChildren();
            actor->applyMass();
        }
        else
        {
            actor->updateMassFromShapes(desc.density, body->mass);
        }
        ai.body->setLinearVelocity(ToBt(body->linearVelocity));
        ai.body->setAngularVelocity(ToBt(body->angularVelocity));
        ai.body->setDamping(DampingToBullet(body->linearDamping), DampingToBullet(body->angularDamping));
        float sleepLin = body->sleepLinearVelocity >= 0
                             ? body->sleepLinearVelocity
                             : std::sqrt(sdk.getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED));
        float sleepAng = body->sleepAngularVelocity >= 0
                             ? body->sleepAngularVelocity
                             : std::sqrt(sdk.getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED));
        ai.body->setSleepingThresholds(sleepLin, sleepAng);
        ai.body->setActivationState(ACTIVE_TAG);
        // Comes after the velocities, so that a kinematic body has them cleared again. Gravity and
        // the frozen axes take hold here too.
        actor->applyBodyFlags();
    }
    return actor;
}

void NxScene::releaseActor(NxActor& actor)
{
    auto it = std::find(m_Impl->actors.begin(), m_Impl->actors.end(), &actor);
    if (it == m_Impl->actors.end())
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::releaseActor: not an actor of this scene");
        return;
    }
    // Must run first: it asks the recorded shapes for their actor, which works only while they
    // still exist.
    m_Impl->forget(nullptr, &actor);
    m_Impl->joints.detachActor(actor);
    if (actor.m_Impl->inWorld)
    {
        // The body leaves the world before its shapes and compound are deleted, as the world would
        // otherwise hold pointers to them.
        m_Impl->world.removeRigidBody(actor.m_Impl->body.get());
        actor.m_Impl->inWorld = false;
    }
    while (!actor.m_Shapes.empty())
    {
        NxShape* shape = actor.m_Shapes.back();
        actor.m_Shapes.pop_back();
        if (shape->m_Impl->triggerObject)
        {
            m_Impl->world.removeCollisionObject(shape->m_Impl->triggerObject.get());
        }
        // Drops the shape from the wheels that stand on it, in all actors of the scene, before the
        // memory goes.
        NxForgetWheelGround(m_Impl->actors, shape);
        // The comparison counts as 1 for a wheel and 0 otherwise, so the counter changes for
        // wheels alone.
        m_Impl->wheelShapes -= shape->getType() == NX_SHAPE_WHEEL;
        delete shape;
    }
    m_Impl->actors.erase(std::find(m_Impl->actors.begin(), m_Impl->actors.end(), &actor));
    if (actor.isDynamic())
    {
        auto& bodies = m_Impl->dynamicActors;
        bodies.erase(std::find(bodies.begin(), bodies.end(), &actor));
    }
    delete &actor;
}

// Counts dynamic actors only. Static ones show up through getNbStaticShapes.
NxU32 NxScene::getNbActors() const
{
    return (NxU32)std::count_if(m_Impl->actors.begin(), m_Impl->actors.end(),
                                [](NxActor* a) { return a->isDynamic(); });
}

NxU32 NxScene::getNbStaticShapes() const
{
    NxU32 n = 0;
    for (NxActor* a : m_Impl->actors)
    {
        // Counts all shapes of static actors, triggers among them.
        if (!a->isDynamic())
        {
            n += a->getNbShapes();
        }
    }
    return n;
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
    // Shapes store the index and not a pointer. When a released slot is filled again, shapes that
    // still name this index take on the new material.
    while (index < list.size() && list[index])
    {
        ++index;
    }
    // 0xFFFE is the last index given out, so 0xFFFF is left unused.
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
    // The index is looked up and the address compared, so neither the default material nor one of
    // another scene can empty a slot here.
    if (index == 0 || index >= m_Impl->materials.size() || m_Impl->materials[index].get() != &material)
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::releaseMaterial: not a releasable material");
        return;
    }
    m_Impl->materials[index].reset();
}

NxMaterial* NxScene::getMaterialFromIndex(NxMaterialIndex index) const
{
    // CombineMaterials relies on the null for an unused index and takes the description's defaults
    // in that case.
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
    // The description is replaced as a whole or not at all. Contacts that exist already keep their
    // coefficients until CombineMaterials runs for them again.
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

void NxScene::setGravity(const NxVec3& gravity)
{
    if (!Finite(gravity))
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::setGravity: gravity is not finite");
        return;
    }
    m_Impl->gravity = ToBt(gravity);
    m_Impl->world.setGravity(m_Impl->gravity);
    // Bullet hands new gravity only to awake bodies; every body gets it here.
    for (NxActor* a : m_Impl->actors)
    {
        if (a->isDynamic())
        {
            // applyBodyFlags sets the body's gravity from the value stored above, or to zero for
            // kinematic bodies and those that switched gravity off, so it must run after that
            // value is set.
            a->applyBodyFlags();
        }
    }
}

void NxScene::getGravity(NxVec3& gravity) const
{
    gravity = FromBt(m_Impl->gravity);
}

void NxScene::setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod method)
{
    if (!Finite(maxTimestep) || maxTimestep <= 0)
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::setTiming: invalid time step");
        return;
    }
    m_Impl->maxTimestep = maxTimestep;
    // At least one substep has to be allowed, because Bullet reads a maximum of 0 as a request for
    // one step of variable length.
    m_Impl->maxIter = std::max(1u, maxIter);
    m_Impl->method = method;
}

void NxScene::setGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2, bool enable)
{
    if (group1 > 31 || group2 > 31)
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::setGroupCollisionFlag: group out of range");
        return;
    }
    // Written for both orders, so readers may ask with the groups either way round.
    m_Impl->groupTable[group1][group2] = enable;
    m_Impl->groupTable[group2][group1] = enable;
    // Pairs in contact keep the filter's last answer; raising the revision makes them ask the
    // table again in the next step.
    ++gShapeFilterRevision;
}

bool NxScene::getGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2) const
{
    // Groups out of range count as not colliding, without a report.
    return group1 < 32 && group2 < 32 && m_Impl->groupTable[group1][group2];
}

void NxScene::setActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2, NxU32 flags)
{
    if (group1 > 31 || group2 > 31)
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::setActorGroupPairFlags: group out of range");
        return;
    }
    m_Impl->actorPairFlags[group1][group2] = flags;
    m_Impl->actorPairFlags[group2][group1] = flags;
}

NxU32 NxScene::getActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2) const
{
    return group1 < 32 && group2 < 32 ? m_Impl->actorPairFlags[group1][group2] : 0;
}

// Prepares the solver, the triggers and kinematic targets, steps the Bullet world, limits the spin
// and collects the pairs. The events stay queued until fetchResults delivers them.
void NxScene::simulate(NxReal elapsedTime)
{
    if (!Finite(elapsedTime) || elapsedTime < 0)
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::simulate: invalid elapsed time");
        return;
    }
    Impl& im = *m_Impl;
    btContactSolverInfo& solverInfo = im.world.getSolverInfo();
    // The parameter is -2 by default and becomes a speed of 2: contacts that close more slowly
    // than this do not bounce.
    solverInfo.m_restitutionVelocityThreshold = -m_Sdk->getParameter(NX_BOUNCE_THRESHOLD);
    // The least number of iterations for the world; the loop raises it to the highest count among
    // the bodies.
    NxU32 iterations = 4;
    // Static actors move only through their pose calls, which carry their
    // triggers along; the walk covers the bodies alone.
    for (NxActor* a : im.dynamicActors)
    {
        // Islands without a body of the kit's (none here) take the most any
        // body asks for; every other island its own bodies' (the solver).
        iterations = std::max(iterations, a->getSolverIterationCount());
        // Triggers follow their actor.
        for (NxShape* s : a->m_Shapes)
        {
            if (s->m_Impl->triggerObject)
            {
                s->m_Impl->triggerObject->setWorldTransform(ToBt(s->getGlobalPose()));
            }
        }
        NxActor::Impl& ai = *a->m_Impl;
        if (ai.hasTarget)
        {
            ai.hasTarget = false;
            // Sets the new pose but, unlike setGlobalPose, leaves the interpolation pose where it
            // was. Bullet works out a kinematic body's velocity from the difference, and with it
            // how hard the body pushes others.
            ai.body->setWorldTransform(ai.target);
        }
    }
    solverInfo.m_numIterations = (int)iterations;
    // A batch size of 1 keeps Bullet from merging small islands into one solver call, on which the
    // per-island iteration counts depend.
    solverInfo.m_minimumSolverBatchSize = 1;
    im.joints.beforeSimulate();
    if (elapsedTime == 0)
    {
        // Bullet's step of 0 does nothing; detection alone finds what touches now.
        im.world.performDiscreteCollisionDetection();
    }
    else if (im.method == NX_TIMESTEP_VARIABLE)
    {
        // Rounds up so that no substep is longer than the maximum: 0.04 seconds at 1/60 is 2.4, so
        // 3 substeps of 0.0133. The small subtraction keeps a quotient that lies a rounding error
        // above a whole number from costing an extra substep.
        int subSteps = (int)std::ceil(elapsedTime / im.maxTimestep - 1e-6f);
        subSteps = std::max(1, subSteps);
        btScalar step = elapsedTime / subSteps;
        for (int i = 0; i < subSteps; ++i)
        {
            // A maximum of 0 substeps tells Bullet to take the given time as one single step,
            // without saving up a remainder.
            im.world.stepSimulation(step, 0, step);
            NxClothSceneAfterSolve(*this);
        }
    }
    else
    {
        // Bullet takes whole steps of maxTimestep and keeps the remainder for the next call. What
        // exceeds maxIter steps is lost: half a second at 1/60 asks for about 30 steps, and with a
        // limit of 8 the scene falls behind.
        im.world.stepSimulation(elapsedTime, (int)im.maxIter, im.maxTimestep);
        NxClothSceneAfterSolve(*this);
    }
    if (elapsedTime > 0)
    {
        for (NxActor* a : im.dynamicActors)
        {
            btRigidBody& b = *a->m_Impl->body;
            btVector3 w = b.getAngularVelocity();
            btScalar limit = a->getMaxAngularVelocity();
            // Shortens the angular velocity to the limit and keeps its axis: a spin of 14 with a
            // limit of 7 is halved. It is done once after all substeps, and a negative limit
            // leaves the spin alone.
            if (limit >= 0 && w.length2() > limit * limit)
            {
                b.setAngularVelocity(w * (limit / w.length()));
            }
        }
    }
    // collectPairs divides the impulses by this time to report forces, so it has to be set before
    // the call.
    im.lastStep = elapsedTime;
    im.collectPairs(*this);
    im.pending = true;
}

// Builds maps of the pairs touching now from Bullet's manifolds, compares them with the maps of
// the last step to make the trigger and contact events, and then keeps the new maps for the next
// comparison.
void NxScene::Impl::collectPairs(NxScene& scene)
{
    std::map<PairKey, std::pair<NxShape*, NxShape*>> triggers;
    std::map<PairKey, ActorPairRecord> contacts;
    btScalar skin = scene.getPhysicsSDK().getParameter(NX_SKIN_WIDTH);
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i)
    {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0)
        {
            continue;
        }
        ObjectTag* t0 = TagOf(m->getBody0());
        ObjectTag* t1 = TagOf(m->getBody1());
        if (!t0 || !t1)
        {
            continue;
        }
        // Pairs whose groups ask for no report are never reported: not
        // recording them keeps the step's cost off every quiet pair.
        if (!t0->trigger && !t1->trigger &&
            (scene.getActorGroupPairFlags(t0->actor->getGroup(), t1->actor->getGroup()) &
             (NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH | NX_NOTIFY_ON_TOUCH)) == 0)
        {
            continue;
        }
        auto shapeOf = [](const btCollisionObject* object, ObjectTag* tag, int index) -> NxShape*
        {
            if (tag->trigger)
            {
                return tag->trigger;
            }
            auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
            // An index that is no child of the compound gives null, and the point is passed over
            // below.
            if (index < 0 || index >= compound->getNumChildShapes())
            {
                return nullptr;
            }
            return ShapeOf(compound->getChildShape(index));
        };
        for (int p = 0; p < m->getNumContacts(); ++p)
        {
            const btManifoldPoint& pt = m->getContactPoint(p);
            NxShape* s0 = shapeOf(m->getBody0(), t0, pt.m_index0);
            NxShape* s1 = shapeOf(m->getBody1(), t1, pt.m_index1);
            if (!s0 || !s1)
            {
                continue;
            }
            if (t0->trigger || t1->trigger)
            {
                // A trigger wants real touch or overlap. Bullet keeps points with a small positive
                // distance too, and these would make triggers fire early.
                if (pt.getDistance() > 0)
                {
                    continue;
                }
                NxShape* trig = t0->trigger ? s0 : s1;
                NxShape* other = t0->trigger ? s1 : s0;
                // Several points of the same two shapes write the same entry, so one pair gives
                // one event however many points it has.
                triggers[{trig->getCreationSequence(), other->getCreationSequence()}] = {trig, other};
                continue;
            }
            // A contact counts as touching up to the largest of three skin widths, the SDK's and
            // the two shapes'. With 0.025, 0.025 and 0.05 a point 0.04 apart is still kept.
            if (pt.getDistance() > std::max(skin, std::max(s0->getSkinWidth(), s1->getSkinWidth())))
            {
                continue;
            }
            // Bullet may name the two bodies in either order. Sorting by creation number gives the
            // pair one key, without which a swap would look like the end of one touch and the
            // start of another.
            bool swap = t0->actor->getCreationSequence() > t1->actor->getCreationSequence();
            NxActor* a0 = swap ? t1->actor : t0->actor;
            NxActor* a1 = swap ? t0->actor : t1->actor;
            NxShape* first = swap ? s1 : s0;
            NxShape* second = swap ? s0 : s1;
            ActorPairRecord& rec = contacts[{a0->getCreationSequence(), a1->getCreationSequence()}];
            rec.actors[0] = a0;
            rec.actors[1] = a1;
            ShapePairRecord& sp =
                rec.shapePairs[{first->getCreationSequence(), second->getCreationSequence()}];
            sp.shapes[0] = first;
            sp.shapes[1] = second;
            // Bullet's normal points from body 1 towards body 0; reports give it
            // from the second actor towards the first.
            btScalar sign = swap ? -1 : 1;
            PointRecord point;
            // The middle between the two surface points, so the position does not favour either
            // body.
            point.position = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            point.normal = pt.m_normalWorldOnB * sign;
            point.separation = pt.getDistance();
            // The impulse takes its direction from the normal already turned, so the sign is not
            // applied a second time; the friction below starts from Bullet's own directions and
            // needs it.
            point.normalImpulse = point.normal * pt.getAppliedImpulse();
            point.frictionImpulse = (pt.m_lateralFrictionDir1 * pt.m_appliedImpulseLateral1 +
                                     pt.m_lateralFrictionDir2 * pt.m_appliedImpulseLateral2) *
                                    sign;
            sp.points.push_back(point);
        }
    }

    // Events of an earlier step that were not fetched are dropped here, not added to.
    triggerEvents.clear();
    contactEvents.clear();
    // Trigger pairs of this step against those of the last, in key order.
    auto addTrigger = [this](NxShape* trig, NxShape* other, NxTriggerFlag status)
    {
        // The status values are also bits in the shape's flags, so a trigger gets just the kinds
        // of event it was set up to report.
        if (trig->getFlags() & status)
        {
            triggerEvents.push_back({trig, other, status});
        }
    };
    {
        auto a = triggerPairs.begin();
        auto b = triggers.begin();
        // Both maps are sorted, so one walk is enough. With old keys 1 and 2 and new keys 2 and 3
        // it finds 1 gone, 2 staying and 3 entered.
        while (a != triggerPairs.end() || b != triggers.end())
        {
            if (b == triggers.end() || (a != triggerPairs.end() && a->first < b->first))
            {
                addTrigger(a->second.first, a->second.second, NX_TRIGGER_ON_LEAVE);
                ++a;
            }
            else if (a == triggerPairs.end() || b->first < a->first)
            {
                addTrigger(b->second.first, b->second.second, NX_TRIGGER_ON_ENTER);
                ++b;
            }
            else
            {
                addTrigger(b->second.first, b->second.second, NX_TRIGGER_ON_STAY);
                ++a;
                ++b;
            }
        }
    }
    btScalar dt = lastStep;
    auto addContact = [this, dt, &scene](ActorPairRecord* rec, NxActor* a0, NxActor* a1, NxU32 events)
    {
        // Keeps the kind of event only if the two actor groups ask for it. The groups are read
        // now, so a change since the contacts were recorded already counts.
        events &= scene.getActorGroupPairFlags(a0->getGroup(), a1->getGroup()) &
                  (NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH | NX_NOTIFY_ON_TOUCH);
        if (!events)
        {
            return;
        }
        ContactEvent ev;
        ev.events = events;
        ev.pair.actors[0] = a0;
        ev.pair.actors[1] = a1;
        btVector3 normalSum(0, 0, 0), frictionSum(0, 0, 0);
        std::vector<NxU32>& s = ev.stream;
        auto putFloat = [&s](float f)
        {
            NxU32 u;
            // Copies the bits of the float unchanged into a word; NxContactStreamIterator copies
            // them back in the same way.
            std::memcpy(&u, &f, 4);
            s.push_back(u);
        };
        auto putPointer = [&s](const void* p)
        {
            // A pointer fills two words, the low half first, whatever the pointer size of the
            // platform. The iterator and forget put it together in this order.
            uint64_t v = (uint64_t)(uintptr_t)p;
            s.push_back((NxU32)v);
            s.push_back((NxU32)(v >> 32));
        };
        // The first word is the number of shape pairs. An end of touch has no record of current
        // contacts and gets 0, so its stream is a single word.
        s.push_back(rec && !(events == NX_NOTIFY_ON_END_TOUCH) ? (NxU32)rec->shapePairs.size() : 0);
        if (s[0])
        {
            // A shape pair takes 6 words of head (patch count, two words for each shape, flags)
            // and 8 for each point (normal, a count of 1, position, separation). Two points make 6
            // + 16 = 22 words. The iterator and forget step through by these sizes, so all three
            // change together.
            for (auto& [key, sp] : rec->shapePairs)
            {
                // Each point is a patch of its own.
                s.push_back((NxU32)sp.points.size());
                putPointer(sp.shapes[0]);
                putPointer(sp.shapes[1]);
                s.push_back(NX_SF_HAS_POINTS_ELEMENTS);
                for (const PointRecord& p : sp.points)
                {
                    putFloat(p.normal.x());
                    putFloat(p.normal.y());
                    putFloat(p.normal.z());
                    s.push_back(1);
                    putFloat(p.position.x());
                    putFloat(p.position.y());
                    putFloat(p.position.z());
                    putFloat(p.separation);
                    normalSum += p.normalImpulse;
                    frictionSum += p.frictionImpulse;
                }
            }
        }
        // Force is impulse over time: 0.5 within 1/60 of a second is 30. After a step of 0 there
        // is no time to divide by, and the sums stay at their defaults.
        if (dt > 0)
        {
            ev.pair.sumNormalForce = FromBt(normalSum / dt);
            ev.pair.sumFrictionForce = FromBt(frictionSum / dt);
        }
        // Moved and not copied, so the stream's memory passes into the list without another
        // allocation.
        contactEvents.push_back(std::move(ev));
    };
    {
        auto a = contactPairs.begin();
        auto b = contacts.begin();
        while (a != contactPairs.end() || b != contacts.end())
        {
            if (b == contacts.end() || (a != contactPairs.end() && a->first < b->first))
            {
                // The pair is absent from the new map, so there is no record to hand over, and the
                // actors come from the last step's. forget has already removed pairs of released
                // actors.
                addContact(nullptr, a->second.actors[0], a->second.actors[1], NX_NOTIFY_ON_END_TOUCH);
                ++a;
            }
            else if (a == contactPairs.end() || b->first < a->first)
            {
                addContact(&b->second, b->second.actors[0], b->second.actors[1], NX_NOTIFY_ON_START_TOUCH);
                ++b;
            }
            else
            {
                addContact(&b->second, b->second.actors[0], b->second.actors[1], NX_NOTIFY_ON_TOUCH);
                ++a;
                ++b;
            }
        }
    }
    // The new maps become the base of the next comparison, after the events have been made from
    // both.
    triggerPairs = std::move(triggers);
    contactPairs = std::move(contacts);
}

// Removes an object about to go from all records. Callers pass either a shape or an actor and null
// for the other, and must call before anything is deleted, since the shapes are asked for their
// actors here.
void NxScene::Impl::forget(NxShape* shape, NxActor* actor)
{
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();)
    {
        bool hit = shape
                       ? (it->second.first == shape || it->second.second == shape)
                       : (&it->second.first->getActor() == actor || &it->second.second->getActor() == actor);
        it = hit ? triggerPairs.erase(it) : std::next(it);
    }
    for (auto it = contactPairs.begin(); it != contactPairs.end();)
    {
        ActorPairRecord& rec = it->second;
        if (actor && (rec.actors[0] == actor || rec.actors[1] == actor))
        {
            it = contactPairs.erase(it);
            continue;
        }
        if (shape)
        {
            for (auto sp = rec.shapePairs.begin(); sp != rec.shapePairs.end();)
            {
                bool hit = sp->second.shapes[0] == shape || sp->second.shapes[1] == shape;
                // Only the shape's own entries go. The record of the two actors remains, even if
                // it is now empty, so that the next step can still tell a continued touch from one
                // that ended.
                sp = hit ? rec.shapePairs.erase(sp) : std::next(sp);
            }
        }
        ++it;
    }
    // Reports not yet delivered (perhaps being delivered now) lose the object:
    // they are blanked, not erased, so delivery can go on by index.
    for (TriggerEvent& e : triggerEvents)
    {
        if (e.trigger && (shape ? (e.trigger == shape || e.other == shape)
                                : (&e.trigger->getActor() == actor || &e.other->getActor() == actor)))
        {
            e.trigger = nullptr;
            e.other = nullptr;
        }
    }
    if (actor)
    {
        for (ContactEvent& e : contactEvents)
        {
            if (e.pair.actors[0] == actor || e.pair.actors[1] == actor)
            {
                // fetchResults looks at the first actor alone, and null there stops the delivery
                // of the event.
                e.pair.actors[0] = nullptr;
                e.pair.actors[1] = nullptr;
            }
        }
    }
    else if (shape)
    {
        // A pending contact stream names the shape: mark it deleted there.
        for (ContactEvent& e : contactEvents)
        {
            if (e.stream.empty())
            {
                continue;
            }
            // Starts after the word with the pair count and then stands at the head of one shape
            // pair after the other.
            size_t i = 1;
            for (NxU32 pair = 0; pair < e.stream[0]; ++pair)
            {
                NxU32 points = e.stream[i];
                for (int side = 0; side < 2; ++side)
                {
                    uint64_t v =
                        (uint64_t)e.stream[i + 1 + side * 2] | ((uint64_t)e.stream[i + 2 + side * 2] << 32);
                    if ((NxShape*)(uintptr_t)v == shape)
                    {
                        e.stream[i + 1 + side * 2] = 0;
                        e.stream[i + 2 + side * 2] = 0;
                        // The flags word is the sixth of the head. The pointer is zeroed as well,
                        // so a reader of the stream can no longer reach the shape even without
                        // testing the flag.
                        e.stream[i + 5] |= side == 0 ? NX_SF_DELETED_SHAPE_0 : NX_SF_DELETED_SHAPE_1;
                    }
                }
                // Because each patch holds one point, the patch count serves as the point count: 6
                // words of head and 8 for each.
                i += 6 + points * 8;
            }
        }
    }
}

// Delivers the queued events once: triggers first, then contacts, then broken joints. Returns
// false when no simulate call has happened since the last delivery. Neither argument is looked at.
bool NxScene::fetchResults(NxSimulationStatus, bool)
{
    Impl& im = *m_Impl;
    if (!im.pending)
    {
        return false;
    }
    // Cleared before the callbacks run, so a fetchResults call from within one of them returns
    // false instead of starting the delivery over.
    im.pending = false;
    NxClothSceneFetch(*this);
    // A callback may release shapes and actors: their reports still to come
    // are blanked meanwhile (Impl::forget), so these loops go by index.
    if (m_TriggerReport)
    {
        for (size_t i = 0; i < im.triggerEvents.size(); ++i)
        {
            // A copy, since the callback may release shapes and thereby blank the entry in the
            // list.
            TriggerEvent e = im.triggerEvents[i];
            if (e.trigger)
            {
                m_TriggerReport->onTrigger(*e.trigger, *e.other, e.status);
            }
        }
    }
    if (m_ContactReport)
    {
        for (size_t i = 0; i < im.contactEvents.size(); ++i)
        {
            ContactEvent& e = im.contactEvents[i];
            if (e.pair.actors[0])
            {
                // The words belong to the event and the list is cleared after the loop, so a
                // report that needs the stream for longer has to copy it.
                e.pair.stream = e.stream.data();
                m_ContactReport->onContactNotify(e.pair, e.events);
            }
        }
    }
    im.triggerEvents.clear();
    im.contactEvents.clear();
    im.joints.deliverBreaks(m_Notify);
    return true;
}

// ---------------------------------------------------------------------------
// Contact stream

NxContactStreamIterator::NxContactStreamIterator(const NxU32* stream)
    : m_Cursor(stream ? stream + 1 : nullptr), m_NumPairs(stream ? stream[0] : 0), m_PairsLeft(m_NumPairs)
{
}

// Advances to the next pair of shapes, however much of the current one the caller has read. The
// cursor has no way to jump ahead, so the remaining patches and points are walked through to get
// to the next head.
bool NxContactStreamIterator::goNextPair()
{
    // Skip what is left of the current pair.
    while (goNextPatch())
    {
        while (goNextPoint())
        {
        }
    }
    // This also covers a null stream and the one-word stream of an ended touch, both of which
    // start with no pairs left.
    if (m_PairsLeft == 0)
    {
        return false;
    }
    --m_PairsLeft;
    m_NumPatches = m_Cursor[0];
    for (int side = 0; side < 2; ++side)
    {
        uint64_t v = (uint64_t)m_Cursor[1 + side * 2] | ((uint64_t)m_Cursor[2 + side * 2] << 32);
        m_Shapes[side] = (NxShape*)(uintptr_t)v;
    }
    // Carries the marks for deleted shapes; the matching pointer read above is then null.
    m_Flags = m_Cursor[5];
    m_Cursor += 6;
    m_PatchesLeft = m_NumPatches;
    m_PointsLeft = 0;
    return true;
}

// Passes over the unread points of the current patch, then reads the normal and the point count, 4
// words in all. False means that the pair has no further patch.
bool NxContactStreamIterator::goNextPatch()
{
    while (goNextPoint())
    {
    }
    if (m_PatchesLeft == 0)
    {
        return false;
    }
    --m_PatchesLeft;
    std::memcpy(&m_Normal.x, m_Cursor + 0, 4);
    std::memcpy(&m_Normal.y, m_Cursor + 1, 4);
    std::memcpy(&m_Normal.z, m_Cursor + 2, 4);
    m_NumPoints = m_Cursor[3];
    m_Cursor += 4;
    m_PointsLeft = m_NumPoints;
    return true;
}

// Reads a position and its separation, again 4 words. False at the end of the patch, and the
// cursor then stands at the next patch or pair.
bool NxContactStreamIterator::goNextPoint()
{
    if (m_PointsLeft == 0)
    {
        return false;
    }
    --m_PointsLeft;
    std::memcpy(&m_Point.x, m_Cursor + 0, 4);
    std::memcpy(&m_Point.y, m_Cursor + 1, 4);
    std::memcpy(&m_Point.z, m_Cursor + 2, 4);
    std::memcpy(&m_Separation, m_Cursor + 3, 4);
    m_Cursor += 4;
    return true;
}

// ---------------------------------------------------------------------------
// Actor

NxActor::NxActor() : m_Impl(std::make_unique<Impl>()) {}

NxActor::~NxActor() = default;

// Reports the given text as it is when the actor is static, so callers pass a full message that
// names their call; the file and line reported are those of this method.
bool NxActor::requireDynamic(const char* call) const
{
    if (!m_Dynamic)
    {
        m_Scene->getPhysicsSDK().reportError(NXE_INVALID_OPERATION, call, __FILE__, __LINE__);
        return false;
    }
    return true;
}

void NxActor::setGroup(NxActorGroup group)
{
    // The group indexes the scene's table of 32 by 32 flags, hence the limit of 31.
    if (group > 31)
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER, "NxActor::setGroup: group out of range");
        return;
    }
    m_Group = group;
}

NxMat34 NxActor::getGlobalPose() const
{
    // Bullet's body frame is the centre of mass; the actor's lies apart from it.
    btTransform com = m_Impl->body->getWorldTransform();
    // Undoes the mass frame. If the centre of mass lies at (0, 1, 0) in the actor and the body,
    // not turned, is at (0, 5, 0), the actor is at (0, 4, 0).
    return FromBt(com * ToBt(m_MassLocalPose).inverse());
}

NxVec3 NxActor::getGlobalPosition() const
{
    return getGlobalPose().t;
}

NxQuat NxActor::getGlobalOrientationQuat() const
{
    btTransform com = m_Impl->body->getWorldTransform();
    return FromBt((com * ToBt(m_MassLocalPose).inverse()).getRotation());
}

void NxActor::setGlobalPose(const NxMat34& pose)
{
    if (!Finite(pose))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setGlobalPose: pose is not finite");
        return;
    }
    btRigidBody& b = *m_Impl->body;
    btTransform com = ToBt(pose) * ToBt(m_MassLocalPose);
    b.setWorldTransform(com);
    // Both poses are set, so Bullet sees no path between the old place and the new and derives no
    // velocity from the jump.
    b.setInterpolationWorldTransform(com);
    // Setting a pose outright cancels a kinematic move that was still waiting for the next step.
    m_Impl->hasTarget = false;
    if (m_Impl->inWorld)
    {
        // Brings the broadphase bounds up to date, so that ray casts find the body at its new
        // place before the next step.
        m_Scene->m_Impl->world.updateSingleAabb(&b);
    }
    // Triggers follow at once, so queries before the next step find them.
    for (NxShape* s : m_Shapes)
    {
        if (s->m_Impl->triggerObject)
        {
            s->m_Impl->triggerObject->setWorldTransform(ToBt(s->getGlobalPose()));
            m_Scene->m_Impl->world.updateSingleAabb(s->m_Impl->triggerObject.get());
        }
    }
    if (m_Dynamic)
    {
        b.activate(true);
    }
}

void NxActor::setGlobalPosition(const NxVec3& position)
{
    if (!Finite(position))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setGlobalPosition: position is not finite");
        return;
    }
    // Keeps the present rotation and replaces the position. The orientation setter below does it
    // the other way round.
    NxMat34 pose = getGlobalPose();
    pose.t = position;
    setGlobalPose(pose);
}

void NxActor::setGlobalOrientationQuat(const NxQuat& rotation)
{
    if (!Finite(rotation))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setGlobalOrientationQuat: rotation is not finite");
        return;
    }
    NxMat34 pose = getGlobalPose();
    pose.M.fromQuat(rotation);
    setGlobalPose(pose);
}

// Notes where a kinematic actor is to be at the next simulate; nothing moves yet. A second call
// before then replaces the first target.
void NxActor::moveGlobalPose(const NxMat34& pose)
{
    if (!Finite(pose))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::moveGlobalPose: pose is not finite");
        return;
    }
    if (!requireDynamic("NxActor::moveGlobalPose: the actor is static") || !readBodyFlag(NX_BF_KINEMATIC))
    {
        // requireDynamic has already reported a static actor, so a report is made here only for a
        // dynamic one that is not kinematic.
        if (m_Dynamic)
        {
            NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_OPERATION,
                      "NxActor::moveGlobalPose: the actor is not kinematic");
        }
        return;
    }
    m_Impl->hasTarget = true;
    m_Impl->target = ToBt(pose) * ToBt(m_MassLocalPose);
}

void NxActor::moveGlobalPosition(const NxVec3& position)
{
    if (!Finite(position))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::moveGlobalPosition: position is not finite");
        return;
    }
    // Starts from a target that is still waiting, if there is one, so that a move of the position
    // and one of the orientation before the same step add up instead of the later undoing the
    // earlier.
    NxMat34 pose =
        m_Impl->hasTarget ? FromBt(m_Impl->target * ToBt(m_MassLocalPose).inverse()) : getGlobalPose();
    pose.t = position;
    moveGlobalPose(pose);
}

void NxActor::moveGlobalOrientationQuat(const NxQuat& rotation)
{
    if (!Finite(rotation))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::moveGlobalOrientationQuat: rotation is not finite");
        return;
    }
    // Takes the waiting target for the same reason as moveGlobalPosition, which keeps a position
    // set just before.
    NxMat34 pose =
        m_Impl->hasTarget ? FromBt(m_Impl->target * ToBt(m_MassLocalPose).inverse()) : getGlobalPose();
    pose.M.fromQuat(rotation);
    moveGlobalPose(pose);
}

// Checks what all types share and then, by type, the fields of the derived description. The casts
// follow the type member, so the object has to be of the class that member names. Sizes of 0 pass,
// and a negative skin width does too, as it asks for the default.
bool NxShapeDesc::isValid() const
{
    if (!Finite(localPose) || group >= 32 || !Finite(skinWidth))
    {
        return false;
    }
    switch (type)
    {
    case NX_SHAPE_BOX:
    {
        const NxVec3& d = static_cast<const NxBoxShapeDesc&>(*this).dimensions;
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
        // The inverse mass has to be above 0, while the torques and the steering angle may have
        // either sign.
        return Finite(w.radius) && w.radius >= 0 && Finite(w.suspensionTravel) && w.suspensionTravel >= 0 &&
               Finite(w.suspension.spring) && Finite(w.suspension.damper) &&
               Finite(w.suspension.targetValue) && w.longitudalTireForceFunction.isValid() &&
               w.lateralTireForceFunction.isValid() && Finite(w.inverseWheelMass) && w.inverseWheelMass > 0 &&
               Finite(w.motorTorque) && Finite(w.brakeTorque) && Finite(w.steerAngle);
    }
    }
    // A type that matches no case is not valid.
    return false;
}

NxShape* NxActor::createShape(const NxShapeDesc& desc)
{
    NxPhysicsSDK& sdk = m_Scene->getPhysicsSDK();
    bool valid = Finite(desc.localPose) && desc.group < 32 && Finite(desc.skinWidth);
    auto* shape = new NxShape();
    shape->m_Type = desc.type;
    switch (desc.type)
    {
    case NX_SHAPE_BOX:
    {
        const NxVec3& d = static_cast<const NxBoxShapeDesc&>(desc).dimensions;
        valid = valid && Finite(d) && d.x >= 0 && d.y >= 0 && d.z >= 0;
        shape->m_Dimensions = d;
        break;
    }
    case NX_SHAPE_SPHERE:
    {
        NxReal r = static_cast<const NxSphereShapeDesc&>(desc).radius;
        valid = valid && Finite(r) && r >= 0;
        shape->m_Radius = r;
        break;
    }
    case NX_SHAPE_CAPSULE:
    {
        const auto& c = static_cast<const NxCapsuleShapeDesc&>(desc);
        valid = valid && Finite(c.radius) && c.radius >= 0 && Finite(c.height) && c.height >= 0;
        shape->m_Radius = c.radius;
        shape->m_Height = c.height;
        shape->m_CapsuleFlags = c.flags;
        break;
    }
    case NX_SHAPE_MESH:
    {
        const auto& m = static_cast<const NxTriangleMeshShapeDesc&>(desc);
        valid = valid && m.meshData != nullptr;
        shape->m_TriangleMesh = m.meshData;
        shape->m_MeshFlags = m.meshFlags;
        break;
    }
    case NX_SHAPE_CONVEX:
    {
        const auto& c = static_cast<const NxConvexShapeDesc&>(desc);
        valid = valid && c.meshData != nullptr;
        shape->m_ConvexMesh = c.meshData;
        shape->m_MeshFlags = c.meshFlags;
        break;
    }
    case NX_SHAPE_HEIGHTFIELD:
    {
        const auto& h = static_cast<const NxHeightFieldShapeDesc&>(desc);
        // A height field is read right away to build its triangles, so an invalid description
        // leaves the case before the pointer is used.
        valid = valid && h.isValid();
        if (!valid)
            break;
        shape->m_HeightField = h.heightField;
        shape->m_MeshFlags = h.meshFlags;
        auto geometry = std::make_unique<NxHeightFieldGeometry>();
        geometry->heightScale = h.heightScale;
        geometry->rowScale = h.rowScale;
        geometry->columnScale = h.columnScale;
        geometry->highBits = h.materialIndexHighBits;
        geometry->hole = h.holeMaterial;
        NxBuildHeightFieldGeometry(*h.heightField, *geometry);
        // Stored in the shape now because MakeBulletShape, called further down, takes the triangle
        // tree from there.
        shape->m_Impl->heightField = std::move(geometry);
        break;
    }
    case NX_SHAPE_WHEEL:
    {
        const auto& w = static_cast<const NxWheelShapeDesc&>(desc);
        // Wheels act through the body they hang on, so a static actor cannot have one.
        valid = valid && w.isValid() && m_Dynamic;
        if (!valid)
            break;
        shape->m_Radius = w.radius;
        auto wheel = std::make_unique<NxWheelState>();
        wheel->suspensionTravel = w.suspensionTravel;
        wheel->suspension = w.suspension;
        wheel->longitudal = w.longitudalTireForceFunction;
        wheel->lateral = w.lateralTireForceFunction;
        wheel->inverseWheelMass = w.inverseWheelMass;
        wheel->wheelFlags = w.wheelFlags;
        wheel->motorTorque = w.motorTorque;
        wheel->brakeTorque = w.brakeTorque;
        wheel->steerAngle = w.steerAngle;
        shape->m_Impl->wheel = std::move(wheel);
        // A wheel is never a trigger.
        shape->m_Flags &= ~NX_TRIGGER_ENABLE;
        break;
    }
    default:
        valid = false;
    }
    if (!valid)
    {
        delete shape;
        NX_REPORT(sdk, NXE_INVALID_PARAMETER, "NxActor::createShape: invalid shape description");
        return nullptr;
    }
    shape->m_Actor = this;
    shape->m_Group = desc.group;
    shape->m_LocalPose = desc.localPose;
    // The flags come from the description here, so the trigger bit is masked out for wheels once
    // more: rebuildChildren passes over wheels before it looks at triggers.
    shape->m_Flags = desc.shapeFlags & (desc.type == NX_SHAPE_WHEEL ? ~NxU32(NX_TRIGGER_ENABLE) : ~NxU32(0));
    shape->m_Material = desc.materialIndex;
    // A negative width takes the SDK's value at this moment. A later change of the parameter does
    // not reach this field.
    shape->m_SkinWidth = desc.skinWidth >= 0 ? desc.skinWidth : sdk.getParameter(NX_SKIN_WIDTH);
    shape->setCCDSkeleton(desc.ccdSkeleton);
    shape->m_Sequence = sdk.nextSequence();
    shape->userData = desc.userData;
    shape->m_Impl->tag.actor = this;
    // Has to come after the fields above, since it reads the type, the sizes, the meshes and the
    // height field from the shape.
    shape->m_Impl->shape = MakeBulletShape(*shape);
    if (shape->m_TriangleMesh)
    {
        shape->m_TriangleMesh->m_References++;
    }
    if (shape->m_ConvexMesh)
    {
        shape->m_ConvexMesh->m_References++;
    }
    if (shape->m_HeightField)
    {
        shape->m_HeightField->m_References++;
    }
    m_Shapes.push_back(shape);
    m_Scene->m_Impl->wheelShapes += shape->getType() == NX_SHAPE_WHEEL;
    // Puts the shape into the world, but mass and inertia stay what they were. Whoever adds shapes
    // to a finished dynamic actor calls updateMassFromShapes when the mass is to follow.
    rebuildChildren();
    return shape;
}

void NxActor::releaseShape(NxShape& shape)
{
    auto it = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (it == m_Shapes.end())
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::releaseShape: not a shape of this actor");
        return;
    }
    // Clears the pending reports and the pair records while the shape can still be asked about its
    // actor.
    m_Scene->m_Impl->forget(&shape, nullptr);
    NxForgetWheelGround(m_Scene->m_Impl->actors, &shape);
    m_Scene->m_Impl->wheelShapes -= shape.getType() == NX_SHAPE_WHEEL;
    m_Shapes.erase(it);
    if (shape.m_Impl->triggerObject)
    {
        // The trigger's object has to leave the world before it is destroyed, or the broadphase
        // would keep a pointer to it.
        m_Scene->m_Impl->world.removeCollisionObject(shape.m_Impl->triggerObject.get());
        shape.m_Impl->triggerObject.reset();
    }
    // The old compound still names the shape until the rebuild replaces it.
    rebuildChildren();
    delete &shape;
}

// Puts the non-trigger shapes into the body's compound (relative to the
// centre of mass) and gives each trigger its own object; the body re-enters
// the world so Bullet forgets cached pairs of the old compound.
void NxActor::rebuildChildren()
{
    Impl& ai = *m_Impl;
    btDiscreteDynamicsWorld& world = m_Scene->m_Impl->world;
    if (ai.inWorld)
    {
        // The body is taken out before its compound changes. Pairs with the old compound end with
        // it, together with their contacts and any SingleChildCompoundAlgorithm.
        world.removeRigidBody(ai.body.get());
        ai.inWorld = false;
    }
    std::unique_ptr<btCompoundShape> compound = std::make_unique<ActorCompoundShape>((int)m_Shapes.size());
    // Turns actor coordinates into those of the centre of mass, where Bullet's body has its
    // origin. With the centre of mass at (0, 1, 0), a shape at the actor's origin becomes a child
    // at (0, -1, 0).
    btTransform toCom = ToBt(m_MassLocalPose).inverse();
    for (NxShape* s : m_Shapes)
    {
        NxShape::Impl& si = *s->m_Impl;
        if (s->m_Type == NX_SHAPE_WHEEL)
        {
            // No volume in the world: the wheel's ray is cast each step.
            si.childIndex = -1;
            si.tag.trigger = nullptr;
            continue;
        }
        bool trigger = (s->m_Flags & NX_TRIGGER_ENABLE) != 0;
        if (!trigger)
        {
            // The shape was a trigger until now. Its own object goes, since the shape is about to
            // become part of the body.
            if (si.triggerObject)
            {
                world.removeCollisionObject(si.triggerObject.get());
                si.triggerObject.reset();
                si.triggerCompound.reset();
            }
            si.tag.trigger = nullptr;
            // Taken before the child is added, when the count is just the index the child will
            // get. Contacts, sweeps and ray casts find the shape by it.
            si.childIndex = compound->getNumChildShapes();
            compound->addChildShape(toCom * ToBt(s->m_LocalPose), si.shape.get());
            continue;
        }
        if (si.triggerObject)
        {
            world.removeCollisionObject(si.triggerObject.get());
        }
        // A tag with the trigger set makes the filters treat the object as a trigger; a child
        // index of -1 keeps the shape out of searches through the body's children.
        si.tag.trigger = s;
        si.childIndex = -1;
        si.triggerCompound = std::make_unique<ActorCompoundShape>(1);
        btTransform identity;
        identity.setIdentity();
        si.triggerCompound->addChildShape(identity, si.shape.get());
        si.triggerObject = std::make_unique<btCollisionObject>();
        si.triggerObject->setCollisionShape(si.triggerCompound.get());
        si.triggerObject->setUserPointer(&si.tag);
        // Triggers detect but do not push. On a dynamic actor the object is kinematic, so that
        // updateAabbs refreshes its bounds at every step; on a static one they are refreshed only
        // after a change.
        si.triggerObject->setCollisionFlags(
            btCollisionObject::CF_NO_CONTACT_RESPONSE |
            (m_Dynamic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
        si.triggerObject->setActivationState(DISABLE_DEACTIVATION);
        si.triggerObject->setWorldTransform(ToBt(s->getGlobalPose()));
        world.addCollisionObject(si.triggerObject.get());
    }
    // The body is given the new compound before the old one is destroyed by the move on the next
    // line, so its pointer stays good throughout.
    ai.body->setCollisionShape(compound.get());
    ai.compound = std::move(compound);
    // Bullet decides when a body is added whether it ever moves.
    if (m_Dynamic)
    {
        applyBodyFlags();
    }
    world.addRigidBody(ai.body.get());
    ai.inWorld = true;
}

// Hands mass and inertia to Bullet. A kinematic body gets 0 for both, which keeps forces and
// contacts from moving it, while m_Mass and m_Inertia hold the real values for when the flag is
// cleared.
void NxActor::applyMass()
{
    if (!m_Dynamic)
    {
        return;
    }
    btRigidBody& b = *m_Impl->body;
    bool kinematic = readBodyFlag(NX_BF_KINEMATIC);
    b.setMassProps(kinematic ? 0 : m_Mass, kinematic ? btVector3(0, 0, 0) : ToBt(m_Inertia));
    // A mass of 0 makes Bullet mark the body static; kinematic ones are not.
    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    // Refreshes the inertia in world axes at once, since addTorque reads it before the next step
    // would.
    b.updateInertiaTensor();
}

// Works out mass, centre of mass and inertia from the bodily shapes. A total mass above 0 is
// shared out by volume, otherwise the density sets the mass. The actor's pose stays as it is while
// the body's origin moves to the new centre.
void NxActor::updateMassFromShapes(NxReal density, NxReal totalMass)
{
    if (!requireDynamic("NxActor::updateMassFromShapes: the actor is static"))
    {
        return;
    }
    if (!Finite(density) || !Finite(totalMass) || density < 0 || totalMass < 0)
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::updateMassFromShapes: density or mass is not valid");
        return;
    }
    btScalar volume = 0;
    btVector3 centre(0, 0, 0);
    for (NxShape* s : m_Shapes)
    {
        if (s->getFlags() & NX_TRIGGER_ENABLE)
        {
            continue;
        }
        btScalar v = ShapeVolume(*s);
        volume += v;
        // Each shape weighs in at its local position by its volume: a volume of 1 at x = 0 and one
        // of 3 at x = 4 put the centre at x = 3.
        centre += ToBt(s->m_LocalPose.t) * v;
    }
    centre = volume > 0 ? centre / volume : btVector3(0, 0, 0);
    NxReal mass = totalMass > 0 ? totalMass : density * volume;
    // Reached when no shape has a volume or the density is 0. Bullet takes a body of mass 0 for
    // static, so a dynamic one gets 1.
    if (!(mass > 0))
    {
        mass = 1;
    }
    // Each shape's inertia tensor about its own centre, turned into actor
    // axes, plus the parallel-axis part; the sum's principal axes become the
    // mass frame's rotation and its principal moments the inertia.
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (NxShape* s : m_Shapes)
    {
        if (s->getFlags() & NX_TRIGGER_ENABLE)
        {
            continue;
        }
        btScalar v = ShapeVolume(*s);
        btScalar m = volume > 0 ? mass * v / volume : 0;
        btVector3 local(0, 0, 0);
        if (v > 0)
        {
            s->m_Impl->shape->calculateLocalInertia(m, local);
        }
        if (s->getType() == NX_SHAPE_BOX)
        {
            NxVec3 d = s->getDimensions();
            // The exact formula for a box with half extents d, in place of what Bullet's shape
            // gave. A mass of 3 with (1, 2, 3) gives moments of 13, 10 and 5.
            local = btVector3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y) * (m / 3);
        }
        btMatrix3x3 r = ToBt(s->m_LocalPose).getBasis();
        // Turns the shape's principal moments into actor axes: scaling the columns of r and
        // multiplying by its transpose is R D R^T.
        btMatrix3x3 own = r.scaled(local) * r.transpose();
        btVector3 d = ToBt(s->m_LocalPose.t) - centre;
        // Moving a mass m away from the centre by d adds m (|d|^2 - d_i d_i) on the diagonal and
        // -m d_i d_j beside it. A mass of 2 at (3, 0, 0) adds 0 about x and 18 about y and z.
        const btScalar dd = d.length2();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                tensor[i][j] += own[i][j] + m * ((i == j ? dd : 0) - d[i] * d[j]);
    }
    btMatrix3x3 axes;
    axes.setIdentity();
    btMatrix3x3 diagonal = tensor;
    // Bullet turns the tensor step by step until the entries beside the diagonal are small enough,
    // with at most 20 steps, and collects the rotation in axes.
    diagonal.diagonalize(axes, btScalar(1e-9), 20);
    btVector3 inertia(diagonal[0][0], diagonal[1][1], diagonal[2][2]);
    // Only when no moment is above 0, as for an actor made of surfaces, are all three replaced:
    // 0.4 times the mass is what a solid sphere of radius 1 has.
    if (!(inertia.x() > 0) && !(inertia.y() > 0) && !(inertia.z() > 0))
    {
        inertia = btVector3(1, 1, 1) * mass * btScalar(0.4);
        axes.setIdentity();
    }
    // Read before m_MassLocalPose changes, because getGlobalPose depends on it. Afterwards the
    // body's pose is worked out anew from it, so the actor stays put and only Bullet's origin
    // moves.
    NxMat34 actorPose = getGlobalPose();
    m_Mass = mass;
    m_Inertia = FromBt(inertia);
    m_MassLocalPose = FromBt(btTransform(axes, centre));
    m_Impl->body->setWorldTransform(ToBt(actorPose) * ToBt(m_MassLocalPose));
    m_Impl->body->setInterpolationWorldTransform(m_Impl->body->getWorldTransform());
    rebuildChildren();
    applyMass();
}

void NxActor::setMass(NxReal mass)
{
    if (!requireDynamic("NxActor::setMass: the actor is static"))
    {
        return;
    }
    // A mass of 0 is refused, since Bullet would take the body for static. The inertia is not
    // scaled with the new mass.
    if (!Finite(mass) || mass <= 0)
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER, "NxActor::setMass: mass is not valid");
        return;
    }
    m_Mass = mass;
    applyMass();
}

void NxActor::setMassSpaceInertiaTensor(const NxVec3& inertia)
{
    if (!requireDynamic("NxActor::setMassSpaceInertiaTensor: the actor is static"))
    {
        return;
    }
    if (!Finite(inertia) || inertia.x < 0 || inertia.y < 0 || inertia.z < 0)
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setMassSpaceInertiaTensor: inertia is not valid");
        return;
    }
    // Bullet stores the inverse of each component and takes 0 for the inverse of 0, so the body
    // then does not turn about that axis.
    m_Inertia = inertia;
    applyMass();
}

void NxActor::setCMassOffsetLocalPose(const NxMat34& pose)
{
    if (!requireDynamic("NxActor::setCMassOffsetLocalPose: the actor is static"))
    {
        return;
    }
    if (!Finite(pose))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setCMassOffsetLocalPose: pose is not finite");
        return;
    }
    // The actor's pose is read with the old mass frame and kept, so moving the centre of mass does
    // not move the shapes in the world.
    NxMat34 actorPose = getGlobalPose();
    m_MassLocalPose = pose;
    m_Impl->body->setWorldTransform(ToBt(actorPose) * ToBt(pose));
    m_Impl->body->setInterpolationWorldTransform(m_Impl->body->getWorldTransform());
    // The children lie relative to the centre of mass, so their transforms in the compound have to
    // be worked out again.
    rebuildChildren();
    applyMass();
}

NxVec3 NxActor::getLinearVelocity() const
{
    return m_Dynamic ? FromBt(m_Impl->body->getLinearVelocity()) : NxVec3();
}

NxVec3 NxActor::getAngularVelocity() const
{
    return m_Dynamic ? FromBt(m_Impl->body->getAngularVelocity()) : NxVec3();
}

void NxActor::setLinearVelocity(const NxVec3& velocity)
{
    if (!Finite(velocity))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setLinearVelocity: velocity is not finite");
        return;
    }
    if (requireDynamic("NxActor::setLinearVelocity: the actor is static"))
    {
        m_Impl->body->setLinearVelocity(ToBt(velocity));
        // A sleeping body is not integrated, so without waking it the new velocity would have no
        // effect.
        m_Impl->body->activate(true);
    }
}

void NxActor::setAngularVelocity(const NxVec3& velocity)
{
    if (!Finite(velocity))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setAngularVelocity: velocity is not finite");
        return;
    }
    if (requireDynamic("NxActor::setAngularVelocity: the actor is static"))
    {
        m_Impl->body->setAngularVelocity(ToBt(velocity));
        m_Impl->body->activate(true);
    }
}

void NxActor::addForce(const NxVec3& force, NxForceMode mode, bool wakeUp)
{
    if (!Finite(force))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER, "NxActor::addForce: force is not finite");
        return;
    }
    // A static actor is reported by requireDynamic; on a kinematic one the call has no effect and
    // is not reported.
    if (!requireDynamic("NxActor::addForce: the actor is static") || readBodyFlag(NX_BF_KINEMATIC))
    {
        return;
    }
    btRigidBody& b = *m_Impl->body;
    btVector3 f = ToBt(force);
    switch (mode)
    {
    case NX_FORCE:
        b.applyCentralForce(f);
        break;
    case NX_ACCELERATION:
        // Bullet takes forces, so an acceleration is multiplied by the mass: 3 on a body of mass 2
        // is a force of 6. Forces gather until the next step, while the impulses below change the
        // velocity at once.
        b.applyCentralForce(f * m_Mass);
        break;
    case NX_IMPULSE:
    case NX_SMOOTH_IMPULSE:
        b.applyCentralImpulse(f);
        break;
    case NX_VELOCITY_CHANGE:
    case NX_SMOOTH_VELOCITY_CHANGE:
        // The impulse is divided by the mass again inside Bullet, so the velocity changes by just
        // f. The smooth modes act like the plain ones.
        b.applyCentralImpulse(f * m_Mass);
        break;
    default:
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER, "NxActor::addForce: unknown force mode");
        return;
    }
    if (wakeUp)
    {
        // With wakeUp false a sleeping body is left asleep.
        b.activate(true);
    }
}

void NxActor::addTorque(const NxVec3& torque, NxForceMode mode, bool wakeUp)
{
    if (!Finite(torque))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::addTorque: torque is not finite");
        return;
    }
    if (!requireDynamic("NxActor::addTorque: the actor is static") || readBodyFlag(NX_BF_KINEMATIC))
    {
        return;
    }
    btRigidBody& b = *m_Impl->body;
    btVector3 t = ToBt(torque);
    // Accelerations and velocity changes scale by the inertia about each axis.
    btVector3 inertiaWorld = b.getInvInertiaTensorWorld().inverse() * t;
    switch (mode)
    {
    case NX_FORCE:
        b.applyTorque(t);
        break;
    case NX_ACCELERATION:
        b.applyTorque(inertiaWorld);
        break;
    case NX_IMPULSE:
    case NX_SMOOTH_IMPULSE:
        b.applyTorqueImpulse(t);
        break;
    case NX_VELOCITY_CHANGE:
    case NX_SMOOTH_VELOCITY_CHANGE:
        b.applyTorqueImpulse(inertiaWorld);
        break;
    default:
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER, "NxActor::addTorque: unknown force mode");
        return;
    }
    if (wakeUp)
    {
        b.activate(true);
    }
}

void NxActor::addLocalForce(const NxVec3& force, NxForceMode mode, bool wakeUp)
{
    if (!Finite(force))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::addLocalForce: force is not finite");
        return;
    }
    // The force is given in the actor's axes and turned into the world's. It still acts at the
    // centre of mass, so it causes no spin.
    addForce(FromBt(quatRotate(ToBt(getGlobalOrientationQuat()), ToBt(force))), mode, wakeUp);
}

void NxActor::addLocalTorque(const NxVec3& torque, NxForceMode mode, bool wakeUp)
{
    if (!Finite(torque))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::addLocalTorque: torque is not finite");
        return;
    }
    addTorque(FromBt(quatRotate(ToBt(getGlobalOrientationQuat()), ToBt(torque))), mode, wakeUp);
}

// Fills the description with the body's present state. The damping is converted back from Bullet's
// form, and the sleep speeds are the ones in force, not the negative value that may have asked for
// the default. On a static actor desc is left alone.
bool NxActor::saveBodyToDesc(NxBodyDesc& desc) const
{
    if (!m_Dynamic)
    {
        return false;
    }
    desc.massLocalPose = m_MassLocalPose;
    desc.massSpaceInertia = m_Inertia;
    desc.mass = m_Mass;
    desc.linearVelocity = getLinearVelocity();
    desc.angularVelocity = getAngularVelocity();
    desc.linearDamping = getLinearDamping();
    desc.angularDamping = getAngularDamping();
    desc.maxAngularVelocity = m_MaxAngularVelocity;
    desc.sleepLinearVelocity = m_Impl->body->getLinearSleepingThreshold();
    desc.sleepAngularVelocity = m_Impl->body->getAngularSleepingThreshold();
    desc.solverIterationCount = m_SolverIterations;
    desc.CCDMotionThreshold = m_CCDMotionThreshold;
    desc.flags = m_BodyFlags;
    return true;
}

void NxActor::setCMassOffsetLocalPosition(const NxVec3& position)
{
    // The rotation of the mass frame is kept. A position that is not finite is refused by the call
    // below.
    NxMat34 pose = m_MassLocalPose;
    pose.t = position;
    setCMassOffsetLocalPose(pose);
}

void NxActor::setGlobalOrientation(const NxMat33& rotation)
{
    setGlobalOrientationQuat(rotation.toQuat());
}

void NxActor::moveGlobalOrientation(const NxMat33& rotation)
{
    moveGlobalOrientationQuat(rotation.toQuat());
}

NxReal NxActor::getLinearDamping() const
{
    return m_Dynamic ? DampingFromBullet(m_Impl->body->getLinearDamping()) : 0;
}

NxReal NxActor::getAngularDamping() const
{
    return m_Dynamic ? DampingFromBullet(m_Impl->body->getAngularDamping()) : 0;
}

void NxActor::setLinearDamping(NxReal damping)
{
    if (!Finite(damping) || damping < 0)
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setLinearDamping: invalid damping");
        return;
    }
    if (requireDynamic("NxActor::setLinearDamping: the actor is static"))
    {
        // Bullet sets both dampings in one call, so the angular one is read and passed back as it
        // is, in Bullet's form and without conversion.
        m_Impl->body->setDamping(DampingToBullet(damping), m_Impl->body->getAngularDamping());
    }
}

void NxActor::setAngularDamping(NxReal damping)
{
    if (!Finite(damping) || damping < 0)
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setAngularDamping: invalid damping");
        return;
    }
    if (requireDynamic("NxActor::setAngularDamping: the actor is static"))
    {
        m_Impl->body->setDamping(m_Impl->body->getLinearDamping(), DampingToBullet(damping));
    }
}

void NxActor::setMaxAngularVelocity(NxReal velocity)
{
    if (!Finite(velocity))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setMaxAngularVelocity: velocity is not finite");
        return;
    }
    if (requireDynamic("NxActor::setMaxAngularVelocity: the actor is static"))
    {
        // Stored as given. A negative value switches the limit off in simulate; the SDK's default
        // replaces negative values only when the actor is created.
        m_MaxAngularVelocity = velocity;
    }
}

void NxActor::setSleepLinearVelocity(NxReal velocity)
{
    if (!Finite(velocity))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setSleepLinearVelocity: velocity is not finite");
        return;
    }
    if (requireDynamic("NxActor::setSleepLinearVelocity: the actor is static"))
    {
        btRigidBody& b = *m_Impl->body;
        // A negative speed asks for the SDK's default, which is stored squared: the root of 0.0225
        // is 0.15.
        float v = velocity >= 0
                      ? velocity
                      : std::sqrt(m_Scene->getPhysicsSDK().getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED));
        b.setSleepingThresholds(v, b.getAngularSleepingThreshold());
    }
}

void NxActor::setSleepAngularVelocity(NxReal velocity)
{
    if (!Finite(velocity))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setSleepAngularVelocity: velocity is not finite");
        return;
    }
    if (requireDynamic("NxActor::setSleepAngularVelocity: the actor is static"))
    {
        btRigidBody& b = *m_Impl->body;
        float v = velocity >= 0
                      ? velocity
                      : std::sqrt(m_Scene->getPhysicsSDK().getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED));
        b.setSleepingThresholds(b.getLinearSleepingThreshold(), v);
    }
}

void NxActor::setCCDMotionThreshold(NxReal threshold)
{
    if (!requireDynamic("NxActor::setCCDMotionThreshold: the actor is static"))
        return;
    if (!std::isfinite(threshold) || threshold < 0)
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setCCDMotionThreshold: invalid threshold");
        return;
    }
    // Compared in integrateTransforms with the distance moved in one substep, not with a speed. At
    // 0 any motion of the centre of mass leads to a sweep.
    m_CCDMotionThreshold = threshold;
}

void NxShape::setCCDSkeleton(NxCCDSkeleton* skeleton)
{
    // The new skeleton is counted up before the old one is counted down, so setting the same one
    // again never lets its count touch 0. Null takes the skeleton away.
    if (skeleton != nullptr)
        skeleton->m_References++;
    if (m_CCDSkeleton != nullptr)
        m_CCDSkeleton->m_References--;
    m_CCDSkeleton = skeleton;
}

NxCCDSkeleton* NxPhysicsSDK::createCCDSkeleton(const NxSimpleTriangleMesh& mesh)
{
    auto refuse = [this]()
    {
        NX_REPORT(*this, NXE_INVALID_PARAMETER, "NxPhysicsSDK::createCCDSkeleton: invalid mesh");
        return nullptr;
    };
    // A stride of 12 bytes just holds three floats or three 32-bit indices; a larger one skips
    // data in between. The limit on vertices and on triangles is 1,048,576 each.
    if (mesh.numVertices == 0 || mesh.numTriangles == 0 || mesh.points == nullptr ||
        mesh.triangles == nullptr || mesh.pointStrideBytes < 12 || mesh.triangleStrideBytes < 12 ||
        mesh.numVertices > (1u << 20) || mesh.numTriangles > (1u << 20))
        return refuse();
    auto skeleton = std::make_unique<NxCCDSkeleton>();
    const auto* points = static_cast<const unsigned char*>(mesh.points);
    const auto* triangles = static_cast<const unsigned char*>(mesh.triangles);
    NxVec3 sum;
    for (NxU32 i = 0; i < mesh.numVertices; ++i)
    {
        float p[3];
        // Copied byte by byte, since a free stride gives no promise about how the floats are
        // aligned.
        std::memcpy(p, points + size_t(i) * mesh.pointStrideBytes, sizeof(p));
        const NxVec3 point(p[0], p[1], p[2]);
        if (!Finite(point))
            return refuse();
        skeleton->m_Points.push_back(point);
        sum = NxVec3(sum.x + point.x, sum.y + point.y, sum.z + point.z);
    }
    // The centre is the mean of the vertices, not of the volume, so it leans towards where the
    // vertices lie close together.
    const float share = 1.0f / (float)mesh.numVertices;
    const NxVec3 centre(sum.x * share, sum.y * share, sum.z * share);
    // The inner sphere: the nearest of the triangles' planes to the centre.
    float inner = std::numeric_limits<float>::max();
    for (NxU32 t = 0; t < mesh.numTriangles; ++t)
    {
        NxU32 index[3];
        std::memcpy(index, triangles + size_t(t) * mesh.triangleStrideBytes, sizeof(index));
        // Checked before the indices are used to look up points just below.
        for (NxU32 v : index)
            if (v >= mesh.numVertices)
                return refuse();
        skeleton->m_Triangles.insert(skeleton->m_Triangles.end(), index, index + 3);
        const btVector3 a = ToBt(skeleton->m_Points[index[0]]), b = ToBt(skeleton->m_Points[index[1]]),
                        c = ToBt(skeleton->m_Points[index[2]]);
        btVector3 normal = (b - a).cross(c - a);
        // A triangle without area has no plane to measure from. It stays in the stored list but
        // does not bound the sphere.
        if (normal.length2() <= 0)
            continue;
        normal.normalize();
        // The distance from the centre to the triangle's plane; the winding does not matter
        // because of fabs. A cube from -1 to 1 gives 1 for all its faces, so its sphere has radius
        // 1.
        inner = std::min(inner, (float)std::fabs(normal.dot(a - ToBt(centre))));
    }
    // Refused when a plane runs through the centre, as in a flat mesh, and when no triangle had an
    // area, which leaves the starting value in place.
    if (!(inner > 0) || inner == std::numeric_limits<float>::max())
        return refuse();
    skeleton->m_InnerRadius = inner;
    skeleton->m_Centre = centre;
    // The SDK's list takes over the ownership: the pointer is entered first and then let go, so
    // the skeleton has an owner all along.
    m_CCDSkeletons.push_back(skeleton.get());
    return skeleton.release();
}

void NxPhysicsSDK::releaseCCDSkeleton(NxCCDSkeleton& skeleton)
{
    auto it = std::find(m_CCDSkeletons.begin(), m_CCDSkeletons.end(), &skeleton);
    // A skeleton still set on a shape cannot be released; setCCDSkeleton and the shape's
    // destructor count the references down.
    if (it == m_CCDSkeletons.end() || skeleton.m_References > 0)
    {
        NX_REPORT(*this, NXE_INVALID_PARAMETER,
                  it == m_CCDSkeletons.end()
                      ? "NxPhysicsSDK::releaseCCDSkeleton: not a skeleton of this SDK"
                      : "NxPhysicsSDK::releaseCCDSkeleton: the skeleton is still in use");
        return;
    }
    m_CCDSkeletons.erase(it);
    delete &skeleton;
}

void NxActor::setSolverIterationCount(NxU32 count)
{
    if (requireDynamic("NxActor::setSolverIterationCount: the actor is static"))
    {
        // Held within 1 and 255. The solver gives this number to the whole island the body is in,
        // if no other body there asks for more.
        m_SolverIterations = std::max(1u, std::min(255u, count));
    }
}

void NxActor::raiseBodyFlag(NxBodyFlag flag)
{
    if (requireDynamic("NxActor::raiseBodyFlag: the actor is static"))
    {
        m_BodyFlags |= flag;
        applyBodyFlags();
    }
}

void NxActor::clearBodyFlag(NxBodyFlag flag)
{
    if (requireDynamic("NxActor::clearBodyFlag: the actor is static"))
    {
        m_BodyFlags &= ~(NxU32)flag;
        applyBodyFlags();
    }
}

// Brings the Bullet body in line with m_BodyFlags: kinematic state, sleep, mass, gravity and
// frozen axes. It runs when a flag or the scene's gravity changes and in each rebuild of a dynamic
// actor, before the body is added to the world.
void NxActor::applyBodyFlags()
{
    btRigidBody& b = *m_Impl->body;
    bool kinematic = readBodyFlag(NX_BF_KINEMATIC);
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic)
    {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    b.setCollisionFlags(flags);
    if (kinematic)
    {
        // A kinematic body is kept awake, since its targets come from outside. Its velocities are
        // cleared so that it does not drift on with what it had.
        b.setActivationState(DISABLE_DEACTIVATION);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    }
    else if (b.getActivationState() == DISABLE_DEACTIVATION)
    {
        // Bullet's plain setActivationState does not leave DISABLE_DEACTIVATION, so the change has
        // to be forced when the body stops being kinematic. The sleep timer starts again from 0.
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    }
    // Has to run before setGravity below, which multiplies the acceleration by the mass the body
    // has at that moment.
    applyMass();
    // Keeps Bullet from writing the world's gravity into the body when it is added, which would
    // undo a gravity switched off by flag.
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(readBodyFlag(NX_BF_DISABLE_GRAVITY) || kinematic ? btVector3(0, 0, 0)
                                                                  : m_Scene->m_Impl->gravity);
    // A factor of 0 on an axis cancels the solver's and the forces' effect along it or about it, 1
    // leaves it free.
    auto axis = [this](NxBodyFlag f) { return readBodyFlag(f) ? btScalar(0) : btScalar(1); };
    b.setLinearFactor(
        btVector3(axis(NX_BF_FROZEN_POS_X), axis(NX_BF_FROZEN_POS_Y), axis(NX_BF_FROZEN_POS_Z)));
    b.setAngularFactor(
        btVector3(axis(NX_BF_FROZEN_ROT_X), axis(NX_BF_FROZEN_ROT_Y), axis(NX_BF_FROZEN_ROT_Z)));
}

bool NxActor::isSleeping() const
{
    if (!m_Dynamic)
    {
        return true;
    }
    int state = m_Impl->body->getActivationState();
    // A body that Bullet has marked as ready to sleep counts as sleeping already, though its
    // island may still be awake. A static actor always counts as sleeping.
    return state == ISLAND_SLEEPING || state == WANTS_DEACTIVATION;
}

void NxActor::wakeUp()
{
    if (requireDynamic("NxActor::wakeUp: the actor is static"))
    {
        m_Impl->body->activate(true);
    }
}

void NxActor::putToSleep()
{
    if (requireDynamic("NxActor::putToSleep: the actor is static") && !readBodyFlag(NX_BF_KINEMATIC))
    {
        btRigidBody& b = *m_Impl->body;
        // Cleared so that the body does not go on with its old motion when something wakes it.
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.forceActivationState(ISLAND_SLEEPING);
    }
}

// ---------------------------------------------------------------------------
// Shape

NxShape::NxShape() : m_Impl(std::make_unique<Impl>()) {}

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

// Null for any shape that is not a height field, which callers use as the test for one.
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
    // A shape has no pose of its own in the world, so the whole actor moves until the shape lies
    // at the wanted pose. The other shapes go along.
    m_Actor->setGlobalPose(FromBt(ToBt(pose) * ToBt(m_LocalPose).inverse()));
    if (m_Impl->triggerObject)
    {
        m_Impl->triggerObject->setWorldTransform(ToBt(getGlobalPose()));
        m_Actor->getScene().m_Impl->world.updateSingleAabb(m_Impl->triggerObject.get());
    }
}

void NxShape::getWorldBounds(NxBounds3& bounds) const
{
    btVector3 lo, hi;
    // Bounds of the Bullet shape, which may include its collision margin and so reach a little
    // beyond the surface a ray cast finds.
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
    // Makes pairs already in contact ask the group table again instead of using the answer for the
    // old group.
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
    // The child's transform in the compound changes, and an actor's compound is not altered while
    // it is in the world, so a new one is built. Mass and inertia are not worked out again.
    m_Actor->rebuildChildren();
}

void NxShape::setFlag(NxShapeFlag flag, bool value)
{
    bool wasTrigger = (m_Flags & NX_TRIGGER_ENABLE) != 0;
    m_Flags = value ? (m_Flags | flag) : (m_Flags & ~(NxU32)flag);
    ++gShapeFilterRevision;
    // Only a change into or out of a trigger needs new Bullet objects; other flags are read when
    // they are needed.
    if (wasTrigger != ((m_Flags & NX_TRIGGER_ENABLE) != 0))
    {
        // The records name the shape in its old role, and a contact partner must not turn up as a
        // trigger pair or the other way round. They go before the rebuild.
        m_Actor->getScene().m_Impl->forget(this, nullptr);
        m_Actor->rebuildChildren();
    }
}

void NxShape::setMaterial(NxMaterialIndex index)
{
    // The index is not checked here. If it names no material, contacts take the defaults of the
    // description.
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
    // The old shape has to live until rebuildChildren has replaced the compound that still points
    // at it; it is freed at the end of this method.
    std::unique_ptr<btCollisionShape> old = std::move(m_Impl->shape);
    m_Impl->shape = MakeBulletShape(*this);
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
    // Kept alive over the rebuild, as in setDimensions. A wheel goes the same way, although its
    // sphere only serves for bounds.
    std::unique_ptr<btCollisionShape> old = std::move(m_Impl->shape);
    m_Impl->shape = MakeBulletShape(*this);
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
    // Kept until the old compound is gone, for the same reason as in setDimensions.
    std::unique_ptr<btCollisionShape> old = std::move(m_Impl->shape);
    m_Impl->shape = MakeBulletShape(*this);
    m_Actor->rebuildChildren();
}

// ---------------------------------------------------------------------------
// Ray casts
//
// Bullet's broadphase finds the objects whose bounds the ray crosses; each of
// their shapes is then cast exactly, in the shape's own frame, so a hit lies
// on the shape's surface (Bullet's convex casts would see its margin).

namespace
{
// Held in doubles, so that a long ray against a small shape loses less to rounding. The direction
// keeps the length it came with.
struct LocalRay
{
    double o[3];
    double d[3];
};

struct LocalHit
{
    // Counted in lengths of the ray's direction, so it is a distance when the direction is of unit
    // length.
    double t = 0;
    double n[3] = {0, 0, 0};
    NxU32 face = 0;
    double u = 0, v = 0;
};

// The entry of a ray into the box |x| <= h per axis: only from outside.
bool RayBox(const LocalRay& r, const double h[3], double maxT, LocalHit& hit)
{
    // Cuts the ray with the three pairs of faces: it is inside the box from the latest entry to
    // the earliest exit. With h = (1, 1, 1), a start at (-3, 0, 0) and direction (1, 0, 0), it
    // enters at 2 and leaves at 4.
    double tEnter = -INFINITY, tExit = INFINITY;
    int axis = -1;
    for (int i = 0; i < 3; ++i)
    {
        // A ray parallel to these faces either runs outside them all the way or is not limited by
        // them, and the division below is avoided.
        if (r.d[i] == 0)
        {
            if (r.o[i] < -h[i] || r.o[i] > h[i])
            {
                return false;
            }
            continue;
        }
        double t0 = (-h[i] - r.o[i]) / r.d[i];
        double t1 = (h[i] - r.o[i]) / r.d[i];
        if (t0 > t1)
        {
            std::swap(t0, t1);
        }
        if (t0 > tEnter)
        {
            tEnter = t0;
            axis = i;
        }
        tExit = std::min(tExit, t1);
    }
    // An axis of -1 means a direction of zero. An entry below 0 means that the ray starts inside
    // or that the box lies behind it, and neither counts as a hit.
    if (axis < 0 || tEnter > tExit || tEnter < 0 || tEnter > maxT)
    {
        return false;
    }
    hit.t = tEnter;
    hit.n[0] = hit.n[1] = hit.n[2] = 0;
    // The face entered last is the one hit; its normal points against the ray, -1 on that axis for
    // a ray going in the positive direction.
    hit.n[axis] = r.d[axis] > 0 ? -1 : 1;
    return true;
}

// The entry into the sphere of radius rad around c (from outside only).
bool RaySphere(const LocalRay& r, const double c[3], double rad, double maxT, LocalHit& hit)
{
    double m[3] = {r.o[0] - c[0], r.o[1] - c[1], r.o[2] - c[2]};
    double a = r.d[0] * r.d[0] + r.d[1] * r.d[1] + r.d[2] * r.d[2];
    double b = m[0] * r.d[0] + m[1] * r.d[1] + m[2] * r.d[2];
    double cc = m[0] * m[0] + m[1] * m[1] + m[2] * m[2] - rad * rad;
    // A negative cc means that the start is inside the sphere, which is no hit. The test on a
    // keeps a zero direction from dividing.
    if (a == 0 || cc < 0)
    {
        return false;
    }
    double disc = b * b - a * cc;
    if (disc < 0)
    {
        return false;
    }
    // The smaller root of a t^2 + 2 b t + cc = 0 is the entry. For radius 1 at the origin and a
    // ray from (-3, 0, 0) along x: a = 1, b = -3, cc = 8, so the root term is 1 and t = 2.
    double t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > maxT)
    {
        return false;
    }
    hit.t = t;
    for (int i = 0; i < 3; ++i)
    {
        // The point hit minus the centre, divided by the radius, has length 1. A sphere of radius
        // 0 gives no direction, and the normal stays zero.
        hit.n[i] = rad > 0 ? (m[i] + t * r.d[i]) / rad : 0;
    }
    return true;
}

// A capsule along y: the segment y in [-half, half] widened by rad.
bool RayCapsule(const LocalRay& r, double rad, double half, double maxT, LocalHit& hit)
{
    auto inside = [&](const double p[3])
    {
        // The nearest point of the middle segment; a point is inside the capsule when it is closer
        // to that than the radius.
        double y = std::max(-half, std::min(half, p[1]));
        double dx = p[0], dy = p[1] - y, dz = p[2];
        return dx * dx + dy * dy + dz * dz < rad * rad;
    };
    if (inside(r.o))
    {
        return false;
    }
    bool found = false;
    LocalHit best;
    best.t = INFINITY;
    // The side: x^2 + z^2 = rad^2 with |y| <= half.
    double a = r.d[0] * r.d[0] + r.d[2] * r.d[2];
    // With a = 0 the ray runs along the axis and cannot enter through the side, so only the caps
    // are tried.
    if (a > 0)
    {
        double b = r.o[0] * r.d[0] + r.o[2] * r.d[2];
        double c = r.o[0] * r.o[0] + r.o[2] * r.o[2] - rad * rad;
        double disc = b * b - a * c;
        if (disc >= 0)
        {
            double t = (-b - std::sqrt(disc)) / a;
            double y = r.o[1] + t * r.d[1];
            // The cylinder formula knows no ends, so a hit beyond the segment is dropped here and
            // left to the caps.
            if (t >= 0 && t <= maxT && y >= -half && y <= half)
            {
                best.t = t;
                best.n[0] = rad > 0 ? (r.o[0] + t * r.d[0]) / rad : 0;
                best.n[1] = 0;
                best.n[2] = rad > 0 ? (r.o[2] + t * r.d[2]) / rad : 0;
                found = true;
            }
        }
    }
    for (double endY : {-half, half})
    {
        const double c[3] = {0, endY, 0};
        LocalHit cap;
        if (RaySphere(r, c, rad, maxT, cap) && cap.t < best.t)
        {
            // Only the cap's outer half belongs to the surface.
            double y = r.o[1] + cap.t * r.d[1];
            // With a half height of 0 both caps are the same whole sphere, and any hit on it
            // counts. Otherwise a hit on the inner half lies within the cylinder and is not on the
            // surface.
            if ((endY < 0 && y <= endY) || (endY > 0 && y >= endY) || half == 0)
            {
                best = cap;
                found = true;
            }
        }
    }
    if (found)
    {
        hit = best;
    }
    return found;
}

void ToLocalRay(const btTransform& pose, const NxRay& ray, LocalRay& out)
{
    // local = B^T (world - t).
    const btMatrix3x3& b = pose.getBasis();
    const btVector3& t = pose.getOrigin();
    // The subtraction is done in doubles, where a small difference between two large coordinates
    // keeps more of its digits.
    const double p[3] = {(double)ray.orig.x - t.x(), (double)ray.orig.y - t.y(), (double)ray.orig.z - t.z()};
    const double d[3] = {ray.dir.x, ray.dir.y, ray.dir.z};
    for (int c = 0; c < 3; ++c)
    {
        // Reads b by columns, which multiplies with the transpose. For a rotation this is the
        // inverse, so the ray gets into the shape's frame without a matrix inversion.
        out.o[c] = b[0][c] * p[0] + b[1][c] * p[1] + b[2][c] * p[2];
        out.d[c] = b[0][c] * d[0] + b[1][c] * d[1] + b[2][c] * d[2];
    }
}

NxVec3 RotateToWorld(const btMatrix3x3& b, const double n[3])
{
    double w[3];
    for (int r = 0; r < 3; ++r)
    {
        w[r] = b[r][0] * n[0] + b[r][1] * n[1] + b[r][2] * n[2];
    }
    // Rounding in the matrix leaves the length slightly off 1, so it is brought back. A zero
    // normal is left as zero.
    double len = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (len > 0)
    {
        for (double& v : w)
        {
            v /= len;
        }
    }
    return NxVec3((float)w[0], (float)w[1], (float)w[2]);
}

bool RayFinite(const NxRay& ray)
{
    return Finite(ray.orig) && Finite(ray.dir);
}
} // namespace

// Casts the ray exactly against this one shape: brings it into the shape's frame, calls the
// routine for the type and turns the hit back into the world. The hint flags and the last argument
// are not used, and hit is left alone when nothing is met.
bool NxShape::raycast(const NxRay& worldRay, NxReal maxDistance, NxU32, NxRaycastHit& hit, bool) const
{
    // Written as a negated comparison so that NaN is refused too. An infinite distance is allowed.
    if (!RayFinite(worldRay) || !(maxDistance >= 0))
    {
        return false;
    }
    // The pose straight from Bullet's frames: the body's (its centre of mass)
    // times the child's, or the trigger object's.
    btTransform world;
    if (m_Impl->childIndex >= 0 && m_Actor->m_Impl->compound &&
        m_Impl->childIndex < m_Actor->m_Impl->compound->getNumChildShapes())
    {
        world = m_Actor->m_Impl->body->getWorldTransform() *
                m_Actor->m_Impl->compound->getChildTransform(m_Impl->childIndex);
    }
    else if (m_Impl->triggerObject)
    {
        world = ToBt(m_Actor->getGlobalPose()) * ToBt(m_LocalPose);
    }
    else
    {
        world = ToBt(getGlobalPose());
    }
    LocalRay r;
    ToLocalRay(world, worldRay, r);
    LocalHit local;
    bool found = false;
    switch (m_Type)
    {
    case NX_SHAPE_BOX:
    {
        const double h[3] = {m_Dimensions.x, m_Dimensions.y, m_Dimensions.z};
        found = RayBox(r, h, maxDistance, local);
        break;
    }
    case NX_SHAPE_SPHERE:
    {
        const double c[3] = {0, 0, 0};
        found = RaySphere(r, c, m_Radius, maxDistance, local);
        break;
    }
    case NX_SHAPE_CAPSULE:
        // RayCapsule wants half the distance between the cap centres.
        found = RayCapsule(r, m_Radius, 0.5 * m_Height, maxDistance, local);
        break;
    case NX_SHAPE_MESH:
    case NX_SHAPE_CONVEX:
    {
        NxLocalRay mr;
        std::copy(std::begin(r.o), std::end(r.o), mr.o);
        std::copy(std::begin(r.d), std::end(r.d), mr.d);
        NxLocalHit mh;
        found = m_Type == NX_SHAPE_MESH ? NxRayTriangleMesh(*m_TriangleMesh, mr, maxDistance,
                                                            (m_MeshFlags & NX_MESH_DOUBLE_SIDED) != 0, mh)
                                        : NxRayConvexMesh(*m_ConvexMesh, mr, maxDistance, mh);
        local.t = mh.t;
        std::copy(std::begin(mh.n), std::end(mh.n), local.n);
        local.face = mh.face;
        local.u = mh.u;
        local.v = mh.v;
        break;
    }
    case NX_SHAPE_HEIGHTFIELD:
    {
        NxLocalRay mr;
        std::copy(std::begin(r.o), std::end(r.o), mr.o);
        std::copy(std::begin(r.d), std::end(r.d), mr.d);
        NxLocalHit mh;
        found = NxRayHeightField(*m_Impl->heightField, mr, maxDistance, mh);
        local.t = mh.t;
        std::copy(std::begin(mh.n), std::end(mh.n), local.n);
        local.face = mh.face;
        local.u = mh.u;
        local.v = mh.v;
        break;
    }
    // A wheel ends here and is not hit by rays.
    default:
        break;
    }
    if (!found)
    {
        return false;
    }
    hit.shape = const_cast<NxShape*>(this);
    hit.distance = (NxReal)local.t;
    // Worked out along the world ray and not turned back from the shape's frame, so the point lies
    // on the ray as the caller gave it.
    hit.worldImpact = NxVec3((float)(worldRay.orig.x + local.t * worldRay.dir.x),
                             (float)(worldRay.orig.y + local.t * worldRay.dir.y),
                             (float)(worldRay.orig.z + local.t * worldRay.dir.z));
    hit.worldNormal = RotateToWorld(world.getBasis(), local.n);
    hit.faceID = local.face;
    hit.u = (NxReal)local.u;
    hit.v = (NxReal)local.v;
    hit.materialIndex = m_Material;
    // For a height field the face is a triangle with a material of its own, which replaces that of
    // the shape when the index lies within the table.
    if (m_Type == NX_SHAPE_HEIGHTFIELD && local.face < m_Impl->heightField->materials.size())
        hit.materialIndex = m_Impl->heightField->materials[local.face];
    hit.flags = NX_RAYCAST_SHAPE | NX_RAYCAST_IMPACT | NX_RAYCAST_NORMAL | NX_RAYCAST_FACE_INDEX |
                NX_RAYCAST_DISTANCE | NX_RAYCAST_UV | NX_RAYCAST_MATERIAL;
    return true;
}

namespace
{
// The part [0, maxDistance] of the ray inside the box (lo, hi); false when
// the ray passes it by.
bool ClipRayToBox(const NxRay& ray, const btVector3& lo, const btVector3& hi, double maxDistance,
                  double& tEnd)
{
    // The entry starts at 0, so a ray that begins inside the box is accepted, unlike in RayBox.
    // With a direction other than zero the exit is finite even when maxDistance is infinite, which
    // gives the broadphase a segment with a real end.
    double t0 = 0, t1 = maxDistance;
    const double o[3] = {ray.orig.x, ray.orig.y, ray.orig.z};
    const double d[3] = {ray.dir.x, ray.dir.y, ray.dir.z};
    for (int i = 0; i < 3; ++i)
    {
        if (d[i] == 0)
        {
            if (o[i] < lo[i] || o[i] > hi[i])
            {
                return false;
            }
            continue;
        }
        double a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        if (a > b)
        {
            std::swap(a, b);
        }
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    if (t0 > t1)
    {
        return false;
    }
    tEnd = t1;
    return true;
}

// Only gathers the objects. The shapes are cast after the broadphase has finished, so the user's
// report does not run in the middle of its tree walk.
struct ObjectCollector : btBroadphaseRayCallback
{
    std::vector<const btCollisionObject*>* objects;
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

bool ShapeWanted(const NxShape& shape, NxShapesType type, NxU32 groups)
{
    const bool dynamic = shape.getActor().isDynamic();
    if (!(type & (dynamic ? NX_DYNAMIC_SHAPES : NX_STATIC_SHAPES)))
    {
        return false;
    }
    // Bit n of groups admits collision group n: a mask of 5 lets groups 0 and 2 through.
    if (shape.getFlag(NX_SF_DISABLE_RAYCASTING) || ((groups >> shape.getGroup()) & 1u) == 0)
    {
        return false;
    }
    return true;
}

// The shapes a Bullet object stands for: a trigger, or an actor's bodily ones.
template <class F> bool ForShapesOf(const btCollisionObject* object, F&& f)
{
    ObjectTag* tag = TagOf(object);
    // True means go on with the next object, so one that stands for no actor is passed over.
    if (tag == nullptr || tag->actor == nullptr)
    {
        return true;
    }
    if (tag->trigger != nullptr)
    {
        return f(*tag->trigger);
    }
    NxActor& actor = *tag->actor;
    for (NxU32 i = 0; i < actor.getNbShapes(); ++i)
    {
        NxShape* s = actor.getShapes()[i];
        // Triggers have objects of their own and come through the branch above, so leaving them
        // out here keeps them from being visited twice. False is handed up as soon as f asks to
        // stop.
        if ((s->getFlags() & NX_TRIGGER_ENABLE) == 0 && !f(*s))
        {
            return false;
        }
    }
    return true;
}
} // namespace

namespace
{
// Runs f(shape) on every wanted shape whose object's bounds the ray crosses
// within maxDistance; f returns false to stop.
template <class F>
bool CastThroughScene(btDiscreteDynamicsWorld& world, const NxPhysicsSDK& sdk, const NxRay& ray,
                      NxShapesType type, NxU32 groups, NxReal maxDistance, F&& f)
{
    if (!RayFinite(ray) || std::isnan(maxDistance))
    {
        NX_REPORT(sdk, NXE_INVALID_PARAMETER, "NxScene::raycast: the ray or its distance is not finite");
        return false;
    }
    if (maxDistance < 0)
    {
        return false;
    }
    btVector3 lo, hi;
    world.getBroadphase()->getBroadphaseAabb(lo, hi);
    double tEnd = 0;
    // Bounds with lo above hi belong to a broadphase that holds nothing. A ray that misses the
    // bounds of the whole world needs no further work.
    if (lo.x() > hi.x() || !ClipRayToBox(ray, lo, hi, maxDistance, tEnd))
    {
        return false;
    }
    // A little beyond: Bullet's box test wants the segment to pass into a
    // box, and a flat one (a plane) at the very end would be missed. Only
    // the shapes' own casts decide what is hit within the distance.
    tEnd += std::max(1e-3, tEnd * 1e-6);
    const btVector3 from = ToBt(ray.orig);
    const btVector3 to = from + ToBt(ray.dir) * btScalar(tEnd);
    thread_local std::vector<const btCollisionObject*> objects;
    objects.clear();
    ObjectCollector collector;
    collector.objects = &objects;
    btVector3 direction = to - from;
    btScalar length = direction.length();
    if (length > 0)
    {
        direction /= length;
    }
    else
    {
        direction = ToBt(ray.dir);
    }
    for (int i = 0; i < 3; ++i)
    {
        // Bullet's box test multiplies by the inverse direction; an axis the ray does not move
        // along gets a very large number in place of a division by zero. The signs tell it which
        // side of a box is met first.
        collector.m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
        collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0;
    }
    // The direction was brought to length 1, so the limit along it is the length of the segment.
    collector.m_lambda_max = length;
    world.getBroadphase()->rayTest(from, to, collector);
    for (const btCollisionObject* object : objects)
    {
        // A shape that is not wanted returns true and the walk goes on; f is asked only about the
        // others and may end the cast.
        bool keepGoing = ForShapesOf(object, [&](NxShape& shape)
                                     { return !ShapeWanted(shape, type, groups) || f(shape); });
        if (!keepGoing)
        {
            return false;
        }
    }
    return true;
}
} // namespace

bool NxScene::raycastAnyShape(const NxRay& ray, NxShapesType shapeType, NxU32 groups,
                              NxReal maxDistance) const
{
    bool found = false;
    CastThroughScene(m_Impl->world, *m_Sdk, ray, shapeType, groups, maxDistance,
                     [&](NxShape& shape)
                     {
                         NxRaycastHit hit;
                         found = shape.raycast(ray, maxDistance, 0, hit, true);
                         // The first hit ends the search. It is whichever shape came first, not
                         // the nearest, which is enough for a yes or no.
                         return !found;
                     });
    return found;
}

NxShape* NxScene::raycastClosestShape(const NxRay& ray, NxShapesType shapeType, NxRaycastHit& hit,
                                      NxU32 groups, NxReal maxDistance, NxU32 hintFlags) const
{
    NxRaycastHit best;
    // Any hit beats infinity. Of two hits at the same distance the first one found stays, since
    // the comparison is strict.
    best.distance = INFINITY;
    CastThroughScene(m_Impl->world, *m_Sdk, ray, shapeType, groups, maxDistance,
                     [&](NxShape& shape)
                     {
                         NxRaycastHit h;
                         if (shape.raycast(ray, maxDistance, hintFlags, h, false) &&
                             h.distance < best.distance)
                         {
                             best = h;
                         }
                         return true;
                     });
    // The shape is set only by a hit, so null means none was found, and the caller's hit is then
    // left as it was.
    if (best.shape == nullptr)
    {
        return nullptr;
    }
    hit = best;
    return best.shape;
}

NxU32 NxScene::raycastAllShapes(const NxRay& ray, NxUserRaycastReport& report, NxShapesType shapeType,
                                NxU32 groups, NxReal maxDistance, NxU32 hintFlags) const
{
    NxU32 count = 0;
    CastThroughScene(m_Impl->world, *m_Sdk, ray, shapeType, groups, maxDistance,
                     [&](NxShape& shape)
                     {
                         NxRaycastHit h;
                         if (!shape.raycast(ray, maxDistance, hintFlags, h, false))
                         {
                             return true;
                         }
                         ++count;
                         // Hits arrive in the order the broadphase finds the objects, not by
                         // distance. The report returns false to stop, and the hit it stopped at
                         // is included in the count.
                         return report.onHit(h);
                     });
    return count;
}

namespace
{
// Works like ObjectCollector: objects first, shapes after the broadphase is done.
struct AabbCollector : btBroadphaseAabbCallback
{
    std::vector<const btCollisionObject*>* objects;
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};
} // namespace

NxU32 NxScene::overlapAABBShapes(const NxBounds3& worldBounds, NxShapesType shapeType, NxU32 maxShapes,
                                 NxShape** shapes, NxU32 groups) const
{
    if (!Finite(worldBounds.min) || !Finite(worldBounds.max))
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::overlapAABBShapes: the bounds are not finite");
        return 0;
    }
    std::vector<const btCollisionObject*> objects;
    AabbCollector collector;
    collector.objects = &objects;
    m_Impl->world.getBroadphase()->aabbTest(ToBt(worldBounds.min), ToBt(worldBounds.max), collector);
    NxU32 count = 0;
    for (const btCollisionObject* object : objects)
    {
        // Comes before anything is written, so a maxShapes of 0 gives 0 and leaves the array
        // alone. The caller's array needs room for maxShapes pointers.
        if (count >= maxShapes)
        {
            break;
        }
        ForShapesOf(object,
                    [&](NxShape& shape)
                    {
                        const bool dynamic = shape.getActor().isDynamic();
                        // The same tests of type and group as in ShapeWanted, but without the flag
                        // that disables ray casting, which does not apply to an overlap.
                        if (!(shapeType & (dynamic ? NX_DYNAMIC_SHAPES : NX_STATIC_SHAPES)) ||
                            ((groups >> shape.getGroup()) & 1u) == 0)
                        {
                            return true;
                        }
                        NxBounds3 b;
                        shape.getWorldBounds(b);
                        // The broadphase bounds are those of the whole object and may be larger,
                        // so each shape is tested again by its own. Boxes that just touch count as
                        // overlapping.
                        if (b.min.x <= worldBounds.max.x && b.max.x >= worldBounds.min.x &&
                            b.min.y <= worldBounds.max.y && b.max.y >= worldBounds.min.y &&
                            b.min.z <= worldBounds.max.z && b.max.z >= worldBounds.min.z)
                        {
                            shapes[count++] = &shape;
                        }
                        return count < maxShapes;
                    });
    }
    return count;
}
