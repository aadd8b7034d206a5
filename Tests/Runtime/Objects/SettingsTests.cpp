// The player and quality settings managers: their defaults, their stored
// form, the repairs of values read from a file, and what they push to or
// ask of other subsystems through the settings services.
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DefaultCursor.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Settings/SettingsServices.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace
{
// Each test runs against freshly started engine classes and a blank set of service hooks. The
// hooks sit in one global object, so a test installs just those it needs, and the fixture clears
// them on both sides of the test.
class SettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartAllEngineClasses();
        // Assigned after the engine classes have started, so a test begins with blank services
        // whatever ran before this point.
        GetSettingsServices() = SettingsServices();
    }
    void TearDown() override
    {
        // The hooks go before the engine is cleaned up, so cleanup cannot call a lambda that a
        // test installed.
        GetSettingsServices() = SettingsServices();
        CleanupEngine();
    }

    // Gives an object holding its default values. Reset matters because Produce alone leaves a
    // quality manager with no levels, while after Reset it has six. The caller owns the result and
    // ends it with Object::Delete.
    template <class T> T* Make()
    {
        T* object = Object::Produce<T>(kMemBaseObjectId);
        object->Reset();
        return object;
    }
};

// Looks at direct children only and takes the first with that exact name. The pointer refers into
// the tree, so it is valid only while the tree lives unchanged; null means the name is absent.
const TypeTree* Child(const TypeTree& tree, const char* name)
{
    for (const TypeTree& child : tree.m_Children)
        if (child.m_Name == name)
            return &child;
    return nullptr;
}

