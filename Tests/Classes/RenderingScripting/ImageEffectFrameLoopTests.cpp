// Scripts on a camera take part in its render through the player's whole
// start-up and frames: OnRenderObject is called after every render of the
// camera, and OnRenderImage becomes the camera's image filter, here
// inverting the frame through Graphics.Blit with a material of its own. A
// second script's OnRenderImage carries ImageEffectOpaque and
// ImageEffectTransformsToLDR, which the camera's filter takes as its flags.
// On both GLES devices; the ES 2.0 run gets a real ES 2.0 context.
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderPathLoop.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

namespace ImageEffects
{
// Runs the whole player for three frames on a camera that carries two image-filter scripts, then
// checks the filter flags, the call counts and one pixel of the captured frame. SetUp hands the
// player a load and an unload function, so the scene is built and torn down inside RunPlayer and
// the test body never touches it. What the test needs therefore travels through globals: the
// loader records the camera's filter lists in g_Seen, the scripts count their calls while frames
// render, and the unloader copies those counts out before the engine is cleaned up.
struct InvertEffect : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(InvertEffect);
    VelmoEngine::Material* invert;
    int32_t renderObjectCalls;
    int32_t renderImageCalls;

    // The shader is found by name, so a mapper that knows "Test/Invert" has to be in its slot
    // before this runs; LoadSceneWithEffects registers it before it adds the script.
    void Start() { invert = nabrix::New<VelmoEngine::Material>(Shader_Find("Test/Invert")); }
    void OnRenderObject() { ++renderObjectCalls; }
    void OnRenderImage(VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture* destination)
    {
        ++renderImageCalls;
        // Blit draws source into destination through the material, whose shader reads the source
        // as _MainTex. Without this call the destination would not receive the inverted image.
        VelmoEngine::Graphics::Blit(source, destination, invert);
    }
    static VelmoEngine::Shader* Shader_Find(const char* name)
    {
        return VelmoEngine::Shader::Find(nabrix::StringNewUtf8(name));
    }
};

// Copies the image right after the opaque geometry.
struct OpaqueCopyEffect : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(OpaqueCopyEffect);
    int32_t calls;
    void OnRenderImage(VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture* destination)
    {
        ++calls;
        // Without a material the image passes on unchanged, so this filter has no effect on the
        // colour that the test expects at the end.
        VelmoEngine::Graphics::Blit(source, destination);
    }
};
} // namespace ImageEffects

using ImageEffects::InvertEffect;
using ImageEffects::OpaqueCopyEffect;

NABRIX_DEFINE_CLASS(InvertEffect, VelmoEngine::ScriptBehaviour, "Game", "ImageEffects", "InvertEffect")
{
    b.Field<&InvertEffect::invert>("invert", nabrix::kFieldAttrPrivate);
    b.Field<&InvertEffect::renderObjectCalls>("renderObjectCalls");
    b.Field<&InvertEffect::renderImageCalls>("renderImageCalls");
    b.Method<&InvertEffect::Start>("Start");
    b.Method<&InvertEffect::OnRenderObject>("OnRenderObject");
    b.Method<&InvertEffect::OnRenderImage>("OnRenderImage");
}

NABRIX_DEFINE_CLASS(OpaqueCopyEffect, VelmoEngine::ScriptBehaviour, "Game", "ImageEffects",
                    "OpaqueCopyEffect")
{
    b.Field<&OpaqueCopyEffect::calls>("calls");
    // The attributes belong to the method's registration, not to the C++ function. The test
    // expects them back as the afterOpaque and transformsToLDR flags of this script's filter,
    // while InvertEffect registers the same method without them and must get neither.
    b.Method<&OpaqueCopyEffect::OnRenderImage>("OnRenderImage")
        .Attribute<VelmoEngine::ImageEffectOpaque>()
        .Attribute<VelmoEngine::ImageEffectTransformsToLDR>();
}

