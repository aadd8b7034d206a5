/*
 * Checks how a tag manager turns stored bytes into lookups between names and numbers, and how it
 * writes them back. Tests fill a StoredTagManager, turn it into the bytes of a settings file and
 * read them into the one manager the fixture makes; the static lookups then answer from what was
 * read. Tags and layers live in shared tables that must be set up before the manager is made and
 * cleaned up after it is gone. Sorting layers are looked up through the manager slot, so that slot
 * has to be filled first.
 */
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Runtime/Objects/ObjectTestClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>

namespace
{
// What a settings file stores for the tag manager.
struct StoredTagManager
{
    // The three members are in stream order. Tags and sorting layers vary in number and carry a
    // count, while the layers are a fixed set of 32 and have none.
    std::vector<std::string> tags;
    std::array<std::string, 32> layers;
    std::vector<SortingLayerEntry> sortingLayers;

    // Builds the expected stream by hand, apart from the manager's own transfer code, so an error
    // there cannot cancel itself out between writing and reading.
    StreamBytes Bytes() const
    {
        StreamBytes bytes;
        AppendInt32(bytes, (int32_t)tags.size());
        for (const std::string& tag : tags)
            AppendString(bytes, tag);
        for (const std::string& layer : layers)
            AppendString(bytes, layer);
        AppendInt32(bytes, (int32_t)sortingLayers.size());
        for (const SortingLayerEntry& entry : sortingLayers)
        {
            AppendString(bytes, entry.name);
            AppendInt32(bytes, (int32_t)entry.userID);
            AppendInt32(bytes, (int32_t)entry.uniqueID);
        }
        return bytes;
    }
};

class TagManagerTest : public testing::Test
{
protected:
    // The order matters: classes are registered before an object of one is produced, the tag
    // tables exist before the manager that fills them, and the manager enters its slot last, where
    // the static sorting lookups find it.
    void SetUp() override
    {
        SetUpFreshRegistryWithTestClasses();
        TagManager::PreRegister();
        Object::RegisterAllClasses();
        TagManager::InitializeTagTables();
        m_Manager = Object::Produce<TagManager>(kTestObjectLabel);
        SetManagerInSlot(kTagManagerSlot, m_Manager);
    }
    void TearDown() override
    {
        // The objects are collected first and deleted afterwards, so the search is over before
        // deletion begins. This also removes the manager, even in the test that empties its slot,
        // and the tables are cleaned up once it is gone.
        std::vector<Object*> alive;
        Object::FindObjectsOfType(kClassIDObject, &alive);
        for (Object* object : alive)
            Object::Delete(object);
        TagManager::CleanupTagTables();
    }
    // Loads the description into the manager, requiring that the whole stream is consumed. The
    // flag starts as true, so the read has to report success.
    void Read(const StoredTagManager& stored)
    {
        StreamBytes bytes = stored.Bytes();
        bool failed = true;
        EXPECT_EQ(ReadObjectFromBytes(*m_Manager, bytes, &failed), bytes.size());
        EXPECT_FALSE(failed);
    }
    // The value of each sorting layer in list order, found by name through the static lookup.
    std::vector<int> SortingValues()
    {
        std::vector<int> values;
        for (const SortingLayerEntry& entry : m_Manager->GetSortingLayers())
            values.push_back(TagManager::GetSortingLayerValueFromName(entry.name));
        return values;
    }
    TagManager* m_Manager = nullptr;
};

// Producing a manager registers nothing, not even the engine's own names; those appear when a file
// is read or the defaults are registered. Unknown names give -1 and unknown numbers an empty
// string.
TEST_F(TagManagerTest, AManagerMadeFromCodeKnowsNoNames)
{
    EXPECT_EQ(TagManager::StringToTag("Untagged"), -1);
    EXPECT_EQ(TagManager::TagToString(0), "");
    EXPECT_EQ(TagManager::StringToLayer("Default"), -1);
    EXPECT_TRUE(m_Manager->GetSortingLayers().empty());
    EXPECT_STREQ(m_Manager->GetName(), "TagManager");
    EXPECT_TRUE(m_Manager->QueryAssetTrait());
}

TEST_F(TagManagerTest, ReadingRegistersTheEngineTagsAndLayersThenTheProjects)
{
    StoredTagManager stored;
    // Project tags are numbered from 20000 by position, so these become 20000, 20001 and 20002.
    // The empty name takes a number like the others.
    stored.tags = {"Enemy", "Pickup", ""};
    stored.layers[0] = "Renamed Default"; // layers 0-7 are the engine's
    stored.layers[3] = "Three";
    stored.layers[8] = "Ground";
    stored.layers[31] = "Last";
    Read(stored);

    struct TagCase
    {
        const char* name;
        int tag;
    };
    const TagCase tags[] = {
        {"Untagged", 0},       {"Respawn", 1}, {"Finish", 2},    {"EditorOnly", 3}, {"MainCamera", 5},
        {"GameController", 7}, {"Player", 6},  {"Enemy", 20000}, {"Pickup", 20001}, {"", 20002},
    };
    for (const TagCase& c : tags)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TagManager::StringToTag(c.name), c.tag);
        EXPECT_EQ(TagManager::TagToString((uint32_t)c.tag), c.name);
    }
    EXPECT_EQ(TagManager::TagToString(4), "") << "tag 4 is not assigned";
    EXPECT_EQ(TagManager::TagToString(20003), "");
    // Tag names are case sensitive: "Enemy" is known, "enemy" is not.
    EXPECT_EQ(TagManager::StringToTag("enemy"), -1);

    struct LayerCase
    {
        const char* name;
        int layer;
    };
    const LayerCase layers[] = {
        {"Default", 0},
        {"TransparentFX", 1},
        {"Ignore Raycast", 2},
        {"Water", 4},
        {"UI", 5},
        {"Ground", 8},
        {"Last", 31},
        {"water", -1},
        {"Renamed Default", -1},
        {"Three", -1},
    };
    for (const LayerCase& c : layers)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TagManager::StringToLayer(c.name), c.layer);
        if (c.layer >= 0)
        {
            EXPECT_EQ(TagManager::LayerToString((uint32_t)c.layer), c.name);
        }
    }
    EXPECT_EQ(TagManager::LayerToString(3), "") << "a built-in layer without a name";
    // Layer 8 is "Ground" and 9 to 30 were stored empty, so the first match is 9. The unnamed
    // built-in layer 3 is not a candidate.
    EXPECT_EQ(TagManager::StringToLayer(""), 9) << "the first user layer whose stored name was empty";

    // Written again: the same tags (ending with the empty name) and all 32
    // layer names, built-in names included.
    StoredTagManager expected = stored;
    expected.layers[0] = "Default";
    expected.layers[1] = "TransparentFX";
    expected.layers[2] = "Ignore Raycast";
    expected.layers[3] = "";
    expected.layers[4] = "Water";
    expected.layers[5] = "UI";
    // No sorting layer was stored, yet one is written, because reading adds the default layer when
    // it is missing.
    expected.sortingLayers = {SortingLayerEntry{"Default", 0, 0}};
    EXPECT_EQ(WriteObjectToBytes(*m_Manager), expected.Bytes());
}

