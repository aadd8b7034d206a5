// Global fog from the camera's depth texture, and sun shafts radiating from
// a sun on the screen, masked by the sky.
#include "Managed/Effects/EffectAttributes.h"
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/Effects/PostEffects.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Graphics.h"

#include <cmath>

using Effects::GlobalFog;
using Effects::SunShafts;

// These numbers double as shader pass indices: GlobalFog::OnRenderImage casts fogMode straight to
// the pass it draws with. Renumbering a value therefore selects a different pass, and a new mode
// needs a pass of the same number in the fog shader.
NABRIX_DEFINE_ENUM(Effects::FogMode, Effects::kEffectsAssembly, "", "FogMode")
{
    b.Value("AbsoluteYAndDistance", 0);
    b.Value("AbsoluteY", 1);
    b.Value("Distance", 2);
    b.Value("RelativeYAndDistance", 3);
}

// Maps to a divisor of the source size in SunShafts::OnRenderImage: Normal gives 2, High gives 1,
// and everything else, Low included, gives 4.
NABRIX_DEFINE_ENUM(Effects::SunShaftsResolution, Effects::kEffectsAssembly, "", "SunShaftsResolution")
{
    b.Value("Low", 0);
    b.Value("Normal", 1);
    b.Value("High", 2);
}

// Unlike FogMode, these values are not pass numbers. Screen composites with pass 0 and Add with
// pass 4, chosen by a comparison at the end of SunShafts::OnRenderImage.
NABRIX_DEFINE_ENUM(Effects::ShaftsScreenBlendMode, Effects::kEffectsAssembly, "", "ShaftsScreenBlendMode")
{
    b.Value("Screen", 0);
    b.Value("Add", 1);
}

