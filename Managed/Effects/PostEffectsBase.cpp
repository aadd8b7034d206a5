/*
 * Decides whether an effect can run on the device, builds its materials and draws simple quads in
 * immediate mode. Start calls the effect's own CheckResources, which is expected to run a support
 * check first, then create its materials, then finish with FinishCheck. The shared state is
 * isSupported: the support check sets it to true, NotSupported clears it, and FinishCheck reads it
 * at the end. A support check made after the materials would therefore wipe out a failure recorded
 * while building them. Calls between these steps go through CallVirtual so that overrides take
 * part.
 */
#include "Managed/Effects/PostEffectsBase.h"

#include "Managed/Effects/EffectAttributes.h"
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/SystemInfo.h"

#include <cmath>
#include <vector>

using Effects::PostEffectsBase;
using Effects::PostEffectsHelper;

NABRIX_DEFINE_CLASS(PostEffectsBase, VelmoEngine::ScriptBehaviour, Effects::kEffectsAssembly, "",
                    "PostEffectsBase")
{
    using C = PostEffectsBase;
    // Family visibility is the runtime's protected: derived effects can reach the three flags,
    // other classes can't.
    b.Field<&C::supportHDRTextures>("supportHDRTextures", nabrix::kFieldAttrFamily);
    b.Field<&C::supportDX11>("supportDX11", nabrix::kFieldAttrFamily);
    b.Field<&C::isSupported>("isSupported", nabrix::kFieldAttrFamily);
    b.Constructor<&C::Ctor>();
    b.Virtual<&C::CheckShaderAndCreateMaterial>("CheckShaderAndCreateMaterial");
    b.Virtual<&C::CreateMaterial>("CreateMaterial");
    b.Virtual<&C::OnEnable>("OnEnable");
    // Three overloads share the managed name CheckSupport. The C++ side numbers them because a
    // template argument such as &C::CheckSupport1 has to name exactly one function.
    b.Virtual<&C::CheckSupport0>("CheckSupport");
    b.Virtual<&C::CheckResources>("CheckResources");
    b.Virtual<&C::Start>("Start");
    b.Virtual<&C::CheckSupport1>("CheckSupport");
    b.Virtual<&C::CheckSupport2>("CheckSupport");
    b.Virtual<&C::Dx11Support>("Dx11Support");
    b.Virtual<&C::ReportAutoDisable>("ReportAutoDisable");
    b.Virtual<&C::CheckShader>("CheckShader");
    b.Virtual<&C::NotSupported>("NotSupported");
    b.Virtual<&C::DrawBorder>("DrawBorder");
    b.Virtual<&C::Main>("Main");
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
}

// Derives from ScriptBehaviour directly, so it has none of the support flags of PostEffectsBase.
// Its drawing methods are static and work from their arguments alone.
NABRIX_DEFINE_CLASS(PostEffectsHelper, VelmoEngine::ScriptBehaviour, Effects::kEffectsAssembly, "",
                    "PostEffectsHelper")
{
    using C = PostEffectsHelper;
    b.Method<&C::Start>("Start");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Method<&C::Main>("Main");
    b.Method<&C::DrawBorder>("DrawBorder");
    b.Method<&C::DrawLowLevelQuad>("DrawLowLevelQuad");
    b.Method<&C::DrawLowLevelPlaneAlignedWithCamera>("DrawLowLevelPlaneAlignedWithCamera");
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
}