namespace
{
// The frame's colours inverted: _MainTex read at the quad's coordinates.
const char* const kInvertShader = R"(Shader "Test/Invert" {
Properties { _MainTex ("Texture", 2D) = "white" {} }
SubShader { Pass { ZTest Always Cull Off ZWrite Off
  Program "vp" {
    SubProgram "gles " { "!!GLES
varying mediump vec2 uv;
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
void main() { uv = _glesMultiTexCoord0.xy; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
void main() { gl_FragColor = vec4(vec3(1.0) - texture2D(_MainTex, uv).rgb, 1.0); }
#endif
" }
    SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out mediump vec2 uv;
void main() { uv = _glesMultiTexCoord0.xy; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in mediump vec2 uv;
out lowp vec4 _glesFragColor;
void main() { _glesFragColor = vec4(vec3(1.0) - texture(_MainTex, uv).rgb, 1.0); }
#endif
" }
  }
  Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
} } }
)";

// Both pointers are borrowed from the script components. They are set by the loader and cleared by
// the unloader, and stay null when the loader gives up early.
InvertEffect* g_Invert = nullptr;
OpaqueCopyEffect* g_Copy = nullptr;
// The loader returns nothing and runs inside RunPlayer, so it collects its failures here and the
// test compares the text with an empty string afterwards.
std::string g_EffectError;
ScriptMapper* g_EffectMapper = nullptr;
struct Seen
{
    int renderObjectCalls = 0, renderImageCalls = 0, copyCalls = 0;
    int afterOpaqueFilters = 0, otherFilters = 0;
    // Each flag starts at the opposite of what the test expects, so a filter that was never found
    // fails the checks instead of passing by default.
    bool copyOpaque = false, copyToLDR = false, invertOpaque = true, invertToLDR = true;
} g_Seen;

void LoadSceneWithEffects()
{
    g_EffectMapper = ::Object::Produce<ScriptMapper>(kMemBaseObjectId);
    // The mapper goes into its slot before any script exists, because Shader.Find in
    // InvertEffect::Start depends on it.
    SetManagerInSlot(kScriptMapperSlot, g_EffectMapper);
    Shader* invert = ::Object::Produce<Shader>(kMemBaseObjectId);
    if (!invert->SetScript(kInvertShader))
        g_EffectError += "the invert shader does not parse; ";
    g_EffectMapper->AddShader(invert, "Test/Invert");

    Velmo::GameObject* go = CreateGameObject("Eye", "Transform", nullptr);
    std::string error;
    auto* camera = static_cast<::Camera*>(AddComponent(*go, ::Camera::kClassID, nullptr, &error));
    g_EffectError += error;
    if (camera == nullptr)
        return;
    camera->SetClearFlags(kCameraClearSolidColor);
    // Pure red makes the inversion easy to tell: (1, 0, 0) becomes (0, 1, 1), which no unfiltered
    // frame would show.
    camera->SetBackgroundColor(ColorRGBAf(1, 0, 0, 1));
    Velmo::Component* script =
        AddComponent(*go, kClassIDScriptBehaviour, InvertEffect::StaticClass(), &error);
    g_EffectError += error;
    Velmo::Component* copy =
        AddComponent(*go, kClassIDScriptBehaviour, OpaqueCopyEffect::StaticClass(), &error);
    g_EffectError += error;
    if (script == nullptr || copy == nullptr)
        return;
    // The component is the native side of the script; GetInstance gives the managed object that
    // holds the counters.
    g_Invert = static_cast<InvertEffect*>(static_cast<::ScriptBehaviour*>(script)->GetInstance());
    g_Copy = static_cast<OpaqueCopyEffect*>(static_cast<::ScriptBehaviour*>(copy)->GetInstance());
    const ImageFilters& filters = camera->GetRenderLoop().GetImageFilters();
    // Read straight after the components were added, so the filters are expected to be registered
    // before the first frame. True asks for the filters that run after the opaque geometry, false
    // for the rest.
    g_Seen.afterOpaqueFilters = filters.GetFilterCount(true);
    g_Seen.otherFilters = filters.GetFilterCount(false);
    // Index 0 is read only when the list holds exactly one filter; with any other count the flags
    // keep their failing defaults.
    if (g_Seen.afterOpaqueFilters == 1)
    {
        g_Seen.copyOpaque = filters.GetFilter(true, 0).afterOpaque;
        g_Seen.copyToLDR = filters.GetFilter(true, 0).transformsToLDR;
    }
    if (g_Seen.otherFilters == 1)
    {
        g_Seen.invertOpaque = filters.GetFilter(false, 0).afterOpaque;
        g_Seen.invertToLDR = filters.GetFilter(false, 0).transformsToLDR;
    }
}

void UnloadEffectScene()
{
    // The counters live in the script instances, so they are copied out before CleanupEngine runs.
    if (g_Invert != nullptr)
    {
        g_Seen.renderObjectCalls = g_Invert->renderObjectCalls;
        g_Seen.renderImageCalls = g_Invert->renderImageCalls;
    }
    if (g_Copy != nullptr)
        g_Seen.copyCalls = g_Copy->calls;
    g_Invert = nullptr;
    g_Copy = nullptr;
    // The slot is emptied before the mapper is deleted, so that it never holds a dangling pointer.
    SetManagerInSlot(kScriptMapperSlot, nullptr);
    ::Object::Delete(g_EffectMapper);
    g_EffectMapper = nullptr;
    CleanupEngine();
}

// The parameter is the highest GLES major version the host may offer, 2 or 3.
class ImageEffectFrameLoopTest : public WholePlayerTest, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithEffects;
        GetPlayerServices().unloadScene = &UnloadEffectScene;
        // These globals outlive a test, so the second API's run would otherwise start with the
        // results of the first.
        g_EffectError.clear();
        g_Seen = Seen();
    }
    void TearDown() override
    {
        // The ES 2.0 run lowers the host's limit; raising it to 3 again keeps that from reaching
        // later tests.
        Host().SetMaxAPI(3);
        WholePlayerTest::TearDown();
    }
};

