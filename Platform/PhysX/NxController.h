#pragma once
#include "Platform/PhysX/NxPhysics.h"

#include <vector>

// The character-controller library: capsules that walk through a scene by
// swept collide-and-slide moves instead of by dynamics. Each controller owns
// a kinematic actor with one capsule shape in its scene. A move goes up by
// the step offset (when it moves sideways), sideways with sliding (up a
// walkable slope, level along anything steeper), then down by what it rose
// plus the move's own fall; a landing on a slope steeper than the slope
// limit after stepping up is taken back, so such slopes and anything higher
// than the step offset stop it. Shapes whose group is not in
// the move's active groups, triggers and the controller's own actor are
// passed through; nothing touched is pushed. The capsule keeps the skin
// width from what it touches.
struct NxExtendedVec3
{
    double x = 0, y = 0, z = 0;
    NxExtendedVec3() = default;
    NxExtendedVec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
};

enum NxHeightFieldAxis
{
    NX_X = 0,
    NX_Y = 1,
    NX_Z = 2,
    NX_NOT_HEIGHTFIELD_AXIS = 0xff
};

enum NxCapsuleClimbingMode
{
    CLIMB_EASY = 0,
    CLIMB_CONSTRAINED = 1
};

enum NxControllerInteractionFlag
{
    NXIF_INTERACTION_INCLUDE = 0,
    NXIF_INTERACTION_EXCLUDE = 1,
    NXIF_INTERACTION_USE_FILTER = 2
};

enum NxControllerFlag
{
    NXCC_COLLISION_SIDES = 1 << 0,
    NXCC_COLLISION_UP = 1 << 1,
    NXCC_COLLISION_DOWN = 1 << 2
};

enum NxControllerAction
{
    NX_ACTION_NONE = 0,
    NX_ACTION_PUSH = 1
};

class NxController;
class NxControllerManager;
typedef NxController NxCapsuleController;

struct NxControllerShapeHit
{
    NxController* controller = nullptr;
    NxShape* shape = nullptr;
    NxExtendedVec3 worldPos;
    NxVec3 worldNormal;
    NxU32 id = 0;
    NxVec3 dir;        // unit direction of the pass that touched it
    NxReal length = 0; // length of that pass
};

struct NxControllersHit
{
    NxController* controller = nullptr;
    NxController* other = nullptr;
};

class NxUserControllerHitReport
{
public:
    virtual ~NxUserControllerHitReport() = default;
    virtual NxControllerAction onShapeHit(const NxControllerShapeHit& hit) = 0;
    virtual NxControllerAction onControllerHit(const NxControllersHit& hit) = 0;
};

// Position: the capsule's centre. Height: between the centres of its caps.
struct NxCapsuleControllerDesc
{
    NxExtendedVec3 position;
    NxHeightFieldAxis upDirection = NX_Y;
    NxReal slopeLimit = 0.707f; // cosine of the steepest walkable slope
    NxReal skinWidth = 0.1f;
    NxReal stepOffset = 0.5f;
    NxUserControllerHitReport* callback = nullptr;
    NxU32 interactionFlag = NXIF_INTERACTION_INCLUDE;
    void* userData = nullptr;
    NxReal radius = 0;
    NxReal height = 0;
    NxCapsuleClimbingMode climbingMode = CLIMB_EASY;
    // Slope limit, skin width and step offset not negative, radius and
    // height above 0, all finite, up along y.
    bool isValid() const;
};

class NxController
{
public:
    // activeGroups: a bit per shape group that stops the capsule. With
    // collisions off the capsule moves freely. Hits are reported to the
    // callback during the call, in the order met.
    void move(const NxVec3& displacement, NxU32 activeGroups, NxReal minDistance, NxU32& collisionFlags,
              NxReal sharpness = 1.0f, const void* groupsMask = nullptr);
    bool setPosition(const NxExtendedVec3& position);
    const NxExtendedVec3& getPosition() const { return m_Position; }
    const NxExtendedVec3& getFilteredPosition() const { return m_Position; }
    const NxExtendedVec3& getDebugPosition() const { return m_Position; }
    NxActor* getActor() const { return m_Actor; }
    void setCollision(bool enabled) { m_Collision = enabled; }
    void reportSceneChanged() {}
    void* getUserData() const { return m_UserData; }
    void setStepOffset(NxReal offset);
    NxReal getStepOffset() const { return m_Desc.stepOffset; }
    NxReal getSlopeLimit() const { return m_Desc.slopeLimit; }
    NxReal getSkinWidth() const { return m_Desc.skinWidth; }
    // Capsule only: a size that is not above 0 or not finite is refused.
    bool setRadius(NxReal radius);
    bool setHeight(NxReal height);
    NxReal getRadius() const { return m_Desc.radius; }
    NxReal getHeight() const { return m_Desc.height; }

private:
    friend class NxControllerManager;
    NxController() = default;
    ~NxController() = default;
    NxControllerManager* m_Manager = nullptr;
    NxScene* m_Scene = nullptr;
    NxActor* m_Actor = nullptr;
    NxCapsuleControllerDesc m_Desc;
    NxExtendedVec3 m_Position;
    void* m_UserData = nullptr;
    bool m_Collision = true;
};

class NxControllerManager
{
public:
    // Null, with a report, for a description that is not valid.
    NxController* createController(NxScene* scene, const NxCapsuleControllerDesc& desc);
    void releaseController(NxController& controller);
    NxU32 getNbControllers() const { return (NxU32)m_Controllers.size(); }
    // The controller whose actor this is, or null.
    NxController* controllerOfActor(const NxActor* actor) const;
    // Releases the remaining controllers and the manager.
    void release();

private:
    friend NxControllerManager* NxCreateControllerManager(NxUserAllocator* allocator);
    NxControllerManager() = default;
    ~NxControllerManager() = default;
    std::vector<NxController*> m_Controllers;
};

NxControllerManager* NxCreateControllerManager(NxUserAllocator* allocator);
