/*
 * Checks how the build settings turn the list of levels into file names, scene names and indices,
 * and how they are stored and read back. The fixture registers the class and makes one object for
 * each test; a test fills its public fields and, where derived data matters, calls AwakeAfterLoad
 * before it asks for results. The storage tests compare the written bytes with a stream put
 * together by hand, then load that stream into a second object.
 */
#include "Runtime/Objects/BuildSettings.h"

#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

namespace
{
class BuildSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before Produce, which needs the class to be registered.
        StartEngineClasses([] { BuildSettings::PreRegister(); }, true);
        m_Settings = Object::Produce<BuildSettings>(kMemBaseObjectId);
    }
    void TearDown() override { Object::Delete(m_Settings); }

    BuildSettings* m_Settings = nullptr;
};

TEST_F(BuildSettingsTest, AnEmptyLevelListStillHasSceneZeroInMainData)
{
    m_Settings->AwakeAfterLoad(3);
    EXPECT_EQ(m_Settings->GetLevelCount(), 1);
    EXPECT_EQ(m_Settings->GetLevelFileName(0), "mainData");
    EXPECT_EQ(m_Settings->GetLevelName(0), "");
    // Awake adds an entry to the empty list itself, so the count and the list agree afterwards.
    ASSERT_EQ(m_Settings->levels.size(), 1u);
}

TEST_F(BuildSettingsTest, LevelsMapToTheirFilesAndNames)
{
    m_Settings->levels = {"Assets/Scenes/Menu.level", "Assets/Stages/Stage1.level", "Other/Stage2.level"};
    m_Settings->AwakeAfterLoad(3);

    struct Case
    {
        int index;
        const char* file;
        const char* name;
    };
    // Level 0 lives in mainData, so the numbers in the other file names lag by one: index 2 is
    // level1.level. The scene name is the path without folder and extension. An index outside 0 to
    // 2 gives empty strings.
    const Case cases[] = {
        {0, "mainData", "Menu"},
        {1, "level0.level", "Stage1"},
        {2, "level1.level", "Stage2"},
        {-1, "", ""},
        {3, "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_Settings->GetLevelFileName(c.index), c.file) << c.index;
        EXPECT_EQ(m_Settings->GetLevelName(c.index), c.name) << c.index;
    }
    // Upper and lower case are treated alike; a name that is not in the list gives -1.
    EXPECT_EQ(m_Settings->GetLevelIndex("stage1"), 1);
    EXPECT_EQ(m_Settings->GetLevelIndex("MENU"), 0);
    EXPECT_EQ(m_Settings->GetLevelIndex("Stage3"), -1);
    EXPECT_EQ(m_Settings->GetLevelIndex("Stage2.level"), -1) << "names are compared without extension";
}

TEST_F(BuildSettingsTest, RuntimeClassHashesAreFoundByClass)
{
    m_Settings->runtimeClassHashes = {{1, 0x11u}, {4, 0x44u}, {114, 0xABCDu}};
    EXPECT_EQ(m_Settings->GetRuntimeClassHash(4), 0x44u);
    EXPECT_EQ(m_Settings->GetRuntimeClassHash(114), 0xABCDu);
    // A class without an entry gives 0, both between two stored classes (5) and beyond the last
    // one (200).
    EXPECT_EQ(m_Settings->GetRuntimeClassHash(5), 0u);
    EXPECT_EQ(m_Settings->GetRuntimeClassHash(200), 0u);
}

TEST_F(BuildSettingsTest, ContentVersionIsRecomputedOnEveryAwake)
{
    m_Settings->m_Version = "4.2.1f1";
    m_Settings->AwakeAfterLoad(3);
    const uint32_t first = m_Settings->GetContentVersionNumber();
    m_Settings->m_Version = "4.6.3f1";
    // The number follows m_Version only through this call. The second awake has to replace the
    // first result, not keep it.
    m_Settings->AwakeAfterLoad(3);
    EXPECT_GT(m_Settings->GetContentVersionNumber(), first);
    EXPECT_EQ(m_Settings->GetContentVersionNumber(), ParseVersionNumber("4.6.3f1"));
}

TEST_F(BuildSettingsTest, StreamLayoutMatchesTheStoredForm)
{
    m_Settings->levels = {"A"};
    m_Settings->m_FlagBlock[0] = 1;
    m_Settings->m_FlagBlock[10] = 1;
    m_Settings->enableDynamicBatching = false;
    m_Settings->isDebugBuild = true;
    m_Settings->usesOnMouseEvents = false;
    m_Settings->hasOculusPlugin = true;
    m_Settings->m_Version = "4.6.1";
    m_Settings->m_AuthToken = "tok";
    m_Settings->runtimeClassHashes = {{4, 7u}};

    StreamBytes expected;
    AppendInt32(expected, 1);
    AppendString(expected, "A");
    // The 11 bytes of m_FlagBlock come first, with entries 0 and 10 set, then batching 0, debug
    // build 1, mouse events 0 and plugin 1. These alternate so that two neighbours stored in the
    // wrong order would show.
    const uint8_t flags[15] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1};
    expected.insert(expected.end(), flags, flags + 15);
    expected.push_back(0); // padding to 4
    AppendString(expected, "4.6.1");
    AppendString(expected, "tok");
    // The map is stored as its count, then key and value for each entry.
    AppendInt32(expected, 1);
    AppendInt32(expected, 4);
    AppendInt32(expected, 7);
    EXPECT_EQ(WriteObjectToBytes(*m_Settings), expected);

    BuildSettings* read = Object::Produce<BuildSettings>(kMemBaseObjectId);
    // Starts as true, so the check below proves that the read cleared it.
    bool failed = true;
    // The returned size must equal the whole stream: fewer bytes would mean that a field was left
    // unread.
    EXPECT_EQ(ReadObjectFromBytes(*read, expected, &failed), expected.size());
    EXPECT_FALSE(failed);
    EXPECT_EQ(read->levels, m_Settings->levels);
    EXPECT_EQ(read->m_FlagBlock[10], 1);
    EXPECT_FALSE(read->enableDynamicBatching);
    EXPECT_TRUE(read->hasOculusPlugin);
    EXPECT_EQ(read->m_AuthToken, "tok");
    EXPECT_EQ(read->GetRuntimeClassHash(4), 7u);
    // TearDown deletes only m_Settings, so the second object has to go here.
    Object::Delete(read);
}