namespace Effects
{
// Gives the text used for an object in log lines: "null" for a null reference and an empty string
// when ToString itself returns null, so callers can join the result without testing it.
std::string ObjectText(System::Object* object)
{
    if (object == nullptr)
        return "null";
    System::String* text = nabrix::CallVirtual<&System::Object::ToString>(object);
    if (text == nullptr)
        return "";
    std::vector<char> utf8;
    nabrix::StringToUtf8(text, utf8);
    std::string result(utf8.data(), utf8.size());
    // Strips zero bytes from the end, so a terminator in the converted buffer doesn't end up
    // inside the joined message: 'A', 'b', 0 becomes "Ab". Zeros in the middle stay.
    while (!result.empty() && result.back() == '\0')
        result.pop_back();
    return result;
}

System::String* Text(const std::string& text)
{
    return nabrix::StringNewUtf8(text.c_str(), text.size());
}

namespace
{
using VelmoEngine::Debug;
using VelmoEngine::GL;
using VelmoEngine::RenderTextureFormat;
using VelmoEngine::SystemInfo;

// The four quads of a one-texel frame, with every pass of the material.
void DrawBorderQuads(RenderTexture* dest, Material* material)
{
    Fx::SetActive(dest);
    GL::PushMatrix();
    GL::LoadOrtho();
    // The count bounds the loop below, so a material without passes draws nothing.
    const int32_t passes = nabrix::Checked(material)->get_passCount();
    for (int32_t i = 0; i < passes; ++i)
    {
        Fx::SetPass(material, i);
        GL::Begin(GL::QUADS);
        const float z = 0.1f;
        // Emits the corners in the order (x1,y1), (x2,y1), (x2,y2), (x1,y2). The v coordinate runs
        // against y: y1 gets 1 and y2 gets 0.
        const auto quad = [z](float x1, float x2, float y1, float y2)
        {
            GL::TexCoord2(0, 1);
            GL::Vertex3(x1, y1, z);
            GL::TexCoord2(1, 1);
            GL::Vertex3(x2, y1, z);
            GL::TexCoord2(1, 0);
            GL::Vertex3(x2, y2, z);
            GL::TexCoord2(0, 0);
            GL::Vertex3(x1, y2, z);
        };
        // The size is read again for every quad.
        quad(0, 1.0f / float(nabrix::Checked(dest)->get_width()), 0, 1);
        // Strips are one texel wide in 0 to 1 coordinates. For a 100 by 50 target the left one
        // spans 0 to 0.01, this one 0.99 to 1, and the two horizontal ones 0 to 0.02 and 0.98 to
        // 1. The first quad has already null-checked dest, so it is used directly from here on.
        quad(1 - 1.0f / float(dest->get_width()), 1, 0, 1);
        quad(0, 1, 0, 1.0f / float(dest->get_height()));
        quad(0, 1, 1 - 1.0f / float(dest->get_height()), 1);
        // The argument matches the four quads issued since Begin; adding or dropping a strip means
        // changing it too.
        Fx::EndQuads(4);
    }
    GL::PopMatrix();
}

// Draws one quad per material pass. The caller sets the render target, the matrices and the
// material's properties beforehand, which is why the same code serves both the screen quad and the
// camera-aligned plane; z differs between them.
void QuadWithAllPasses(Material* material, float x1, float x2, float y1, float y2, float z)
{
    const int32_t passes = nabrix::Checked(material)->get_passCount();
    for (int32_t i = 0; i < passes; ++i)
    {
        Fx::SetPass(material, i);
        GL::Begin(GL::QUADS);
        GL::TexCoord2(0, 1);
        GL::Vertex3(x1, y1, z);
        GL::TexCoord2(1, 1);
        GL::Vertex3(x2, y1, z);
        GL::TexCoord2(1, 0);
        GL::Vertex3(x2, y2, z);
        GL::TexCoord2(0, 0);
        GL::Vertex3(x1, y2, z);
        Fx::EndQuads(1);
    }
}
} // namespace

// Starting values that hold until CheckSupport1 replaces all three with what the device reports.
void PostEffectsBase::Ctor()
{
    supportHDRTextures = true;
    supportDX11 = false;
    isSupported = true;
}

bool PostEffectsBase::CallCheckResources()
{
    return nabrix::CallVirtual<&PostEffectsBase::CheckResources>(this);
}

bool PostEffectsBase::CallCheckSupport(bool needDepth)
{
    return nabrix::CallVirtual<&PostEffectsBase::CheckSupport1>(this, needDepth);
}

bool PostEffectsBase::CallCheckSupport(bool needDepth, bool needHdr)
{
    return nabrix::CallVirtual<&PostEffectsBase::CheckSupport2>(this, needDepth, needHdr);
}

Material* PostEffectsBase::CallCheckShaderAndCreateMaterial(Shader* s, Material* m2Create)
{
    return nabrix::CallVirtual<&PostEffectsBase::CheckShaderAndCreateMaterial>(this, s, m2Create);
}

void PostEffectsBase::CallReportAutoDisable()
{
    nabrix::CallVirtual<&PostEffectsBase::ReportAutoDisable>(this);
}

nabrix::Ref<VelmoEngine::Camera> PostEffectsBase::OwnCamera()
{
    // The component's own camera property: the engine finds the Camera
    // directly, without a managed type lookup.
    return nabrix::As<VelmoEngine::Camera>(get_camera());
}

// Relies on the isSupported field and not on earlier return values, so an effect may ignore what
// its support check and material calls returned.
bool PostEffectsBase::FinishCheck()
{
    if (!isSupported)
        CallReportAutoDisable();
    return isSupported;
}

// Returns the old material when it still fits, a new one when it doesn't, or null on failure. The
// two failures differ: a missing shader disables the component but leaves isSupported alone, so
// FinishCheck can still return true. That is why effects also test the material itself before
// drawing.
Material* PostEffectsBase::CheckShaderAndCreateMaterial(Shader* s, Material* m2Create)
{
    if (!Exists(s))
    {
        Debug::Log(Text("Missing shader in " + ObjectText(this)));
        set_enabled(false);
        return nullptr;
    }
    // Reuse needs a supported shader and a material built from this very shader object. Without
    // this shortcut, effects that check their resources on each frame would create a material per
    // frame.
    if (s->get_isSupported() && Exists(m2Create) && m2Create->get_shader().Get() == s)
        return m2Create;
    if (!s->get_isSupported())
    {
        nabrix::CallVirtual<&PostEffectsBase::NotSupported>(this);
        Debug::Log(Text("The shader " + ObjectText(s) + " on effect " + ObjectText(this) +
                        " is not supported on this platform!"));
        return nullptr;
    }
    Material* created = nabrix::New<Material>(s);
    // Flagged as not to be saved, since it can be rebuilt from the shader field at any time.
    created->set_hideFlags(VelmoEngine::HideFlags::DontSave);
    return Exists(created) ? created : nullptr;
}

// The milder variant of CheckShaderAndCreateMaterial: a missing or unsupported shader yields null
// without disabling the component or clearing isSupported. It suits an effect with several shaders
// of which one is in use.
Material* PostEffectsBase::CreateMaterial(Shader* s, Material* m2Create)
{
    if (!Exists(s))
    {
        Debug::Log(Text("Missing shader in " + ObjectText(this)));
        return nullptr;
    }
    if (Exists(m2Create) && m2Create->get_shader().Get() == s && s->get_isSupported())
        return m2Create;
    if (!s->get_isSupported())
        return nullptr;
    Material* created = nabrix::New<Material>(s);
    created->set_hideFlags(VelmoEngine::HideFlags::DontSave);
    return Exists(created) ? created : nullptr;
}

// Clears the verdict left by an earlier NotSupported, so switching the component on again gives it
// a fresh try.
void PostEffectsBase::OnEnable()
{
    isSupported = true;
}

bool PostEffectsBase::CheckSupport0()
{
    return CallCheckSupport(false);
}

// Reached when an effect has no override. It tests nothing and returns the flag as it stands.
bool PostEffectsBase::CheckResources()
{
    Debug::LogWarning(Text("CheckResources () for " + ObjectText(this) + " should be overwritten."));
    return isSupported;
}

void PostEffectsBase::Start()
{
    CallCheckResources();
}

bool PostEffectsBase::CheckSupport1(bool needDepth)
{
    // Must precede the tests, and any material creation, because NotSupported records failures in
    // this same field.
    isSupported = true;
    // Both capability flags are refreshed before any early return; CheckSupport2 and Dx11Support
    // read them afterwards without asking the device again.
    supportHDRTextures = SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::ARGBHalf);
    supportDX11 = SystemInfo::get_graphicsShaderLevel() >= 50 && SystemInfo::get_supportsComputeShaders();
    if (!SystemInfo::get_supportsImageEffects() || !SystemInfo::get_supportsRenderTextures())
    {
        nabrix::CallVirtual<&PostEffectsBase::NotSupported>(this);
        return false;
    }
    if (!needDepth)
        return true;
    if (!SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::Depth))
    {
        nabrix::CallVirtual<&PostEffectsBase::NotSupported>(this);
        return false;
    }
    auto camera = OwnCamera();
    // Adds the Depth bit with an OR, so modes already requested on this camera by others stay set.
    // A plain assignment would drop them.
    camera->set_depthTextureMode(VelmoEngine::DepthTextureMode(
        int32_t(camera->get_depthTextureMode()) | int32_t(VelmoEngine::DepthTextureMode::Depth)));
    return true;
}

