// Cameras rendering small scenes on Mesa through the whole camera path
// (culling, render queues, the forward loop, the OpenGL ES 3.0 device) into
// the fixture's 32 x 32 target, compared with reference images under
// Tests/Fixtures/Rendering (regenerate with VELMO_UPDATE_REFERENCES=1 and
// look at them). Cameras stand at z = -10 looking down +z.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One colour; opaque in the geometry queue, or blended in the transparent
// queue without depth writes.
std::string CameraUnlitShader(bool transparent)
{
    const std::string state = transparent ? "ZWrite Off Blend SrcAlpha OneMinusSrcAlpha" : "";
    const std::string queue = transparent ? "Transparent" : "Geometry";
    return "Shader \"Test/Unlit " + queue +
           "\" {\n"
           "  Properties { _Color (\"Color\", Color) = (1, 1, 1, 1) }\n"
           "  SubShader { Tags { \"Queue\" = \"" +
           queue + "\" } Pass { Cull Off " + state + R"(
    Program "vp" { SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out lowp vec4 _glesFragColor;
void main() { _glesFragColor = _Color; }
#endif
" } }
    Program "fp" { SubProgram "gles3" { "!!GLES3" } }
  } }
})";
}

// A base pass lit by the ambient term and the main directional light, and
// an additive pass per pixel light whose falloff reaches 0 at its range.
const char* const kLitShader = R"(Shader "Test/Lit" {
  Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
  SubShader {
    Pass { Tags { "LightMode" = "ForwardBase" } Cull Off
    Program "vp" { SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 velmo_SHAr;
uniform vec4 velmo_SHAg;
uniform vec4 velmo_SHAb;
out vec4 v_light;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  float d = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  v_light = vec4(vec3(velmo_SHAr.w, velmo_SHAg.w, velmo_SHAb.w) + _LightColor0.rgb * d, 1.0);
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
in vec4 v_light;
out lowp vec4 _glesFragColor;
void main() { _glesFragColor = _Color * v_light; }
#endif
" } }
    Program "fp" { SubProgram "gles3" { "!!GLES3" } }
    }
    Pass { Tags { "LightMode" = "ForwardAdd" } Cull Off ZWrite Off Blend One One
    Program "vp" { SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
out vec3 v_world;
out vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 _Color;
uniform highp mat4 _LightMatrix0;
in highp vec3 v_world;
in highp vec3 v_normal;
out lowp vec4 _glesFragColor;
void main() {
  highp vec3 lightCoord = (_LightMatrix0 * vec4(v_world, 1.0)).xyz;
  highp float atten = clamp(1.0 - dot(lightCoord, lightCoord), 0.0, 1.0);
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w);
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  _glesFragColor = vec4(_Color.rgb * _LightColor0.rgb * d * atten, 1.0);
}
#endif
" } }
    Program "fp" { SubProgram "gles3" { "!!GLES3" } }
    }
  }
})";

class CameraPixels : public Gles3DeviceFixture
{
protected:
    void SetUp() override
    {
        Gles3DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        InitializeShaderSystem();
        ResetTransforms();
        m_Opaque = MakeShader(CameraUnlitShader(false));
        m_Transparent = MakeShader(CameraUnlitShader(true));
        m_Quad = MakeQuad();
    }
    void TearDown() override
    {
        GetSceneIntermediateRenderers().Clear(0);
        CleanupEngine();
        ShutdownShaderSystem();
        GetRendererScene().Clear();
        Gles3DeviceFixture::TearDown();
    }

    static Shader* MakeShader(const std::string& text)
    {
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        EXPECT_TRUE(shader->SetScript(text)) << text;
        return shader;
    }

