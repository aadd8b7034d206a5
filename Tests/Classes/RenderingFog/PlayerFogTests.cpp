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
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/ImageCompare.h"
#include "tools/PlayerData/PlayerDataWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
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

int RunPlayer(const std::string& player, const std::vector<std::string>& arguments, std::string& output)
{
    int pipes[2];
    if (pipe(pipes) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(pipes[1], 1);
        dup2(pipes[1], 2);
        close(pipes[0]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(player.c_str()));
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(player.c_str(), argv.data());
        _exit(127);
    }
    close(pipes[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipes[0], buffer, sizeof(buffer))) > 0;)
        output.append(buffer, size_t(n));
    close(pipes[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PlayerFogTest, TheFirstLevelsLinearFogBlendsItsQuadByDepth)
{
    char pattern[] = "/tmp/velmo-player-fog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string player = folder + "/VelmoPlayer";
    ASSERT_EQ(link(VELMO_PLAYER_PATH, player.c_str()), 0);
    WriteFogLevel(folder + "/Data");
    const std::string png = folder + "/frame.png";
    std::string output;
    EXPECT_EQ(RunPlayer(player, {"-frames", "2", "-png", png}, output), 0) << output;

    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPNGForTest(png, pixels, width, height)) << output;
    auto at = [&](float fx, float fy)
    {
        const size_t i = (size_t(float(height) * fy) * size_t(width) + size_t(float(width) * fx)) * 4;
        return std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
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
    std::filesystem::remove_all(folder);
}
} // namespace
