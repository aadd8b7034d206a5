// The built player started on a data folder whose first level holds render
// settings with linear fog, a camera and an unlit quad: its frame, written
// with -png, shows the quad blended towards the fog colour by its depth,
// the fog reaching the quad's GLSL program through its fog variant, and the
// camera's clear colour around it untouched.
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
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const char* const kUnlitShader = R"(Shader "Test/Level Unlit" {
  Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
  SubShader {
    Pass { Cull Off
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

constexpr float kNear = 0.3f, kFar = 1000.0f, kDistance = 10.0f, kFogEnd = 19.0f;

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

void WriteFogLevel(const std::string& dataFolder)
{
    SetCurrentThreadAsMainThread();
    Object::StaticInitialize();
    ASSERT_TRUE(InitializeEngine());
    std::vector<Object*> objects;

    RenderSettings* settings = Object::Produce<RenderSettings>(kMemBaseObjectId);
    settings->Reset();
    settings->SetFog(true);
    settings->SetFogMode(kFogModeLinear);
    settings->SetFogColor(ColorRGBAf(0, 0, 1, 1));
    settings->SetLinearFogStart(0.0f);
    settings->SetLinearFogEnd(kFogEnd);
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
    shader->SetScriptText(kUnlitShader);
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

TEST(PlayerFogTest, TheFirstLevelsLinearFogBlendsItsQuadByDepth)
{
    PlayerFolder folder("velmo-player-fog", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    WriteFogLevel(folder.DataFolder());
    const PlayerFrame frame = folder.RunForFrame({"-frames", "2"});
    const std::string& output = frame.output;
    EXPECT_EQ(frame.exitCode, 0) << output;
    ASSERT_TRUE(frame.read) << output;
    auto at = [&](float fx, float fy) { return frame.At(fx, fy); };
    // The fog factor from the quad's clip-space depth.
    const float clipZ = kDistance * (kFar + kNear) / (kFar - kNear) - 2.0f * kFar * kNear / (kFar - kNear);
    const float f = std::clamp((kFogEnd - clipZ) / kFogEnd, 0.0f, 1.0f);
    const std::vector<int> quad = at(0.5f, 0.5f), background = at(0.05f, 0.05f);
    EXPECT_NEAR(quad[0], 255.0f * f, 3.0f) << output;
    EXPECT_NEAR(quad[1], 0, 3.0f);
    EXPECT_NEAR(quad[2], 255.0f * (1.0f - f), 3.0f);
    EXPECT_NEAR(background[0], 0, 2);
    EXPECT_NEAR(background[1], 102, 2);
    EXPECT_NEAR(background[2], 0, 2);
}
} // namespace
