// A camera's render: its target, viewport, matrices and built-in shader
// values, its clear, and the render path between OnPreRender and
// OnPostRender.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/CameraRenderHooks.h"
#include "Runtime/Rendering/Culling.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/FlareManager.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderPathLoop.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/ReplacementRenderLoop.h"
#include "Runtime/Rendering/Skybox.h"
#include "Runtime/Scripting/RenderObjectList.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
int BuiltinVector(const char* name)
{
    // The index stays -1 if the lookup writes nothing to it.
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

// A camera without a game object gets no message, and the render simply goes on.
void SendToGameObject(Camera& camera, const ScriptMessageId& message)
{
    if (Velmo::GameObject* go = camera.GetGameObjectPtr())
    {
        MessageData data;
        go->SendMessage(message, data);
    }
}

// Camera rectangles are bottom-up, as OpenGL ES viewports are; only a
// device whose targets are top-down turns them over.
RectInt FlipRectForRenderTarget(GfxDevice& device, const RectInt& rect)
{
    if (device.GetRenderer() != kGfxRendererMetal || GetActiveRenderTexture() != nullptr)
        return rect;
    // With a target 100 high, a rectangle at y 10 of height 30 gives y1 = 90 and y2 = 60, so it
    // becomes y 60, height 30. One at y 80 of height 40 gives 20 and -20, and is cut to y 0,
    // height 20.
    const int height = device.GetCurrentTargetHeight();
    const int y1 = height - rect.y;
    const int y2 = y1 - rect.height;
    RectInt out = rect;
    out.y = std::max(0, std::min(y1, y2));
    out.height = std::max(y1, y2) - out.y;
    return out;
}

// The quality level asks for multisampling and the device has it: the
// device resolves the camera's image itself.
bool UsesMultisampling()
{
    const QualitySettings* quality = GetQualitySettings();
    return gGraphicsCaps.gles.hasMultiSample && quality != nullptr &&
           quality->GetCurrentLevel().antiAliasing > 1;
}

// What GrabPasses grab while a camera renders: its image so far, copied
// into temporaries bound to the grab textures' global properties. The
// temporaries go back to the pool when the camera's render ends.
class CameraGrabSource : public Vexil::GrabPassCamera
{
public:
    // Lives on RenderReal's stack, so it holds the camera by reference and must be uninstalled
    // before it goes out of scope.
    explicit CameraGrabSource(Camera& camera) : m_Camera(camera) {}
    ~CameraGrabSource()
    {
        TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
        for (const Grab& grab : m_Grabs)
            if (pool != nullptr)
                pool->ReleaseTemporary(grab.texture);
    }

    void GetPixelRect(float rect[4]) const override
    {
        // Inside a render texture the grab covers the whole texture.
        if (const RenderTexture* active = GetActiveRenderTexture())
        {
            rect[0] = rect[1] = 0.0f;
            rect[2] = float(active->GetWidth());
            rect[3] = float(active->GetHeight());
            return;
        }
        const Rectf viewport = m_Camera.GetScreenViewportRect();
        rect[0] = viewport.x;
        rect[1] = viewport.y;
        rect[2] = viewport.width;
        rect[3] = viewport.height;
    }
    // Copies the sixteen floats in the matrix's own storage order.
    void GetProjectionMatrix(float out[16]) const override
    {
        const float* m = m_Camera.GetProjectionMatrix().GetPtr();
        std::copy(m, m + 16, out);
    }
    bool IsHDR() const override { return m_Camera.GetHDR(); }
    // Binds the named grab texture, copying the image only when asked to or when this name has no
    // texture yet. With grab false and an earlier texture under the same name, that texture is
    // bound again without a new copy. Returns false when there is no pool, no device or no
    // temporary.
    bool GrabInto(int grabTextureName, bool grab, int width, int height) override
    {
        TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
        if (pool == nullptr || !IsGfxDevice())
            return false;
        auto it = std::find_if(m_Grabs.begin(), m_Grabs.end(),
                               [grabTextureName](const Grab& g) { return g.name == grabTextureName; });
        RenderTexture* texture = it != m_Grabs.end() ? it->texture : nullptr;
        if (grab || texture == nullptr)
        {
            // A new grab of the same name replaces the earlier one.
            if (texture != nullptr)
                pool->ReleaseTemporary(texture);
            GfxDevice& device = GetGfxDevice();
            // An HDR camera's grab needs an HDR format too, or values above one would be lost in
            // the copy.
            const int format = IsHDR() ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat();
            texture = pool->GetTemporary(width, height, 2, format, 0, 0, 1);
            if (it != m_Grabs.end())
                it->texture = texture;
            else
                m_Grabs.push_back({grabTextureName, texture});
            if (texture == nullptr)
                return false;
            // The copy reads the surface being drawn to, so the device is told first that its
            // contents are still needed.
            device.MarkRestoreExpected(device.GetActiveRenderColorSurface(0));
            const RectInt rect = RoundRectToPixels(m_Camera.GetViewportRectInTarget());
            // The copied area is limited to the texture's size, as the caller's width and height
            // may be smaller than the camera's rectangle.
            texture->GrabScreenPixels(rect.x, rect.y, std::min(rect.width, texture->GetWidth()),
                                      std::min(rect.height, texture->GetHeight()));
            texture->SetFlipY(false);
        }
        texture->SetFilterMode(1);
        SetGlobalShaderTexture(texture, FastPropertyName::GetName(FastPropertyName(grabTextureName)));
        return true;
    }

private:
    struct Grab
    {
        int name;
        RenderTexture* texture;
    };
    Camera& m_Camera;
    std::vector<Grab> m_Grabs;
};

// The grab source of the camera render under way, if any.
Vexil::GrabPassCamera* g_InstalledGrabSource = nullptr;

float ClampTime(float value)
{
    // The lower bound also keeps the reciprocals in SetCameraShaderProps finite: a delta of 0
    // becomes 0.005, whose inverse is 200.
    return std::clamp(value, 0.005f, 0.2f);
}
} // namespace

