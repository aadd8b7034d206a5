// The data IO manager: stored tables first, shipped copies written back to
// storage encrypted, damaged and empty stored files, multi-table and base
// loads with their joined results, the encryption rule of every write and
// stage texts.
#include "Game/Data/DataIOManager.h"
#include "Game/ZN/ZNSecurity.h"
#include "Runtime/Core/Logging.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace DataIOManagerTests
{

namespace
{
using namespace GameTests;
using GameData::DataContainer;
using GameData::DataIOManager;
using GameData::LoadForBaseCallback;
using GameData::LoadForBaseParameters;
using ZN::RowList;
using ZN::ZNCallbackOnFinish;
using ZN::ZNSecurity;

std::vector<bool> g_Reports;
int g_Loaded = 0;

struct Probe : System::Object
{
    NABRIX_CLASS_BODY(Probe);
    static void OnFinish(bool isSuccess) { g_Reports.push_back(isSuccess); }
    static bool Accept(RowList*)
    {
        ++g_Loaded;
        return true;
    }
    static bool Refuse(RowList*)
    {
        ++g_Loaded;
        return false;
    }
};
} // namespace

NABRIX_DEFINE_CLASS(Probe, System::Object, "GameTests", "", "Probe")
{
    b.Method<&Probe::OnFinish>("OnFinish");
    b.Method<&Probe::Accept>("Accept");
    b.Method<&Probe::Refuse>("Refuse");
}

namespace
{
ZNCallbackOnFinish* Reporter()
{
    return ZN::MakeDelegate<ZNCallbackOnFinish, Probe, &Probe::OnFinish>(nullptr);
}

class DataIOManagerTest : public GameStorageTest
{
protected:
    void SetUp() override
    {
        GameStorageTest::SetUp();
        g_Reports.clear();
        g_Loaded = 0;
    }

    bool Load(const char* table, RowList*& rows, const char* firstColumn = nullptr)
    {
        return DataIOManager::LoadForBase(S(table), S(table), rows, firstColumn ? S(firstColumn) : nullptr);
    }
    // A file as stored before files carried their check.
    std::string Encrypted(const std::string& plain)
    {
        return Text(ZNSecurity::EncryptBytesByZNAES(Bytes(plain)));
    }
    // The content of a stored file, which carries its check.
    std::string Decrypted(const std::string& stored)
    {
        EXPECT_TRUE(ZNSecurity::IsCheckedByZNAES(Bytes(stored)));
        return Text(ZNSecurity::DecryptCheckedBytesByZNAES(Bytes(stored)));
    }
};

TEST_F(DataIOManagerTest, AShippedTableIsReadAndStoredEncrypted)
{
    Ship("Things", "id\tname\n1\tbox");
    RowList* rows = nullptr;
    ASSERT_TRUE(Load("Things", rows));
    EXPECT_EQ(Describe(rows), "id=1,name=box");
    const std::string stored = ReadFile(Stored("RVThings.rvd"));
    EXPECT_EQ(stored.substr(0, 8), "ZN\x80RZNC1");
    EXPECT_EQ(Decrypted(stored), "id\tname\n1\tbox");
    // From now on storage wins over the shipped copy.
    Ship("Things", "id\tname\n2\tbag");
    ASSERT_TRUE(Load("Things", rows));
    EXPECT_EQ(Describe(rows), "id=1,name=box");
}

TEST_F(DataIOManagerTest, StoredTablesAreReadPlainOrEncryptedAndBadOnesFallBackOrFail)
{
    Ship("Things", "id\nshipped");
    const std::string encrypted = Encrypted("id\nstored");
    const struct
    {
        const char* what;
        std::string stored;
        bool loads;
        const char* rows;
        bool replacedByShipped;
    } cases[] = {
        {"plain", "id\nplain", true, "id=plain", false},
        {"encrypted", Encrypted("id\nsecret"), true, "id=secret", false},
        {"checked", Text(ZNSecurity::EncryptCheckedBytesByZNAES(Bytes("id\nsafe"))), true, "id=safe", false},
        {"checked, cut to its marker", "ZN\x80RZNC1", true, "id=shipped", true},
        {"empty", "", true, "id=shipped", true},
        {"truncated", encrypted.substr(0, encrypted.size() - 3), true, "id=shipped", true},
        {"damaged padding", encrypted.substr(0, encrypted.size() - 1) + "\x01", true, "id=shipped", true},
        {"encrypted empty text", Encrypted(""), true, "id=shipped", true},
        // A table that reads but holds nothing is as damaged as a cut one.
        {"no line", "\n\n", true, "id=shipped", true},
        {"header only", "id", true, "id=shipped", true},
    };
    for (const auto& c : cases)
    {
        // Without a last good copy, a damaged file gives way to the shipped one.
        std::filesystem::remove(Stored("RVThings.rvd.bak"));
        WriteFile(Stored("RVThings.rvd"), c.stored);
        RowList* rows = nullptr;
        LogCapture log;
        EXPECT_EQ(Load("Things", rows), c.loads) << c.what;
        EXPECT_EQ(c.loads ? Describe(rows) : std::string("<null>"), c.rows) << c.what;
        // A file read from storage is stored again with its check; one that
        // could not be read is replaced by the shipped copy.
        const std::string after = ReadFile(Stored("RVThings.rvd"));
        if (c.replacedByShipped)
            EXPECT_EQ(Decrypted(after), "id\nshipped") << c.what;
        else
            EXPECT_EQ(Decrypted(after), c.loads ? "id\n" + std::string(c.rows + 3) : c.stored) << c.what;
    }
}

// A file without the marker is read as an older file only when it is one:
// text, and when encrypted, whole blocks with good padding. Anything else is
// refused as damaged and kept aside, never read as a table with stray bytes.
TEST_F(DataIOManagerTest, AFileWithoutTheMarkerIsReadOnlyWhenItIsAnOlderFile)
{
    Ship("Things", "id\nshipped");
    const std::string checked = Text(ZNSecurity::EncryptCheckedBytesByZNAES(Bytes("id\nsafe")));
    const struct
    {
        const char* what;
        std::string stored;
        const char* rows;
        const char* reason;
    } cases[] = {
        {"plain text", "id\tname\n1\tbox", "id=1,name=box", nullptr},
        {"plain text after a byte-order mark", "\xEF\xBB\xBFid\n\xC3\xA9t\xC3\xA9", "id=\xC3\xA9t\xC3\xA9",
         nullptr},
        {"older encrypted text", Encrypted("id\nold"), "id=old", nullptr},
        {"a checked file without its marker", checked.substr(0, 4) + checked.substr(8), "id=shipped",
         "it is a checked file whose marker is missing"},
        {"older encrypted bytes that are no text", Encrypted(std::string("id\n\x00\x01", 5)), "id=shipped",
         "it holds the control character 0 at byte 3"},
        {"plain bytes that are no UTF-8", "id\n\xC0\xAF", "id=shipped", "it is not UTF-8 text (byte 3)"},
        {"plain UTF-16", std::string("\xFF\xFEi\0d\0", 6), "id=shipped", "it is not UTF-8 text (byte 0)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Stored("RVThings.rvd.bak"));
        std::filesystem::remove(Stored("RVThings.rvd.damaged"));
        WriteFile(Stored("RVThings.rvd"), c.stored);
        RowList* rows = nullptr;
        LogCapture log;
        ASSERT_TRUE(Load("Things", rows));
        EXPECT_EQ(Describe(rows), c.rows);
        if (c.reason == nullptr)
        {
            EXPECT_FALSE(std::filesystem::exists(Stored("RVThings.rvd.damaged")));
            continue;
        }
        EXPECT_TRUE(log.Contains(std::string("RVThings.rvd is damaged: ") + c.reason)) << log.Text();
        EXPECT_EQ(ReadFile(Stored("RVThings.rvd.damaged")), c.stored);
    }
}

// A stored table past the cell limit is refused with an error naming it.
TEST_F(DataIOManagerTest, AStoredTablePastTheCellLimitIsRefusedNamingTheFile)
{
    std::string tall = "c";
    for (size_t i = 0; i < ZN::ZNStringParser::kMaxTableRows; ++i)
        tall += "\nx";
    ASSERT_TRUE(DataIOManager::SaveCSVToStorage(S("Tall"), S(tall)));
    RowList* rows = nullptr;
    LogCapture log;
    EXPECT_FALSE(Load("Tall", rows));
    EXPECT_TRUE(log.Contains("ZNStringParser.ParseCSVToTableList : RVTall.rvd : the table has 1000000 rows"))
        << log.Text();
}

// Every single changed byte, and every cut, of a stored table makes it read
// as missing: none loads as other content.
TEST_F(DataIOManagerTest, AnyChangeToAStoredTableReadsAsMissing)
{
    ASSERT_TRUE(DataIOManager::SaveCSVToStorage(S("User"), S("id\tstage\tcoins\nplayer-1\t12\t3400")));
    const std::string good = ReadFile(Stored("RVUser.rvd"));
    ASSERT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("User"))), "id\tstage\tcoins\nplayer-1\t12\t3400");
    int refused = 0;
    for (size_t i = 8; i < good.size(); ++i)
    {
        for (int bit : {0x01, 0x80})
        {
            std::string changed = good;
            changed[i] = (char)(changed[i] ^ bit);
            WriteFile(Stored("RVUser.rvd"), changed);
            LogCapture log;
            EXPECT_EQ(DataIOManager::LoadCSVFromStorage(S("User")), nullptr) << "byte " << i;
            refused += log.Contains("the data is damaged") ? 1 : 0;
        }
    }
    for (size_t length = 8; length < good.size(); ++length)
    {
        WriteFile(Stored("RVUser.rvd"), good.substr(0, length));
        EXPECT_EQ(DataIOManager::LoadCSVFromStorage(S("User")), nullptr) << "cut to " << length;
    }
    EXPECT_EQ(refused, 2 * (int)(good.size() - 8));
}

