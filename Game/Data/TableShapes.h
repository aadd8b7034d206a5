#pragma once
// What the game reads of each of its tables, by the table's name
// ("UserData", "StageClearData", "LocalText_Eng", ...): its first column and
// the columns its loader reads. A stored table without them is as damaged as
// one whose check fails (the game would take an empty or partial table for
// the player's progress); a downloaded table is held to its loader's row
// shape as well. Native only.
#include "Game/ZN/ZNStringParser.h"

#include <string>
#include <vector>

namespace GameData
{
struct TableShape
{
    // The header's first column; empty for a table the game does not know.
    std::string firstColumn;
    // The columns that must be in the header.
    std::vector<std::string> columns;
    // Rows a downloaded table may have.
    int32_t maxRows = 4096;
    // Columns the game reads as whole numbers: in a downloaded table each
    // cell of `numbers` holds one, each of `numbersOrEmpty` one or nothing.
    std::vector<std::string> numbers;
    std::vector<std::string> numbersOrEmpty;
};

// The shape of a table by its name (without "RV" and ".rvd"); a table the
// game does not know has no first column and no columns.
const TableShape& ShapeOfTable(const std::string& table);

// Empty when `rows` (read with the shape's first column) hold what the game
// reads: at least one row and every column of the shape in some row; the
// reason otherwise.
std::string StoredTableFault(const TableShape& shape, ZN::RowList* rows);

// The stricter check of a downloaded table: the stored table's, at most
// kMaxDownloadedCells cells and maxRows rows, every row holding a key, a
// cell for each column of the shape and whole numbers where the game reads
// them. `shippedRows` is the row count of the shipped copy for tables read
// by row position (languages), else -1. The cell budget is ten times the
// largest shipped table: every table is read at each launch.
constexpr int32_t kMaxDownloadedCells = 16384;
std::string DownloadedTableFault(const TableShape& shape, ZN::RowList* rows, int32_t shippedRows);
} // namespace GameData
