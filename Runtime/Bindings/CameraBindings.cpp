// The internal calls of VelmoEngine.Camera. `this` is unwrapped with the
// class test first: a null, destroyed or non-camera object raises
// System.NullReferenceException before anything else happens.
#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"

#include <type_traits>
#include <vector>

// The managed Ray, Vector3, Rect and Matrix4x4 cross by value or address
// with these layouts.
static_assert(std::is_trivially_copyable_v<Ray> && sizeof(Ray) == 24);
// Three 4-byte floats with no padding. Points come in by address and go back by value, so any
// extra member would shift what managed code reads.
static_assert(std::is_trivially_copyable_v<Vector3f> && sizeof(Vector3f) == 12);
// Four floats. The rect getters write a whole Rectf through the caller's pointer, so a larger type
// would write past the managed struct.
static_assert(std::is_trivially_copyable_v<Rectf> && sizeof(Rectf) == 16);
// Sixteen floats, 16 * 4 = 64 bytes, copied as a block by the matrix getters and the projection
// setter.
static_assert(sizeof(Matrix4x4f) == 64);

namespace
{
// Every call that acts on one camera goes through here. It returns a reference, so the callers
// need no null test of their own; use it within the call only, as it does not keep the camera
// alive.
Camera& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<Camera>(self);
}

float Camera_CUSTOM_get_fieldOfView(ScriptingObjectPtr self)
{
    return Self(self).GetFov();
}

void Camera_CUSTOM_set_fieldOfView(ScriptingObjectPtr self, float value)
{
    Self(self).SetFov(value);
}

float Camera_CUSTOM_get_nearClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetNear();
}

float Camera_CUSTOM_get_farClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetFar();
}

bool Camera_CUSTOM_get_hdr(ScriptingObjectPtr self)
{
    return Self(self).GetHDR();
}

float Camera_CUSTOM_get_orthographicSize(ScriptingObjectPtr self)
{
    return Self(self).GetOrthographicSize();
}

void Camera_CUSTOM_set_orthographicSize(ScriptingObjectPtr self, float value)
{
    Self(self).SetOrthographicSize(value);
}

bool Camera_CUSTOM_get_orthographic(ScriptingObjectPtr self)
{
    return Self(self).GetOrthographic();
}

void Camera_CUSTOM_set_orthographic(ScriptingObjectPtr self, bool value)
{
    Self(self).SetOrthographic(value);
}

// The mode crosses as a plain integer and is handed on unchanged; this layer does no range check.
void Camera_CUSTOM_set_transparencySortMode(ScriptingObjectPtr self, int mode)
{
    Self(self).SetTransparencySortMode(mode);
}

float Camera_CUSTOM_get_depth(ScriptingObjectPtr self)
{
    return Self(self).GetDepth();
}

float Camera_CUSTOM_get_aspect(ScriptingObjectPtr self)
{
    return Self(self).GetAspect();
}

int Camera_CUSTOM_get_cullingMask(ScriptingObjectPtr self)
{
    // The native mask is unsigned while the script sees a signed int. The bits are kept: a mask
    // with all 32 layers set reads as -1 in script.
    return int(Self(self).GetCullingMask());
}

void Camera_CUSTOM_set_cullingMask(ScriptingObjectPtr self, int mask)
{
    // Reverses the getter's conversion: -1 becomes 0xFFFFFFFF, which is every layer.
    Self(self).SetCullingMask(uint32_t(mask));
}

int Camera_CUSTOM_get_eventMask(ScriptingObjectPtr self)
{
    return Self(self).GetEventMask();
}

// The result goes out through the caller's pointer instead of the return value. The camera is
// unwrapped before the write, so `value` is left untouched when `self` raises.
void Camera_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value)
{
    *value = Self(self).GetNormalizedViewportRect();
}

void Camera_CUSTOM_INTERNAL_set_rect(ScriptingObjectPtr self, const Rectf* value)
{
    Self(self).SetNormalizedViewportRect(*value);
}

