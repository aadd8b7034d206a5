/*
 * Runs the Box2D world behind 2D physics: creates and destroys it, steps it at the fixed rate,
 * copies body poses to transforms, smooths them between steps and answers point, line and ray
 * queries. World, ground body and manager sit in one shared record. FixedUpdate steps the world,
 * runs a separate trigger pass that compares the overlapping pairs with those of the previous
 * pass, writes poses back parents first, and reports contacts last. Interpolate then works between
 * steps from the poses FixedUpdate stored. The queries build on OverlapPointAll and LinecastAll,
 * which collect hits through Box2D callbacks and sort them.
 */
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DRegistration.h"

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

// Filled by CreatePhysics2DWorld and emptied by DestroyPhysics2DWorld. The manager and the world
// are owned here; the ground body belongs to the world and goes with it.
struct WorldRecord
{
    Physics2DManager* manager = nullptr;
    b2World* world = nullptr;
    b2Body* ground = nullptr;
};

WorldRecord g_World;
ContactFilter2D g_ContactFilter;
// Raised by NoteLayerChangedInStep2D and lowered by the next RunTriggerPass, which brings the
// layers carried by the fixtures up to date.
bool g_LayerChangedInStep = false;

constexpr float kFarDepth = 3.4028235e38f;
// Length cast for a ray of infinite distance, since Box2D needs a finite end point. RaycastAll
// scales fractions back by the same value.
constexpr float kInfiniteRayLength = 100000.0f;

void FixedUpdateCallback()
{
    if (g_World.manager != nullptr && IsWorldRunning())
        g_World.manager->FixedUpdate();
}

void InterpolateCallback()
{
    if (g_World.manager != nullptr && IsWorldRunning())
        g_World.manager->Interpolate();
}

// Lists are circular with the head as sentinel, so head.prev is the tail and an empty list needs
// no special case. The node must not be in a list already: its old neighbours would keep pointing
// at it.
void LinkAtEnd(Rigidbody2DLink& node, Rigidbody2DLink& head)
{
    node.prev = head.prev;
    node.next = &head;
    head.prev->next = &node;
    head.prev = &node;
}

void Unlink(Rigidbody2DLink& node)
{
    // A null next marks a node that is in no list, so unlinking twice, or before the first link,
    // does nothing.
    if (node.next == nullptr)
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = nullptr;
    node.next = nullptr;
}

// An empty list is a head that points at itself. This has to run before the first LinkAtEnd, which
// follows head.prev.
void InitHead(Rigidbody2DLink& head)
{
    head.prev = &head;
    head.next = &head;
}

// Box2D enters a joint in the edge lists of both its bodies, so walking b's list is enough. One
// joint that forbids collision blocks the pair, whatever other joints between the two allow.
bool JointBlocks(b2Body* a, b2Body* b)
{
    for (b2JointEdge* edge = b->GetJointList(); edge != nullptr; edge = edge->next)
        if (edge->other == a && !edge->joint->GetCollideConnected())
            return true;
    return false;
}

// Whether a collider passes the queries' layer and depth filter.
bool PassesFilter(Collider2D* collider, int layerMask, float minDepth, float maxDepth)
{
    Velmo::GameObject* go = collider->GetGameObjectPtr();
    // The mask has one bit per layer: a collider on layer 8 passes only if bit 8 (value 256) is
    // set. Keeping the layer within 0 to 31 keeps the shift defined.
    if (go == nullptr || (layerMask & (1 << (go->GetLayer() & 31))) == 0)
        return false;
    const float z = go->GetTransform()->GetPosition().z;
    // Both ends count as inside, so equal bounds still select colliders at exactly that depth.
    return z >= minDepth && z <= maxDepth;
}

// Makes the bounds finite and ascending, as PassesFilter expects. Bounds of 5 and 2 become 2 and
// 5; GetRayIntersection relies on this when its ray runs toward negative z. A second call on the
// result selects the same depths, so LinecastAll may pass its bounds on to OverlapPointAll.
void NormaliseDepthRange(float& minDepth, float& maxDepth)
{
    if (minDepth == -std::numeric_limits<float>::infinity())
        minDepth = -kFarDepth;
    if (maxDepth == std::numeric_limits<float>::infinity())
        maxDepth = kFarDepth;
    if (!(minDepth < maxDepth))
        std::swap(minDepth, maxDepth);
}

float DepthOf(Collider2D* collider)
{
    return collider->GetGameObject().GetTransform()->GetPosition().z;
}

bool RaycastsHitTriggers()
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    // Without settings, triggers are hit.
    return settings == nullptr || settings->GetRaycastsHitTriggers();
}

// Collects one record per collider along a ray. Box2D reports fixtures in no particular order, so
// the list is unsorted until LinecastAll sorts it. Results are appended: records put in beforehand
// stay and take part in the search for an earlier hit.
class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(int mask, float minDepth, float maxDepth, const Vector2f& start,
                   std::vector<RaycastHit2DRecord>& results)
        : m_Mask(mask), m_MinDepth(minDepth), m_MaxDepth(maxDepth), m_Start(start), m_Results(results),
          m_HitTriggers(RaycastsHitTriggers())
    {
    }

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override
    {
        Collider2D* collider = ColliderOfFixture(fixture);
        if ((fixture->IsSensor() && !m_HitTriggers) || collider == nullptr ||
            !PassesFilter(collider, m_Mask, m_MinDepth, m_MaxDepth))
            return -1;
        const Vector2f p(point.x, point.y);
        const float distance = fraction > 0 ? Magnitude(p - m_Start) : 0;
        for (size_t i = 0; i < m_Results.size(); i++)
        {
            if (m_Results[i].collider == collider)
            {
                // A collider can own several fixtures, and the nearest one wins: hits at 0.6 and
                // then 0.3 leave 0.3. A record at fraction 0, which LinecastAll adds for a
                // collider around the start, is not replaced.
                if (fraction < m_Results[i].fraction)
                    m_Results[i] = {p, p, Vector2f(normal.x, normal.y), distance, fraction, collider};
                // Returning 1 keeps the ray at full length. Returning the fraction would clip it
                // there and lose the colliders farther along.
                return 1;
            }
        }
        m_Results.push_back({p, p, Vector2f(normal.x, normal.y), distance, fraction, collider});
        return 1;
    }

private:
    int m_Mask;
    float m_MinDepth;
    float m_MaxDepth;
    Vector2f m_Start;
    std::vector<RaycastHit2DRecord>& m_Results;
    bool m_HitTriggers;
};

