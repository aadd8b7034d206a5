// The rendering managers without a GPU: render settings (stored form, reset
// and repair, fog and ambient reaching the device), lightmap settings (stored
// form, appending, an additive level's merge, keyword selection) and
// graphics settings.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/GraphicsSettings.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Serialization/AwakeQueue.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The recording device with the fixed-function values these managers set.
class AmbientRecordingDevice : public RecordingGfxDevice
{
public:
    // The fixture casts nothing and loads no GL: the renderer kind is a label passed to the base
    // class, and the two overrides below record what the managers send.
    AmbientRecordingDevice() : RecordingGfxDevice(kGfxRendererOpenGLES30) {}
    void SetAmbient(const float color[4]) override
    {
        for (int i = 0; i < 4; ++i)
            ambient[i] = color[i];
    }
    void DisableLights(int first) override { disabledLightsFrom = first; }
    // No test here sends a negative colour, so a component still at -1 shows that SetAmbient was
    // not called. The per-frame test relies on this when no render settings exist.
    float ambient[4] = {-1, -1, -1, -1};
    // Starts at -1 because 0 is a real argument, the first light, and is what the awakening test
    // expects.
    int disabledLightsFrom = -1;
};

// Stands for the project's colour space: at 0 colours reach the device unconverted, at 1 they are
// converted to linear. It is a global because the query is a plain function pointer and cannot
// reach fixture members.
int g_ColorSpace = 0;
int ActiveColorSpaceForTest()
{
    return g_ColorSpace;
}

