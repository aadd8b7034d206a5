// What the device holds when the forward loop draws: the ambient and LOD
// values of the item drawn, also where a run of equal items sets them once,
// the main light and the per-draw values of the renderers drawn.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Stands a recording device in for the real one and checks the engine state in force at the moment
// of each draw. State set by the forward loop stays in the device until a draw arrives through a
// plain or a dynamic VBO; both call Record, which freezes that state into a DrawState. The fixture
// brings the engine up with one camera, one directional light and one quad mesh. Each test places
// renderers at whole x positions, runs a frame and uses the drawn x to tell which renderer a draw
// belongs to, then compares the recorded state with what that renderer should get.
class NullProgram : public GpuProgram
{
public:
    void ApplyGpuProgram() override {}
};

// The device's ambient, LOD values, main light colour and world position at
// one draw; for a batch, the world x of its vertices.
struct DrawState
{
    // True for a chunk of the dynamic VBO. The world matrix then says nothing about single
    // renderers, so the tests look at vertexX or at values common to the batch.
    bool batched;
    float ambient[4];
    float lodFade[4];
    float lightColor[4];
    float x;
    std::vector<float> vertexX;
    // The "_Tint" of the per-draw values handed over for this draw (NaN:
    // none handed over).
    float tint;
};

int TintName()
{
    return FastPropertyName::FromString("_Tint").index;
}

// Declared ahead because the VBOs keep a reference to the device while the device holds a dynamic
// VBO by value. For the same reason DrawVBO and SubmitChunk are defined after the device class,
// where Record is known.
class StateRecordingDevice;

class StateRecordingVBO : public RecordingVBO
{
public:
    explicit StateRecordingVBO(StateRecordingDevice& device) : m_Device(device) {}
    void DrawVBO(const VertexChannelBindings&, size_t, size_t, int, int, int) override;

private:
    StateRecordingDevice& m_Device;
};

class StateRecordingDynamicVBO : public RecordingDynamicVBO
{
public:
    explicit StateRecordingDynamicVBO(StateRecordingDevice& device) : m_Device(device) {}

protected:
    void SubmitChunk(const VertexChannelBindings& bindings) override;

private:
    StateRecordingDevice& m_Device;
};

// Keeps the last ambient and tint handed to it and adds one DrawState for each draw reported by
// its VBOs. LOD values, light colour and world matrix are not intercepted; Record reads them back
// from the base device at draw time.
class StateRecordingDevice : public RecordingGfxDevice
{
public:
    // Binding the reference in m_Dynamic to a device still under construction is fine as long as
    // the VBO constructor just stores it, which it does.
    StateRecordingDevice() : RecordingGfxDevice(kGfxRendererOpenGLES30), m_Dynamic(*this) {}
    GpuProgram* CreateGpuProgram(const char*, GpuProgramCreateContext&) override { return new NullProgram(); }
    // The value stays until the next call, so a run of equal items that sets ambient once still
    // shows it in each of its draws.
    void SetAmbient(const float value[4]) override { std::memcpy(m_Ambient, value, sizeof(m_Ambient)); }
    void SetMaterialProperties(const PropertyBlock& block) override
    {
        const float* tint = block.FindFloat(TintName());
        // NaN marks a block without a "_Tint", which no real tint in these tests can be confused
        // with, as those are 1, 2 or 3.
        m_Tint = tint != nullptr ? *tint : std::nanf("");
        RecordingGfxDevice::SetMaterialProperties(block);
    }
    DynamicVBO& GetDynamicVBO() override { return m_Dynamic; }
    VBO* CreateVBO() override
    {
        VBO* vbo = new StateRecordingVBO(*this);
        // Registers the new VBO with the base device, as this override takes the place of the base
        // class's own creation.
        RegisterVBO(vbo);
        return vbo;
    }
    // Has to run during the draw call itself, since the next item may overwrite the device's
    // values. The batch pointer is read here and not kept.
    void Record(bool batched, const RecordedDraw* batch)
    {
        DrawState state;
        state.batched = batched;
        std::memcpy(state.ambient, m_Ambient, sizeof(m_Ambient));
        std::memcpy(state.lodFade, GetBuiltinParamValues().GetLODFade(), sizeof(state.lodFade));
        int lightColor = 0;
        // The light colour is found by name, as its index among the built-in vectors is not fixed
        // here. If the lookup fails the test is marked as failed, and the copy below still runs
        // with index 0.
        EXPECT_TRUE(FindBuiltinVectorParam("_LightColor0", &lightColor));
        std::memcpy(state.lightColor, GetBuiltinParamValues().GetVector(lightColor),
                    sizeof(state.lightColor));
        float world[16];
        GetWorldMatrix(world);
        // Elements 12 to 14 of the column-major matrix hold the translation, so this is the world
        // x of the object's origin.
        state.x = world[12];
        // Batched vertices start with their position.
        if (batch != nullptr && batch->vertices > 0)
        {
            // The stride comes from the chunk itself, so the reader does not depend on which
            // channels were batched. For example, 96 bytes for 4 vertices give a stride of 24, and
            // x is read at bytes 0, 24, 48 and 72.
            const size_t stride = batch->vertexBytes.size() / size_t(batch->vertices);
            for (int v = 0; v < batch->vertices; ++v)
            {
                float x;
                // Copied rather than read through a cast pointer, because the bytes carry no
                // promise of float alignment.
                std::memcpy(&x, batch->vertexBytes.data() + size_t(v) * stride, sizeof(x));
                state.vertexX.push_back(x);
            }
        }
        state.tint = m_Tint;
        // Used up by this draw. A following draw that gets no values of its own then records NaN
        // instead of inheriting the tint of the draw before it.
        m_Tint = std::nanf("");
        draws.push_back(state);
    }
    std::vector<DrawState> draws;

private:
    StateRecordingDynamicVBO m_Dynamic;
    // Starts at a value the tests never set, so a draw made before any SetAmbient call fails the
    // ambient check.
    float m_Ambient[4] = {-1, -1, -1, -1};
    float m_Tint = std::nanf("");
};