// The viewport in pixels of the camera's target, window origin left out.
void Camera_CUSTOM_INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf* value)
{
    *value = Self(self).GetScreenViewportRect(true);
}

// Takes the width from the same rectangle, with the same argument, as INTERNAL_get_pixelRect, so
// the two agree. The rectangle is computed again on each call.
float Camera_CUSTOM_get_pixelWidth(ScriptingObjectPtr self)
{
    return Self(self).GetScreenViewportRect(true).width;
}

// Matches get_pixelWidth: the height of that same target-relative rectangle.
float Camera_CUSTOM_get_pixelHeight(ScriptingObjectPtr self)
{
    return Self(self).GetScreenViewportRect(true).height;
}

void Camera_CUSTOM_INTERNAL_get_worldToCameraMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    *value = Self(self).GetWorldToCameraMatrix();
}

void Camera_CUSTOM_INTERNAL_get_projectionMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    *value = Self(self).GetProjectionMatrix();
}

// The matrix is read through the pointer during the call; the managed caller keeps ownership of
// it.
void Camera_CUSTOM_INTERNAL_set_projectionMatrix(ScriptingObjectPtr self, const Matrix4x4f* value)
{
    Self(self).SetProjectionMatrix(*value);
}

ScriptingObjectPtr Camera_CUSTOM_get_targetTexture(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(Self(self).GetTargetTexture());
}

// Null or anything but a render texture means the screen.
void Camera_CUSTOM_set_targetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    // Unwrapped in its own statement, so a bad camera raises before the texture is examined.
    Camera& camera = Self(self);
    camera.SetTargetTexture(TryGetNativeObjectFromWrapper<RenderTexture>(texture));
}

int Camera_CUSTOM_get_clearFlags(ScriptingObjectPtr self)
{
    return Self(self).GetClearFlags();
}

void Camera_CUSTOM_set_clearFlags(ScriptingObjectPtr self, int flags)
{
    Self(self).SetClearFlags(flags);
}

int Camera_CUSTOM_get_depthTextureMode(ScriptingObjectPtr self)
{
    return Self(self).GetDepthTextureMode();
}

void Camera_CUSTOM_set_depthTextureMode(ScriptingObjectPtr self, int mode)
{
    Self(self).SetDepthTextureMode(mode);
}

void Camera_CUSTOM_INTERNAL_CALL_ResetProjectionMatrix(ScriptingObjectPtr self)
{
    Self(self).ResetProjectionMatrix();
}

// The point conversions share one shape: the input is read through a pointer, the camera does the
// work, and the Vector3f comes back by value. None of them tests `position` for null, so the
// managed side has to pass a real address.
Vector3f Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint(ScriptingObjectPtr self, const Vector3f* position)
{
    return Self(self).WorldToScreenPoint(*position);
}

Vector3f Camera_CUSTOM_INTERNAL_CALL_WorldToViewportPoint(ScriptingObjectPtr self, const Vector3f* position)
{
    return Self(self).WorldToViewportPoint(*position);
}

Vector3f Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint(ScriptingObjectPtr self, const Vector3f* position)
{
    return Self(self).ScreenToWorldPoint(*position);
}

Vector3f Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f* position)
{
    return Self(self).ScreenToViewportPoint(*position);
}

Ray Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3f* position)
{
    // Only x and y are used; the z of the screen position has no influence on the ray.
    return Self(self).ScreenPointToRay(position->x, position->y);
}

// The first enabled camera of the registry whose game object is tagged
// "MainCamera" (on-screen cameras first).
ScriptingObjectPtr Camera_CUSTOM_get_main()
{
    // Without a registry there are no cameras, and the script gets null instead of an exception.
    CameraRegistry* registry = GetCameraRegistryPointer();
    if (registry == nullptr)
        return nullptr;
    // Nothing is cached: the list is walked on every call, so a change of tag or enabled state
    // shows at once, and the cost grows with the number of cameras. When several cameras match,
    // the order of the registry decides.
    for (Camera* camera : registry->GetAllCameras())
    {
        // Disabled cameras are passed over before their game object is touched.
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        Velmo::GameObject* go = camera->GetGameObjectPtr();
        if (go != nullptr && go->GetTag() == kMainCameraTag)
            return GetOrCreateScriptingWrapper(camera);
    }
    // No enabled camera carries the tag, which scripts see as a null Camera.main.
    return nullptr;
}