    // A unit quad in the xy plane facing -z (towards the cameras).
    static Mesh* MakeQuad()
    {
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
        mesh->Reset();
        const Vector3f positions[4] = {
            {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(positions, 4);
        mesh->SetNormals(normals, 4);
        mesh->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        return mesh;
    }

    Camera* MakeCamera(float depth, const ColorRGBAf& background, const Rectf& viewport = Rectf(0, 0, 1, 1))
    {
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        camera->SetDepth(depth);
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(background);
        camera->SetNormalizedViewportRect(viewport);
        camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);
        return camera;
    }

    Material* MakeMaterial(Shader* shader, const ColorRGBAf& color)
    {
        Material* material = Material::CreateWithShader(shader, 0);
        material->SetColor(FastPropertyName::FromString("_Color"), color);
        return material;
    }

    MeshRenderer* MakeQuadRenderer(const Vector3f& position, float size, Material* material, int layer = 0)
    {
        Velmo::GameObject* go = MakeTestGameObject("quad", true);
        go->SetLayer(layer);
        go->GetTransform()->SetLocalPosition(position);
        go->GetTransform()->SetLocalScale(Vector3f(size, size, size));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(m_Quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, material->GetInstanceID());
        return renderer;
    }

    std::vector<uint8_t> RenderFrame()
    {
        Renderer::UpdateQueuedRenderers();
        RenderAllCameras();
        return ReadTarget();
    }

    Shader* m_Opaque = nullptr;
    Shader* m_Transparent = nullptr;
    Mesh* m_Quad = nullptr;
};

const ColorRGBAf kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1), kWhite(1, 1, 1, 1);

TEST_F(CameraPixels, TwoCamerasWithTheirViewportsInDepthOrder)
{
    // Added first but deeper: the small camera draws last, over the big one.
    Camera* inset = MakeCamera(1, ColorRGBAf(0.2f, 0.2f, 0.2f, 1), Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    MakeCamera(0, ColorRGBAf(0, 0, 0.5f, 1));
    MakeQuadRenderer(Vector3f(0, 0, 0), 6, MakeMaterial(m_Opaque, kGreen));
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage("Rendering/two_cameras.png", pixels.data(), kSize, kSize, 2));

    // The inset's depth below the other's puts it underneath.
    inset->SetDepth(-1);
    const std::vector<uint8_t> under = RenderFrame();
    EXPECT_TRUE(
        MatchesReferenceImage("Rendering/two_cameras_inset_first.png", under.data(), kSize, kSize, 2));
}

TEST_F(CameraPixels, CullingMasksAndOrthographicVersusPerspective)
{
    // Left half perspective, right half orthographic; both see two quads of
    // size 3, one near (z = -5) and one far (z = 20); the right camera's
    // mask leaves out layer 8, the far quad's.
    MakeCamera(0, ColorRGBAf(0, 0, 0, 1), Rectf(0, 0, 0.5f, 1));
    Camera* ortho = MakeCamera(1, ColorRGBAf(0.2f, 0.2f, 0.2f, 1), Rectf(0.5f, 0, 0.5f, 1));
    ortho->SetOrthographic(true);
    ortho->SetOrthographicSize(4);
    ortho->SetCullingMask(~(1u << 8));
    MakeQuadRenderer(Vector3f(-1.5f, 1.5f, -5), 3, MakeMaterial(m_Opaque, kRed));
    MakeQuadRenderer(Vector3f(1.5f, -1.5f, 20), 3, MakeMaterial(m_Opaque, kBlue), 8);
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_TRUE(
        MatchesReferenceImage("Rendering/mask_ortho_perspective.png", pixels.data(), kSize, kSize, 2));
}

TEST_F(CameraPixels, OpaqueFrontToBackThenTransparentBackToFront)
{
    MakeCamera(0, ColorRGBAf(0, 0, 0, 1));
    // Opaque: the near green quad hides part of the far red one whatever
    // the order. Transparent: half-alpha blue far and half-alpha white near
    // blend in distance order, so the overlap takes the near one's colour
    // last; the far transparent quad behind the green opaque one is hidden.
    MakeQuadRenderer(Vector3f(-2, 0, 5), 6, MakeMaterial(m_Opaque, kRed));
    MakeQuadRenderer(Vector3f(-3, -3, 0), 4, MakeMaterial(m_Opaque, kGreen));
    MakeQuadRenderer(Vector3f(2, 2, 2), 5, MakeMaterial(m_Transparent, ColorRGBAf(0, 0, 1, 0.5f)));
    MakeQuadRenderer(Vector3f(3, 1, -2), 4, MakeMaterial(m_Transparent, ColorRGBAf(1, 1, 1, 0.5f)));
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_TRUE(
        MatchesReferenceImage("Rendering/opaque_then_transparent.png", pixels.data(), kSize, kSize, 2));
}

