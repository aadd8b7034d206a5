// The table text format: rows read from tab-separated text (empty lines,
// CR and CR LF line ends, short and long rows, repeated columns, a first
// column to skip to), rows written back with and without a column order,
// and the single-cell value parsers.
#include "Game/ZN/ZNStringParser.h"
#include "Runtime/Core/Logging.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace TableTextTests
{

namespace
{
using namespace GameTests;
using ZN::RowList;
using ZN::ZNStringParser;

TEST(TableTextTest, RowsAreReadByPositionUnderTheHeaderLine)
{
    // What the cases pin down: LF alone ends a line, so a text with bare CRs is one long header
    // and gives no rows. An empty line is skipped, but one holding just a CR still counts and
    // gives a row whose first cell is empty. A short row leaves its missing columns out, while a
    // trailing tab gives an empty cell. Cells past the header are dropped, and of two columns
    // named "a" the first one's value stays.
    const struct
    {
        const char* text;
        const char* firstColumnKey; // null: the first line is the header
        bool read;
        // The expected rows in flattened form: name=value cells joined by commas and rows joined
        // by " | ", so an empty text means that no row was read.
        const char* rows;
    } cases[] = {
        {"a\tb\nx\ty", nullptr, true, "a=x,b=y"},
        {"a\tb\r\nx\ty\r\n", nullptr, true, "a=x,b=y"},
        {"a\tb\n\n\nx\ty", nullptr, true, "a=x,b=y"},
        {"a\tb\nx", nullptr, true, "a=x"},
        {"a\tb\nx\ty\tz", nullptr, true, "a=x,b=y"},
        {"a\ta\nx\ty", nullptr, true, "a=x"},
        {"a\tb\nx\t", nullptr, true, "a=x,b="},
        {"a\tb\n\tb2", nullptr, true, "a=,b=b2"},
        {"a\tb\r\n\r\nx\ty", nullptr, true, "a= | a=x,b=y"},
        {"a\tb\rx\ty\r", nullptr, true, ""},
        {"a\tb\nx\ty\n1\t2\n", nullptr, true, "a=x,b=y | a=1,b=2"},
        {"a\t\tc\nx\ty\tz", nullptr, true, "a=x,=y,c=z"},
        {"Sheet title\nid\tname\n1\tfoo", "id", true, "id=1,name=foo"},
        {"Sheet title\nnotes\tmore\n1\tfoo", "id", true, ""},
        {"id\tname\nidea\tfoo", "id", true, "id=idea,name=foo"},
        {"a\tb", nullptr, true, ""},
        {"\xED\x95\x9C\tb\n\xEA\xB8\x80\ty", nullptr, true, "\xED\x95\x9C=\xEA\xB8\x80,b=y"},
        {"", nullptr, false, ""},
        {"\n\n", nullptr, false, ""},
    };
    for (const auto& c : cases)
    {
        RowList* rows = nullptr;
        // With a key, the lines before the header are skipped: "Sheet title" is passed over and
        // "id\tname" becomes the header. When no line has the key as its first column, the read
        // still succeeds, with no rows.
        const bool read = c.firstColumnKey
                              ? ZNStringParser::ParseCSVToTableList(S(c.text), rows, S(c.firstColumnKey))
                              : ZNStringParser::ParseCSVToTableList(S(c.text), rows);
        EXPECT_EQ(read, c.read) << c.text;
        // The parser must hand back a list even when it returns false, because callers go on to
        // use the list without a null check.
        ASSERT_NE(rows, nullptr) << c.text;
        EXPECT_EQ(Describe(rows), c.rows) << c.text;
    }
}

// A null text and an empty one share a warning when no key is given; an empty text with a key
// takes another path and another warning.
TEST(TableTextTest, ATextWithoutLinesIsRefusedWithItsWarning)
{
    const struct
    {
        System::String* text;
        const char* key;
        const char* warning;
    } cases[] = {
        {nullptr, nullptr, "ZNStringParser.ParseCSVToHashtable : csvText is null."},
        {S(""), nullptr, "ZNStringParser.ParseCSVToHashtable : csvText is null."},
        {S(""), "id", "ZNStringParser.ParseCSVToHashtable : ???????."},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        RowList* rows = nullptr;
        // Here the three-argument form is called even without a key, so a null key has to behave
        // like the form that takes none.
        EXPECT_FALSE(ZNStringParser::ParseCSVToTableList(c.text, rows, c.key ? S(c.key) : nullptr));
        // Reading the count straight away relies on a refused read still setting rows to an empty
        // list.
        EXPECT_EQ(rows->get_Count(), 0);
        EXPECT_TRUE(log.Contains(std::string("=> ") + c.warning)) << log.Text();
    }
}

// A wide table reads whole up to the column limit; past either limit the
// text is refused with an error before any row is made.
TEST(TableTextTest, TablesPastTheColumnOrRowLimitAreRefused)
{
    // Builds a header line without a line end: header(3) is "c0\tc1\tc2", and the full width of
    // 4096 columns ends in "c4095".
    const auto header = [](size_t columns)
    {
        std::string text;
        for (size_t i = 0; i < columns; ++i)
            text += (i ? "\tc" : "c") + std::to_string(i);
        return text;
    };
    // Each row starts with its newline, so the result can be appended directly to a header. At two
    // characters a row, even 1000001 rows stay far below the text length limit, and it is the row
    // limit that answers.
    const auto tallRows = [](size_t rows)
    {
        std::string text;
        for (size_t i = 0; i < rows; ++i)
            text += "\nx";
        return text;
    };
    // The inputs follow the parser's constants, but the expected messages below spell the numbers
    // out. A changed limit therefore needs new message texts as well.
    const size_t kColumns = ZNStringParser::kMaxTableColumns;
    const size_t kRows = ZNStringParser::kMaxTableRows;
    // Rows of a cell in every column.
    const auto wideRows = [&](size_t rows)
    {
        // One row is a newline, then "v" and 4095 times "\tv", which makes 4096 cells in 8192
        // characters.
        std::string row = "\nv";
        for (size_t i = 1; i < kColumns; ++i)
            row += "\tv";
        std::string text;
        for (size_t i = 0; i < rows; ++i)
            text += row;
        return text;
    };
    {
        std::string text = header(kColumns);
        for (int row = 0; row < 3; ++row)
        {
            // Row and column are both readable from a cell's value, row * 10000 + column, as a
            // column index stays below 10000. A shifted row or column would show up in the number.
            text += "\n";
            for (size_t i = 0; i < kColumns; ++i)
                text += (i ? "\t" : "") + std::to_string(row * 10000 + (int)i);
        }
        RowList* rows = nullptr;
        ASSERT_TRUE(ZNStringParser::ParseCSVToTableList(S(text), rows));
        ASSERT_EQ(rows->get_Count(), 3);
        EXPECT_EQ(rows->get_Item(2)->get_Count(), (int32_t)kColumns);
        // The last column of the third row: 2 * 10000 + 4095 = 24095.
        EXPECT_EQ(Utf8(static_cast<System::String*>(ZN::Cell(rows->get_Item(2), "c4095"))), "24095");
        // Exactly the cell limit is read.
        ASSERT_TRUE(ZNStringParser::ParseCSVToTableList(
            S(header(kColumns) + wideRows(ZNStringParser::kMaxTableCells / kColumns)), rows));
        // 262144 cells over 4096 columns are 64 rows. The variable still held the three rows of
        // the first read, so the count also shows that a read replaces the list and does not add
        // to it.
        EXPECT_EQ(rows->get_Count(), (int32_t)(ZNStringParser::kMaxTableCells / kColumns));
    }
    // Neither the header nor a line skipped before it counts as a row, hence "0 rows" for the
    // titled case. Cells are rows times columns: 65 * 4096 = 266240 is over 262144, although 65
    // and 4096 are each allowed. In the last case "c\n" adds two characters to a line of 8388608,
    // giving the 8388610 of the message.
    const struct
    {
        std::string text;
        const char* error;
    } cases[] = {
        {header(kColumns + 1) + "\n1", "the table has 1 rows and 4097 columns"},
        {"title\n" + header(kColumns + 1), "the table has 0 rows and 4097 columns"},
        {"c" + tallRows(kRows + 1), "the table has 1000001 rows and 1 columns"},
        // Within the dimensions, the cells and the text are bounded too.
        {"c" + tallRows(kRows), "the table has 1000000 rows and 1 columns holding more than 262144 cells"},
        {header(kColumns) + wideRows(ZNStringParser::kMaxTableCells / kColumns + 1),
         "the table has 65 rows and 4096 columns holding more than 262144 cells"},
        {"c\n" + std::string(ZNStringParser::kMaxTableTextLength, 'x'),
         "the table text is 8388610 characters long; at most 8388608 are read"},
    };
    for (const auto& c : cases)
    {
        // A fresh capture for each case keeps the message of one refusal from satisfying the check
        // of the next.
        LogCapture log;
        RowList* rows = nullptr;
        // The case that begins with "title" needs the keyed form: the key "c0" makes its second
        // line the header.
        const bool keyed = c.text.rfind("title", 0) == 0;
        EXPECT_FALSE(keyed ? ZNStringParser::ParseCSVToTableList(S(c.text), rows, S("c0"))
                           : ZNStringParser::ParseCSVToTableList(S(c.text), rows))
            << c.error;
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->get_Count(), 0) << c.error;
        EXPECT_TRUE(log.Contains(c.error)) << log.Text();
    }
}

// Cells go in as listed, which matters to the writer: without a column order, the first row's
// columns become the header in the order they were added.
ZN::Row* MakeRow(std::initializer_list<std::pair<const char*, System::Object*>> cells)
{
    ZN::Row* row = nabrix::New<ZN::Row>();
    for (const auto& cell : cells)
        row->set_Item(S(cell.first), cell.second);
    return row;
}

// Builds the column order argument of the writer; these names become the header and decide which
// cells are written.
ZN::TextList* Order(std::initializer_list<const char*> names)
{
    ZN::TextList* list = nabrix::New<ZN::TextList>();
    for (const char* name : names)
        list->Add(S(name));
    return list;
}

TEST(TableTextTest, RowsAreWrittenInColumnOrderAndReadBack)
{
    RowList* rows = nabrix::New<RowList>();
    rows->Add(MakeRow({{"b", S("y")}, {"a", S("x")}}));
    // Boxed values are written as their text, the number as "-12" and the flags as "True" and
    // "False".
    rows->Add(MakeRow({{"a", nabrix::BoxResult(int32_t(-12))}, {"c", nabrix::BoxResult(true)}}));
    rows->Add(MakeRow({{"b", nabrix::BoxResult(false)}}));

    System::String* text = nullptr;
    ASSERT_TRUE(ZNStringParser::ParseTableListToCSV(rows, text, Order({"a", "b", "c"})));
    // A row gets a cell for each ordered column, empty where it has no value: the first row lacks
    // c and ends in a tab, the second lacks b and shows two tabs in a row. No newline follows the
    // last row.
    EXPECT_EQ(Utf8(text), "a\tb\tc\nx\ty\t\n-12\t\tTrue\n\tFalse\t");

    // Without an order the first row's columns are the header.
    ASSERT_TRUE(ZNStringParser::ParseTableListToCSV(rows, text));
    // The first row was built with b before a, so the header is "b\ta". Column c appears first in
    // the second row and is left out.
    EXPECT_EQ(Utf8(text), "b\ta\ny\tx\n\t-12\nFalse\t");

    // Read back: every written column, as text; a missing value is empty.
    ASSERT_TRUE(ZNStringParser::ParseTableListToCSV(rows, text, Order({"a", "b", "c"})));
    RowList* back = nullptr;
    ASSERT_TRUE(ZNStringParser::ParseCSVToTableList(text, back));
    // The types are gone after the round trip: -12 and True come back as texts, and cells that
    // were absent come back as empty ones.
    EXPECT_EQ(Describe(back), "a=x,b=y,c= | a=-12,b=,c=True | a=,b=False,c=");

    // A one-column row whose cell is empty is written as an empty line,
    // which a read skips: the format cannot hold it.
    RowList* single = nabrix::New<RowList>();
    single->Add(MakeRow({{"a", S("")}}));
    single->Add(MakeRow({{"a", S("1")}}));
    ASSERT_TRUE(ZNStringParser::ParseTableListToCSV(single, text));
    EXPECT_EQ(Utf8(text), "a\n\n1");
    ASSERT_TRUE(ZNStringParser::ParseCSVToTableList(text, back));
    EXPECT_EQ(Describe(back), "a=1");

    // With an order, no rows is the header alone.
    ASSERT_TRUE(ZNStringParser::ParseTableListToCSV(nabrix::New<RowList>(), text, Order({"a", "b"})));
    EXPECT_EQ(Utf8(text), "a\tb");
}

TEST(TableTextTest, WritingNothingWithoutAnOrderIsRefusedAndNoTableIsLogged)
{
    for (RowList* rows : {(RowList*)nullptr, nabrix::New<RowList>()})
    {
        LogCapture log;
        // Starts with a text to show that a refused write replaces it with an empty string. The
        // value parsers do the opposite and leave their output alone.
        System::String* text = S("previous");
        EXPECT_FALSE(ZNStringParser::ParseTableListToCSV(rows, text));
        EXPECT_EQ(Utf8(text), "");
        EXPECT_TRUE(log.Contains("ZNStringParser.ParseTableListToCSV : csvTableList is null or 0."));
    }
    System::String* text = nullptr;
    // A null list is refused even with an order, whereas an empty list with an order is written as
    // its header.
    EXPECT_FALSE(ZNStringParser::ParseTableListToCSV(nullptr, text, Order({"a"})));

    // The writer's log line names the size, never the cells.
    RowList* rows = nabrix::New<RowList>();
    rows->Add(MakeRow({{"userID", S("secret-player-id")}}));
    LogCapture log;
    ASSERT_TRUE(ZNStringParser::ParseTableListToCSV(rows, text));
    EXPECT_TRUE(log.Contains("ZNStringParser.ParseTableToCSV >>> 1 rows, 1 columns")) << log.Text();
    EXPECT_FALSE(log.Contains("secret-player-id"));
}

TEST(TableTextTest, NumbersAreCleanedThenParsedAndFailuresLeaveTheOutput)
{
    // Characters that cannot belong to a number are dropped before parsing, so "x12y" is 12,
    // "1,234" is 1234 and "1e5" is 15, not 100000. Dots and inner minus signs stay: "12.0" is no
    // int, and "1-2" is no number at all. 2147483648 is one more than an int32 holds, so the int
    // parse refuses it while the other two accept it.
    const struct
    {
        System::Object* value;
        bool isInt;
        int32_t asInt;
        bool isFloat;
        double asDouble;
    } cases[] = {
        {S("-12"), true, -12, true, -12.0},
        {S("+7"), true, 7, true, 7.0},
        {S("7.5"), false, 0, true, 7.5},
        {S("12.0"), false, 0, true, 12.0},
        {S("1,234"), true, 1234, true, 1234.0},
        {S("x12y"), true, 12, true, 12.0},
        {S("1e5"), true, 15, true, 15.0},
        {S(" 3 "), true, 3, true, 3.0},
        {S(".5"), false, 0, true, 0.5},
        {S("abc"), false, 0, false, 0},
        {S("1-2"), false, 0, false, 0},
        {S("--1"), false, 0, false, 0},
        {S("1.2.3"), false, 0, false, 0},
        {S("2147483648"), false, 0, true, 2147483648.0},
        {S(""), false, 0, false, 0},
        {nullptr, false, 0, false, 0},
        {nabrix::BoxResult(int32_t(42)), true, 42, true, 42.0},
    };
    for (const auto& c : cases)
    {
        // The label calls ToString through the object's own type, which needs an object, so the
        // null case is named by hand.
        const std::string label =
            c.value ? Utf8(nabrix::CallVirtual<&System::Object::ToString>(c.value)) : "<null>";
        // 99 is no case's result, so finding it afterwards shows that a failed parse did not write
        // to its output.
        int32_t i = 99;
        EXPECT_EQ(ZNStringParser::ParseToInt(i, c.value), c.isInt) << label;
        EXPECT_EQ(i, c.isInt ? c.asInt : 99) << label;
        double d = 99;
        EXPECT_EQ(ZNStringParser::ParseToDouble(d, c.value), c.isFloat) << label;
        EXPECT_EQ(d, c.isFloat ? c.asDouble : 99) << label;
        float f = 99;
        EXPECT_EQ(ZNStringParser::ParseToFloat(f, c.value), c.isFloat) << label;
        EXPECT_EQ(f, c.isFloat ? (float)c.asDouble : 99.0f) << label;
    }
    float huge = 1;
    // A one with fifty zeros is beyond the largest float, about 3.4e38. The parse must fail and
    // must not deliver infinity.
    EXPECT_FALSE(ZNStringParser::ParseToFloat(huge, S("1" + std::string(50, '0'))));
    EXPECT_EQ(huge, 1.0f);
}

TEST(TableTextTest, FlagsTextsAndComparisons)
{
    // The first character alone decides: t or T is true, any other is false, so "tiger" is true
    // while "1" and "yes" are false. An empty text is not parsed.
    const struct
    {
        const char* text;
        bool parsed;
        bool flag;
    } flags[] = {
        {"True", true, true}, {"true", true, true},   {"t", true, true},      {"tiger", true, true},
        {"T", true, true},    {"False", true, false}, {"FALSE", true, false}, {"1", true, false},
        {"yes", true, false}, {"", false, true},      {" true", true, false}}; // a blank first is not "t"
    for (const auto& c : flags)
    {
        // Starts as true, so the empty text's expected flag of true means that the value was left
        // as it was.
        bool value = true;
        EXPECT_EQ(ZNStringParser::ParseToBool(value, S(c.text)), c.parsed) << c.text;
        EXPECT_EQ(value, c.flag) << c.text;
    }
    bool untouched = false;
    EXPECT_FALSE(ZNStringParser::ParseToBool(untouched, nullptr));

    // An empty text counts as no value and keeps the previous one; a boxed number is accepted and
    // converted.
    System::String* text = S("kept");
    EXPECT_FALSE(ZNStringParser::ParseToString(text, S("")));
    EXPECT_EQ(Utf8(text), "kept");
    EXPECT_TRUE(ZNStringParser::ParseToString(text, nabrix::BoxResult(int32_t(5))));
    EXPECT_EQ(Utf8(text), "5");

    System::String* seen = nullptr;
    // The optional third argument receives the compared text. The match is case-sensitive, and an
    // empty or null first text never matches, not even against another empty one.
    EXPECT_TRUE(ZNStringParser::IsCompareString(S("Open"), S("Open"), seen));
    EXPECT_EQ(Utf8(seen), "Open");
    EXPECT_FALSE(ZNStringParser::IsCompareString(S("open"), S("Open")));
    EXPECT_FALSE(ZNStringParser::IsCompareString(S(""), S("")));
    EXPECT_FALSE(ZNStringParser::IsCompareString(nullptr, S("x")));
}

// The game's files read a row's cells through these two; they differ only
// for a missing row, which the stage's art and tip lookups take as empty.
TEST(TableTextTest, ACellsTextIsEmptyWhenMissingAndOnlyTheOrEmptyFormTakesAMissingRow)
{
    auto* row = nabrix::New<System::Collections::Hashtable>();
    row->set_Item(S("name"), S("jack"));
    row->set_Item(S("count"), nabrix::BoxResult(int32_t(3)));
    row->set_Item(S("blank"), S(""));
    // A blank cell and a missing column both read as "", so a caller cannot tell them apart
    // through these two functions. The boxed 3 reads as "3".
    const struct
    {
        const char* column;
        const char* text;
    } cases[] = {{"name", "jack"}, {"count", "3"}, {"blank", ""}, {"missing", ""}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ZN::CellText(row, c.column), c.text) << c.column;
        EXPECT_EQ(ZN::CellTextOrEmpty(row, c.column), c.text) << c.column;
    }
    EXPECT_EQ(Raised([] { ZN::CellText(nullptr, "name"); }), "NullReferenceException");
    EXPECT_EQ(ZN::CellTextOrEmpty(nullptr, "name"), "");
}

