// The built player started on a data folder whose first level holds render
// settings with fog (linear, exponential or exponential squared), a camera
// and an unlit quad: its frame, written with -png, shows the quad blended
// towards the fog colour by its depth, the fog reaching the quad's GLSL
// program through its fog variant, and the camera's clear colour around it
// untouched. A pass may override the level's fog: towards black (what a
// pass added over a fogged one needs, or it is fogged twice), or off.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "tools/PlayerData/PlayerDataWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The pass's state commands are filled in: "%s".
const char* const kUnlitShader = R"(Shader "Test/Level Unlit" {
  Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
  SubShader {
    Pass { Cull Off %s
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
    }
  }
})";

constexpr float kNear = 0.3f, kFar = 1000.0f, kDistance = 10.0f, kFogEnd = 19.0f, kDensity = 0.08f;

Velmo::GameObject* MakeObject(const char* name, const Vector3f& position, std::vector<Object*>& objects)
{
    Velmo::GameObject* go = Object::Produce<Velmo::GameObject>(kMemBaseObjectId);
    go->Reset();
    go->SetName(name);
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    go->Activate();
    auto* t = static_cast<Transform*>(AddComponentUnchecked(*go, Transform::kClassID, nullptr, nullptr));
    t->SetLocalPosition(position);
    objects.push_back(go);
    objects.push_back(t);
    return go;
}

Object* AddTo(Velmo::GameObject& go, int classID, std::vector<Object*>& objects)
{
    Object* component = AddComponentUnchecked(go, classID, nullptr, nullptr);
    objects.push_back(component);
    return component;
}

void WriteFogLevel(const std::string& dataFolder, int mode, const std::string& passState)
{
    SetCurrentThreadAsMainThread();
    Object::StaticInitialize();
    ASSERT_TRUE(InitializeEngine());
    std::vector<Object*> objects;

    RenderSettings* settings = Object::Produce<RenderSettings>(kMemBaseObjectId);
    settings->Reset();
    settings->SetFog(true);
    settings->SetFogMode(mode);
    settings->SetFogColor(ColorRGBAf(0, 0, 1, 1));
    settings->SetLinearFogStart(0.0f);
    settings->SetLinearFogEnd(kFogEnd);
    settings->SetFogDensity(kDensity);
    objects.push_back(settings);

    Mesh* quad = Object::Produce<Mesh>(kMemBaseObject);
    quad->Reset();
    quad->SetName("quad");
    const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    quad->SetVertices(positions, 4);
    quad->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
    objects.push_back(quad);
    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    std::string text = kUnlitShader;
    text.replace(text.find("%s"), 2, passState);
    shader->SetScriptText(text);
    objects.push_back(shader);
    Material* material = Object::Produce<Material>(kMemBaseObjectId);
    material->Reset();
    material->SetShader(shader);
    material->SetColor(FastPropertyName::FromString("_Color"), ColorRGBAf(1, 0, 0, 1));
    objects.push_back(material);

    Velmo::GameObject* cameraObject = MakeObject("Main Camera", Vector3f(0, 0, -kDistance), objects);
    auto* camera = static_cast<Camera*>(AddTo(*cameraObject, Camera::kClassID, objects));
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0.4f, 0, 1));
    camera->SetNear(kNear);
    camera->SetFar(kFar);

    Velmo::GameObject* go = MakeObject("Fogged", Vector3f(0, 0, 0), objects);
    go->GetTransform()->SetLocalScale(Vector3f(4, 4, 4));
    auto* filter = static_cast<MeshFilter*>(AddTo(*go, MeshFilter::kClassID, objects));
    auto* renderer = static_cast<MeshRenderer*>(AddTo(*go, MeshRenderer::kClassID, objects));
    filter->SetSharedMesh(quad);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, material->GetInstanceID());
    std::string error;
    EXPECT_TRUE(WritePlayerDataFolderWithLevel(dataFolder, objects, error)) << error;
    CleanupEngine();
}

TEST(PlayerFogTest, TheFirstLevelsFogBlendsItsQuadByDepthInEachModeUnlessThePassSetsItsOwn)
{
    // The quad's clip-space depth, which the fog variant measures.
    const float z = kDistance * (kFar + kNear) / (kFar - kNear) - 2.0f * kFar * kNear / (kFar - kNear);
    // The share of the quad's own colour left at that depth.
    const float linear = std::clamp((kFogEnd - z) / kFogEnd, 0.0f, 1.0f);
    const float exponential = std::exp(-kDensity * z);
    const float squared = std::exp(-(kDensity * z) * (kDensity * z));
    struct Case
    {
        const char* what;
        int mode;
        const char* passState;
        float kept;     // the share of red left
        bool fogColour; // the rest is the fog's blue (else black)
    } const cases[] = {
        {"linear", kFogModeLinear, "", linear, true},
        {"exponential", kFogModeExp, "", exponential, true},
        {"exponential squared", kFogModeExp2, "", squared, true},
        {"linear, the pass fogging towards black", kFogModeLinear, "Fog { Color (0,0,0,0) }", linear, false},
        {"exponential, the pass fogging towards black", kFogModeExp, "Fog { Color (0,0,0,0) }", exponential,
         false},
        {"linear, the pass without fog", kFogModeLinear, "Fog { Mode Off }", 1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlayerFolder folder("velmo-player-fog", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        WriteFogLevel(folder.DataFolder(), c.mode, c.passState);
        const PlayerFrame frame = folder.RunForFrame({"-frames", "2"});
        const std::string& output = frame.output;
        EXPECT_EQ(frame.exitCode, 0) << output;
        ASSERT_TRUE(frame.read) << output;
        const std::vector<int> quad = frame.At(0.5f, 0.5f), background = frame.At(0.05f, 0.05f);
        EXPECT_NEAR(quad[0], 255.0f * c.kept, 3.0f) << output;
        EXPECT_NEAR(quad[1], 0, 3.0f);
        EXPECT_NEAR(quad[2], c.fogColour ? 255.0f * (1.0f - c.kept) : 0.0f, 3.0f);
        EXPECT_NEAR(background[0], 0, 2);
        EXPECT_NEAR(background[1], 102, 2);
        EXPECT_NEAR(background[2], 0, 2);
    }
}
} // namespace