// Copies the four bytes out instead of casting the pointer, because an offset into a byte buffer
// need not suit an int32_t's alignment. There is no range check: offset + 4 must not pass the end
// of the bytes.
int32_t Int32At(const StreamBytes& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Byte offsets in the stored player settings.
constexpr size_t kTargetIOSGraphicsOffset = 16;
// Directly after the previous field. Counting from the start: a flag padded to 4 bytes, then
// orientation at 4, device at 8, GLES graphics at 12, iOS graphics at 16 and this one at 20.
constexpr size_t kTargetResolutionOffset = 20;

// ------------------------------------------------------------ player settings

// Every stored field, with a value other than its default.
#define PLAYER_SETTINGS_FIELDS(X)                                                                            \
    X(AndroidProfiler, true)                                                                                 \
    X(defaultScreenOrientation, 2)                                                                           \
    X(targetDevice, 1)                                                                                       \
    X(targetGlesGraphics, 3)                                                                                 \
    X(targetIOSGraphics, 3)                                                                                  \
    X(targetResolution, 5)                                                                                   \
    X(accelerometerFrequency, 30)                                                                            \
    X(companyName, std::string("Zed Works"))                                                                 \
    X(productName, std::string("Night Shift"))                                                               \
    X(defaultCursor, 1234)                                                                                   \
    X(defaultScreenWidth, 640)                                                                               \
    X(defaultScreenHeight, 480)                                                                              \
    X(defaultScreenWidthWeb, 800)                                                                            \
    X(defaultScreenHeightWeb, 500)                                                                           \
    X(m_RenderingPath, 2)                                                                                    \
    X(m_MobileRenderingPath, 0)                                                                              \
    X(m_ActiveColorSpace, 1)                                                                                 \
    X(m_MTRendering, false)                                                                                  \
    X(m_MobileMTRendering, true)                                                                             \
    X(m_UseDX11, false)                                                                                      \
    X(m_Stereoscopic3D, true)                                                                                \
    X(iosShowActivityIndicatorOnLoading, 2)                                                                  \
    X(androidShowActivityIndicatorOnLoading, 3)                                                              \
    X(displayResolutionDialog, 0)                                                                            \
    X(allowedAutorotateToPortrait, false)                                                                    \
    X(allowedAutorotateToPortraitUpsideDown, false)                                                          \
    X(allowedAutorotateToLandscapeRight, false)                                                              \
    X(allowedAutorotateToLandscapeLeft, false)                                                               \
    X(useOSAutorotation, false)                                                                              \
    X(use32BitDisplayBuffer, false)                                                                          \
    X(use24BitDepthBuffer, false)                                                                            \
    X(defaultIsFullScreen, false)                                                                            \
    X(defaultIsNativeResolution, false)                                                                      \
    X(runInBackground, true)                                                                                 \
    X(captureSingleScreen, true)                                                                             \
    X(overrideIPodMusic, true)                                                                               \
    X(prepareIOSForRecording, true)                                                                          \
    X(enableHWStatistics, false)                                                                             \
    X(usePlayerLog, false)                                                                                   \
    X(stripPhysics, true)                                                                                    \
    X(forceSingleInstance, true)                                                                             \
    X(resizableWindow, true)                                                                                 \
    X(reservedFlag, true)                                                                                    \
    X(gpuSkinning, true)                                                                                     \
    X(xboxPIXTextureCapture, true)                                                                           \
    X(xboxEnableAvatar, true)                                                                                \
    X(xboxEnableKinect, true)                                                                                \
    X(xboxEnableKinectAutoTracking, true)                                                                    \
    X(xboxEnableFitness, true)                                                                               \
    X(visibleInBackground, true)                                                                             \
    X(macFullscreenMode, 1)                                                                                  \
    X(d3d9FullscreenMode, 0)                                                                                 \
    X(d3d11ForceExclusiveMode, true)                                                                         \
    X(xboxSpeechDB, 7u)                                                                                      \
    X(xboxEnableHeadOrientation, true)                                                                       \
    X(xboxEnableGuest, true)                                                                                 \
    X(videoMemoryForVertexBuffers, 64)                                                                       \
    X(iPhoneBundleIdentifier, std::string("com.velmo.nightshift"))                                           \
    X(metroEnableIndependentInputSource, true)                                                               \
    X(metroEnableLowLatencyPresentationAPI, true)

// Pins the defaults first and then the byte layout that results from them. The size check depends
// on the string defaults, so a changed default name or bundle identifier moves it even when the
// list of fields stays the same.
TEST_F(SettingsTest, PlayerSettingsDefaultsAndStoredLayout)
{
    PlayerSettings* settings = Make<PlayerSettings>();
    EXPECT_EQ(settings->defaultScreenOrientation, 4);
    EXPECT_EQ(settings->targetIOSGraphics, -1);
    EXPECT_EQ(settings->accelerometerFrequency, 60);
    EXPECT_EQ(settings->defaultScreenWidth, 1024);
    EXPECT_EQ(settings->defaultScreenHeight, 768);
    EXPECT_EQ(settings->macFullscreenMode, 2);
    EXPECT_TRUE(settings->use32BitDisplayBuffer);
    EXPECT_TRUE(settings->enableHWStatistics);
    EXPECT_FALSE(settings->gpuSkinning);
    EXPECT_EQ(settings->iPhoneBundleIdentifier, "com.Company.ProductName");
    EXPECT_TRUE(settings->m_SupportedAspectRatios.aspect16by9 && settings->m_SupportedAspectRatios.others);
    EXPECT_EQ(settings->absoluteURL, "");
    EXPECT_STREQ(settings->GetName(), "PlayerSettings");

    // Alignment points as stored: 188 bytes with empty names and the default
    // bundle identifier.
    const StreamBytes bytes = WriteObjectToBytes(*settings);
    // A field added, dropped or aligned differently changes this total, while the two offset
    // checks below show whether the start of the stream has shifted.
    EXPECT_EQ(bytes.size(), 188u);
    EXPECT_EQ(Int32At(bytes, 4), 4); // defaultScreenOrientation after the padded flag
    EXPECT_EQ(Int32At(bytes, kTargetIOSGraphicsOffset), -1);
    Object::Delete(settings);
}

// Round trip through the byte stream. Because the listed values differ from the defaults, a field
// that the transfer skips comes back with its default and fails the comparison under its own name.
TEST_F(SettingsTest, PlayerSettingsEveryStoredFieldSurvivesAWriteAndRead)
{
    PlayerSettings* source = Make<PlayerSettings>();
// The field list is expanded twice, here into assignments and further down into comparisons, so
// one new entry in the list covers both. The iOS graphics and resolution values in the list, 3 and
// 5, are ones that reading leaves as they are; a converted value would not compare equal.
#define SET_FIELD(field, value) source->field = value;
    PLAYER_SETTINGS_FIELDS(SET_FIELD)
#undef SET_FIELD
    source->cursorHotspot = Vector2f(3.5f, -2.0f);
    // The aspect ratios and the hotspot are nested values outside the field list, so they are set
    // and checked by hand. One ratio between the two cleared ones stays true, which shows that the
    // flags are not shifted or all cleared together.
    source->m_SupportedAspectRatios.aspect4by3 = false;
    source->m_SupportedAspectRatios.others = false;
    const StreamBytes bytes = WriteObjectToBytes(*source);

    PlayerSettings* target = Make<PlayerSettings>();
    // Starts as true so that the check below passes only if the read really reports success.
    bool failed = true;
    // The returned count must equal the whole stream. A smaller one would mean that reading and
    // writing disagree about the fields or their padding.
    EXPECT_EQ(ReadObjectFromBytes(*target, bytes, &failed), bytes.size());
    EXPECT_FALSE(failed);
// The value argument is ignored here. The comparison is with the source object, and the field name
// is added to the message to tell which entry failed.
#define CHECK_FIELD(field, value) EXPECT_EQ(target->field, source->field) << #field;
    PLAYER_SETTINGS_FIELDS(CHECK_FIELD)
#undef CHECK_FIELD
    EXPECT_EQ(target->cursorHotspot.x, 3.5f);
    EXPECT_EQ(target->cursorHotspot.y, -2.0f);
    EXPECT_FALSE(target->m_SupportedAspectRatios.aspect4by3);
    EXPECT_TRUE(target->m_SupportedAspectRatios.aspect5by4);
    EXPECT_FALSE(target->m_SupportedAspectRatios.others);
    Object::Delete(source);
    Object::Delete(target);
}

// Old numbers are translated on the way in and at no other time. The other transfers run over the
// same fields, so a conversion that did not ask which kind of transfer it is in would also alter
// live objects or written files.
TEST_F(SettingsTest, LegacyValuesAreConvertedWhenReadOnly)
{
    const struct
    {
        int targetIOSGraphics, targetResolution;
        // What the target must hold after reading. Resolution 1 becomes 6 and 2 becomes 0, while 3
        // and 0 stay; iOS graphics 9000 becomes 4, while 3, 4 and -1 stay. The first case is thus
        // stored as 9000 and 1 and read as 4 and 6.
        int readIOSGraphics, readResolution;
    } cases[] = {{9000, 1, 4, 6}, {3, 2, 3, 0}, {4, 3, 4, 3}, {-1, 0, -1, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.targetResolution);
        PlayerSettings* source = Make<PlayerSettings>();
        source->targetIOSGraphics = c.targetIOSGraphics;
        source->targetResolution = c.targetResolution;

        // Writing, remapping and building the type tree store and keep the
        // object's own values.
        const StreamBytes bytes = WriteObjectToBytes(*source);
        EXPECT_EQ(Int32At(bytes, kTargetIOSGraphicsOffset), c.targetIOSGraphics);
        EXPECT_EQ(Int32At(bytes, kTargetResolutionOffset), c.targetResolution);
        PointerRemapTransfer remap(0, true);
        source->VirtualRemap(remap);
        TypeTree tree;
        BuildObjectTypeTree(*source, tree);
        // Checked after all three passes, so a change made by any one of them shows up here.
        EXPECT_EQ(source->targetIOSGraphics, c.targetIOSGraphics);
        EXPECT_EQ(source->targetResolution, c.targetResolution);

        PlayerSettings* target = Make<PlayerSettings>();
        ReadObjectFromBytes(*target, bytes);
        EXPECT_EQ(target->targetIOSGraphics, c.readIOSGraphics);
        EXPECT_EQ(target->targetResolution, c.readResolution);
        Object::Delete(source);
        Object::Delete(target);
    }
}

// Out-of-range values go to the nearest allowed end: rendering path to 0..2 and color space to
// 0..1. Path 7 becomes 2 and color space -3 becomes 0, while the last case, 1 and 1, is already
// valid and must stay.
TEST_F(SettingsTest, PlayerSettingsRepairRenderingPathAndColorSpace)
{
    const struct
    {
        int renderingPath, colorSpace, repairedPath, repairedSpace;
    } cases[] = {{-1, 5, 0, 1}, {7, -3, 2, 0}, {1, 1, 1, 1}};
    PlayerSettings* settings = Make<PlayerSettings>();
    for (const auto& c : cases)
    {
        settings->m_RenderingPath = c.renderingPath;
        settings->m_ActiveColorSpace = c.colorSpace;
        settings->CheckConsistency();
        EXPECT_EQ(settings->m_RenderingPath, c.repairedPath);
        EXPECT_EQ(settings->m_ActiveColorSpace, c.repairedSpace);
    }
    Object::Delete(settings);
}

// The stored color space is a wish; the getter grants linear (1) only when the service says the
// device supports it. Autorotation is answered from four separate flags by an orientation index
// from 0 to 3.
TEST_F(SettingsTest, ColorSpaceAndAutorotationAnswers)
{
    PlayerSettings* settings = Make<PlayerSettings>();
    settings->m_ActiveColorSpace = 1;
    EXPECT_EQ(settings->GetActiveColorSpace(), 0) << "no device support: gamma";
    // A hook that answers no must give the same result as no hook at all, as in the check before
    // it.
    GetSettingsServices().supportsLinearColorSpace = [] { return false; };
    EXPECT_EQ(settings->GetActiveColorSpace(), 0);
    GetSettingsServices().supportsLinearColorSpace = [] { return true; };
    EXPECT_EQ(settings->GetActiveColorSpace(), 1);
    EXPECT_EQ(settings->GetMobileRenderingPath(), 1);

    settings->allowedAutorotateToPortraitUpsideDown = false;
    settings->allowedAutorotateToLandscapeLeft = false;
    // Two of the four flags are switched off and the other two keep their default of true, so the
    // indices 1 and 3 must answer no. Clearing alternate entries would reveal an index mapped to
    // the wrong flag.
    const bool expected[] = {true, false, true, false};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(settings->GetAutorotationAllowed(i), expected[i]) << i;
    // One past the last orientation and one below the first. Both answer false and also log, which
    // tells a bad index apart from an orientation that is merely switched off.
    for (int outside : {4, -1})
    {
        // Made anew for each index, so the message must come from this call and not from the
        // previous round.
        LogCapture log;
        EXPECT_FALSE(settings->GetAutorotationAllowed(outside));
        EXPECT_TRUE(log.Contains("orientation out of range")) << log.Text();
    }
    Object::Delete(settings);
}

// The type tree describes the stored form by name, so the names, types and order checked here are
// part of the file format. Some stored names differ from the members, for example "Override IPod
// Music" for overrideIPodMusic.
TEST_F(SettingsTest, PlayerSettingsTypeTreeAndRenamedFields)
{
    PlayerSettings* settings = Make<PlayerSettings>();
    TypeTree tree;
    BuildObjectTypeTree(*settings, tree);
    EXPECT_EQ(tree.m_Type, "PlayerSettings");
    EXPECT_EQ(tree.m_Version, 3);
    const TypeTree* hotspot = Child(tree, "cursorHotspot");
    // ASSERT rather than EXPECT, because the next lines dereference the pointer and must not run
    // on a null one.
    ASSERT_NE(hotspot, nullptr);
    EXPECT_EQ(hotspot->m_Type, "Vector2f");
    // Masking before comparing asks for this bit alone and leaves other bits in the flag free.
    EXPECT_EQ(hotspot->m_MetaFlag & 0x200000u, 0x200000u);
    ASSERT_NE(Child(*hotspot, "x"), nullptr);
    EXPECT_EQ(Child(*hotspot, "y")->m_Type, "float");
    const TypeTree* cursor = Child(tree, "defaultCursor");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->m_Type, "PPtr<Texture2D>");
    EXPECT_NE(Child(*cursor, "m_PathID"), nullptr);
    EXPECT_NE(Child(tree, "Override IPod Music"), nullptr);
    EXPECT_NE(Child(tree, "Prepare IOS For Recording"), nullptr);
    const TypeTree* ratios = Child(tree, "m_SupportedAspectRatios");
    ASSERT_NE(ratios, nullptr);
    // The size is asserted before front and back are used, since both need a list that is not
    // empty.
    ASSERT_EQ(ratios->m_Children.size(), 5u);
    EXPECT_EQ(ratios->m_Children.front().m_Name, "4:3");
    EXPECT_EQ(ratios->m_Children.back().m_Name, "Others");
    EXPECT_EQ(tree.m_Children.back().m_Name, "metroEnableLowLatencyPresentationAPI");

    // The lookup goes from the current field name to the names it was stored under before. Both
    // web size fields have such an older name, and dropping an entry would break the link between
    // the old name and the present field.
    const FormerFieldNames* former = FindFormerFieldNames("PlayerSettings", "defaultScreenWidthWeb");
    ASSERT_NE(former, nullptr);
    EXPECT_EQ(former->count("defaultWebScreenWidth"), 1u);
    former = FindFormerFieldNames("PlayerSettings", "defaultScreenHeightWeb");
    ASSERT_NE(former, nullptr);
    EXPECT_EQ(former->count("defaultWebScreenHeight"), 1u);
    Object::Delete(settings);
}

