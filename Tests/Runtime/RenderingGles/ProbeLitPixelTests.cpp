// A sphere lit only by light probes through the forward path on both
// OpenGL ES devices: the lightmap settings carry probe data made in code
// (one tetrahedron around the sphere, its probes holding light from above,
// warm at two corners and cool at the others), and the renderer's light
// block adds the blend at its centre to its spherical harmonics
// (Tests/Fixtures/Rendering/ProbeLit.shader evaluates them per vertex).
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/ForwardLights.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GfxDeviceGles/EngineOnGlesTarget.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Draws a ball whose light comes from four probes and checks both the probe lookup and the
// picture. SetUp fills the probe data, hands it to lightmap settings in their manager slot, then
// makes the camera and a renderer that opts in to light probes. The test first looks up the cell
// directly, then renders, so an error in the probe data shows before the picture is compared. The
// sphere made here has unit radius and is scaled by the ball's transform.
Mesh* MakeSphere()
{
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    std::vector<Vector3f> positions;
    std::vector<uint32_t> triangles;
    const int rings = 12, segments = 16;
    // Both loops run to and including the end, giving 13 rows of 17 vertices, 221 in all. The last
    // vertex of a row lies where the first does, so the quads below need no wrap-around.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s)
        {
            // The angle is measured from the +y pole: row 0 gives y = 1, row 6 the equator and row
            // 12 gives y = -1.
            const float theta = 3.14159265f * float(r) / float(rings);
            const float phi = 2.0f * 3.14159265f * float(s) / float(segments);
            positions.emplace_back(std::sin(theta) * std::cos(phi), std::cos(theta),
                                   std::sin(theta) * std::sin(phi));
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            // Rows are segments + 1 = 17 vertices apart. For r = 1 and s = 2, a is 19, b is 20, c
            // is 36 and d is 37.
            const uint32_t a = uint32_t(r * (segments + 1) + s), b = a + 1, c = a + uint32_t(segments + 1),
                           d = c + 1;
            // In the first row a and b both lie on the pole, and in the last row c and d do, so
            // one triangle of each quad there has no area and draws nothing.
            triangles.insert(triangles.end(), {a, b, c, b, d, c});
        }
    mesh->SetVertices(positions.data(), int(positions.size()));
    // On a unit sphere around the origin a point is its own outward normal, so the positions serve
    // for both.
    mesh->SetNormals(positions.data(), int(positions.size()));
    mesh->SetTriangles(triangles.data(), int(triangles.size()), 0, kMeshTopologyTriangles);
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    return mesh;
}

// Light of the colour from the direction, as coefficients.
SH9 FromAbove(const ColorRGBAf& color)
{
    SH9 sh;
    float basis[9];
    SHEvaluateBasis(Vector3f(0, 1, 0), basis);
    // The coefficients are interleaved by channel: basis function j takes the three floats from j
    // * 3, so j = 2 fills 6, 7 and 8 with red, green and blue.
    for (int j = 0; j < 9; ++j)
    {
        sh.c[j * 3 + 0] = basis[j] * color.r * 3.0f;
        sh.c[j * 3 + 1] = basis[j] * color.g * 3.0f;
        sh.c[j * 3 + 2] = basis[j] * color.b * 3.0f;
    }
    return sh;
}

class ProbeLitOnEachDevice : public EngineOnGlesTarget
{
protected:
    enum
    {
        kSize = 32,
    };
    ProbeLitOnEachDevice() : EngineOnGlesTarget(kSize) {}

