#include "Runtime/Rendering/Camera.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/RenderPathLoop.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"

#include <algorithm>
#include <cmath>

namespace
{
Camera::CullFunction g_CullFunction = nullptr;
Camera::RenderFunction g_RenderFunction = nullptr;

// The layer mask as stored: one word inside its own record.
struct BitField
{
    static const char* GetTypeString() { return "BitField"; }
    uint32_t m_Bits;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
    }
};

// The viewport rectangle is stored with its record version.
struct StoredRect
{
    static const char* GetTypeString() { return Rectf::kTypeName; }
    Rectf& rect;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        rect.Transfer(transfer);
    }
};

constexpr int kMetaFlagEditorColor = 2048;

void HandleTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->MarkViewDirty();
}

bool DeviceSupportsDefaultHDRFormat()
{
    if (!IsGfxDevice())
        return false;
    const int format = GetGfxDevice().GetDefaultHDRRTFormat();
    return format >= 0 && format < kRTFormatCount && gGraphicsCaps.renderTextureFormatSupported[format];
}

// Temporary render textures of size 0 take the current camera's pixel size.
bool CurrentCameraPixelSize(int& width, int& height)
{
    const CameraRegistry* registry = GetCameraRegistryPointer();
    const Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    const RectInt rect = RoundRectToPixels(camera->GetScreenViewportRect());
    width = rect.width;
    height = rect.height;
    return true;
}

int QualityAntiAliasing()
{
    const QualitySettings* quality = GetQualitySettingsPointer();
    return quality != nullptr ? quality->GetCurrentLevel().antiAliasing : 0;
}
} // namespace

Camera::Camera(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    m_WorldToCamera.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldToClip.SetIdentity();
    m_NonObliqueProjection.SetIdentity();
    m_RenderLoop = new RenderPathLoop(*this);
    m_IntermediateRenderers = new IntermediateRendererList();
    if (IsGfxDevice())
    {
        m_ColorSurfaces[0] = GetGfxDevice().GetBackBufferColorSurface();
        m_DepthSurface = GetGfxDevice().GetBackBufferDepthSurface();
    }
    Reset();
}

Camera::~Camera()
{
    delete m_IntermediateRenderers;
    delete m_RenderLoop;
}

IntermediateRendererList& GetCameraIntermediateRenderers(Camera& camera)
{
    return camera.GetIntermediateRenderers();
}

void Camera::SetLayerCullDistances(const float distances[32])
{
    std::copy(distances, distances + 32, m_LayerCullDistances);
}

void Camera::InitializeClass()
{
    CreateCameraRegistry();
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                              kMessageParameterInt);
    RegisterRenamedField("Camera", "is ortho graphic", "orthographic");
    SetCurrentCameraPixelRectQuery(&CurrentCameraPixelSize);
}

void Camera::CleanupClass()
{
    SetCurrentCameraPixelRectQuery(nullptr);
    DestroyCameraRegistry();
}

// Null keeps (or puts back) the real culling or rendering.
void Camera::SetRenderFunctions(CullFunction cull, RenderFunction render)
{
    g_CullFunction = cull;
    g_RenderFunction = render;
}

void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kCameraClearSkybox;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf(0, 0, 1, 1);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_Orthographic = false;
    m_OrthographicSize = 5.0f;
    m_Depth = 0.0f;
    m_CullingMask = 0xFFFFFFFFu;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_TargetTexture = PPtr<RenderTexture>();
    m_TargetDisplay = 0;
    m_HDR = false;
    m_OcclusionCulling = true;
    m_StereoConvergence = 10.0f;
    m_StereoSeparation = 0.022f;
    m_Aspect = 1.0f;
    m_TransparencySortMode = 0;
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 2);
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // A loaded camera may have a new depth or target: sort it again.
    if ((awakeMode & 1) == 0 && IsAddedToManager())
    {
        GetCameraRegistry().RemoveCamera(this);
        GetCameraRegistry().AddCamera(this);
    }
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = true;
    RecomputeAspectIfImplicit();
    if (m_HDR)
        CheckHDRSupport();
}

void Camera::AddToManager()
{
    GetCameraRegistry().AddCamera(this);
    RecomputeAspectIfImplicit();
    m_LastPosition = GetCameraPosition();
    m_Velocity = Vector3f(0, 0, 0);
    // The shell has the main display only.
    const uint32_t displayCount = 1;
    if (m_TargetDisplay >= displayCount)
        SetEnabled(false);
}

