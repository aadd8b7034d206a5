/*
 * Runs camera effects through the player and records what they drew. RunFrames stores the test's
 * Run and points the trace at m_Trace; RunPlayer then reaches LoadScene and UnloadScene, which
 * SetUp installed as plain function pointers, so everything they share with the fixture passes
 * through globals. In between, the scene script writes a "frame" marker for each camera render and
 * the effects append their drawing calls, which Frame later cuts apart at the markers. Problems
 * met while the scene is built do not stop the run; RunFrames reports them once the player has
 * ended.
 */
#include "Tests/Classes/Effects/EffectsPlayerFixture.h"

#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/LogCapture.h"

#include <fstream>
#include <sstream>

using EffectsTest::EffectTestScene;

NABRIX_DEFINE_CLASS(EffectTestScene, VelmoEngine::ScriptBehaviour, "Game", "EffectsTest", "EffectTestScene")
{
    b.Field<&EffectTestScene::material>("material");
    b.Method<&EffectTestScene::OnRenderObject>("OnRenderObject");
}

using EffectsTest::EffectProbe;

NABRIX_DEFINE_CLASS(EffectProbe, VelmoEngine::ScriptBehaviour, "Game", "EffectsTest", "EffectProbe")
{
    b.Method<&EffectProbe::OnRenderImage>("OnRenderImage");
}

namespace
{
EffectsTest::ProbeHook g_Probe;

// Vertex colours, depth tested and written.
const char* const kSceneShader = R"(Shader "Test/EffectScene" {
SubShader { Pass { ZTest LEqual Cull Off ZWrite On
  Program "vp" {
    SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
varying lowp vec4 color;
void main() { color = _glesColor; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
varying lowp vec4 color;
void main() { gl_FragColor = color; }
#endif
" }
    SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out lowp vec4 color;
void main() { color = _glesColor; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
in lowp vec4 color;
out lowp vec4 _glesFragColor;
void main() { _glesFragColor = color; }
#endif
" }
  }
  Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
} } }
)";

// One colour per material; seen by the depth passes as "Opaque".
const char* const kMeshSceneShader = R"(Shader "Test/EffectMeshScene" {
Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader { Tags { "RenderType" = "Opaque" } Pass { Tags { "LightMode" = "Always" } Cull Off
  Program "vp" {
    SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
" }
    SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out lowp vec4 _glesFragColor;
void main() { _glesFragColor = _Color; }
#endif
" }
  }
  Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
} } }
)";

EffectsTest::Run g_Run;
// Set by UseMeshScene during setUp and reset by UnloadScene, so the next run starts with the
// immediate-mode quads again.
bool g_MeshScene = false;
ScriptMapper* g_Mapper = nullptr;
// Shaders of the current run, by file name or shader name. UnloadScene deletes them, so a wrapper
// handed out in one run must not be kept for the next.
std::map<std::string, Shader*> g_Shaders;
std::vector<std::string>* g_Trace = nullptr;
// Text is appended here by MakeShader, LoadScene and AddEffect, and building goes on; a string
// that is not empty at the end makes RunFrames fail, with the text in its message.
std::string g_Error;

std::string ReadSource(const std::string& relative)
{
    std::ifstream file(std::string(VELMO_SOURCE_DIR) + "/" + relative);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

Shader* MakeShader(const std::string& text, const std::string& name)
{
    Shader* shader = ::Object::Produce<Shader>(kMemBaseObjectId);
    if (!shader->SetScript(text))
        g_Error += name + " does not parse; ";
    shader->SetName(name.c_str());
    return shader;
}

void LoadScene()
{
    g_Mapper = ::Object::Produce<ScriptMapper>(kMemBaseObjectId);
    SetManagerInSlot(kScriptMapperSlot, g_Mapper);
    Shader* scene = MakeShader(kSceneShader, "Test/EffectScene");
    g_Mapper->AddShader(scene, "Test/EffectScene");

    Velmo::GameObject* go = CreateGameObject("Eye", "Transform", nullptr);
    std::string error;
    auto* camera = static_cast<::Camera*>(AddComponent(*go, ::Camera::kClassID, nullptr, &error));
    g_Error += error;
    if (camera == nullptr)
        return;
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.12f, 0.25f, 1));
    auto* sceneScript =
        static_cast<EffectTestScene*>(EffectsTest::AddEffect(*go, EffectTestScene::StaticClass()));
    if (sceneScript == nullptr)
        return;
    sceneScript->material = nabrix::New<VelmoEngine::Material>(
        static_cast<VelmoEngine::Shader*>(GetOrCreateScriptingWrapper(scene)));
    // The generator starts from the same seed in every run.
    SeedScriptingRandom(12345);
    // Comes last, when the camera, its scene script and the seeded generator are ready for the
    // effects a test adds.
    if (g_Run.setUp)
        g_Run.setUp(*go);
}

