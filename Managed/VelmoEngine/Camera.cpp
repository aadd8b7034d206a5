/*
 * Registers the camera class and its three enums with the managed type system, then forwards the
 * camera's members to the engine's internal calls. A forwarding body holds one function-local
 * static call object, built from a lookup constant, and passes the camera as the first argument.
 * Struct values take two steps: the public method owns a local value and an INTERNAL_ method hands
 * its address on. The bodies cache no camera values, so a getter asks the engine again at each
 * call. A new member needs a registration, a body and a lookup constant that agree in name and
 * signature.
 */
#include "Managed/VelmoEngine/Camera.h"

#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Camera;
using VelmoEngine::CameraClearFlags;
using VelmoEngine::DepthTextureMode;
using VelmoEngine::Matrix4x4;
using VelmoEngine::Ray;
using VelmoEngine::Rect;
using VelmoEngine::TransparencySortMode;
using VelmoEngine::Vector3;

// The numbers are written out a second time here, apart from the enum class in the header. Nothing
// in this block ties the two together, so a value changed in one place must be changed in the
// other as well.
NABRIX_DEFINE_ENUM(VelmoEngine::CameraClearFlags, "VelmoEngine", "VelmoEngine", "CameraClearFlags")
{
    b.Value("Skybox", 1);
    b.Value("Color", 2);
    // Shares the value 2 with Color, so the two names compare equal and a stored 2 does not tell
    // which of them was used.
    b.Value("SolidColor", 2);
    b.Value("Depth", 3);
    b.Value("Nothing", 4);
}

NABRIX_DEFINE_ENUM(VelmoEngine::DepthTextureMode, "VelmoEngine", "VelmoEngine", "DepthTextureMode")
{
    b.Value("None", 0);
    b.Value("Depth", 1);
    b.Value("DepthNormals", 2);
}

// Only a setter uses this enum in the camera class, so managed code can choose a sort mode here
// but has no matching getter to read it back.
NABRIX_DEFINE_ENUM(VelmoEngine::TransparencySortMode, "VelmoEngine", "VelmoEngine", "TransparencySortMode")
{
    b.Value("Default", 0);
    b.Value("Perspective", 1);
    b.Value("Orthographic", 2);
}