// Applying the cursor needs two things: a graphics device and a load mode other than 0. The three
// calls take these in turn: mode 1 without a device, mode 0 with a device, then mode 2 with a
// device.
TEST_F(SettingsTest, TheDefaultCursorIsAppliedOnlyWithADevice)
{
    // The cursor record is global and is not part of the service hooks, so it is cleared here for
    // the null checks to mean anything.
    CleanupDefaultCursor();
    PlayerSettings* settings = Make<PlayerSettings>();
    settings->AwakeAfterLoad(1);
    EXPECT_EQ(GetDefaultCursorState(), nullptr) << "before graphics exist nothing is set";
    GetSettingsServices().isGfxDevice = [] { return true; };
    settings->AwakeAfterLoad(0);
    EXPECT_EQ(GetDefaultCursorState(), nullptr) << "made from code: not applied";
    // A reference that resolves to nothing makes the record but changes no cursor.
    settings->defaultCursor = 987654;
    settings->AwakeAfterLoad(2);
    ASSERT_NE(GetDefaultCursorState(), nullptr);
    EXPECT_FALSE(GetDefaultCursorState()->written);
    Object::Delete(settings);
}

// ----------------------------------------------------------- quality settings

TEST_F(SettingsTest, QualityResetInstallsTheSixDefaultLevels)
{
    // Produced without the helper, because the point is to see the object before Reset fills the
    // list.
    QualitySettings* quality = Object::Produce<QualitySettings>(kMemBaseObjectId);
    EXPECT_TRUE(quality->m_QualitySettings.empty()) << "produced empty";
    // Set before Reset to show that Reset replaces the levels but leaves this value alone. The
    // check for 2 near the end relies on it.
    quality->m_StrippedMaximumLODLevel = 2;
    quality->Reset();
    const struct
    {
        const char* name;
        int pixelLights, cascades, blendWeights, antiAliasing, budget;
        float shadowDistance, lodBias;
        bool softVegetation;
    } levels[] = {
        {"Fastest", 0, 1, 1, 0, 4, 15.0f, 0.3f, false},
        {"Fast", 0, 1, 2, 0, 16, 20.0f, 0.4f, false},
        {"Simple", 1, 1, 2, 0, 64, 20.0f, 0.7f, false},
        {"Good", 2, 2, 2, 0, 256, 40.0f, 1.0f, true},
        {"Beautiful", 3, 2, 4, 2, 1024, 70.0f, 1.5f, true},
        {"Fantastic", 4, 4, 4, 2, 4096, 150.0f, 2.0f, true},
    };
    // Asserted because the loop below indexes six levels.
    ASSERT_EQ(quality->m_QualitySettings.size(), 6u);
    for (size_t i = 0; i < 6; i++)
    {
        const QualitySetting& level = quality->m_QualitySettings[i];
        SCOPED_TRACE(level.name);
        EXPECT_EQ(level.name, levels[i].name);
        EXPECT_EQ(level.pixelLightCount, levels[i].pixelLights);
        EXPECT_EQ(level.shadowCascades, levels[i].cascades);
        EXPECT_EQ(level.blendWeights, levels[i].blendWeights);
        EXPECT_EQ(level.antiAliasing, levels[i].antiAliasing);
        EXPECT_EQ(level.particleRaycastBudget, levels[i].budget);
        EXPECT_EQ(level.shadowDistance, levels[i].shadowDistance);
        EXPECT_EQ(level.lodBias, levels[i].lodBias);
        EXPECT_EQ(level.softVegetation, levels[i].softVegetation);
        // Only the first level, "Fastest", lowers the textures; the other five use 0.
        EXPECT_EQ(level.textureQuality, i == 0 ? 1 : 0);
        EXPECT_EQ(level.shadowProjection, 1);
    }
    EXPECT_EQ(quality->m_CurrentQuality, 3);
    EXPECT_EQ(quality->m_StrippedMaximumLODLevel, 2) << "Reset keeps it";
    // The getter answers from the current level: index 3 is "Good", whose shadow distance is 40.
    EXPECT_EQ(quality->GetShadowDistance(), 40.0f);
    Object::Delete(quality);
}

