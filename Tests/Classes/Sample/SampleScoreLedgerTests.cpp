// The second level's score ledger through the built player: the XML board
// it builds from its stored runs, saved under the saves and read back, its
// leader, the last player's entry edited, the board through a memory stream
// (after a byte-order mark), the board's notes (a comment, a verbatim note,
// a penalty), its line in each format the level lists (widths, currency,
// exponents, percentages, padded and hexadecimal integers of each size,
// not-a-number and the infinities, general and round-trip forms, escaped
// braces), the formats it cannot read named, and the edits the document
// refuses, each a caught exception logged by its message; and a ledger an earlier start left there, read
// into the board when it is one and named with what in it could not be
// read when it is damaged (the level plays on either way).
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Two taps on the sample's button load the second level during frame 10;
// the ledger keeps its board 20 frames after the level starts.
PlayerFrame RunTheLedger(const char* name, const std::function<void(const std::string&)>& leave = {})
{
    PlayerFolder folder(name, VELMO_PLAYER_PATH);
    EXPECT_TRUE(folder.Ready());
    EXPECT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::string user = folder.DataFolder() + "/../user";
    std::filesystem::create_directories(user + "/Documents");
    if (leave)
        leave(user + "/Documents/ledger.xml");
    ScopedEnvironment userData("VELMO_USER_DATA", user.c_str());
    const std::string replay = folder.DataFolder() + "/../taps.replay";
    std::ofstream out(replay);
    out << "5 down 0 333 310\n5 up 0 333 310\n10 down 0 333 310\n10 up 0 333 310\n";
    out.close();
    PlayerFrame frame =
        folder.RunForFrame({"-scene", "Sample", "-frames", "40", "-replay", replay, "-verbose"});
    EXPECT_FALSE(std::filesystem::is_regular_file(user + "/Documents/ledger.xml"))
        << "the ledger's file stayed";
    EXPECT_FALSE(std::filesystem::exists(user + "/Documents/ledger.xml.bak"))
        << "the board kept aside stayed";
    return frame;
}

std::vector<std::string> LedgerLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ledger ", 0) == 0)
            lines.push_back(line);
    return lines;
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

const char* const kBoard =
    "<board level=\"second\"><entry player=\"Ada\" stars=\"3\" cleared=\"true\"> 9120 </entry>"
    "<entry player=\"Rook\" stars=\"1\" cleared=\"false\"> 4300 </entry>";
} // namespace