void UnloadScene()
{
    // First, while the scene's components and shaders still exist: tests read effect fields and
    // disable components here.
    if (g_Run.tearDown)
        g_Run.tearDown();
    g_MeshScene = false;
    g_Probe = nullptr;
    // Tracing stops before the clean-up, so effect calls made while the engine is taken apart are
    // not recorded.
    Effects::SetEffectsTrace(nullptr);
    // The slot is emptied before the mapper is deleted, so nothing can look up a shader through a
    // dead pointer in between.
    SetManagerInSlot(kScriptMapperSlot, nullptr);
    for (auto& [name, shader] : g_Shaders)
        ::Object::Delete(shader);
    g_Shaders.clear();
    ::Object::Delete(g_Mapper);
    g_Mapper = nullptr;
    CleanupEngine();
}

// Call between GL::Begin(GL::QUADS) and GL::End. The corners run around the outline, as QUADS
// needs, and the colour set first holds for all four vertices.
void Quad(float x1, float y1, float x2, float y2, float z, VelmoEngine::Color color)
{
    using VelmoEngine::GL;
    GL::Color(color);
    GL::Vertex3(x1, y1, z);
    GL::Vertex3(x2, y1, z);
    GL::Vertex3(x2, y2, z);
    GL::Vertex3(x1, y2, z);
}
} // namespace

namespace EffectsTest
{
void EffectTestScene::OnRenderObject()
{
    // The marker is written before the mesh scene returns, so Frame and FrameCount work for both
    // scenes.
    if (g_Trace != nullptr)
        g_Trace->push_back("frame");
    if (g_MeshScene)
        return;
    using VelmoEngine::GL;
    GL::PushMatrix();
    GL::LoadOrtho();
    material->SetPass(0);
    GL::Begin(GL::QUADS);
    // Red and green overlap at x 0.35 to 0.55, y 0.3 to 0.6, and green and blue at x 0.6 to 0.8, y
    // 0.3 to 0.4; the depth test settles both by z, not by drawing order. The white spot touches
    // none of them.
    Quad(0.1f, 0.1f, 0.55f, 0.6f, -0.8f, VelmoEngine::Color{0.8f, 0.15f, 0.1f, 1});
    Quad(0.35f, 0.3f, 0.8f, 0.85f, -0.5f, VelmoEngine::Color{0.2f, 0.7f, 0.25f, 1});
    Quad(0.6f, 0.05f, 0.95f, 0.4f, -0.2f, VelmoEngine::Color{0.2f, 0.3f, 0.9f, 1});
    Quad(0.2f, 0.7f, 0.3f, 0.8f, -0.1f, VelmoEngine::Color{1, 1, 1, 1});
    GL::End();
    GL::PopMatrix();
}

void EffectProbe::OnRenderImage(VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture* destination)
{
    if (g_Probe)
        g_Probe(source, destination);
    // The copy comes after the hook, so it overwrites whatever the hook drew into destination, and
    // the source image is what goes on.
    VelmoEngine::Graphics::Blit(source, destination);
}

void AddProbe(Velmo::GameObject& camera, ProbeHook hook)
{
    g_Probe = std::move(hook);
    AddEffect(camera, EffectProbe::StaticClass());
}

void UseMeshScene()
{
    g_MeshScene = true;
    Shader* shader = MakeShader(kMeshSceneShader, "Test/EffectMeshScene");
    g_Shaders.emplace("Test/EffectMeshScene", shader);
    Mesh* quad = ::Object::Produce<Mesh>(kMemBaseObject);
    quad->Reset();
    const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    // Both triangles run clockwise seen from the -z side, which is the side the normals point to
    // and the camera looks from.
    const uint32_t triangles[6] = {0, 2, 1, 0, 3, 2};
    quad->SetVertices(positions, 4);
    quad->SetNormals(normals, 4);
    quad->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
    quad->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    struct Placed
    {
        Vector3f centre;
        float size;
        ColorRGBAf color;
    };
    // Size is the scale of a unit quad, so the red one spans x -1.3 to 0.1. Sizes grow with
    // distance: 1.4 / 3, 4 / 8 and 9 / 20 lie between 0.45 and 0.5, so the three large quads look
    // about equally big at different depths.
    const Placed placed[] = {
        {{-0.6f, -0.5f, 3}, 1.4f, {0.8f, 0.15f, 0.1f, 1}},
        {{0.5f, 0.6f, 8}, 4, {0.2f, 0.7f, 0.25f, 1}},
        {{5, -4, 20}, 9, {0.2f, 0.3f, 0.9f, 1}},
        {{-0.9f, 0.9f, 2.5f}, 0.3f, {1, 1, 1, 1}},
    };
    for (const Placed& p : placed)
    {
        Velmo::GameObject* go = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        go->GetTransform()->SetLocalPosition(p.centre);
        go->GetTransform()->SetLocalScale(Vector3f(p.size, p.size, p.size));
        static_cast<MeshFilter*>(go->QueryComponentByClassID(MeshFilter::kClassID))->SetSharedMesh(quad);
        Material* material = Material::CreateWithShader(shader, 0);
        material->SetColor(FastPropertyName::FromString("_Color"), p.color);
        auto* renderer = static_cast<MeshRenderer*>(go->QueryComponentByClassID(MeshRenderer::kClassID));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, material->GetInstanceID());
    }
}

