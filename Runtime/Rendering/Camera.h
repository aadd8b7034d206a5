#pragma once
// Camera: the component through which the scene is seen. It holds the
// settings saved with a scene and the derived state the render loop needs
// (view, projection and world-to-clip matrices, aspect, pixel rectangle,
// effective rendering path and HDR). While added to its manager it is listed
// in the camera registry.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/Behaviour.h"

#include <string>

class RenderTexture;
class Shader;
struct RenderSurfaceBase;
class RenderPathLoop;
class IntermediateRendererList;
struct CameraCullingOutput;

struct RectInt
{
    int32_t x, y, width, height;
};

enum CameraClearFlags
{
    kCameraClearSkybox = 1,
    kCameraClearSolidColor = 2,
    kCameraClearDepth = 3,
    kCameraClearNothing = 4,
};

enum RenderingPath
{
    kRenderPathUsePlayerSettings = -1,
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathDeferredLighting = 2,
};

class Camera : public Behaviour
{
    VELMO_DECLARE_OBJECT(Camera, 20, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Camera(MemoryLabel label, ObjectCreationMode mode);
    ~Camera() override;
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- culling and rendering ----
    // Render flags.
    enum
    {
        kRenderOnDemand = 1,
        kRenderToTarget = 2,
        kRenderPrepareImageFilters = 4,
        kRenderNoStateSave = 8,
        kRenderTakeFilterTarget = 0x10,
        kRenderReplacement = 0x20,
        kRenderKeepIntermediates = 0x40,
    };
    // Culling request flags.
    enum
    {
        kCullEvenIfDisabled = 1,
        kCullWithOcclusion = 2,
        kCullLightsAndCasters = 4,
    };
    void CullForRegistry(CameraCullingOutput& output);
    // A stand-alone cull (Camera.Render): lights and casters, any shader.
    void Cull(Shader* replacementShader, const std::string& replacementTag, CameraCullingOutput& output);
    void CullScene(int requestFlags, Shader* replacementShader, const std::string& replacementTag,
                   CameraCullingOutput& output);
    void Render(CameraCullingOutput& output, int flags);
    // Culls and renders now, also when disabled (Camera.Render).
    void RenderOnDemand(int flags, Shader* replacementShader = nullptr,
                        const std::string& replacementTag = "");
    // Target, viewport, matrices and built-in shader values of the camera.
    void SetupRender(int flags);
    // Clears the camera's rectangle by its clear flags.
    void Clear(bool colorOnly = false);
    void RenderSkybox();
    // "Hidden/Camera-DepthTexture" / "Hidden/Camera-DepthNormalTexture" when
    // found and supported, else null (looked up at each call).
    static Shader* GetDepthTextureShader();
    static Shader* GetDepthNormalsTextureShader();
    // The depth and depth-normals textures the depth texture mode asks for,
    // published as _CameraDepthTexture and _CameraDepthNormalsTexture for
    // the rest of this render.
    void RenderDepthTextures(CameraCullingOutput& output);
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    void SetCameraShaderProps();
    Rectf GetViewportRectInTarget() const;
    // The camera draws into an intermediate texture whatever its filters:
    // the deferred path, or after-opaque filters without multisampling.
    bool NeedsForcedIntermediate() const;
    // An on-screen camera whose own back buffer keeps what it drew, so its
    // filters grab the screen instead of drawing into the first target.
    bool UsesBackBufferDirectly(bool forcedIntermediate) const;
    // Runs the image filters of one stage (after opaque geometry, or after
    // everything) into the target (null: the camera's surfaces).
    void RenderImageFilters(RenderTexture* target, bool afterOpaque);
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTarget; }
    bool IsRendering() const { return m_IsRendering; }
    bool IsCulling() const { return m_IsCulling; }
    RenderPathLoop& GetRenderLoop() { return *m_RenderLoop; }
    IntermediateRendererList& GetIntermediateRenderers() { return *m_IntermediateRenderers; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    // Test hooks: replace culling or rendering; null restores the real ones.
    typedef void (*CullFunction)(Camera& camera, CameraCullingOutput& output);
    typedef void (*RenderFunction)(Camera& camera, CameraCullingOutput& output, int flags);
    static void SetRenderFunctions(CullFunction cull, RenderFunction render);

    // ---- settings ----
    int GetClearFlags() const { return int(m_ClearFlags); }
    void SetClearFlags(int flags) { m_ClearFlags = uint32_t(flags); }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    float GetNear() const { return m_NearClip; }
    float GetFar() const { return m_FarClip; }
    void SetNear(float value);
    void SetFar(float value);
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float value);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value);
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    int32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(int32_t mask) { m_EventMask = mask; }
    int GetRenderingPathSetting() const { return m_RenderingPath; }
    void SetRenderingPathSetting(int path) { m_RenderingPath = path; }
    uint32_t GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(uint32_t display) { m_TargetDisplay = display; }
    bool GetHDRSetting() const { return m_HDR; }
    void SetHDRSetting(bool hdr) { m_HDR = hdr; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    void SetOcclusionCulling(bool on) { m_OcclusionCulling = on; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }

    // ---- aspect and matrices ----
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    bool IsAspectImplicit() const { return m_ImplicitAspect; }
    const Matrix4x4f& GetWorldToCameraMatrix();
    Matrix4x4f GetCameraToWorldMatrix();
    const Matrix4x4f& GetProjectionMatrix();
    const Matrix4x4f& GetWorldToClipMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    bool IsProjectionImplicit() const { return m_ImplicitProjection; }
    const Matrix4x4f& GetNonObliqueProjectionMatrix() const { return m_NonObliqueProjection; }
    Matrix4x4f GetImplicitProjectionMatrix(float nearPlane, float farPlane) const;
    Matrix4x4f GetSkyboxProjectionMatrix(float nearPlane) const;
    // The transform moved or turned.
    void MarkViewDirty();

    // ---- target ----
    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);
    void SetTargetBuffers(RenderTexture* texture, int colorCount, RenderSurfaceBase* const* colors,
                          RenderSurfaceBase* depth);
    int GetColorSurfaceCount() const { return m_ColorSurfaceCount; }
    RenderSurfaceBase* GetColorSurface(int index) const { return m_ColorSurfaces[index]; }
    RenderSurfaceBase* GetDepthSurface() const { return m_DepthSurface; }

    // The pixel rectangle in the target, clipped to it.
    Rectf GetScreenViewportRect(bool ignoreOrigin = false) const;
    Rectf GetPixelRect() const { return GetScreenViewportRect(); }
    bool CanRender() const;
    // The path the camera renders with on this device.
    int GetRenderingPath() const;
    // Whether the camera renders into HDR buffers on this device.
    bool GetHDR() const;

    // ---- space conversions ----
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* success = nullptr);
    Vector3f ScreenToWorldPoint(const Vector3f& point);
    Vector3f WorldToViewportPoint(const Vector3f& point);
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point);
    Vector3f ViewportToCameraPoint(const Vector3f& point);
    Ray ScreenPointToRay(float x, float y);
    float GetFarPlaneWorldWidth();

    // Copies the other camera's settings, transform and layer; HDR and the
    // non-oblique projection stay; registration is untouched.
    void CopyFrom(Camera& other);

