#pragma once
// VelmoEngine.SendMouseEvents: once per frame, the mouse messages scripts
// receive on the objects under the pointer (OnMouseEnter, OnMouseOver,
// OnMouseExit, OnMouseDown, OnMouseDrag, OnMouseUp, OnMouseUpAsButton),
// for three kinds of hit tracked apart: GUI elements, 3D and 2D colliders.
//
// Finding what lies under the pointer needs the cameras, GUI layers and the
// physics queries; until they exist it goes through a pick that finds
// nothing (SetMousePick replaces it).
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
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

    // Fills hits[0..2] (GUI, 3D, 2D) for the pointer; left empty, nothing
    // is under it.
    typedef void (*MousePick)(Vector3 mousePosition, int32_t skipRTCameras, HitInfo hits[3]);
    // Null restores the pick that finds nothing.
    static void SetMousePick(MousePick pick);
    // Forgets the last, pressed and current hits (a new run).
    static void ResetState();

    static void DoSendMouseEvents(int32_t mouseUsed, int32_t skipRTCameras);
    static void SendEvents(int32_t i, HitInfo hit);
};
} // namespace VelmoEngine