// Collects each collider that contains a point once. Returning true from ReportFixture asks Box2D
// for the next fixture, so the query runs to the end even after a match.
class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(const Vector2f& point, int mask, float minDepth, float maxDepth,
                        std::vector<Collider2D*>& results)
        : m_Point(point), m_Mask(mask), m_MinDepth(minDepth), m_MaxDepth(maxDepth), m_Results(results),
          m_HitTriggers(RaycastsHitTriggers())
    {
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = ColliderOfFixture(fixture);
        if ((fixture->IsSensor() && !m_HitTriggers) || collider == nullptr ||
            !PassesFilter(collider, m_Mask, m_MinDepth, m_MaxDepth))
            return true;
        if (std::find(m_Results.begin(), m_Results.end(), collider) != m_Results.end())
            return true;
        // The broad phase only matched a box, so the exact shape decides. Box2D's edge and chain
        // shapes answer false for every point and therefore add no collider here.
        if (fixture->TestPoint(b2Vec2(m_Point.x, m_Point.y)))
            m_Results.push_back(collider);
        return true;
    }

private:
    Vector2f m_Point;
    int m_Mask;
    float m_MinDepth;
    float m_MaxDepth;
    std::vector<Collider2D*>& m_Results;
    bool m_HitTriggers;
};

// Collects the fixtures that a moving body's fixture box meets where one of
// the two is a trigger, for the trigger pass. Only pairs with a side that
// hears trigger messages are kept; of two moving fixtures that both hear,
// the one at the lower address keeps the pair, of two where one hears, the
// one that hears (each side's own query finds the other).
// Whether the layer matrix lets the two fixtures' objects meet. Asked while
// the candidates are gathered, so a large trigger on a layer of its own (the
// stage camera's limit areas) costs one test per fixture its box covers
// instead of a candidate each.
// The layers are those the fixtures carry (Collider2D::CreateFixtures); the
// rules ask the game objects themselves afterwards.
bool LayersMeet(b2Fixture* a, b2Fixture* b, const Physics2DSettings* settings)
{
    // Without settings, all layers meet.
    if (settings == nullptr)
        return true;
    const std::vector<uint32_t>& matrix = settings->GetLayerCollisionMatrix();
    const int layerA = a->GetFilterData().groupIndex & 31, layerB = b->GetFilterData().groupIndex & 31;
    // The row comes from a's layer and the bit from b's: layers 3 and 5 test bit 5 of matrix[3]. A
    // layer beyond the end of the matrix counts as meeting everything.
    return (size_t)layerA >= matrix.size() || ((matrix[(size_t)layerA] >> layerB) & 1u) != 0;
}

// One query serves one fixture of a moving body. The caller fills m_Box and then passes the object
// to QueryAABB; accepted pairs go into the shared candidate list, still without the full rules or
// the exact shape test.
class TriggerCandidateQuery : public b2QueryCallback
{
public:
    TriggerCandidateQuery(b2Fixture* source, bool sourceHears, Physics2DManager& manager,
                          std::vector<std::pair<b2Fixture*, b2Fixture*>>& out)
        : m_Source(source), m_SourceHears(sourceHears), m_Manager(manager), m_Out(out),
          m_Settings(GetPhysics2DSettings())
    {
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        // Two solid fixtures are the business of Box2D's own contacts.
        if (!fixture->IsSensor() && !m_Source->IsSensor())
            return true;
        b2Body* other = fixture->GetBody();
        // Static triggers come from the grid.
        if (fixture->IsSensor() && other->GetType() == b2_staticBody)
            return true;
        if (other == m_Source->GetBody())
            return true;
        if (!LayersMeet(fixture, m_Source, m_Settings))
            return true;
        // Take two moving fixtures at addresses 100 and 200 that both hear: the query for 200
        // skips the pair and the query for 100 keeps it. If only 200 hears, the query for 100
        // stops at m_SourceHears and the one for 200 keeps it.
        if (other->GetType() != b2_staticBody)
        {
            // Two moving bodies find each other: keep the pair once.
            if (!m_SourceHears || (fixture < m_Source && m_Manager.HearsTriggers(fixture)))
                return true;
        }
        else if (!m_SourceHears && !m_Manager.HearsTriggers(fixture))
            return true;
        // Broad-phase boxes are fattened: compare the tight boxes first.
        b2AABB box;
        fixture->GetShape()->ComputeAABB(&box, other->GetTransform(), 0);
        if (!b2TestOverlap(box, m_Box))
            return true;
        // The lower address goes first, so a pair looks the same whichever side found it. Sorting,
        // the set differences and the lookup of earlier overlaps all compare pairs in this form.
        m_Out.push_back(fixture < m_Source ? std::make_pair(fixture, m_Source)
                                           : std::make_pair(m_Source, fixture));
        return true;
    }

    // Tight box of the source fixture. It must be set before the query starts, since ReportFixture
    // compares against it.
    b2AABB m_Box;

private:
    b2Fixture* m_Source;
    bool m_SourceHears;
    Physics2DManager& m_Manager;
    std::vector<std::pair<b2Fixture*, b2Fixture*>>& m_Out;
    const Physics2DSettings* m_Settings;
};

// The exact test of two fixtures whose tight boxes overlap.
bool ShapesOverlap(b2Fixture* a, b2Fixture* b)
{
    return b2TestOverlap(a->GetShape(), 0, b->GetShape(), 0, a->GetBody()->GetTransform(),
                         b->GetBody()->GetTransform());
}
} // namespace

namespace
{
// The contact filter's rules: a pair without a dynamic body touches only
// through a trigger; both colliders enabled; the layer matrix; the ignored
// pairs.
bool FilterAllows(b2Fixture* a, b2Fixture* b, Physics2DSettings* settings)
{
    if (a->GetBody()->GetType() != b2_dynamicBody && b->GetBody()->GetType() != b2_dynamicBody &&
        !a->IsSensor() && !b->IsSensor())
        return false;
    Collider2D* colliderA = ColliderOfFixture(a);
    Collider2D* colliderB = ColliderOfFixture(b);
    if (colliderA == nullptr || colliderB == nullptr || !colliderA->GetEnabled() || !colliderB->GetEnabled())
        return false;
    Velmo::GameObject* goA = colliderA->GetGameObjectPtr();
    Velmo::GameObject* goB = colliderB->GetGameObjectPtr();
    if (goA == nullptr || goB == nullptr)
        return false;
    if (settings != nullptr &&
        settings->GetIgnoreLayerCollision((int)(goA->GetLayer() & 31), (int)(goB->GetLayer() & 31)))
        return false;
    if (g_World.manager != nullptr && g_World.manager->IsIgnoredPair(colliderA, colliderB))
        return false;
    return true;
}

// Adds to FilterAllows the body tests that Box2D makes itself before it asks a contact filter.
// Trigger pairs don't go through Box2D's contacts, so the tests are needed here. Two kinematic
// bodies can pass when one of the fixtures is a trigger.
bool RulesAdmit(b2Fixture* a, b2Fixture* b, Physics2DSettings* settings)
{
    b2Body* bodyA = a->GetBody();
    b2Body* bodyB = b->GetBody();
    if (bodyA == bodyB)
        return false;
    if (bodyA->GetType() == b2_staticBody && bodyB->GetType() == b2_staticBody)
        return false;
    if (JointBlocks(bodyA, bodyB))
        return false;
    return FilterAllows(a, b, settings);
}
} // namespace