// The one-argument check has to run first, since it fills supportHDRTextures, which the next test
// reads.
bool PostEffectsBase::CheckSupport2(bool needDepth, bool needHdr)
{
    if (!CallCheckSupport(needDepth))
        return false;
    if (needHdr && !supportHDRTextures)
    {
        nabrix::CallVirtual<&PostEffectsBase::NotSupported>(this);
        return false;
    }
    return true;
}

bool PostEffectsBase::Dx11Support()
{
    return supportDX11;
}

void PostEffectsBase::ReportAutoDisable()
{
    Debug::LogWarning(Text("The image effect " + ObjectText(this) +
                           " has been disabled as it's not supported on the current platform."));
}

// Returns false for a supported shader too; support decides just whether the component is also
// switched off.
bool PostEffectsBase::CheckShader(Shader* s)
{
    Debug::Log(Text("The shader " + ObjectText(nabrix::Checked(s)) + " on effect " + ObjectText(this) +
                    " is not part of the current effects suite; please use the current effects package."));
    if (!s->get_isSupported())
        nabrix::CallVirtual<&PostEffectsBase::NotSupported>(this);
    return false;
}

void PostEffectsBase::NotSupported()
{
    set_enabled(false);
    isSupported = false;
}

void PostEffectsBase::DrawBorder(RenderTexture* dest, Material* material)
{
    DrawBorderQuads(dest, material);
}