VelmoEngine::Shader* UnsupportedShader()
{
    const std::string name = "unsupported";
    auto found = g_Shaders.find(name);
    if (found == g_Shaders.end())
    {
        // Holds the log while the shader is parsed, and the result of SetScript is ignored: unlike
        // in MakeShader, a shader with no GLES program is wanted here and must not fail the run.
        LogCapture quiet;
        Shader* shader = ::Object::Produce<Shader>(kMemBaseObjectId);
        shader->SetScript("Shader \"Test/Unsupported\" { SubShader { Pass { Program \"vp\" { SubProgram "
                          "\"d3d9 \" { \"vs_2_0\" } } } } }");
        found = g_Shaders.emplace(name, shader).first;
    }
    return static_cast<VelmoEngine::Shader*>(GetOrCreateScriptingWrapper(found->second));
}

VelmoEngine::Shader* EffectShader(const std::string& file)
{
    auto found = g_Shaders.find(file);
    if (found == g_Shaders.end())
    {
        Shader* shader = MakeShader(ReadSource("Content/Shaders/Effects/" + file), file);
        found = g_Shaders.emplace(file, shader).first;
    }
    return static_cast<VelmoEngine::Shader*>(GetOrCreateScriptingWrapper(found->second));
}

System::Object* AddEffect(Velmo::GameObject& go, nabrix::Class* klass)
{
    std::string error;
    Velmo::Component* script = AddComponent(go, kClassIDScriptBehaviour, klass, &error);
    // Any text fails the run in RunFrames, even if the component was made. When it was not, the
    // caller gets null.
    g_Error += error;
    if (script == nullptr)
        return nullptr;
    return static_cast<System::Object*>(static_cast<::ScriptBehaviour*>(script)->GetInstance());
}

VelmoEngine::Texture2D* MakeTexture(int width, int height,
                                    const std::function<void(int x, int y, float rgba[4])>& pixel)
{
    auto* texture = nabrix::New<VelmoEngine::Texture2D>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Starts as opaque black, so a callback may set only the channels it needs: writing 1
            // to rgba[0] alone gives opaque red.
            float c[4] = {0, 0, 0, 1};
            pixel(x, y, c);
            texture->SetPixel(x, y, VelmoEngine::Color{c[0], c[1], c[2], c[3]});
        }
    texture->Apply();
    return texture;
}
} // namespace EffectsTest

void EffectsPlayerTest::SetUp()
{
    WholePlayerTest::SetUp();
    // Effects that adapt or accumulate read every earlier frame, and the
    // frames are 64 x 64: every frame is drawn.
    Host().SetDrawOnlyKeptFrames(false);
    Host().SetScreenSize(64, 64);
    Host().SetScreenScale(1);
    GetPlayerServices().loadFirstLevel = &LoadScene;
    GetPlayerServices().unloadScene = &UnloadScene;
}