TEST_F(DataIOManagerTest, ATableNeitherStoredNorShippedFailsWithAWarningAndWritesNothing)
{
    LogCapture log;
    RowList* rows = nabrix::New<RowList>();
    EXPECT_FALSE(Load("Nowhere", rows));
    EXPECT_EQ(rows, nullptr);
    EXPECT_TRUE(log.Contains("DataIOManager.LoadForBase : Can't Read Init Data( Nowhere )")) << log.Text();
    EXPECT_FALSE(std::filesystem::exists(Stored("RVNowhere.rvd")));
    // The user load never falls back to the shipped copies.
    Ship("OnlyShipped", "a\n1");
    EXPECT_FALSE(DataIOManager::LoadForUser(S("OnlyShipped"), rows));
    EXPECT_FALSE(DataIOManager::IsExistCSVFromStorage(S("OnlyShipped")));
}

TEST_F(DataIOManagerTest, TheFirstColumnSkipsTitleLinesOfStoredAndShippedTables)
{
    Ship("Titled", "Title of the sheet\nkey\tvalue\nk\tv");
    RowList* rows = nullptr;
    ASSERT_TRUE(Load("Titled", rows, "key"));
    EXPECT_EQ(Describe(rows), "key=k,value=v");
}

TEST_F(DataIOManagerTest, MultiLoadsReportOnceWhetherEveryTableWasTakenOver)
{
    Ship("One", "a\n1");
    Ship("Two", "a\n2");
    auto accept = ZN::MakeDelegate<LoadForBaseCallback, Probe, &Probe::Accept>(nullptr);
    auto refuse = ZN::MakeDelegate<LoadForBaseCallback, Probe, &Probe::Refuse>(nullptr);
    using Params = nabrix::ArrayOf<LoadForBaseParameters*>;
    const struct
    {
        const char* what;
        std::vector<std::pair<const char*, LoadForBaseCallback*>> tables;
        bool reported;
        int loaded;
        const char* log;
    } cases[] = {
        {"none", {}, true, 0, ""},
        {"all taken",
         {{"One", accept}, {"Two", accept}},
         true,
         2,
         "DataIOManager.LoadForBaseMulti : Two : Try !!!"},
        {"missing table",
         {{"Gone", accept}, {"Two", accept}},
         false,
         1,
         "DataIOManager.LoadForBaseMulti : Gone : Fail Load Table."},
        {"refused",
         {{"One", refuse}, {"Two", accept}},
         false,
         2,
         "DataIOManager.LoadForBaseMulti : One : Fail Parse Info"},
    };
    for (const auto& c : cases)
    {
        g_Reports.clear();
        g_Loaded = 0;
        Params* params = Params::New((int32_t)c.tables.size());
        for (size_t i = 0; i < c.tables.size(); ++i)
            (*params)[(int32_t)i] =
                nabrix::New<LoadForBaseParameters>(S(c.tables[i].first), c.tables[i].second);
        LogCapture log;
        DataIOManager::LoadForBaseMulti(Reporter(), params);
        EXPECT_EQ(g_Reports, std::vector<bool>{c.reported}) << c.what;
        EXPECT_EQ(g_Loaded, c.loaded) << c.what;
        EXPECT_TRUE(log.Contains(c.log)) << c.what << "\n" << log.Text();
    }
    // Without a callback nothing is reported.
    Params* params = Params::New(1);
    (*params)[0] = nabrix::New<LoadForBaseParameters>(S("One"), accept);
    DataIOManager::LoadForBaseMulti(nullptr, params);
    EXPECT_EQ(g_Reports.size(), 1u);
}

