// Localised text: the language of the device picks the table (with English
// for the languages without one), every language file holds the same
// identifiers, and lookups unescape line breaks and fail for a missing text.
#include "Game/Data/DataIOManager.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace LocalTextTests
{

namespace
{
using namespace GameTests;
using namespace GameData;
using ZN::RowList;

using LocalTextTest = GameStorageTest;

// The choice takes two steps, and both are checked: the system's number gives a language, then the
// language gives a sheet name. Italian (21), Spanish (34), Russian (30) and Portuguese (28) keep
// their own language value and fall back to the English sheet in the second step, while 9 and 40
// already become ENGLISH in the first.
TEST_F(LocalTextTest, TheSystemLanguagePicksALanguageAndItsTable)
{
    const struct
    {
        int32_t systemLanguage;
        ZN_LANGUAGE language;
        const char* table;
    } cases[] = {
        {23, ZN_LANGUAGE::KOREAN, "LocalText_Kor"},   {10, ZN_LANGUAGE::ENGLISH, "LocalText_Eng"},
        {14, ZN_LANGUAGE::FRENCH, "LocalText_Fre"},   {21, ZN_LANGUAGE::ITALIAN, "LocalText_Eng"},
        {15, ZN_LANGUAGE::GERMAN, "LocalText_Ger"},   {34, ZN_LANGUAGE::SPANISH, "LocalText_Eng"},
        {30, ZN_LANGUAGE::RUSSIAN, "LocalText_Eng"},  {28, ZN_LANGUAGE::PORTUGUESE, "LocalText_Eng"},
        {22, ZN_LANGUAGE::JAPANESE, "LocalText_Jap"}, {6, ZN_LANGUAGE::CHINESE, "LocalText_Chi"},
        {9, ZN_LANGUAGE::ENGLISH, "LocalText_Eng"},  // Dutch
        {40, ZN_LANGUAGE::ENGLISH, "LocalText_Eng"}, // Unknown
    };
    for (const auto& c : cases)
    {
        const ZN_LANGUAGE language = LocalTextData::LanguageOfSystemLanguage(c.systemLanguage);
        EXPECT_EQ(language, c.language) << c.systemLanguage;
        EXPECT_EQ(Utf8(LocalTextDataIOManager::SheetNameOfLanguage(language)), c.table) << c.systemLanguage;
    }
    // This machine reports no language: English, remembered as the sheet name.
    EXPECT_EQ(Utf8(LocalTextDataIOManager::GetSheetNameByLanguage()), "LocalText_Eng");
    EXPECT_EQ(Utf8(LocalTextDataIOManager::SHEETNAME_LOCALTEXT), "LocalText_Eng");
}

// Compares which cells are filled, not what they say, so a table still holding English words
// passes here; the next test looks at the words themselves.
TEST_F(LocalTextTest, EveryLanguageFileHoldsEveryTextOfTheEnglishOne)
{
    ShipContent();
    auto idsAndTexts = [&](const char* table)
    {
        RowList* rows = nullptr;
        EXPECT_TRUE(DataIOManager::LoadForBase(S(table), S(table), rows, S("ID"))) << table;
        std::map<std::string, std::string> texts;
        // EXPECT_TRUE lets the test run on after a failed load, so the loop checks for null rows
        // and the table then compares as an empty map.
        for (int32_t i = 0; rows && i < rows->get_Count(); ++i)
        {
            ZN::Row* row = rows->get_Item(i);
            // The names of the filled columns joined in a fixed order: a row with text under
            // "system" and "tip" gives "systemtip". The same ID with its text under another column
            // therefore compares unequal.
            std::string nonEmpty;
            for (const char* column :
                 {"system", "episodeName", "stageTitle", "missionDetailName", "missionDescription", "popup",
                  "bubble", "sceneText", "tip", "tipTitle"})
                if (!Utf8(ZN::TextOf(row->get_Item(S(column)))).empty())
                    nonEmpty += column;
            texts[Utf8(ZN::TextOf(row->get_Item(S("ID"))))] = nonEmpty;
        }
        return texts;
    };
    const std::map<std::string, std::string> english = idsAndTexts("LocalText_Eng");
    // Without a lower bound, empty maps on both sides would compare equal and the test would pass
    // having read nothing.
    EXPECT_GT(english.size(), 20u);
    for (const char* table :
         {"LocalText_Kor", "LocalText_Fre", "LocalText_Ger", "LocalText_Jap", "LocalText_Chi"})
        EXPECT_EQ(idsAndTexts(table), english) << table << ": the same identifiers, each in the same column";
}

// A text the English table gives is translated in every other language:
// only names and words the language spells the same way stay English (the
// logo's "Loading" caption once stood in English in every table).
TEST_F(LocalTextTest, EveryOtherLanguageTranslatesTheEnglishTexts)
{
    ShipContent();
    const char* kColumns[] = {
        "system", "episodeName", "stageTitle", "missionDetailName", "missionDescription", "popup",
        "bubble", "sceneText",   "tip",        "tipTitle"};
    auto texts = [&](const char* table)
    {
        RowList* rows = nullptr;
        EXPECT_TRUE(DataIOManager::LoadForBase(S(table), S(table), rows, S("ID"))) << table;
        std::map<std::pair<std::string, std::string>, std::string> cells; // (ID, column) -> text
        for (int32_t i = 0; rows && i < rows->get_Count(); ++i)
            for (const char* column : kColumns)
                cells[{Utf8(ZN::TextOf(rows->get_Item(i)->get_Item(S("ID")))), column}] =
                    Utf8(ZN::TextOf(rows->get_Item(i)->get_Item(S(column))));
        return cells;
    };
    // Matched against the whole cell: a cell that is just "OK" is exempt, but a sentence
    // containing "OK" must still differ from the English.
    const std::set<std::string> kNames = {"Velmo", "Facebook", "Twitter", "OK"};
    const struct
    {
        const char* table;
        // Exempt for this one language only: "Options" may stay as it is in French, yet fails if
        // it turns up in the German table.
        std::set<std::string> spelledAlike;
    } languages[] = {
        {"LocalText_Kor", {}},
        {"LocalText_Fre", {"Options", "Collection", "Costumes"}},
        {"LocalText_Ger", {"Sound", "Episode 1", "Episode 2", "Episode 3", "Episode 4"}},
        {"LocalText_Jap", {}},
        {"LocalText_Chi", {}},
    };
    const auto english = texts("LocalText_Eng");
    for (const auto& language : languages)
    {
        SCOPED_TRACE(language.table);
        const auto other = texts(language.table);
        for (const auto& [key, text] : english)
        {
            if (text.empty() || kNames.count(text) != 0 || language.spelledAlike.count(text) != 0)
                continue;
            const auto found = other.find(key);
            // Has to be an ASSERT, because the next line reads through the iterator. It ends the
            // whole test, so the languages after this one go unchecked in that run.
            ASSERT_NE(found, other.end()) << "ID " << key.first;
            // An empty cell also differs from the English and passes here; the test of filled
            // columns above is what catches it.
            EXPECT_NE(found->second, text) << "ID " << key.first << ", " << key.second << ": left in English";
        }
    }
}

TEST_F(LocalTextTest, ARepeatedIdentifierIsReportedWithTheFileAndBothRows)
{
    RowList* rows = nullptr;
    // Rows are counted with the header as row 1: the first 5 is row 2, the 6 is row 3, the line
    // without an ID is row 4 and the second 5 is row 5.
    ASSERT_TRUE(
        ZN::ZNStringParser::ParseCSVToTableList(S("ID\tsystem\n5\tone\n6\ttwo\n\tnone\n5\tthree"), rows));
    // These rows come from a string, not from a named file, so this call sets the sheet name that
    // the report below begins with.
    LocalTextDataIOManager::GetSheetNameByLanguage();
    LogCapture log;
    ASSERT_TRUE(LocalTextDataIOManager::LoadBaseLocalTextFromTable(rows));
    EXPECT_TRUE(log.Contains("LocalText_Eng: row 5 repeats the ID 5 of row 2; the later row is hidden"))
        << log.Text();
    EXPECT_FALSE(log.Contains("ID 6")) << log.Text();
    EXPECT_EQ(Utf8(LocalTextData::GetLocalText(5, S("system"))), "one") << "the first row still wins";
}

TEST_F(LocalTextTest, TheShippedTablesRepeatNoIdentifier)
{
    ShipContent();
    for (const char* table : {"LocalText_Eng", "LocalText_Kor", "LocalText_Fre", "LocalText_Ger",
                              "LocalText_Jap", "LocalText_Chi"})
    {
        SCOPED_TRACE(table);
        RowList* rows = nullptr;
        // ASSERT rather than EXPECT, since the loop below uses the rows without a null check.
        ASSERT_TRUE(DataIOManager::LoadForBase(S(table), S(table), rows, S("ID")));
        std::set<std::string> seen;
        for (int32_t i = 0; i < rows->get_Count(); ++i)
        {
            const std::string id = Utf8(ZN::TextOf(rows->get_Item(i)->get_Item(S("ID"))));
            // Index 0 is the first row under the header, hence + 2 to match the row numbers of the
            // load's own report. Identifiers are compared as text, so "7" and "07" would count as
            // different.
            EXPECT_TRUE(seen.insert(id).second) << "row " << i + 2 << " repeats " << id;
        }
    }
}

TEST_F(LocalTextTest, LookupsUnescapeLineBreaksAndFindTheFirstRow)
{
    RowList* rows = nullptr;
    // "\\n" puts a backslash and an n inside the cell, while "\n" ends the row. The tab closing
    // the later rows gives them an empty popup cell.
    ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(S("ID\ttip\tpopup\n7\tone\\ntwo\tkeep\\tthis\n07\tpad"
                                                          "ded\t\n12\tfirst\t\n12\tsecond\t\n-3\tnegative\t"),
                                                        rows));
    ASSERT_TRUE(LocalTextDataIOManager::LoadBaseLocalTextFromTable(rows));
    // Pointer comparisons: both holders must have this very list, not equal copies, which the
    // clearing at the end relies on.
    EXPECT_EQ(DataContainer::localTextDataInfoTableList.Get(), rows);
    EXPECT_EQ(LocalTextData::get_Instance()->localText.Get(), rows);

    EXPECT_EQ(Utf8(LocalTextData::GetLocalText(7, S("tip"))), "one\ntwo");
    // Only the line break is unescaped; a backslash followed by t comes back as the two characters
    // it was.
    EXPECT_EQ(Utf8(LocalTextData::GetLocalText(7, S("popup"))), "keep\\tthis");
    EXPECT_EQ(Utf8(LocalTextData::GetLocalText(12, S("tip"))), "first");
    EXPECT_EQ(Utf8(LocalTextData::GetLocalText(-3, S("tip"))), "negative");
    EXPECT_EQ(Utf8(LocalTextData::GetLocalText(7, S("popup"))), "keep\\tthis");
    // Identifier 7 does not match "07"; a missing row or column fails.
    EXPECT_EQ(Raised([] { LocalTextData::GetLocalText(8, S("tip")); }), "KeyNotFoundException");
    // The header has no "bubble" column, so the lookup raises even though row 7 exists.
    EXPECT_EQ(Raised([] { LocalTextData::GetLocalText(7, S("bubble")); }), "KeyNotFoundException");

    // Clearing empties the one list both holders share.
    LocalTextData::ClearText();
    // Cleared through one holder and counted through the other: the list itself stays in place
    // with no rows.
    EXPECT_EQ(DataContainer::localTextDataInfoTableList->get_Count(), 0);
}

TEST_F(LocalTextTest, TheBaseLoadTakesTheLanguagesTableIntoBothHolders)
{
    ShipContent();
    DataIOManager::LoadBaseLocalText(nullptr);
    // Both texts are read from the shipped English table, so rewording row 41 or row 1 there means
    // changing them here too.
    EXPECT_EQ(Utf8(LocalTextData::GetLocalText(41, S("missionDescription"))), "Get to the exit.");
    EXPECT_EQ(Utf8(LocalTextData::GetLocalText(1, S("system"))), "Play");
}
} // namespace
} // namespace LocalTextTests