void EffectsPlayerTest::TearDown()
{
    Host().SetMaxAPI(3);
    Host().SetScreenSize(375, 667);
    Host().SetScreenScale(2);
    // The Run holds the test's closures and g_Trace points into this fixture, so neither may
    // outlive it.
    g_Run = EffectsTest::Run{};
    g_Probe = nullptr;
    g_Trace = nullptr;
    WholePlayerTest::TearDown();
}

namespace
{
double SteppedHostClock()
{
    return PlatformHost::Current()->Now();
}
} // namespace

testing::AssertionResult EffectsPlayerTest::RunFrames(EffectsTest::Run run, int frames)
{
    // The run, the trace and the host settings must be in place before RunPlayer, because
    // LoadScene reads g_Run inside it. Clearing the error and the trace lets a test call RunFrames
    // more than once.
    g_Run = std::move(run);
    g_Error.clear();
    m_Trace.clear();
    g_Trace = &m_Trace;
    Effects::SetEffectsTrace(&m_Trace);
    Host().SetMaxAPI(Api());
    Host().SetFrameLimit(frames);
    Host().SetCaptureFrames(true);
    // Frames a sixtieth of a second apart, whatever the machine's speed:
    // the host's refreshes and the engine's frame times both read the
    // stepped clock (effects that adapt over time depend on the latter).
    Host().UseSteppedClock();
    TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
    LogCapture log;
    const int result = RunPlayer();
    // The clock override and both trace pointers are undone before the first check, so every early
    // return below leaves none of them set.
    TimeManager::SetClockOverrideForTesting(nullptr);
    m_Log = log.Text();
    g_Trace = nullptr;
    Effects::SetEffectsTrace(nullptr);
    if (result != 0)
        return testing::AssertionFailure() << "the player ended with " << result << "\n" << m_Log;
    if (!g_Error.empty())
        return testing::AssertionFailure() << g_Error << "\n" << m_Log;
    if (Host().GLErrorCount() != 0)
        return testing::AssertionFailure() << "GL error " << std::hex << Host().LastGLError() << "\n"
                                           << m_Log;
    if (Host().LastFrameWidth() != 64 || Host().LastFrameHeight() != 64)
        return testing::AssertionFailure()
               << "the frame is " << Host().LastFrameWidth() << " x " << Host().LastFrameHeight();
    return testing::AssertionSuccess();
}

std::vector<std::string> EffectsPlayerTest::Frame(size_t index) const
{
    std::vector<std::string> lines;
    size_t frame = 0;
    bool inside = false;
    for (const std::string& line : m_Trace)
    {
        if (line == "frame")
        {
            // The old count is compared, then raised. For index 1 the markers give 0, 1 and 2, so
            // only the second opens the range and the third closes it. Lines before the first
            // marker belong to no frame, and an index past the last marker gives an empty list.
            inside = frame++ == index;
            continue;
        }
        if (inside)
            lines.push_back(line);
    }
    return lines;
}

size_t EffectsPlayerTest::FrameCount() const
{
    size_t frames = 0;
    for (const std::string& line : m_Trace)
        frames += line == "frame" ? 1 : 0;
    return frames;
}

const std::vector<uint8_t>& EffectsPlayerTest::Pixels()
{
    return Host().LastFrame();
}

std::string EffectsPlayerTest::Reference(const std::string& name) const
{
    // Version 2 has its own folder and every other value reads Gles3: "scatter-disc" becomes
    // "Effects/Gles2/scatter-disc.png" or "Effects/Gles3/scatter-disc.png".
    return std::string("Effects/") + (Api() == 2 ? "Gles2/" : "Gles3/") + name + ".png";
}

std::string EffectsPlayerTest::Log() const
{
    return m_Log;
}

int EffectsPlayerTest::Count(const std::string& text) const
{
    int n = 0;
    size_t at = 0;
    while ((at = m_Log.find(text, at)) != std::string::npos)
    {
        ++n;
        // Steps over the whole match, so overlapping ones are not counted: "aa" is found twice in
        // "aaaa", not three times. The text must not be empty, as the search would then never
        // advance.
        at += text.size();
    }
    return n;
}

std::string ApiName(const testing::TestParamInfo<int>& info)
{
    // The same split as in Reference, so a failing test's suffix names the folder its reference
    // image comes from.
    return info.param == 2 ? "Gles2" : "Gles3";
}