TEST_F(CameraPixels, SortingLayersAndOrdersFor2D)
{
    // Sorting layers "Back" (-1), "Default" (0), "Front" (+1).
    TagManager* tags = Object::Produce<TagManager>(kMemBaseObjectId);
    SetManagerInSlot(kTagManagerSlot, tags);
    StreamBytes bytes;
    AppendInt32(bytes, 0);
    for (int i = 0; i < 32; ++i)
        AppendString(bytes, "");
    const std::vector<SortingLayerEntry> layers = {{"Back", 5, 50}, {"Default", 0, 0}, {"Front", 7, 70}};
    AppendInt32(bytes, int32_t(layers.size()));
    for (const SortingLayerEntry& entry : layers)
    {
        AppendString(bytes, entry.name);
        AppendInt32(bytes, int32_t(entry.userID));
        AppendInt32(bytes, int32_t(entry.uniqueID));
    }
    ReadObjectFromBytes(*tags, bytes);

    Camera* camera = MakeCamera(0, ColorRGBAf(0, 0, 0, 1));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    // All at one depth, opaque colours through the transparent queue as
    // sprites are: layers first, then orders, decide what is on top.
    struct Sprite
    {
        Vector3f position;
        ColorRGBAf color;
        uint32_t layer;
        int16_t order;
    };
    const Sprite sprites[] = {
        {{-1, -1, 0}, kRed, 70, -5},      // Front layer: on top of everything
        {{0, 0, 0}, kGreen, 0, 3},        // Default layer, order 3
        {{1, 1, 0}, kBlue, 0, 1},         // Default layer, order 1: under green
        {{0, -1.5f, 0}, kWhite, 50, 100}, // Back layer: under all, whatever its order
    };
    for (const Sprite& s : sprites)
    {
        MeshRenderer* renderer = MakeQuadRenderer(s.position, 4, MakeMaterial(m_Transparent, s.color));
        renderer->SetSortingLayerID(s.layer);
        renderer->SetSortingOrder(s.order);
    }
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage("Rendering/sorting_layers_orders.png", pixels.data(), kSize, kSize, 2));
    SetManagerInSlot(kTagManagerSlot, nullptr);
}

