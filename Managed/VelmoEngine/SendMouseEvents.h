#pragma once
// VelmoEngine.SendMouseEvents: once per frame, the mouse messages scripts
// receive on the objects under the pointer (OnMouseEnter, OnMouseOver,
// OnMouseExit, OnMouseDown, OnMouseDrag, OnMouseUp, OnMouseUpAsButton),
// for three kinds of hit tracked apart: GUI elements, 3D and 2D colliders.
//
// What lies under the pointer is found by walking the cameras in the order
// of Camera.GetAllCameras, each asking the hit tests of the three kinds;
// each kind's test belongs to the module that owns it (GUI layers, 3D and 2D
// physics), which registers it while it exists. A kind without a test finds
// nothing.
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Camera;

// One camera's question to a kind's hit test. For the physics kinds the ray
// runs from the camera through the pointer; length and layer mask limit the
// query (the 3D query is one unit longer than the 2D one).
struct MouseHitQuery
{
    Camera* camera;
    Vector3 mousePosition;
    Ray ray;
    float length;
    int32_t layerMask;
};

class IMouseHitTest
{
public:
    virtual ~IMouseHitTest() = default;
    // GUI kind: false when the camera has no GUI layer (an earlier camera's
    // hit stays), else true with the element's game object, or null.
    // Physics kinds: true with the game object hit (its rigid body's when it
    // has one), false when nothing is hit.
    virtual bool HitTest(const MouseHitQuery& query, GameObject*& hit) = 0;
};
struct HitInfo
{
    NABRIX_CLASS_BODY(HitInfo);
    GameObject* target;
    // The camera the hit was seen through.
    Object* camera;

    // target.SendMessage(name, null, DontRequireReceiver).
    void SendMessage(System::String* name);
    // Same target and camera, destroyed objects counting as null.
    static bool Compare(HitInfo lhs, HitInfo rhs);
    // Both target and camera alive.
    static bool op_Implicit(HitInfo exists);
};

struct SendMouseEvents : System::Object
{
    NABRIX_CLASS_BODY(SendMouseEvents);
    static constexpr int32_t m_HitIndexGUI = 0;
    static constexpr int32_t m_HitIndexPhysics3D = 1;
    static constexpr int32_t m_HitIndexPhysics2D = 2;

    // The module owning a kind of hit registers its test (null when it
    // goes); the registry owns nothing.
    static void SetMouseHitTest(int32_t kind, IMouseHitTest* test);
    static IMouseHitTest* GetMouseHitTest(int32_t kind);

    // Fills hits[0..2] (GUI, 3D, 2D) for the pointer; left empty, nothing
    // is under it.
    typedef void (*MousePick)(Vector3 mousePosition, int32_t skipRTCameras, HitInfo hits[3]);
    // Replaces the walk over the cameras; null restores it.
    static void SetMousePick(MousePick pick);
    // The walk over the cameras: each camera under the pointer asks the
    // registered hit tests, a later camera overriding an earlier one.
    static void PickThroughCameras(Vector3 mousePosition, int32_t skipRTCameras, HitInfo hits[3]);
    // Forgets the last, pressed and current hits (a new run).
    static void ResetState();

    static void DoSendMouseEvents(int32_t mouseUsed, int32_t skipRTCameras);
    static void SendEvents(int32_t i, HitInfo hit);
};
} // namespace VelmoEngine