// A first start: the board from the level's three runs, everything it
// reads back and edits, and each refusal with the document's own message.
TEST(SampleScoreLedgerTest, TheLedgerBuildsEditsAndRefusesAsTheDocumentSays)
{
    const PlayerFrame frame = RunTheLedger("velmo-sample-ledger");
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    const std::string velmo = "<entry player=\"Velmo\" stars=\"3\" cleared=\"true\">9400</entry>";
    const std::vector<std::string> expected = {
        std::string("ledger made ") + kBoard +
            "<entry player=\"Velmo\" stars=\"2\" cleared=\"false\"> 8750 </entry></board> at frame 32",
        "ledger read back 3 entries of board 'second', first Ada, last Velmo, the first's parent board, the "
        "board's parent #document at frame 32",
        "ledger leader Ada 9,120 (cleared), 1 of 3 cleared at frame 32",
        "ledger Velmo now " + velmo +
            " (its stars stars=\"3\", its text a #text, the old one ' 8750 ' kept aside) at frame 32",
        "ledger entries " + std::string(kBoard).substr(std::string(kBoard).find("<entry")) + velmo +
            " at frame 32",
        "ledger through memory: 223 bytes, read 6 '<board', 2 cleared, the stream at 223 at frame 32",
        "ledger notes by the second level (an attribute): #comment (a comment) ' read by the board ', note "
        "(an "
        "element) 'Ada <3 stars>' in a #cdata-section (text kept verbatim), note (an element) 'Rook: -120' "
        "in a "
        "#text (text); the first note's value null, a penalty of -120, in all 'Ada <3 stars>Rook: -120', no "
        "entry at frame 32",
        "ledger line '{0,-6}|{1,8:N0}|{2:E2}|{11:e3}': Ada   |   9,120|1.25E+003|1.230e-004 at "
        "frame 32",
        "ledger line '{2:C} won, {2:C0} paid, {3:P1} shared': ¤1,250.50 won, ¤1,251 paid, 12.5 % "
        "shared at frame 32",
        "ledger line '{4:D3}. {5:X4} {6:D15} {6:N0} {7}': -003. 0003 001234567890123 "
        "1,234,567,890,123 * at frame 32",
        "ledger line '{8} {9} {10} {8:F1} {10:N2}': NaN Infinity -Infinity NaN -Infinity at frame "
        "32",
        "ledger line '{1:G3} {2:G} {3:R} {11:G2}': 9.12E+03 1250.5 0.125 0.00012 at frame 32",
        "ledger cannot use the line format '{0': Input string was not in a correct format. at frame "
        "32",
        "ledger cannot use the line format '{12}': Index (zero based) must be greater than or equal "
        "to zero and less than the size of the argument list. at frame 32",
        "ledger cannot use the line format '{1:Q}': Format specifier was invalid. at frame 32",
        "ledger cannot use the line format '} {0}': Input string was not in a correct format. at "
        "frame 32",
        "ledger cannot use the line format '{0,x}': Input string was not in a correct format. at "
        "frame 32",
        "ledger cannot use the line format '{a}': Input string was not in a correct format. at "
        "frame 32",
        "ledger line '{{{0}}}': {Ada} at frame 32",
        "ledger refuses a cut board: Start-end tags mismatch (at offset 13). at frame 32",
        "ledger refuses two boards: There are multiple root elements. at frame 32",
        "ledger refuses no board: Root element is missing. at frame 32",
        "ledger refuses a name with a blank: Invalid name character in 'high score'. at frame 32",
        "ledger refuses an attribute name with a quote: Invalid name character in 'o'clock'. at frame 32",
        "ledger refuses an entry of another ledger: The node to be inserted is from a different document "
        "context. at frame 32",
        "ledger refuses a second board: This document already has a 'DocumentElement' node. at frame 32",
        "ledger refuses the board inside itself: The new child element is an ancestor of the parent node. at "
        "frame 32",
        "ledger refuses an entry under a score: The current node cannot contain other nodes. at frame 32",
        "ledger refuses a value on the board: Cannot set a value on node type 'board'. at frame 32",
        "ledger refuses text on the ledger: The 'InnerText' of a 'Document' node is read-only. at frame 32",
        "ledger refuses a score of words: Input string was not in a correct format. at frame 32",
        "ledger refuses a score past the counter: Value was either too large or too small for an Int32. at "
        "frame 32",
        "ledger refuses a clear of maybe: The string 'maybe' is not a valid Boolean value. at frame 32",
        "ledger refuses a broken query: 'entry[' is not a valid node-set expression: Unrecognized node test "
        "at "
        "frame 32",
        "ledger refuses a ledger that is not there: Could not find a part of the path "
        "\"/nonexistent/ledger.xml\". at frame 32",
        "ledger refuses a ledger read from a folder: Access to the path \"/\" is denied. at frame 32",
        "ledger refuses a ledger of no name: Empty path name is not legal. at frame 32",
        "ledger refuses a stream before its start: Position is out of range. at frame 32",
        "ledger refuses a read past the buffer: Offset and length were out of bounds for the array. at frame "
        "32",
        "ledger kept aside as ledger.xml.bak; another board moved onto it refused (Cannot create a file when "
        "that file already exists.), taken when told to overwrite; the board no longer there refused (Could "
        "not find file \"<saves>/ledger.xml\") at frame 32",
        "ledger file removed at frame 32",
    };
    EXPECT_EQ(LedgerLines(frame.output), expected) << frame.output;
}

