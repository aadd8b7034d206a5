/*
 * Reads tab-separated table text into a list of rows, writes such a list back to text, and
 * converts single cells to numbers, booleans and strings. The reading overloads end in
 * ParseTableText, which measures the text before it makes any row and gives the list back empty
 * whenever it returns false. The value parsers take their text from TextOf, and the numeric ones
 * filter it with CleanNumber and check its shape with IsDecimal before converting. The two
 * special-character methods are separate steps for callers, since neither table direction escapes
 * cells.
 */
#include "Game/ZN/ZNStringParser.h"

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using System::String;
using ZN::Row;
using ZN::RowList;
using ZN::Str;
using ZN::TextList;
using ZN::TextOf;
using ZN::View;
using ZN::ZNDebug;
using ZN::ZNStringParser;

NABRIX_DEFINE_CLASS(ZNStringParser, System::Object, "Game", "ZN", "ZNStringParser")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.Method<static_cast<bool (*)(String*, RowList*&, String*)>(&ZNStringParser::ParseCSVToTableList)>(
        "ParseCSVToTableList");
    b.Method<static_cast<bool (*)(String*, RowList*&)>(&ZNStringParser::ParseCSVToTableList)>(
        "ParseCSVToTableList");
    b.Method<static_cast<bool (*)(RowList*, String*&, TextList*)>(&ZNStringParser::ParseTableListToCSV)>(
        "ParseTableListToCSV");
    b.Method<static_cast<bool (*)(RowList*, String*&)>(&ZNStringParser::ParseTableListToCSV)>(
        "ParseTableListToCSV");
    b.Method<&ZNStringParser::ParseToInt>("ParseToInt");
    b.Method<&ZNStringParser::ParseToFloat>("ParseToFloat");
    b.Method<&ZNStringParser::ParseToDouble>("ParseToDouble");
    b.Method<&ZNStringParser::ParseToBool>("ParseToBool");
    b.Method<&ZNStringParser::ParseToString>("ParseToString");
    b.Method<static_cast<bool (*)(System::Object*, String*)>(&ZNStringParser::IsCompareString)>(
        "IsCompareString");
    b.Method<static_cast<bool (*)(System::Object*, String*, String*&)>(&ZNStringParser::IsCompareString)>(
        "IsCompareString");
    b.Method<&ZNStringParser::ParseEncryptSpecialCharacters>("ParseEncryptSpecialCharacters");
    b.Method<&ZNStringParser::ParseDecryptSpecialCharacters>("ParseDecryptSpecialCharacters");
}

System::Object* ZN::Cell(Row* row, const char* column)
{
    return nabrix::Checked(row)->get_Item(Str(column));
}

std::string ZN::CellText(Row* row, const char* column)
{
    System::Object* cell = Cell(row, column);
    return cell != nullptr ? Utf8(TextOf(cell)) : std::string();
}

std::string ZN::CellTextOrEmpty(Row* row, const char* column)
{
    if (row == nullptr)
        return std::string();
    return Utf8(TextOf(row->get_Item(Str(column))));
}

bool ZNStringParser::ParseCSVToTableList(String* csvText, RowList*& csvTableList)
{
    return ParseCSVToTableList(csvText, csvTableList, nullptr);
}

bool ZNStringParser::ParseCSVToTableList(String* csvText, RowList*& csvTableList, String* firstColumnKey)
{
    return ParseTableText(csvText, csvTableList, firstColumnKey, std::string());
}

