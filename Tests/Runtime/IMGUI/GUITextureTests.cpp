// The GUI texture drawing's geometry, recorded by a device that keeps every
// dynamic-buffer draw: pixel snapping, the quad and the nine-slice grid, the
// texture coordinates of the border columns, the main texture's scale for
// padded non-power-of-two textures, and a null texture.
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct GUIVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};

class GUITextureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&m_Device);
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.maxTextureSize = 4096;
        StartAllEngineClasses();
        InitializeShaderSystem();
    }
    void TearDown() override
    {
        CleanupEngine();
        ShutdownShaderSystem();
        gGraphicsCaps = m_SavedCaps;
        SetGfxDevice(m_Previous);
    }

    static Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1));
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        return texture;
    }

    std::vector<GUIVertex> Vertices(const RecordedDraw& draw)
    {
        std::vector<GUIVertex> vertices(size_t(draw.vertices));
        EXPECT_EQ(draw.vertexBytes.size(), vertices.size() * sizeof(GUIVertex));
        std::memcpy(vertices.data(), draw.vertexBytes.data(),
                    std::min(draw.vertexBytes.size(), vertices.size() * sizeof(GUIVertex)));
        return vertices;
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    GfxCapabilities m_SavedCaps;
};

TEST_F(GUITextureTest, ARectangleSnapsToPixelsAndFlipsTheSourceVertically)
{
    Texture2D* texture = MakeTexture(16, 16);
    DrawGUITexture(Rectf(10.4f, 20.6f, 100.0f, 50.0f), texture, Rectf(0.25f, 0.5f, 0.5f, 0.25f), 0, 0, 0, 0,
                   ColorRGBA32(255, 128, 0, 255), nullptr);
    ASSERT_EQ(m_Device.dynamicVBO.draws.size(), 1u);
    const RecordedDraw& draw = m_Device.dynamicVBO.draws[0];
    EXPECT_EQ(draw.channels, 13u);
    EXPECT_EQ(draw.indexBytes, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    const std::vector<GUIVertex> v = Vertices(draw);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].x, 10.0f);
    EXPECT_EQ(v[1].x, 110.0f);
    EXPECT_EQ(v[2].y, 21.0f);
    EXPECT_EQ(v[0].y, 71.0f);
    // The edge at y + height takes the source's lower texture edge.
    EXPECT_EQ(v[0].v, 0.5f);
    EXPECT_EQ(v[2].v, 0.75f);
    EXPECT_EQ(v[1].u, 0.75f);
    EXPECT_EQ(v[3].color, ColorRGBA32(255, 128, 0, 255).GetUInt32());
}

// The engine's clean-up forgets the material and the property name it
// kept: a restarted engine draws with a material of its own, the texture
// bound under the name as the restarted engine numbers it.
TEST_F(GUITextureTest, ARestartedEngineDrawsWithItsOwnMaterialAndTexture)
{
    for (int engine = 0; engine < 2; ++engine)
    {
        if (engine > 0)
        {
            TearDown();
            SetUp();
        }
        Texture2D* texture = MakeTexture(16, 16);
        DrawGUITexture(Rectf(0, 0, 16, 16), texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0,
                       ColorRGBA32(255, 255, 255, 255), nullptr);
        Material* material = GetGUITextureMaterial();
        ASSERT_NE(material, nullptr) << engine;
        EXPECT_EQ(material->GetTexture(FastPropertyName::FromString("_MainTex")), texture) << engine;
    }
}

TEST_F(GUITextureTest, AnyBorderSwitchesToTheNineSliceGrid)
{
    Texture2D* texture = MakeTexture(64, 64);
    struct Case
    {
        int left, right, top, bottom;
        int vertices, indices;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 4, 6}, {1, 0, 0, 0, 16, 54}, {0, 0, 0, 1, 16, 54}, {8, 4, 2, 6, 16, 54}};
    for (const Case& c : cases)
    {
        m_Device.dynamicVBO.draws.clear();
        DrawGUITexture(Rectf(0, 0, 40, 30), texture, c.left, c.right, c.top, c.bottom,
                       ColorRGBA32(255, 255, 255, 255), nullptr);
        ASSERT_EQ(m_Device.dynamicVBO.draws.size(), 1u);
        EXPECT_EQ(m_Device.dynamicVBO.draws[0].vertices, c.vertices);
        EXPECT_EQ(m_Device.dynamicVBO.draws[0].indices, c.indices);
    }
    // The last case: columns keep the border widths in pixels, and their
    // texture coordinates count texels of the whole texture.
    const std::vector<GUIVertex> v = Vertices(m_Device.dynamicVBO.draws[0]);
    EXPECT_EQ(v[1].x, 8.0f);
    EXPECT_EQ(v[1].u, 0.125f);
    EXPECT_EQ(v[2].x, 36.0f);
    EXPECT_EQ(v[2].u, 1.0f - 4.0f / 64);
    EXPECT_EQ(v[4].y, 30.0f - 6);
    EXPECT_EQ(v[4].v, 6.0f / 64);
    EXPECT_EQ(v[8].y, 2.0f);
    const std::vector<uint16_t>& i = m_Device.dynamicVBO.draws[0].indexBytes;
    EXPECT_EQ(std::vector<uint16_t>(i.begin(), i.begin() + 6), (std::vector<uint16_t>{0, 4, 1, 1, 4, 5}));
    EXPECT_EQ(std::vector<uint16_t>(i.end() - 6, i.end()), (std::vector<uint16_t>{10, 14, 11, 11, 14, 15}));
}

TEST_F(GUITextureTest, APaddedNonPowerOfTwoTextureIsSampledOverItsData)
{
    gGraphicsCaps.npotTextures = 0;
    Texture2D* texture = MakeTexture(100, 100);
    ASSERT_EQ(texture->GetGLWidth(), 128);
    // A plain pass the recording device takes, with a main texture slot.
    Material* material =
        Material::CreateWithString("Shader \"Test/MainTex\" { Properties { _MainTex (\"Base\", 2D) = "
                                   "\"white\" {} } SubShader { Pass { } } }",
                                   0);
    GUITextureSetMainTexture(material, texture);
    const Vexil::TexEnv* env =
        material->GetPropertySheet()->GetTexEnv(FastPropertyName::FromString("_MainTex"));
    ASSERT_NE(env, nullptr);
    EXPECT_FLOAT_EQ(material->GetTextureScale(FastPropertyName::FromString("_MainTex")).x, 100.0f / 128);
    EXPECT_FLOAT_EQ(material->GetTextureScale(FastPropertyName::FromString("_MainTex")).y, 100.0f / 128);

    Texture2D* pot = MakeTexture(64, 32);
    GUITextureSetMainTexture(material, pot);
    EXPECT_EQ(material->GetTextureScale(FastPropertyName::FromString("_MainTex")).x, 1.0f);
}

TEST_F(GUITextureTest, ANullTextureIsReportedAndNothingIsDrawn)
{
    LogCapture log;
    DrawGUITexture(Rectf(0, 0, 4, 4), nullptr, 0, 0, 0, 0, ColorRGBA32(255, 255, 255, 255), nullptr);
    EXPECT_TRUE(log.Contains("DrawGUITexture: texture is null"));
    EXPECT_TRUE(m_Device.dynamicVBO.draws.empty());
    // The GUI material was made all the same, once.
    EXPECT_EQ(GetGUITextureMaterial(), GetGUITextureMaterial());
}
} // namespace