bool ContactFilter2D::ShouldCollide(b2Fixture* a, b2Fixture* b)
{
    // Triggers never become Box2D contacts: the trigger pass finds them at
    // the step's final poses, so Box2D would only test them a second time.
    if (a->IsSensor() || b->IsSensor())
        return false;
    return FilterAllows(a, b, GetPhysics2DSettings());
}

bool ShouldFixturesTouch2D(b2Fixture* a, b2Fixture* b)
{
    return RulesAdmit(a, b, GetPhysics2DSettings());
}

// ------------------------------------------------------------------ world

void NoteLayerChangedInStep2D()
{
    // Only raises the flag, so many layer changes between two passes cost one walk over the
    // fixtures.
    g_LayerChangedInStep = true;
}

void CreatePhysics2DWorld()
{
    // A second call while a world exists keeps that world and its bodies.
    if (g_World.world != nullptr)
        return;
    g_World.manager = new Physics2DManager();
    SetIPhysics2D(g_World.manager);
    g_World.world = new b2World(b2Vec2(0, -9.81f));
    // Listener and filter are set before the first body exists. The world keeps only pointers to
    // them, so both must outlive it.
    g_World.world->SetContactListener(&GetCollisionListener2D());
    g_World.world->SetContactFilter(&g_ContactFilter);
    // A body definition left at its defaults gives a static body at the origin.
    b2BodyDef ground;
    g_World.ground = g_World.world->CreateBody(&ground);
}

void DestroyPhysics2DWorld()
{
    // Deleting the world frees its bodies without telling the listener.
    if (g_World.world != nullptr)
        g_World.world->SetContactListener(nullptr);
    delete g_World.world;
    // With the record emptied, the player loop callbacks do nothing and CreatePhysics2DWorld can
    // build a new world.
    g_World.world = nullptr;
    g_World.ground = nullptr;
    GetCollisionListener2D().Clear();
    delete g_World.manager;
    g_World.manager = nullptr;
    SetIPhysics2D(nullptr);
}

// Null before the world is created and after it is destroyed; the same goes for the ground body
// and the manager returned below.
b2World* GetPhysics2DWorld()
{
    return g_World.world;
}

b2Body* GetPhysics2DGroundBody()
{
    return g_World.ground;
}

Physics2DManager* GetPhysics2DManager()
{
    return g_World.manager;
}

namespace
{
void RegisterPhysics2DRuntimeModule()
{
    // The classes come with the engine's class list; the world is created by
    // the settings' class initialisation.
    RegisterRuntimeModule({nullptr, nullptr});
}
} // namespace

void RegisterPhysics2D(PlayerServices&)
{
    SetBuiltinModuleRegistration(BuiltinModule::kPhysics2D, &RegisterPhysics2DRuntimeModule);
    // The callbacks check for a manager on each call, so they can be registered whether or not a
    // world exists yet.
    FillSlot(GetPlayerLoopCallbacks().Physics2DFixedUpdate, &FixedUpdateCallback);
    FillSlot(GetPlayerLoopCallbacks().Physics2DInterpolate, &InterpolateCallback);
}

// --------------------------------------------------------------- manager

Physics2DManager::Physics2DManager()
{
    // The heads must be valid empty lists before a rigid body can be linked.
    for (Rigidbody2DLink& head : m_DepthLists)
        InitHead(head);
    InitHead(m_InterpolationList);
    // Gathered once and used by SetTransformMessagesEnabled, so the collider classes have to be
    // registered before the manager is created.
    Object::FindAllDerivedClasses(Collider2D::kClassID, m_ColliderClasses, true);
}

// The links are part of the rigid bodies, not owned here. Taking them out leaves their pointers
// null, so a body that outlives the manager does not point into freed list heads.
Physics2DManager::~Physics2DManager()
{
    for (Rigidbody2DLink& head : m_DepthLists)
        while (head.next != &head)
            Unlink(*head.next);
    while (m_InterpolationList.next != &m_InterpolationList)
        Unlink(*m_InterpolationList.next);
}

// Files the body under its transform's depth in the hierarchy. FixedUpdate walks the lists from
// depth 0 upward, so a parent is placed before its children; the other way round, moving the
// parent would shift a child just placed.
void Physics2DManager::UpdateRigidbodyDepth(Rigidbody2D& rigidbody)
{
    Velmo::GameObject* go = rigidbody.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    int depth = transform != nullptr ? transform->GetDepth() : 0;
    // Everything deeper than the last list shares it, in the order of linking. A body without a
    // game object goes to list 0.
    depth = std::clamp(depth, 0, kDepthListCount - 1);
    Unlink(rigidbody.m_DepthLink);
    LinkAtEnd(rigidbody.m_DepthLink, m_DepthLists[depth]);
    // Tells the next FixedUpdate to rebuild the interpolation list, which follows the order of the
    // depth lists.
    m_ListsChanged = true;
}

// Also works for a body that is in one list or in none, as Unlink skips nodes that are not linked.
void Physics2DManager::RemoveRigidbody(Rigidbody2D& rigidbody)
{
    Unlink(rigidbody.m_DepthLink);
    Unlink(rigidbody.m_InterpolationLink);
    m_ListsChanged = true;
}

// Switches the transform message for all collider classes. FixedUpdate and Interpolate turn it off
// around their own pose writes, so colliders don't react to poses that came from their own bodies.
// Each call with false needs a matching call with true.
void Physics2DManager::SetTransformMessagesEnabled(bool enabled)
{
    if (MessageRegistry* registry = GetMessageRegistry())
        for (int32_t classID : m_ColliderClasses)
            registry->SetEntry(classID, kOnTransformChanged.GetMessageID(), enabled, true);
    m_TransformMessagesEnabled = enabled;
}

void Physics2DManager::RemoveIgnoredPairs(Collider2D* collider)
{
    const int32_t id = collider->GetInstanceID();
    // erase returns the following element, so the iterator stays valid without a separate
    // increment.
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end();)
        it = (it->first == id || it->second == id) ? m_IgnoredPairs.erase(it) : std::next(it);
}

// Pairs are looked up with the smaller instance ID first, so (9, 4) and (4, 9) both search for {4,
// 9}. Whoever adds a pair has to store it in that order.
bool Physics2DManager::IsIgnoredPair(Collider2D* a, Collider2D* b) const
{
    if (m_IgnoredPairs.empty())
        return false;
    int32_t x = a->GetInstanceID();
    int32_t y = b->GetInstanceID();
    if (y < x)
        std::swap(x, y);
    return m_IgnoredPairs.count({x, y}) != 0;
}

