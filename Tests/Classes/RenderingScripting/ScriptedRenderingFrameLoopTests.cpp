// A script draws only through the scripting API, run by the player's whole
// start-up and frames: it makes a quad mesh, a 2 x 2 texture from SetPixel,
// materials with shaders found by name, and a render texture its camera
// renders into; every frame it queues the mesh for that camera with
// Graphics.DrawMesh, and after the camera drew it adds a triangle in GL
// immediate mode and reads the target back into a texture (ReadPixels). The read-back
// pixels must match the reference image.
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ScriptedRendering
{
using VelmoEngine::CameraClearFlags;
using VelmoEngine::Color;
using VelmoEngine::Color32;
using VelmoEngine::FilterMode;
using VelmoEngine::GL;
using VelmoEngine::Graphics;
using VelmoEngine::Matrix4x4;
using VelmoEngine::Rect;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using ManagedTexture2D = VelmoEngine::Texture2D;

constexpr int kSize = 32;

struct RenderingApiDriver : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(RenderingApiDriver);
    VelmoEngine::Mesh* quad;
    VelmoEngine::Material* textured;
    VelmoEngine::Material* plain;
    VelmoEngine::RenderTexture* target;
    VelmoEngine::Camera* eye;
    ManagedTexture2D* readback;
    int32_t drawnFrames;

    void Start();
    void Update();
    void OnPostRender();
};

template <class T> nabrix::ArrayOf<T>* Array(std::initializer_list<T> values)
{
    auto* array = nabrix::ArrayOf<T>::New(int32_t(values.size()));
    int32_t i = 0;
    for (const T& v : values)
        (*array)[i++] = v;
    return array;
}