ColorRGBAf GetRenderSettingsAmbientLight()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetAmbientLight() : ColorRGBAf(0, 0, 0, 0);
}

Rectf Camera::GetViewportRectInTarget() const
{
    // Drawing straight to the screen or to the camera's own texture uses the camera's viewport. An
    // image filter intermediate holds only this camera's image, so there the whole texture is
    // used.
    if (m_CurrentTarget == nullptr || m_CurrentTarget == GetTargetTexture())
        return GetScreenViewportRect();
    return Rectf(0, 0, float(m_CurrentTarget->GetWidth()), float(m_CurrentTarget->GetHeight()));
}

// Chooses where the camera draws and loads its viewport, matrices and shader values. The flags
// decide how much happens: without kRenderToTarget no surface is bound, so a call with 0 only
// refreshes the camera's state and leaves the active target alone. RenderDepthTextures relies on
// that, as does RenderOnDemand when it hands back to the previous camera.
void Camera::SetupRender(int flags)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    m_HDRInUse = GetHDR();
    const bool forcedIntermediate = NeedsForcedIntermediate();
    RenderTexture* targetTexture = GetTargetTexture();
    // Stays 1 for the deferred path, even when the target texture asks for more samples.
    int antiAliasing = 1;
    if (targetTexture != nullptr && gGraphicsCaps.gles.hasMultiSample &&
        GetRenderingPath() != kRenderPathDeferredLighting)
        antiAliasing = targetTexture->GetAntiAliasing();
    ImageFilters& filters = m_RenderLoop->GetImageFilters();
    if (flags & kRenderPrepareImageFilters)
        filters.Prepare(forcedIntermediate, m_HDRInUse, antiAliasing);
    // Recomputed on each call, since the image moves between intermediates as filter passes run.
    // It remains null when the camera draws directly to the back buffer.
    m_CurrentTarget = nullptr;
    if (!UsesBackBufferDirectly(forcedIntermediate))
    {
        if (flags & kRenderTakeFilterTarget)
        {
            // Where the image is: before any filter pass ran (the opaque
            // pass going back to its target after drawing shadow maps), that
            // is the first intermediate.
            m_CurrentTarget = filters.GetCurrentTarget();
            if (m_CurrentTarget == nullptr)
                m_CurrentTarget = filters.GetFirstTarget();
        }
        else
        {
            m_CurrentTarget = filters.GetFirstTarget();
            // A camera that does not clear its colour draws over what its
            // texture already holds.
            if (m_CurrentTarget != nullptr && targetTexture != nullptr &&
                (m_ClearFlags == kCameraClearDepth || m_ClearFlags == kCameraClearNothing))
            {
                Blit(targetTexture, m_CurrentTarget);
                // The copy carries colour only. A pooled intermediate's depth
                // holds whatever it last held (or nothing defined when new),
                // which would hide every object of a camera that clears
                // nothing: start it at the far plane.
                if (m_ClearFlags == kCameraClearNothing && m_CurrentTarget->GetDepthSurface() != nullptr)
                {
                    SetActiveRenderTexture(m_CurrentTarget, 0, -1, 0);
                    const float none[4] = {0, 0, 0, 0};
                    GraphicsHelper::Clear(kGfxClearDepth | kGfxClearStencil, none, 1.0f, 0);
                }
            }
        }
    }
    // With no intermediate the camera draws into its own texture. If it has none, this stays null,
    // which below means the camera's surfaces or the back buffer.
    if (m_CurrentTarget == nullptr)
        m_CurrentTarget = targetTexture;

    CameraRegistry& registry = GetCameraRegistry();
    const RectInt pixels = RoundRectToPixels(GetScreenViewportRect());
    const int viewport[4] = {pixels.x, pixels.y, pixels.width, pixels.height};
    // The registry keeps the screen viewport even when the image goes to an intermediate with a
    // different rectangle.
    registry.SetCurrentViewport(viewport);

    if (flags & kRenderToTarget)
    {
        RenderTexture* target =
            AreRenderTexturesSupported() ? EnsureRenderTextureCreated(m_CurrentTarget) : nullptr;
        // Stored back because the texture may not have been created. A null then sends the surface
        // choice below, and GetViewportRectInTarget, to the branch without a texture.
        m_CurrentTarget = target;
        RenderSurfaceBase* colors[4] = {};
        RenderSurfaceBase* depth = nullptr;
        int count = 1;
        if (target != nullptr)
        {
            colors[0] = target->GetColorSurface();
            depth = target->GetDepthSurface();
        }
        else
        {
            // Without a texture, the surfaces set on the camera are used, at least one and no more
            // than the array's four slots. If the camera is on the back buffer or its first
            // surface is missing, the back buffer's colour and depth replace them as a single
            // target.
            count = std::max(1, m_ColorSurfaceCount);
            for (int i = 0; i < count && i < 4; ++i)
                colors[i] = m_ColorSurfaces[i];
            depth = m_DepthSurface;
            if (m_UsesBackBuffer || colors[0] == nullptr)
            {
                colors[0] = device.GetBackBufferColorSurface();
                depth = device.GetBackBufferDepthSurface();
                count = 1;
            }
        }
        SetRenderTargets(count, colors, depth, target, 0, -1, 1);
        // The device viewport is set here only for display 0.
        if (m_TargetDisplay == 0)
        {
            RectInt rect;
            if (colors[0] != nullptr && colors[0]->backBuffer)
                rect = RectInt{viewport[0], viewport[1], viewport[2], viewport[3]};
            else
                rect = RoundRectToPixels(GetViewportRectInTarget());
            // The turn-over depends on the active target and its height, so it has to come after
            // SetRenderTargets.
            rect = FlipRectForRenderTarget(device, rect);
            device.SetViewport(rect.x, rect.y, rect.width, rect.height);
        }
    }
    // Both matrices must be on the device before SetCameraShaderProps, which reads them back to
    // build the clip planes.
    device.SetProjectionMatrix(GetProjectionMatrix().GetPtr());
    device.SetViewMatrix(GetWorldToCameraMatrix().GetPtr());
    SetCameraShaderProps();
}

