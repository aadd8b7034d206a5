// Which pairs of Bullet objects and shapes may touch, how a contact combines
// the two shapes' materials, and the algorithm for pairs of one-shape actors.
#include "Platform/PhysX/NxSceneImpl.h"

#include "Platform/PhysX/NxCloth.h"
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>

namespace
{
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
} // namespace

unsigned gShapeFilterRevision = 0;

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const
{
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    if (o0->getInternalType() == btCollisionObject::CO_SOFT_BODY ||
        o1->getInternalType() == btCollisionObject::CO_SOFT_BODY)
    {
        return NxClothNeedsBroadphase(m_Scene, o0, o1);
    }
    ObjectTag* t0 = TagOf(o0);
    ObjectTag* t1 = TagOf(o1);
    if (!t0 || !t1 || t0->actor == t1->actor || (t0->trigger && t1->trigger))
    {
        return false;
    }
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
    return (m_Scene.getActorGroupPairFlags(t0->actor->getGroup(), t1->actor->getGroup()) & NX_IGNORE_PAIR) ==
           0;
}

// Every shape pair Bullet considers passes here: the collision-group table.
bool NxChildPairFilter(const btCollisionShape* a, const btCollisionShape* b)
{
    NxShape* s0 = ShapeOf(a);
    NxShape* s1 = ShapeOf(b);
    if (!s0 || !s1)
    {
        return true;
    }
    if (s0->getFlag(NX_SF_DISABLE_COLLISION) || s1->getFlag(NX_SF_DISABLE_COLLISION))
    {
        return false;
    }
    return s0->getActor().getScene().getGroupCollisionFlag(s0->getGroup(), s1->getGroup());
}

// A contact with a mesh or a height field comes with the wrapper of the
// triangle touched, whose index is the triangle's; the kit's shape is the
// one a parent wrapper carries.
NxShape* ContactShape(const btCollisionObjectWrapper* w, int& triangle)
{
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
    const NxHeightFieldGeometry* g = triangle >= 0 ? NxHeightGeometryOf(s) : nullptr;
    if (g != nullptr && size_t(triangle) < g->materials.size())
    {
        return g->materials[size_t(triangle)];
    }
    return s.getMaterial();
}

// Friction and restitution of each new contact from the two shapes' materials.
bool NxCombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                        const btCollisionObjectWrapper* w1, int, int)
{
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
    NxCombineMode bounceMode = std::max(d0.restitutionCombineMode, d1.restitutionCombineMode);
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
        a -= n * n.dot(a);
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
        float alongValue = Combine(frictionMode, aniso0 ? along0 : f0, aniso1 ? along1 : f1);
        cp.m_lateralFrictionDir1 = dir;
        cp.m_lateralFrictionDir2 = n.cross(dir).normalized();
        cp.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
        cp.m_combinedFriction = 0.5f * (alongValue + cp.m_combinedFriction);
    }
    cp.m_combinedRestitution = Combine(bounceMode, d0.restitution, d1.restitution);
    return true;
}

// Every actor is a compound, so nearly every pair is compound against
// compound, and Bullet's algorithm for that keeps a hashed cache of child
// pairs and walks both child trees each step. Most actors have one shape:
// for a pair of those this runs the one child pair directly, with the same
// child wrappers, pair filter, leaf-bounds test, manifold refresh and
// cache rules, so its contacts are those Bullet's algorithm makes. Other
// pairs (more children, closest-point queries) go to Bullet's algorithm.
namespace
{
class SingleChildCompoundAlgorithm : public btActivatingCollisionAlgorithm
{
public:
    SingleChildCompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                 const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1)
        : btActivatingCollisionAlgorithm(ci, w0, w1), m_shared(ci.m_manifold)
    {
    }
    ~SingleChildCompoundAlgorithm() override
    {
        dropChild();
        dropGeneral();
    }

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
            dropChild();
            m_compound0 = c0;
            m_compound1 = c1;
            m_filterRevision = gShapeFilterRevision - 1;
            const btDbvt* tree0 = c0->getDynamicAabbTree();
            const btDbvt* tree1 = c1->getDynamicAabbTree();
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
                m_leaf0 = tree0->m_root->volume;
                m_leaf1 = tree1->m_root->volume;
            }
        }
        if (!m_single || result->m_closestPointDistanceThreshold > 0)
        {
            dropChild();
            if (m_general == nullptr)
            {
                btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
                ci.m_manifold = m_shared;
                void* memory =
                    m_dispatcher->allocateCollisionAlgorithm(sizeof(btCompoundCompoundCollisionAlgorithm));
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
            manifolds.resize(0);
            m_child->getAllContactManifolds(manifolds);
            for (int m = 0; m < manifolds.size(); ++m)
            {
                if (manifolds[m]->getNumContacts())
                {
                    result->setPersistentManifold(manifolds[m]);
                    result->refreshContactPoints();
                    result->setPersistentManifold(nullptr);
                }
            }
        }
        // The leaves' bounds, the second in the first's frame.
        const btTransform toFirst = w0->getWorldTransform().inverse() * w1->getWorldTransform();
        btVector3 min1, max1;
        btTransformAabb(m_leaf1.Mins(), m_leaf1.Maxs(), 0, toFirst, min1, max1);
        const btVector3 grow(result->m_closestPointDistanceThreshold, result->m_closestPointDistanceThreshold,
                             result->m_closestPointDistanceThreshold);
        const bool overlap = Intersect(m_leaf0, btDbvtVolume::FromMM(min1 - grow, max1 + grow));
        const btCollisionShape* child0 = m_child0;
        const btCollisionShape* child1 = m_child1;
        // Most children sit at their body's centre of mass: their frame is the body's.
        const btTransform t0 = m_identity0 ? w0->getWorldTransform() : w0->getWorldTransform() * m_local0;
        const btTransform t1 = m_identity1 ? w1->getWorldTransform() : w1->getWorldTransform() * m_local1;
        if (overlap && m_filterRevision != gShapeFilterRevision)
        {
            m_filterRevision = gShapeFilterRevision;
            m_filterPass = gCompoundCompoundChildShapePairCallback == nullptr ||
                           gCompoundCompoundChildShapePairCallback(child0, child1);
        }
        if (overlap && m_filterPass)
        {
            btCollisionObjectWrapper childWrap0(w0, child0, w0->getCollisionObject(), t0, -1, 0);
            btCollisionObjectWrapper childWrap1(w1, child1, w1->getCollisionObject(), t1, -1, 0);
            if (m_child == nullptr)
            {
                m_child = m_dispatcher->findAlgorithm(&childWrap0, &childWrap1, m_shared,
                                                      BT_CONTACT_POINT_ALGORITHMS);
            }
            const btCollisionObjectWrapper* before0 = result->getBody0Wrap();
            const btCollisionObjectWrapper* before1 = result->getBody1Wrap();
            result->setBody0Wrap(&childWrap0);
            result->setBody1Wrap(&childWrap1);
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
    const btCollisionShape* m_child0 = nullptr;
    const btCollisionShape* m_child1 = nullptr;
    unsigned m_filterRevision = 0;
    bool m_single = false;
    bool m_identity0 = false, m_identity1 = false;
    bool m_filterPass = false;
    btDbvtVolume m_leaf0, m_leaf1;
    btTransform m_local0, m_local1;
};

SingleChildCompoundAlgorithm::CreateFunc gSingleChildCompoundCreateFunc;
} // namespace

btCollisionAlgorithmCreateFunc& NxCompoundPairCreateFunc()
{
    return gSingleChildCompoundCreateFunc;
}
