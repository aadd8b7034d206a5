// The XML helper's serializer calls and its document save, the art table
// read from the resource "Data/ART_DATA", and the info records' mapping.
#include <sys/stat.h>

#include "Game/Data/XmlHelper.h"
#include "Game/MapFiles/MapEditor.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Tests/Game/Data/GameScriptTest.h"
#include "Tests/Support/LogCapture.h"

namespace XmlHelperTests
{

namespace
{
using namespace GameTests;
using GameData::CSVParser;
using GameData::TileInfo;
using GameData::XmlHelper;
using GameData::ZombieInfo;
using System::Collections::Hashtable;

// The art table as "key=cell,cell,..." entries in key order of the lines.
std::string Describe(Hashtable* table, std::initializer_list<const char*> keys)
{
    std::string out;
    for (const char* key : keys)
    {
        auto* row = static_cast<nabrix::ArrayOf<System::String*>*>(table->get_Item(S(key)));
        out += std::string(out.empty() ? "" : " ") + key + "=";
        if (row == nullptr)
        {
            out += "<none>";
            continue;
        }
        for (int32_t i = 0; i < row->Length(); ++i)
        {
            std::string cell = Utf8((*row)[i]);
            // A carriage return in a cell is shown as a backslash and an r so that it can be seen
            // in a failure message. The replacement holds no carriage return, so the loop ends.
            // Keys are printed as they are, which is why the two-cell case expects a real one
            // before its equals sign.
            for (size_t at; (at = cell.find('\r')) != std::string::npos;)
                cell.replace(at, 1, "\\r");
            out += (i > 0 ? "," : "") + cell;
        }
    }
    return out;
}

struct ArtCase
{
    const char* name;
    std::string text;
    // An initializer_list only views its array. Filling the local cases array with braces keeps
    // those arrays alive as long as the cases; an ArtCase returned from a function would view a
    // dead one.
    std::initializer_list<const char*> keys;
    std::string expected;
    // The size of the whole table, which catches rows stored under keys that the case does not ask
    // for.
    int32_t count;
};

// The first line is taken as a header and gives no row. After it "1, a, fa" split at the tabs
// becomes the row 1,a,fa under the key "a". Only the line feed ends a line, so with two cells and
// CR LF the key is "a" plus the carriage return and a lookup of plain "a" finds nothing.
TEST(ArtTable, LinesBecomeRowsKeyedByTheirSecondCell)
{
    const ArtCase cases[] = {
        {"plain", "id\tkey\tfile\n1\ta\tfa\n2\tb\tfb", {"a", "b"}, "a=1,a,fa b=2,b,fb", 2},
        {"final line feed", "id\tkey\tfile\n1\ta\tfa\n", {"a"}, "a=1,a,fa", 1},
        {"CR LF keeps the CR in the last cell",
         "id\tkey\tfile\r\n1\ta\tfa\r\n2\tb\tfb\r\n",
         {"a", "b"},
         "a=1,a,fa\\r b=2,b,fb\\r",
         2},
        {"two cells with CR LF: the key holds the CR",
         "id\tkey\r\n1\ta\r\n",
         {"a", "a\r"},
         "a=<none> a\r=1,a\\r",
         1},
        {"the first line with a key wins",
         "id\tkey\tfile\n1\ta\tfirst\n2\ta\tsecond",
         {"a"},
         "a=1,a,first",
         1},
        {"a blank line no longer ends the table", "id\tkey\n1\ta\n\n2\tb", {"a", "b"}, "a=1,a b=2,b", 2},
        {"a one-cell line is skipped", "id\tkey\n1\ta\nstray\n2\tb", {"a", "b"}, "a=1,a b=2,b", 2},
        {"only a header", "id\tkey", {"a"}, "a=<none>", 0},
        {"empty text", "", {"a"}, "a=<none>", 0},
    };
    for (const ArtCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs its own table: the first row with a key wins, so rows left from an
        // earlier case would hide the new ones.
        auto* table = nabrix::New<Hashtable>();
        CSVParser::ParseArtText(S(c.text), table);
        EXPECT_EQ(Describe(table, c.keys), c.expected);
        EXPECT_EQ(table->get_Count(), c.count);
    }
}

TEST(XmlHelperSerializer, InfoRecordsRoundTrip)
{
    auto* tile = nabrix::New<TileInfo>();
    tile->isDestination = true;
    // The static field gets a recognisable text so that the search for "static" below would find
    // it if the serializer wrote static fields.
    TileInfo::type = S("static, not written");
    System::String* text = XmlHelper::SerializeXml(tile);
    EXPECT_NE(Utf8(text).find("<TileInfo isDestination=\"true\""), std::string::npos) << Utf8(text);
    EXPECT_EQ(Utf8(text).find("static"), std::string::npos);
    TileInfo* back = XmlHelper::DeserializeXml<TileInfo>(text);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isDestination);
    // The field outlives the test and no fixture resets it here, so it is put back by hand.
    TileInfo::type = nullptr;