// Covers three kinds of repair: clamping to a range, rounding down to a supported step, and
// replacing an empty list. Values without a rule must pass through untouched.
TEST_F(SettingsTest, QualityLevelValuesOutOfRangeAreRepaired)
{
    struct Case
    {
        // A pointer to member, so one loop can write and read back whichever int field the row
        // names.
        int QualitySetting::*field;
        const char* name;
        int stored, repaired;
    };
    // Plain ranges clamp: texture quality 11 becomes 10. Stepped fields take the next lower step:
    // cascades 3 becomes 2, antialiasing 6 becomes 4. Below the smallest step they go up to it, so
    // 0 cascades becomes 1, while antialiasing 1 falls to 0. The particle budget has no lower
    // limit, so -5 stays.
    const Case cases[] = {
        {&QualitySetting::pixelLightCount, "pixelLightCount", -2, 0},
        {&QualitySetting::shadows, "shadows", 5, 2},
        {&QualitySetting::shadows, "shadows", -1, 0},
        {&QualitySetting::shadowResolution, "shadowResolution", 9, 3},
        {&QualitySetting::shadowProjection, "shadowProjection", 2, 1},
        {&QualitySetting::shadowCascades, "shadowCascades", 3, 2},
        {&QualitySetting::shadowCascades, "shadowCascades", 0, 1},
        {&QualitySetting::shadowCascades, "shadowCascades", 7, 4},
        {&QualitySetting::antiAliasing, "antiAliasing", 1, 0},
        {&QualitySetting::antiAliasing, "antiAliasing", 3, 2},
        {&QualitySetting::antiAliasing, "antiAliasing", 6, 4},
        {&QualitySetting::antiAliasing, "antiAliasing", 16, 8},
        {&QualitySetting::blendWeights, "blendWeights", 3, 2},
        {&QualitySetting::blendWeights, "blendWeights", 0, 1},
        {&QualitySetting::blendWeights, "blendWeights", 9, 4},
        {&QualitySetting::textureQuality, "textureQuality", 11, 10},
        {&QualitySetting::textureQuality, "textureQuality", -1, 0},
        {&QualitySetting::anisotropicTextures, "anisotropicTextures", 4, 3},
        {&QualitySetting::vSyncCount, "vSyncCount", 3, 2},
        {&QualitySetting::maximumLODLevel, "maximumLODLevel", 8, 7},
        {&QualitySetting::maximumLODLevel, "maximumLODLevel", -1, 0},
        {&QualitySetting::particleRaycastBudget, "particleRaycastBudget", -5, -5},
    };
    QualitySettings* quality = Make<QualitySettings>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored));
        // This reference is used again after the repair. That holds because the list is not empty
        // here, and CheckConsistency leaves the six levels in place.
        QualitySetting& level = quality->m_QualitySettings[2];
        level.*c.field = c.stored;
        quality->CheckConsistency();
        EXPECT_EQ(level.*c.field, c.repaired);
    }
    // The float fields have a floor of zero; 0.5 shows that a valid bias is not rounded or
    // replaced.
    const struct
    {
        float QualitySetting::*field;
        float stored, repaired;
    } floats[] = {{&QualitySetting::shadowDistance, -5.0f, 0.0f},
                  {&QualitySetting::lodBias, -1.0f, 0.0f},
                  {&QualitySetting::lodBias, 0.5f, 0.5f}};
    for (const auto& c : floats)
    {
        QualitySetting& level = quality->m_QualitySettings[1];
        level.*c.field = c.stored;
        quality->CheckConsistency();
        EXPECT_EQ(level.*c.field, c.repaired);
    }
    // The index is clamped to the list: with six levels 9 becomes 5 and -2 becomes 0, while 4 is
    // valid and stays.
    for (auto [stored, repaired] : {std::pair{9, 5}, std::pair{-2, 0}, std::pair{4, 4}})
    {
        quality->m_CurrentQuality = stored;
        quality->CheckConsistency();
        EXPECT_EQ(quality->m_CurrentQuality, repaired);
    }
    // An empty list cannot be repaired by clamping the index, since no index is valid. One "Good"
    // level is put in instead, and the index 4 is then brought down to 0 to match the single
    // entry.
    quality->m_QualitySettings.clear();
    quality->m_CurrentQuality = 4;
    quality->CheckConsistency();
    ASSERT_EQ(quality->m_QualitySettings.size(), 1u);
    EXPECT_EQ(quality->m_QualitySettings[0].name, "Good");
    EXPECT_EQ(quality->m_QualitySettings[0].particleRaycastBudget, 256);
    EXPECT_EQ(quality->m_CurrentQuality, 0);
    Object::Delete(quality);
}