bool ZNStringParser::ParseTableText(String* csvText, RowList*& csvTableList, String* firstColumnKey,
                                    const std::string& source)
{
    VelmoEngine::Debug::Log(Str("ParseCSVToTableList Called"));
    // The output is replaced at once, so a refusal below leaves an empty list and not the caller's
    // earlier rows.
    csvTableList = nabrix::New<RowList>();
    TextList* keys = nabrix::New<TextList>();
    const std::string who =
        "ZNStringParser.ParseCSVToTableList : " + (source.empty() ? std::string() : source + " : ");

    // A null text becomes an empty view and ends in the no-lines branch below.
    const std::u16string_view text = View(csvText);
    if (text.size() > kMaxTableTextLength)
    {
        VelmoEngine::Debug::LogError(Str(who + "the table text is " + std::to_string(text.size()) +
                                         " characters long; at most " + std::to_string(kMaxTableTextLength) +
                                         " are read."));
        return false;
    }
    // The non-empty lines: runs of characters other than LF.
    std::vector<std::u16string_view> lines;
    // For "a", LF, LF, "b" the ends found are 1, 2 and 4, and the empty middle line is skipped. A
    // line holding just a CR is not empty here; after the header it becomes a row whose first cell
    // is empty.
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty())
    {
        ZNDebug::CoreLogWarning(Str(firstColumnKey == nullptr
                                        ? "ZNStringParser.ParseCSVToHashtable : csvText is null."
                                        : "ZNStringParser.ParseCSVToHashtable : ???????."));
        return false;
    }

    const std::u16string_view key = View(firstColumnKey);
    // Index of the header line. When no line begins with the key it ends at lines.size(): the size
    // checks and the row loop are then skipped, and the result is true with an empty list.
    size_t header = 0;
    if (firstColumnKey != nullptr)
        while (header < lines.size() && lines[header].substr(0, key.size()) != key)
            ++header;
    if (header < lines.size())
    {
        // A table text comes from files and downloads: its size is bounded
        // before any row is made.
        const size_t columns = (size_t)std::count(lines[header].begin(), lines[header].end(), u'\t') + 1;
        const size_t rows = lines.size() - header - 1;
        if (columns > kMaxTableColumns || rows > kMaxTableRows)
        {
            VelmoEngine::Debug::LogError(Str(who + "the table has " + std::to_string(rows) + " rows and " +
                                             std::to_string(columns) + " columns; at most " +
                                             std::to_string(kMaxTableRows) + " rows and " +
                                             std::to_string(kMaxTableColumns) + " columns are read."));
            return false;
        }
        // The cells a row keeps: its own, at most one a column.
        size_t cells = 0;
        // Cells are counted before any is built, and the count stops at the first row that passes
        // the limit. With 3 columns, lines of 2, 5 and 3 cells add 2 + 3 + 3 = 8, as surplus cells
        // will be dropped.
        for (size_t l = header + 1; l < lines.size() && cells <= kMaxTableCells; ++l)
            cells += std::min(columns, (size_t)std::count(lines[l].begin(), lines[l].end(), u'\t') + 1);
        if (cells > kMaxTableCells)
        {
            VelmoEngine::Debug::LogError(Str(who + "the table has " + std::to_string(rows) + " rows and " +
                                             std::to_string(columns) + " columns holding more than " +
                                             std::to_string(kMaxTableCells) + " cells; at most " +
                                             std::to_string(kMaxTableCells) + " cells are read."));
            return false;
        }
    }
    bool headerRead = false;
    std::u16string cell;
    for (size_t l = header; l < lines.size(); ++l)
    {
        const std::u16string_view line = lines[l];
        // The first line through the loop fills keys and has no row; row is used once headerRead
        // is set.
        Row* row = headerRead ? nabrix::New<Row>() : nullptr;
        int32_t column = 0;
        // The loop ends through last, not a length test, so a trailing TAB still yields its final
        // empty cell: "a", TAB gives two cells, matching the TAB count plus one used for the
        // limits.
        for (size_t start = 0;; ++column)
        {
            size_t end = line.find(u'\t', start);
            const bool last = end == std::u16string_view::npos;
            if (last)
                end = line.size();
            // The CR is dropped from header names too, so with CRLF text the last column's name
            // still matches lookups.
            cell.clear();
            for (char16_t c : line.substr(start, end - start))
                if (c != u'\r' && c != u'\n')
                    cell.push_back(c);
            String* value = Str(std::u16string_view(cell));
            // Cells match keys by index. The ContainsKey test keeps Add from meeting a key twice:
            // with columns id, name, name the row 1, a, b stores id = 1 and name = a.
            if (!headerRead)
                keys->Add(value);
            else if (column < keys->get_Count() && !row->ContainsKey(keys->get_Item(column)))
                row->Add(keys->get_Item(column), value);
            if (last)
                break;
            start = end + 1;
        }
        if (headerRead)
            csvTableList->Add(row);
        headerRead = true;
    }
    return true;
}

