// Skinned meshes drawn on Mesa by both GLES devices: a bar bent by two bones
// at 1, 2 and 4 bones per vertex, a blend shape at 0, half and full weight,
// and both together, compared with reference images under
// Tests/Fixtures/Meshes (regenerate with VELMO_UPDATE_REFERENCES=1 and look
// at them). On the ES 3.0 device the skin-only scenes are also skinned by
// transform feedback, which must give the CPU's pixels within 1 per channel.
// The bar without its skin draws alike however it was uploaded (readable or
// not, its vertices or indices kept or not).
// The bar is placed in clip space (all matrices identity).
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Renders a small two-row bar into an offscreen 32 by 32 surface and judges the pixels read back
// from it. NewBar makes the mesh, NewRig hangs it on two bone transforms, and Draw runs the
// skinning pass and then the renderer, while DrawMesh leaves out renderer and skinning and draws
// the mesh's shared buffer. The choice between CPU and GPU travels through the settings object
// that SetUp puts in the manager slot. Device, surfaces and shader program are made per test and
// shared by its cases, and the two subclasses differ just in the API number they pass.
const float kSkinGrey[4] = {0.5f, 0.5f, 0.5f, 1};
// Serves as projection, view and world matrix alike, so mesh units are clip units. One pixel is 2
// / 32 = 0.0625 units, which makes the 1.6 by 0.24 bar about 26 pixels long and 4 high.
const float kSkinIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// One source holds both stages, told apart by the VERTEX and FRAGMENT defines. There is no
// lighting or texture, so a pixel shows the interpolated vertex colour and with it the bone
// weights around that spot.
const char* const kColorProgram = R"(
varying lowp vec4 v_color;
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
void main()
{
    v_color = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
void main()
{
    gl_FragColor = v_color;
}
#endif
)";

// Rotation by `degrees` about z.
Quaternionf TurnZ(float degrees)
{
    // A quaternion takes half the angle, hence 360 where a plain conversion to radians divides by
    // 180. For 60 degrees half is 0.5236 and the result is (0, 0, 0.5, 0.866).
    const float half = degrees * 3.14159265f / 360.0f;
    return Quaternionf(0, 0, std::sin(half), std::cos(half));
}

// The API number decides which device SetUp creates and whether RunBarCases also compares GPU
// skinning. The device, the capabilities and the settings slot are globals while a test runs, so
// TearDown has to put back what SetUp replaced.
class SkinnedPixels : public GlesContextFixture
{
protected:
    enum
    {
        kSize = 32,
    };
    explicit SkinnedPixels(int api) : GlesContextFixture(api) {}

    void SetUp() override
    {
        GlesContextFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the device would be created although the fixture is not ready.
        if (HasFatalFailure())
            return;
        // Copied before a device is created, so that TearDown can restore the values that held
        // before this test.
        m_SavedCaps = gGraphicsCaps;
        SetCurrentThreadAsMainThread();
        // Not owned, and null when no device was set. TearDown hands this pointer back before it
        // destroys the test's device, so the global does not point at a dead one.
        m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        m_Device.reset(m_API == 2 ? CreateGfxDeviceGLES20() : CreateGfxDeviceGLES30ForCurrentContext());
        SetGfxDevice(m_Device.get());
        m_ColorTexture = m_Device->CreateTextureID();
        m_Color = m_Device->CreateRenderColorSurface(m_ColorTexture, kSize, kSize, 1, 0, 2, 0, 0);
        m_Depth = m_Device->CreateRenderDepthSurface(0, kSize, kSize, 1, 2, 2, 0);
        ASSERT_NE(nullptr, m_Color);
        ASSERT_NE(nullptr, m_Depth);
        StartAllEngineClasses();
        m_Settings = Object::Produce<PlayerSettings>(kMemBaseObjectId);
        // Draw switches gpuSkinning on this very object, so the object in the slot and m_Settings
        // must be the same one.
        SetManagerInSlot(kPlayerSettingsSlot, m_Settings);
        m_Context.reset(new GpuProgramCreateContext());
        // The program gets the context by reference, and the draws later take the parameter table
        // from the same context. Both therefore live until TearDown, which drops the program
        // first.
        m_Program.reset(new GlslGpuProgramGLES(kColorProgram, *m_Context));
        ASSERT_TRUE(m_Program->IsSupported());
    }
    // googletest calls this even after a fatal failure in SetUp, so the device may be null here.
    // The order runs from user to used: program and context go while the device exists, then the
    // engine's objects and the renderer scene, then the surfaces, which need the device to destroy
    // them, and the device last.
    void TearDown() override
    {
        m_Program.reset();
        m_Context.reset();
        SetManagerInSlot(kPlayerSettingsSlot, nullptr);
        CleanupEngine();
        Renderer::UpdateQueuedRenderers();
        GetRendererScene().Clear();
        if (m_Device)
        {
            m_Device->DestroyRenderSurface(m_Color);
            m_Device->DestroyRenderSurface(m_Depth);
            SetGfxDevice(m_PreviousDevice);
            m_Device.reset();
        }
        gGraphicsCaps = m_SavedCaps;
        gGLESCaps = nullptr;
        gGLES = &m_Entries;
        GlesContextFixture::TearDown();
    }