// Returns a vector of its own, empty when there is no registry. The callers can thus create
// managed wrappers while looping without depending on the registry's list staying the same.
std::vector<Camera*> AllCameras()
{
    CameraRegistry* registry = GetCameraRegistryPointer();
    return registry != nullptr ? registry->GetAllCameras() : std::vector<Camera*>();
}

ScriptingArrayPtr Camera_CUSTOM_get_allCameras()
{
    const std::vector<Camera*> cameras = AllCameras();
    // The array is sized from the snapshot taken above, so the loop fills every slot exactly. With
    // no cameras the script gets an empty array, not null.
    ScriptingArrayPtr array = ScriptingArrayNew(ScriptingGetEngineClass("Camera"), int(cameras.size()));
    for (size_t i = 0; i < cameras.size(); ++i)
        ScriptingArraySetRef(array, int(i), GetOrCreateScriptingWrapper(cameras[i]));
    return array;
}

int Camera_CUSTOM_get_allCamerasCount()
{
    CameraRegistry* registry = GetCameraRegistryPointer();
    // Asks the registry for the number directly, which avoids copying the list or making wrappers.
    return registry != nullptr ? registry->GetAllCamerasCount() : 0;
}

// Fills an array owned by the script, so repeated calls need no new array. With 3 cameras, an
// array of length 5 gets them in slots 0 to 2 and null in slots 3 and 4, and the call returns 3;
// an array of length 2 raises.
int Camera_CUSTOM_GetAllCameras(ScriptingArrayPtr cameras)
{
    if (cameras == nullptr)
        RaiseNullReferenceException("(null)");
    const std::vector<Camera*> all = AllCameras();
    const int length = ScriptingArrayLength(cameras);
    // Tested before the first write, so an array that is too short keeps its old contents.
    if (length < int(all.size()))
        RaiseArgumentException(
            "Passed in array to fill with cameras is to small to hold the number of cameras. "
            "Use Camera.allCamerasCount to get the needed size.");
    // Runs over the array's length, not the camera count, so leftover slots are set to null and no
    // reference from an earlier call remains in them.
    for (int i = 0; i < length; ++i)
        ScriptingArraySetRef(cameras, i, i < int(all.size()) ? GetOrCreateScriptingWrapper(all[i]) : nullptr);
    // Reports how many slots hold cameras, which may be fewer than the array's length.
    return int(all.size());
}

void Camera_CUSTOM_Render(ScriptingObjectPtr self)
{
    // Same on-demand path and same first argument as RenderWithShader, but with no replacement
    // shader or tag given.
    Self(self).RenderOnDemand(2);
}

void Camera_CUSTOM_RenderWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader,
                                    ScriptingStringPtr tag)
{
    Camera& camera = Self(self);
    // A null tag is accepted and becomes an empty string, so only a real string object is ever
    // converted.
    const std::string replacementTag = tag != nullptr ? ScriptingStringToUtf8(tag) : std::string();
    // A null object, or one that is no shader, is passed on as a null shader pointer; this layer
    // does not raise for it.
    camera.RenderOnDemand(2, TryGetNativeObjectFromWrapper<Shader>(shader), replacementTag);
}

void Camera_CUSTOM_CopyFrom(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    // The two cameras are treated differently: a bad `self` raises, while a bad `other` only logs
    // an error and leaves this camera unchanged.
    Camera& camera = Self(self);
    Camera* source = TryGetNativeObjectFromWrapper<Camera>(other);
    if (source == nullptr)
    {
        ErrorString("Camera to copy from must not be null");
        return;
    }
    camera.CopyFrom(*source);
}
} // namespace