void StateRecordingVBO::DrawVBO(const VertexChannelBindings&, size_t, size_t, int, int, int)
{
    m_Device.Record(false, nullptr);
}

void StateRecordingDynamicVBO::SubmitChunk(const VertexChannelBindings& bindings)
{
    // The base class goes first: it stores the chunk whose record is then taken from the back of
    // the VBO's own list. That list is separate from the device's list of DrawStates.
    RecordingDynamicVBO::SubmitChunk(bindings);
    m_Device.Record(true, &draws.back());
}

// Builds the shader text by joining pieces: the program block is shared by both passes, each " }"
// closes a Pass, and the final braces close SubShader and Shader. The fragment colour is constant
// because the tests look at device state and not at pixels.
std::string LitShader(bool twoPasses)
{
    const std::string program = R"(
    Program "vp" { SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out lowp vec4 _glesFragColor;
void main() { _glesFragColor = vec4(1.0); }
#endif
" } }
    Program "fp" { SubProgram "gles3" { "!!GLES3" } })";
    std::string text =
        R"(Shader "Test/Lit" { SubShader { Pass { Tags { "LightMode" = "ForwardBase" })" + program + " }";
    if (twoPasses)
        text += R"( Pass { Tags { "LightMode" = "Always" })" + program + " }";
    return text + " } }";
}