// Gives each test started engine classes, a recording device in place of the current one and a
// colour space it can switch. What SetUp changes is process-wide state, so TearDown has to put it
// back or a later test would inherit it.
class RenderingSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        // GetGfxDevice is asked for its device only after IsGfxDevice says there is one; null
        // records that there was none, and TearDown hands the same value back.
        m_Previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        // Installed before the classes start, so that whatever they ask of the device goes to the
        // recording one.
        SetGfxDevice(&device);
        StartAllEngineClasses();
        // The global outlives the fixture object, and the ambient test leaves it at 1; without
        // this line a test run after it would expect gamma values and get linear ones.
        g_ColorSpace = 0;
        SetActiveColorSpaceQuery(&ActiveColorSpaceForTest);
    }
    void TearDown() override
    {
        SetActiveColorSpaceQuery(nullptr);
        // ApplyFog writes this global, so a test that ends with fog on would otherwise pass its
        // mode on to the next one.
        Vexil::g_GlobalFogMode = 0;
        // The engine is cleaned up while the recording device is still current. The device is a
        // member of the fixture, so the global pointer must be moved off it on the next line,
        // before the fixture is destroyed.
        CleanupEngine();
        SetGfxDevice(m_Previous);
    }

    // Reset gives the fields their default values; the tests that check defaults read them
    // straight after this call. The object is not placed in a manager slot: a test that needs it
    // found there does that itself.
    template <class T> T* Make()
    {
        T* object = Object::Produce<T>(kMemBaseObjectId);
        object->Reset();
        return object;
    }

    const float* Builtin(const char* name)
    {
        int index = -1;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function has to return one.
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return device.GetBuiltinParamValues().GetVector(index);
    }

    // Lists the direct children in tree order, not their descendants, so comparing the result with
    // a list checks the order of the stored fields as well as their names.
    static std::vector<std::string> ChildNames(const TypeTree& tree)
    {
        std::vector<std::string> names;
        for (const TypeTree& child : tree.m_Children)
            names.push_back(child.m_Name);
        return names;
    }

    AmbientRecordingDevice device;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(RenderingSettingsTest, RenderSettingsStoredFormRoundTripsAndKnowsTheFormerAmbientName)
{
    RenderSettings* settings = Make<RenderSettings>();
    TypeTree tree;
    BuildObjectTypeTree(*settings, tree);
    EXPECT_EQ(tree.m_Type, "RenderSettings");
    EXPECT_EQ(ChildNames(tree), (std::vector<std::string>{
                                    "m_Fog", "m_FogColor", "m_FogMode", "m_FogDensity", "m_LinearFogStart",
                                    "m_LinearFogEnd", "m_AmbientLight", "m_SkyboxMaterial", "m_HaloStrength",
                                    "m_FlareStrength", "m_FlareFadeSpeed", "m_HaloTexture", "m_SpotCookie"}));
    // One field with the flag and one without it show that it is set per field and not for the
    // whole type.
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Fog")->m_MetaFlag & 0x800u, 0x800u);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_HaloStrength")->m_MetaFlag & 0x800u, 0u);
    // The former name lets data written with m_Ambient still be matched to m_AmbientLight; the
    // lookup goes by type name and current field name.
    const FormerFieldNames* former = FindFormerFieldNames("RenderSettings", "m_AmbientLight");
    ASSERT_NE(former, nullptr);
    EXPECT_EQ(former->count("m_Ambient"), 1u);

    settings->SetFog(true);
    settings->SetFogMode(kFogModeLinear);
    settings->SetFogColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    settings->SetLinearFogEnd(42.0f);
    settings->SetAmbientLight(ColorRGBAf(0.5f, 0.6f, 0.7f, 1.0f));
    settings->SetFlareFadeSpeed(7.0f);
    const StreamBytes bytes = WriteObjectToBytes(*settings);
    // 4 for the fog flag padded to four bytes, 16 for the fog colour, 16 for mode, density, start
    // and end, 16 for the ambient colour, 8 for the skybox reference, 12 for the three strength
    // and speed floats, and 8 for each of the last two references: 88. A new or resized field
    // changes this sum.
    EXPECT_EQ(bytes.size(), 88u);
    RenderSettings* copy = Make<RenderSettings>();
    // Starts as true so that the check below passes only if the read itself reports success.
    bool failed = true;
    // The read must use up exactly what was written; a field missing on either side would shift
    // the count.
    EXPECT_EQ(ReadObjectFromBytes(*copy, bytes, &failed), bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_TRUE(copy->GetFog());
    EXPECT_EQ(copy->GetFogMode(), kFogModeLinear);
    EXPECT_FLOAT_EQ(copy->GetFogColor().b, 0.3f);
    EXPECT_FLOAT_EQ(copy->GetLinearFogEnd(), 42.0f);
    EXPECT_FLOAT_EQ(copy->GetAmbientLight().g, 0.6f);
    EXPECT_FLOAT_EQ(copy->GetFlareFadeSpeed(), 7.0f);
}

TEST_F(RenderingSettingsTest, RenderSettingsResetKeepsReferencesAndConsistencyClampsOnlyTheBoundedFields)
{
    RenderSettings* settings = Make<RenderSettings>();
    EXPECT_FALSE(settings->GetFog());
    EXPECT_EQ(settings->GetFogMode(), kFogModeExp2);
    EXPECT_FLOAT_EQ(settings->GetFogDensity(), 0.01f);
    EXPECT_FLOAT_EQ(settings->GetLinearFogEnd(), 300.0f);
    EXPECT_FLOAT_EQ(settings->GetHaloStrength(), 0.5f);
    EXPECT_FLOAT_EQ(settings->GetAmbientLight().r, 0.2f);

    // The id needs no texture behind it, since the test compares the stored number and never
    // resolves the reference.
    settings->GetHaloTextureRef().SetInstanceID(1234);
    settings->SetFogDensity(0.5f);
    settings->Reset();
    EXPECT_EQ(settings->GetHaloTextureRef().GetInstanceID(), 1234);
    EXPECT_FLOAT_EQ(settings->GetFogDensity(), 0.01f);

    // Two values lie outside their bounds and two merely look odd. Density 1.5 is cut to 1 and
    // halo strength -0.2 raised to 0, while flare strength 4 and a fog start of -5 have to come
    // through unchanged.
    settings->SetFogDensity(1.5f);
    settings->SetHaloStrength(-0.2f);
    settings->SetFlareStrength(4.0f);
    settings->SetLinearFogStart(-5.0f);
    settings->CheckConsistency();
    EXPECT_FLOAT_EQ(settings->GetFogDensity(), 1.0f);
    EXPECT_FLOAT_EQ(settings->GetHaloStrength(), 0.0f);
    EXPECT_FLOAT_EQ(settings->GetFlareStrength(), 4.0f);
    EXPECT_FLOAT_EQ(settings->GetLinearFogStart(), -5.0f);
}