void PostEffectsHelper::OnRenderImage(RenderTexture*, RenderTexture*)
{
    Debug::Log(nabrix::StringNewUtf8("OnRenderImage in Helper called ..."));
}

void PostEffectsHelper::DrawBorder(RenderTexture* dest, Material* material)
{
    DrawBorderQuads(dest, material);
}

void PostEffectsHelper::DrawLowLevelQuad(float x1, float x2, float y1, float y2, RenderTexture* source,
                                         RenderTexture* dest, Material* material)
{
    Fx::SetActive(dest);
    // Set before the passes are activated in QuadWithAllPasses, so each of them draws with this
    // source. Corners are in 0 to 1 coordinates: 0, 1, 0, 1 covers the whole target.
    Fx::SetTexture(material, "_MainTex", source);
    GL::PushMatrix();
    GL::LoadOrtho();
    QuadWithAllPasses(material, x1, x2, y1, y2, 0.1f);
    GL::PopMatrix();
}

void PostEffectsHelper::DrawLowLevelPlaneAlignedWithCamera(float dist, RenderTexture* source,
                                                           RenderTexture* dest, Material* material,
                                                           VelmoEngine::Camera* camera)
{
    Fx::SetActive(dest);
    Fx::SetTexture(material, "_MainTex", source);
    GL::PushMatrix();
    // With an identity view and the camera's own projection, vertices are given in camera space,
    // where the view looks along negative z. Hence the quad sits at -dist.
    GL::LoadIdentity();
    GL::LoadProjectionMatrix(nabrix::Checked(camera)->get_projectionMatrix());
    // Half the vertical field of view, turned from degrees into radians; c is its cotangent. For
    // 60 degrees, aspect 2 and dist 10, half is 0.5236, c is 1.732, y is 5.77 and x is 11.55,
    // which just fills a perspective view at that distance.
    const float half = camera->get_fieldOfView() * 0.5f * 0.017453292f;
    const float c = std::cos(half) / std::sin(half);
    const float a = camera->get_aspect();
    const float x = a / c * dist;
    const float y = 1.0f / c * dist;
    QuadWithAllPasses(material, -x, x, -y, y, -dist);
    GL::PopMatrix();
}
} // namespace Effects
