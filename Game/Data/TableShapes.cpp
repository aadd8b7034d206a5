/*
 * Describes the columns and limits of each table the game knows and checks parsed rows against
 * them. ShapeOfTable gives the shape for a name, StoredTableFault applies the basic check, and
 * DownloadedTableFault runs that one first and then goes through the rows cell by cell. Both
 * checks return the first fault as text that completes a sentence about the table, or an empty
 * string when there is none. The column names come from the lists in BaseTableColumns.h, so a
 * column added there is required here as well.
 */
#include "Game/Data/TableShapes.h"

#include "Game/Data/BaseTableColumns.h"

#include <string_view>

namespace GameData
{
namespace
{
// Each column list calls this macro once per column; it keeps only the name, and the trailing
// comma makes the result fit an initializer list.
#define GAME_TABLE_COLUMN_NAME(key, field, name, kind) name,

TableShape MakeShape(std::vector<std::string> columns, int32_t maxRows = 4096,
                     std::vector<std::string> numbers = {}, std::vector<std::string> numbersOrEmpty = {})
{
    TableShape shape;
    // Taken before the move below empties the vector. The list must hold at least one column, as
    // front() of an empty vector is undefined.
    shape.firstColumn = columns.front();
    shape.columns = std::move(columns);
    shape.maxRows = maxRows;
    shape.numbers = std::move(numbers);
    shape.numbersOrEmpty = std::move(numbersOrEmpty);
    return shape;
}

// At most nine digits are allowed, so the value fits an int32_t: 999999999 passes and 1000000000
// does not. Empty text, "+5" and " 5" fail, and a lone "-" fails because the sign is skipped only
// when something follows it.
bool IsWholeNumberCell(const std::string& text)
{
    size_t at = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (at == text.size() || text.size() - at > 9)
        return false;
    for (; at < text.size(); ++at)
        if (text[at] < '0' || text[at] > '9')
            return false;
    return true;
}
} // namespace

const TableShape& ShapeOfTable(const std::string& table)
{
    // Built once, on the first call; the references returned stay valid for the rest of the run.
    static const struct
    {
        const char* table;
        TableShape shape;
    } shapes[] = {
        {"ArtData", MakeShape({GAME_ART_COLUMNS(GAME_TABLE_COLUMN_NAME)})},
        // Episodes are numbered 1 to 99.
        {"EpisodeData", MakeShape({GAME_EPISODE_COLUMNS(GAME_TABLE_COLUMN_NAME)}, 99,
                                  {"episode_id", "necessity_star", "stage_map_id"})},
        // The stage title is the row of its text in the language table.
        {"MissionData",
         MakeShape({GAME_MISSION_COLUMNS(GAME_TABLE_COLUMN_NAME)}, 4096, {"stageID", "stageTitle"})},
        {"StageClearData", MakeShape({GAME_STAGE_CLEAR_COLUMNS(GAME_TABLE_COLUMN_NAME)})},
        {"CollectionData", MakeShape({GAME_COLLECTION_COLUMNS(GAME_TABLE_COLUMN_NAME)}, 4096, {"setID"})},
        {"UserCollectionData", MakeShape({GAME_USER_COLLECTION_COLUMNS(GAME_TABLE_COLUMN_NAME)})},
        {"BubbleData",
         MakeShape({GAME_BUBBLE_COLUMNS(GAME_TABLE_COLUMN_NAME)}, 4096,
                   {"id", "text1", "text2", "text3", "text4", "text5", "text6", "text7", "text8"})},
        // A stage may have fewer than three tips.
        {"IngameTipData",
         MakeShape({GAME_INGAME_TIP_COLUMNS(GAME_TABLE_COLUMN_NAME)}, 4096,
                   {"stageID", "tipTitle1", "tipText1"}, {"tipTitle2", "tipText2", "tipTitle3", "tipText3"})},
        {"AchieveData", MakeShape({GAME_ACHIEVE_COLUMNS(GAME_TABLE_COLUMN_NAME)}, 4096, {"Count", "Goal"})},
        {"CutSceneData", MakeShape({GAME_CUT_SCENE_COLUMNS(GAME_TABLE_COLUMN_NAME)}, 4096,
                                   {"episodeID", "cutSceneNum", "cutSceneImageID", "textID"})},
        // The player's own table: the columns whose loss costs progress or
        // the identifier (an older table may lack a later setting).
        {"UserData", MakeShape({"userID", "currentEpisode", "currentStage", "isFirst"})},
    };
    for (const auto& entry : shapes)
        if (table == entry.table)
            return entry.shape;
    static const TableShape language = MakeShape({GAME_LOCAL_TEXT_COLUMNS(GAME_TABLE_COLUMN_NAME)}, 8192);
    // True only when the name begins with the prefix: "LocalText_Eng" matches, "MyLocalText_Eng"
    // does not. Every language therefore shares one shape.
    if (table.rfind("LocalText_", 0) == 0)
        return language;
    // With no first column and no columns, the stored check asks such a table only for at least
    // one row.
    static const TableShape unknown;
    return unknown;
}

std::string StoredTableFault(const TableShape& shape, ZN::RowList* rows)
{
    if (rows == nullptr)
        return "it does not read as a table";
    if (rows->get_Count() == 0)
        return shape.firstColumn.empty()
                   ? std::string("it holds no row")
                   : "it holds no row under a header beginning with \"" + shape.firstColumn + "\"";
    for (const std::string& column : shape.columns)
    {
        // A short row lacks its last cells: the column is there when any row has it.
        bool found = false;
        for (int32_t i = 0; i < rows->get_Count() && !found; ++i)
            found = ZN::Cell(rows->get_Item(i), column.c_str()) != nullptr;
        if (!found)
            return "it has no column \"" + column + "\"";
    }
    return std::string();
}

std::string DownloadedTableFault(const TableShape& shape, ZN::RowList* rows, int32_t shippedRows)
{
    // Running this first also rules out null rows, which the count below relies on.
    std::string fault = StoredTableFault(shape, rows);
    if (!fault.empty())
        return fault;
    const int32_t count = rows->get_Count();
    // The limit itself is accepted: with 99 as the maximum, 99 rows pass and 100 do not.
    if (count > shape.maxRows)
        return "it has " + std::to_string(count) + " rows; at most " + std::to_string(shape.maxRows) +
               " are taken";
    // Rows read by position: every row the shipped table has must be there.
    if (shippedRows >= 0 && count < shippedRows)
        return "it has " + std::to_string(count) + " rows; the game reads " + std::to_string(shippedRows) +
               " by position";
    int64_t cells = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        ZN::Row* row = rows->get_Item(i);
        cells += row->get_Count();
        // Tested row by row, so an oversized table is given up early. With ten cells a row, row
        // 1638 brings the total to 16380 and row 1639 to 16390, over the limit of 16384 and well
        // before 4096 rows.
        if (cells > kMaxDownloadedCells)
            return "it holds more than " + std::to_string(kMaxDownloadedCells) + " cells; at most " +
                   std::to_string(kMaxDownloadedCells) + " are taken";
        if (!shape.firstColumn.empty() && ZN::CellText(row, shape.firstColumn.c_str()).empty())
            return "row " + std::to_string(i + 1) + " has no \"" + shape.firstColumn + "\"";
        // Unlike the stored check, each row needs every cell, though a cell may be empty text
        // unless it is the first column or a number. Rows are reported from 1.
        for (const std::string& column : shape.columns)
            if (ZN::Cell(row, column.c_str()) == nullptr)
                return "row " + std::to_string(i + 1) + " has no cell \"" + column + "\"";
        // The address of the list tells the two kinds apart: an empty cell passes only for a
        // column of numbersOrEmpty.
        for (const auto* list : {&shape.numbers, &shape.numbersOrEmpty})
            for (const std::string& column : *list)
            {
                const std::string cell = ZN::CellText(row, column.c_str());
                // At most 20 bytes of the cell are quoted, which keeps the message short whatever
                // the table holds.
                if (!IsWholeNumberCell(cell) && !(list == &shape.numbersOrEmpty && cell.empty()))
                    return "row " + std::to_string(i + 1) + " has \"" + cell.substr(0, 20) + "\" as \"" +
                           column + "\", not a whole number";
            }
    }
    return std::string();
}
} // namespace GameData