TEST_F(RenderingSettingsTest, ApplyFogSetsTheGlobalModeAndTheBuiltinFogVectors)
{
    struct Case
    {
        bool fog;
        int mode;
        int globalMode;
        float start, end, density;
    };
    // Start, end and density are expected in every fog mode, including those whose formula does
    // not use them: the exponential rows still carry 2 and 30. The rows without fog come last, so
    // they also show that the values left by the earlier rows are overwritten.
    const Case cases[] = {
        {true, kFogModeLinear, 1, 2.0f, 30.0f, 0.25f},
        {true, kFogModeExp, 2, 2.0f, 30.0f, 0.25f},
        {true, kFogModeExp2, 3, 2.0f, 30.0f, 0.25f},
        // On with mode 0, or off: no fog, the vectors far away.
        {true, kFogModeNone, 0, 10000.0f, 20000.0f, 0.0f},
        {false, kFogModeLinear, 0, 10000.0f, 20000.0f, 0.0f},
    };
    RenderSettings* settings = Make<RenderSettings>();
    settings->SetLinearFogStart(2.0f);
    settings->SetLinearFogEnd(30.0f);
    settings->SetFogDensity(0.25f);
    settings->SetFogColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
    for (const Case& c : cases)
    {
        settings->SetFog(c.fog);
        settings->SetFogMode(c.mode);
        settings->ApplyFog();
        SCOPED_TRACE(testing::Message() << "fog " << c.fog << " mode " << c.mode);
        EXPECT_EQ(Vexil::g_GlobalFogMode, c.globalMode);
        // Each of these settings is a single number spread over all four components, so a shader
        // may read any of them.
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(Builtin("velmo_FogStart")[i], c.start);
            EXPECT_EQ(Builtin("velmo_FogEnd")[i], c.end);
            EXPECT_EQ(Builtin("velmo_FogDensity")[i], c.density);
        }
        // The colour whatever the mode.
        EXPECT_EQ(Builtin("velmo_FogColor")[1], 0.25f);
        EXPECT_EQ(Builtin("velmo_FogColor")[3], 0.75f);
    }
}

// In gamma space the default ambient of 0.2 is simply halved to 0.1. The alpha of 1 becomes 0.5 in
// both spaces, because it is halved but not converted.
TEST_F(RenderingSettingsTest, AmbientIsHalvedAndConvertedToLinearInLinearSpace)
{
    RenderSettings* settings = Make<RenderSettings>();
    settings->SetupAmbient();
    EXPECT_FLOAT_EQ(device.ambient[0], 0.1f);
    EXPECT_FLOAT_EQ(device.ambient[3], 0.5f);

    g_ColorSpace = 1;
    settings->SetupAmbient();
    // Conversion comes before halving: 0.2 becomes ((0.2 + 0.055) / 1.055)^2.4, about 0.0331, and
    // half of that is 0.01655. Halving first would convert 0.1 and give about 0.0100.
    EXPECT_NEAR(device.ambient[0], 0.01655f, 0.00001f);
    EXPECT_NEAR(device.ambient[2], 0.01655f, 0.00001f);
    EXPECT_FLOAT_EQ(device.ambient[3], 0.5f);

    // The fog colour goes the same way; alpha is never converted.
    settings->SetFogColor(ColorRGBAf(0.5f, 0.02f, 2.0f, 0.5f));
    // The three channels take the three branches of the conversion: 0.5 the sRGB curve, 0.02 the
    // straight segment near black, and 2.0, being above 1, a plain power of 2.4. Unlike the
    // ambient colour, the fog colour is not halved.
    settings->ApplyFog();
    EXPECT_NEAR(Builtin("velmo_FogColor")[0], std::pow((0.5f + 0.055f) / 1.055f, 2.4f), 1e-6f);
    EXPECT_NEAR(Builtin("velmo_FogColor")[1], 0.02f / 12.92f, 1e-7f);
    EXPECT_NEAR(Builtin("velmo_FogColor")[2], std::pow(2.0f, 2.4f), 1e-5f);
    EXPECT_FLOAT_EQ(Builtin("velmo_FogColor")[3], 0.5f);
}