TEST_F(BuildSettingsTest, TypeTreeNamesTheStoredFields)
{
    TypeTree tree;
    BuildObjectTypeTree(*m_Settings, tree);
    const TypeTree& root = tree;
    EXPECT_EQ(root.m_Type, "BuildSettings");
    EXPECT_EQ(root.m_Version, 2);
    std::vector<std::string> names;
    std::vector<const TypeTree*> children;
    for (const TypeTree& child : root.m_Children)
    {
        names.push_back(child.m_Name);
        children.push_back(&child);
    }
    // The levels, 15 flags, the version, the token and the map of class hashes make 19. The flags
    // take places 1 to 15, so the 11 of the block put enableDynamicBatching at 12.
    ASSERT_EQ(names.size(), 19u);
    EXPECT_EQ(names.front(), "levels");
    EXPECT_EQ(names[12], "enableDynamicBatching");
    EXPECT_EQ(names[16], "m_Version");
    EXPECT_EQ(names[17], "m_AuthToken");
    EXPECT_EQ(children[18]->m_Type, "map");
    for (size_t i = 1; i <= 15; i++)
    {
        EXPECT_EQ(children[i]->m_Type, "bool") << names[i];
        EXPECT_EQ(children[i]->m_ByteSize, 1) << names[i];
    }
}

TEST_F(BuildSettingsTest, TheAuthenticationTokenNeverReachesTheLog)
{
    m_Settings->m_AuthToken = "secret-token-1234";
    m_Settings->levels = {"Scene"};
    StreamBytes bytes = WriteObjectToBytes(*m_Settings);
    // Set up before the read, so that loading, awake and a lookup that finds nothing all run while
    // the log is watched.
    LogCapture log;
    BuildSettings* read = Object::Produce<BuildSettings>(kMemBaseObjectId);
    ReadObjectFromBytes(*read, bytes);
    read->AwakeAfterLoad(3);
    read->GetLevelIndex("missing");
    EXPECT_EQ(read->m_AuthToken, "secret-token-1234") << "stored and read back unchanged";
    EXPECT_FALSE(log.Contains("secret-token-1234"));
    Object::Delete(read);
}

TEST_F(BuildSettingsTest, TheManagerIsFoundThroughItsSlot)
{
    EXPECT_EQ(GetBuildSettingsPointer(), nullptr);
    SetManagerInSlot(kBuildSettingsSlot, m_Settings);
    EXPECT_EQ(GetBuildSettingsPointer(), m_Settings);
    EXPECT_EQ(&GetBuildSettings(), m_Settings);
    // The slot outlives the test, and TearDown deletes the object next. Left in place, the slot
    // would point to a deleted object, and the check for an empty slot at the top would fail on
    // another run.
    SetManagerInSlot(kBuildSettingsSlot, nullptr);
}
} // namespace
