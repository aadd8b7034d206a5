// Camera motion blur.
#include "Managed/Effects/CameraMotionBlur.h"

#include "Managed/Effects/EffectAttributes.h"
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/SystemInfo.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

using Effects::CameraMotionBlur;

namespace
{
// The names set every frame.
Effects::EffectProperty s_InvViewProj("_InvViewProj");
// Last frame's matrix by itself; the combined one below also includes the inverse of the current
// matrix, which spares the shader a multiplication per pixel.
Effects::EffectProperty s_PrevViewProj("_PrevViewProj");
Effects::EffectProperty s_ToPrevViewProjCombined("_ToPrevViewProjCombined");
Effects::EffectProperty s_MaxVelocity("_MaxVelocity");
// Receives the same number as _MaxVelocity on the main material; the DX11 material is given only
// this one of the two.
Effects::EffectProperty s_MaxRadiusOrKInPaper("_MaxRadiusOrKInPaper");
Effects::EffectProperty s_MinVelocity("_MinVelocity");
Effects::EffectProperty s_VelocityScale("_VelocityScale");
Effects::EffectProperty s_Jitter("_Jitter");
Effects::EffectProperty s_NoiseTex("_NoiseTex");
Effects::EffectProperty s_VelTex("_VelTex");
Effects::EffectProperty s_NeighbourMaxTex("_NeighbourMaxTex");
Effects::EffectProperty s_TileTexDebug("_TileTexDebug");
// Written only for the CameraMotion filter, which describes the whole screen's blur with one
// vector instead of a velocity buffer.
Effects::EffectProperty s_BlurDirectionPacked("_BlurDirectionPacked");
Effects::EffectProperty s_DisplayVelocityScale("_DisplayVelocityScale");
Effects::EffectProperty s_SoftZDistance("_SoftZDistance");
} // namespace

// Upper limit of the blur radius for the filters that do not run on the DX11 material. It must
// stay at least 1, because the limited radius becomes the divisor for the tile counts.
int32_t CameraMotionBlur::MAX_RADIUS = 10;

// The slash in the name marks the enumeration as nested in CameraMotionBlur. LocalBlur has no
// branch of its own in OnRenderImage and ends in the last else, which draws with pass 5.
NABRIX_DEFINE_ENUM(Effects::MotionBlurFilter, Effects::kEffectsAssembly, "",
                   "CameraMotionBlur/MotionBlurFilter")
{
    b.Value("CameraMotion", 0);
    b.Value("LocalBlur", 1);
    b.Value("Reconstruction", 2);
    b.Value("ReconstructionDX11", 3);
    b.Value("ReconstructionDisc", 4);
}