TEST_F(RenderingSettingsTest, FogFactorIsExponentialSquaredWhateverTheModeAndZeroWithFogOff)
{
    RenderSettings* settings = Make<RenderSettings>();
    settings->SetFogDensity(0.01f);
    // Density 0.01 at distance 100 gives a product of 1, so the expected factor is 1 - 1/e, about
    // 0.632. It is the same for each mode, even mode 0, where ApplyFog sets no fog: the fog switch
    // decides here, not the mode.
    for (int mode : {0, 1, 2, 3})
    {
        settings->SetFogMode(mode);
        settings->SetFog(false);
        EXPECT_EQ(settings->CalculateFogFactor(100.0f), 0.0f);
        settings->SetFog(true);
        EXPECT_NEAR(settings->CalculateFogFactor(100.0f), 1.0f - std::exp(-1.0f), 1e-6f) << mode;
    }
}

TEST_F(RenderingSettingsTest, AwakeningAppliesFogAndTurnsTheFixedFunctionLightsOff)
{
    RenderSettings* settings = Make<RenderSettings>();
    settings->SetFog(true);
    settings->SetFogMode(kFogModeExp);
    // The object is in no manager slot, so awakening must apply its own fields directly. The
    // expected global mode 2 is the one for exponential fog, and a first light of 0 disables the
    // lights from the start.
    settings->AwakeAfterLoad(1);
    EXPECT_EQ(device.disabledLightsFrom, 0);
    EXPECT_EQ(Vexil::g_GlobalFogMode, 2);
}

TEST_F(RenderingSettingsTest, TheLevelsRenderSettingsReachTheDeviceEveryFrame)
{
    // Called with the slot still empty, which must leave the device untouched and not fail.
    ApplyRenderSettingsForFrame();
    EXPECT_EQ(device.ambient[0], -1.0f) << "nothing without render settings";
    RenderSettings* settings = Make<RenderSettings>();
    SetManagerInSlot(kRenderSettingsSlot, settings);
    ASSERT_EQ(GetRenderSettings(), settings);
    settings->SetAmbientLight(ColorRGBAf(0.4f, 0.6f, 0.8f, 1.0f));
    settings->SetFog(true);
    settings->SetFogMode(kFogModeLinear);
    ApplyRenderSettingsForFrame();
    // The green component 0.6 arrives halved, as SetupAmbient does it in gamma space.
    EXPECT_FLOAT_EQ(device.ambient[1], 0.3f);
    EXPECT_EQ(Vexil::g_GlobalFogMode, 1);
    SetManagerInSlot(kRenderSettingsSlot, nullptr);
}

// ---------------------------------------------------------------- lightmaps

Texture2D* MakeTexture()
{
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    return texture;
}