TEST_P(ImageEffectFrameLoopTest, ACamerasScriptsInvertItsFrameAndDrawAfterItsRender)
{
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(3);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_EffectError, "");
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();

    // The filters as the scripts declared them.
    EXPECT_EQ(g_Seen.afterOpaqueFilters, 1);
    EXPECT_EQ(g_Seen.otherFilters, 1);
    EXPECT_TRUE(g_Seen.copyOpaque);
    EXPECT_TRUE(g_Seen.copyToLDR);
    EXPECT_FALSE(g_Seen.invertOpaque);
    EXPECT_FALSE(g_Seen.invertToLDR);
    // One call of each per rendered frame.
    EXPECT_GE(g_Seen.renderObjectCalls, 2) << log.Text();
    // Equal counts show that each filter ran once for each OnRenderObject call, whatever the exact
    // number of rendered frames.
    EXPECT_EQ(g_Seen.renderImageCalls, g_Seen.renderObjectCalls);
    EXPECT_EQ(g_Seen.copyCalls, g_Seen.renderObjectCalls);

    // The red background, inverted on its way to the screen.
    const std::vector<uint8_t>& frame = Host().LastFrame();
    ASSERT_GE(frame.size(), 4u);
    // Byte offset of the middle pixel at four bytes a pixel: in a 4 x 4 frame it would be (2 * 4 +
    // 2) * 4 = 40.
    const size_t centre = (size_t(Host().LastFrameHeight() / 2) * size_t(Host().LastFrameWidth()) +
                           size_t(Host().LastFrameWidth() / 2)) *
                          4;
    // Three channels are compared and alpha is left out.
    EXPECT_EQ(std::vector<int>(frame.begin() + long(centre), frame.begin() + long(centre) + 3),
              (std::vector<int>{0, 255, 255}))
        << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Api, ImageEffectFrameLoopTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