private:
    void CheckHDRSupport();
    void RecomputeAspectIfImplicit();
    Vector3f GetCameraPosition();

    // Serialized.
    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    float m_NearClip;
    float m_FarClip;
    float m_FieldOfView;
    bool m_Orthographic;
    float m_OrthographicSize;
    float m_Depth;
    uint32_t m_CullingMask;
    int32_t m_RenderingPath;
    PPtr<RenderTexture> m_TargetTexture;
    uint32_t m_TargetDisplay;
    bool m_HDR;
    bool m_OcclusionCulling;
    float m_StereoConvergence;
    float m_StereoSeparation;

    // Derived.
    Matrix4x4f m_WorldToCamera;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldToClip;
    Matrix4x4f m_NonObliqueProjection;
    bool m_DirtyWorldToCamera = true;
    bool m_DirtyProjection = true;
    bool m_DirtyWorldToClip = true;
    bool m_ImplicitWorldToCamera = true;
    bool m_ImplicitProjection = true;
    bool m_ImplicitNonObliqueProjection = true;
    bool m_ImplicitAspect = true;
    float m_Aspect = 1.0f;
    RenderSurfaceBase* m_ColorSurfaces[4] = {};
    int m_ColorSurfaceCount = 1;
    RenderSurfaceBase* m_DepthSurface = nullptr;
    // The surfaces are the screen's: the camera follows whichever back
    // buffer the device has when it renders (the shell may switch them).
    bool m_UsesBackBuffer = true;
    RenderTexture* m_CurrentTarget = nullptr;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;
    int32_t m_EventMask = -1;
    Vector3f m_Velocity{0, 0, 0};
    Vector3f m_LastPosition{0, 0, 0};
    float m_LayerCullDistances[32] = {};
    bool m_LayerCullSpherical = false;
    int32_t m_TransparencySortMode = 0;
    int32_t m_DepthTextureMode = 0;
    bool m_HDRInUse = false;
    bool m_IsRendering = false;
    bool m_IsCulling = false;
    RenderPathLoop* m_RenderLoop = nullptr;
    IntermediateRendererList* m_IntermediateRenderers = nullptr;

    friend void RenderCameraBody(Camera& camera, CameraCullingOutput& output, int flags);
    void RenderReal(CameraCullingOutput& output, int flags);
};

// Rounds each edge to the nearest pixel; a negative far edge becomes 0.
RectInt RoundRectToPixels(const Rectf& rect);
// The rectangle cut to the bounds (never a negative size).
Rectf ClipRect(const Rectf& rect, const Rectf& bounds);
// World point to screen point (x, y in pixels of the viewport, z the distance
// along the camera's forward axis); false when the point is on the camera plane.
bool CameraProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& viewport, Vector3f& out);
bool CameraUnProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& viewport, Vector3f& out);
