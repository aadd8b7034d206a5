#pragma once
// VelmoEngine.Camera: the engine camera's projection settings, viewport,
// matrices, the conversions between world, viewport and screen space, the
// main camera, the list of all cameras, and rendering on demand. Struct
// members go through INTERNAL_ shapes that pass the struct's address.
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct RenderTexture;
struct Shader;

enum class CameraClearFlags : int32_t
{
    Skybox = 1,
    Color = 2,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};

enum class DepthTextureMode : int32_t
{
    None = 0,
    Depth = 1,
    DepthNormals = 2,
};

enum class TransparencySortMode : int32_t
{
    Default = 0,
    Perspective = 1,
    Orthographic = 2,
};

struct Camera : Behaviour
{
    NABRIX_CLASS_BODY(Camera);
    float get_fieldOfView();
    void set_fieldOfView(float value);
    float get_nearClipPlane();
    float get_farClipPlane();
    bool get_hdr();
    float get_orthographicSize();
    void set_orthographicSize(float value);
    bool get_orthographic();
    void set_orthographic(bool value);
    // The older spelling of `orthographic`, through the same internal call.
    bool get_isOrthoGraphic() { return get_orthographic(); }
    void set_transparencySortMode(TransparencySortMode value);
    float get_depth();
    float get_aspect();
    int32_t get_cullingMask();
    void set_cullingMask(int32_t value);
    int32_t get_eventMask();
    Rect get_rect();
    void set_rect(Rect value);
    void INTERNAL_get_rect(Rect& value);
    void INTERNAL_set_rect(Rect& value);
    Rect get_pixelRect();
    void INTERNAL_get_pixelRect(Rect& value);
    float get_pixelWidth();
    float get_pixelHeight();
    Matrix4x4 get_worldToCameraMatrix();
    void INTERNAL_get_worldToCameraMatrix(Matrix4x4& value);
    Matrix4x4 get_projectionMatrix();
    void set_projectionMatrix(Matrix4x4 value);
    void INTERNAL_get_projectionMatrix(Matrix4x4& value);
    void INTERNAL_set_projectionMatrix(Matrix4x4& value);
    // Null for the screen.
    nabrix::Ref<RenderTexture> get_targetTexture();
    void set_targetTexture(RenderTexture* value);
    CameraClearFlags get_clearFlags();
    void set_clearFlags(CameraClearFlags value);
    DepthTextureMode get_depthTextureMode();
    void set_depthTextureMode(DepthTextureMode value);

    void ResetProjectionMatrix();
    static void INTERNAL_CALL_ResetProjectionMatrix(Camera* self);
    Vector3 WorldToScreenPoint(Vector3 position);
    static Vector3 INTERNAL_CALL_WorldToScreenPoint(Camera* self, Vector3& position);
    Vector3 WorldToViewportPoint(Vector3 position);
    static Vector3 INTERNAL_CALL_WorldToViewportPoint(Camera* self, Vector3& position);
    Vector3 ScreenToWorldPoint(Vector3 position);
    static Vector3 INTERNAL_CALL_ScreenToWorldPoint(Camera* self, Vector3& position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    static Vector3 INTERNAL_CALL_ScreenToViewportPoint(Camera* self, Vector3& position);
    Ray ScreenPointToRay(Vector3 position);
    static Ray INTERNAL_CALL_ScreenPointToRay(Camera* self, Vector3& position);

    // The first enabled camera tagged "MainCamera", or null.
    static nabrix::Ref<Camera> get_main();
    // On-screen cameras first, then those with a target texture, each in
    // depth order.
    static nabrix::Ref<nabrix::ArrayOf<Camera*>> get_allCameras();
    static int32_t get_allCamerasCount();
    // Fills the array in the order of allCameras and nulls the rest.
    static int32_t GetAllCameras(nabrix::ArrayOf<Camera*>* cameras);
    // Renders now, outside the frame's camera loop.
    void Render();
    // The same with a replacement shader (null allowed) and tag.
    void RenderWithShader(Shader* shader, System::String* replacementTag);
    void CopyFrom(Camera* other);
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::CameraClearFlags);
NABRIX_DECLARE_ENUM(VelmoEngine::DepthTextureMode);
NABRIX_DECLARE_ENUM(VelmoEngine::TransparencySortMode);