// Tells whether the camera must draw into a texture even if it could use the screen. The deferred
// path always does. Otherwise multisampling rules it out, and without multisampling only filters
// that run after the opaque pass require it.
bool Camera::NeedsForcedIntermediate() const
{
    if (GetRenderingPath() == kRenderPathDeferredLighting)
        return true;
    if (UsesMultisampling())
        return false;
    return m_RenderLoop->GetImageFilters().HasAfterOpaqueFilters();
}

// True only for a camera with no target texture whose first surface is the back buffer. Even then,
// a camera that clears to a skybox or solid colour goes through the intermediate unless
// multisampling is on. One that clears depth or nothing draws directly, over the picture already
// on screen.
bool Camera::UsesBackBufferDirectly(bool forcedIntermediate) const
{
    if (forcedIntermediate || GetTargetTexture() != nullptr)
        return false;
    if (m_ColorSurfaces[0] == nullptr || !m_ColorSurfaces[0]->backBuffer)
        return false;
    return UsesMultisampling() ||
           (m_ClearFlags != kCameraClearSkybox && m_ClearFlags != kCameraClearSolidColor);
}

// Runs the filters after the opaque pass or at the end of the render, writing to the given target.
// A camera that drew directly to the back buffer has no texture for the filters to read, so its
// pixels are copied into one first.
void Camera::RenderImageFilters(RenderTexture* target, bool afterOpaque)
{
    ImageFilters& filters = m_RenderLoop->GetImageFilters();
    const bool forced = NeedsForcedIntermediate();
    const bool anyFilters = filters.HasAfterOpaqueFilters() || filters.HasFilters();
    // After-opaque filters without multisampling force an intermediate, so nothing is grabbed.
    // With multisampling the same camera may draw to the back buffer and does need the grab.
    const bool grab = anyFilters && UsesBackBufferDirectly(forced);
    if (grab)
    {
        RenderTexture* grabTarget =
            afterOpaque ? filters.GetFirstTarget() : filters.GetSourceTarget(forced, true);
        if (grabTarget != nullptr && IsGfxDevice())
        {
            // The grab reads what the camera drew: its contents must survive.
            GfxDevice& device = GetGfxDevice();
            device.MarkRestoreExpected(device.GetActiveRenderColorSurface(0));
            const RectInt rect = RoundRectToPixels(GetScreenViewportRect());
            grabTarget->GrabScreenPixels(rect.x, rect.y, std::min(rect.width, grabTarget->GetWidth()),
                                         std::min(rect.height, grabTarget->GetHeight()));
            grabTarget->SetFlipY(false);
        }
    }
    filters.Render(target, forced, afterOpaque, grab, m_HDRInUse);
    // Later opaque or transparent drawing must continue where the filters left the image. After a
    // grab the camera goes on drawing to the back buffer, so its target stays as it was.
    if (!grab && afterOpaque)
        m_CurrentTarget = filters.GetCurrentTarget();
}