// The ledger's settings through the XML serializer: written with the
// version as an attribute, one element a value (a float's infinity as INF,
// the order and the look by name, whatever the enum's width; a period no
// name has is its number), the top scores as a list of int items, each rival an
// element of its own, the column an element with its own attribute, the
// other columns, the widths, ratios, best times, played days and tags each
// a list element of items named by their kind (a tag's markup escaped),
// the motto (none) and the opened count (not kept) left out; read back the
// same but for those two. No settings are written as a nil root and read
// back as none. A text of a few values (a padded number, a plus sign, a 0
// for false, the infinities and NaN as the serializer writes them, an
// empty list, an element it does not know) gives the rest their defaults;
// each text it refuses is named with its cause, and so is a column handed
// to the settings' serializer.
TEST(SampleScoreLedgerTest, TheSettingsGoThroughTheSerializerAndEachBadTextIsNamed)
{
    const PlayerFrame frame = RunTheLedger("velmo-sample-ledger-settings");
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    // clang-format off
    const std::vector<std::string> expected = {
        "settings written: <?xml version=\"1.0\" encoding=\"utf-8\"?><settings version=\"2\"><owner>"
        "Ada</owner><scale>1.25</scale><share>0.125</share><playedMilliseconds>"
        "5400000000</playedMilliseconds><showStars>true</showStars><order>ByStars</order><theme>"
        "Dark</theme><density>Packed</density><mark>Crown</mark><period>Season</period><limit>INF</limit>"
        "<topScores><int>9120</int><int>4300</int></topScores><rival>Rook</rival><rival>Velmo</rival>"
        "<column shown=\"true\"><title>Score</title><width>120</width></column><columns><LedgerColumn "
        "shown=\"true\"><title>Stars</title><width>48.5</width></LedgerColumn><LedgerColumn "
        "shown=\"false\"><title>Player</title><width>200</width></LedgerColumn></columns><widths><float>"
        "0.5</float><float>0.25</float></widths><ratios><double>0.75</double></ratios><bestTimes><long>"
        "61000</long><long>4294967296</long></bestTimes><playedDays><boolean>true</boolean><boolean>"
        "false</boolean><boolean>true</boolean></playedDays><tags><string>weekly</string><string>a &amp; "
        "b &lt;c&gt;</string></tags></settings> at frame 32",
        "settings read back: version 2, owner Ada, scale 1.25, share 0.125, played 5400000000 ms, stars "
        "shown, order ByStars, look Dark Packed Crown, over a Season (90 days), limit Infinity, top "
        "9120+4300, rivals Rook+Velmo, column 'Score' 120 shown, columns Stars 48.5 shown+Player 200 "
        "hidden, widths 0.5+0.25, ratios 0.75, best times 61000+4294967296, days x-x, tags weekly+a & b "
        "<c>, motto none, opened 0 at frame 32",
        "settings of none written: <?xml version=\"1.0\" encoding=\"utf-8\"?><settings xsi:nil=\"true\" "
        "/>, read back none at frame 32",
        "settings take a few values, the rest left out: version 1, owner Kit, scale 2, share NaN, played "
        "60000 ms, stars hidden, order ByScore, look Light Roomy Plain, over a 0 (0 days), limit "
        "-Infinity, top empty, rivals none, column none, columns none, widths none, ratios none, best "
        "times none, days none, tags none, motto none, opened 0 at frame 32",
        "settings refuse another root: <board xmlns=''> was not expected. at frame 32",
        "settings refuse a version in words: There is an error in XML document. (The value 'two' is not "
        "a valid Int32.) at frame 32",
        "settings refuse a count past the counter: There is an error in XML document. (The value "
        "'99999999999999999999' is not a valid Int64.) at frame 32",
        "settings refuse a scale of words: There is an error in XML document. (The value 'wide' is not a "
        "valid number.) at frame 32",
        "settings refuse stars maybe shown: There is an error in XML document. (The value 'maybe' is not "
        "a valid Boolean.) at frame 32",
        "settings refuse an order it does not know: There is an error in XML document. (The value "
        "'ByLuck' is not a valid LedgerOrder.) at frame 32",
        "settings take the look and the period by name: version 0, owner null, scale 0, share 0, played "
        "0 ms, stars hidden, order ByScore, look Light Snug Star, over a Week (7 days), limit 0, top "
        "none, rivals none, column none, columns none, widths none, ratios none, best times none, days "
        "none, tags none, motto none, opened 0 at frame 32",
        "settings refuse a period it does not know: There is an error in XML document. (The value 'Year' "
        "is not a valid LedgerPeriod.) at frame 32",
        "settings refuse a top score of words: There is an error in XML document. (The value 'lots' is "
        "not a valid Int32.) at frame 32",
        "settings refuse a column cut short: There is an error in XML document. (Start-end tags mismatch "
        "(at offset 32).) at frame 32",
        "settings refuse a listed column of words: There is an error in XML document. (The value 'wide' "
        "is not a valid number.) at frame 32",
        "settings refuse a day neither played nor not: There is an error in XML document. (The value "
        "'yes' is not a valid Boolean.) at frame 32",
        "settings refuse to write a column: The type LedgerColumn was not expected. at frame 32",
    };
    // clang-format on
    std::vector<std::string> lines;
    std::istringstream in(frame.output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("settings ", 0) == 0)
            lines.push_back(line);
    EXPECT_EQ(lines, expected) << frame.output;
}