// The strings are the names the runtime knows the members by, so renaming a C++ member must leave
// its string alone. CalculateViewProjectionOf is not registered: it is an internal helper reached
// through CalculateViewProjection and OnRenderImage.
NABRIX_DEFINE_CLASS(CameraMotionBlur, Effects::PostEffectsBase, Effects::kEffectsAssembly, "",
                    "CameraMotionBlur")
{
    using C = CameraMotionBlur;
    // Not serialized, so the limit comes from the code and not from saved component data.
    b.StaticField("MAX_RADIUS", &C::MAX_RADIUS, nabrix::kFieldAttrNotSerialized);
    b.Field<&C::filterType>("filterType");
    b.Field<&C::preview>("preview");
    b.Field<&C::previewScale>("previewScale");
    b.Field<&C::movementScale>("movementScale");
    b.Field<&C::rotationScale>("rotationScale");
    b.Field<&C::maxVelocity>("maxVelocity");
    b.Field<&C::minVelocity>("minVelocity");
    b.Field<&C::velocityScale>("velocityScale");
    b.Field<&C::softZDistance>("softZDistance");
    b.Field<&C::velocityDownsample>("velocityDownsample");
    b.Field<&C::excludeLayers>("excludeLayers");
    b.Field<&C::tmpCam>("tmpCam", nabrix::kFieldAttrPrivate);
    b.Field<&C::shader>("shader");
    b.Field<&C::dx11MotionBlurShader>("dx11MotionBlurShader");
    b.Field<&C::replacementClear>("replacementClear");
    b.Field<&C::motionBlurMaterial>("motionBlurMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::dx11MotionBlurMaterial>("dx11MotionBlurMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::noiseTexture>("noiseTexture");
    b.Field<&C::jitter>("jitter");
    b.Field<&C::showVelocity>("showVelocity");
    b.Field<&C::showVelocityScale>("showVelocityScale");
    b.Field<&C::currentViewProjMat>("currentViewProjMat", nabrix::kFieldAttrPrivate);
    b.Field<&C::prevViewProjMat>("prevViewProjMat", nabrix::kFieldAttrPrivate);
    b.Field<&C::prevFrameCount>("prevFrameCount", nabrix::kFieldAttrPrivate);
    b.Field<&C::wasActive>("wasActive", nabrix::kFieldAttrPrivate);
    b.Field<&C::prevFrameForward>("prevFrameForward", nabrix::kFieldAttrPrivate);
    b.Field<&C::prevFrameRight>("prevFrameRight", nabrix::kFieldAttrPrivate);
    b.Field<&C::prevFrameUp>("prevFrameUp", nabrix::kFieldAttrPrivate);
    b.Field<&C::prevFramePos>("prevFramePos", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Method<&C::CalculateViewProjection>("CalculateViewProjection");
    b.Override<&C::Start>("Start");
    b.Override<&C::OnEnable>("OnEnable");
    b.Method<&C::OnDisable>("OnDisable");
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Method<&C::Remember>("Remember");
    b.Method<&C::GetTmpCam>("GetTmpCam");
    b.Method<&C::StartFrame>("StartFrame");
    b.Method<&C::divRoundUp>("divRoundUp");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Camera/Camera Motion Blur">);
}

namespace Effects
{
using VelmoEngine::Mathf;
using VelmoEngine::RenderTextureFormat;
using VelmoEngine::Vector4;

// Runs the base constructor first so that the values set here are the ones that last. With these
// defaults movementScale 0 turns off the translation part of CameraMotion, and an empty
// excludeLayers mask means no helper camera is made. The matrices are placeholders until Start
// fills them.
void CameraMotionBlur::Ctor()
{
    PostEffectsBase::Ctor();
    filterType = MotionBlurFilter::Reconstruction;
    preview = false;
    previewScale = Vector3{1, 1, 1};
    movementScale = 0;
    rotationScale = 1;
    maxVelocity = 8;
    minVelocity = 0.1f;
    velocityScale = 0.375f;
    softZDistance = 0.005f;
    velocityDownsample = 1;
    excludeLayers.m_Mask = 0;
    jitter = 0.05f;
    showVelocity = false;
    showVelocityScale = 1;
    currentViewProjMat = Matrix4x4{};
    prevViewProjMat = Matrix4x4{};
    prevFrameCount = 0;
    wasActive = false;
    prevFrameForward = Vector3{0, 0, 1};
    prevFrameRight = Vector3{1, 0, 0};
    prevFrameUp = Vector3{0, 1, 0};
    prevFramePos = Vector3{0, 0, 0};
}

// Looks up the camera itself; OnRenderImage already has it and calls the helper below directly.
void CameraMotionBlur::CalculateViewProjection()
{
    auto camera = OwnCamera();
    CalculateViewProjectionOf(camera.Get());
}

// Stores projection times view, so a world position is taken into view space first and projected
// second. The preview branch of OnRenderImage builds its matrix with the same
// GetGPUProjectionMatrix arguments, and the two must stay alike or their difference would show up
// as motion.
void CameraMotionBlur::CalculateViewProjectionOf(VelmoEngine::Camera* camera)
{
    const Matrix4x4 viewMat = nabrix::Checked(camera)->get_worldToCameraMatrix();
    const Matrix4x4 projMat = VelmoEngine::GL::GetGPUProjectionMatrix(camera->get_projectionMatrix(), true);
    currentViewProjMat = projMat * viewMat;
}

// The matrix has to be computed before Remember copies it, so that previous and current start out
// equal. Leaving wasActive false makes the first active OnRenderImage call Remember once more,
// with the camera where it is by then.
void CameraMotionBlur::Start()
{
    CallCheckResources();
    CalculateViewProjection();
    Remember();
    wasActive = false;
}

// Adds the depth bit to the flags already on the camera, so that modes requested by other effects
// survive.
void CameraMotionBlur::OnEnable()
{
    auto camera = OwnCamera();
    if (Exists(camera))
        camera->set_depthTextureMode(VelmoEngine::DepthTextureMode(
            int32_t(camera->get_depthTextureMode()) | int32_t(VelmoEngine::DepthTextureMode::Depth)));
}

// Drops what this component created itself. Nothing else is needed for a later restart:
// CheckResources asks for the materials again on the next render, and GetTmpCam rebuilds the
// camera when tmpCam no longer exists.
void CameraMotionBlur::OnDisable()
{
    DestroyAndForget(motionBlurMaterial);
    DestroyAndForget(dx11MotionBlurMaterial);
    DestroyAndForget(tmpCam);
}

// Called on each render, so a change of filterType at run time is picked up on the next image. The
// DX11 material is requested only when it is both supported and selected; otherwise it may be
// absent, and OnRenderImage then falls back to Reconstruction.
bool CameraMotionBlur::CheckResources()
{
    CallCheckSupport(true, true);
    motionBlurMaterial = CallCheckShaderAndCreateMaterial(shader, motionBlurMaterial);
    if (supportDX11 && filterType == MotionBlurFilter::ReconstructionDX11)
        dx11MotionBlurMaterial =
            CallCheckShaderAndCreateMaterial(dx11MotionBlurShader, dx11MotionBlurMaterial);
    return FinishCheck();
}

// Copies currentViewProjMat as it stands, so the matrix must be up to date before the call. The
// matrix serves the filters with a velocity buffer, while the axes and position serve
// CameraMotion.
void CameraMotionBlur::Remember()
{
    prevViewProjMat = currentViewProjMat;
    auto transform = get_transform();
    prevFrameForward = transform->get_forward();
    prevFrameRight = transform->get_right();
    prevFrameUp = transform->get_up();
    prevFramePos = transform->get_position();
}

// Returns a disabled camera that mirrors this one, creating it on first use and synchronising it
// again on each call.
VelmoEngine::Camera* CameraMotionBlur::GetTmpCam()
{
    auto camera = OwnCamera();
    if (!Exists(tmpCam))
    {
        const std::string name = "_" + ObjectText(camera->get_name()) + "_MotionBlurTmpCam";
        // Searches by name before creating, so an object left from earlier is reused instead of
        // duplicated. A camera called Main gives _Main_MotionBlurTmpCam.
        nabrix::Ref<VelmoEngine::GameObject> found = VelmoEngine::GameObject::Find(Text(name));
        if (!Exists(found))
        {
            found = nabrix::New<VelmoEngine::GameObject>(Text(name));
            found->AddComponent<VelmoEngine::Camera>();
        }
        tmpCam = found;
    }
    // Keeps the helper object out of saved scenes.
    tmpCam->set_hideFlags(VelmoEngine::HideFlags::DontSave);
    auto tmpTransform = tmpCam->get_transform();
    auto transform = camera->get_transform();
    tmpTransform->set_position(transform->get_position());
    tmpTransform->set_rotation(transform->get_rotation());
    tmpTransform->set_localScale(transform->get_localScale());
    nabrix::Ref<VelmoEngine::Camera> c = tmpTransform->GetComponent<VelmoEngine::Camera>();
    c->CopyFrom(camera);
    // These settings must follow CopyFrom, which would overwrite them. The camera stays disabled
    // because it renders only on an explicit call, and it clears nothing because its target
    // already holds the velocities written by pass 0.
    c->set_enabled(false);
    c->set_depthTextureMode(VelmoEngine::DepthTextureMode::None);
    c->set_clearFlags(VelmoEngine::CameraClearFlags::Nothing);
    return c;
}

// Moves the remembered position three quarters of the way to the current one, which shortens the
// movement that CameraMotion sees. Going from (0,0,4) to (0,0,8) gives (0,0,7), so a step of 4
// counts as 1.
void CameraMotionBlur::StartFrame()
{
    prevFramePos = Vector3::Slerp(prevFramePos, get_transform()->get_position(), 0.75f);
}

// Integer division rounded up, for x of zero or more and d above zero: 1921 by 2 gives 1922 / 2 =
// 961, so the odd last column still gets a texel.
int32_t CameraMotionBlur::divRoundUp(int32_t x, int32_t d)
{
    return (x + d - 1) / d;
}

// Apart from CameraMotion, the filters first render per-pixel velocities into a small buffer. The
// reconstruction filters then reduce it to the largest velocity per tile, spread that to
// neighbouring tiles, and blur the source with the result.
void CameraMotionBlur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    auto camera = OwnCamera();
    // Without a material or camera the image is passed on unchanged, since the destination must
    // still be filled.
    if (!CallCheckResources() || !Exists(motionBlurMaterial) || !Exists(camera))
    {
        Fx::Copy(source, destination);
        return;
    }
    nabrix::Checked(source);
    // Has to run before distanceVector is computed below, which reads the adjusted prevFramePos.
    if (filterType == MotionBlurFilter::CameraMotion)
        StartFrame();

    // A velocity needs two channels; the four-channel format is only the substitute where RGHalf
    // is not supported.
    const RenderTextureFormat rtFormat =
        VelmoEngine::SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::RGHalf)
            ? RenderTextureFormat::RGHalf
            : RenderTextureFormat::ARGBHalf;
    // A divisor below 1 counts as 1.
    const int32_t downsample = velocityDownsample < 1 ? 1 : velocityDownsample;
    nabrix::Ref<RenderTexture> velBuffer =
        Fx::Temporary(divRoundUp(source->get_width(), downsample),
                      divRoundUp(source->get_height(), downsample), 0, rtFormat);
    // The limited value is written back to the public field, so a setting of 1 reads as 2
    // afterwards. The minimum also keeps the radius, truncated to an integer below, from becoming
    // a zero divisor.
    maxVelocity = Mathf::Max(2.0f, maxVelocity);
    float velocityRadius = maxVelocity;
    // DX11 was selected but its material does not exist. From here on the frame is treated as
    // Reconstruction, including the radius limit.
    const bool fallbackFromDX11 =
        filterType == MotionBlurFilter::ReconstructionDX11 && !Exists(dx11MotionBlurMaterial);
    if (filterType == MotionBlurFilter::Reconstruction || fallbackFromDX11 ||
        filterType == MotionBlurFilter::ReconstructionDisc)
    {
        maxVelocity = Mathf::Min(maxVelocity, float(MAX_RADIUS));
        velocityRadius = maxVelocity;
    }
    // One tile covers about one blur radius. With a buffer 1920 wide and a radius of 8 there are
    // 240 tiles.
    const int32_t tileWidth = divRoundUp(velBuffer->get_width(), int32_t(velocityRadius));
    const int32_t tileHeight = divRoundUp(velBuffer->get_height(), int32_t(velocityRadius));
    // The division is done in integers, so the result can fall below the radius: 1920 / 240 gives
    // 8, but a width of 1921 needs 241 tiles and gives 7.
    const float r = float(velBuffer->get_width() / tileWidth);

    nabrix::Ref<RenderTexture> tileMax = Fx::Temporary(tileWidth, tileHeight, 0, rtFormat);
    nabrix::Ref<RenderTexture> neighbourMax = Fx::Temporary(tileWidth, tileHeight, 0, rtFormat);
    // Point sampling keeps velocities of neighbouring texels or tiles from being averaged into
    // motions that no pixel has.
    velBuffer->set_filterMode(VelmoEngine::FilterMode::Point);
    tileMax->set_filterMode(VelmoEngine::FilterMode::Point);
    neighbourMax->set_filterMode(VelmoEngine::FilterMode::Point);
    if (Exists(noiseTexture))
        noiseTexture->set_filterMode(VelmoEngine::FilterMode::Point);
    // Samples that reach past the border repeat the edge instead of bringing in the opposite side
    // of the image.
    source->set_wrapMode(VelmoEngine::TextureWrapMode::Clamp);
    velBuffer->set_wrapMode(VelmoEngine::TextureWrapMode::Clamp);
    neighbourMax->set_wrapMode(VelmoEngine::TextureWrapMode::Clamp);
    tileMax->set_wrapMode(VelmoEngine::TextureWrapMode::Clamp);

    CalculateViewProjectionOf(camera.Get());
    const bool active = get_gameObject()->get_activeInHierarchy();
    // On the first image after being inactive the remembered state is stale. Replacing it with the
    // current one makes both matrices equal, so no streak appears across the gap.
    if (active && !wasActive)
        Remember();
    wasActive = active;

    // What both reconstruction materials sample with.
    const auto setSampling = [&](Material* material)
    {
        Fx::SetFloat(material, s_MinVelocity, minVelocity);
        Fx::SetFloat(material, s_VelocityScale, velocityScale);
        Fx::SetFloat(material, s_Jitter, jitter);
        Fx::SetTexture(material, s_NoiseTex, noiseTexture);
        Fx::SetTexture(material, s_VelTex, velBuffer);
        Fx::SetTexture(material, s_NeighbourMaxTex, neighbourMax);
    };
    // The inverse leads from the current clip space back to the world, and the previous matrix
    // leads from there to last frame's clip space. For a camera that stands still the product is
    // the identity, meaning no velocity.
    const Matrix4x4 invViewPrj = Matrix4x4::Inverse(currentViewProjMat);
    Fx::SetMatrix(motionBlurMaterial, s_InvViewProj, invViewPrj);
    Fx::SetMatrix(motionBlurMaterial, s_PrevViewProj, prevViewProjMat);
    Fx::SetMatrix(motionBlurMaterial, s_ToPrevViewProjCombined, prevViewProjMat * invViewPrj);
    Fx::SetFloat(motionBlurMaterial, s_MaxVelocity, r);
    Fx::SetFloat(motionBlurMaterial, s_MaxRadiusOrKInPaper, r);
    setSampling(motionBlurMaterial);
    Fx::SetTexture(motionBlurMaterial, s_TileTexDebug, tileMax);

    if (preview)
    {
        // Preview simulates motion by shifting last frame's view. The offset sits between
        // projection and view, so it acts along the camera's own axes; a previewScale of 1 moves
        // it by 0.3333. The assignments must come after the regular ones above in order to replace
        // them.
        const Matrix4x4 viewMat = camera->get_worldToCameraMatrix();
        Matrix4x4 offset = Matrix4x4::get_identity();
        offset.SetTRS(previewScale * 0.3333f, VelmoEngine::Quaternion::get_identity(), Vector3{1, 1, 1});
        const Matrix4x4 projMat =
            VelmoEngine::GL::GetGPUProjectionMatrix(camera->get_projectionMatrix(), true);
        prevViewProjMat = projMat * offset * viewMat;
        Fx::SetMatrix(motionBlurMaterial, s_PrevViewProj, prevViewProjMat);
        Fx::SetMatrix(motionBlurMaterial, s_ToPrevViewProjCombined, prevViewProjMat * invViewPrj);
    }

    if (filterType == MotionBlurFilter::CameraMotion)
    {
        auto transform = get_transform();
        Vector4 blurVector{0, 0, 0, 0};
        const float w = float(source->get_width());
        const float fov = camera->get_fieldOfView();
        // Is 1 for an upright camera and 0 when its up axis is horizontal. It divides the turning
        // of the forward axis between y and z below.
        const float upDot = Vector3::Dot(transform->get_up(), Vector3::get_up());
        Vector3 distanceVector = prevFramePos - transform->get_position();
        const float distMag = distanceVector.get_magnitude();
        const float forwardAngle = Vector3::Angle(transform->get_forward(), prevFrameForward);
        // Turns an angle into a distance in pixels through the field of view: 6 degrees at a field
        // of 60 and a width of 1920 give 6 / 60 * 1920 * 0.75 = 144.
        blurVector.x = rotationScale * Vector3::Angle(transform->get_up(), prevFrameUp) / fov * w * 0.75f;
        blurVector.y = rotationScale * upDot * forwardAngle / fov * w * 0.75f;
        blurVector.z = rotationScale * (1.0f - upDot) * forwardAngle / fov * w * 0.75f;
        // Skips the translation terms when the camera has not moved or movementScale is at its
        // default of 0; w then stays 0.
        if (distMag > kSmallestNormal && movementScale > kSmallestNormal)
        {
            // The vector points from the new position to the old one, so moving forward gives a
            // negative w.
            blurVector.w = movementScale * Vector3::Dot(transform->get_forward(), distanceVector) * w * 0.5f;
            blurVector.x += movementScale * Vector3::Dot(transform->get_up(), distanceVector) * w * 0.5f;
            blurVector.y += movementScale * Vector3::Dot(transform->get_right(), distanceVector) * w * 0.5f;
        }
        if (preview)
            blurVector = Vector4{previewScale.y, previewScale.x, 0, previewScale.z} * 0.5f * fov;
        // A preview vector has replaced the measured one entirely by now: with previewScale 1 and
        // a field of view of 60, x, y and w are each 30.
        Fx::SetVector(motionBlurMaterial, s_BlurDirectionPacked, blurVector);
    }
    else
    {
        // Pass 0 fills the velocity buffer and must precede the excluded layers, which are drawn
        // on top of it.
        Fx::Blit(source, velBuffer, motionBlurMaterial, 0);
        if (excludeLayers.m_Mask != 0)
        {
            VelmoEngine::Camera* cam = GetTmpCam();
            if (Exists(cam) && Exists(replacementClear) && replacementClear->get_isSupported())
            {
                // Draws only the excluded layers, with the replacement shader, straight into the
                // velocity buffer, so their pixels no longer carry just the camera's motion.
                cam->set_targetTexture(velBuffer);
                cam->set_cullingMask(excludeLayers.m_Mask);
                TraceLine("replacement " + Fx::SizeText(velBuffer));
                cam->RenderWithShader(replacementClear, Text(""));
            }
        }
    }

    // Must come after the material and blur vector are set, because Remember overwrites the
    // previous state they were taken from. The frame number limits this to once per frame even if
    // several images are rendered, and preview leaves the state alone.
    if (!preview && VelmoEngine::Time::get_frameCount() != prevFrameCount)
    {
        prevFrameCount = VelmoEngine::Time::get_frameCount();
        TraceLine("remember");
        Remember();
    }
    source->set_filterMode(VelmoEngine::FilterMode::Bilinear);

    // Shows the velocity buffer in place of the blurred image, so the tile passes are skipped.
    if (showVelocity)
    {
        Fx::SetFloat(motionBlurMaterial, s_DisplayVelocityScale, showVelocityScale);
        Fx::Blit(velBuffer, destination, motionBlurMaterial, 1);
    }
    else if (filterType == MotionBlurFilter::ReconstructionDX11 && !fallbackFromDX11)
    {
        // Each material keeps its own properties, so the values given to the main material must be
        // set again here. The passes of this shader are numbered separately, 0 to 2.
        setSampling(dx11MotionBlurMaterial);
        // The lower bound keeps the distance above zero; the default of 0.005 passes through
        // unchanged.
        Fx::SetFloat(dx11MotionBlurMaterial, s_SoftZDistance, Mathf::Max(0.00025f, softZDistance));
        Fx::SetFloat(dx11MotionBlurMaterial, s_MaxRadiusOrKInPaper, r);
        Fx::Blit(velBuffer, tileMax, dx11MotionBlurMaterial, 0);
        Fx::Blit(tileMax, neighbourMax, dx11MotionBlurMaterial, 1);
        Fx::Blit(source, destination, dx11MotionBlurMaterial, 2);
    }
    else if (filterType == MotionBlurFilter::Reconstruction || fallbackFromDX11)
    {
        Fx::SetFloat(motionBlurMaterial, s_SoftZDistance, Mathf::Max(0.00025f, softZDistance));
        // The order is fixed: each pass reads what the one before it wrote, and the last one
        // samples neighbourMax and velBuffer through the textures bound in setSampling.
        Fx::Blit(velBuffer, tileMax, motionBlurMaterial, 2);
        Fx::Blit(tileMax, neighbourMax, motionBlurMaterial, 3);
        Fx::Blit(source, destination, motionBlurMaterial, 4);
    }
    else if (filterType == MotionBlurFilter::CameraMotion)
        Fx::Blit(source, destination, motionBlurMaterial, 6);
    else if (filterType == MotionBlurFilter::ReconstructionDisc)
    {
        Fx::SetFloat(motionBlurMaterial, s_SoftZDistance, Mathf::Max(0.00025f, softZDistance));
        // Shares the two tile passes with Reconstruction and differs only in the final one, 7
        // instead of 4.
        Fx::Blit(velBuffer, tileMax, motionBlurMaterial, 2);
        Fx::Blit(tileMax, neighbourMax, motionBlurMaterial, 3);
        Fx::Blit(source, destination, motionBlurMaterial, 7);
    }
    else
        Fx::Blit(source, destination, motionBlurMaterial, 5);

    // All filter branches meet here, so each temporary buffer is given back exactly once per
    // image. A new early return after their creation would have to release them too.
    Fx::Release(velBuffer);
    Fx::Release(tileMax);
    Fx::Release(neighbourMax);
}
} // namespace Effects