bool ZNStringParser::ParseTableListToCSV(RowList* csvTableList, String*& csvText)
{
    return ParseTableListToCSV(csvTableList, csvText, nullptr);
}

bool ZNStringParser::ParseTableListToCSV(RowList* csvTableList, String*& csvText, TextList* sortOrderList)
{
    csvText = nabrix::StringEmpty();
    std::vector<String*> columns;
    // Without an order list the columns come from the first row, so an empty table has none and is
    // refused; with one, an empty table yields the header line alone and true.
    if (csvTableList == nullptr || (sortOrderList == nullptr && csvTableList->get_Count() == 0))
    {
        ZNDebug::CoreLogWarning(Str("ZNStringParser.ParseTableListToCSV : csvTableList is null or 0."));
        return false;
    }
    if (sortOrderList != nullptr)
    {
        for (int32_t i = 0; i < sortOrderList->get_Count(); ++i)
            columns.push_back(sortOrderList->get_Item(i));
    }
    else
    {
        // The first row alone decides the columns: a column found just in later rows is not
        // written. Pass an order list when rows differ.
        Row* first = nabrix::Checked(csvTableList->get_Item(0));
        auto* entries = first->_entries.Get();
        for (int32_t i = 0; i < entries->get_Count(); ++i)
            columns.push_back(nabrix::Cast<String>(entries->Keys()[i]));
    }
    std::u16string text;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        if (i > 0)
            text += u'\t';
        text += View(columns[i]);
    }
    // LF goes in front of each row, which leaves none at the end. Cell text is written as it is,
    // so a TAB or LF inside a cell would be read back as a boundary; ParseEncryptSpecialCharacters
    // replaces both beforehand.
    for (int32_t r = 0; r < csvTableList->get_Count(); ++r)
    {
        Row* row = nabrix::Checked(csvTableList->get_Item(r));
        text += u'\n';
        for (size_t i = 0; i < columns.size(); ++i)
        {
            if (i > 0)
                text += u'\t';
            // A row without the column adds an empty cell, so later cells keep their position.
            if (columns[i] != nullptr)
                text += View(TextOf(row->get_Item(columns[i])));
        }
    }
    csvText = Str(std::u16string_view(text));
    // A table may hold the player's own data: the log names its size only.
    VelmoEngine::Debug::Log(Str("ZNStringParser.ParseTableToCSV >>> " +
                                std::to_string(csvTableList->get_Count()) + " rows, " +
                                std::to_string(columns.size()) + " columns"));
    return true;
}