// Ends the trigger pairs of a fixture that is going away and remembers its address until the next
// pass. The pairs are only marked here, not erased, so m_TriggerPairs keeps its order and indices
// into it stay valid.
void Physics2DManager::ForgetTriggerFixture(b2Fixture* fixture)
{
    // Box2D may hand the address to a new fixture of another shape before
    // the next pass: what the pass kept of this one must not be reused.
    // Without a pass for long (a paused world rebuilding colliders) the list
    // would only grow: past a bound every kept answer is dropped instead.
    if (m_GoneFixtures.size() >= kMostGoneFixtures)
    {
        m_Overlaps.clear();
        m_GoneFixtures.clear();
        // The list has just been emptied, so its size no longer shows that many fixtures went.
        // This flag keeps the following calls on the indexed path until the next pass.
        m_ManyFixturesGone = true;
    }
    m_GoneFixtures.push_back(fixture);
    // The few fixtures a turn rebuilds between passes are looked for in the
    // pair list itself; past that (a level torn down) the pairs are indexed
    // by fixture once, so the cost stays linear.
    constexpr size_t kScannedFixtures = 16;
    // The fixture was added above, so the 16th since the last pass still scans the pair list and
    // the 17th builds the index. Once built, the index serves all further calls until it is
    // dropped.
    if (!m_TriggerPairIndexBuilt && !m_ManyFixturesGone && m_GoneFixtures.size() <= kScannedFixtures)
    {
        for (size_t i = 0; i < m_TriggerPairs.size(); i++)
        {
            if (m_TriggerPairForgotten[i] ||
                (m_TriggerPairs[i].first != fixture && m_TriggerPairs[i].second != fixture))
                continue;
            // Marked before the listener is told. If the pair's other fixture goes too, its call
            // finds the mark, and EndPair runs once for the pair.
            m_TriggerPairForgotten[i] = 1;
            m_ForgottenTriggerPairs++;
            GetCollisionListener2D().EndPair(m_TriggerPairs[i].first, m_TriggerPairs[i].second);
        }
        return;
    }
    if (!m_TriggerPairIndexBuilt)
    {
        m_TriggerPairsOfFixture.clear();
        for (size_t i = 0; i < m_TriggerPairs.size(); i++)
            if (!m_TriggerPairForgotten[i])
            {
                // Each pair is entered under both fixtures by its position. The positions hold
                // until DropForgottenTriggerPairs compacts the list, which is why that method
                // drops the index as well.
                m_TriggerPairsOfFixture[m_TriggerPairs[i].first].push_back((uint32_t)i);
                m_TriggerPairsOfFixture[m_TriggerPairs[i].second].push_back((uint32_t)i);
            }
        m_TriggerPairIndexBuilt = true;
    }
    auto found = m_TriggerPairsOfFixture.find(fixture);
    if (found == m_TriggerPairsOfFixture.end())
        return;
    // Taken out first: Box2D may hand the address to a new fixture.
    const std::vector<uint32_t> pairs = std::move(found->second);
    m_TriggerPairsOfFixture.erase(found);
    for (uint32_t i : pairs)
    {
        if (m_TriggerPairForgotten[i])
            continue;
        m_TriggerPairForgotten[i] = 1;
        m_ForgottenTriggerPairs++;
        GetCollisionListener2D().EndPair(m_TriggerPairs[i].first, m_TriggerPairs[i].second);
    }
}

// Removes the marked pairs and resets the marks and the index to fit the list as it now stands. It
// must run after each change to m_TriggerPairs, because ForgetTriggerFixture reads one mark per
// pair.
void Physics2DManager::DropForgottenTriggerPairs()
{
    if (m_ForgottenTriggerPairs > 0)
    {
        // Moves the survivors forward in place and keeps them sorted: A, B, C with B forgotten
        // becomes A, C with kept at 2.
        size_t kept = 0;
        for (size_t i = 0; i < m_TriggerPairs.size(); i++)
            if (!m_TriggerPairForgotten[i])
                m_TriggerPairs[kept++] = m_TriggerPairs[i];
        m_TriggerPairs.resize(kept);
        m_ForgottenTriggerPairs = 0;
    }
    m_TriggerPairForgotten.assign(m_TriggerPairs.size(), 0);
    // Clearing a map walks all its buckets even when it is empty, and once
    // a teardown indexed many pairs it keeps that many: clear only a map in use.
    if (m_TriggerPairIndexBuilt)
    {
        m_TriggerPairsOfFixture.clear();
        m_TriggerPairIndexBuilt = false;
    }
}

namespace
{
// One walk over the components: a class without an entry for any of the
// three messages is passed over without resolving its component.
bool GameObjectHearsTriggers(Velmo::GameObject* go)
{
    MessageRegistry* registry = GetMessageRegistry();
    if (go == nullptr || registry == nullptr)
        return false;
    const ScriptMessageId* messages[] = {&kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D};
    for (int i = 0; i < go->GetComponentCount(); i++)
    {
        const int32_t classID = go->GetComponentClassIDAtIndex(i);
        for (const ScriptMessageId* message : messages)
            if (registry->HasEntry(classID, message->GetMessageID()))
            {
                Velmo::Component* component = go->GetComponentAtIndex(i);
                // An entry for the class is not enough; this particular component has to handle
                // the message.
                if (component != nullptr &&
                    MessageRegistry::WillHandle(registry->GetHandlerTable(classID), component, *message))
                    return true;
            }
    }
    return false;
}
} // namespace

bool Physics2DManager::HearsTriggers(b2Fixture* fixture)
{
    // The answer rides in the fixture itself, read with it on every pass:
    // its mask bits (free, as the world's contact filter replaces Box2D's
    // filtering) hold the epoch it was found in and, in the top bit, the
    // answer. Set in place: refiltering would touch the fixture's contacts.
    const uint64_t stamp = MessageHandlersStamp();
    // A moved stamp starts a new epoch, which outdates the answers in all fixtures at once without
    // visiting them.
    if (stamp != m_HearingEpochStamp)
    {
        m_HearingEpochStamp = stamp;
        if (++m_HearingEpoch > kHearingEpochMask)
        {
            // After 32,767 epochs the numbers come round: every kept answer
            // is forgotten first.
            m_HearingEpoch = 1;
            if (b2World* world = g_World.world)
                for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
                    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
                        const_cast<b2Filter&>(f->GetFilterData()).maskBits = 0;
        }
    }
    b2Filter& kept = const_cast<b2Filter&>(fixture->GetFilterData());
    // Example: in epoch 5 a hearing fixture stores 5 plus the top bit. While the epoch is 5, that
    // answer is returned; in epoch 6 the low bits no longer match and the collider is asked again.
    if ((kept.maskBits & kHearingEpochMask) == m_HearingEpoch)
        return (kept.maskBits & kHearsBit) != 0;
    const bool hears = ColliderHearsTriggers(ColliderOfFixture(fixture), stamp);
    kept.maskBits = (uint16_t)(m_HearingEpoch | (hears ? kHearsBit : 0));
    return hears;
}

