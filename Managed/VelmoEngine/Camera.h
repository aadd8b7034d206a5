#pragma once
// VelmoEngine.Camera, as far as scripts and the UI's raycasters use it: its
// depth, culling mask, clip planes, the main camera, and the screen
// conversions the event system needs.
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Camera : Behaviour
{
    NABRIX_CLASS_BODY(Camera);
    float get_depth();
    int32_t get_cullingMask();
    float get_nearClipPlane();
    float get_farClipPlane();
    // The first enabled camera tagged "MainCamera", or null.
    static Camera* get_main();
    Ray ScreenPointToRay(Vector3 position);
    static Ray INTERNAL_CALL_ScreenPointToRay(Camera* self, Vector3& position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    static Vector3 INTERNAL_CALL_ScreenToViewportPoint(Camera* self, Vector3& position);
};
} // namespace VelmoEngine