TEST_F(DataIOManagerTest, TheBaseLoadReadsTheTwelveTablesAndReportsTheFirstFailureOnce)
{
    ShipContent();
    DataIOManager::LoadBaseAll(Reporter());
    EXPECT_EQ(g_Reports, std::vector<bool>{true});
    for (const char* table :
         {"ArtData", "EpisodeData", "MissionData", "LocalText_Eng", "StageClearData", "CollectionData",
          "UserCollectionData", "UserData", "BubbleData", "IngameTipData", "AchieveData", "CutSceneData"})
        EXPECT_TRUE(DataIOManager::IsExistCSVFromStorage(S(table))) << table;

    // The third table (missions) cannot be read: false once, the rest loads.
    ResetGameState();
    std::filesystem::remove(Stored("RVMissionData.rvd"));
    std::filesystem::remove(Stored("RVMissionData.rvd.bak"));
    std::filesystem::remove(ShippedFolder() + "/MissionData.txt");
    std::filesystem::remove(Stored("RVCutSceneData.rvd"));
    g_Reports.clear();
    LogCapture log;
    DataIOManager::LoadBaseAll(Reporter());
    EXPECT_EQ(g_Reports, std::vector<bool>{false});
    EXPECT_TRUE(log.Contains("3 / 12 = False")) << log.Text();
    EXPECT_TRUE(log.Contains("but already finish."));
    EXPECT_EQ(DataContainer::missionDataInfoTableList->get_Count(), 0);
    EXPECT_GT(DataContainer::cutSceneDataInfoTableList->get_Count(), 0)
        << "tables after the failure still load";

    // No callback: everything loads, nothing is reported.
    g_Reports.clear();
    DataIOManager::LoadBaseAll();
    EXPECT_TRUE(g_Reports.empty());
}

