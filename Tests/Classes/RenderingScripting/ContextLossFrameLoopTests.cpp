// A lost GLES context under the running player: between two frames every
// EGL context of the shell's sharegroup is destroyed, as a reset of the
// machine would take them. The next frame finds the device invalid, the
// shell makes its contexts and display buffers anew, the device forgets the
// old names and reloads textures, shaders, meshes and render textures, and
// the frame draws as before: a textured quad in front of a solid clear,
// inverted on its way to the screen by a camera script's OnRenderImage
// through Graphics.Blit and a temporary render texture. On both GLES devices;
// the ES 2.0 run gets a real ES 2.0 context.
#define EGL_NO_X11
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/Velmo/GlesHelper.h"
#include "Classes/VelmoAppController.h"
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <EGL/egl.h>

#include <string>
#include <vector>

namespace ContextLoss
{
struct Probe
{
    int lostAtFrame = 0;
    bool invalidAfterLoss = false;
    bool validAfterRecovery = false;
    void* oldContext = nullptr;
    bool newContext = false;
    // Whether the shell's context had given its driver context back, before
    // the loss and after the recovery (nothing draws with it).
    bool shellReleasedBefore = false;
    bool shellReleasedAfter = false;
} g_Probe;

bool ShellDriverContextReleased()
{
    EAGLContext* shell = AppShellGetEAGLContext();
    return shell != nullptr && shell->eglContext() == nullptr && !shell->isLost();
}

// Destroys every EGL context of the main display's sharegroup, as the
// machine would on a reset; the shell's objects keep their dead handles. The
// loss shows as it would there: the next use of the context fails.
void LoseContexts()
{
    EAGLContext* main = AppShellGetMainDisplayContext();
    if (main == nullptr)
        return;
    g_Probe.oldContext = main->eglContext();
    const std::vector<void*> contexts = main->sharegroup()->contexts;
    EAGLContext::setCurrentContext(nullptr);
    EGLDisplay display = static_cast<EGLDisplay>(PlatformHost::Current()->EGLDisplayHandle());
    for (void* context : contexts)
        eglDestroyContext(display, static_cast<EGLContext>(context));
    g_Probe.invalidAfterLoss = !EAGLContext::setCurrentContext(main) && !AppShellIsGLESContextValid();
}

// Inverts the frame; loses the contexts after the third frame and looks at
// the context two frames later.
struct InvertAndLose : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(InvertAndLose);
    VelmoEngine::Material* invert;

    void Start()
    {
        invert = nabrix::New<VelmoEngine::Material>(
            VelmoEngine::Shader::Find(nabrix::StringNewUtf8("Test/Invert")));
    }
    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        if (frame == 3)
        {
            g_Probe.shellReleasedBefore = ShellDriverContextReleased();
            g_Probe.lostAtFrame = frame;
            NSRunLoop::mainRunLoop()->performAfterDelay(&LoseContexts, 0);
        }
        if (frame == 5)
        {
            EAGLContext* main = AppShellGetMainDisplayContext();
            g_Probe.validAfterRecovery = AppShellIsGLESContextValid();
            g_Probe.newContext = main != nullptr && EAGLContext::currentContext() == main && !main->isLost();
            g_Probe.shellReleasedAfter = ShellDriverContextReleased();
        }
    }
    void OnRenderImage(VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture* destination)
    {
        VelmoEngine::Graphics::Blit(source, destination, invert);
    }
};
} // namespace ContextLoss

using ContextLoss::InvertAndLose;

NABRIX_DEFINE_CLASS(InvertAndLose, VelmoEngine::ScriptBehaviour, "Game", "ContextLoss", "InvertAndLose")
{
    b.Field<&InvertAndLose::invert>("invert", nabrix::kFieldAttrPrivate);
    b.Method<&InvertAndLose::Start>("Start");
    b.Method<&InvertAndLose::Update>("Update");
    b.Method<&InvertAndLose::OnRenderImage>("OnRenderImage");
}

namespace
{
// _MainTex at the mesh's coordinates; with "Invert", the colours inverted.
std::string TextureShader(const char* name, const char* colour2, const char* colour3)
{
    return std::string("Shader \"") + name + R"(" {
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
void main() { vec3 c = texture2D(_MainTex, uv).rgb; gl_FragColor = vec4()" +
           colour2 + R"(, 1.0); }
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
void main() { vec3 c = texture(_MainTex, uv).rgb; _glesFragColor = vec4()" +
           colour3 + R"(, 1.0); }
#endif
" }
  }
  Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
} } }
)";
}

std::string g_Error;
ScriptMapper* g_Mapper = nullptr;
template <class T> T* Make()
{
    return ::Object::Produce<T>(kMemBaseObjectId);
}

Shader* MakeShader(const std::string& text, const char* name)
{
    Shader* shader = Make<Shader>();
    if (!shader->SetScript(text))
        g_Error += std::string(name) + " does not parse; ";
    g_Mapper->AddShader(shader, name);
    return shader;
}