TEST_F(CameraPixels, DirectionalAndPointLightInTheForwardPath)
{
    MakeCamera(0, ColorRGBAf(0, 0, 0, 1));
    Shader* lit = MakeShader(kLitShader);
    MakeQuadRenderer(Vector3f(0, 0, 0), 10, MakeMaterial(lit, ColorRGBAf(1, 1, 1, 1)));

    // A dim blue directional light shining down +z at 60 degrees off the
    // quad's normal, and an important red point light just in front of the
    // quad's right half.
    Velmo::GameObject* sun = MakeTestGameObject("sun", true);
    sun->GetTransform()->SetLocalRotation(EulerToQuaternion(Vector3f(0, 1.0471976f, 0)));
    auto* directional = static_cast<Light*>(AddComponent(*sun, Light::kClassID, nullptr, nullptr));
    directional->SetType(kLightDirectional);
    directional->SetColor(ColorRGBAf(0.2f, 0.4f, 1.0f, 1));
    directional->SetIntensity(0.8f);

    Velmo::GameObject* bulb = MakeTestGameObject("bulb", true);
    bulb->GetTransform()->SetLocalPosition(Vector3f(2, 1, -1));
    auto* point = static_cast<Light*>(AddComponent(*bulb, Light::kClassID, nullptr, nullptr));
    point->SetType(kLightPoint);
    point->SetRange(4);
    point->SetColor(ColorRGBAf(1, 0.3f, 0.1f, 1));
    point->SetRenderMode(kLightRenderImportant);

    LogCapture log;
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_FALSE(log.Contains("error")) << log.Text();
    EXPECT_TRUE(MatchesReferenceImage("Rendering/forward_lights.png", pixels.data(), kSize, kSize, 2));
}
TEST_F(CameraPixels, RenderersOfOneMaterialEachGetThePassesOfTheirOwnLights)
{
    // One material on three quads; a point light reaches only one, which
    // follows the two others in the camera's items: its additive pass is
    // its own, the same as when it is drawn alone.
    MakeCamera(0, ColorRGBAf(0, 0, 0, 1));
    Material* material = MakeMaterial(MakeShader(kLitShader), ColorRGBAf(1, 1, 1, 1));
    // The lit one, then two beyond the light's reach: the camera's items
    // hold them in the other order.
    MakeQuadRenderer(Vector3f(0, 0, -1), 2, material);
    MeshRenderer* others[2] = {MakeQuadRenderer(Vector3f(-4, 0, 0), 2, material),
                               MakeQuadRenderer(Vector3f(4, 0, 0), 2, material)};
    Velmo::GameObject* bulb = MakeTestGameObject("bulb", true);
    bulb->GetTransform()->SetLocalPosition(Vector3f(0, 0, -2));
    auto* point = static_cast<Light*>(AddComponent(*bulb, Light::kClassID, nullptr, nullptr));
    point->SetType(kLightPoint);
    point->SetRange(1.5f);
    point->SetColor(ColorRGBAf(1, 0.3f, 0.1f, 1));
    point->SetRenderMode(kLightRenderImportant);

    const size_t centre = (size_t(kSize / 2) * size_t(kSize) + size_t(kSize / 2)) * 4;
    const std::vector<uint8_t> among = RenderFrame();
    // Alone: the others out of view.
    for (int k = 0; k < 2; ++k)
        others[k]->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(k == 0 ? -100 : 100, 0, 0));
    const std::vector<uint8_t> alone = RenderFrame();
    ASSERT_GT(alone[centre], 60) << "the point light reaches the quad";
    for (size_t c = 0; c < 4; ++c)
        EXPECT_EQ(int(among[centre + c]), int(alone[centre + c])) << "channel " << c;
}

TEST_F(CameraPixels, ARendererDestroyedBetweenCullingAndDrawingIsNotDrawn)
{
    Camera* camera = MakeCamera(0, ColorRGBAf(0, 0, 0, 1));
    MeshRenderer* left = MakeQuadRenderer(Vector3f(-2, 0, 0), 3, MakeMaterial(m_Opaque, kRed));
    MakeQuadRenderer(Vector3f(2, 0, 0), 3, MakeMaterial(m_Opaque, kGreen));
    Renderer::UpdateQueuedRenderers();
    CameraCullingOutput output;
    camera->CullForRegistry(output);
    ASSERT_EQ(output.visibleNodes.size(), 2u);

    // As a script would from OnPreRender: the scene is locked while the
    // camera draws, and the renderer's memory is gone.
    RendererScene& scene = GetRendererScene();
    scene.SetPreventAddRemoveRenderer(true);
    DestroyGameObject(&left->GetGameObject());
    scene.SetPreventAddRemoveRenderer(false);
    camera->Render(output, Camera::kRenderToTarget);
    scene.EndCameraRender();
    EXPECT_EQ(scene.GetNodeCount(), 1);

    const std::vector<uint8_t> pixels = ReadTarget();
    auto at = [&](int x, int y) { return pixels.data() + (size_t(y) * kSize + size_t(x)) * 4; };
    EXPECT_EQ(at(8, 16)[0], 0) << "the destroyed red quad is not drawn";
    EXPECT_EQ(at(24, 16)[1], 255) << "the green one is";
}
} // namespace