TEST_F(DataIOManagerTest, EveryWriteIsEncryptedOnceAndReadsBack)
{
    ASSERT_TRUE(DataIOManager::SaveCSVToStorage(S("Plain"), S("a\n1")));
    EXPECT_EQ(Decrypted(ReadFile(Stored("RVPlain.rvd"))), "a\n1");

    // Bytes encrypted before files carried their check are stored with it.
    const std::string already = Encrypted("a\n2");
    ASSERT_TRUE(DataIOManager::SaveForBase(S("Already"), Bytes(already)));
    EXPECT_EQ(Decrypted(ReadFile(Stored("RVAlready.rvd"))), "a\n2");
    const std::string checked = ReadFile(Stored("RVAlready.rvd"));
    ASSERT_TRUE(DataIOManager::SaveForBase(S("Again"), Bytes(checked)));
    EXPECT_EQ(ReadFile(Stored("RVAgain.rvd")), checked);

    // With the rule switched off, encrypted contents are stored plain.
    DataIOManager::isEncryptWhenSave = false;
    const bool saved = DataIOManager::SaveForBase(S("Off"), Bytes(already));
    DataIOManager::isEncryptWhenSave = true;
    ASSERT_TRUE(saved);
    EXPECT_EQ(ReadFile(Stored("RVOff.rvd")), "a\n2");

    ASSERT_TRUE(DataIOManager::SaveCSVToStorageForFullName(S("RVArtData.rvd"), S("art_id\n9")));
    EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("ArtData"))), "art_id\n9");

    RowList* rows = nabrix::New<RowList>();
    LogCapture log;
    EXPECT_FALSE(DataIOManager::SaveForUser(S("Empty"), rows, nullptr));
    EXPECT_TRUE(log.Contains("DataIOManager.SaveForUser : Fail Parse Table to CSV "));
    ZN::TextList* order = nabrix::New<ZN::TextList>();
    order->Add(S("a"));
    ASSERT_TRUE(DataIOManager::SaveForUser(S("Empty"), rows, order));
    ASSERT_TRUE(DataIOManager::LoadForUser(S("Empty"), rows));
    EXPECT_EQ(rows->get_Count(), 0);
}