// An empty name is added at the end only if the last one is not already empty. So {"A", ""} stays
// as it is, while {"", "B"} grows to three names, its leading empty one not counting as the end.
TEST_F(TagManagerTest, WrittenTagListsAlwaysEndWithAnEmptyName)
{
    struct Case
    {
        std::vector<std::string> read;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {{}, {""}},
        {{"A"}, {"A", ""}},
        {{"A", ""}, {"A", ""}},
        {{"", "B"}, {"", "B", ""}},
    };
    for (const Case& c : cases)
    {
        StoredTagManager stored;
        stored.tags = c.read;
        Read(stored);
        StoredTagManager expected;
        expected.tags = c.written;
        StreamBytes written = WriteObjectToBytes(*m_Manager);
        StreamBytes prefix = expected.Bytes();
        // Keeps just the 4-byte count and appends the tags again, leaving a prefix that ends where
        // the layers begin. The layers are left out because reading replaces the engine's names,
        // so they would not match this description.
        prefix.resize(4);
        for (const std::string& tag : c.written)
            AppendString(prefix, tag);
        ASSERT_GE(written.size(), prefix.size());
        EXPECT_EQ(StreamBytes(written.begin(), written.begin() + (std::ptrdiff_t)prefix.size()), prefix);
    }
}

