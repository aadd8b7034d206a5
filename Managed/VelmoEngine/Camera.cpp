#include "Managed/VelmoEngine/Camera.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Camera;
using VelmoEngine::Ray;
using VelmoEngine::Vector3;

NABRIX_DEFINE_CLASS(Camera, VelmoEngine::Behaviour, "VelmoEngine", "VelmoEngine", "Camera")
{
    using VelmoEngine::WrapperlessIcall;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&Camera::get_depth>("get_depth").Attribute<WrapperlessIcall>();
    b.Method<&Camera::get_cullingMask>("get_cullingMask").Attribute<WrapperlessIcall>();
    b.Method<&Camera::get_nearClipPlane>("get_nearClipPlane").Attribute<WrapperlessIcall>();
    b.Method<&Camera::get_farClipPlane>("get_farClipPlane").Attribute<WrapperlessIcall>();
    b.Method<&Camera::get_main>("get_main").Attribute<WrapperlessIcall>();
    b.Method<&Camera::ScreenPointToRay>("ScreenPointToRay");
    b.Method<&Camera::INTERNAL_CALL_ScreenPointToRay>("INTERNAL_CALL_ScreenPointToRay",
                                                      nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&Camera::ScreenToViewportPoint>("ScreenToViewportPoint");
    b.Method<&Camera::INTERNAL_CALL_ScreenToViewportPoint>("INTERNAL_CALL_ScreenToViewportPoint",
                                                           nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
}

float Camera::get_depth()
{
    static nabrix::InternalCall<float(Camera*)> icall(kInternalCallLookup_Camera_get_depth);
    return icall(this);
}

int32_t Camera::get_cullingMask()
{
    static nabrix::InternalCall<int32_t(Camera*)> icall(kInternalCallLookup_Camera_get_cullingMask);
    return icall(this);
}

float Camera::get_nearClipPlane()
{
    static nabrix::InternalCall<float(Camera*)> icall(kInternalCallLookup_Camera_get_nearClipPlane);
    return icall(this);
}

float Camera::get_farClipPlane()
{
    static nabrix::InternalCall<float(Camera*)> icall(kInternalCallLookup_Camera_get_farClipPlane);
    return icall(this);
}

Camera* Camera::get_main()
{
    static nabrix::InternalCall<Camera*()> icall(kInternalCallLookup_Camera_get_main);
    return icall();
}

Ray Camera::ScreenPointToRay(Vector3 position)
{
    return INTERNAL_CALL_ScreenPointToRay(this, position);
}

Ray Camera::INTERNAL_CALL_ScreenPointToRay(Camera* self, Vector3& position)
{
    static nabrix::InternalCall<Ray(Camera*, Vector3&)> icall(
        kInternalCallLookup_Camera_INTERNAL_CALL_ScreenPointToRay);
    return icall(self, position);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position)
{
    return INTERNAL_CALL_ScreenToViewportPoint(this, position);
}

Vector3 Camera::INTERNAL_CALL_ScreenToViewportPoint(Camera* self, Vector3& position)
{
    static nabrix::InternalCall<Vector3(Camera*, Vector3&)> icall(
        kInternalCallLookup_Camera_INTERNAL_CALL_ScreenToViewportPoint);
    return icall(self, position);
}