    // Nine columns from x = -0.8 to 0.8, rows at y = -0.12 and 0.12. Bone 0
    // rests at (-0.8, 0), bone 1 at the middle; weights cross over between
    // x = -0.2 and 0.2. Red follows bone 0, green bone 1. The blend shape
    // lifts the top row, more towards the right end.
    Mesh* NewBar(bool withBlendShape)
    {
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        std::vector<Vector3f> positions;
        std::vector<ColorRGBA32> colors;
        std::vector<BoneInfluence> skin;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 9; ++column)
            {
                // Column 0 gives -0.8, column 4 gives 0 and column 8 gives 0.8.
                const float x = -0.8f + 0.2f * float(column);
                positions.emplace_back(x, row == 0 ? -0.12f : 0.12f, 0.0f);
                // The weight of bone 1 is 0 up to column 3 (x = -0.2), 0.5 at column 4 and 1 from
                // column 5 on. The middle column is thus the one place where both bones pull, and
                // its 0.5 takes the else branch below, which lists bone 0 first.
                const float w1 = std::clamp((x + 0.2f) / 0.4f, 0.0f, 1.0f);
                // Influences are stored heaviest first.
                if (w1 > 0.5f)
                    skin.push_back({{w1, 1 - w1, 0, 0}, {1, 0, 0, 0}});
                else
                    skin.push_back({{1 - w1, w1, 0, 0}, {0, 1, 0, 0}});
                colors.push_back({uint8_t(255 * (1 - w1)), uint8_t(255 * w1), 80, 255});
            }
        mesh->GetSkin() = skin;
        mesh->GetBindPoses().resize(2);
        // A bind pose undoes the bone's rest position. Bone 0 rests at x = -0.8, so the left end
        // goes to 0 in bone space and comes back to -0.8 while the bone is at rest. Bone 1 rests
        // at the origin and needs the identity. NewRig must place the bones to match, or the bar
        // is displaced before any bone turns.
        mesh->GetBindPoses()[0].SetTranslate(Vector3f(0.8f, 0, 0));
        mesh->GetBindPoses()[1].SetIdentity();
        if (withBlendShape)
        {
            BlendShapeData& data = mesh->GetBlendShapes();
            MeshBlendShapeChannel channel;
            channel.name = "lift";
            channel.nameHash = ComputeNameCRC32("lift");
            channel.frameCount = 1;
            data.channels.push_back(channel);
            MeshBlendShape shape;
            shape.vertexCount = 9;
            data.shapes.push_back(shape);
            // Weights are measured against this value, so a weight of 50 applies half of each
            // delta and 100 the whole of it.
            data.fullWeights.push_back(100);
            for (int column = 0; column < 9; ++column)
            {
                BlendShapeVertex delta;
                delta.vertex = Vector3f(0, 0.06f * float(column), 0);
                // The top row starts at vertex 9. Column 8 is lifted by 0.48, from y = 0.12 to 0.6
                // at full weight and to 0.36 at half, while column 0 has a delta of zero.
                delta.index = uint32_t(9 + column);
                data.vertices.push_back(delta);
            }
        }
        mesh->SetVertices(positions.data(), int(positions.size()));
        mesh->SetColors32(colors.data(), int(colors.size()));
        std::vector<uint32_t> triangles;
        // Vertices c and c + 9 share a column, so cell 0 becomes the triangles 0, 9, 10 and 0, 10,
        // 1. Eight cells give 48 indices, the count RunUploadCases draws.
        for (uint32_t c = 0; c < 8; ++c)
            triangles.insert(triangles.end(), {c, c + 9, c + 10, c, c + 10, c + 1});
        mesh->SetTriangles(triangles.data(), int(triangles.size()), 0, kMeshTopologyTriangles);
        return mesh;
    }

    // What a case still needs once the rig stands: the renderer to draw and the one bone it turns.
    // Neither pointer is owned here.
    struct Rig
    {
        SkinnedMeshRenderer* renderer;
        Transform* bone1;
    };

    Rig NewRig(Mesh* mesh)
    {
        Velmo::GameObject* go = MakeTestGameObject("bar", true);
        Velmo::GameObject* b0 = MakeTestGameObject("bone0", true);
        Velmo::GameObject* b1 = MakeTestGameObject("bone1", true);
        b0->GetTransform()->SetParent(go->GetTransform(), kLocalPositionStays);
        // Bone 1 hangs under bone 0, so its local 0.8 below ends at -0.8 + 0.8 = 0, the middle of
        // the bar, where its bind pose expects it.
        b1->GetTransform()->SetParent(b0->GetTransform(), kLocalPositionStays);
        b0->GetTransform()->SetLocalPosition(Vector3f(-0.8f, 0, 0));
        b1->GetTransform()->SetLocalPosition(Vector3f(0.8f, 0, 0));
        auto* renderer = static_cast<SkinnedMeshRenderer*>(
            AddComponent(*go, SkinnedMeshRenderer::kClassID, nullptr, nullptr));
        renderer->SetMesh(mesh);
        // The order is a contract: entry 0 and entry 1 are the indices used by the mesh's
        // influences and by its bind poses.
        renderer->SetBones({PPtr<Transform>(b0->GetTransform()), PPtr<Transform>(b1->GetTransform())});
        return {renderer, b1->GetTransform()};
    }

    // Skins through the frame's pass (GPU when allowed) and draws the bar.
    std::vector<uint8_t> Draw(SkinnedMeshRenderer& renderer, bool gpu)
    {
        m_Settings->gpuSkinning = gpu;
        GfxDevice& d = *m_Device;
        d.SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
        d.SetViewport(0, 0, kSize, kSize);
        d.SetProjectionMatrix(kSkinIdentity);
        d.SetViewMatrix(kSkinIdentity);
        d.SetWorldMatrix(kSkinIdentity);
        GfxDepthState depth{};
        depth.depthWrite = false;
        depth.depthFunc = 8;
        d.SetDepthState(d.CreateDepthState(depth));
        GfxRasterState raster{};
        raster.cullMode = 0;
        d.SetRasterState(d.CreateRasterState(raster));
        d.Clear(kGfxClearAll, kSkinGrey, 1, 0);
        GpuProgram* programs[kShaderStageCount] = {};
        GpuProgramParamTable* tables[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        // Both stages come from one program object, so one entry is filled and the others stay
        // null. The parameter table must sit at the same index as its program.
        programs[1] = m_Program.get();
        tables[1] = m_Context->paramTable;
        d.SetShadersThreadable(programs, tables, values);

        // The renderer counts as visible just for this pass and draw, and is made invisible again
        // afterwards, so a case can call Draw several times on one rig from the same starting
        // state. The skinning pass has to run before Render, which draws its result.
        renderer.HandleBecameVisible();
        RunSkinningForFrame(false, nullptr);
        VertexChannelBindings bindings;
        // Position and colour are the two attributes the program declares, so nothing else is
        // bound.
        bindings.Bind(kVertexChannelVertex, 1);
        bindings.Bind(kVertexChannelColor, 2);
        renderer.Render(0, bindings);
        renderer.HandleBecameInvisible();
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
        EXPECT_TRUE(d.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        // Puts the rows in the order of the reference images. DrawMesh leaves this out because its
        // results are compared just with each other.
        FlipRowsRGBA(pixels, kSize, kSize);
        return pixels;
    }

    // Gives the largest difference of a single channel, so 0 means equal images. The length comes
    // from a, so b must be at least as long; the callers pass images of the same size.
    static int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        int most = 0;
        for (size_t i = 0; i < a.size(); ++i)
            most = std::max(most, std::abs(int(a[i]) - int(b[i])));
        return most;
    }

    void RunBarCases()
    {
        for (int quality : {1, 2, 4})
        {
            // Each quality gets its own mesh and rig, so no skinning state carries over from the
            // one before. The reference name follows the number, as in
            // Meshes/skinned-bar-2-bones.png.
            SCOPED_TRACE(quality);
            Rig rig = NewRig(NewBar(false));
            rig.renderer->SetQuality(quality);
            rig.bone1->SetLocalRotation(TurnZ(60));
            const std::vector<uint8_t> cpu = Draw(*rig.renderer, false);
            const std::string name = "Meshes/skinned-bar-" + std::to_string(quality) + "-bones.png";
            EXPECT_TRUE(MatchesReferenceImage(name, cpu.data(), kSize, kSize, 2));
            if (m_API == 3)
            {
                const std::vector<uint8_t> gpu = Draw(*rig.renderer, true);
                // The next line goes through this pointer, so a null has to end the method here.
                ASSERT_NE(rig.renderer->GetGpuSkinState(), nullptr);
                // Shows that the drawn buffer is the one the GPU wrote. A quiet fall back to the
                // CPU would pass the pixel comparison below just as well.
                EXPECT_EQ(rig.renderer->GetGpuSkinState()->GetDestVBO(), rig.renderer->GetDeformedVBO());
                EXPECT_LE(MaxDifference(cpu, gpu), 1);
                // And back to the CPU: the buffer changes kind again.
                const std::vector<uint8_t> again = Draw(*rig.renderer, false);
                // The same path with the same pose must repeat its pixels exactly, whereas the GPU
                // is allowed a rounding step of 1.
                EXPECT_EQ(MaxDifference(cpu, again), 0);
            }
            else
                EXPECT_EQ(rig.renderer->GetGpuSkinState(), nullptr);
        }
    }

    void RunBlendShapeCases()
    {
        struct Case
        {
            const char* name;
            float weight;
            float turn;
        };
        // Weight 0 must leave the bar straight, and the last row turns the bone on top of a full
        // blend. The names become part of the reference image names.
        const Case cases[] = {
            {"blend-0", 0, 0}, {"blend-half", 50, 0}, {"blend-full", 100, 0}, {"blend-and-bones", 100, 60}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Rig rig = NewRig(NewBar(true));
            rig.renderer->SetQuality(2);
            rig.renderer->WriteBlendShapeWeight(0, c.weight);
            rig.bone1->SetLocalRotation(TurnZ(c.turn));
            // Skin with active blend shapes stays on the CPU even when the
            // GPU may skin.
            const std::vector<uint8_t> pixels = Draw(*rig.renderer, true);
            EXPECT_TRUE(MatchesReferenceImage(std::string("Meshes/skinned-") + c.name + ".png", pixels.data(),
                                              kSize, kSize, 2));
            // The weight 0 case is left out because its shape is not active. In the others a skin
            // state may exist, but without a destination buffer, which would mean the GPU had
            // skinned.
            if (c.weight > 0 && rig.renderer->GetGpuSkinState() != nullptr)
            {
                EXPECT_EQ(rig.renderer->GetGpuSkinState()->GetDestVBO(), nullptr);
            }
        }
    }

    // The bar without its skin, drawn from its shared buffer twice after it
    // was uploaded each way a mesh may be: every way gives the pixels of the
    // mesh that stays readable, whatever the device keeps of its data.
    void RunUploadCases()
    {
        struct Case
        {
            const char* name;
            bool readable, keepVertices, keepIndices;
        };
        // The readable mesh has to stay first, because its first image becomes the one the rest
        // are compared with.
        const Case cases[] = {{"readable", true, false, false},
                              {"not readable", false, false, false},
                              {"not readable, vertices kept", false, true, false},
                              {"not readable, indices kept", false, false, true},
                              {"not readable, both kept", false, true, true}};
        std::vector<uint8_t> readable;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Mesh* mesh = NewBar(false);
            // Without influences and bind poses the mesh is a plain one, and its vertices are
            // drawn where NewBar put them.
            mesh->GetSkin().clear();
            mesh->GetBindPoses().clear();
            // 8 cells of 6 indices and 2 rows of 9 vertices. Both must follow NewBar if its grid
            // changes.
            const int indexCount = 48, vertexCount = 18;
            // The keep flags are set before the upload, so that they are in force when the mesh
            // gives up its readable data.
            mesh->SetKeepVertices(c.keepVertices);
            mesh->SetKeepIndices(c.keepIndices);
            mesh->UploadMeshData(!c.readable);
            // The second pass draws from whatever was left after the first, so data dropped too
            // early would show up here.
            for (int pass = 0; pass < 2; ++pass)
            {
                SCOPED_TRACE(pass);
                const std::vector<uint8_t> pixels = DrawMesh(*mesh, indexCount, vertexCount);
                if (readable.empty())
                    readable = pixels;
                EXPECT_EQ(MaxDifference(readable, pixels), 0);
            }
        }
        // The bar itself, not the clear colour.
        ASSERT_FALSE(readable.empty());
        // Row 16, column 16 of the image, at byte (16 * 32 + 16) * 4 = 2112.
        const uint8_t* middle = &readable[(size_t(kSize / 2) * kSize + kSize / 2) * 4];
        EXPECT_GT(int(middle[1]), 100) << int(middle[0]) << " " << int(middle[1]) << " " << int(middle[2]);
    }

    std::vector<uint8_t> DrawMesh(Mesh& mesh, int indexCount, int vertexCount)
    {
        GfxDevice& d = *m_Device;
        d.SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
        d.SetViewport(0, 0, kSize, kSize);
        d.SetProjectionMatrix(kSkinIdentity);
        d.SetViewMatrix(kSkinIdentity);
        d.SetWorldMatrix(kSkinIdentity);
        GfxRasterState raster{};
        raster.cullMode = 0;
        d.SetRasterState(d.CreateRasterState(raster));
        d.Clear(kGfxClearAll, kSkinGrey, 1, 0);
        GpuProgram* programs[kShaderStageCount] = {};
        GpuProgramParamTable* tables[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        programs[1] = m_Program.get();
        tables[1] = m_Context->paramTable;
        d.SetShadersThreadable(programs, tables, values);
        VertexChannelBindings bindings;
        bindings.Bind(kVertexChannelVertex, 1);
        bindings.Bind(kVertexChannelColor, 2);
        // The mask asks for the same two channels that the bindings name.
        VBO* vbo = mesh.GetSharedVBO((1u << kVertexChannelVertex) | (1u << kVertexChannelColor));
        EXPECT_NE(vbo, nullptr);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // above and the draw is skipped by hand.
        if (vbo != nullptr)
            vbo->DrawVBO(bindings, 0, size_t(indexCount), 0, 0, vertexCount);
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
        EXPECT_TRUE(d.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        return pixels;
    }

    std::unique_ptr<GfxDevice> m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    RenderSurfaceBase* m_Color = nullptr;
    RenderSurfaceBase* m_Depth = nullptr;
    int m_ColorTexture = 0;
    GfxCapabilities m_SavedCaps;
    PlayerSettings* m_Settings = nullptr;
    std::unique_ptr<GpuProgramCreateContext> m_Context;
    std::unique_ptr<GlslGpuProgramGLES> m_Program;
};

class SkinnedPixelsGles3 : public SkinnedPixels
{
protected:
    SkinnedPixelsGles3() : SkinnedPixels(3) {}
};

class SkinnedPixelsGles2 : public SkinnedPixels
{
protected:
    SkinnedPixelsGles2() : SkinnedPixels(2) {}
};

TEST_F(SkinnedPixelsGles3, BarBentByTwoBones)
{
    RunBarCases();
}

TEST_F(SkinnedPixelsGles2, BarBentByTwoBones)
{
    RunBarCases();
}

TEST_F(SkinnedPixelsGles3, BlendShapeWeights)
{
    RunBlendShapeCases();
}

TEST_F(SkinnedPixelsGles2, BlendShapeWeights)
{
    RunBlendShapeCases();
}
TEST_F(SkinnedPixelsGles3, AMeshDrawsAlikeHoweverItWasUploaded)
{
    RunUploadCases();
}

TEST_F(SkinnedPixelsGles2, AMeshDrawsAlikeHoweverItWasUploaded)
{
    RunUploadCases();
}
} // namespace