// The two directions are separate tables. "Player" keeps its first number, 6, while number 20000
// still gets the name "Player". The position is used up as well, so "Enemy" is 20001.
TEST_F(TagManagerTest, UserNamesOfBuiltinTagsKeepTheBuiltinNumber)
{
    StoredTagManager stored;
    stored.tags = {"Player", "Enemy"};
    LogCapture capture;
    Read(stored);
    EXPECT_EQ(TagManager::StringToTag("Player"), 6);
    EXPECT_EQ(TagManager::TagToString(20000), "Player");
    EXPECT_EQ(TagManager::StringToTag("Enemy"), 20001);
    EXPECT_TRUE(capture.Contains("Default GameObject Tag: Player already registered")) << capture.Text();
}

TEST_F(TagManagerTest, DuplicateRegistrationsKeepTheFirstAndSayWhy)
{
    // Done before the capture starts, so the messages checked below come from the explicit
    // registrations.
    TagManager::RegisterDefaultTagsAndLayers();
    LogCapture capture;
    TagManager::RegisterTag(30, "Player");
    EXPECT_TRUE(capture.Contains("Default GameObject Tag: Player already registered"));
    // The reverse clash: the number is taken but the name is new. Number 6 goes on answering
    // "Player", and "Hero" becomes a second name that leads to 6.
    TagManager::RegisterTag(6, "Hero");
    EXPECT_TRUE(capture.Contains("Default GameObject Tag for name: Hero already registered"));
    EXPECT_EQ(TagManager::TagToString(6), "Player");
    EXPECT_EQ(TagManager::StringToTag("Hero"), 6) << "the name was new";

    capture.Clear();
    TagManager::RegisterLayer(9, "Water");
    EXPECT_TRUE(capture.Contains("Default GameObject BitMask: Water already registered"));
    EXPECT_EQ(TagManager::StringToLayer("Water"), 4);
    EXPECT_EQ(TagManager::LayerToString(9), "Water") << "the slot was empty";
    TagManager::RegisterLayer(4, "Sea");
    EXPECT_TRUE(capture.Contains("Default GameObject BitMask for name: Sea already registered"));
    EXPECT_EQ(TagManager::LayerToString(4), "Water");

    capture.Clear();
    // The second empty name repeats the first under another number, which for any other name would
    // be logged.
    TagManager::RegisterTag(40, "");
    TagManager::RegisterTag(41, "");
    TagManager::RegisterLayer(10, "");
    TagManager::RegisterLayer(11, "");
    EXPECT_EQ(capture.Text(), "") << "empty names are never reported";
}

// 31 is the last valid index and must log nothing; 32 is the first one outside. The largest
// unsigned value would turn into -1 if the check were made on a signed number.
TEST_F(TagManagerTest, LayerIndicesOutsideTheTableAreAnError)
{
    StoredTagManager stored;
    stored.layers[31] = "Top";
    Read(stored);
    LogCapture capture;
    EXPECT_EQ(TagManager::LayerToString(31), "Top");
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(TagManager::LayerToString(32), "");
    EXPECT_TRUE(capture.Contains("Layer index out of bounds"));
    capture.Clear();
    EXPECT_EQ(TagManager::LayerToString(0xFFFFFFFFu), "");
    EXPECT_TRUE(capture.Contains("Layer index out of bounds"));
}

// With layers 8 to 31 all named, the search for an empty name finds no user layer, and the unnamed
// built-in ones do not count.
TEST_F(TagManagerTest, EveryUserLayerNamedLeavesNoLayerForTheEmptyName)
{
    StoredTagManager stored;
    for (int i = 8; i < 32; i++)
        stored.layers[(size_t)i] = "L" + std::to_string(i);
    Read(stored);
    EXPECT_EQ(TagManager::StringToLayer(""), -1);
}