void LoadSceneThatLosesItsContext()
{
    g_Mapper = ::Object::Produce<ScriptMapper>(kMemBaseObjectId);
    SetManagerInSlot(kScriptMapperSlot, g_Mapper);
    MakeShader(TextureShader("Test/Invert", "vec3(1.0) - c", "vec3(1.0) - c"), "Test/Invert");
    Shader* textured = MakeShader(TextureShader("Test/Textured", "c", "c"), "Test/Textured");

    // A green texture, kept readable so that it can be sent again.
    Texture2D* green = Make<Texture2D>();
    green->Reset();
    if (!green->InitTexture(2, 2, kTexFormatRGBA32, 0, 1))
        g_Error += "the texture cannot be made; ";
    for (int i = 0; i < 4; i++)
    {
        uint8_t* texel = green->GetImageDataForWriting() + i * 4;
        texel[0] = 0;
        texel[1] = 255;
        texel[2] = 0;
        texel[3] = 255;
    }
    green->Apply(false, false);
    Material* material = Make<Material>();
    material->Reset();
    material->SetShader(textured);
    material->SetTexture(FastPropertyName::FromString("_MainTex"), green);

    Mesh* quad = Make<Mesh>();
    quad->Reset();
    const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    quad->SetVertices(positions, 4);
    quad->SetUv(0, uvs, 4);
    quad->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);

    std::string error;
    Velmo::GameObject* eye = CreateGameObject("Eye", "Transform", nullptr);
    eye->GetTransform()->SetLocalPosition(Vector3f(0, 0, -5));
    auto* camera = static_cast<::Camera*>(AddComponent(*eye, ::Camera::kClassID, nullptr, &error));
    g_Error += error;
    if (camera == nullptr)
        return;
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    AddComponent(*eye, kClassIDScriptBehaviour, InvertAndLose::StaticClass(), &error);
    g_Error += error;

    Velmo::GameObject* box = CreateGameObject("Box", "Transform", nullptr);
    auto* filter = static_cast<MeshFilter*>(AddComponent(*box, MeshFilter::kClassID, nullptr, &error));
    auto* renderer = static_cast<MeshRenderer*>(AddComponent(*box, MeshRenderer::kClassID, nullptr, &error));
    g_Error += error;
    if (filter == nullptr || renderer == nullptr)
        return;
    filter->SetSharedMesh(quad);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, material->GetInstanceID());
}

void UnloadScene()
{
    SetManagerInSlot(kScriptMapperSlot, nullptr);
    ::Object::Delete(g_Mapper);
    g_Mapper = nullptr;
    CleanupEngine();
}

class ContextLossFrameLoopTest : public WholePlayerTest, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneThatLosesItsContext;
        GetPlayerServices().unloadScene = &UnloadScene;
        g_Error.clear();
        ContextLoss::g_Probe = ContextLoss::Probe();
    }
    void TearDown() override
    {
        Host().SetMaxAPI(3);
        WholePlayerTest::TearDown();
    }

    // The RGB of the last presented frame at fractions of its size.
    std::vector<int> At(float fx, float fy)
    {
        const std::vector<uint8_t>& frame = Host().LastFrame();
        const size_t i = (size_t(float(Host().LastFrameHeight()) * fy) * size_t(Host().LastFrameWidth()) +
                          size_t(float(Host().LastFrameWidth()) * fx)) *
                         4;
        if (i + 3 > frame.size())
            return {};
        return {frame[i], frame[i + 1], frame[i + 2]};
    }
};

TEST_P(ContextLossFrameLoopTest, AFrameAfterTheContextsWereDestroyedDrawsAsBefore)
{
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(6);
    Host().SetCaptureFrames(true);
    LogCapture log;
    std::string printed;
    ASSERT_EQ(RunPlayer(&printed), 0) << log.Text() << printed;
    EXPECT_EQ(g_Error, "");

    const ContextLoss::Probe& probe = ContextLoss::g_Probe;
    EXPECT_EQ(probe.lostAtFrame, 3);
    EXPECT_TRUE(probe.invalidAfterLoss);
    EXPECT_TRUE(probe.validAfterRecovery);
    EXPECT_TRUE(probe.newContext);
    EXPECT_TRUE(probe.shellReleasedBefore);
    EXPECT_TRUE(probe.shellReleasedAfter);
    EXPECT_EQ(Host().PresentedFrames(), 6);
    EXPECT_EQ(log.Text().find("invalid state"), std::string::npos) << log.Text();
    EXPECT_EQ(printed.find("OpenGLES error"), std::string::npos) << printed;
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();

    // The green quad in the middle and the blue clear around it, inverted.
    EXPECT_EQ(At(0.5f, 0.5f), (std::vector<int>{255, 0, 255})) << log.Text();
    EXPECT_EQ(At(0.05f, 0.05f), (std::vector<int>{255, 255, 0})) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Api, ContextLossFrameLoopTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