void RenderingApiDriver::Start()
{
    quad = nabrix::New<VelmoEngine::Mesh>();
    quad->set_vertices(Array<Vector3>({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}));
    quad->set_uv(Array<Vector2>({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    quad->set_colors32(Array<Color32>(
        {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}));
    quad->set_triangles(Array<int32_t>({0, 1, 2, 0, 2, 3}));

    auto* texture = nabrix::New<ManagedTexture2D>(2, 2);
    texture->set_filterMode(FilterMode::Point);
    texture->SetPixel(0, 0, Color{1, 0, 0, 1});
    texture->SetPixel(1, 0, Color{0, 1, 0, 1});
    texture->SetPixel(0, 1, Color{0, 0, 1, 1});
    texture->SetPixel(1, 1, Color{1, 1, 1, 1});
    texture->Apply();
    VelmoEngine::Shader* shader = VelmoEngine::Shader::Find(nabrix::StringNewUtf8("Sprites/Default"));
    textured = nabrix::New<VelmoEngine::Material>(shader);
    textured->set_mainTexture(texture);
    plain = nabrix::New<VelmoEngine::Material>(shader);

    target = nabrix::New<VelmoEngine::RenderTexture>(kSize, kSize, 16);
    eye = GetComponent<VelmoEngine::Camera>();
    eye->set_orthographic(true);
    eye->set_orthographicSize(2);
    eye->set_clearFlags(CameraClearFlags::SolidColor);
    eye->set_targetTexture(target);
    readback = nabrix::New<ManagedTexture2D>(kSize, kSize);
}

void RenderingApiDriver::Update()
{
    // The textured quad over the left half of the view.
    Matrix4x4 place = Matrix4x4::get_identity();
    place.m03 = -1;
    Graphics::DrawMesh(quad, place, textured, 0, eye, 0);
}

// The camera's target is current: a yellow triangle over the right half in
// a 0..1 view (the vertex colour on the texture's white texel), then the
// whole target read back.
void RenderingApiDriver::OnPostRender()
{
    textured->SetPass(0);
    GL::PushMatrix();
    GL::LoadOrtho();
    GL::Begin(GL::TRIANGLES);
    GL::Color(Color{1, 1, 0, 1});
    GL::TexCoord2(0.75f, 0.75f);
    GL::Vertex3(0.55f, 0.1f, 0);
    GL::Vertex3(0.95f, 0.1f, 0);
    GL::Vertex3(0.75f, 0.9f, 0);
    GL::End();
    // A material without a texture samples the shader's default (white),
    // never the texture the previous pass left bound: a cyan triangle in
    // the top right corner.
    plain->SetPass(0);
    GL::Begin(GL::TRIANGLES);
    GL::Color(Color{0, 1, 1, 1});
    GL::TexCoord2(0.25f, 0.25f);
    GL::Vertex3(0.8f, 0.95f, 0);
    GL::Vertex3(1.0f, 0.95f, 0);
    GL::Vertex3(1.0f, 0.75f, 0);
    GL::End();
    GL::PopMatrix();
    readback->ReadPixels(Rect{0, 0, float(kSize), float(kSize)}, 0, 0);
    readback->Apply();
    ++drawnFrames;
}
} // namespace ScriptedRendering

using ScriptedRendering::RenderingApiDriver;

NABRIX_DEFINE_CLASS(RenderingApiDriver, VelmoEngine::ScriptBehaviour, "Game", "ScriptedRendering",
                    "RenderingApiDriver")
{
    b.Field<&RenderingApiDriver::quad>("quad", nabrix::kFieldAttrPrivate);
    b.Field<&RenderingApiDriver::textured>("textured", nabrix::kFieldAttrPrivate);
    b.Field<&RenderingApiDriver::plain>("plain", nabrix::kFieldAttrPrivate);
    b.Field<&RenderingApiDriver::target>("target", nabrix::kFieldAttrPrivate);
    b.Field<&RenderingApiDriver::eye>("eye", nabrix::kFieldAttrPrivate);
    b.Field<&RenderingApiDriver::readback>("readback", nabrix::kFieldAttrPrivate);
    b.Field<&RenderingApiDriver::drawnFrames>("drawnFrames");
    b.Method<&RenderingApiDriver::Start>("Start");
    b.Method<&RenderingApiDriver::Update>("Update");
    b.Method<&RenderingApiDriver::OnPostRender>("OnPostRender");
}

namespace
{
RenderingApiDriver* g_Driver = nullptr;
std::string g_RenderingError;
// What the script's read-back texture held when the player shut down.
std::vector<uint8_t> g_Pixels;
ScriptMapper* g_RenderingMapper = nullptr;
int g_DrawnFrames = 0;

// The first scene: a camera five units back with the driving script.
void LoadSceneWithScript()
{
    // The data folder has no script mapper: name the built-in sprite shader
    // in one, as the content build does, for Shader.Find.
    g_RenderingMapper = ::Object::Produce<ScriptMapper>(kMemBaseObjectId);
    SetManagerInSlot(kScriptMapperSlot, g_RenderingMapper);
    g_RenderingMapper->AddShader(GetBuiltinShaderResource("Sprites-Default.shader"), "Sprites/Default");
    Velmo::GameObject* go = CreateGameObject("Eye", "Transform", nullptr);
    go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -5));
    std::string error;
    if (AddComponent(*go, ::Camera::kClassID, nullptr, &error) == nullptr)
        g_RenderingError += error;
    Velmo::Component* script =
        AddComponent(*go, kClassIDScriptBehaviour, RenderingApiDriver::StaticClass(), &error);
    g_RenderingError += error;
    if (script != nullptr)
        g_Driver = static_cast<RenderingApiDriver*>(static_cast<::ScriptBehaviour*>(script)->GetInstance());
}

void UnloadRenderingScene()
{
    if (g_Driver != nullptr && g_Driver->readback != nullptr)
    {
        g_DrawnFrames = g_Driver->drawnFrames;
        auto* native = static_cast<Texture2D*>(g_Driver->readback->m_VelmoRuntimeReferenceData.cachedPtr);
        g_Pixels.resize(size_t(ScriptedRendering::kSize * ScriptedRendering::kSize * 4));
        // GetPixels32 rows run bottom-up; the reference is top-down.
        // Texture rows run bottom-up; the reference is top-down.
        constexpr int n = ScriptedRendering::kSize;
        std::vector<ColorRGBAf> texels(size_t(n * n));
        if (native->GetPixels(0, 0, n, n, 0, texels.data(), 0))
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                {
                    const ColorRGBAf& c = texels[size_t((n - 1 - y) * n + x)];
                    uint8_t* p = &g_Pixels[size_t((y * n + x) * 4)];
                    const float channels[4] = {c.r, c.g, c.b, c.a};
                    for (int i = 0; i < 4; ++i)
                        p[i] = uint8_t(std::clamp(channels[i], 0.0f, 1.0f) * 255.0f + 0.5f);
                }
    }
    g_Driver = nullptr;
    SetManagerInSlot(kScriptMapperSlot, nullptr);
    ::Object::Delete(g_RenderingMapper);
    g_RenderingMapper = nullptr;
    CleanupEngine();
}

class ScriptedRenderingFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithScript;
        GetPlayerServices().unloadScene = &UnloadRenderingScene;
        g_RenderingError.clear();
        g_Pixels.clear();
        g_DrawnFrames = 0;
    }
};

TEST_F(ScriptedRenderingFrameLoopTest, ScriptDrawsAMeshAndImmediateGeometryIntoItsCamerasTarget)
{
    Host().SetFrameLimit(3);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_RenderingError, "");
    EXPECT_GE(g_DrawnFrames, 2) << log.Text();
    ASSERT_EQ(g_Pixels.size(), size_t(ScriptedRendering::kSize * ScriptedRendering::kSize * 4)) << log.Text();
    EXPECT_TRUE(MatchesReferenceImage("RenderingScripting/scripted-frame.png", g_Pixels.data(),
                                      ScriptedRendering::kSize, ScriptedRendering::kSize, 3));
}
} // namespace
