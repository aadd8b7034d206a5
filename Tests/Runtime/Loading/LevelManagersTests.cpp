// The level managers a level load leaves in their slots: the level's own, or
// one made from code with its defaults when the level holds none, never the
// previous level's settings.
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Tests/Runtime/Loading/LevelLoadingFixture.h"
#include "Tests/Support/LogCapture.h"

// Declared at global scope on purpose: inside the namespace below, these would name different
// functions.
void PreRegisterEngineClass_Texture2D();
void PreRegisterEngineClass_RenderSettings();
void PreRegisterEngineClass_HaloManager();

namespace LevelManagersTests
{
namespace
{
// Adds the classes for render settings and halo manager to the loading fixture, and the means to
// write a level with fog and to load one in a single step.
class LevelManagersTest : public LevelLoadingTest
{
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp, which calls the hook while it registers classes.
        s_PreRegisterMoreClasses = []
        {
            PreRegisterEngineClass_Texture2D();
            PreRegisterEngineClass_RenderSettings();
            PreRegisterEngineClass_HaloManager();
        };
        LevelLoadingTest::SetUp();
    }
    void TearDown() override
    {
        LevelLoadingTest::TearDown();
        // Cleared so that other fixtures in the same process don't register these classes as well.
        s_PreRegisterMoreClasses = nullptr;
        // The fog mode is a global outside the objects that TearDown deletes, so it has to be put
        // back separately.
        Vexil::g_GlobalFogMode = kFogModeNone;
    }

    // A level holding a probe object and `copies` render settings with fog
    // on.
    void WriteFoggedLevel(const std::string& name, int mode, int copies = 1)
    {
        WriteLevel(name,
                   [this, mode, copies]
                   {
                       MakeProbeObject("fogged");
                       for (int i = 0; i < copies; ++i)
                       {
                           // No game object owns the settings. WriteLevel still finds them,
                           // because it compares the objects before and after, and deletes them in
                           // its second sweep.
                           RenderSettings* settings = Object::Produce<RenderSettings>(kMemBaseObjectId);
                           // Defaults first, since a reset after the setters would undo the fog.
                           settings->Reset();
                           settings->SetFog(true);
                           settings->SetFogMode(mode);
                       }
                   });
    }

    static void Load(int index, bool additive = false)
    {
        PreloadLevelOperation* operation = LoadLevelByNameOrIndex("", index, additive, true);
        // A failed assert leaves only Load; the calling test goes on.
        ASSERT_NE(operation, nullptr);
        GetPreloadManager().IntegrateOnMainThread();
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
    }
};

TEST_F(LevelManagersTest, ALevelWithoutRenderSettingsGetsDefaultsNotThePreviousLevelsFog)
{
    WriteFoggedLevel("level0.level", kFogModeLinear);
    WriteSimpleLevel("level1.level", "plain-", 1);

    // Fogged, then plain, then fogged again, then plain twice in a row.
    struct Step
    {
        int index;
        bool fog;
        int globalMode;
    };
    // No loaded object has identifier 0, so the first step's comparison passes.
    InstanceID previous = 0;
    // The last two steps load the same plain level in a row, which shows that even settings made
    // from code are replaced and not carried over.
    for (const Step step :
         {Step{1, true, kFogModeLinear}, Step{2, false, kFogModeNone}, Step{1, true, kFogModeLinear},
          Step{2, false, kFogModeNone}, Step{2, false, kFogModeNone}})
    {
        SCOPED_TRACE("level " + std::to_string(step.index));
        Load(step.index);
        const RenderSettings* settings = GetRenderSettings();
        ASSERT_NE(settings, nullptr) << "every level has render settings in their slot";
        EXPECT_EQ(settings->GetFog(), step.fog);
        // Checked apart from the settings object, because the global could keep the old mode while
        // the object is right.
        EXPECT_EQ(Vexil::g_GlobalFogMode, step.globalMode) << "the fog the shaders are chosen for";
        EXPECT_NE(settings->GetInstanceID(), previous) << "the previous level's settings went with it";
        previous = settings->GetInstanceID();
        EXPECT_NE(GetManagerFromSlot(kHaloManagerSlot), nullptr) << "nor level holds a halo manager";
    }
}

TEST_F(LevelManagersTest, AnAdditiveLoadKeepsTheCurrentLevelsRenderSettings)
{
    WriteFoggedLevel("level0.level", kFogModeExp);
    WriteSimpleLevel("level1.level", "plain-", 1);
    Load(1);
    const InstanceID fogged = GetRenderSettings()->GetInstanceID();
    // The added level holds no settings of its own. The defaults that a replacing load would make
    // must not push out the fogged ones here.
    Load(2, true);
    ASSERT_NE(GetRenderSettings(), nullptr);
    EXPECT_EQ(GetRenderSettings()->GetInstanceID(), fogged);
    EXPECT_TRUE(GetRenderSettings()->GetFog());
    EXPECT_EQ(Vexil::g_GlobalFogMode, kFogModeExp);
}

TEST_F(LevelManagersTest, ALevelHoldingTwoRenderSettingsUsesOneAndSaysSo)
{
    WriteFoggedLevel("level0.level", kFogModeExp2, 2);
    // Started after the writing, so that only messages of the load count.
    LogCapture log;
    Load(1);
    EXPECT_TRUE(log.Contains("Multiple managers are loaded of type: RenderSettings")) << log.Text();
    ASSERT_NE(GetRenderSettings(), nullptr);
    // Both copies have fog on, so this holds whichever of them is used.
    EXPECT_TRUE(GetRenderSettings()->GetFog());
}

TEST_F(LevelManagersTest, TheFirstSceneWithoutRenderSettingsGetsThemFromCode)
{
    WriteSimpleLevel("mainData", "first-", 1);
    // Start-up goes through its own entry point and not through Load, so the defaults are checked
    // on this path too.
    LoadFirstLevel();
    ASSERT_NE(GetRenderSettings(), nullptr);
    EXPECT_FALSE(GetRenderSettings()->GetFog());
    EXPECT_EQ(Vexil::g_GlobalFogMode, kFogModeNone);
}
} // namespace
} // namespace LevelManagersTests