// Owns the device through a raw pointer from SetUp to TearDown. The quad, sun and settings are
// shared by all renderers a test makes.
class ForwardLoopDrawStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        Object::StaticInitialize();
        InitializeEngine();
        m_Device = new StateRecordingDevice();
        SetGfxDevice(m_Device);
        InitializeShaderSystem();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 400, 300));
        m_Settings = Object::Produce<RenderSettings>(kMemBaseObjectId);
        m_Settings->Reset();
        m_Settings->SetAmbientLight(ColorRGBAf(0.4f, 0.6f, 0.8f, 1.0f));
        SetManagerInSlot(kRenderSettingsSlot, m_Settings);
        // The quads lie at z 0, 20 units from the camera in z and so well within the far distance
        // of 100. Its x of 5 puts it near the middle of a row that starts at 0.
        Velmo::GameObject* cameraObject = MakeObject(Vector3f(5, 0, -20));
        static_cast<Camera*>(AddComponent(*cameraObject, Camera::kClassID, nullptr, nullptr))->SetFar(100);
        Velmo::GameObject* sun = MakeObject(Vector3f(0, 0, 0));
        m_Sun = static_cast<Light*>(AddComponent(*sun, Light::kClassID, nullptr, nullptr));
        m_Sun->SetType(kLightDirectional);
        m_Quad = Object::Produce<Mesh>(kMemBaseObject);
        m_Quad->Reset();
        // The corners start at the local origin and reach 0.5 to the right. At scale 1 a quad at x
        // 3 has vertices at 3 and 3.5, so rounding down gives 3 for all four. A wider mesh or one
        // centred on its origin would break that mapping in the tests.
        const Vector3f positions[4] = {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0.5f, 0}, {0, 0.5f, 0}};
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        m_Quad->SetVertices(positions, 4);
        m_Quad->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
        m_Quad->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    }
    // The device outlives the engine, the shader system and the scene, and is detached before it
    // is deleted, so the global device pointer never refers to freed memory.
    void TearDown() override
    {
        SetManagerInSlot(kRenderSettingsSlot, nullptr);
        CleanupEngine();
        ShutdownShaderSystem();
        GetRendererScene().Clear();
        SetGfxDevice(nullptr);
        delete m_Device;
    }
    static Velmo::GameObject* MakeObject(const Vector3f& position)
    {
        Velmo::GameObject* go = MakeTestGameObject("", true);
        go->GetTransform()->SetLocalPosition(position);
        return go;
    }
    // The object has no parent set here, so its local x is also its world x. Sharing one mesh and
    // one material lets neighbouring renderers be batched.
    MeshRenderer* MakeRenderer(Material* material, float x, float scale)
    {
        Velmo::GameObject* go = MakeObject(Vector3f(x, 0, 0));
        go->GetTransform()->SetLocalScale(Vector3f(scale, scale, scale));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(m_Quad);
        renderer->SetMaterial(0, material->GetInstanceID());
        return renderer;
    }
    Material* MakeMaterial(bool twoPasses)
    {
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        EXPECT_TRUE(shader->SetScript(LitShader(twoPasses)));
        return Material::CreateWithShader(shader, 0);
    }

    StateRecordingDevice* m_Device = nullptr;
    RenderSettings* m_Settings = nullptr;
    Light* m_Sun = nullptr;
    Mesh* m_Quad = nullptr;
};