// Second level of the cache, behind the bits in the fixture. Fixtures of one collider share its
// answer, and colliders of one rigid body share the body's.
bool Physics2DManager::ColliderHearsTriggers(Collider2D* collider, uint64_t stamp)
{
    if (collider == nullptr)
        return false;
    // Kept while no object's components, script instances or message
    // entries change (and reset when the collider's fixtures are rebuilt,
    // which is when its body may change).
    if (collider->m_HearingStamp == stamp)
        return collider->m_HearsTriggers;
    Velmo::GameObject* go = collider->GetGameObjectPtr();
    bool hears = GameObjectHearsTriggers(go);
    // The rigid body's game object hears for every collider of the body:
    // asked once a pass for all of them.
    Rigidbody2D* rigidbody = hears ? nullptr : collider->GetAttachedRigidbody();
    // When the rigid body sits on the collider's own game object, that object has just been asked
    // and said no.
    if (rigidbody != nullptr && rigidbody->GetGameObjectPtr() != go)
    {
        if (rigidbody->m_HearingStamp != stamp)
        {
            rigidbody->m_HearingStamp = stamp;
            rigidbody->m_HearsTriggers = GameObjectHearsTriggers(rigidbody->GetGameObjectPtr());
        }
        hears = rigidbody->m_HearsTriggers;
    }
    collider->m_HearingStamp = stamp;
    collider->m_HearsTriggers = hears;
    return hears;
}

// Finds this step's trigger pairs in stages: gather candidates by box, layer and hearing, apply
// the full rules, sort, test the exact shapes, then compare with the previous pass and tell the
// listener what ended and began. It must run after Step, when the poses are final and the world is
// unlocked.
void Physics2DManager::RunTriggerPass()
{
    b2World* world = g_World.world;
    // Who hears trigger messages is asked again only after the handlers'
    // stamp moves (HearsTriggers).
    if (g_LayerChangedInStep)
    {
        g_LayerChangedInStep = false;
        for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
            for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
                 fixture = fixture->GetNext())
            {
                Collider2D* collider = ColliderOfFixture(fixture);
                Velmo::GameObject* go = collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
                // A copy of the whole filter, so the hearing answer kept in maskBits survives when
                // the layer is written back.
                b2Filter filter = fixture->GetFilterData();
                const int16_t layer = go != nullptr ? (int16_t)(go->GetLayer() & 31) : 0;
                if (filter.groupIndex != layer)
                {
                    filter.groupIndex = layer;
                    // SetFilterData makes Box2D filter the fixture's contacts again, so it is
                    // called only where the layer really differs.
                    fixture->SetFilterData(filter);
                }
            }
    }
    std::vector<std::pair<b2Fixture*, b2Fixture*>>& current = m_Current;
    current.clear();
    // Every moving body's fixtures against the triggers their boxes meet
    // (and every moving trigger against what its box meets), at the poses
    // this step ended with; the world's rules and the exact shapes decide.
    // Sleeping bodies are asked too, so their pairs stay.
    std::vector<std::pair<b2Fixture*, b2Fixture*>>& candidates = m_Candidates;
    candidates.clear();
    // The grid must be current before GetStaticSolids and Query read it below.
    if (m_StaticTriggers.IsDirty())
        m_StaticTriggers.Rebuild(*world);
    // Static triggers are found in the grid; Box2D's tree is asked only for
    // what may pair with a moving trigger or with a moving body's trigger.
    bool movingTriggers = false;
    // The break leaves only the inner loop; the test of movingTriggers in the outer condition
    // stops the walk over the bodies.
    for (b2Body* body = world->GetBodyList(); body != nullptr && !movingTriggers; body = body->GetNext())
        if (body->GetType() != b2_staticBody && body->IsEnabled())
            for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
                 fixture = fixture->GetNext())
                if (fixture->IsSensor())
                {
                    movingTriggers = true;
                    break;
                }
    // A fixture that hears nothing pairs only with those that do: with a
    // moving one, that one's query finds it; with a static trigger, the grid
    // does; with a static solid (when it is a trigger itself), Box2D's tree,
    // asked only while some static solid hears.
    bool staticSolidHears = false;
    for (b2Fixture* solid : m_StaticTriggers.GetStaticSolids())
        if (HearsTriggers(solid))
        {
            staticSolidHears = true;
            break;
        }
    Physics2DSettings* settings = GetPhysics2DSettings();
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        if (body->GetType() == b2_staticBody || !body->IsEnabled())
            continue;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            const bool hears = HearsTriggers(fixture);
            TriggerCandidateQuery query(fixture, hears, *this, candidates);
            // Set before either search: ReportFixture compares against this box, and the grid
            // query below uses it too.
            fixture->GetShape()->ComputeAABB(&query.m_Box, body->GetTransform(), 0);
            // A hearing fixture needs the tree only if some moving trigger exists. With none, a
            // hearing solid can meet only static triggers, which the grid supplies. A fixture that
            // hears nothing needs the tree only as a trigger that may meet a hearing static solid.
            if (hears ? movingTriggers : (staticSolidHears && fixture->IsSensor()))
                world->QueryAABB(&query, query.m_Box);
            const b2AABB& box = query.m_Box;
            m_StaticTriggers.Query({box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y},
                                   [&](b2Fixture* other)
                                   {
                                       if (!LayersMeet(fixture, other, settings))
                                           return;
                                       // One hearing side is enough to keep the pair.
                                       if (!hears && !HearsTriggers(other))
                                           return;
                                       candidates.push_back(other < fixture ? std::make_pair(other, fixture)
                                                                            : std::make_pair(fixture, other));
                                   });
        }
    }
    std::vector<std::pair<b2Fixture*, b2Fixture*>>& admitted = m_Admitted;
    admitted.clear();
    for (const auto& pair : candidates)
        if (RulesAdmit(pair.first, pair.second, settings))
            admitted.push_back(pair);
    // DecideOverlaps walks this list alongside the sorted records of the last pass, and the set
    // differences below need sorted input too.
    std::sort(admitted.begin(), admitted.end());
    DecideOverlaps(admitted, current);

    CollisionListener2D& listener = GetCollisionListener2D();
    std::vector<std::pair<b2Fixture*, b2Fixture*>>& changed = m_Changed;
    changed.clear();
    // Pairs that ForgetTriggerFixture already ended must be gone before the comparison, or they
    // would end twice. If a new fixture has the old address and overlaps, its pair counts as new
    // and begins again.
    DropForgottenTriggerPairs();
    // Ended pairs come first in the list, begun pairs after them. With P, Q before and Q, R now,
    // changed holds P, R and endedCount is 1: P ends, R begins, and Q is left alone.
    std::set_difference(m_TriggerPairs.begin(), m_TriggerPairs.end(), current.begin(), current.end(),
                        std::back_inserter(changed));
    const size_t endedCount = changed.size();
    std::set_difference(current.begin(), current.end(), m_TriggerPairs.begin(), m_TriggerPairs.end(),
                        std::back_inserter(changed));
    // The new list is in place before the listener hears anything, so a fixture forgotten from
    // then on is looked up among the current pairs.
    m_TriggerPairs.swap(current);
    // Nothing is marked at this point; the call sizes the marks to the new list.
    DropForgottenTriggerPairs();
    for (size_t i = 0; i < changed.size(); i++)
    {
        if (i < endedCount)
            listener.EndPair(changed[i].first, changed[i].second);
        else
            listener.BeginPair(changed[i].first, changed[i].second);
    }
}