    void SetUp() override
    {
        EngineOnGlesTarget::SetUp();
        // Without a device there is no engine to make objects in. TearDown asks for m_Device again
        // for the same reason.
        if (HasFatalFailure() || !m_Device)
            return;
        // One tetrahedron with the origin inside: weights 0.25 each there.
        m_Probes.positions = {{-6, -6, -6}, {18, -6, -6}, {-6, 18, -6}, {-6, -6, 18}};
        // In the order of the positions, so probes 0 and 1 are warm, 2 and 3 cool. At equal
        // weights the colours blend to red (1 + 1 + 0.2 + 0.2) / 4 = 0.6, green 0.55 and blue 0.6.
        m_Probes.coefficients = {
            FromAbove(ColorRGBAf(1, 0.6f, 0.2f, 1)), FromAbove(ColorRGBAf(1, 0.6f, 0.2f, 1)),
            FromAbove(ColorRGBAf(0.2f, 0.5f, 1, 1)), FromAbove(ColorRGBAf(0.2f, 0.5f, 1, 1))};
        m_Probes.hullRays.assign(4, Vector3f(0, 0, 0));
        LightProbeTetrahedron cell{};
        const int corners[4] = {0, 1, 2, 3};
        for (int i = 0; i < 4; ++i)
        {
            cell.indices[i] = corners[i];
            // The only cell has no other to lead to, so each face gets -1 in place of a cell's
            // index.
            cell.neighbours[i] = -1;
        }
        // Edges from probe 3 are (0, 0, -24), (24, 0, -24), (0, 24, -24):
        // the inverse, by columns, of the matrix with those columns.
        const float m[9] = {-1 / 24.0f, 1 / 24.0f, 0, -1 / 24.0f, 0, 1 / 24.0f, -1 / 24.0f, 0, 0};
        // For the origin, the offset from probe 3 is (6, 6, -18). The matrix turns it into (0.25,
        // 0.25, 0.25), the weights of probes 0 to 2, and probe 3 gets the rest, 1 - 0.75 = 0.25.
        for (int i = 0; i < 9; ++i)
            cell.matrix[i] = m[i];
        m_Probes.tetrahedra.push_back(cell);

        m_Lightmaps = Object::Produce<LightmapSettings>(kMemBaseObjectId);
        m_Lightmaps->Reset();
        m_Lightmaps->SetLightProbeData(&m_Probes);
        SetManagerInSlot(kLightmapSettingsSlot, m_Lightmaps);

        std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Rendering/ProbeLit.shader");
        std::stringstream text;
        text << in.rdbuf();
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        LogCapture log;
        // Stops the set-up on a shader that doesn't parse, with the captured log as the message,
        // before a material is made from it.
        ASSERT_TRUE(shader->SetScript(text.str())) << log.Text();
        Material* material = Material::CreateWithShader(shader, 0);

        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -6));
        auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);

        Velmo::GameObject* ball = MakeTestGameObject("sphere", true);
        ball->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*ball, MeshFilter::kClassID, nullptr, nullptr));
        m_Renderer =
            static_cast<MeshRenderer*>(AddComponent(*ball, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(MakeSphere());
        m_Renderer->SetMaterialCount(1);
        m_Renderer->SetMaterial(0, material->GetInstanceID());
        m_Renderer->SetUseLightProbes(true);
    }
    void TearDown() override
    {
        // The slot is emptied while the engine still runs, ahead of the base class taking it down.
        if (m_Device)
            SetManagerInSlot(kLightmapSettingsSlot, nullptr);
        EngineOnGlesTarget::TearDown();
    }

    // A member and not a local of SetUp, because the settings are given its address and the test
    // body searches it again.
    LightProbeData m_Probes;
    LightmapSettings* m_Lightmaps = nullptr;
    MeshRenderer* m_Renderer = nullptr;
};

TEST_P(ProbeLitOnEachDevice, TheSphereTakesTheProbesLightAtItsCentre)
{
    // The cell's weights at the sphere's centre.
    float weights[4], t = 0;
    int index = -1, steps = 0;
    ASSERT_TRUE(FindLightProbeTetrahedron(m_Probes, Vector3f(0, 0, 0), index, weights, t, steps));
    for (float w : weights)
        EXPECT_NEAR(w, 0.25f, 1e-5f);

    Renderer::UpdateQueuedRenderers();
    // Starts after the set-up, so the check for an empty log covers the rendering alone.
    LogCapture log;
    RenderAllCameras();
    EXPECT_EQ(log.Text(), "");
    // Cell 0 is the one tetrahedron, so this also shows that the draw looked the probes up for
    // this renderer.
    EXPECT_EQ(m_Renderer->GetLightProbeHint(), 0) << "the cell is remembered";
    const std::vector<uint8_t> pixels = ReadTarget(true);
    // Each device has its own reference picture, chosen by the test parameter: 2 reads the es2
    // file, 3 the es3 file.
    const std::string reference =
        std::string("Rendering/probe_lit_sphere_") + (GetParam() == 2 ? "es2" : "es3") + ".png";
    EXPECT_TRUE(MatchesReferenceImage(reference, pixels.data(), kSize, kSize, 3));
}

INSTANTIATE_TEST_SUITE_P(Devices, ProbeLitOnEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