TEST_F(ForwardLoopDrawStateTest, EveryDrawSeesTheAmbientAndLODValuesOfWhatItDraws)
{
    // Scales whose inverse differs in its last bits: the items still batch
    // (and run as one) but each has its own LOD value.
    struct Case
    {
        const char* name;
        bool twoPasses; // each item drawn on its own, the run goes on
    };
    const Case cases[] = {{"one pass: batched", false}, {"two passes: one draw an item", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Material* material = MakeMaterial(c.twoPasses);
        std::map<float, float> invScaleAtX;
        std::vector<MeshRenderer*> renderers;
        for (int i = 0; i < 12; ++i)
        {
            // The literals land on distinct floats next to 2: 2.0000002 rounds to the first float
            // above it and 1.9999998 to the second one below. Neighbours in the row therefore
            // always differ in scale.
            const float scale = i % 3 == 0 ? 2.0f : i % 3 == 1 ? 2.0000002f : 1.9999998f;
            renderers.push_back(MakeRenderer(material, float(i), scale));
        }
        // Runs before the transform infos are read below and before the frame is drawn, so that
        // both work from the positions and scales just set.
        Renderer::UpdateQueuedRenderers();
        for (MeshRenderer* renderer : renderers)
            invScaleAtX[renderer->GetTransformInfo().worldMatrix.GetPtr()[12]] =
                renderer->GetTransformInfo().invScale;
        // Draws of the previous case would otherwise be counted in this one.
        m_Device->draws.clear();
        m_Device->BeginFrame();
        RenderAllCameras();
        m_Device->EndFrame();
        ASSERT_FALSE(m_Device->draws.empty());
        int single = 0;
        for (const DrawState& draw : m_Device->draws)
        {
            // The level's ambient, halved for the shaders.
            EXPECT_FLOAT_EQ(draw.ambient[0], 0.2f);
            // Green and blue follow the same halving, 0.6 to 0.3 and 0.8 to 0.4; alpha is not
            // checked.
            EXPECT_FLOAT_EQ(draw.ambient[1], 0.3f);
            EXPECT_FLOAT_EQ(draw.ambient[2], 0.4f);
            if (draw.batched)
            {
                // A batch is drawn with the fade's neutral values.
                EXPECT_EQ(draw.lodFade[2], 0.0f);
                EXPECT_EQ(draw.lodFade[3], 1.0f);
                continue;
            }
            ++single;
            // Looking up a float key exactly works because the positions are the whole numbers 0
            // to 11, which floats hold without rounding.
            const auto found = invScaleAtX.find(draw.x);
            ASSERT_NE(found, invScaleAtX.end()) << draw.x;
            // Compared bit by bit, since the inverse scales differ just in their last bits.
            // EXPECT_FLOAT_EQ allows 4 units in the last place and would accept a neighbour's
            // value.
            EXPECT_EQ(std::memcmp(&draw.lodFade[3], &found->second, sizeof(float)), 0)
                << "at x " << draw.x << ": " << draw.lodFade[3] << " against " << found->second;
        }
        if (c.twoPasses)
        {
            // 12 items times 2 passes. The one-pass case has no such count, as it leaves open how
            // many items end up outside a batch.
            EXPECT_EQ(single, 24);
        }
        // Destroying the game objects clears the row, so the next case can reuse the same x
        // positions without drawing these as well.
        for (MeshRenderer* renderer : renderers)
            DestroyObjectWithChecks(&renderer->GetGameObject());
    }
}

TEST_F(ForwardLoopDrawStateTest, EachRendererIsDrawnWithTheMainLightOfItsOwnLayer)
{
    // Renderers in a row share one material; the sun does not light layer
    // 9. Whatever a renderer's neighbours are, a draw of it (alone or in a
    // batch) has the sun's colour exactly when its layer is lit.
    constexpr int kUnlitLayer = 9;
    struct Case
    {
        const char* name;
        const char* layers; // one letter a renderer: l lit, u unlit
    };
    const Case cases[] = {
        {"all lit", "llllllll"},         {"all unlit", "uuuuuuuu"},
        {"pairs alternate", "lluulluu"}, {"one unlit amid lit ones", "lllullll"},
        {"each alternates", "lulululu"},
    };
    // Clears bit 9 and leaves the others set, so renderers left on their initial layer stay lit.
    m_Sun->SetCullingMask(~(1u << kUnlitLayer));
    Material* material = MakeMaterial(false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string layers = c.layers;
        std::vector<MeshRenderer*> renderers;
        for (size_t i = 0; i < layers.size(); ++i)
        {
            MeshRenderer* renderer = MakeRenderer(material, float(i), 1.0f);
            if (layers[i] == 'u')
                renderer->GetGameObject().SetLayer(kUnlitLayer);
            renderers.push_back(renderer);
        }
        Renderer::UpdateQueuedRenderers();
        m_Device->draws.clear();
        m_Device->BeginFrame();
        RenderAllCameras();
        m_Device->EndFrame();
        // A set, as this test asks whether a renderer was drawn and not how often.
        std::set<int> drawn;
        for (const DrawState& draw : m_Device->draws)
        {
            // The renderers of the draw: each quad lies in [x, x + 0.5].
            std::set<int> of;
            // The four vertices of a quad round down to the same number, so the set holds one
            // entry for each renderer in the batch.
            if (draw.batched)
                for (float x : draw.vertexX)
                    of.insert(int(std::floor(x)));
            else
                of.insert(int(std::floor(draw.x)));
            const bool lit =
                draw.lightColor[0] != 0.0f || draw.lightColor[1] != 0.0f || draw.lightColor[2] != 0.0f;
            for (int index : of)
            {
                ASSERT_GE(index, 0);
                ASSERT_LT(size_t(index), layers.size());
                // One draw has one light colour, so a batch mixing lit and unlit renderers fails
                // here for one of the two kinds.
                EXPECT_EQ(lit, layers[size_t(index)] == 'l') << "renderer " << index;
                drawn.insert(index);
            }
        }
        // Without this check a frame that drew nothing would pass, because the loop above would
        // have nothing to test.
        for (size_t i = 0; i < layers.size(); ++i)
            EXPECT_EQ(drawn.count(int(i)), 1u) << "renderer " << i << " drawn";
        for (MeshRenderer* renderer : renderers)
            DestroyObjectWithChecks(&renderer->GetGameObject());
    }
}

TEST_F(ForwardLoopDrawStateTest, EachDrawHandsOverTheValuesOfTheRenderersItDraws)
{
    // Renderers in a row share one material; some have values of their
    // own, some two material slots (two items of one renderer, so items and
    // renderers no longer line up). Every draw, alone or batched, hands over
    // exactly the values of the renderers it draws, and every slot is drawn.
    struct Case
    {
        const char* name;
        const char* renderers; // a letter a renderer: n no values, 1-3 its value; capitals: two slots
    };
    const Case cases[] = {
        {"no values", "nnnnnnnn"},           {"one value for all", "11111111"},
        {"values alternate", "12121212"},    {"runs of values", "11223311"},
        {"two slots among one", "1N1N2222"}, {"two slots with values", "A1B2C3nn"},
    };
    Material* material = MakeMaterial(false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string letters = c.renderers;
        // Both lists are indexed by place in the row, which is also the renderer's x, so an index
        // found from a draw leads straight to its expectation.
        std::vector<float> tints;
        std::vector<int> slots;
        std::vector<MeshRenderer*> renderers;
        for (size_t i = 0; i < letters.size(); ++i)
        {
            const char letter = letters[i];
            MeshRenderer* renderer = MakeRenderer(material, float(i), 1.0f);
            const bool twoSlots = letter == 'N' || (letter >= 'A' && letter <= 'C');
            if (twoSlots)
            {
                renderer->SetMaterialCount(2);
                renderer->SetMaterial(1, material->GetInstanceID());
            }
            // Capitals A to C map to the digits 1 to 3: 'B' gives 'B' - 'A' + '1' = '2', and so a
            // tint of 2.0 below.
            const char value = letter >= 'A' && letter <= 'C' ? char(letter - 'A' + '1') : letter;
            float tint = std::nanf("");
            if (value != 'n' && value != 'N')
            {
                tint = float(value - '0');
                renderer->GetOrCreatePropertyBlock().SetOrReplaceFloat(TintName(), tint);
                // Computed after the value is stored, so the hash covers the new tint.
                renderer->ComputeCustomPropertiesHash();
            }
            tints.push_back(tint);
            slots.push_back(twoSlots ? 2 : 1);
            renderers.push_back(renderer);
        }
        Renderer::UpdateQueuedRenderers();
        m_Device->draws.clear();
        m_Device->BeginFrame();
        RenderAllCameras();
        m_Device->EndFrame();
        std::vector<int> drawnSlots(letters.size(), 0);
        for (const DrawState& draw : m_Device->draws)
        {
            // The renderers of the draw: each quad lies in [x, x + 0.5], and
            // a batch holds four vertices of each.
            std::vector<int> of;
            // Steps by one quad at a time, so a chunk of 8 vertices gives two entries. The list is
            // a vector because a renderer with two slots may appear twice in one batch, and both
            // have to count.
            if (draw.batched)
                for (size_t v = 0; v < draw.vertexX.size(); v += 4)
                    of.push_back(int(std::floor(draw.vertexX[v])));
            else
                of.push_back(int(std::floor(draw.x)));
            for (int index : of)
            {
                ASSERT_GE(index, 0);
                ASSERT_LT(size_t(index), letters.size());
                const float expected = tints[size_t(index)];
                // NaN compares unequal even to itself, so "no values" needs its own test.
                if (std::isnan(expected))
                    EXPECT_TRUE(std::isnan(draw.tint)) << "renderer " << index << " drawn with " << draw.tint;
                else
                    EXPECT_EQ(draw.tint, expected) << "renderer " << index;
                ++drawnSlots[size_t(index)];
            }
        }
        // An exact count catches a slot left out as well as one drawn twice. In "1N1N2222" the
        // expected counts are 1, 2, 1, 2 and then four times 1, ten in all.
        for (size_t i = 0; i < letters.size(); ++i)
            EXPECT_EQ(drawnSlots[i], slots[i]) << "renderer " << i << " slots drawn";
        for (MeshRenderer* renderer : renderers)
            DestroyObjectWithChecks(&renderer->GetGameObject());
    }
}
} // namespace