// The board's season in dates: 90 days from the first of December 2027
// close on the leap day of 2028 at the same time of day, and the same
// days back less four tenths of a second come a second before it opened
// (a date shows whole seconds); the first and the last day a date can
// name; each date it refuses named by the runtime's words, a parameter
// by the sentence for any parameter out of range.
TEST(SampleScoreLedgerTest, TheSeasonRunsItsDaysOverTheLeapDayAndEachBadDateIsNamed)
{
    const PlayerFrame frame = RunTheLedger("velmo-sample-ledger-season");
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    const std::string range = "Specified argument was out of the range of valid values.";
    const std::vector<std::string> expected = {
        "season opens 2027-12-01 18:30:05, closes 2028-02-29 18:30:05 after 90 days, back again 2027-12-01 "
        "18:30:04 (four tenths of a second before it opened) at frame 32",
        "season bounds: 0001-01-01 00:00:00 to 9999-12-31 23:59:59 at frame 32",
        "season refuses a thirteenth month: Year, Month, and Day parameters describe an un-representable "
        "DateTime. at frame 32",
        "season refuses the thirtieth of February: Year, Month, and Day parameters describe an "
        "un-representable DateTime. at frame 32",
        "season refuses a sixty-first minute: Hour, Minute, and Second parameters describe an "
        "un-representable DateTime. at frame 32",
        "season refuses ticks before the first day: " + range + " at frame 32",
        "season refuses a kind of time it has not: Invalid DateTimeKind value. at frame 32",
        "season refuses a season past the last day: " + range + " at frame 32",
        "season refuses a season of ages: " + range + " at frame 32",
    };
    std::vector<std::string> lines;
    std::istringstream in(frame.output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("season ", 0) == 0)
            lines.push_back(line);
    EXPECT_EQ(lines, expected) << frame.output;
}