namespace
{
void StorePose(const b2Transform& transform, float (&pose)[4])
{
    pose[0] = transform.p.x;
    pose[1] = transform.p.y;
    pose[2] = transform.q.s;
    pose[3] = transform.q.c;
}

bool SamePose(const b2Transform& transform, const float (&pose)[4])
{
    float now[4];
    StorePose(transform, now);
    // Bit for bit: a pose that only compares equal (0 and -0) is tested again.
    return std::memcmp(now, pose, sizeof now) == 0;
}
} // namespace

// Fills overlapping with the admitted pairs whose shapes really overlap, in the same sorted order,
// and replaces the kept records with this pass's. The admitted list must be sorted.
void Physics2DManager::DecideOverlaps(const std::vector<std::pair<b2Fixture*, b2Fixture*>>& admitted,
                                      std::vector<std::pair<b2Fixture*, b2Fixture*>>& overlapping)
{
    // A pair whose two bodies kept their poses since the previous pass, with
    // neither fixture gone meanwhile, overlaps as it did then: the shapes a
    // fixture holds never change. Most pairs of a turn-based stage rest, so
    // the exact test runs only for what moved.
    std::sort(m_GoneFixtures.begin(), m_GoneFixtures.end());
    auto gone = [this](b2Fixture* fixture)
    { return std::binary_search(m_GoneFixtures.begin(), m_GoneFixtures.end(), fixture); };
    std::vector<OverlapRecord>& next = m_NextOverlaps;
    next.clear();
    size_t j = 0;
    for (const auto& pair : admitted)
    {
        // Both lists are sorted, so j only moves forward and the whole matching takes one walk
        // through each.
        while (j < m_Overlaps.size() && std::make_pair(m_Overlaps[j].a, m_Overlaps[j].b) < pair)
            j++;
        const b2Transform& poseA = pair.first->GetBody()->GetTransform();
        const b2Transform& poseB = pair.second->GetBody()->GetTransform();
        bool overlap;
        if (j < m_Overlaps.size() && m_Overlaps[j].a == pair.first && m_Overlaps[j].b == pair.second &&
            SamePose(poseA, m_Overlaps[j].poseA) && SamePose(poseB, m_Overlaps[j].poseB) &&
            (m_GoneFixtures.empty() || (!gone(pair.first) && !gone(pair.second))))
            overlap = m_Overlaps[j].overlap;
        else
            overlap = ShapesOverlap(pair.first, pair.second);
        // Records are kept for pairs that don't overlap as well, so a resting "no" is reused like
        // a resting "yes". A pair admitted twice in a row gets one record.
        if (next.empty() || next.back().a != pair.first || next.back().b != pair.second)
        {
            OverlapRecord record;
            record.a = pair.first;
            record.b = pair.second;
            StorePose(poseA, record.poseA);
            StorePose(poseB, record.poseB);
            record.overlap = overlap;
            next.push_back(record);
        }
        if (overlap)
            overlapping.push_back(pair);
    }
    // The records just used become scratch space for the next pass, which saves allocating them
    // again.
    m_Overlaps.swap(next);
    // Cleared only now that no older record can be reused. Fixtures that go from here on are
    // checked in the next pass.
    m_GoneFixtures.clear();
    m_ManyFixturesGone = false;
}

// Copies a body's pose to its transform and stores it as the current physics pose. The rigid body
// must have a Box2D body.
void Physics2DManager::WriteBackPose(Rigidbody2D& rigidbody)
{
    b2Body* body = rigidbody.GetBody();
    Transform* transform = rigidbody.GetGameObject().GetTransform();
    b2Vec2 position = body->GetTransform().p;
    float angle = body->GetAngle();
    // A pose with infinity or NaN is not passed on to the transform. The body is put back at the
    // origin with angle 0 and, unless static, without velocity; then its joints are recreated and
    // the new pose is read.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(angle))
    {
        body->SetTransform(b2Vec2(0, 0), 0);
        if (body->GetType() != b2_staticBody)
        {
            body->SetLinearVelocity(b2Vec2(0, 0));
            body->SetAngularVelocity(0);
        }
        rigidbody.RecreateJoints();
        position = body->GetTransform().p;
        angle = body->GetAngle();
    }
    Vector3f worldPosition;
    Quaternionf q;
    transform->GetPositionAndRotation(worldPosition, q);
    // Physics moves only x and y; the transform keeps its own z.
    const Vector3f newPosition(position.x, position.y, worldPosition.z);
    // Turns the existing rotation about world z by the missing angle only, which preserves any
    // tilt about x and y. With the body at 1.5 and the transform at 1.0 radians, it turns by 0.5.
    const Quaternionf newRotation = ZRotation(angle - ZAngleOf(q)) * q;
    rigidbody.m_Writing = true;
    transform->SetWorldPositionAndRotation(newPosition, newRotation);
    // Becomes the previous pose in the next FixedUpdate and is the pose Interpolate works from
    // until then.
    rigidbody.m_CurrentPose = {newPosition, newRotation};
    rigidbody.m_LastWrittenPose = {newPosition, newRotation};
    rigidbody.m_Writing = false;
}

