#pragma once
// The 2D physics world: one Box2D world for the whole run with its static
// ground body, driven by the player loop. Physics2DManager steps it once per
// fixed step, decides the trigger pairs at the poses the step reached,
// writes the bodies' poses back to their transforms in depth order and
// delivers the contact reports; once per frame it interpolates the bodies
// that ask for it. It also answers the ray and point queries.
//
// Box2D never pairs two bodies that are not dynamic and updates sensors
// before it solves: a pass after each step decides every trigger pair
// (Box2D's sensor contacts plus kinematic/static pairs found by area
// queries) with an overlap test at the step's poses.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/StaticTriggerGrid2D.h"

#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class b2World;
class b2Body;
class b2Fixture;
class Collider2D;

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    virtual void FixedUpdate() = 0;
    virtual void Interpolate() = 0;
};

// One hit of a 2D query.
struct RaycastHit2DRecord
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    Collider2D* collider;
};

class Physics2DManager : public IPhysics2D
{
public:
    enum
    {
        kDepthListCount = 64
    };

    Physics2DManager();
    ~Physics2DManager() override;

    void FixedUpdate() override;
    void Interpolate() override;

    void UpdateRigidbodyDepth(Rigidbody2D& rigidbody);
    void RemoveRigidbody(Rigidbody2D& rigidbody);
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    void RemoveIgnoredPairs(Collider2D* collider);
    bool IsIgnoredPair(Collider2D* a, Collider2D* b) const;

    // Ends every trigger pair that names the fixture (it is about to go).
    void ForgetTriggerFixture(b2Fixture* fixture);
    size_t GetTriggerPairCount() const { return m_TriggerPairs.size() - m_ForgottenTriggerPairs; }
    // A static body gained or lost a fixture: the trigger grid is rebuilt
    // before the next trigger pass.
    void MarkStaticFixturesChanged() { m_StaticTriggers.MarkDirty(); }
    const StaticTriggerGrid2D& GetStaticTriggerGrid() const { return m_StaticTriggers; }

    // Whether the fixture's collider or its rigid body's game object has a
    // component that hears a trigger message; asked again once the
    // handlers' stamp has moved.
    // Trigger pairs where neither side hears are never made: nobody could
    // tell them, and a level editor's pile of thousands of pieces on one
    // cell would otherwise hold every pair of them.
    bool HearsTriggers(b2Fixture* fixture);

    // Queries. Depth ranges are the colliders' transform z, ends included,
    // taken in either order.
    int LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask,
                    std::vector<RaycastHit2DRecord>& results, float minDepth, float maxDepth);
    int Raycast(const Vector2f& origin, const Vector2f& direction, int layerMask, RaycastHit2DRecord* buffer,
                int capacity, float distance, float minDepth, float maxDepth);
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, int layerMask,
                   std::vector<RaycastHit2DRecord>& results, float distance, float minDepth, float maxDepth);
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, int layerMask,
                           RaycastHit2DRecord* buffer, int capacity, float distance);
    Collider2D* OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth);
    int OverlapPointAll(const Vector2f& point, int layerMask, std::vector<Collider2D*>& results,
                        float minDepth, float maxDepth);

    // The lists (for tests and the fixed step).
    Rigidbody2DLink& GetDepthList(int depth) { return m_DepthLists[depth]; }
    Rigidbody2DLink& GetInterpolationList() { return m_InterpolationList; }

private:
    static constexpr uint16_t kHearingEpochMask = 0x7FFF;
    static constexpr uint16_t kHearsBit = 0x8000;
    bool ColliderHearsTriggers(Collider2D* collider, uint64_t stamp);
    void RunTriggerPass();
    void DropForgottenTriggerPairs();
    // The admitted candidate pairs (sorted) that overlap, in their order.
    void DecideOverlaps(const std::vector<std::pair<b2Fixture*, b2Fixture*>>& admitted,
                        std::vector<std::pair<b2Fixture*, b2Fixture*>>& overlapping);
    void WriteBackPose(Rigidbody2D& rigidbody);

    Rigidbody2DLink m_DepthLists[kDepthListCount];
    Rigidbody2DLink m_InterpolationList;
    std::vector<int32_t> m_ColliderClasses;
    bool m_TransformMessagesEnabled = true;
    bool m_ListsChanged = true;
    std::set<std::pair<int32_t, int32_t>> m_IgnoredPairs;
    // The trigger fixture pairs found overlapping by the latest pass, lower
    // fixture address first.
    std::vector<std::pair<b2Fixture*, b2Fixture*>> m_TriggerPairs;
    // Pairs of a fixture that went away are marked here and dropped at the
    // next pass; once more than a few fixtures went away since a pass, each
    // fixture's pairs are indexed, so tearing down many overlapping triggers
    // stays linear.
    std::vector<char> m_TriggerPairForgotten;
    size_t m_ForgottenTriggerPairs = 0;
    std::unordered_map<b2Fixture*, std::vector<uint32_t>> m_TriggerPairsOfFixture;
    bool m_TriggerPairIndexBuilt = false;
    // Scratch lists of the trigger pass, kept to save allocations.
    std::vector<std::pair<b2Fixture*, b2Fixture*>> m_Candidates;
    // The hearing epoch (1 to 32767): it moves with the handlers' stamp, and
    // a fixture's mask bits keep the answer of the epoch it was found in.
    uint64_t m_HearingEpochStamp = 0;
    uint16_t m_HearingEpoch = 1;
    std::vector<std::pair<b2Fixture*, b2Fixture*>> m_Current;
    std::vector<std::pair<b2Fixture*, b2Fixture*>> m_Changed;
    std::vector<std::pair<b2Fixture*, b2Fixture*>> m_Admitted;
    // The exact overlap test of each pair the latest pass admitted, with the
    // two bodies' poses (position, then sine and cosine of the angle) it was
    // made at; sorted by pair.
    struct OverlapRecord
    {
        b2Fixture* a;
        b2Fixture* b;
        float poseA[4];
        float poseB[4];
        bool overlap;
    };
    std::vector<OverlapRecord> m_Overlaps;
    std::vector<OverlapRecord> m_NextOverlaps;
    // Fixtures that went away since the latest pass (at most
    // kMostGoneFixtures: past that the kept answers are all dropped and
    // m_ManyFixturesGone is set until the next pass).
    static constexpr size_t kMostGoneFixtures = 1024;
    std::vector<b2Fixture*> m_GoneFixtures;
    bool m_ManyFixturesGone = false;
    StaticTriggerGrid2D m_StaticTriggers;
};

void CreatePhysics2DWorld();
void DestroyPhysics2DWorld();
// A collider's layer changed while the world stepped: its fixtures carry the
// old layer until the next trigger pass refreshes every fixture's.
void NoteLayerChangedInStep2D();
b2World* GetPhysics2DWorld();
b2Body* GetPhysics2DGroundBody();
Physics2DManager* GetPhysics2DManager();

// Whether the world's contact rules admit the pair (different bodies, not
// both static, no joint without collideConnected between them, and the
// contact filter).
bool ShouldFixturesTouch2D(b2Fixture* a, b2Fixture* b);