// The third texture of an entry lives in memory but is absent from the stored fields, so it is
// lost on a round trip. The test pins this by setting it on one entry and expecting a null
// reference in the copy.
TEST_F(RenderingSettingsTest, LightmapSettingsStoredFormRoundTripsWithoutTheThirdTexture)
{
    LightmapSettings* settings = Make<LightmapSettings>();
    EXPECT_EQ(settings->GetLightmapsMode(), kDualLightmapsMode);
    TypeTree tree;
    BuildObjectTypeTree(*settings, tree);
    EXPECT_EQ(ChildNames(tree),
              (std::vector<std::string>{"m_LightProbes", "m_Lightmaps", "m_LightmapsMode",
                                        "m_BakedColorSpace", "m_UseDualLightmapsInForward"}));
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_LightProbes")->m_Type, "PPtr<LightProbes>");
    const TypeTree* data = FindTypeTreeNodeByPath(tree, "m_Lightmaps.Array.data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_Type, "LightmapData");
    EXPECT_EQ(ChildNames(*data), (std::vector<std::string>{"m_Lightmap", "m_IndirectLightmap"}));

    std::vector<LightmapData> lightmaps(3);
    lightmaps[2].m_ThirdLightmap = PPtr<Texture2D>(MakeTexture());
    settings->SetLightmaps(lightmaps);
    settings->SetLightmapsMode(kDirectionalLightmapsMode);
    const StreamBytes bytes = WriteObjectToBytes(*settings);
    // 8 for the light probes reference, 4 for the array count, 16 for each entry with its two
    // references, then 4 each for the mode, the colour space and the padded flag: 72 bytes.
    EXPECT_EQ(bytes.size(), 8u + 4 + 3 * 16 + 4 + 4 + 4);
    LightmapSettings* copy = Make<LightmapSettings>();
    EXPECT_EQ(ReadObjectFromBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->GetLightmaps().size(), 3u);
    EXPECT_EQ(copy->GetLightmapsMode(), kDirectionalLightmapsMode);
    EXPECT_EQ(copy->GetLightmaps()[2].m_ThirdLightmap.GetInstanceID(), 0);
}

// The list holds at most 254 entries and a longer append is cut, not refused: 250 + 5 keeps four
// of the five new ones and logs an error, while 250 + 4 fills the list exactly and logs nothing.
TEST_F(RenderingSettingsTest, AppendingLightmapsStopsAtTheLimitWithOneError)
{
    struct Case
    {
        int current, appended, expectedTotal;
        bool error;
    };
    const Case cases[] = {
        {0, 3, 3, false}, {250, 4, 254, false}, {250, 5, 254, true}, {254, 1, 254, true}, {10, 0, 10, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.current << " + " << c.appended);
        LightmapSettings* settings = Make<LightmapSettings>();
        settings->SetLightmaps(std::vector<LightmapData>(size_t(c.current)));
        // Brings the texture table level with the list first, so the size check after the append
        // shows that appending keeps the two in step.
        settings->RebuildLightmapTextures();
        LogCapture log;
        settings->AppendLightmaps(std::vector<LightmapData>(size_t(c.appended)));
        EXPECT_EQ(int(settings->GetLightmaps().size()), c.expectedTotal);
        EXPECT_EQ(settings->GetTextureTable().size(), settings->GetLightmaps().size());
        EXPECT_EQ(log.Contains("Can't append"), c.error) << log.Text();
        if (c.error)
        {
            EXPECT_TRUE(log.Contains("exceed the 254 lightmaps limit")) << log.Text();
        }
        Object::Delete(settings);
    }
}

// An additively loaded level brings its own settings: its renderers were
// baked against its own list, which now follows the current lightmaps.
TEST_F(RenderingSettingsTest, AnAdditiveLevelsLightmapsFollowTheCurrentOnesAndItsRenderersIndicesMoveWithThem)
{
    struct Case
    {
        const char* name;
        int current, currentMode, loaded, loadedMode;
        std::vector<int> indices, expected;
        int total;
        const char* message;
    };
    // A loaded renderer's index moves up by the number of current lightmaps: after three, 0
    // becomes 3 and 1 becomes 4, while 254 and 255 stay as they are. If the loaded level has no
    // lightmaps nothing moves. In the last row 3 + 250 gives 253, which fits, but 6 + 250 gives
    // 256, so that renderer gets 255 and an error is logged.
    const Case cases[] = {
        {"after three",
         3,
         kDualLightmapsMode,
         2,
         kDualLightmapsMode,
         {0, 1, 254, 255},
         {3, 4, 254, 255},
         5,
         nullptr},
        {"into a level without lightmaps",
         0,
         kDualLightmapsMode,
         2,
         kDualLightmapsMode,
         {0, 1},
         {0, 1},
         2,
         nullptr},
        {"a level without lightmaps",
         3,
         kDualLightmapsMode,
         0,
         kDualLightmapsMode,
         {0, 255},
         {0, 255},
         3,
         nullptr},
        {"another mode",
         2,
         kDualLightmapsMode,
         1,
         kDirectionalLightmapsMode,
         {0},
         {2},
         3,
         "The loaded level has a different lightmaps mode than the current one. Current: Dual Lightmaps. "
         "Loaded: Directional Lightmaps. Will use: Dual Lightmaps."},
        {"past the last index",
         250,
         kDualLightmapsMode,
         4,
         kDualLightmapsMode,
         {3, 6},
         {253, 255},
         254,
         "Lightmap index must be less than 256"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LightmapSettings* current = Make<LightmapSettings>();
        current->SetLightmaps(std::vector<LightmapData>(size_t(c.current)));
        current->SetLightmapsMode(c.currentMode);
        current->RebuildLightmapTextures();
        // The merge is given the loaded settings and the queue; it finds the current settings
        // through this slot.
        SetManagerInSlot(kLightmapSettingsSlot, current);
        LightmapSettings* loaded = Make<LightmapSettings>();
        loaded->SetLightmaps(std::vector<LightmapData>(size_t(c.loaded)));
        loaded->SetLightmapsMode(c.loadedMode);

        // The queue tells the merge which objects came with the loaded level. Renderers added to
        // it are shifted; the one made below is left out of it and must keep index 1.
        AwakeQueue queue(kMemTempAllocId);
        queue.Add(loaded);
        std::vector<MeshRenderer*> renderers;
        for (int index : c.indices)
        {
            Velmo::GameObject* go = MakeTestGameObject("baked", true);
            auto* renderer =
                static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
            renderer->SetLightmapIndex(index);
            queue.Add(go);
            queue.Add(renderer);
            renderers.push_back(renderer);
        }
        // A renderer of the current level keeps its index.
        Velmo::GameObject* stayingObject = MakeTestGameObject("staying", true);
        auto* staying = static_cast<MeshRenderer*>(
            AddComponent(*stayingObject, MeshRenderer::kClassID, nullptr, nullptr));
        staying->SetLightmapIndex(1);

        // Capturing starts after the setup, so the rows that expect an empty log judge the merge
        // alone.
        LogCapture log;
        MergeAdditiveLightmaps(loaded, queue);
        std::vector<int> indices;
        for (MeshRenderer* renderer : renderers)
            indices.push_back(renderer->GetLightmapIndex());
        EXPECT_EQ(indices, c.expected);
        EXPECT_EQ(staying->GetLightmapIndex(), 1);
        EXPECT_EQ(int(current->GetLightmaps().size()), c.total);
        // The table has to grow with the list, as lightmaps are looked up by the shifted indices.
        EXPECT_EQ(current->GetTextureTable().size(), current->GetLightmaps().size());
        EXPECT_EQ(current->GetLightmapsMode(), c.currentMode) << "the current mode stays";
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        }
        else
        {
            EXPECT_TRUE(log.Text().empty()) << log.Text();
        }
        SetManagerInSlot(kLightmapSettingsSlot, nullptr);
    }
}

// Each call must leave exactly one keyword of either pair set. The directional one needs both a
// directional mode and a usable lightmap: entry 1 has no texture, so it gives both OFF keywords
// even in that mode. An index past the end, 255, -1 and null settings end the same way.
TEST_F(RenderingSettingsTest, SetupLightmapsSelectsKeywordsByIndexAndMode)
{
    const KeywordMask on = ShaderKeywordBit(GetShaderKeywordIndex("LIGHTMAP_ON"));
    const KeywordMask off = ShaderKeywordBit(GetShaderKeywordIndex("LIGHTMAP_OFF"));
    const KeywordMask dirOn = ShaderKeywordBit(GetShaderKeywordIndex("DIRLIGHTMAP_ON"));
    const KeywordMask dirOff = ShaderKeywordBit(GetShaderKeywordIndex("DIRLIGHTMAP_OFF"));
    const KeywordMask all = on | off | dirOn | dirOff;

    LightmapSettings* settings = Make<LightmapSettings>();
    std::vector<LightmapData> lightmaps(2);
    lightmaps[0].m_Lightmap = PPtr<Texture2D>(MakeTexture());
    // Entry 1 names no texture: not a lightmap.
    settings->SetLightmaps(lightmaps);
    settings->RebuildLightmapTextures();
    // The table holds texture ids, with 0 for none; the lit rows below would mean nothing if entry
    // 0 had no id.
    ASSERT_NE(settings->GetTextureTable()[0].lightmap, 0);

    struct Case
    {
        const LightmapSettings* settings;
        int mode;
        int index;
        bool lit;
        KeywordMask keywords;
    };
    const Case cases[] = {
        {settings, kDualLightmapsMode, 0, true, on | dirOff},
        {settings, kSingleLightmapsMode, 0, true, on | dirOff},
        {settings, kDirectionalLightmapsMode, 0, true, on | dirOn},
        {settings, kDirectionalLightmapsMode, 1, false, off | dirOff},
        {settings, kDualLightmapsMode, 2, false, off | dirOff},
        {settings, kDualLightmapsMode, 255, false, off | dirOff},
        {settings, kDualLightmapsMode, -1, false, off | dirOff},
        {nullptr, kDualLightmapsMode, 0, false, off | dirOff},
    };
    const float scaleOffset[4] = {0.5f, 0.25f, 0.125f, 0.75f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " index " << c.index);
        settings->SetLightmapsMode(c.mode);
        // All four bits are set beforehand, so the comparison shows that the call clears the
        // opposite keywords as well as setting the right ones.
        g_GlobalShaderKeywords = all;
        EXPECT_EQ(SetupLightmaps(c.settings, c.index, scaleOffset, true), c.lit);
        EXPECT_EQ(g_GlobalShaderKeywords & all, c.keywords);
    }
    g_GlobalShaderKeywords = 0;

    // The lit case binds the lightmap, black for the missing indirect one,
    // and the scale-offset as vector and texture matrix.
    settings->SetLightmapsMode(kDualLightmapsMode);
    ASSERT_TRUE(SetupLightmaps(settings, 0, scaleOffset, true));
    int index = -1;
    ASSERT_TRUE(FindBuiltinTextureParam("velmo_Lightmap", &index));
    EXPECT_EQ(device.GetBuiltinParamValues().GetTexEnv(index).GetTextureID(),
              settings->GetTextureTable()[0].lightmap);
    ASSERT_TRUE(FindBuiltinTextureParam("velmo_LightmapInd", &index));
    EXPECT_EQ(device.GetBuiltinParamValues().GetTexEnv(index).GetTextureID(), GetBlackTextureID());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Builtin("velmo_LightmapST")[i], scaleOffset[i]);
    ASSERT_TRUE(FindBuiltinMatrixParam("velmo_LightmapMatrix", &index));
    // The matrix is stored by columns, so m[0], m[4] and m[12] are the u scale, the v share and
    // the offset of the first output. The third column is left out because z is 0.
    const float* m = device.GetBuiltinParamValues().GetMatrix(index);
    // (u, v) = (1, 1) goes to (0.5 + 0.125, 0.25 + 0.75).
    EXPECT_FLOAT_EQ(m[0] + m[4] + m[12], 0.625f);
    EXPECT_FLOAT_EQ(m[1] + m[5] + m[13], 1.0f);
    EXPECT_TRUE(settings->UseDualLightmapsInForward() == false);
    settings->SetUseDualLightmapsInForward(true);
    EXPECT_TRUE(settings->UseDualLightmapsInForward());
    EXPECT_STREQ(GetLightmapsModeName(kDirectionalLightmapsMode), "Directional Lightmaps");
}