// Fills the built-in shader values from the device's current matrices, the clock and the clip
// distances. Call it only after this camera's projection and view are on the device, as
// SetupRender does.
void Camera::SetCameraShaderProps()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const Vector3f position = GetCameraPosition();
    // The name lookups run once, on the first call, and the indices are reused for all cameras.
    static const int kCameraPos = BuiltinVector("_WorldSpaceCameraPos");
    static const int kProjectionParams = BuiltinVector("_ProjectionParams");
    static const int kScreenParams = BuiltinVector("_ScreenParams");
    static const int kZBufferParams = BuiltinVector("_ZBufferParams");
    static const int kTime = BuiltinVector("_Time");
    static const int kSinTime = BuiltinVector("_SinTime");
    static const int kCosTime = BuiltinVector("_CosTime");
    static const int kPiTime = BuiltinVector("_PiTime");
    static const int kDeltaTime = BuiltinVector("velmo_DeltaTime");
    static const int kColorSpaceGrey = BuiltinVector("velmo_ColorSpaceGrey");
    static const int kClipPlanes0 = BuiltinVector("velmo_CameraWorldClipPlanes0");
    values.SetVector(kCameraPos, position.x, position.y, position.z, 0.0f);
    // Camera space without scale: the camera looks down its +z.
    Matrix4x4f cameraToWorld;
    Matrix4x4f worldToCamera;
    // Without a transform the two camera-space matrices keep whatever values they had before.
    if (Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransform() : nullptr)
    {
        cameraToWorld = transform->GetLocalToWorldMatrixNoScale();
        worldToCamera = transform->GetWorldToLocalMatrixNoScale();
        values.SetMatrix(kShaderMatWorldToCamera, worldToCamera.GetPtr());
        values.SetMatrix(kShaderMatCameraToWorld, cameraToWorld.GetPtr());
    }

    float projection[16], view[16];
    device.GetDeviceProjectionMatrix(projection);
    device.GetViewMatrix(view);
    Matrix4x4f p, v;
    p.CopyFromArray(projection);
    v.CopyFromArray(view);
    Plane planes[6];
    // The planes come from projection times view, so they are in world space and take six
    // consecutive vectors, starting at kClipPlanes0.
    ExtractProjectionPlanes(p * v, planes);
    for (int i = 0; i < 6; ++i)
        values.SetVector(kClipPlanes0 + i, planes[i].normal.x, planes[i].normal.y, planes[i].normal.z,
                         planes[i].distance);

    const TimeManager* time = GetTimeManager();
    const float t = time != nullptr ? float(time->GetCurTime()) : 0.0f;
    const float dt = ClampTime(time != nullptr ? time->GetDeltaTime() : 0.0f);
    const float sdt = ClampTime(time != nullptr ? time->GetSmoothDeltaTime() : 0.0f);
    const float pi = 3.1415927f;
    // At t = 10 this gives 0.5, 10, 20 and 30. The sine and cosine vectors below use t / 8, t / 4,
    // t / 2 and t instead.
    values.SetVector(kTime, t / 20.0f, t, 2.0f * t, 3.0f * t);
    values.SetVector(kSinTime, std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    values.SetVector(kCosTime, std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    values.SetVector(kPiTime, std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi),
                     std::fmod(4.0f * t, pi));
    values.SetVector(kDeltaTime, dt, 1.0f / dt, sdt, 1.0f / sdt);

    float n = m_NearClip, f = m_FarClip;
    // A projection set by hand may not match the camera's clip fields, so near and far are worked
    // out from the matrix itself. If any of the tested off-diagonal terms is non-zero, the fields
    // are used as they are.
    if (!m_ImplicitProjection)
    {
        const Matrix4x4f& m = m_Projection;
        if (m.Get(0, 1) == 0 && m.Get(0, 2) == 0 && m.Get(1, 0) == 0 && m.Get(1, 2) == 0 &&
            m.Get(2, 0) == 0 && m.Get(2, 1) == 0)
        {
            const Vector3f r3(m.Get(2, 0), m.Get(2, 1), m.Get(2, 2));
            const Vector3f r4(m.Get(3, 0), m.Get(3, 1), m.Get(3, 2));
            // For a perspective matrix with near 1 and far 3, row 2 ends in -2, -3 and row 3 in
            // -1, 0. Then plus is 3 and minus is 1, so n = 3 / 3 = 1 and f = 3 / 1 = 3. A zero
            // length is skipped to avoid dividing by it.
            const float plus = Magnitude(r4 + r3), minus = Magnitude(r4 - r3);
            if (plus > 0.0f)
                n = -(m.Get(3, 3) + m.Get(2, 3)) / plus;
            if (minus > 0.0f)
                f = (m.Get(3, 3) - m.Get(2, 3)) / minus;
        }
    }
    // The first component is -1 when the device inverts the projection, so shaders can undo the
    // vertical flip.
    values.SetVector(kProjectionParams, device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, n, f, 1.0f / f);
    const Rectf pixelRect = GetScreenViewportRect(true);
    const float w = pixelRect.width, h = pixelRect.height;
    // A width of 100 gives 1.01 in the third component, so a shader can subtract 1 to get the size
    // of a pixel without dividing.
    values.SetVector(kScreenParams, w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h);
    const float r = f / n;
    // With near 1 and far 3 the vector is -2, 3, -2/3 and 1. For a depth d from 0 at the near
    // plane to 1 at the far plane, 1 / (x * d + y) then runs from 1/3 to 1, the distance as a
    // fraction of far.
    values.SetVector(kZBufferParams, 1.0f - r, r, (1.0f - r) / f, r / f);
    // In colour space 1, where Clear also converts its colour to linear, the grey is about 0.214
    // instead of 0.5. The fourth component is 0.5 in both.
    const float grey = GetActiveColorSpace() == 1 ? std::pow(0.52606636f, 2.4f) : 0.5f;
    values.SetVector(kColorSpaceGrey, grey, grey, grey, 0.5f);
}