TEST_F(DataIOManagerTest, StageTextsComeFromStorageOrTheShippedCopy)
{
    WriteFile(ShippedFolder() + "/StageData_1.xml", "<stage id=\"1\"/>");
    EXPECT_EQ(Utf8(DataIOManager::LoadXMLFromStorage(S("StageData_1"))), "<stage id=\"1\"/>");
    EXPECT_TRUE(DataIOManager::IsExistXMLFromStorage(S("StageData_1")));
    EXPECT_EQ(Decrypted(ReadFile(Stored("RVStageData_1.rvx"))), "<stage id=\"1\"/>");

    ASSERT_TRUE(DataIOManager::SaveXmlToStorageForFullName(S("RVStageData_2.rvx"), S("<stage id=\"2\"/>")));
    EXPECT_EQ(Utf8(DataIOManager::LoadXMLFromStorage(S("StageData_2"))), "<stage id=\"2\"/>");

    LogCapture log;
    EXPECT_EQ(DataIOManager::LoadXMLFromStorage(S("StageData_9")), nullptr);
    EXPECT_TRUE(log.Contains("DataIOManager.LoadXMLFromStorage : Can't Read Init Data( StageData_9 )"));
    // A path that leaves the shipped folder is no shipped copy.
    WriteFile(m_Folder + "/bundle/Data/secret.txt", "x");
    EXPECT_EQ(DataIOManager::LoadFileFromResources(S("../secret")), nullptr);
}