// Stands for the saved player preference; empty means that nothing was saved. It lives at
// namespace scope because the service lambdas capture nothing, and it outlasts a test, so a test
// that sets it also resets it.
std::optional<int> g_StoredPreference;
// The last values handed to the services. The start value of -100 lies outside the repaired ranges
// for texture quality, LOD level and LOD bias, so it cannot be mistaken for a pushed one.
struct Pushed
{
    int aniso = -100, textureQuality = -100, maximumLOD = -100;
    float lodBias = -100.0f;
} g_Pushed;

// Replaces the preference lookup and the four setters with ones that answer from, or record into,
// the globals above. Hooks not named here stay as the fixture left them.
void InstallRecordingServices()
{
    SettingsServices& services = GetSettingsServices();
    services.getPlayerPrefsInt = [](const char* key, int defaultValue)
    {
        // Another key, or no saved value, gives back the caller's default. A different key in the
        // code under test would therefore look like a missing preference and fail the cases that
        // set one.
        return std::string(key) == "VelmoGraphicsQuality" && g_StoredPreference ? *g_StoredPreference
                                                                                : defaultValue;
    };
    services.setGlobalAnisoFilteringMode = [](int mode) { g_Pushed.aniso = mode; };
    services.setGlobalTextureQuality = [](int limit) { g_Pushed.textureQuality = limit; };
    services.setLODBias = [](float bias) { g_Pushed.lodBias = bias; };
    services.setMaximumLODLevel = [](int level) { g_Pushed.maximumLOD = level; };
}