// The added layer shifts the stored ones back by one, so "Background" has value 1 and "Foreground"
// 2. An unknown unique ID such as 999 falls back to 0, the default layer.
TEST_F(TagManagerTest, AMissingDefaultSortingLayerIsAddedAtTheFront)
{
    StoredTagManager stored;
    stored.sortingLayers = {{"Background", 5, 123}, {"Foreground", 6, 77}};
    Read(stored);
    const std::vector<SortingLayerEntry>& layers = m_Manager->GetSortingLayers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].name, "Default");
    EXPECT_EQ(layers[0].userID, 0u);
    EXPECT_EQ(layers[0].uniqueID, 0u);
    EXPECT_EQ(m_Manager->GetDefaultSortingLayerIndex(), 0);
    EXPECT_EQ(SortingValues(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(TagManager::GetSortingLayerValueFromUniqueID(77), 2);
    EXPECT_EQ(TagManager::GetSortingLayerValueFromUniqueID(123), 1);
    EXPECT_EQ(TagManager::GetSortingLayerValueFromUniqueID(999), 0);
}

// A layer's value is its index minus the index of the default layer. With the default at index 1,
// "Back" is 0 - 1 = -1 and "Front" is 2 - 1 = 1, so layers before the default have negative
// values.
TEST_F(TagManagerTest, SortingLayerValuesCountFromTheDefaultLayer)
{
    StoredTagManager stored;
    stored.sortingLayers = {{"Back", 3, 9}, {"Default", 0, 0}, {"Front", 4, 11}};
    Read(stored);
    EXPECT_EQ(m_Manager->GetDefaultSortingLayerIndex(), 1);
    EXPECT_EQ(SortingValues(), (std::vector<int>{-1, 0, 1}));

    struct Case
    {
        int value;
        uint32_t userID;
    };
    // The way back adds the default index: 1 + 1 = 2 finds "Front", user ID 4. The values 2 and -2
    // lead to indices 3 and -1, both outside the list, and give 0; INT32_MIN is the extreme
    // negative case.
    for (const Case& c : {Case{-1, 3}, Case{0, 0}, Case{1, 4}, Case{2, 0}, Case{-2, 0}, Case{INT32_MIN, 0}})
        EXPECT_EQ(TagManager::GetSortingLayerUserIDFromValue(c.value), c.userID) << c.value;
    EXPECT_EQ(TagManager::GetSortingLayerValueFromName("Front"), 1);
    EXPECT_EQ(TagManager::GetSortingLayerValueFromName("Back"), -1);
    EXPECT_EQ(TagManager::GetSortingLayerValueFromName("front"), 0) << "names compare exactly";
    EXPECT_EQ(TagManager::GetSortingLayerValueFromName(""), 0);
    EXPECT_EQ(TagManager::GetSortingLayerValueFromUniqueID(9), -1);
    EXPECT_EQ(TagManager::GetSortingLayerValueFromUniqueID(0), 0)
        << "the default layer, whatever its position";
    EXPECT_EQ(TagManager::GetSortingLayerUniqueIDFromUserID(4), 11u);
    EXPECT_EQ(TagManager::GetSortingLayerUniqueIDFromUserID(77), 0u);

    // Setting a renderer's layer by name: name -> value -> userID -> uniqueID.
    uint32_t userID =
        TagManager::GetSortingLayerUserIDFromValue(TagManager::GetSortingLayerValueFromName("Back"));
    EXPECT_EQ(TagManager::GetSortingLayerUniqueIDFromUserID(userID), 9u);

    // The sorting layers are written back unchanged.
    StoredTagManager expected = stored;
    expected.tags = {""};
    // The engine's names are filled in for those built-in layers that have one; 3, 6 and 7 stay
    // empty, as stored.
    for (int i : {0, 1, 2, 4, 5})
        expected.layers[(size_t)i] = TagManager::LayerToString((uint32_t)i);
    EXPECT_EQ(WriteObjectToBytes(*m_Manager), expected.Bytes());
}

// The manager object still exists but its slot is empty, so the static lookups must check the slot
// and fall back to 0, the same answer as for an unknown layer.
TEST_F(TagManagerTest, SortingLayerLookupsWithoutATagManagerAnswerZero)
{
    SetManagerInSlot(kTagManagerSlot, nullptr);
    EXPECT_EQ(TagManager::GetSortingLayerValueFromUniqueID(5), 0);
    EXPECT_EQ(TagManager::GetSortingLayerValueFromName("Front"), 0);
    EXPECT_EQ(TagManager::GetSortingLayerUserIDFromValue(0), 0u);
    EXPECT_EQ(TagManager::GetSortingLayerUniqueIDFromUserID(0), 0u);
}

// Registering the defaults starts from empty tables rather than adding to them: project tags and
// layers vanish, and the sorting layers in the manager shrink to the default one.
TEST_F(TagManagerTest, ResettingRestoresTheBuiltinSet)
{
    StoredTagManager stored;
    stored.tags = {"Enemy"};
    stored.layers[8] = "Ground";
    stored.sortingLayers = {{"Back", 3, 9}};
    Read(stored);
    TagManager::RegisterDefaultTagsAndLayers();
    EXPECT_EQ(TagManager::StringToTag("Enemy"), -1);
    EXPECT_EQ(TagManager::StringToLayer("Ground"), -1);
    EXPECT_EQ(TagManager::LayerToString(8), "");
    EXPECT_EQ(TagManager::StringToTag("Player"), 6);
    ASSERT_EQ(m_Manager->GetSortingLayers().size(), 1u);
    EXPECT_EQ(m_Manager->GetSortingLayers()[0].name, "Default");
}

TEST_F(TagManagerTest, TypeTreeNamesEveryLayerField)
{
    TypeTree tree;
    BuildObjectTypeTree(*m_Manager, tree);
    EXPECT_EQ(tree.m_Type, "TagManager");
    // One tag list, 32 separate layer fields and the sorting layers make 34. Layer number n is
    // therefore child n + 1: layer 7 is child 8 and layer 31 is child 32.
    ASSERT_EQ(tree.m_Children.size(), 34u);
    auto child = [&](size_t i) -> const TypeTree&
    { return *std::next(tree.m_Children.begin(), (std::ptrdiff_t)i); };
    EXPECT_EQ(child(0).m_Name, "tags");
    EXPECT_EQ(child(0).m_Type, "vector");
    EXPECT_EQ(child(0).m_MetaFlag & 0x800u, 0x800u);
    EXPECT_EQ(child(1).m_Name, "Builtin Layer 0");
    EXPECT_EQ(child(1).m_Type, "string");
    EXPECT_EQ(child(1).m_MetaFlag & 0x10u, 0x10u);
    EXPECT_EQ(child(8).m_Name, "Builtin Layer 7");
    EXPECT_EQ(child(9).m_Name, "User Layer 8");
    // The bit required of built-in layer 0 above must be absent from the first user layer.
    EXPECT_EQ(child(9).m_MetaFlag & 0x10u, 0u);
    EXPECT_EQ(child(32).m_Name, "User Layer 31");
    const TypeTree& sorting = child(33);
    EXPECT_EQ(sorting.m_Name, "m_SortingLayers");
    // The first child is the array node, and its second child describes one element.
    const TypeTree& element = *std::next(sorting.m_Children.front().m_Children.begin());
    EXPECT_EQ(element.m_Type, "SortingLayerEntry");
    ASSERT_EQ(element.m_Children.size(), 3u);
    EXPECT_EQ(element.m_Children.front().m_Name, "name");
    EXPECT_EQ(std::next(element.m_Children.begin())->m_Type, "unsigned int");
    EXPECT_EQ(element.m_Children.back().m_Name, "uniqueID");
    EXPECT_NE(element.m_Children.back().m_MetaFlag & kAlignAfter, 0u);
}
} // namespace