TEST(TableTextTest, SpecialCharactersAreSpelledOutAndBack)
{
    // Tab and newline separate cells and rows in the table text, so a cell that contains them must
    // be spelled out to stay in one piece. One tab character becomes two characters, a backslash
    // and a t.
    EXPECT_EQ(Utf8(ZNStringParser::ParseEncryptSpecialCharacters(S("\t\n"))), "\\t\\n");
    EXPECT_EQ(Utf8(ZNStringParser::ParseDecryptSpecialCharacters(S("\\t\\n"))), "\t\n");
    EXPECT_EQ(Utf8(ZNStringParser::ParseEncryptSpecialCharacters(S("a\tb\nc"))), "a\\tb\\nc");
    // Backslashes already there are not escaped.
    EXPECT_EQ(Utf8(ZNStringParser::ParseDecryptSpecialCharacters(
                  ZNStringParser::ParseEncryptSpecialCharacters(S("dir\\tmp")))),
              "dir\tmp");
    // Null is the answer for an empty input as well as for a null one, so a caller must be ready
    // for null even after passing a real string.
    EXPECT_EQ(ZNStringParser::ParseEncryptSpecialCharacters(S("")), nullptr);
    EXPECT_EQ(ZNStringParser::ParseDecryptSpecialCharacters(nullptr), nullptr);
}
} // namespace
} // namespace TableTextTests