// On load the saved preference overrides the index from the file, the outcome is clamped to the
// list, and that level's values are pushed to the other subsystems.
TEST_F(SettingsTest, ThePreferenceChoosesTheLevelAndTheLevelIsApplied)
{
    InstallRecordingServices();
    const struct
    {
        std::optional<int> preference;
        // The index from the file and the one expected after loading. With no preference 2 stays
        // and 11 becomes 5; with preference 9 the file's 1 is ignored and 9 is clamped to 5;
        // preference -1 becomes 0; preference 4 replaces 1.
        int stored, chosen;
    } cases[] = {{std::nullopt, 2, 2}, {std::nullopt, 11, 5}, {9, 1, 5}, {-1, 4, 0}, {4, 1, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        g_StoredPreference = c.preference;
        QualitySettings* quality = Make<QualitySettings>();
        quality->m_CurrentQuality = c.stored;
        quality->AwakeAfterLoad(0);
        EXPECT_EQ(quality->m_CurrentQuality, c.chosen);
        // Fetched after the load, so the pushed values are compared with the level that was really
        // chosen.
        const QualitySetting& level = quality->m_QualitySettings[(size_t)c.chosen];
        EXPECT_EQ(g_Pushed.aniso, level.anisotropicTextures);
        EXPECT_EQ(g_Pushed.textureQuality, level.textureQuality);
        EXPECT_EQ(g_Pushed.lodBias, level.lodBias);
        Object::Delete(quality);
    }
    // The value is global and would otherwise choose the level in later tests that install the
    // same lookup.
    g_StoredPreference.reset();
}

// The value pushed is the larger of the stripped level and the current level's own maximum. With
// the level at its default the stripped 2 wins; raised to 5, the level wins over 2.
TEST_F(SettingsTest, TheStrippedLevelRaisesTheMaximumLODLevel)
{
    InstallRecordingServices();
    QualitySettings* quality = Make<QualitySettings>();
    quality->m_StrippedMaximumLODLevel = 2;
    quality->ApplySettings();
    EXPECT_EQ(g_Pushed.maximumLOD, 2);
    // Index 3 is the current level after Reset, so this is the entry that ApplySettings reads.
    quality->m_QualitySettings[3].maximumLODLevel = 5;
    quality->ApplySettings();
    EXPECT_EQ(g_Pushed.maximumLOD, 5);
    Object::Delete(quality);
}

// Loading with no levels first installs the six defaults and then chooses among them. Clamping
// against an empty list would give the index -1.
TEST_F(SettingsTest, AnEmptyLevelListGivesTheDefaultsNeverIndexMinusOne)
{
    InstallRecordingServices();
    g_StoredPreference = 9;
    QualitySettings* quality = Object::Produce<QualitySettings>(kMemBaseObjectId);
    ASSERT_TRUE(quality->m_QualitySettings.empty());
    quality->AwakeAfterLoad(0);
    EXPECT_EQ(quality->m_QualitySettings.size(), 6u);
    // The preference 9 is clamped against the six new levels, giving index 5, "Fantastic", whose
    // LOD bias of 2.0 is then pushed.
    EXPECT_EQ(quality->m_CurrentQuality, 5);
    EXPECT_EQ(g_Pushed.lodBias, 2.0f);
    g_StoredPreference.reset();

    // Whatever the index, the readers get a level.
    quality->m_QualitySettings.clear();
    // Empty list and invalid index together, with no repair in between. The getter and
    // ApplySettings must still find a level; 40.0 and 1.0 are the shadow distance and LOD bias of
    // "Good".
    quality->m_CurrentQuality = -1;
    EXPECT_EQ(quality->GetShadowDistance(), 40.0f);
    quality->ApplySettings();
    EXPECT_EQ(g_Pushed.lodBias, 1.0f);
    Object::Delete(quality);
}

// Checks the stored size, a round trip into an object that starts with more levels than the file
// has, and the type tree for the same data.
TEST_F(SettingsTest, QualityStoredFormAndReadingFewerLevels)
{
    QualitySettings* source = Make<QualitySettings>();
    source->m_QualitySettings.resize(2);
    // Both names take 8 bytes: a 4-byte length, then 1 character and 3 padding bytes for "A", or 3
    // characters and 1 padding byte for "Bee". That is why one size fits both levels in the sum
    // below: 8 + 68 * 2 + 4 = 148.
    source->m_QualitySettings[0].name = "A";
    source->m_QualitySettings[1].name = "Bee";
    source->m_QualitySettings[1].vSyncCount = 2;
    source->m_QualitySettings[1].softParticles = true;
    source->m_QualitySettings[1].maximumLODLevel = 3;
    source->m_CurrentQuality = 1;
    source->m_StrippedMaximumLODLevel = 1;
    const StreamBytes bytes = WriteObjectToBytes(*source);
    // current, count, per level: name (padded), ten values, two flags and
    // padding, four values; then the stripped level.
    EXPECT_EQ(bytes.size(), 4u + 4u + (8u + 40u + 4u + 16u) * 2u + 4u);
    EXPECT_EQ(Int32At(bytes, 0), 1);
    EXPECT_EQ(Int32At(bytes, 4), 2);

    QualitySettings* target = Make<QualitySettings>();
    // Confirms that the target starts with six levels, so ending with two proves that reading
    // shrinks the list instead of overwriting its first entries.
    ASSERT_EQ(target->m_QualitySettings.size(), 6u);
    EXPECT_EQ(ReadObjectFromBytes(*target, bytes), bytes.size());
    ASSERT_EQ(target->m_QualitySettings.size(), 2u);
    EXPECT_EQ(target->m_QualitySettings[1].name, "Bee");
    EXPECT_EQ(target->m_QualitySettings[1].vSyncCount, 2);
    EXPECT_TRUE(target->m_QualitySettings[1].softParticles);
    EXPECT_EQ(target->m_QualitySettings[1].maximumLODLevel, 3);
    EXPECT_EQ(target->m_CurrentQuality, 1);
    EXPECT_EQ(target->m_StrippedMaximumLODLevel, 1);

    TypeTree tree;
    BuildObjectTypeTree(*target, tree);
    EXPECT_EQ(tree.m_Version, 5);
    ASSERT_EQ(tree.m_Children.size(), 3u);
    EXPECT_EQ(tree.m_Children.front().m_Name, "m_CurrentQuality");
    // The mask asks for this bit and ignores the rest of the flag.
    EXPECT_EQ(tree.m_Children.front().m_MetaFlag & 0x800u, 0x800u);
    EXPECT_EQ(tree.m_Children.back().m_Name, "m_StrippedMaximumLODLevel");
    // A list is stored as a node holding an "Array" node, whose "data" child describes one
    // element, so two steps lead from the field to the level's type.
    const TypeTree* array = Child(*Child(tree, "m_QualitySettings"), "Array");
    ASSERT_NE(array, nullptr);
    const TypeTree* element = Child(*array, "data");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_Type, "QualitySetting");
    EXPECT_EQ(element->m_Version, 2);
    // The mask has two bits, and comparing with the whole mask requires both; a plain nonzero test
    // would accept either one.
    EXPECT_EQ(Child(*element, "softVegetation")->m_MetaFlag & 0x801u, 0x801u);
    // The flags come before vSyncCount in the stream.
    std::vector<std::string> order;
    for (const TypeTree& child : element->m_Children)
        order.push_back(child.m_Name);
    // Gives a field's position among the element's children, so the order can be compared without
    // fixing exact indices.
    const auto at = [&](const char* name)
    { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_LT(at("softVegetation"), at("vSyncCount"));
    EXPECT_LT(at("antiAliasing"), at("softParticles"));
    Object::Delete(source);
    Object::Delete(target);
}
} // namespace