void Camera::Clear(bool colorOnly)
{
    if (!IsGfxDevice())
        return;
    int mask;
    switch (m_ClearFlags)
    {
    case kCameraClearDepth:
        mask = kGfxClearDepth | kGfxClearStencil;
        break;
    case kCameraClearNothing:
        mask = 0;
        break;
    // A skybox camera clears colour as well, so a solid background is there before the sky is
    // drawn.
    default:
        mask = kGfxClearAll;
        break;
    }
    // A depth-only camera has no colour bit, so colorOnly leaves it with nothing to clear and the
    // method returns below.
    if (colorOnly)
        mask &= kGfxClearColor;
    if (mask == 0)
        return;
    ColorRGBAf color = m_BackGroundColor;
    // Alpha is not a colour intensity and is passed on unconverted.
    if (GetActiveColorSpace() == 1)
        color = ColorRGBAf(GammaToLinearChannel(color.r), GammaToLinearChannel(color.g),
                           GammaToLinearChannel(color.b), color.a);
    GfxDevice& device = GetGfxDevice();
    const RectInt rect = FlipRectForRenderTarget(device, RoundRectToPixels(GetViewportRectInTarget()));
    // A clear is bounded by the scissor, not by the viewport. Without this, a camera covering part
    // of the target would wipe the other cameras' pixels. It is switched off again afterwards so
    // that later draws are not cut.
    device.SetScissorRect(rect.x, rect.y, rect.width, rect.height);
    const float values[4] = {color.r, color.g, color.b, color.a};
    GraphicsHelper::Clear(mask, values, 1.0f, 0);
    device.DisableScissor();
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags == kCameraClearSkybox)
        RenderCameraSkybox(*this);
}

