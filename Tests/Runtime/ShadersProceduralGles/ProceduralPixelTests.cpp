// A cube with a procedural checker material drawn on Mesa through the camera
// path into the fixture's 32 x 32 target: the opaque blue placeholder
// first, the generated checker once the worker's image is uploaded, and new
// colours a frame after an input change and a rebuild. References under
// Tests/Fixtures/Procedural (VELMO_UPDATE_REFERENCES=1, then look at them).
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Runtime/ShadersProcedural/ProceduralTestObjects.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace ProceduralPixelTests
{

using namespace procedural_test;

namespace
{
// Unlit on purpose: the fragment stage writes the sampled texel unchanged, so the colours read
// back are the procedural texture's own, without any lighting. Both stages sit in the "vp"
// program, split by the VERTEX and FRAGMENT macros, which is why "fp" holds nothing but its
// header.
const char* const kTexturedShader = R"(Shader "Test/Procedural Unlit" {
  Properties { _MainTex ("Tex", 2D) = "white" {} }
  SubShader { Pass { Cull Back
    Program "vp" { SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
out lowp vec4 _glesFragColor;
void main() { _glesFragColor = texture(_MainTex, uv); }
#endif
" } }
    Program "fp" { SubProgram "gles3" { "!!GLES3" } }
  } }
})";

// A unit cube, four vertices a face, each face's texture filling it.
Mesh* MakeCube()
{
    // In all six rows right x up is the negative of the normal, for example (1,0,0) x (0,1,0) =
    // (0,0,1) in the first row, whose normal is (0,0,-1). A new or changed row must keep this, or
    // its face winds the other way and Cull Back treats it differently from the rest.
    static const float kFaces[6][3][3] = {
        // normal, right, up
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    std::vector<uint32_t> triangles;
    for (const auto& face : kFaces)
    {
        const Vector3f n(face[0][0], face[0][1], face[0][2]), r(face[1][0], face[1][1], face[1][2]),
            u(face[2][0], face[2][1], face[2][2]);
        // Taken before the four corners are pushed, so it is the index of this face's first
        // vertex: 0, 4, 8 and so on up to 20. Faces share no vertices, because a cube corner needs
        // a different normal and uv on each of its three faces.
        const uint32_t base = (uint32_t)positions.size();
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
        {
            // Normal, right and up are unit vectors, so halving their sum puts the corner at +-0.5
            // on each axis. The first face's corner (-1, -1) becomes (-0.5, -0.5, -0.5) with uv
            // (0, 0), and its corner (1, 1) becomes (0.5, 0.5, -0.5) with uv (1, 1).
            positions.push_back((n + r * c[0] + u * c[1]) * 0.5f);
            normals.push_back(n);
            uvs.push_back(Vector2f((c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f));
        }
        // Two triangles, 0-2-1 and 0-3-2, that run against the order of the corners. With right x
        // up pointing inwards, this makes the cross product of a triangle's edges point out along
        // the face normal.
        const uint32_t quad[6] = {base, base + 2, base + 1, base, base + 3, base + 2};
        triangles.insert(triangles.end(), quad, quad + 6);
    }
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    mesh->SetVertices(positions.data(), (int)positions.size());
    mesh->SetNormals(normals.data(), (int)normals.size());
    mesh->SetUv(0, uvs.data(), (int)uvs.size());
    mesh->SetTriangles(triangles.data(), (int)triangles.size(), 0, kMeshTopologyTriangles);
    // Called once all the vertex and index data is set, in the mode for objects created from code.
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    return mesh;
}

// Runs the procedural engine, the shader system and the renderer scene on top of the ES 3.0 device
// fixture. A test builds its material, places the camera and the cube, and then calls Frame for
// each picture it wants.
class ProceduralPixels : public Gles3DeviceFixture
{
protected:
    void SetUp() override
    {
        Gles3DeviceFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the engine would be started on a device that never came up.
        if (HasFatalFailure())
            return;
        StartProceduralEngine();
        InitializeShaderSystem();
        ResetTransforms();
    }
    void TearDown() override
    {
        // The base fixture goes down last, as it came up first, so the calls before it still run
        // with the device in place.
        GetSceneIntermediateRenderers().Clear(0);
        StopProceduralEngine();
        ShutdownShaderSystem();
        GetRendererScene().Clear();
        Gles3DeviceFixture::TearDown();
    }

    void MakeCamera()
    {
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.1f, 1));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1.2f);
        // The camera draws into the fixture's own colour and depth surfaces, not to a screen.
        camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);
    }

    void MakeCubeRenderer(Material* material)
    {
        Velmo::GameObject* go = MakeTestGameObject("cube", true);
        go->GetTransform()->SetLocalRotation(EulerToQuaternion(Vector3f(0.5f, 0.7f, 0)));
        // Half the diagonal of the scaled cube is 1.3 * 0.866 = 1.126, just below the camera's
        // orthographic size of 1.2. Raise one and the other has to follow, and the reference
        // images change with either.
        go->GetTransform()->SetLocalScale(Vector3f(1.3f, 1.3f, 1.3f));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(MakeCube());
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, material->GetInstanceID());
    }

    std::vector<uint8_t> Frame()
    {
        // The queue is updated before anything is drawn, so an image served since the last frame
        // is uploaded and seen in this one. Updated after the cameras, it would show a frame late
        // and the comparisons below would see the old picture.
        UpdateProceduralGenerationQueueForFrame();
        Renderer::UpdateQueuedRenderers();
        RenderAllCameras();
        return ReadTarget();
    }
};

