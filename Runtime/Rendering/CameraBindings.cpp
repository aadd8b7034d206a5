// The internal calls of VelmoEngine.Camera.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <type_traits>

// The managed Ray and Vector3 cross by value with these layouts.
static_assert(std::is_trivially_copyable_v<Ray> && sizeof(Ray) == 24);
// Three 4-byte floats make 12 bytes, and a Ray's two vectors make 24, so padding or an added field
// in either type stops the build here.
static_assert(std::is_trivially_copyable_v<Vector3f> && sizeof(Vector3f) == 12);

namespace
{
// Resolves the managed wrapper for the instance calls below. The main camera lookup has no
// instance and goes the other way, from native camera to wrapper.
Camera& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<Camera>(self);
}

float Camera_CUSTOM_get_depth(ScriptingObjectPtr self)
{
    return Self(self).GetDepth();
}

int Camera_CUSTOM_get_cullingMask(ScriptingObjectPtr self)
{
    // The cast keeps the bit pattern, so a mask with all 32 bits set reaches managed code as -1.
    return int(Self(self).GetCullingMask());
}

float Camera_CUSTOM_get_nearClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetNear();
}

float Camera_CUSTOM_get_farClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetFar();
}

// The first enabled camera of the registry whose game object is tagged
// "MainCamera" (on-screen cameras first).
ScriptingObjectPtr Camera_CUSTOM_get_main()
{
    CameraRegistry* registry = GetCameraRegistryPointer();
    if (registry == nullptr)
        return nullptr;
    // Registry order decides between several tagged cameras: the first match returns at once and
    // later ones are not looked at.
    for (Camera* camera : registry->GetAllCameras())
    {
        // A null entry is skipped rather than ending the search, and a disabled camera is passed
        // over even when it carries the tag.
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        Velmo::GameObject* go = camera->GetGameObjectPtr();
        if (go != nullptr && go->GetTag() == kMainCameraTag)
            return GetOrCreateScriptingWrapper(camera);
    }
    return nullptr;
}

// Only x and y select the ray; z of the passed position is ignored.
Ray Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3f* position)
{
    return Self(self).ScreenPointToRay(position->x, position->y);
}

// The whole vector is handed on here, because z comes back unchanged beside the two fractions.
Vector3f Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f* position)
{
    return Self(self).ScreenToViewportPoint(*position);
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(Camera_get_depth, Camera_CUSTOM_get_depth)
VELMO_INTERNAL_CALL_REGISTRATION(Camera_get_cullingMask, Camera_CUSTOM_get_cullingMask)
VELMO_INTERNAL_CALL_REGISTRATION(Camera_get_nearClipPlane, Camera_CUSTOM_get_nearClipPlane)
VELMO_INTERNAL_CALL_REGISTRATION(Camera_get_farClipPlane, Camera_CUSTOM_get_farClipPlane)
VELMO_INTERNAL_CALL_REGISTRATION(Camera_get_main, Camera_CUSTOM_get_main)
VELMO_INTERNAL_CALL_REGISTRATION(Camera_INTERNAL_CALL_ScreenPointToRay,
                                 Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay)
VELMO_INTERNAL_CALL_REGISTRATION(Camera_INTERNAL_CALL_ScreenToViewportPoint,
                                 Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint)