namespace
{
// Null until SetCameraGUILayerHook is called. RenderReal runs it after the image filters, so what
// it draws is not filtered.
void (*g_GUILayerHook)(Camera& camera) = nullptr;

Shader* SupportedShaderNamed(const char* name)
{
    Shader* shader = FindShaderByName(name);
    return shader != nullptr && shader->IsSupported() ? shader : nullptr;
}

// Takes the pointer by reference and nulls it, so a second release of the same member does
// nothing.
void ReleaseToPool(RenderTexture*& texture)
{
    if (texture == nullptr)
        return;
    if (TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool())
        pool->ReleaseTemporary(texture);
    texture = nullptr;
}
} // namespace

Shader* Camera::GetDepthTextureShader()
{
    return SupportedShaderNamed("Hidden/Camera-DepthTexture");
}

Shader* Camera::GetDepthNormalsTextureShader()
{
    return SupportedShaderNamed("Hidden/Camera-DepthNormalTexture");
}

// Draws the culled objects again with replacement shaders to make the depth textures the camera
// asks for. Bit 1 of the mode is depth and bit 2 is depth with normals. It also decides the soft
// particle keyword, which is switched off first so that an earlier camera's choice does not carry
// over.
void Camera::RenderDepthTextures(CameraCullingOutput& output)
{
    static const int softParticles = GetShaderKeywordIndex("SOFTPARTICLES_ON");
    const QualitySettings* quality = GetQualitySettingsPointer();
    const bool soft = quality != nullptr && quality->GetCurrentLevel().softParticles;
    const bool deferred = GetRenderingPath() == kRenderPathDeferredLighting;
    g_GlobalShaderKeywords &= ~ShaderKeywordBit(softParticles);
    if (soft && deferred)
        g_GlobalShaderKeywords |= ShaderKeywordBit(softParticles);
    int mode = m_DepthTextureMode;
    if (deferred)
    {
        // The deferred path makes its own depth where the device renders
        // depth into textures.
        if (gGraphicsCaps.hasNativeDepthTexture)
            mode &= ~1;
        else
            mode |= 1;
        mode &= ~2;
    }
    if (mode == 0 || !IsGfxDevice() || gGraphicsCaps.shaderLevel < 20 || !AreRenderTexturesSupported() ||
        !gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth])
        return;
    // Outside the deferred path soft particles need the depth texture made here, so the keyword
    // waits until the device checks have passed.
    if ((mode & 1) && soft)
        g_GlobalShaderKeywords |= ShaderKeywordBit(softParticles);
    if (!CanRender())
        return;
    struct Slot
    {
        int bit;
        RenderTexture** texture;
        int format;
        Shader* shader;
        float clear[4];
        const char* property;
    };
    // Each slot's shader is looked up only if its bit is set. The depth slot clears to 1 so that
    // pixels no object covers read as far away.
    const Slot slots[2] = {
        {1,
         &m_DepthTexture,
         kRTFormatDepth,
         (mode & 1) ? GetDepthTextureShader() : nullptr,
         {1, 1, 1, 1},
         "_CameraDepthTexture"},
        {2,
         &m_DepthNormalsTexture,
         0,
         (mode & 2) ? GetDepthNormalsTextureShader() : nullptr,
         {0.5f, 0.5f, 1, 1},
         "_CameraDepthNormalsTexture"},
    };
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    for (const Slot& slot : slots)
    {
        if (!(mode & slot.bit) || slot.shader == nullptr || pool == nullptr)
            continue;
        // A texture left from an earlier render goes back to the pool before its pointer is
        // overwritten.
        ReleaseToPool(*slot.texture);
        RenderTexture* texture = pool->GetTemporary(-1, -1, 1, slot.format, 0, 1, 1);
        if (texture == nullptr)
            continue;
        *slot.texture = texture;
        texture->SetFilterMode(0);
        texture->ApplySettings();
        SetActiveRenderTexture(texture, 0, -1, 0);
        GraphicsHelper::Clear(kGfxClearAll, slot.clear, 1.0f, 0);
        // With flags 0 this loads the camera's matrices and shader values but binds no target, so
        // the nodes are drawn into the texture made active above.
        SetupRender(0);
        RenderReplacementNodes(output.visibleNodes, slot.shader, "RenderType");
        GetGfxDevice().SetNormalizationAndWinding(false, false);
        SetGlobalShaderTexture(texture, slot.property);
    }
    const int renderer = GetGfxDevice().GetRenderer();
    // On these renderers the camera's own target is made active again straight away, using the
    // target that SetupRender worked out.
    if ((renderer == 8 || renderer == 10 || renderer == 11) && (mode & 3) != 0)
        SetActiveRenderTexture(m_CurrentTarget, 0, -1, 0);
}

