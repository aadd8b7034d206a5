/*
 * Turns short texts into the row tables the game reads and gives screen tests a fixture that
 * starts from known static state. Table parses the text into rows, LocalTexts generates a text for
 * it, and SetUp installs forty such rows as the local texts. The fixture runs Reset before and
 * after a test because the values it clears are statics, which outlive the objects of a single
 * test. A derived fixture has to call this SetUp before its own setup and this TearDown after its
 * own cleanup.
 */
#pragma once
// The screens' tests: a script fixture with a storage folder of its own,
// the game's static state back at its start, and tables made from text.
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/Stage/GameManager.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Platform/VideoRecording/VideoRecorder.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Support/ScriptTestFixture.h"
#include "Tests/Support/TemporaryGameFolder.h"

#include <filesystem>
#include <sstream>

namespace ScreensTests
{
using GameTests::S;
using GameTests::Utf8;

// Rows from tab-separated lines, the first naming the columns.
inline ZN::RowList* Table(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> columns;
    std::string line;
    auto split = [](const std::string& l)
    {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream cellsIn(l);
        // An empty cell between two tabs is kept, but one after the last tab is not: "7\t\t5"
        // gives three cells and "7\t" gives one.
        while (std::getline(cellsIn, cell, '\t'))
            cells.push_back(cell);
        return cells;
    };
    std::getline(in, line);
    columns = split(line);
    auto* rows = nabrix::New<ZN::RowList>();
    // A line break at the end of the text adds no row, while an empty line between others adds a
    // row of empty cells.
    while (std::getline(in, line))
    {
        auto* row = nabrix::New<ZN::Row>();
        const std::vector<std::string> cells = split(line);
        // The column names drive the loop, so a short line gets empty strings for its missing
        // cells and surplus cells are dropped.
        for (size_t i = 0; i < columns.size(); ++i)
            row->set_Item(S(columns[i]), S(i < cells.size() ? cells[i] : std::string()));
        rows->Add(row);
    }
    return rows;
}

// A local-text table of `count` rows whose every column reads "COLUMN ROW".
inline ZN::RowList* LocalTexts(int count)
{
    std::string text = "ID\tsystem\tpopup\tepisodeName\tstageTitle\tsceneText\n";
    for (int i = 0; i < count; ++i)
    {
        const std::string n = std::to_string(i);
        text += n + "\tsystem " + n + "\tpopup " + n + "\tepisodeName " + n + "\tstageTitle " + n +
                "\tsceneText " + n + "\n";
    }
    return Table(text);
}

class ScreensTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        ASSERT_TRUE(m_Folders.Make("screens", TemporaryGameFolder::Bundle::Kept));
        m_Folder = m_Folders.Path();
        Reset();
        // Installed after Reset, which runs over the data container. Rows 0 to 39 exist, so row 24
        // of the column "system" reads "system 24".
        GameData::DataContainer::localTextDataInfoTableList = LocalTexts(40);
        GameStage::GameManager::loadedSceneList =
            nabrix::New<System::Collections::Generic::List<System::String*>>();
    }

    void TearDown() override
    {
        Reset();
        m_Folders.Release();
        ScriptTestFixture::TearDown();
    }

    // Static and free of fixture state, so a test can also call it between the cases of a loop. It
    // leaves loadedSceneList alone; SetUp replaces that list itself.
    static void Reset()
    {
        GameData::DataContainer::ResetAll();
        GameData::UserData::ResetAll();
        GameData::LocalTextData::instance = nullptr;
        GameStage::GameManager::gamePlayNumber = 0;
        GameStage::GameManager::selectedStageNumber = 0;
        GameStage::GameManager::bNextStage = false;
        GameStage::GameManager::bRockStage = false;
        GameScreens::StageSelectManager::s_PrologueTold = false;
        ServicesRecorder::Clear();
        VideoRecorder::Reset();
    }

    // Puts the script on a new object of its own. With active false the object is already inactive
    // when the script is added.
    template <class T> T* UI(const char* name, bool active = true)
    {
        return AddScript<T>(*MakeGameObject(name, active));
    }

    std::string m_Folder;

private:
    TemporaryGameFolder m_Folders;
};
} // namespace ScreensTests