// Pass 0 carries the tag and follows the quality setting; pass 1 has no requirement and is allowed
// either way. A pass index past the end and a null material are answered with false.
TEST_F(RenderingSettingsTest, APassRequiringSoftVegetationIsAllowedOnlyWhileTheQualityLevelHasIt)
{
    InitializeShaderSystem();
    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    ASSERT_TRUE(shader->SetScript(R"(Shader "Test/Vegetation" { SubShader {
  Pass { Tags { "RequireOptions" = "SoftVegetation" } Color (1, 0, 0, 1) }
  Pass { Color (0, 1, 0, 1) }
} })"));
    Material* material = Material::CreateWithShader(shader, 0);
    QualitySettings* quality = Make<QualitySettings>();
    SetManagerInSlot(kQualitySettingsSlot, quality);
    for (bool soft : {false, true})
    {
        SCOPED_TRACE(soft);
        // The flag is changed on the current level's entry, since the requirement options are read
        // from the level in use; no reload is needed between the two rounds.
        quality->m_QualitySettings[size_t(quality->m_CurrentQuality)].softVegetation = soft;
        EXPECT_EQ(GetPassRequirementOptions(), soft ? 1 : 0);
        EXPECT_EQ(IsPassAllowedByQuality(0, material), soft);
        EXPECT_TRUE(IsPassAllowedByQuality(1, material));
        EXPECT_FALSE(IsPassAllowedByQuality(2, material)) << "no such pass";
    }
    EXPECT_FALSE(IsPassAllowedByQuality(0, nullptr));
    SetManagerInSlot(kQualitySettingsSlot, nullptr);
    ShutdownShaderSystem();
}