// Builds both names from the one member name: get_main registers Camera_get_main with
// Camera_CUSTOM_get_main. A function whose name does not follow this pattern will not compile
// here.
#define VELMO_CAMERA_REGISTRATION_(Member)                                                                   \
    VELMO_INTERNAL_CALL_REGISTRATION(Camera_##Member, Camera_CUSTOM_##Member)
// The list has to be kept in step with the functions above: each entry needs a function of the
// matching name, and a new function needs an entry to be registered here. The INTERNAL_ and
// INTERNAL_CALL_ prefixes belong to the member name and must be written out.
VELMO_CAMERA_REGISTRATION_(get_fieldOfView)
VELMO_CAMERA_REGISTRATION_(set_fieldOfView)
VELMO_CAMERA_REGISTRATION_(get_nearClipPlane)
VELMO_CAMERA_REGISTRATION_(get_farClipPlane)
VELMO_CAMERA_REGISTRATION_(get_hdr)
VELMO_CAMERA_REGISTRATION_(get_orthographicSize)
VELMO_CAMERA_REGISTRATION_(set_orthographicSize)
VELMO_CAMERA_REGISTRATION_(get_orthographic)
VELMO_CAMERA_REGISTRATION_(set_orthographic)
VELMO_CAMERA_REGISTRATION_(set_transparencySortMode)
VELMO_CAMERA_REGISTRATION_(get_depth)
VELMO_CAMERA_REGISTRATION_(get_aspect)
VELMO_CAMERA_REGISTRATION_(get_cullingMask)
VELMO_CAMERA_REGISTRATION_(set_cullingMask)
VELMO_CAMERA_REGISTRATION_(get_eventMask)
VELMO_CAMERA_REGISTRATION_(INTERNAL_get_rect)
VELMO_CAMERA_REGISTRATION_(INTERNAL_set_rect)
VELMO_CAMERA_REGISTRATION_(INTERNAL_get_pixelRect)
VELMO_CAMERA_REGISTRATION_(get_pixelWidth)
VELMO_CAMERA_REGISTRATION_(get_pixelHeight)
VELMO_CAMERA_REGISTRATION_(INTERNAL_get_worldToCameraMatrix)
VELMO_CAMERA_REGISTRATION_(INTERNAL_get_projectionMatrix)
VELMO_CAMERA_REGISTRATION_(INTERNAL_set_projectionMatrix)
VELMO_CAMERA_REGISTRATION_(get_targetTexture)
VELMO_CAMERA_REGISTRATION_(set_targetTexture)
VELMO_CAMERA_REGISTRATION_(get_clearFlags)
VELMO_CAMERA_REGISTRATION_(set_clearFlags)
VELMO_CAMERA_REGISTRATION_(get_depthTextureMode)
VELMO_CAMERA_REGISTRATION_(set_depthTextureMode)
VELMO_CAMERA_REGISTRATION_(INTERNAL_CALL_ResetProjectionMatrix)
VELMO_CAMERA_REGISTRATION_(INTERNAL_CALL_WorldToScreenPoint)
VELMO_CAMERA_REGISTRATION_(INTERNAL_CALL_WorldToViewportPoint)
VELMO_CAMERA_REGISTRATION_(INTERNAL_CALL_ScreenToWorldPoint)
VELMO_CAMERA_REGISTRATION_(INTERNAL_CALL_ScreenToViewportPoint)
VELMO_CAMERA_REGISTRATION_(INTERNAL_CALL_ScreenPointToRay)
VELMO_CAMERA_REGISTRATION_(get_main)
VELMO_CAMERA_REGISTRATION_(get_allCameras)
VELMO_CAMERA_REGISTRATION_(get_allCamerasCount)
VELMO_CAMERA_REGISTRATION_(GetAllCameras)
VELMO_CAMERA_REGISTRATION_(Render)
VELMO_CAMERA_REGISTRATION_(RenderWithShader)
VELMO_CAMERA_REGISTRATION_(CopyFrom)