TEST_F(ProceduralPixels, ACheckerCubeShowsThePlaceholderThenTheCheckerThenItsNewColours)
{
    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    ASSERT_TRUE(shader->SetScript(kTexturedShader));
    ProceduralTexture* texture = nullptr;
    ProceduralMaterial* material = MakeCheckerMaterial(MakePackage(), &texture);
    // Point filtering keeps the checker's edges hard instead of blending neighbouring texels. It
    // is set before AwakeAfterLoad.
    texture->GetSettingsForWriting().m_FilterMode = GLTextureSettings::kFilterPoint;
    texture->AwakeAfterLoad(0);
    material->SetShader(shader);
    material->SetTexture(FastPropertyName::FromString("_MainTex"), texture);
    MakeCamera();
    MakeCubeRenderer(material);

    // Until the worker has served it: the opaque blue placeholder.
    material->RebuildTextures();
    // The rebuild has been submitted but ServeOnce has not been called, so there is no generated
    // image to upload yet.
    const std::vector<uint8_t> placeholder = Frame();
    EXPECT_TRUE(
        MatchesReferenceImage("Procedural/cube_placeholder.png", placeholder.data(), kSize, kSize, 2));

    ProceduralGenerationQueue& queue = *GetProceduralGenerationQueue();
    // The test serves the queue by hand, which fixes the frame in which the new image first
    // appears.
    queue.ServeOnce();
    const std::vector<uint8_t> checker = Frame();
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadGenerated);
    EXPECT_TRUE(MatchesReferenceImage("Procedural/cube_checker.png", checker.data(), kSize, kSize, 2));

    // New colours: recorded for the linked material, submitted by the
    // rebuild, generated by the worker and drawn in the next frame.
    material->QueueInputValue("colorA", 1, 1, 0, 1);
    material->QueueInputValue("colorB", 0, 0.5f, 1, 1);
    material->RebuildTextures();
    // The rebuild is submitted but not yet served. The old checker has to stay on the cube
    // meanwhile: a texture that already has an image does not fall back to the placeholder.
    const std::vector<uint8_t> before = Frame();
    EXPECT_TRUE(MatchesReferenceImage("Procedural/cube_checker.png", before.data(), kSize, kSize, 2));
    queue.ServeOnce();
    const std::vector<uint8_t> after = Frame();
    EXPECT_TRUE(
        MatchesReferenceImage("Procedural/cube_checker_recoloured.png", after.data(), kSize, kSize, 2));
}
} // namespace

namespace
{
// A renderer's own copy of a procedural material is a clone: its first
// rebuild gives it textures of its own, and its first generated image puts
// them, once, in the slots that showed the source's.
TEST_F(ProceduralPixels, ARenderersCopyIsACloneWhoseFirstImageReplacesTheSourceTextureOnce)
{
    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    ASSERT_TRUE(shader->SetScript(kTexturedShader));
    ProceduralTexture* texture = nullptr;
    ProceduralMaterial* material = MakeCheckerMaterial(MakePackage(), &texture);
    material->SetShader(shader);
    const FastPropertyName mainTex = FastPropertyName::FromString("_MainTex");
    material->SetTexture(mainTex, texture);
    Material* copy = Material::InstantiateForRenderer(material, 77, 1);
    ProceduralMaterial* clone = ObjectCast<ProceduralMaterial>(copy);
    ASSERT_NE(clone, nullptr);
    // Before its first rebuild the clone still shows the source's texture.
    EXPECT_EQ(clone->GetTexture(mainTex), texture);

    clone->RebuildTextures();
    ASSERT_EQ(clone->GetResolvedTextures().size(), 1u);
    // The clone's own texture exists from here on, but the slot is checked for it only after the
    // image has been generated and the queue updated.
    ProceduralTexture* own = clone->GetResolvedTextures()[0];
    ASSERT_NE(own, texture);
    ProceduralGenerationQueue& queue = *GetProceduralGenerationQueue();
    queue.ServeOnce();
    // Nothing is drawn in this test, so the queue is updated directly instead of through Frame.
    queue.Update(false);
    EXPECT_EQ(own->GetUploadState(), kProceduralUploadGenerated);
    EXPECT_EQ(clone->GetTexture(mainTex), own);
    // The cleared flag is what makes the swap happen once: a later image finds no binding left to
    // do.
    EXPECT_FALSE(own->GetStateFlags() & ProceduralTexture::kCloneToBind);
    // The source keeps its own texture.
    EXPECT_EQ(material->GetTexture(mainTex), texture);
}
} // namespace
} // namespace ProceduralPixelTests