// A ledger left under the saves: one that reads joins the board (its
// player leads); each damaged one is named with the file and what in it
// failed, and the board starts from the level's runs alone. A folder in
// the file's place cannot be written: the ledger goes on from memory.
TEST(SampleScoreLedgerTest, AnEarlierLedgerJoinsTheBoardAndADamagedOneIsNamed)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::string&)> leave;
        const char* line; // the ledger's line about the earlier file
        const char* leader;
    };
    const std::string fresh = "ledger leader Ada 9,120 (cleared), 1 of 3 cleared at frame 32";
    const Case cases[] = {
        {"a ledger",
         [](const std::string& p)
         { Write(p, "<board><entry player=\"Kit\" stars=\"3\">12000</entry></board>"); },
         "ledger found 1 earlier entries in ledger.xml",
         "ledger leader Kit 12,000 (cleared), 2 of 4 cleared"},
        {"a byte-order mark",
         [](const std::string& p)
         { Write(p, "\xEF\xBB\xBF<board><entry player=\"Kit\" stars=\"3\">12000</entry></board>"); },
         "ledger found 1 earlier entries in ledger.xml",
         "ledger leader Kit 12,000 (cleared), 2 of 4 cleared"},
        {"an empty board", [](const std::string& p) { Write(p, "<board/>"); },
         "ledger found 0 earlier entries in ledger.xml", nullptr},
        {"an empty file", [](const std::string& p) { Write(p, ""); },
         "ledger ignores ledger.xml, the file: Root element is missing.; a new ledger starts", nullptr},
        {"a header alone", [](const std::string& p) { Write(p, "<?xml version=\"1.0\"?>\n"); },
         "ledger ignores ledger.xml, the file: Root element is missing.; a new ledger starts", nullptr},
        {"a cut file", [](const std::string& p) { Write(p, "<board><entry player=\"Kit\">12"); },
         "ledger ignores ledger.xml, the file: Start-end tags mismatch (at offset 28).; a new ledger starts",
         nullptr},
        {"no XML", [](const std::string& p) { Write(p, "not a ledger\n"); },
         "ledger ignores ledger.xml, the file: Root element is missing.; a new ledger starts", nullptr},
        {"binary", [](const std::string& p) { Write(p, std::string("\x00\x01<board>", 9)); },
         "ledger ignores ledger.xml, the file: ", nullptr},
        {"past 1 MiB",
         [](const std::string& p) { Write(p, "<board>" + std::string(1 << 20, ' ') + "</board>"); },
         "ledger ignores ledger.xml, the file: The document is larger than 1048576 bytes.; a new ledger "
         "starts",
         nullptr},
        {"another root", [](const std::string& p) { Write(p, "<scores/>"); },
         "ledger ignores ledger.xml: its root is <scores>, not <board>; a new ledger starts", nullptr},
        {"no player", [](const std::string& p) { Write(p, "<board><entry stars=\"1\">5</entry></board>"); },
         "ledger ignores ledger.xml: entry 1 names no player; a new ledger starts", nullptr},
        {"an empty player",
         [](const std::string& p) { Write(p, "<board><entry player=\"\">5</entry></board>"); },
         "ledger ignores ledger.xml: entry 1 names no player; a new ledger starts", nullptr},
        {"a score of words",
         [](const std::string& p) { Write(p, "<board><entry player=\"Kit\">many</entry></board>"); },
         "ledger ignores ledger.xml, entry 1's score: Input string was not in a correct format.; a new "
         "ledger "
         "starts",
         nullptr},
        {"a score too big",
         [](const std::string& p) { Write(p, "<board><entry player=\"Kit\">3000000000</entry></board>"); },
         "ledger ignores ledger.xml, entry 1's score: Value was either too large or too small for an Int32.; "
         "a "
         "new ledger starts",
         nullptr},
        {"stars of words",
         [](const std::string& p)
         {
             Write(p, "<board><entry player=\"Kit\">5</entry><entry player=\"Jo\" "
                      "stars=\"many\">6</entry></board>");
         },
         "ledger ignores ledger.xml, entry 2's stars: Input string was not in a correct format.; a new "
         "ledger "
         "starts",
         nullptr},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "ledger cannot keep ledger.xml: Is a directory", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = RunTheLedger("velmo-sample-ledger-left", c.leave);
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
        const std::vector<std::string> lines = LedgerLines(frame.output);
        ASSERT_FALSE(lines.empty()) << frame.output;
        const auto found = [&](const std::string& start)
        {
            for (const std::string& line : lines)
                if (line.rfind(start, 0) == 0)
                    return true;
            return false;
        };
        EXPECT_TRUE(found(c.line)) << frame.output;
        EXPECT_TRUE(found(c.leader != nullptr ? std::string(c.leader) : fresh)) << frame.output;
        // The board is kept whatever the earlier file held.
        EXPECT_TRUE(found("ledger through memory: ")) << frame.output;
    }
}