// One fixed step. The order matters: save the previous poses before stepping, run the trigger pass
// at the final poses, write the poses back with collider messages off, then report contacts with
// messages on again.
void Physics2DManager::FixedUpdate()
{
    b2World* world = g_World.world;
    // A locked world is in the middle of a step or a query callback, when Box2D allows neither a
    // step nor a change to its bodies.
    if (world == nullptr || world->IsLocked())
        return;
    // Must come before the step: m_CurrentPose still holds the result of the last one and becomes
    // the starting point for blending.
    for (Rigidbody2DLink* link = m_InterpolationList.next; link != &m_InterpolationList; link = link->next)
    {
        Rigidbody2D& rb = *link->owner;
        if (rb.GetBody() == nullptr || !rb.GetBody()->IsEnabled())
            continue;
        if (rb.GetInterpolate() != kInterpolation2DNone)
        {
            rb.m_PreviousPose = rb.m_CurrentPose;
            rb.m_HasPreviousPose = true;
        }
        else
            rb.m_HasPreviousPose = false;
    }

    TimeManager* time = GetTimeManager();
    const float dt = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    Physics2DSettings* settings = GetPhysics2DSettings();
    // At least one iteration of each solver runs, even if the settings say zero.
    const int velocityIterations = settings != nullptr ? std::max(settings->GetVelocityIterations(), 1) : 8;
    const int positionIterations = settings != nullptr ? std::max(settings->GetPositionIterations(), 1) : 3;
    world->Step(dt, velocityIterations, positionIterations);
    RunTriggerPass();

    SetTransformMessagesEnabled(false);
    // After a change the interpolation list is emptied and refilled in the loop below, so it takes
    // on the order of the depth lists and Interpolate also places parents first.
    if (m_ListsChanged)
        while (m_InterpolationList.next != &m_InterpolationList)
            Unlink(*m_InterpolationList.next);
    for (int d = 0; d < kDepthListCount; d++)
    {
        Rigidbody2DLink& head = m_DepthLists[d];
        for (Rigidbody2DLink* link = head.next; link != &head; link = link->next)
        {
            Rigidbody2D& rb = *link->owner;
            b2Body* body = rb.GetBody();
            if (body == nullptr || !body->IsEnabled())
                continue;
            // Runs for sleeping bodies too, ahead of the awake test below.
            rb.FinishAngularDrive();
            if (m_ListsChanged && rb.GetInterpolate() != kInterpolation2DNone)
                LinkAtEnd(rb.m_InterpolationLink, m_InterpolationList);
            if (body->IsAwake())
                WriteBackPose(rb);
        }
    }
    m_ListsChanged = false;
    // Messages are back on before contacts are reported, so a transform moved during the reports
    // reaches its colliders.
    SetTransformMessagesEnabled(true);

    // The earlier value is restored afterwards instead of plain false, so a caller that had
    // already disabled immediate destruction keeps its setting.
    const bool previous = GetDisableImmediateDestroy();
    SetDisableImmediateDestroy(true);
    GetCollisionListener2D().ReportContacts();
    SetDisableImmediateDestroy(previous);
}

// Places smoothed bodies for the time since the last fixed step. Only transforms are written; the
// Box2D bodies and the stored physics poses stay as they are.
void Physics2DManager::Interpolate()
{
    if (m_InterpolationList.next == &m_InterpolationList)
        return;
    TimeManager* time = GetTimeManager();
    if (time == nullptr)
        return;
    // The early returns all lie above this line, so messages are not left switched off. The rigid
    // bodies' own transform message is turned off too, or the smoothed poses would come back to
    // them as moves.
    SetTransformMessagesEnabled(false);
    MessageRegistry* registry = GetMessageRegistry();
    if (registry != nullptr)
        registry->SetEntry(Rigidbody2D::kClassID, kOnTransformChanged.GetMessageID(), false, true);
    const float elapsed = (float)time->GetCurTime() - (float)time->GetFixedTime();
    const float step = time->GetFixedDeltaTime();
    // With a step of 0.02 and 0.005 elapsed, the fraction is 0.25. A step of zero gives 1, which
    // shows the current pose.
    float fraction = step > 0 ? elapsed / step : 1.0f;
    fraction = std::min(fraction, 1.0f);
    for (Rigidbody2DLink* link = m_InterpolationList.next; link != &m_InterpolationList; link = link->next)
    {
        Rigidbody2D& rb = *link->owner;
        b2Body* body = rb.GetBody();
        // A body without a previous pose has not yet been through a fixed step while
        // interpolating, so there is nothing to blend from.
        if (body == nullptr || !body->IsEnabled() || rb.GetInterpolate() == kInterpolation2DNone ||
            !rb.m_HasPreviousPose || !body->IsAwake())
            continue;
        Vector3f position;
        Quaternionf rotation;
        if (rb.GetInterpolate() == kInterpolation2DInterpolate)
        {
            // Blends between the last two physics poses, so the picture trails the simulation by
            // up to one step: at 0.25 the position is three quarters previous and one quarter
            // current. The lower bound covers a negative elapsed time.
            const float t = std::clamp(fraction, 0.0f, 1.0f);
            position = rb.m_PreviousPose.position * (1.0f - t) + rb.m_CurrentPose.position * t;
            rotation = Slerp(rb.m_PreviousPose.rotation, rb.m_CurrentPose.rotation, t);
        }
        else
        {
            // The other mode looks ahead: it carries the current pose on at the body's velocity
            // for the elapsed time, which is not limited to one step.
            const b2Vec2 v = body->GetLinearVelocity();
            position = rb.m_CurrentPose.position + Vector3f(elapsed * v.x, elapsed * v.y, 0);
            rotation = rb.m_CurrentPose.rotation;
            const float omega = body->GetAngularVelocity();
            if (std::fabs(omega) >= 1e-6f)
            {
                // A quaternion holds half the angle: at 2 radians per second after 0.01 seconds, h
                // is 0.01 and the body turns by 0.02 radians about z.
                const float h = elapsed * omega / 2.0f;
                Quaternionf turn(0, 0, std::sin(h), std::cos(h));
                const float length = Magnitude(turn);
                if (length >= 1e-5f)
                    rotation = (turn * (1.0f / length)) * rotation;
            }
        }
        rb.m_Writing = true;
        rb.GetGameObject().GetTransform()->SetWorldPositionAndRotation(position, rotation);
        // m_CurrentPose is left alone, so the next frame starts again from the physics pose and
        // errors don't add up from frame to frame.
        rb.m_LastWrittenPose = {position, rotation};
        rb.m_Writing = false;
    }
    if (registry != nullptr)
        registry->SetEntry(Rigidbody2D::kClassID, kOnTransformChanged.GetMessageID(), true, true);
    SetTransformMessagesEnabled(true);
}

// ---------------------------------------------------------------- queries

int Physics2DManager::OverlapPointAll(const Vector2f& point, int layerMask, std::vector<Collider2D*>& results,
                                      float minDepth, float maxDepth)
{
    // Emptied before the checks, so a call that returns 0 leaves no old results behind.
    results.clear();
    if (g_World.world == nullptr || !IsFinite2D(point))
        return 0;
    NormaliseDepthRange(minDepth, maxDepth);
    OverlapPointQuery2D query(point, layerMask, minDepth, maxDepth, results);
    b2AABB box;
    // A box without size is enough, since the tree reports all broad-phase boxes that contain the
    // point.
    box.lowerBound.Set(point.x, point.y);
    box.upperBound.Set(point.x, point.y);
    g_World.world->QueryAABB(&query, box);
    // Lowest z first; colliders at equal depth keep the order in which Box2D reported them.
    std::stable_sort(results.begin(), results.end(),
                     [](Collider2D* a, Collider2D* b) { return DepthOf(a) < DepthOf(b); });
    return (int)results.size();
}

// Returns the matching collider with the lowest z, or null if there is none.
Collider2D* Physics2DManager::OverlapPoint(const Vector2f& point, int layerMask, float minDepth,
                                           float maxDepth)
{
    std::vector<Collider2D*> results;
    return OverlapPointAll(point, layerMask, results, minDepth, maxDepth) > 0 ? results[0] : nullptr;
}