void Camera::RemoveFromManager()
{
    GetCameraRegistry().RemoveCamera(this);
}

void Camera::CullForRegistry(CameraCullingOutput& output)
{
    if (g_CullFunction != nullptr)
    {
        if (CanRender())
            g_CullFunction(*this, output);
        return;
    }
    CullScene(m_OcclusionCulling ? kCullLightsAndCasters | kCullWithOcclusion : kCullLightsAndCasters,
              nullptr, "", output);
}

void Camera::Cull(Shader* replacementShader, const std::string& replacementTag, CameraCullingOutput& output)
{
    const int flags =
        kCullEvenIfDisabled | kCullLightsAndCasters | (m_OcclusionCulling ? kCullWithOcclusion : 0);
    CullScene(flags, replacementShader, replacementTag, output);
}

void Camera::Render(CameraCullingOutput& output, int flags)
{
    if (g_RenderFunction != nullptr)
    {
        if (!CanRender())
            return;
        GetCameraRegistry().SetCurrentCamera(this);
        g_RenderFunction(*this, output, flags);
        m_CurrentTarget = GetTargetTexture();
        return;
    }
    RenderReal(output, flags);
}

// ---- settings ----

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    RecomputeAspectIfImplicit();
}

void Camera::SetNear(float value)
{
    m_NearClip = value;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetFar(float value)
{
    m_FarClip = value;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetFov(float value)
{
    m_FieldOfView = value;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetOrthographic(bool value)
{
    m_Orthographic = value;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    // The registry keeps cameras sorted by depth.
    if (IsAddedToManager())
    {
        GetCameraRegistry().RemoveCamera(this);
        GetCameraRegistry().AddCamera(this);
    }
}

// ---- aspect and matrices ----

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::ResetAspect()
{
    const Rectf r = GetScreenViewportRect();
    m_Aspect = r.height == 0.0f ? 1.0f : r.width / r.height;
    m_ImplicitAspect = true;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::RecomputeAspectIfImplicit()
{
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::MarkViewDirty()
{
    m_DirtyWorldToCamera = m_DirtyWorldToClip = true;
}

Vector3f Camera::GetCameraPosition()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix()
{
    if (m_DirtyWorldToCamera && m_ImplicitWorldToCamera)
    {
        Velmo::GameObject* go = GetGameObjectPtr();
        Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
        Vector3f position(0, 0, 0);
        Quaternionf rotation = Quaternionf::Identity();
        if (transform != nullptr)
            transform->GetPositionAndRotation(position, rotation);
        // Camera space looks down -z; the transform's scale is ignored.
        Matrix4x4f inverse;
        inverse.SetInversePositionRotation(position, rotation);
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        m_WorldToCamera = flip * inverse;
        m_DirtyWorldToCamera = false;
    }
    return m_WorldToCamera;
}

Matrix4x4f Camera::GetCameraToWorldMatrix()
{
    Matrix4x4f result;
    GetWorldToCameraMatrix().InvertGeneral(result);
    return result;
}

Matrix4x4f Camera::GetImplicitProjectionMatrix(float nearPlane, float farPlane) const
{
    Matrix4x4f result;
    if (m_Orthographic)
        result.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize,
                        m_OrthographicSize, nearPlane, farPlane);
    else
        result.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
    return result;
}

const Matrix4x4f& Camera::GetProjectionMatrix()
{
    if (m_DirtyProjection && m_ImplicitProjection)
    {
        m_Projection = GetImplicitProjectionMatrix(m_NearClip, m_FarClip);
        m_DirtyProjection = false;
    }
    return m_Projection;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix()
{
    if (m_DirtyWorldToClip)
    {
        m_WorldToClip = GetProjectionMatrix() * GetWorldToCameraMatrix();
        m_DirtyWorldToClip = false;
    }
    return m_WorldToClip;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_ImplicitProjection = false;
    m_DirtyWorldToClip = true;
    // An oblique near plane puts x and y terms into the third row; the
    // skybox needs the projection without them.
    if (matrix.Get(2, 0) == 0.0f && matrix.Get(2, 1) == 0.0f)
    {
        m_NonObliqueProjection = matrix;
        m_ImplicitNonObliqueProjection = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = true;
    m_ImplicitNonObliqueProjection = true;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

Matrix4x4f Camera::GetSkyboxProjectionMatrix(float nearPlane) const
{
    if (m_ImplicitNonObliqueProjection)
        return GetImplicitProjectionMatrix(nearPlane, m_FarClip);
    const Matrix4x4f& p = m_NonObliqueProjection;
    const float n = m_NearClip;
    const float s = nearPlane / n;
    const float w = s * (2.0f * n / p.Get(0, 0));
    const float h = s * (2.0f * n / p.Get(1, 1));
    const float left = w * ((p.Get(0, 2) + 1.0f) * 0.5f - 1.0f);
    const float right = w * (p.Get(0, 2) + 1.0f) * 0.5f;
    const float bottom = h * ((p.Get(1, 2) + 1.0f) * 0.5f - 1.0f);
    const float top = h * (p.Get(1, 2) + 1.0f) * 0.5f;
    Matrix4x4f result;
    result.SetFrustum(left, right, top, bottom, nearPlane, m_FarClip);
    return result;
}

// ---- target ----

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture.Dereference();
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    if (texture != nullptr)
    {
        color = texture->GetColorSurface();
        depth = texture->GetDepthSurface();
    }
    else if (IsGfxDevice())
    {
        color = GetGfxDevice().GetBackBufferColorSurface();
        depth = GetGfxDevice().GetBackBufferDepthSurface();
    }
    SetTargetBuffers(texture, 1, &color, depth);
}

void Camera::SetTargetBuffers(RenderTexture* texture, int colorCount, RenderSurfaceBase* const* colors,
                              RenderSurfaceBase* depth)
{
    colorCount = std::clamp(colorCount, 0, 4);
    const bool sameTexture =
        m_TargetTexture.GetInstanceID() == (texture != nullptr ? texture->GetInstanceID() : 0);
    if (sameTexture)
    {
        bool sameSurfaces = colorCount == m_ColorSurfaceCount && depth == m_DepthSurface;
        for (int i = 0; sameSurfaces && i < colorCount; ++i)
            sameSurfaces = colors[i] == m_ColorSurfaces[i];
        if (texture != nullptr || sameSurfaces)
            return;
    }
    CameraRegistry& registry = GetCameraRegistry();
    const bool wasCurrent = registry.GetCurrentCameraID() == GetInstanceID();
    const bool drewToScreen = GetTargetTexture() == nullptr;

    m_TargetTexture = PPtr<RenderTexture>(texture);
    m_UsesBackBuffer =
        texture == nullptr && (colorCount == 0 || colors[0] == nullptr ||
                               (IsGfxDevice() && colors[0] == GetGfxDevice().GetBackBufferColorSurface()));
    for (int i = 0; i < 4; ++i)
        m_ColorSurfaces[i] = i < colorCount ? colors[i] : nullptr;
    m_ColorSurfaceCount = colorCount;
    m_DepthSurface = depth;
    RecomputeAspectIfImplicit();

    if (IsAddedToManager())
    {
        registry.RemoveCamera(this);
        registry.AddCamera(this);
        if (wasCurrent && !drewToScreen && texture != nullptr)
            registry.SetCurrentCamera(this);
    }
}

Rectf Camera::GetScreenViewportRect(bool ignoreOrigin) const
{
    Rectf target(0, 0, 0, 0);
    if (RenderTexture* texture = GetTargetTexture())
    {
        target.width = float(texture->GetWidth());
        target.height = float(texture->GetHeight());
    }
    else if (!m_UsesBackBuffer && m_ColorSurfaces[0] != nullptr)
    {
        // An explicit surface set through SetTargetBuffers.
        target.width = float(m_ColorSurfaces[0]->width);
        target.height = float(m_ColorSurfaces[0]->height);
    }
    else if (const CameraRegistry* registry = GetCameraRegistryPointer())
    {
        target = registry->GetWindowRect();
        if (ignoreOrigin)
            target.x = target.y = 0;
    }
    const Rectf& n = m_NormalizedViewPortRect;
    const Rectf rect(target.x + n.x * target.width, target.y + n.y * target.height, n.width * target.width,
                     n.height * target.height);
    return ClipRect(rect, target);
}

bool Camera::CanRender() const
{
    const Rectf& n = m_NormalizedViewPortRect;
    if (n.width <= 0.00001f || n.height <= 0.00001f)
        return false;
    if (n.x >= 1.0f || n.x + n.width <= 0.0f || n.y >= 1.0f || n.y + n.height <= 0.0f)
        return false;
    if (m_FarClip <= m_NearClip)
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 0.000001f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 0.000001f;
}

int Camera::GetRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        const PlayerSettings* settings = GetPlayerSettingsPointer();
        path = settings != nullptr ? settings->m_RenderingPath : kRenderPathForward;
    }
    if (path == kRenderPathDeferredLighting &&
        (!gGraphicsCaps.hasDeferredLighting || m_Orthographic || !gGraphicsCaps.hasRenderToTexture))
        path = kRenderPathForward;
    if (path == kRenderPathForward && gGraphicsCaps.shaderLevel < 20)
        path = kRenderPathVertexLit;
    return path;
}

bool Camera::GetHDR() const
{
    if (!m_HDR || !DeviceSupportsDefaultHDRFormat())
        return false;
    return QualityAntiAliasing() == 0 || GetRenderingPath() == kRenderPathDeferredLighting;
}

void Camera::CheckHDRSupport()
{
    if (QualityAntiAliasing() > 0 && GetRenderingPath() == kRenderPathForward)
        WarningStringObject(
            "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This "
            "camera will render without HDR buffers. Disable Antialiasing in the Quality settings "
            "if you want to use HDR.",
            GetInstanceID());
    if (!DeviceSupportsDefaultHDRFormat())
        WarningStringObject("HDR RenderTexture format is not supported on this platform. This camera will "
                            "render without HDR buffers.",
                            GetInstanceID());
}

void Camera::CopyFrom(Camera& other)
{
    Velmo::GameObject* go = GetGameObjectPtr();
    Velmo::GameObject* otherGo = other.GetGameObjectPtr();
    if (go != nullptr && otherGo != nullptr)
    {
        Transform* transform = go->GetTransform();
        Transform* otherTransform = otherGo->GetTransform();
        if (transform != nullptr && otherTransform != nullptr)
        {
            transform->SetLocalScale(otherTransform->GetLocalScale());
            transform->SetPosition(otherTransform->GetPosition());
            transform->SetRotation(Normalize(otherTransform->GetRotation()));
        }
        go->SetLayer(int(otherGo->GetLayer()));
    }
    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    m_WorldToCamera = other.m_WorldToCamera;
    m_Projection = other.m_Projection;
    m_WorldToClip = other.m_WorldToClip;
    m_DirtyWorldToCamera = other.m_DirtyWorldToCamera;
    m_DirtyProjection = other.m_DirtyProjection;
    m_DirtyWorldToClip = other.m_DirtyWorldToClip;
    m_ImplicitWorldToCamera = other.m_ImplicitWorldToCamera;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTarget = other.m_CurrentTarget;
    for (int i = 0; i < 4; ++i)
        m_ColorSurfaces[i] = other.m_ColorSurfaces[i];
    m_ColorSurfaceCount = other.m_ColorSurfaceCount;
    m_DepthSurface = other.m_DepthSurface;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_StereoSeparation = other.m_StereoSeparation;
    m_StereoConvergence = other.m_StereoConvergence;
    m_TargetDisplay = other.m_TargetDisplay;
    m_RenderingPath = other.m_RenderingPath;
    std::copy(std::begin(other.m_LayerCullDistances), std::end(other.m_LayerCullDistances),
              std::begin(m_LayerCullDistances));
    m_TransparencySortMode = other.m_TransparencySortMode;
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_OcclusionCulling = other.m_OcclusionCulling;
    m_ImplicitProjection = other.m_ImplicitProjection;
}

template <class TransferFunction> void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", kMetaFlagEditorColor);
    transfer.TransferWithTypeString(m_BackGroundColor, "m_BackGroundColor", ColorRGBAf::kTypeName,
                                    kMetaFlagEditorColor);
    StoredRect rect{m_NormalizedViewPortRect};
    transfer.Transfer(rect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", kMetaFlagEditorColor);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    BitField mask{m_CullingMask};
    transfer.Transfer(mask, "m_CullingMask");
    if constexpr (TransferFunction::IsReading())
        m_CullingMask = mask.m_Bits;
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Camera)

VELMO_CLASS_PREREGISTRATION(Camera,
                            Camera::PreRegister(&Camera::InitializeClass, nullptr, &Camera::CleanupClass))
