#pragma once
// ZN.ZNStringParser: the table text format of every data table. A table is
// tab-separated text: LF between lines (a CR anywhere is dropped from its
// cell), TAB between cells, no quoting and no escaping, a header line of
// column names, then one row per non-empty line. Rows are hash tables from
// column name to cell text; cells are matched to columns by position (a
// short row lacks the last columns, surplus cells are dropped, a repeated
// column name keeps its leftmost cell). The value parsers read single cells
// and write their output only on success.
#include "Platform/Nabrix/Corlib/Dictionary.h"
#include "Platform/Nabrix/Corlib/List.h"

#include <string>

namespace ZN
{
using Row = System::Collections::Hashtable;
using RowList = System::Collections::Generic::List<System::Collections::Hashtable*>;
using TextList = System::Collections::Generic::List<System::String*>;

struct ZNStringParser : System::Object
{
    NABRIX_CLASS_BODY(ZNStringParser);

    // Larger tables are refused with a logged error. Every cell costs a
    // string and a hash entry, every row a hash table: the cells and the
    // text are bounded as well as the dimensions, so a table of many short
    // rows cannot take seconds and gigabytes to read.
    static constexpr size_t kMaxTableColumns = 4096;
    static constexpr size_t kMaxTableRows = 1000000;
    static constexpr size_t kMaxTableCells = 262144;
    static constexpr size_t kMaxTableTextLength = 8u << 20; // UTF-16 units

    // With a first-column key, every line before the first one that begins
    // with the key is skipped. False (and an empty list) when the text has no
    // non-empty line, or more columns or rows than the limits above.
    static bool ParseCSVToTableList(System::String* csvText, RowList*& csvTableList,
                                    System::String* firstColumnKey);
    static bool ParseCSVToTableList(System::String* csvText, RowList*& csvTableList);
    // As above; a refusal's error names the source (a file name). Native only.
    static bool ParseTableText(System::String* csvText, RowList*& csvTableList,
                               System::String* firstColumnKey, const std::string& source);
    // Columns in the order given, else in the first row's order; no LF after
    // the last row.
    static bool ParseTableListToCSV(RowList* csvTableList, System::String*& csvText, TextList* sortOrderList);
    static bool ParseTableListToCSV(RowList* csvTableList, System::String*& csvText);

    static bool ParseToInt(int32_t& outValue, System::Object* inValue);
    static bool ParseToFloat(float& outValue, System::Object* inValue);
    static bool ParseToDouble(double& outValue, System::Object* inValue);
    static bool ParseToBool(bool& outValue, System::Object* inValue);
    static bool ParseToString(System::String*& outValue, System::Object* inValue);
    static bool IsCompareString(System::Object* inValue, System::String* checkString);
    static bool IsCompareString(System::Object* inValue, System::String* checkString,
                                System::String*& outValue);

    static System::String* ParseEncryptSpecialCharacters(System::String* text);
    static System::String* ParseDecryptSpecialCharacters(System::String* text);
};

// A row's cell by column name, null when the row has none.
System::Object* Cell(Row* row, const char* column);
// The cell's text (UTF-8), empty when the cell is null.
std::string CellText(Row* row, const char* column);
// The cell's text (UTF-8), empty when the row or the cell is null.
std::string CellTextOrEmpty(Row* row, const char* column);
} // namespace ZN