// Registers the fog effect. The CAMERA_ fields are a per-frame copy of the camera's settings:
// OnRenderImage overwrites them before it uses them, so the constructor's values never reach the
// shader.
NABRIX_DEFINE_CLASS(GlobalFog, Effects::PostEffectsBase, Effects::kEffectsAssembly, "", "GlobalFog")
{
    using C = GlobalFog;
    b.Field<&C::fogMode>("fogMode");
    b.Field<&C::CAMERA_NEAR>("CAMERA_NEAR", nabrix::kFieldAttrPrivate);
    b.Field<&C::CAMERA_FAR>("CAMERA_FAR", nabrix::kFieldAttrPrivate);
    b.Field<&C::CAMERA_FOV>("CAMERA_FOV", nabrix::kFieldAttrPrivate);
    b.Field<&C::CAMERA_ASPECT_RATIO>("CAMERA_ASPECT_RATIO", nabrix::kFieldAttrPrivate);
    b.Field<&C::startDistance>("startDistance");
    b.Field<&C::globalDensity>("globalDensity");
    b.Field<&C::heightScale>("heightScale");
    b.Field<&C::height>("height");
    b.Field<&C::globalFogColor>("globalFogColor");
    b.Field<&C::fogShader>("fogShader");
    b.Field<&C::fogMaterial>("fogMaterial", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Method<&C::CustomGraphicsBlit>("CustomGraphicsBlit");
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Rendering/Global Fog">);
}

// Registers the shafts effect, which needs two materials: sunShaftsMaterial does the masking,
// blurring and compositing in separate passes, and simpleClearMaterial is used for drawing the
// border of the mask.
NABRIX_DEFINE_CLASS(SunShafts, Effects::PostEffectsBase, Effects::kEffectsAssembly, "", "SunShafts")
{
    using C = SunShafts;
    b.Field<&C::resolution>("resolution");
    b.Field<&C::screenBlendMode>("screenBlendMode");
    b.Field<&C::sunTransform>("sunTransform");
    b.Field<&C::radialBlurIterations>("radialBlurIterations");
    b.Field<&C::sunColor>("sunColor");
    b.Field<&C::sunShaftBlurRadius>("sunShaftBlurRadius");
    b.Field<&C::sunShaftIntensity>("sunShaftIntensity");
    b.Field<&C::useSkyBoxAlpha>("useSkyBoxAlpha");
    b.Field<&C::maxRadius>("maxRadius");
    b.Field<&C::useDepthTexture>("useDepthTexture");
    b.Field<&C::sunShaftsShader>("sunShaftsShader");
    b.Field<&C::sunShaftsMaterial>("sunShaftsMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::simpleClearShader>("simpleClearShader");
    b.Field<&C::simpleClearMaterial>("simpleClearMaterial", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Rendering/Sun Shafts">);
}

namespace Effects
{
using VelmoEngine::GL;
using VelmoEngine::Vector3;
using VelmoEngine::Vector4;

namespace
{
Vector3 Scaled(Vector3 v, float s)
{
    return Vector3{v.x * s, v.y * s, v.z * s};
}
Vector3 Sum(Vector3 a, Vector3 b)
{
    return Vector3{a.x + b.x, a.y + b.y, a.z + b.z};
}
Vector3 Difference(Vector3 a, Vector3 b)
{
    return Vector3{a.x - b.x, a.y - b.y, a.z - b.z};
}
// Packs a vector as a matrix row or shader vector with w = 0. The shader must not rely on w, even
// for the camera position, which is sent through here too.
Vector4 Row(Vector3 v)
{
    return Vector4{v.x, v.y, v.z, 0};
}
} // namespace

void GlobalFog::Ctor()
{
    PostEffectsBase::Ctor();
    fogMode = FogMode::AbsoluteYAndDistance;
    CAMERA_NEAR = 0.5f;
    CAMERA_FAR = 50;
    CAMERA_FOV = 60;
    CAMERA_ASPECT_RATIO = 1.333333f;
    startDistance = 200;
    globalDensity = 1;
    heightScale = 100;
    height = 0;
    globalFogColor = VelmoEngine::Color::get_gray();
}

// The support check comes first, then the material is created or reused from the field's present
// value, and FinishCheck gives the verdict that OnRenderImage acts on.
bool GlobalFog::CheckResources()
{
    CallCheckSupport(true);
    fogMaterial = CallCheckShaderAndCreateMaterial(fogShader, fogMaterial);
    return FinishCheck();
}

// Computes the world-space rays from the camera to the four far-plane corners and hands them to
// the shader with the fog settings. If the resources are not ready, the image is copied through,
// so the destination still gets written.
void GlobalFog::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CallCheckResources() || !Exists(fogMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    auto camera = OwnCamera();
    CAMERA_NEAR = camera->get_nearClipPlane();
    CAMERA_FAR = camera->get_farClipPlane();
    CAMERA_FOV = camera->get_fieldOfView();
    CAMERA_ASPECT_RATIO = camera->get_aspect();

    auto transform = camera->get_transform();
    const float fovWHalf = CAMERA_FOV * 0.5f;
    // The field of view is vertical and in degrees, so half of it is converted to radians. For 60
    // degrees t is tan(30°), about 0.577, which is half the height of the view at distance 1.
    const float t = std::tan(fovWHalf * 0.017453292f);
    // The three vectors span the near plane: forward reaches its centre, toTop goes from there to
    // the upper edge and toRight to the right edge, widened by the aspect ratio.
    const Vector3 toRight = Scaled(transform->get_right(), CAMERA_NEAR * t * CAMERA_ASPECT_RATIO);
    const Vector3 toTop = Scaled(transform->get_up(), CAMERA_NEAR * t);
    const Vector3 forward = Scaled(transform->get_forward(), CAMERA_NEAR);

    Vector3 topLeft = Sum(Difference(forward, toRight), toTop);
    // Stretches the near-corner distance to the far plane. With near 0.5, far 50, a 60 degree view
    // and aspect 1.333, the near corner is about 0.694 away, so scale is about 69.4. By symmetry
    // the four corners are equally far, so one scale serves them all. It must be taken before
    // topLeft is normalized.
    const float scale = topLeft.get_magnitude() * CAMERA_FAR / CAMERA_NEAR;
    topLeft = Scaled(topLeft.get_normalized(), scale);
    const Vector3 topRight = Scaled(Sum(Sum(forward, toRight), toTop).get_normalized(), scale);
    const Vector3 bottomRight = Scaled(Difference(Sum(forward, toRight), toTop).get_normalized(), scale);
    const Vector3 bottomLeft =
        Scaled(Difference(Difference(forward, toRight), toTop).get_normalized(), scale);

    VelmoEngine::Matrix4x4 corners = VelmoEngine::Matrix4x4::get_identity();
    // The row order is a contract with CustomGraphicsBlit, whose vertices carry these row numbers
    // in z: 0 top left, 1 top right, 2 bottom right, 3 bottom left. Change both together.
    corners.SetRow(0, Row(topLeft));
    corners.SetRow(1, Row(topRight));
    corners.SetRow(2, Row(bottomRight));
    corners.SetRow(3, Row(bottomLeft));
    Fx::SetMatrix(fogMaterial, "_FrustumCornersWS", corners);
    Fx::SetVector(fogMaterial, "_CameraWS", Row(transform->get_position()));
    // The shader gets the reciprocal of startDistance, and below that of heightScale, so both need
    // to be nonzero. The defaults 200 and 100 become 0.005 and 0.01.
    Fx::SetVector(fogMaterial, "_StartDistance", Vector4{1.0f / startDistance, scale - startDistance, 0, 0});
    Fx::SetVector(fogMaterial, "_Y", Vector4{height, 1.0f / heightScale, 0, 0});
    // Scales the setting down a hundredfold, so the default density of 1 reaches the shader as
    // 0.01.
    Fx::SetFloat(fogMaterial, "_GlobalDensity", globalDensity * 0.01f);
    Fx::SetColor(fogMaterial, "_FogColor", globalFogColor);
    CustomGraphicsBlit(source, destination, fogMaterial, int32_t(fogMode));
}

// Draws a full-screen quad by hand, because each vertex has to carry extra data that tells the
// shader which frustum corner it belongs to. The passed material must already hold its other
// parameters.
void GlobalFog::CustomGraphicsBlit(RenderTexture* source, RenderTexture* dest, Material* fxMaterial,
                                   int32_t passNr)
{
    Fx::SetActive(dest);
    Fx::SetTexture(fxMaterial, "_MainTex", source);
    GL::PushMatrix();
    // The orthographic projection lets the vertices be given in 0 to 1 screen coordinates. It
    // replaces the current matrices, hence the push before it and the pop at the end, which must
    // stay paired.
    GL::LoadOrtho();
    Fx::SetPass(fxMaterial, passNr);
    GL::Begin(GL::QUADS);
    GL::MultiTexCoord2(0, 0, 0);
    // Here z is a row index into _FrustumCornersWS rather than a depth. This vertex at (0, 0) is
    // the bottom left, row 3; the next ones are bottom right 2, top right 1 and top left 0.
    GL::Vertex3(0, 0, 3);
    GL::MultiTexCoord2(0, 1, 0);
    GL::Vertex3(1, 0, 2);
    GL::MultiTexCoord2(0, 1, 1);
    GL::Vertex3(1, 1, 1);
    GL::MultiTexCoord2(0, 0, 1);
    GL::Vertex3(0, 1, 0);
    Fx::EndQuads(1);
    GL::PopMatrix();
}

void SunShafts::Ctor()
{
    PostEffectsBase::Ctor();
    resolution = SunShaftsResolution::Normal;
    screenBlendMode = ShaftsScreenBlendMode::Screen;
    radialBlurIterations = 2;
    sunColor = VelmoEngine::Color::get_white();
    sunShaftBlurRadius = 2.5f;
    sunShaftIntensity = 1.15f;
    useSkyBoxAlpha = 0.75f;
    maxRadius = 0.75f;
    useDepthTexture = true;
}

// Depth support is requested only if useDepthTexture is set, since the other path builds its mask
// from a rendered skybox. Both materials are prepared before the verdict.
bool SunShafts::CheckResources()
{
    CallCheckSupport(useDepthTexture);
    sunShaftsMaterial = CallCheckShaderAndCreateMaterial(sunShaftsShader, sunShaftsMaterial);
    simpleClearMaterial = CallCheckShaderAndCreateMaterial(simpleClearShader, simpleClearMaterial);
    return FinishCheck();
}

// Works in three stages: a reduced-size mask of the light source, repeated radial blurs of that
// mask around the sun, and a composite over the full-size source. Temporary textures are released
// as soon as the next stage no longer reads them.
void SunShafts::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CallCheckResources() || !Exists(sunShaftsMaterial) || !Exists(simpleClearMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    auto camera = OwnCamera();
    // The depth flag is combined with the camera's present mode by a bitwise or, so modes
    // requested by other effects stay on.
    if (useDepthTexture)
        camera->set_depthTextureMode(VelmoEngine::DepthTextureMode(
            int32_t(camera->get_depthTextureMode()) | int32_t(VelmoEngine::DepthTextureMode::Depth)));

    int32_t divider = 4;
    if (resolution == SunShaftsResolution::Normal)
        divider = 2;
    else if (resolution == SunShaftsResolution::High)
        divider = 1;

    // Without a sun transform the shafts radiate from the screen centre. The z of 0 also passes
    // the later v.z >= 0 test, so they are still drawn.
    Vector3 v{0.5f, 0.5f, 0.0f};
    if (Exists(sunTransform))
        v = camera->WorldToViewportPoint(sunTransform->get_position());

    // Integer division drops any remainder: a 1920x1080 source gives 960x540 at Normal and 480x270
    // at Low.
    const int32_t rtW = source->get_width() / divider;
    const int32_t rtH = source->get_height() / divider;
    nabrix::Ref<RenderTexture> lrColorB = Fx::Temporary(rtW, rtH, 0);

    Fx::SetVector(sunShaftsMaterial, "_BlurRadius4", Vector4{sunShaftBlurRadius, sunShaftBlurRadius, 0, 0});
    Fx::SetVector(sunShaftsMaterial, "_SunPosition", Vector4{v.x, v.y, v.z, maxRadius});
    Fx::SetFloat(sunShaftsMaterial, "_NoSkyBoxMask", 1.0f - useSkyBoxAlpha);

    // Without depth, the skybox alone is drawn into a full-size buffer and pass 3 gets it beside
    // the source image. With depth, pass 2 makes the mask without that buffer.
    if (!useDepthTexture)
    {
        nabrix::Ref<RenderTexture> tmpBuffer = Fx::Temporary(source->get_width(), source->get_height(), 0);
        Fx::SetActive(tmpBuffer);
        GL::ClearWithSkybox(false, camera);
        Fx::SetTexture(sunShaftsMaterial, "_Skybox", tmpBuffer);
        Fx::Blit(source, lrColorB, sunShaftsMaterial, 3);
        Fx::Release(tmpBuffer);
    }
    else
    {
        Fx::Blit(source, lrColorB, sunShaftsMaterial, 2);
    }

    // Called virtually, so a derived override takes effect. It has to run before the blur loop,
    // which would otherwise spread the untouched edge pixels inwards.
    nabrix::CallVirtual<&PostEffectsBase::DrawBorder>(static_cast<PostEffectsBase*>(this), lrColorB.Get(),
                                                      simpleClearMaterial.Get());

    // The clamped count is written back to the field, so an out-of-range setting is changed for
    // good, not just for this frame.
    radialBlurIterations = VelmoEngine::Mathf::Clamp(radialBlurIterations, 1, 4);
    float ofs = sunShaftBlurRadius * (1.0f / 768.0f);
    Fx::SetVector(sunShaftsMaterial, "_BlurRadius4", Vector4{ofs, ofs, 0, 0});
    Fx::SetVector(sunShaftsMaterial, "_SunPosition", Vector4{v.x, v.y, v.z, maxRadius});

    // Each iteration blurs twice, from B to A and back to B, so the result always ends in
    // lrColorB. The offset set before a blit applies to that blit, and the one set last serves the
    // next iteration. With radius 2.5 and two iterations, the four blurs use about 0.0033, 0.0195,
    // 0.0391 and 0.0586.
    for (int32_t it = 0; it < radialBlurIterations; ++it)
    {
        nabrix::Ref<RenderTexture> lrColorA = Fx::Temporary(rtW, rtH, 0);
        Fx::Blit(lrColorB, lrColorA, sunShaftsMaterial, 1);
        Fx::Release(lrColorB);
        ofs = sunShaftBlurRadius * ((float(it) * 2.0f + 1.0f) * 6.0f) / 768.0f;
        Fx::SetVector(sunShaftsMaterial, "_BlurRadius4", Vector4{ofs, ofs, 0, 0});
        lrColorB = Fx::Temporary(rtW, rtH, 0);
        Fx::Blit(lrColorA, lrColorB, sunShaftsMaterial, 1);
        Fx::Release(lrColorA);
        ofs = sunShaftBlurRadius * ((float(it) * 2.0f + 2.0f) * 6.0f) / 768.0f;
        Fx::SetVector(sunShaftsMaterial, "_BlurRadius4", Vector4{ofs, ofs, 0, 0});
    }

    // A negative viewport z means the sun is behind the camera, where its projected x and y would
    // still look valid. A zero colour then removes the shafts, while the composite still runs and
    // fills the destination.
    if (v.z >= 0.0f)
        Fx::SetVector(sunShaftsMaterial, "_SunColor",
                      Vector4{sunColor.r, sunColor.g, sunColor.b, sunColor.a} * sunShaftIntensity);
    else
        Fx::SetVector(sunShaftsMaterial, "_SunColor", Vector4{0, 0, 0, 0});
    Fx::SetTexture(sunShaftsMaterial, "_ColorBuffer", lrColorB);
    Fx::Blit(source, destination, sunShaftsMaterial,
             screenBlendMode == ShaftsScreenBlendMode::Screen ? 0 : 4);
    // The blurred mask is read by the composite through _ColorBuffer, so it can be given back only
    // after that blit.
    Fx::Release(lrColorB);
}
} // namespace Effects