// ---------------------------------------------------------------- graphics

TEST_F(RenderingSettingsTest, GraphicsSettingsKeepTheirShaderListAndTheCameraRegistryOutlivesThem)
{
    // Starting the engine classes in SetUp is enough to create the registry. The same check after
    // the settings object is deleted shows that it does not belong to that object.
    EXPECT_NE(GetCameraRegistryPointer(), nullptr) << "made with the class, before any object";
    GraphicsSettings* settings = Make<GraphicsSettings>();
    TypeTree tree;
    BuildObjectTypeTree(*settings, tree);
    EXPECT_EQ(tree.m_Type, "GraphicsSettings");
    EXPECT_EQ(tree.m_Version, 2);
    const TypeTree* data = FindTypeTreeNodeByPath(tree, "m_AlwaysIncludedShaders.Array.data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_Type, "PPtr<Shader>");

    for (int count : {3, 0})
    {
        settings->GetAlwaysIncludedShaders().assign(size_t(count), PPtr<Shader>());
        const StreamBytes bytes = WriteObjectToBytes(*settings);
        // A count of 4 bytes and 8 for each reference: 28 for three shaders and 4 for an empty
        // list.
        EXPECT_EQ(bytes.size(), 4u + 8u * unsigned(count));
        GraphicsSettings* copy = Make<GraphicsSettings>();
        // The copy starts with more entries than are stored, so reading has to shrink the list,
        // down to nothing in the second round, and not just add to it.
        copy->GetAlwaysIncludedShaders().resize(5);
        EXPECT_EQ(ReadObjectFromBytes(*copy, bytes), bytes.size());
        EXPECT_EQ(int(copy->GetAlwaysIncludedShaders().size()), count);
        Object::Delete(copy);
    }
    settings->GetAlwaysIncludedShaders().resize(2);
    // Reset leaves the shader list alone, as it does with the references in the render settings.
    settings->Reset();
    EXPECT_EQ(settings->GetAlwaysIncludedShaders().size(), 2u);
    Object::Delete(settings);
    EXPECT_NE(GetCameraRegistryPointer(), nullptr);
}
} // namespace
