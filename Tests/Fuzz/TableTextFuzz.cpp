// libFuzzer target: table texts through the table reader, with and without a
// first column to skip to, then through every base-table loader, the user
// table's sync and the localised-text lookup. A text that reads must come
// back with the same rows through a write (in header order) and a read.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz TableText.
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/FuzzLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace TableTextFuzzFile
{

namespace
{
using namespace GameData;
using ZN::RowList;
using ZN::ZNStringParser;

std::string Utf8(System::String* s)
{
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    return std::string(out.data(), out.size() - 1);
}

// Every row's cells under the given columns; a missing cell reads as empty.
// A row of one empty cell is written as an empty line, which a read skips:
// such rows are left out.
std::vector<std::vector<std::string>> Cells(RowList* rows, ZN::TextList* columns)
{
    std::vector<std::vector<std::string>> out;
    for (int32_t r = 0; r < rows->get_Count(); ++r)
    {
        std::vector<std::string> row;
        for (int32_t c = 0; c < columns->get_Count(); ++c)
        {
            System::String* cell = ZN::TextOf(rows->get_Item(r)->get_Item(columns->get_Item(c)));
            row.push_back(cell ? Utf8(cell) : "");
        }
        if (!(row.size() == 1 && row[0].empty()))
            out.push_back(row);
    }
    return out;
}

void LoadEverywhere(RowList* rows)
{
    ArtDataIOManager::LoadBaseArtDataFromTable(rows);
    EpisodeDataIOManager::LoadBaseEpisodeDataFromTable(rows);
    MissionDataIOManager::LoadBaseMissionDataFromTable(rows);
    StageClearDataIOManager::LoadBaseStageClearDataFromTable(rows);
    CollectionDataIOManager::LoadBaseCollectionDataFromTable(rows);
    UserCollectionDataIOManager::LoadBaseUserCollectionDataFromTableList(rows);
    BubbleDataIOManager::LoadBaseBubbleDataFromTableList(rows);
    IngameTipDataIOManager::LoadBaseIngameTipDataFromTableList(rows);
    AchieveDataIOManager::LoadBaseAchieveDataFromTableList(rows);
    CutSceneDataIOManager::LoadBaseCutSceneDataFromTableList(rows);
    LocalTextDataIOManager::LoadBaseLocalTextFromTable(rows);
    // The sync without a first launch: it writes nothing to storage.
    UserData::isFirstGameLaunched = false;
    UserData::SyncUserData(rows);
    for (int32_t id : {0, 1, 7, -1})
    {
        try
        {
            LocalTextData::GetLocalText(id, ZN::Str("tip"));
        }
        catch (const nabrix::ManagedException&)
        {
            // A missing text fails to its caller.
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogRedirectCallback(&DiscardFuzzLogText);
    SetCurrentThreadAsMainThread();
    InitializeScriptingRuntime();
    ZN::ZNDebug::isDebug = false;
    ZN::ZNDebug::isCoreDebug = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    System::String* text = nabrix::StringNewUtf8(reinterpret_cast<const char*>(data), size);
    // The first cell of the text, as a key to skip to.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    System::String* key = nabrix::StringNewUtf8(bytes.substr(0, bytes.find_first_of("\t\n")).c_str());
    for (System::String* firstColumn : {(System::String*)nullptr, key})
    {
        RowList* rows = nullptr;
        const bool read = ZNStringParser::ParseCSVToTableList(text, rows, firstColumn);
        if (rows == nullptr || (!read && rows->get_Count() != 0))
            std::abort(); // always a list, empty when refused
        if (!read)
            continue;
        // The columns as read, before the tables' loaders see the rows (a
        // loader may fill in a column a table lacks).
        ZN::TextList* columns = nabrix::New<ZN::TextList>();
        if (rows->get_Count() != 0)
        {
            auto* entries = rows->get_Item(0)->_entries.Get();
            for (int32_t i = 0; i < entries->get_Count(); ++i)
                columns->Add(static_cast<System::String*>(entries->Keys()[i]));
        }
        LoadEverywhere(rows);
        // Back through the writer in the order of the header's first row.
        // One column named by the empty text makes an empty header line,
        // which a read skips like any empty line: no round trip for it.
        if (rows->get_Count() == 0)
            continue;
        if (columns->get_Count() == 1 && columns->get_Item(0)->get_Length() == 0)
            continue;
        System::String* written = nullptr;
        if (!ZNStringParser::ParseTableListToCSV(rows, written, columns))
            std::abort();
        RowList* again = nullptr;
        if (!ZNStringParser::ParseCSVToTableList(written, again) ||
            Cells(again, columns) != Cells(rows, columns))
            std::abort();
        for (int32_t r = 0; r < rows->get_Count(); ++r)
            for (int32_t c = 0; c < columns->get_Count(); ++c)
            {
                System::Object* cell = rows->get_Item(r)->get_Item(columns->get_Item(c));
                int32_t i = 0;
                float f = 0;
                double d = 0;
                bool b = false;
                ZNStringParser::ParseToInt(i, cell);
                ZNStringParser::ParseToFloat(f, cell);
                ZNStringParser::ParseToDouble(d, cell);
                ZNStringParser::ParseToBool(b, cell);
            }
    }
    return 0;
}
} // namespace TableTextFuzzFile
