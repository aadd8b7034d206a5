// Screen-space shadow blur: a directional light's shadows collected into a
// screen-sized texture, filtered with an eight-tap rotated disc whose radius
// follows the light's softness and the screen size.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Shadows.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"

#include <algorithm>

namespace
{
// Tap positions around the pixel, in texels at radius 1. They are scaled by the radius and the
// texel size before reaching the shader.
const float kTaps[8][2] = {{-0.957152f, -0.387798f}, {-0.799006f, 0.953368f},   {0.940856f, 0.726248f},
                           {0.59923f, -0.8810998f},  {-0.288248f, -0.8555254f}, {0.038728f, 0.890072f},
                           {0.9541f, -0.130284f},    {-0.455428f, 0.317178f}};

// Made once per run and kept; looked up again only while still missing.
InstanceID g_Plain = 0;
InstanceID g_Rotated = 0;

// An identifier is kept instead of a pointer, so a material that has been destroyed is noticed and
// made again. When the shader is not found, null is returned and the next call searches again.
Material* CachedMaterial(InstanceID& id, const char* shaderName)
{
    if (Material* material = PPtr<Material>::FromInstanceID(id).Dereference())
        return material;
    Shader* shader = FindShaderByName(shaderName);
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateWithShader(shader, 13);
    id = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

// Grows with the viewport's area relative to 640 by 480, held between 1 and 2: 800 by 600 gives
// 1.5625, while 1280 by 720 would give 3 and is held at 2.
float ScreenSpaceShadowBlurScale(float viewportWidth, float viewportHeight)
{
    return std::clamp((viewportWidth / 640.0f) * (viewportHeight / 480.0f), 1.0f, 2.0f);
}

// Returns the texture the caller should go on with. On success that is a new temporary and
// collected has gone back to the pool, so collected must be a pool texture and must not be used
// afterwards. On each early exit collected itself is returned, still held.
RenderTexture* BlurScreenSpaceShadowsWith(RenderTexture* collected, Material* rotated, Material* plain,
                                          float farClip, float softness, float softnessFade)
{
    if (collected == nullptr || !IsGfxDevice())
        return collected;
    Material* material = plain;
    // The rotated material is preferred when its shader is supported, with the softness reduced to
    // 80 percent; otherwise the plain one is used at full softness.
    if (rotated != nullptr && rotated->GetShader() != nullptr && rotated->GetShader()->IsSupported())
    {
        material = rotated;
        softness *= 0.8f;
    }
    // Without either shader there is nothing to draw with: the collected
    // shadows go on unfiltered.
    if (material == nullptr)
        return collected;
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (pool == nullptr)
        return collected;
    GfxDevice& device = GetGfxDevice();
    // Both values are divided by the far clip distance: with farClip 100 and softnessFade 1 they
    // are 0.002 and 0.04.
    if (Vexil::PropertySheet* global = GetGlobalPropertySheet())
        global->SetVectorXYZW(FastPropertyName::FromString("velmo_ShadowBlurParams"), 0.2f / farClip,
                              4.0f * softnessFade / farClip, 0, 0);
    collected->SetFilterMode(0);
    collected->ApplySettings();
    RenderTexture* target = pool->GetTemporary(-1, -1, 0, 0, 0, 1, 1);
    if (target == nullptr)
        return collected;
    SetActiveRenderTexture(target, 0, -1, 12);
    // Wireframe is switched off so that the quad fills the target instead of drawing its edges,
    // and the old setting is restored at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);

    const int* viewport = GetCameraRegistry().GetCurrentViewport();
    const float radius = softness * ScreenSpaceShadowBlurScale(float(viewport[2]), float(viewport[3]));

    // The three matrices are saved because the quad replaces them all; rendering that follows
    // relies on getting them back.
    float world[16], view[16], projection[16];
    device.GetWorldMatrix(world);
    device.GetViewMatrix(view);
    device.GetProjectionMatrix(projection);
    const float magenta[4] = {1, 0, 1, 0};
    GraphicsHelper::Clear(1, magenta, 1.0f, 0);
    Matrix4x4f identity, ortho;
    identity.SetIdentity();
    // Maps 0 to 1 onto the whole target in both directions, so the corners below serve as
    // positions and texture coordinates alike.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho.GetPtr());
    device.SetViewMatrix(identity.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());

    // The lower bound of 1 keeps a zero size from causing a division by zero.
    const float texelWidth = 1.0f / float(std::max(collected->GetWidth(), 1));
    const float texelHeight = 1.0f / float(std::max(collected->GetHeight(), 1));
    static const char* const kOffsets[8] = {"_BlurOffsets0", "_BlurOffsets1", "_BlurOffsets2",
                                            "_BlurOffsets3", "_BlurOffsets4", "_BlurOffsets5",
                                            "_BlurOffsets6", "_BlurOffsets7"};
    // With radius 2 and a 1000 by 500 texture, tap 0 becomes about (-0.0019, -0.0016) in texture
    // coordinates. The offsets and the texture are set before SetPass so that the pass is applied
    // with them.
    for (int i = 0; i < 8; ++i)
        material->SetColor(
            FastPropertyName::FromString(kOffsets[i]),
            ColorRGBAf(radius * texelWidth * kTaps[i][0], radius * texelHeight * kTaps[i][1], 0, 0));
    material->SetTexture(FastPropertyName::FromString("_MainTex"), collected);
    material->SetPass(0);
    device.ImmediateBegin(kPrimitiveQuads);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners)
    {
        device.ImmediateTexCoord(0, c[0], c[1], 0.0f);
        device.ImmediateVertex(c[0], c[1], 0.0f);
    }
    device.ImmediateEnd();

    // Released only after the quad has been drawn, since the draw samples it. The blurred texture
    // stays the active target; only the matrices and wireframe are restored.
    pool->ReleaseTemporary(collected);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    device.SetWireframe(wireframe);
    return target;
}

// Either lookup may give null: the rotated material is optional, and with neither the shadows come
// back unfiltered. The pass count has no effect.
RenderTexture* BlurScreenSpaceShadows(RenderTexture* collected, int /*passCount*/, float farClip,
                                      float softness, float softnessFade)
{
    Material* plain = CachedMaterial(g_Plain, "Hidden/Shadow-ScreenBlur");
    Material* rotated = CachedMaterial(g_Rotated, "Hidden/Shadow-ScreenBlurRotated");
    return BlurScreenSpaceShadowsWith(collected, rotated, plain, farClip, softness, softnessFade);
}