void SetCameraGUILayerHook(void (*hook)(Camera& camera))
{
    g_GUILayerHook = hook;
}

bool HasCameraGUILayerHook()
{
    return g_GUILayerHook != nullptr;
}

// Runs one whole camera render from a finished culling result: depth textures, target setup, the
// render path between the script messages, filters, GUI layer and release of temporaries. Invalid
// culling output or a camera that cannot render returns before any state changes.
void Camera::RenderReal(CameraCullingOutput& output, int flags)
{
    if (!CanRender() || !output.valid)
        return;
    // A script could render this camera again from one of its own messages. That would overwrite
    // the targets and temporaries of the render under way, so it is refused.
    if (m_IsRendering)
    {
        WarningStringObject(
            "Attempting to render from a camera that is currently rendering. Create a copy of "
            "the camera (Camear.CopyFrom) if you wish to do this.",
            GetInstanceID());
        return;
    }
    m_IsRendering = true;
    const Vector3f position = GetCameraPosition();
    const TimeManager* time = GetTimeManager();
    // A zero delta, as when time is paused, gives a velocity of 0 rather than a division by zero.
    // Moving 0.5 units in 0.02 seconds gives 25 units per second.
    const float inverseDelta =
        time != nullptr && time->GetDeltaTime() > 0.0f ? 1.0f / time->GetDeltaTime() : 0.0f;
    m_Velocity = (position - m_LastPosition) * inverseDelta;
    m_LastPosition = position;
    GetCameraRegistry().SetCurrentCamera(this);
    // Must come before the full setup, because drawing the depth textures changes the active
    // target and calls SetupRender(0).
    RenderDepthTextures(output);
    SetupRender(flags | kRenderPrepareImageFilters);
    // GrabPasses drawn by this render grab this camera's image (a camera
    // rendered inside another's render hands the grab source back after).
    CameraGrabSource grabSource(*this);
    Vexil::GrabPassCamera* previousGrabSource = g_InstalledGrabSource;
    g_InstalledGrabSource = &grabSource;
    Vexil::SetGrabPassCamera(&grabSource);

    // The culled nodes stay in place while the camera draws: renderers that
    // scripts remove meanwhile leave when the camera's render ends.
    RendererScene& scene = GetRendererScene();
    scene.SetPreventAddRemoveRenderer(true);
    // Replacement renders send no script messages, and further down they also skip flares,
    // OnRenderObject and the GUI layer.
    if (!(flags & kRenderReplacement))
        SendToGameObject(*this, kOnPreRender);
    // OnPreRender may have disabled or broken the camera.
    if (CanRender())
        m_RenderLoop->Dispatch(GetRenderingPath(), output, false);
    scene.SetPreventAddRemoveRenderer(false);
    if (!(flags & kRenderReplacement))
    {
        SendToGameObject(*this, kOnPostRender);
        RenderFlaresForCamera(*this);
        InvokeOnRenderObject();
    }
    if (IsGfxDevice())
        GetGfxDevice().SetNormalizationAndWinding(false, false);

    // A camera disabled by its own scripts during the render skips filters and GUI, unless it was
    // rendered on demand, where being disabled does not matter.
    if ((flags & kRenderOnDemand) || GetEnabled())
    {
        RenderImageFilters(GetTargetTexture(), false);
        if (!(flags & kRenderReplacement) && g_GUILayerHook != nullptr)
            g_GUILayerHook(*this);
    }
    // Restored while grabSource still exists. Its destructor returns the grabbed textures to the
    // pool on leaving this method.
    g_InstalledGrabSource = previousGrabSource;
    Vexil::SetGrabPassCamera(previousGrabSource);
    // The intermediate goes back with the temporaries below, so the member must stop pointing to
    // it.
    m_CurrentTarget = GetTargetTexture();
    m_IsRendering = false;
    if (!(flags & kRenderKeepIntermediates))
        m_IntermediateRenderers->Clear(0);
    m_RenderLoop->ReleaseTemporaries();
    ReleaseToPool(m_DepthTexture);
    ReleaseToPool(m_DepthNormalsTexture);
}

