// The built player started on a data folder whose first level holds a
// camera, a directional light, two lit mesh renderers and two rows of small
// ones that share a material (one dynamic batch): its frame, written with
// -png, shows the camera's clear colour around the quads and the quads lit by
// the light through the player's own rendering step.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "tools/PlayerData/PlayerDataWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Lambert lighting by the main directional light over the ambient term.
const char* const kLitShader = R"(Shader "Test/Level Lit" {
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
out vec4 v_light;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  v_light = vec4(_LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz)), 1.0);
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
  }
})";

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

// Writes the data folder: the managers, then the level.
void WriteLevel(const std::string& dataFolder)
{
    SetCurrentThreadAsMainThread();
    Object::StaticInitialize();
    ASSERT_TRUE(InitializeEngine());
    std::vector<Object*> objects;

    Mesh* quad = Object::Produce<Mesh>(kMemBaseObject);
    quad->Reset();
    quad->SetName("quad");
    const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    quad->SetVertices(positions, 4);
    quad->SetNormals(normals, 4);
    quad->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
    objects.push_back(quad);

    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    shader->SetScriptText(kLitShader);
    objects.push_back(shader);
    Material* materials[2];
    const ColorRGBAf colors[2] = {ColorRGBAf(1, 0.5f, 0, 1), ColorRGBAf(0, 1, 1, 1)};
    for (int i = 0; i < 2; ++i)
    {
        materials[i] = Object::Produce<Material>(kMemBaseObjectId);
        materials[i]->Reset();
        materials[i]->SetShader(shader);
        materials[i]->SetColor(FastPropertyName::FromString("_Color"), colors[i]);
        objects.push_back(materials[i]);
    }

    Velmo::GameObject* cameraObject = MakeObject("Main Camera", Vector3f(0, 0, -10), objects);
    auto* camera = static_cast<Camera*>(AddTo(*cameraObject, Camera::kClassID, objects));
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.0f, 0.4f, 1));

    // Straight into the quads (down +z): full light on both.
    Velmo::GameObject* sun = MakeObject("Sun", Vector3f(0, 0, 0), objects);
    auto* light = static_cast<Light*>(AddTo(*sun, Light::kClassID, objects));
    light->SetType(kLightDirectional);
    light->SetColor(ColorRGBAf(1, 1, 1, 1));
    light->SetIntensity(0.5f);

    const Vector3f places[2] = {{-1.5f, 0, 0}, {1.5f, 0, 0}};
    for (int i = 0; i < 2; ++i)
    {
        Velmo::GameObject* go = MakeObject(i == 0 ? "Left" : "Right", places[i], objects);
        go->GetTransform()->SetLocalScale(Vector3f(2.5f, 2.5f, 2.5f));
        auto* filter = static_cast<MeshFilter*>(AddTo(*go, MeshFilter::kClassID, objects));
        auto* renderer = static_cast<MeshRenderer*>(AddTo(*go, MeshRenderer::kClassID, objects));
        filter->SetSharedMesh(quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, materials[i]->GetInstanceID());
    }
    // Two rows of small quads sharing the right one's material: drawn as one
    // dynamic batch, their vertices transformed into the batch.
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f place(-1.5f + 1.5f * float(i % 3), i < 3 ? 3.5f : -3.5f, 0);
        Velmo::GameObject* go = MakeObject("Batched", place, objects);
        go->GetTransform()->SetLocalScale(Vector3f(1.2f, 1.2f, 1.2f));
        auto* filter = static_cast<MeshFilter*>(AddTo(*go, MeshFilter::kClassID, objects));
        auto* renderer = static_cast<MeshRenderer*>(AddTo(*go, MeshRenderer::kClassID, objects));
        filter->SetSharedMesh(quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, materials[1]->GetInstanceID());
    }
    std::string error;
    EXPECT_TRUE(WritePlayerDataFolderWithLevel(dataFolder, objects, error)) << error;
    CleanupEngine();
}

TEST(PlayerRenderingTest, TheFirstLevelsCameraDrawsItsLitMeshRenderers)
{
    PlayerFolder folder("velmo-player-rendering", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    WriteLevel(folder.DataFolder());
    // Four frames: from the third on, the unchanged row batch is drawn from
    // the copy the device kept, and the last frame is the one written.
    const PlayerFrame frame = folder.RunForFrame({"-frames", "4"});
    const std::string& output = frame.output;
    EXPECT_EQ(frame.exitCode, 0) << output;
    ASSERT_TRUE(frame.read) << output;
    auto at = [&](float fx, float fy) { return frame.At(fx, fy); };
    auto near = [](const std::vector<int>& a, const std::vector<int>& b)
    {
        for (int k = 0; k < 3; ++k)
            if (std::abs(a[k] - b[k]) > 3)
                return false;
        return true;
    };
    // Light 0.5 straight on: half of each material's colour.
    const std::vector<int> background = at(0.05f, 0.05f), left = at(0.3f, 0.5f), right = at(0.7f, 0.5f);
    EXPECT_TRUE(near(background, {51, 0, 102}))
        << background[0] << " " << background[1] << " " << background[2];
    EXPECT_TRUE(near(left, {128, 64, 0})) << left[0] << " " << left[1] << " " << left[2] << "\n" << output;
    EXPECT_TRUE(near(right, {0, 128, 128})) << right[0] << " " << right[1] << " " << right[2];
    // The batched quads: lit like the right one, each where its own matrix
    // puts it (1.5 world units apart, 3.5 above and below the middle).
    for (const float fy : {0.197f, 0.803f})
        for (const float fx : {0.3f, 0.5f, 0.7f})
        {
            const std::vector<int> batched = at(fx, fy);
            EXPECT_TRUE(near(batched, {0, 128, 128}))
                << fx << " " << fy << ": " << batched[0] << " " << batched[1] << " " << batched[2];
        }
    // Between them, the background.
    const std::vector<int> between = at(0.4f, 0.197f);
    EXPECT_TRUE(near(between, {51, 0, 102})) << between[0] << " " << between[1] << " " << between[2];
}
} // namespace