    // Records of static fields only write their bare root.
    System::String* zombie = XmlHelper::SerializeXml(nabrix::New<ZombieInfo>());
    EXPECT_NE(Utf8(zombie).find("<ZombieInfo />"), std::string::npos) << Utf8(zombie);
    EXPECT_NE(XmlHelper::DeserializeXml<ZombieInfo>(zombie), nullptr);
}

TEST(XmlHelperSerializer, NullsAndWrongTexts)
{
    // Reading a null text gives a null record, while writing a null record raises.
    EXPECT_EQ(XmlHelper::DeserializeXml<TileInfo>(nullptr), nullptr);
    EXPECT_EQ(Raised([] { XmlHelper::SerializeXml(nullptr); }), "ArgumentNullException");
    // A well-formed text with another record's root and a text cut off inside its tag raise the
    // same exception class, so callers cannot tell the two apart by type.
    EXPECT_EQ(Raised([] { XmlHelper::DeserializeXml<TileInfo>(S("<ZombieInfo/>")); }),
              "InvalidOperationException");
    EXPECT_EQ(Raised([] { XmlHelper::DeserializeXml<TileInfo>(S("<TileInfo")); }),
              "InvalidOperationException");
}

// SaveToXml reports success through the static isSaved flag. The fixture clears it on both sides
// of a test, so a true value comes from the test's own save and does not leak into the next one.
class XmlHelperTest : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        GameMapFiles::MapEditorManager::isSaved = false;
    }
    void TearDown() override
    {
        GameMapFiles::MapEditorManager::isSaved = false;
        GameScriptTest::TearDown();
    }

    static System::Xml::XmlDocument* Document(const char* xml)
    {
        auto* doc = nabrix::New<System::Xml::XmlDocument>();
        doc->LoadXml(S(xml));
        return doc;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(XmlHelperTest, SaveReplacesTheFileAndMarksTheWorkSaved)
{
    const std::string path = Documents() + "/stage.xml";
    // The old text is longer than the new one, so writing over it without cutting the file would
    // leave a tail and the exact comparison below could not hold.
    WriteFile(path, "<old><much>longer than the new document</much></old>");
    XmlHelper::SaveToXml(S(path), Document("<stageData><episodeID>1</episodeID></stageData>"));
    EXPECT_TRUE(GameMapFiles::MapEditorManager::isSaved);
    auto* again = nabrix::New<System::Xml::XmlDocument>();
    again->Load(S(path));
    EXPECT_EQ(Utf8(again->get_OuterXml()), "<stageData><episodeID>1</episodeID></stageData>");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(XmlHelperTest, AFailedSaveKeepsTheOldFile)
{
    const std::string path = Documents() + "/stage.xml";
    WriteFile(path, "<old/>");
    std::filesystem::create_directories(path + ".tmp"); // the temporary file cannot be made
    EXPECT_EQ(Raised([&] { XmlHelper::SaveToXml(S(path), Document("<new/>")); }), "IOException");
    // The old bytes survive because the new document has to reach the temporary file before the
    // target is touched.
    EXPECT_EQ(Read(path), "<old/>");
    EXPECT_FALSE(GameMapFiles::MapEditorManager::isSaved);
}

TEST_F(XmlHelperTest, AMissingDocumentIsRefusedBeforeAnyFileIsMade)
{
    const std::string path = Documents() + "/none.xml";
    EXPECT_EQ(Raised([&] { XmlHelper::SaveToXml(S(path), nullptr); }), "ArgumentNullException");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(GameMapFiles::MapEditorManager::isSaved);
}

TEST_F(XmlHelperTest, TheParserWakesWithTheShippedArtTable)
{
    // The file must exist before the script is added, as nothing else runs before the table is
    // read. The blank line between the rows must not cost the second one.
    WriteFile(DataFolder() + "/Data/ART_DATA.txt",
              "id\tkey\tfile\n1\tguard_ep1\tzombie_guard\n\n2\tgoal_ep1\tgoal\n");
    CSVParser* parser = AddScript<CSVParser>(*MakeGameObject("Art"));
    EXPECT_EQ(Describe(parser->GetArtHashTable(), {"guard_ep1", "goal_ep1"}),
              "guard_ep1=1,guard_ep1,zombie_guard goal_ep1=2,goal_ep1,goal");
}

TEST_F(XmlHelperTest, AMissingArtTableLeavesTheTableEmptyWithAnError)
{
    LogCapture log;
    CSVParser* parser = AddScript<CSVParser>(*MakeGameObject("Art"));
    // The table itself must exist even without a file, so lookups find no row instead of meeting a
    // null table.
    ASSERT_NE(parser->GetArtHashTable(), nullptr);
    EXPECT_EQ(parser->GetArtHashTable()->get_Count(), 0);
    EXPECT_TRUE(log.Contains("Data/ART_DATA")) << log.Text();
}

TEST(ShippedArtTable, EveryContentRowHasAKey)
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/Data/ART_DATA.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    auto* table = nabrix::New<Hashtable>();
    CSVParser::ParseArtText(S(text), table);
    // Counts a last line without a line feed too: two line feeds and an unfinished third line make
    // 3 lines, so 2 rows after the header. A blank line, a one-cell line or a repeated key would
    // each make the table smaller than that.
    const size_t lines = (size_t)std::count(text.begin(), text.end(), '\n') + (text.back() == '\n' ? 0 : 1);
    EXPECT_EQ((size_t)table->get_Count(), lines - 1);
}
} // namespace
} // namespace XmlHelperTests