// Collects one hit per collider between two points, sorted from start to end. The ray casts and
// GetRayIntersection are built on it.
int Physics2DManager::LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask,
                                  std::vector<RaycastHit2DRecord>& results, float minDepth, float maxDepth)
{
    results.clear();
    if (g_World.world == nullptr || !IsFinite2D(start) || !IsFinite2D(end))
        return 0;
    NormaliseDepthRange(minDepth, maxDepth);
    Physics2DSettings* settings = GetPhysics2DSettings();
    // Box2D's ray cast doesn't report circles or polygons that contain the start, so these are
    // found by a point query and entered at distance 0.
    if (settings == nullptr || settings->GetRaycastsStartInColliders())
    {
        std::vector<Collider2D*> inside;
        OverlapPointAll(start, layerMask, inside, minDepth, maxDepth);
        // No surface is crossed at the start, so the normal points back along the line: from (0,
        // 0) to (3, 4) it is (-0.6, -0.8). A line without length gives a zero normal.
        Vector2f back = start - end;
        const float length = Magnitude(back);
        back = length > 0 ? back / length : Vector2f(0, 0);
        for (Collider2D* collider : inside)
            results.push_back({start, start, back, 0, 0, collider});
    }
    const Vector2f delta = end - start;
    // Box2D requires a ray with some length. For a nearly zero one, only the hits at the start
    // remain.
    if (delta.x * delta.x + delta.y * delta.y > 1.4210855e-14f)
    {
        Raycast2DQuery query(layerMask, minDepth, maxDepth, start, results);
        g_World.world->RayCast(&query, b2Vec2(start.x, start.y), b2Vec2(end.x, end.y));
        // The sort is stable, so colliders around the start, added first, stay ahead of other hits
        // at fraction 0.
        std::stable_sort(results.begin(), results.end(),
                         [](const RaycastHit2DRecord& a, const RaycastHit2DRecord& b)
                         { return a.fraction < b.fraction; });
    }
    return (int)results.size();
}

namespace
{
// Gives the end point of a ray and normalises the caller's direction in place. A zero direction
// stays zero, so the end equals the origin.
Vector2f RayEnd(const Vector2f& origin, Vector2f& direction, float distance)
{
    const float length = Magnitude(direction);
    direction = length > 0 ? direction / length : Vector2f(0, 0);
    const float d = distance == std::numeric_limits<float>::infinity() ? kInfiniteRayLength : distance;
    Vector2f end = origin + direction * d;
    // A very long finite distance can overflow the length; the end then falls back to the
    // unbounded length, to keep the cast finite.
    if (!std::isfinite(Magnitude(end - origin)))
        end = origin + direction * kInfiniteRayLength;
    return end;
}
} // namespace

// Copies the nearest hits into the caller's buffer, which must have room for capacity records. The
// result is the number written, not the number found.
int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, int layerMask,
                              RaycastHit2DRecord* buffer, int capacity, float distance, float minDepth,
                              float maxDepth)
{
    if (capacity <= 0)
        return 0;
    std::vector<RaycastHit2DRecord> hits;
    const int count = RaycastAll(origin, direction, layerMask, hits, distance, minDepth, maxDepth);
    const int n = std::min(count, capacity);
    for (int i = 0; i < n; i++)
        buffer[i] = hits[(size_t)i];
    return n;
}

int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, int layerMask,
                                 std::vector<RaycastHit2DRecord>& results, float distance, float minDepth,
                                 float maxDepth)
{
    Vector2f dir = direction;
    const Vector2f end = RayEnd(origin, dir, distance);
    LinecastAll(origin, end, layerMask, results, minDepth, maxDepth);
    // An unbounded ray reports its fraction as a distance: a hit 25 units away has fraction
    // 0.00025 of the cast length, which becomes 25.
    if (distance == std::numeric_limits<float>::infinity())
        for (RaycastHit2DRecord& hit : results)
            hit.fraction *= kInfiniteRayLength;
    return (int)results.size();
}

// Casts a 3D ray at colliders that lie flat at their transform's z. A linecast along the ray's xy
// projection yields candidates; each is then tested at the point where the ray crosses its depth.
// Returns the number of hits written.
int Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, int layerMask,
                                         RaycastHit2DRecord* buffer, int capacity, float distance)
{
    if (capacity <= 0)
        return 0;
    const float length = Magnitude(direction);
    const Vector3f dir = length > 0 ? direction / length : Vector3f(0, 0, 0);
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    const float d = infinite ? kInfiniteRayLength : distance;
    const Vector3f end = origin + dir * d;
    // A ray parallel to the xy plane crosses no depth. Written as a negated comparison, the test
    // also rejects NaN.
    if (!(std::fabs(origin.z - end.z) >= 1e-6f))
        return 0;
    std::vector<RaycastHit2DRecord> hits;
    // The ray's own z range serves as the depth filter; it may run downward, as LinecastAll puts
    // the bounds in order. For a ray straight along z, start and end coincide, so candidates can
    // only come from the point query at the start.
    LinecastAll(Vector2f(origin.x, origin.y), Vector2f(end.x, end.y), layerMask, hits, origin.z, end.z);
    const bool towardPositive = end.z > origin.z;
    // Orders by depth along the ray, so the colliders it crosses first come first and a small
    // buffer keeps the nearest.
    std::stable_sort(hits.begin(), hits.end(),
                     [towardPositive](const RaycastHit2DRecord& a, const RaycastHit2DRecord& b)
                     {
                         return towardPositive ? DepthOf(a.collider) < DepthOf(b.collider)
                                               : DepthOf(a.collider) > DepthOf(b.collider);
                     });
    int kept = 0;
    for (RaycastHit2DRecord& hit : hits)
    {
        if (kept >= capacity)
            break;
        const float z = DepthOf(hit.collider);
        const float normalZ = towardPositive ? 1.0f : -1.0f;
        const float along = dir.z * normalZ;
        if (std::fabs(along) < 1e-6f)
            continue;
        // Distance along the ray to the collider's plane. From z 10 to a collider at z 4 with
        // dir.z -0.5, along is 0.5 and t is (4 - 10) * -1 / 0.5 = 12.
        const float t = (z - origin.z) * normalZ / along;
        // A collider in the origin's own plane gives t 0 and is not hit.
        if (!(t > 0))
            continue;
        const Vector2f p(origin.x + t * dir.x, origin.y + t * dir.y);
        // The linecast may have met the collider anywhere on the projected line; it counts only if
        // it contains the point where the ray passes its depth.
        if (!hit.collider->OverlapPoint(p))
            continue;
        hit.point = p;
        // The distance along the ray is t; the fraction is t over the cast
        // length (t itself for an unbounded ray, as the other casts report).
        hit.distance = t;
        hit.fraction = infinite ? t : t / distance;
        buffer[kept++] = hit;
    }
    return kept;
}