// Pairs each managed name with the C++ member given as the template argument. The two are
// separate: renaming the C++ method leaves the string, and so the managed name, as it was.
// WrapperlessIcall goes on the methods whose body makes the internal call itself; those that only
// call another camera method are registered without it.
NABRIX_DEFINE_CLASS(Camera, VelmoEngine::Behaviour, "VelmoEngine", "VelmoEngine", "Camera")
{
    using VelmoEngine::WrapperlessIcall;
    using C = Camera;
    // Passed for the INTERNAL_ methods alone, so they are marked private in the managed metadata
    // while their public counterparts keep the default attributes.
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&C::get_fieldOfView>("get_fieldOfView").Attribute<WrapperlessIcall>();
    b.Method<&C::set_fieldOfView>("set_fieldOfView").Attribute<WrapperlessIcall>();
    b.Method<&C::get_nearClipPlane>("get_nearClipPlane").Attribute<WrapperlessIcall>();
    b.Method<&C::get_farClipPlane>("get_farClipPlane").Attribute<WrapperlessIcall>();
    b.Method<&C::get_hdr>("get_hdr").Attribute<WrapperlessIcall>();
    b.Method<&C::get_orthographicSize>("get_orthographicSize").Attribute<WrapperlessIcall>();
    b.Method<&C::set_orthographicSize>("set_orthographicSize").Attribute<WrapperlessIcall>();
    b.Method<&C::get_orthographic>("get_orthographic").Attribute<WrapperlessIcall>();
    b.Method<&C::set_orthographic>("set_orthographic").Attribute<WrapperlessIcall>();
    // Registered without the attribute because its inline body calls get_orthographic and makes no
    // internal call of its own.
    b.Method<&C::get_isOrthoGraphic>("get_isOrthoGraphic");
    b.Method<&C::set_transparencySortMode>("set_transparencySortMode").Attribute<WrapperlessIcall>();
    b.Method<&C::get_depth>("get_depth").Attribute<WrapperlessIcall>();
    b.Method<&C::get_aspect>("get_aspect").Attribute<WrapperlessIcall>();
    b.Method<&C::get_cullingMask>("get_cullingMask").Attribute<WrapperlessIcall>();
    b.Method<&C::set_cullingMask>("set_cullingMask").Attribute<WrapperlessIcall>();
    b.Method<&C::get_eventMask>("get_eventMask").Attribute<WrapperlessIcall>();
    b.Method<&C::get_rect>("get_rect");
    b.Method<&C::set_rect>("set_rect");
    b.Method<&C::INTERNAL_get_rect>("INTERNAL_get_rect", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&C::INTERNAL_set_rect>("INTERNAL_set_rect", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&C::get_pixelRect>("get_pixelRect");
    b.Method<&C::INTERNAL_get_pixelRect>("INTERNAL_get_pixelRect", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&C::get_pixelWidth>("get_pixelWidth").Attribute<WrapperlessIcall>();
    b.Method<&C::get_pixelHeight>("get_pixelHeight").Attribute<WrapperlessIcall>();
    b.Method<&C::get_worldToCameraMatrix>("get_worldToCameraMatrix");
    b.Method<&C::INTERNAL_get_worldToCameraMatrix>("INTERNAL_get_worldToCameraMatrix", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&C::get_projectionMatrix>("get_projectionMatrix");
    b.Method<&C::set_projectionMatrix>("set_projectionMatrix");
    b.Method<&C::INTERNAL_get_projectionMatrix>("INTERNAL_get_projectionMatrix", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&C::INTERNAL_set_projectionMatrix>("INTERNAL_set_projectionMatrix", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&C::get_targetTexture>("get_targetTexture").Attribute<WrapperlessIcall>();
    b.Method<&C::set_targetTexture>("set_targetTexture").Attribute<WrapperlessIcall>();
    b.Method<&C::get_clearFlags>("get_clearFlags").Attribute<WrapperlessIcall>();
    b.Method<&C::set_clearFlags>("set_clearFlags").Attribute<WrapperlessIcall>();
    b.Method<&C::get_depthTextureMode>("get_depthTextureMode").Attribute<WrapperlessIcall>();
    b.Method<&C::set_depthTextureMode>("set_depthTextureMode").Attribute<WrapperlessIcall>();
    b.Method<&C::ResetProjectionMatrix>("ResetProjectionMatrix");
    b.Method<&C::INTERNAL_CALL_ResetProjectionMatrix>("INTERNAL_CALL_ResetProjectionMatrix", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&C::WorldToScreenPoint>("WorldToScreenPoint");
    b.Method<&C::INTERNAL_CALL_WorldToScreenPoint>("INTERNAL_CALL_WorldToScreenPoint", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&C::WorldToViewportPoint>("WorldToViewportPoint");
    b.Method<&C::INTERNAL_CALL_WorldToViewportPoint>("INTERNAL_CALL_WorldToViewportPoint", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&C::ScreenToWorldPoint>("ScreenToWorldPoint");
    b.Method<&C::INTERNAL_CALL_ScreenToWorldPoint>("INTERNAL_CALL_ScreenToWorldPoint", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&C::ScreenToViewportPoint>("ScreenToViewportPoint");
    b.Method<&C::INTERNAL_CALL_ScreenToViewportPoint>("INTERNAL_CALL_ScreenToViewportPoint", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&C::ScreenPointToRay>("ScreenPointToRay");
    b.Method<&C::INTERNAL_CALL_ScreenPointToRay>("INTERNAL_CALL_ScreenPointToRay", kInternal)
        .Attribute<WrapperlessIcall>();
    // From here to GetAllCameras the members are static, so the template argument is a plain
    // function pointer and not a pointer to member. Their internal calls accordingly take no
    // camera as receiver.
    b.Method<&C::get_main>("get_main").Attribute<WrapperlessIcall>();
    b.Method<&C::get_allCameras>("get_allCameras").Attribute<WrapperlessIcall>();
    b.Method<&C::get_allCamerasCount>("get_allCamerasCount").Attribute<WrapperlessIcall>();
    b.Method<&C::GetAllCameras>("GetAllCameras").Attribute<WrapperlessIcall>();
    b.Method<&C::Render>("Render").Attribute<WrapperlessIcall>();
    b.Method<&C::RenderWithShader>("RenderWithShader").Attribute<WrapperlessIcall>();
    b.Method<&C::CopyFrom>("CopyFrom").Attribute<WrapperlessIcall>();
}

// Every member below is one internal call with the managed signature.
#define VELMO_CAMERA_ICALL_(Id, Signature)                                                                   \
    static nabrix::InternalCall<Signature> icall(kInternalCallLookup_##Id)

float Camera::get_fieldOfView()
{
    // The static is built when control first reaches this line and is reused afterwards. C++ runs
    // that construction once even if two threads arrive together, and a member that is never
    // called never builds its call object.
    VELMO_CAMERA_ICALL_(Camera_get_fieldOfView, float(Camera*));
    return icall(this);
}

void Camera::set_fieldOfView(float value)
{
    // The comma in the signature sits inside parentheses, so the preprocessor still sees two macro
    // arguments. A signature with a comma outside them would be split and fail to expand.
    VELMO_CAMERA_ICALL_(Camera_set_fieldOfView, void(Camera*, float));
    // The value is forwarded as given, with no range check on this side; the same holds for the
    // other scalar setters of this class.
    icall(this, value);
}

float Camera::get_nearClipPlane()
{
    VELMO_CAMERA_ICALL_(Camera_get_nearClipPlane, float(Camera*));
    return icall(this);
}

float Camera::get_farClipPlane()
{
    VELMO_CAMERA_ICALL_(Camera_get_farClipPlane, float(Camera*));
    return icall(this);
}

bool Camera::get_hdr()
{
    VELMO_CAMERA_ICALL_(Camera_get_hdr, bool(Camera*));
    return icall(this);
}

float Camera::get_orthographicSize()
{
    VELMO_CAMERA_ICALL_(Camera_get_orthographicSize, float(Camera*));
    return icall(this);
}

void Camera::set_orthographicSize(float value)
{
    VELMO_CAMERA_ICALL_(Camera_set_orthographicSize, void(Camera*, float));
    icall(this, value);
}

bool Camera::get_orthographic()
{
    VELMO_CAMERA_ICALL_(Camera_get_orthographic, bool(Camera*));
    return icall(this);
}

void Camera::set_orthographic(bool value)
{
    VELMO_CAMERA_ICALL_(Camera_set_orthographic, void(Camera*, bool));
    icall(this, value);
}

void Camera::set_transparencySortMode(TransparencySortMode value)
{
    // The enum is passed by value in its int32_t underlying type, so Orthographic crosses as 2.
    // Changing the underlying type in the header would change the shape of this call.
    VELMO_CAMERA_ICALL_(Camera_set_transparencySortMode, void(Camera*, TransparencySortMode));
    icall(this, value);
}

float Camera::get_depth()
{
    VELMO_CAMERA_ICALL_(Camera_get_depth, float(Camera*));
    return icall(this);
}

float Camera::get_aspect()
{
    VELMO_CAMERA_ICALL_(Camera_get_aspect, float(Camera*));
    return icall(this);
}

// The mask is a signed 32-bit number, so one with the top bit set reads as negative: all bits set
// is -1, and bit 31 alone is -2147483648. Test bits with & and compare with zero by != rather than
// by >.
int32_t Camera::get_cullingMask()
{
    VELMO_CAMERA_ICALL_(Camera_get_cullingMask, int32_t(Camera*));
    return icall(this);
}

void Camera::set_cullingMask(int32_t value)
{
    VELMO_CAMERA_ICALL_(Camera_set_cullingMask, void(Camera*, int32_t));
    icall(this, value);
}

int32_t Camera::get_eventMask()
{
    VELMO_CAMERA_ICALL_(Camera_get_eventMask, int32_t(Camera*));
    return icall(this);
}

// Gets its result through an out parameter: the local is filled by the INTERNAL_ method and then
// returned by value, so the caller holds a snapshot. Changing that copy does not move the
// viewport; it has to go back through set_rect.
Rect Camera::get_rect()
{
    // Value-initialised so that the engine is handed a defined Rect and not whatever was on the
    // stack.
    Rect value = {};
    INTERNAL_get_rect(value);
    return value;
}

void Camera::set_rect(Rect value)
{
    // The reference binds to this method's own by-value parameter. It is valid for the length of
    // the call, and a write through it would not reach the caller's Rect.
    INTERNAL_set_rect(value);
}

void Camera::INTERNAL_get_rect(Rect& value)
{
    // Rect& in the signature makes the call pass an address, where the float and bool members pass
    // the value itself. Dropping the ampersand would still compile here but would change what the
    // engine receives.
    VELMO_CAMERA_ICALL_(Camera_INTERNAL_get_rect, void(Camera*, Rect&));
    icall(this, value);
}

void Camera::INTERNAL_set_rect(Rect& value)
{
    VELMO_CAMERA_ICALL_(Camera_INTERNAL_set_rect, void(Camera*, Rect&));
    icall(this, value);
}

// Same two steps as get_rect, but read-only: this class has no setter for the pixel rectangle.
Rect Camera::get_pixelRect()
{
    Rect value = {};
    INTERNAL_get_pixelRect(value);
    return value;
}

void Camera::INTERNAL_get_pixelRect(Rect& value)
{
    VELMO_CAMERA_ICALL_(Camera_INTERNAL_get_pixelRect, void(Camera*, Rect&));
    icall(this, value);
}

// Width and height come back as float, so a caller that needs whole pixels has to convert. Each is
// its own internal call and is not derived from get_pixelRect.
float Camera::get_pixelWidth()
{
    VELMO_CAMERA_ICALL_(Camera_get_pixelWidth, float(Camera*));
    return icall(this);
}

float Camera::get_pixelHeight()
{
    VELMO_CAMERA_ICALL_(Camera_get_pixelHeight, float(Camera*));
    return icall(this);
}

// Returns a whole matrix by value after one engine call. Code that transforms many points should
// keep the result in a local instead of calling this for each point.
Matrix4x4 Camera::get_worldToCameraMatrix()
{
    Matrix4x4 value = {};
    INTERNAL_get_worldToCameraMatrix(value);
    return value;
}

void Camera::INTERNAL_get_worldToCameraMatrix(Matrix4x4& value)
{
    VELMO_CAMERA_ICALL_(Camera_INTERNAL_get_worldToCameraMatrix, void(Camera*, Matrix4x4&));
    icall(this, value);
}

Matrix4x4 Camera::get_projectionMatrix()
{
    Matrix4x4 value = {};
    INTERNAL_get_projectionMatrix(value);
    return value;
}

// Takes the matrix by value, which gives the INTERNAL_ method an lvalue to bind its non-const
// reference to. Callers can therefore pass a temporary, which they could not pass to
// INTERNAL_set_projectionMatrix directly.
void Camera::set_projectionMatrix(Matrix4x4 value)
{
    INTERNAL_set_projectionMatrix(value);
}

void Camera::INTERNAL_get_projectionMatrix(Matrix4x4& value)
{
    VELMO_CAMERA_ICALL_(Camera_INTERNAL_get_projectionMatrix, void(Camera*, Matrix4x4&));
    icall(this, value);
}

void Camera::INTERNAL_set_projectionMatrix(Matrix4x4& value)
{
    VELMO_CAMERA_ICALL_(Camera_INTERNAL_set_projectionMatrix, void(Camera*, Matrix4x4&));
    icall(this, value);
}

// The internal call yields a raw pointer, and the return statement converts it to the Ref that
// callers receive.
nabrix::Ref<VelmoEngine::RenderTexture> Camera::get_targetTexture()
{
    VELMO_CAMERA_ICALL_(Camera_get_targetTexture, VelmoEngine::RenderTexture * (Camera*));
    return icall(this);
}

void Camera::set_targetTexture(VelmoEngine::RenderTexture* value)
{
    VELMO_CAMERA_ICALL_(Camera_set_targetTexture, void(Camera*, VelmoEngine::RenderTexture*));
    // A null texture is forwarded like any other pointer; there is no check or special case on
    // this side.
    icall(this, value);
}

CameraClearFlags Camera::get_clearFlags()
{
    VELMO_CAMERA_ICALL_(Camera_get_clearFlags, CameraClearFlags(Camera*));
    return icall(this);
}

void Camera::set_clearFlags(CameraClearFlags value)
{
    VELMO_CAMERA_ICALL_(Camera_set_clearFlags, void(Camera*, CameraClearFlags));
    icall(this, value);
}

DepthTextureMode Camera::get_depthTextureMode()
{
    VELMO_CAMERA_ICALL_(Camera_get_depthTextureMode, DepthTextureMode(Camera*));
    return icall(this);
}

void Camera::set_depthTextureMode(DepthTextureMode value)
{
    VELMO_CAMERA_ICALL_(Camera_set_depthTextureMode, void(Camera*, DepthTextureMode));
    icall(this, value);
}

void Camera::ResetProjectionMatrix()
{
    // The camera becomes an explicit argument because the INTERNAL_CALL_ form is static. Nothing
    // else is passed, so the reset depends on the engine's own state for this camera.
    INTERNAL_CALL_ResetProjectionMatrix(this);
}

void Camera::INTERNAL_CALL_ResetProjectionMatrix(Camera* self)
{
    VELMO_CAMERA_ICALL_(Camera_INTERNAL_CALL_ResetProjectionMatrix, void(Camera*));
    icall(self);
}

// Generates both halves of a point conversion: the public method, which takes the point by value,
// and the static INTERNAL_CALL_ method, which passes that copy's address to the engine. The
// caller's vector is thus never written. ApiResult<Result> has to come out as the return type
// declared in the header, or the definition would not match its declaration. The body uses
// VELMO_CAMERA_ICALL_, so that macro must stay defined until after the last expansion.
#define VELMO_CAMERA_CONVERSION_(Name, Result)                                                               \
    nabrix::ApiResult<Result> Camera::Name(Vector3 position)                                                 \
    {                                                                                                        \
        return INTERNAL_CALL_##Name(this, position);                                                         \
    }                                                                                                        \
    Result Camera::INTERNAL_CALL_##Name(Camera* self, Vector3& position)                                     \
    {                                                                                                        \
        VELMO_CAMERA_ICALL_(Camera_INTERNAL_CALL_##Name, Result(Camera*, Vector3&));                         \
        return icall(self, position);                                                                        \
    }
// For this first line the macro yields WorldToScreenPoint and INTERNAL_CALL_WorldToScreenPoint,
// with the lookup constant kInternalCallLookup_Camera_INTERNAL_CALL_WorldToScreenPoint. A new
// conversion needs one more line here, both declarations in the header, two registrations and its
// constant.
VELMO_CAMERA_CONVERSION_(WorldToScreenPoint, Vector3)
VELMO_CAMERA_CONVERSION_(WorldToViewportPoint, Vector3)
VELMO_CAMERA_CONVERSION_(ScreenToWorldPoint, Vector3)
VELMO_CAMERA_CONVERSION_(ScreenToViewportPoint, Vector3)
VELMO_CAMERA_CONVERSION_(ScreenPointToRay, Ray)
#undef VELMO_CAMERA_CONVERSION_

nabrix::Ref<Camera> Camera::get_main()
{
    // An empty parameter list, since there is no receiver to pass. The result can be null, so
    // callers must test it before use.
    VELMO_CAMERA_ICALL_(Camera_get_main, Camera * ());
    return icall();
}

nabrix::Ref<nabrix::ArrayOf<Camera*>> Camera::get_allCameras()
{
    VELMO_CAMERA_ICALL_(Camera_get_allCameras, nabrix::ArrayOf<Camera*> * ());
    return icall();
}

int32_t Camera::get_allCamerasCount()
{
    VELMO_CAMERA_ICALL_(Camera_get_allCamerasCount, int32_t());
    return icall();
}

// Works on an array supplied by the caller, which can therefore be kept and reused between calls;
// get_allCameras takes none and returns one instead. get_allCamerasCount gives a size to allocate.
int32_t Camera::GetAllCameras(nabrix::ArrayOf<Camera*>* cameras)
{
    VELMO_CAMERA_ICALL_(Camera_GetAllCameras, int32_t(nabrix::ArrayOf<Camera*>*));
    return icall(cameras);
}

void Camera::Render()
{
    VELMO_CAMERA_ICALL_(Camera_Render, void(Camera*));
    icall(this);
}

void Camera::RenderWithShader(VelmoEngine::Shader* shader, System::String* replacementTag)
{
    VELMO_CAMERA_ICALL_(Camera_RenderWithShader, void(Camera*, VelmoEngine::Shader*, System::String*));
    // The tag crosses as the managed string object itself, with no conversion to a character
    // buffer.
    icall(this, shader, replacementTag);
}

void Camera::CopyFrom(Camera* other)
{
    VELMO_CAMERA_ICALL_(Camera_CopyFrom, void(Camera*, Camera*));
    // The destination comes first and the source second. Both are Camera*, so swapping them would
    // still compile and copy the wrong way round.
    icall(this, other);
}
#undef VELMO_CAMERA_ICALL_