// A data folder that lost shipped files: the base load names each one (a
// table, a language table, a stage or stage-spot file, missing or empty)
// in one error, or the folder when it is gone, once for the folder. A stage
// file the player has stored is not needed from the folder.
TEST_F(DataIOManagerTest, AShippedFileMissingFromTheDataFolderIsNamedOnce)
{
    ShipContent();
    // The player's stored tables, from a launch on the whole content.
    DataIOManager::LoadBaseAll();
    ASSERT_TRUE(DataIOManager::SaveXmlToStorageForFullName(S("RVStageData_102.rvx"), S("<stage/>")));
    const std::string all = "\n";
    const struct
    {
        const char* what;
        std::vector<std::string> removed, emptied;
        std::vector<std::string> errors; // each a file of the folder, or the folder
    } cases[] = {
        {"nothing lost", {}, {}, {}},
        {"the folder gone", {""}, {}, {" is missing"}},
        {"a table", {"ArtData.txt"}, {}, {"/ArtData.txt is missing"}},
        {"a language table emptied", {}, {"LocalText_Fre.txt"}, {"/LocalText_Fre.txt is empty"}},
        {"the player's table", {"UserData.txt"}, {}, {"/UserData.txt is missing"}},
        {"a stage file and a spot file",
         {"StageData_101.txt", "StageSpotData_3.txt"},
         {},
         {"/StageData_101.txt is missing", "/StageSpotData_3.txt is missing"}},
        {"a stage file the player has stored", {"StageData_102.txt"}, {}, {}},
        {"every file", {all}, {}, {}},
    };
    int folder = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A data folder of its own: each is checked once.
        const std::string bundle = m_Folder + "/bundle-" + std::to_string(++folder);
        const std::string shipped = bundle + "/Data/DataStorage";
        std::filesystem::create_directories(shipped);
        std::filesystem::copy(ShippedFolder(), shipped, std::filesystem::copy_options::recursive);
        SetApplicationBundlePath(bundle);
        for (const std::string& file : c.removed)
            if (file == all)
                for (const auto& entry : std::filesystem::directory_iterator(shipped))
                    std::filesystem::remove(entry.path());
            else
                std::filesystem::remove_all(file.empty() ? shipped : shipped + "/" + file);
        for (const std::string& file : c.emptied)
            WriteFile(shipped + "/" + file, "");
        ResetGameState();
        LogCapture log;
        DataIOManager::LoadBaseAll();
        std::vector<std::string> errors;
        for (const auto& entry : log.Entries())
            if (entry.level == kConsoleLevelError)
                errors.push_back(entry.text);
        if (c.removed.size() == 1 && c.removed[0] == all)
        {
            // Ten named, then how many more.
            ASSERT_EQ(errors.size(), 11u) << log.Text();
            EXPECT_NE(errors[0].find("the shipped file " + shipped + "/ArtData.txt is missing"),
                      std::string::npos)
                << errors[0];
            EXPECT_NE(errors[10].find("54 more shipped files in " + shipped + " are missing or empty"),
                      std::string::npos)
                << errors[10];
        }
        else
        {
            ASSERT_EQ(errors.size(), c.errors.size()) << log.Text();
            for (size_t i = 0; i < errors.size(); ++i)
                EXPECT_NE(errors[i].find("DataIOManager : " +
                                         (c.removed.size() == 1 && c.removed[0].empty()
                                              ? "the folder of the shipped tables and stage files " + shipped
                                              : "the shipped file " + shipped) +
                                         c.errors[i]),
                          std::string::npos)
                    << errors[i];
        }
        // The player's progress is read from storage all the same.
        EXPECT_EQ(DataContainer::missionDataInfoTableList->get_Count(), 44);
        // Once for the folder: the loads of later scenes say nothing more.
        log.Clear();
        DataIOManager::LoadBaseAll();
        EXPECT_FALSE(log.Contains("shipped")) << log.Text();
    }
}

TEST_F(DataIOManagerTest, ASyncNeverCompletes)
{
    auto* names = nabrix::ArrayOf<System::String*>::New(2);
    (*names)[0] = S("ArtData");
    (*names)[1] = S("MissionData");
    DataIOManager::SyncForBaseMulti(Reporter(), names);
    EXPECT_TRUE(g_Reports.empty());
}
} // namespace
} // namespace DataIOManagerTests