namespace
{
// The value's text with everything but digits, '.', '-' and '+' removed, as
// ASCII; false when the value is missing or its text is empty.
bool CleanNumber(System::Object* inValue, std::string& out)
{
    String* text = TextOf(inValue);
    if (String::IsNullOrEmpty(text))
        return false;
    out.clear();
    // True does not mean a number was found: "abc" leaves out empty, and IsDecimal refuses that.
    // "1,234" becomes "1234".
    for (char16_t c : View(text))
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+')
            out.push_back((char)c);
    return true;
}

// An optional sign, then digits with at most one '.', at least one digit;
// integers take no '.'.
bool IsDecimal(const std::string& s, bool allowPoint)
{
    // A sign counts in first place alone, so "-5" passes and "12-5" is refused; "-", "." and an
    // empty text fail for want of a digit.
    size_t i = s.empty() || (s[0] != '-' && s[0] != '+') ? 0 : 1;
    bool digit = false, point = false;
    for (; i < s.size(); ++i)
    {
        if (s[i] >= '0' && s[i] <= '9')
            digit = true;
        else if (s[i] == '.' && allowPoint && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// value may be written even when the result is false (an infinity after overflow), so callers read
// into a local and copy it on success.
bool ParseDouble(System::Object* inValue, double& value)
{
    std::string s;
    if (!CleanNumber(inValue, s) || !IsDecimal(s, true))
        return false;
    errno = 0;
    value = std::strtod(s.c_str(), nullptr);
    return std::isfinite(value);
}
} // namespace

bool ZNStringParser::ParseToInt(int32_t& outValue, System::Object* inValue)
{
    std::string s;
    if (!CleanNumber(inValue, s) || !IsDecimal(s, false))
        return false;
    // strtoll sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const long long value = std::strtoll(s.c_str(), nullptr, 10);
    // 2147483648 fits long long and is refused by the range test; a number too long even for that
    // is caught by ERANGE.
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return false;
    outValue = (int32_t)value;
    return true;
}

bool ZNStringParser::ParseToFloat(float& outValue, System::Object* inValue)
{
    double value;
    if (!ParseDouble(inValue, value))
        return false;
    // A finite double can still be too large for float, such as a 1 with 39 zeros, which becomes
    // infinity.
    const float single = (float)value;
    if (!std::isfinite(single))
        return false;
    outValue = single;
    return true;
}

bool ZNStringParser::ParseToDouble(double& outValue, System::Object* inValue)
{
    double value;
    if (!ParseDouble(inValue, value))
        return false;
    outValue = value;
    return true;
}

bool ZNStringParser::ParseToBool(bool& outValue, System::Object* inValue)
{
    String* text = TextOf(inValue);
    if (String::IsNullOrEmpty(text))
        return false;
    // The first letter decides. Any other start, "1" included, is a successful false; a missing or
    // empty value returned above and left outValue alone.
    outValue = text->Chars()[0] == u't' || text->Chars()[0] == u'T';
    return true;
}

bool ZNStringParser::ParseToString(String*& outValue, System::Object* inValue)
{
    String* text = TextOf(inValue);
    if (String::IsNullOrEmpty(text))
        return false;
    outValue = text;
    return true;
}

bool ZNStringParser::IsCompareString(System::Object* inValue, String* checkString)
{
    String* ignored = nullptr;
    return IsCompareString(inValue, checkString, ignored);
}

bool ZNStringParser::IsCompareString(System::Object* inValue, String* checkString, String*& outValue)
{
    String* text = TextOf(inValue);
    if (String::IsNullOrEmpty(text))
        return false;
    // Written before the comparison: outValue holds the text even when it differs from checkString
    // and the result is false.
    outValue = text;
    return String::op_Equality(text, checkString);
}

namespace
{
// One pass from the left; replaced text is not scanned again. from must not be empty, or i would
// stop advancing.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from, std::u16string_view to)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();)
    {
        if (text.substr(i, from.size()) == from)
        {
            out += to;
            i += from.size();
        }
        else
            out += text[i++];
    }
    return out;
}
} // namespace

String* ZNStringParser::ParseEncryptSpecialCharacters(String* text)
{
    if (String::IsNullOrEmpty(text))
        return nullptr;
    // A TAB becomes a backslash and a t, an LF a backslash and an n, so the text fits one cell:
    // "a", TAB, "b" grows from 3 units to 4.
    std::u16string out = ReplaceAll(View(text), u"\t", u"\\t");
    return Str(std::u16string_view(ReplaceAll(out, u"\n", u"\\n")));
}

String* ZNStringParser::ParseDecryptSpecialCharacters(String* text)
{
    if (String::IsNullOrEmpty(text))
        return nullptr;
    std::u16string out = ReplaceAll(View(text), u"\\t", u"\t");
    return Str(std::u16string_view(ReplaceAll(out, u"\\n", u"\n")));
}