// Renders the camera at once, outside the per-frame passes and possibly in the middle of another
// camera's render. It therefore saves the device state and current camera, culls and renders, then
// puts them back unless kRenderNoStateSave is given.
void Camera::RenderOnDemand(int flags, Shader* replacementShader, const std::string& replacementTag)
{
    if (!IsGfxDevice())
        return;
    Renderer::UpdateQueuedRenderers();
    GfxDevice& device = GetGfxDevice();
    CameraRegistry& registry = GetCameraRegistry();
    // Kept as an identifier because scripts may destroy that camera during this render. Resolving
    // it later then gives null instead of a stale pointer.
    const int32_t savedCamera = registry.GetCurrentCameraID();
    int savedViewport[4];
    device.GetViewport(savedViewport);
    RenderTexture* savedTarget = GetActiveRenderTexture();
    float world[16], view[16], projection[16];
    device.GetWorldMatrix(world);
    device.GetViewMatrix(view);
    device.GetProjectionMatrix(projection);

    registry.SetCurrentCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();
    // Canvases for this render alone: camera canvases placed, the UI
    // rebuilt, world canvases and this camera's own submitted to it.
    const PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    if (hooks.CanvasPrepareCameraCanvases != nullptr)
        hooks.CanvasPrepareCameraCanvases();
    if (hooks.CanvasSendWillRender != nullptr)
        hooks.CanvasSendWillRender();
    if (hooks.CanvasRenderForCamera != nullptr)
        hooks.CanvasRenderForCamera(this);
    CameraCullingOutput output;
    Cull(replacementShader, replacementTag, output);
    // Only the call that opened the frame may close it. Inside a running frame, ending it here
    // would cut off the outer render.
    const bool began = !device.IsInsideFrame();
    if (began)
        device.BeginFrame();
    if (device.IsValidState())
        Render(output, flags | (replacementShader != nullptr ? kRenderOnDemand | kRenderReplacement
                                                             : kRenderOnDemand));
    if (!(flags & kRenderNoStateSave))
    {
        Camera* previous = PPtr<Camera>::FromInstanceID(savedCamera).Dereference();
        registry.SetCurrentCamera(previous);
        // Reloads the previous camera's shader values and registry viewport. It also sets that
        // camera's matrices on the device, so the saved ones have to be written back after it.
        if (previous != nullptr && previous != this)
            previous->SetupRender(0);
        SetActiveRenderTexture(savedTarget, 0, -1, 0);
        device.SetViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
    }
    if (began)
        device.EndFrame();
    // Carries out the renderer removals that were held back while this camera culled and drew.
    GetRendererScene().EndCameraRender();
}
