/*
 * Takes a score board through XML documents, files, text formats, the XML serializer and dates,
 * and logs each outcome, refusals included. Update waits its frames and then runs Keep,
 * KeepSettings and Season once, in that order. Keep reads an earlier file if there is one, builds
 * a new document, saves it and goes on with the copy it read back. The helpers in the unnamed
 * namespaces turn runtime objects and exceptions into log text. Where a refusal is expected it is
 * caught case by case, so one failure costs one line and the next case still runs.
 */
#include "Game/Sample/SampleScoreLedger.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Application.h"
#include "Platform/Nabrix/Corlib/DateTime.h"
#include "Platform/Nabrix/Corlib/Formatting.h"
#include "Platform/Nabrix/Corlib/IO.h"
#include "Platform/Nabrix/Corlib/Xml.h"
#include "Platform/Nabrix/Corlib/XmlSerialization.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using Sample::SampleScoreLedger;
using System::IO::MemoryStream;
using System::Xml::XmlConvert;
using System::Xml::XmlDocument;
using System::Xml::XmlElement;
using System::Xml::XmlNode;
using System::Xml::XmlNodeList;

using System::Xml::Serialization::XmlAttributeAttribute;
using System::Xml::Serialization::XmlElementAttribute;
using System::Xml::Serialization::XmlIgnoreAttribute;
using System::Xml::Serialization::XmlRootAttribute;
using System::Xml::Serialization::XmlSerializer;

NABRIX_DEFINE_ENUM(Sample::LedgerOrder, "Game", "Sample", "LedgerOrder")
{
    b.Value("ByScore", 0);
    b.Value("ByStars", 1);
    b.Value("ByName", 2);
}

NABRIX_DEFINE_ENUM(Sample::LedgerTheme, "Game", "Sample", "LedgerTheme")
{
    b.Value("Light", 0);
    b.Value("Dark", 1);
}

NABRIX_DEFINE_ENUM(Sample::LedgerDensity, "Game", "Sample", "LedgerDensity")
{
    b.Value("Roomy", 0);
    b.Value("Snug", 1);
    b.Value("Packed", 2);
}

NABRIX_DEFINE_ENUM(Sample::LedgerMark, "Game", "Sample", "LedgerMark")
{
    b.Value("Plain", 0);
    b.Value("Star", 1);
    b.Value("Crown", 2);
}

// The values are lengths in days, not a running index: Season multiplies by them and
// SettingsValues prints them, so a new period needs its real number of days.
NABRIX_DEFINE_ENUM(Sample::LedgerPeriod, "Game", "Sample", "LedgerPeriod")
{
    b.Value("Day", 1);
    b.Value("Week", 7);
    b.Value("Season", 90);
}

NABRIX_DEFINE_CLASS(Sample::LedgerColumn, System::Object, "Game", "Sample", "LedgerColumn")
{
    using C = Sample::LedgerColumn;
    b.Constructor<&C::Ctor>();
    b.Field<&C::title>("title");
    b.Field<&C::width>("width");
    // Written as an attribute of the column's element, while title and width become child
    // elements.
    b.Field<&C::shown>("shown").Attribute<XmlAttributeAttribute>();
}

NABRIX_DEFINE_CLASS(Sample::LedgerSettings, System::Object, "Game", "Sample", "LedgerSettings")
{
    using L = Sample::LedgerSettings;
    // Sets the root element's name, which would otherwise follow the class name. The hand-written
    // texts in KeepSettings all rely on "settings", apart from the one that tests another root.
    b.Attribute<XmlRootAttribute>(
        [](System::Object* a)
        { static_cast<XmlRootAttribute*>(a)->elementName = nabrix::StringNewUtf8("settings"); });
    b.Constructor<&L::Ctor>();
    b.Field<&L::version>("version").Attribute<XmlAttributeAttribute>();
    b.Field<&L::owner>("owner");
    b.Field<&L::scale>("scale");
    b.Field<&L::share>("share");
    b.Field<&L::playedMilliseconds>("playedMilliseconds");
    b.Field<&L::showStars>("showStars");
    b.Field<&L::order>("order");
    b.Field<&L::theme>("theme");
    b.Field<&L::density>("density");
    b.Field<&L::mark>("mark");
    b.Field<&L::period>("period");
    b.Field<&L::limit>("limit");
    b.Field<&L::topScores>("topScores");
    // Each rival becomes a <rival> element directly under the root, with no element around the
    // list, unlike topScores, whose items sit inside <topScores>.
    b.Field<&L::rivals>("rivals").Attribute<XmlElementAttribute>(
        [](System::Object* a)
        { static_cast<XmlElementAttribute*>(a)->elementName = nabrix::StringNewUtf8("rival"); });
    b.Field<&L::column>("column");
    b.Field<&L::columns>("columns");
    b.Field<&L::widths>("widths");
    b.Field<&L::ratios>("ratios");
    b.Field<&L::bestTimes>("bestTimes");
    b.Field<&L::playedDays>("playedDays");
    b.Field<&L::tags>("tags");
    b.Field<&L::motto>("motto");
    // Left out of the XML both ways, so a value set here does not survive a round trip.
    b.Field<&L::opened>("opened").Attribute<XmlIgnoreAttribute>();
}

NABRIX_DEFINE_CLASS(SampleScoreLedger, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleScoreLedger")
{
    using S = SampleScoreLedger;
    b.Field<&S::players>("players");
    b.Field<&S::scores>("scores");
    b.Field<&S::stars>("stars");
    b.Field<&S::newScore>("newScore");
    b.Field<&S::fileName>("fileName");
    b.Field<&S::notes>("notes");
    b.Field<&S::lineFormats>("lineFormats");
    b.Field<&S::startAfterFrames>("startAfterFrames");
    // Counts the frames and also serves as the done flag: Update sets it to -1 once the work has
    // begun.
    b.Field<&S::framesWaited>("framesWaited", nabrix::kFieldAttrPrivate);
    b.Method<&S::Update>("Update");
}

namespace
{
System::String* LedgerString(const std::string& text)
{
    return nabrix::StringNewUtf8(text.data(), text.size());
}

// Formats through the runtime, so 12500 reads as "12,500" where the culture groups digits with
// commas. The number is boxed because the format takes objects.
std::string Thousands(int32_t value)
{
    auto* args = nabrix::ArrayOf<System::Object*>::New(1);
    args->Items()[0] = nabrix::BoxResult(value);
    return Sample::LogText(nabrix::StringFormat(LedgerString("{0:N0}"), args));
}

// The first line of the exception's message (the rest may name a parameter).
std::string FirstLine(const nabrix::ManagedException& e)
{
    const std::string text = Sample::LogText(static_cast<System::Exception*>(e.Get())->get_Message());
    // Without a line break find gives npos, and substr then keeps the whole message.
    return text.substr(0, text.find('\n'));
}

const char* NodeKind(System::Xml::XmlNodeType type)
{
    switch (type)
    {
    case System::Xml::XmlNodeType::Element:
        return "an element";
    case System::Xml::XmlNodeType::Attribute:
        return "an attribute";
    case System::Xml::XmlNodeType::Text:
        return "text";
    case System::Xml::XmlNodeType::CDATA:
        return "text kept verbatim";
    case System::Xml::XmlNodeType::Comment:
        return "a comment";
    default:
        return "something else";
    }
}

// Gives the first match in document order, so when a name occurs twice the entry nearer the top of
// the board is the one found. The query looks at direct children of the board.
XmlElement* Entry(XmlNode* board, const std::string& player)
{
    return static_cast<XmlElement*>(board->SelectSingleNode(LedgerString("entry[@player='" + player + "']")));
}
} // namespace

void SampleScoreLedger::Update()
{
    if (framesWaited < 0)
        return;
    // With startAfterFrames at 3, the calls that see 0, 1 and 2 return and the fourth call goes
    // on.
    if (framesWaited++ < startAfterFrames)
        return;
    // Set before the work, not after it: an exception leaving one of the three calls then does not
    // start everything again on the next frame.
    framesWaited = -1;
    Keep();
    KeepSettings();
    Season();
}

namespace
{
// One entry as plain values. The player is held by a Ref because the run outlives the document it
// was read from.
struct EarlierRun
{
    nabrix::Ref<System::String> player;
    int32_t score;
    int32_t stars;
};

// The runs of a ledger an earlier start left under the saves; none (and a
// line naming the file and what in it could not be read) when it is not a
// ledger.
std::vector<EarlierRun> ReadEarlier(System::String* path, const std::string& file)
{
    std::vector<EarlierRun> runs;
    if (!System::IO::File::Exists(path))
        return runs;
    // Names what is being read at the moment. It is changed before each conversion, so the handler
    // below can say, for example, that it was entry 2's score that failed.
    std::string reading = "the file";
    try
    {
        nabrix::Ref<XmlDocument> earlier = nabrix::New<XmlDocument>();
        earlier->Load(path);
        XmlElement* root = earlier->get_DocumentElement();
        const std::string rootName = Sample::LogText(root->get_Name());
        if (rootName != "board")
        {
            Sample::LogAtFrame("ledger ignores " + file + ": its root is <" + rootName +
                               ">, not <board>; a new ledger starts");
            return {};
        }
        // Selects the direct children named entry; other elements under the root are passed over.
        XmlNodeList* entries = root->SelectNodes(LedgerString("entry"));
        for (int32_t i = 0; i < entries->get_Count(); i++)
        {
            auto* entry = static_cast<XmlElement*>(entries->Item(i));
            const std::string which = "entry " + std::to_string(i + 1);
            // The ledger is taken whole or not at all: one entry without a name drops the ones
            // already read as well. A missing attribute and an empty one are treated alike.
            if (!entry->HasAttribute(LedgerString("player")) ||
                entry->GetAttribute(LedgerString("player"))->get_Length() == 0)
            {
                Sample::LogAtFrame("ledger ignores " + file + ": " + which +
                                   " names no player; a new ledger starts");
                return {};
            }
            EarlierRun run;
            run.player = entry->GetAttribute(LedgerString("player"));
            reading = which + "'s score";
            run.score = XmlConvert::ToInt32(entry->get_InnerText());
            reading = which + "'s stars";
            // Stars may be left out and then count as 0, but stars that are present and not a
            // number make the conversion throw and the whole ledger is dropped.
            run.stars = entry->HasAttribute(LedgerString("stars"))
                            ? XmlConvert::ToInt32(entry->GetAttribute(LedgerString("stars")))
                            : 0;
            runs.push_back(run);
        }
    }
    catch (const nabrix::ManagedException& e)
    {
        // Errors from loading the file and from converting a number both end here. The caller gets
        // an empty list, the same as when there is no file.
        Sample::LogAtFrame("ledger ignores " + file + ", " + reading + ": " + FirstLine(e) +
                           "; a new ledger starts");
        return {};
    }
    Sample::LogAtFrame("ledger found " + std::to_string(runs.size()) + " earlier entries in " + file);
    return runs;
}
} // namespace

void SampleScoreLedger::Keep()
{
    nabrix::Ref<System::String> path =
        System::IO::Path::Combine(VelmoEngine::Application::get_persistentDataPath().Get(), fileName.Get());
    const std::string file = Sample::LogText(fileName.Get());
    // Has to come before the save further down, which writes to this same path and replaces what
    // was there.
    const std::vector<EarlierRun> earlierRuns = ReadEarlier(path.Get(), file);

    // The board as the runs make it, those of the earlier ledger after them.
    nabrix::Ref<XmlDocument> made = nabrix::New<XmlDocument>();
    nabrix::Ref<XmlElement> board = made->CreateElement(LedgerString("board"));
    board->SetAttribute(LedgerString("level"), LedgerString("second"));
    made->AppendChild(board.Get());
    // A missing player list counts as no runs; the board then holds just the earlier entries.
    const int32_t runs = players == nullptr ? 0 : players->Length();
    for (int32_t i = 0; i < runs; i++)
    {
        XmlElement* entry = made->CreateElement(LedgerString("entry"));
        entry->SetAttribute(LedgerString("player"), (*players)[i]);
        // The stars and scores lists may be missing or shorter than the players list. With three
        // players and two star counts the third player gets 0.
        const int32_t starCount = stars != nullptr && i < stars->Length() ? (*stars)[i] : 0;
        entry->SetAttribute(LedgerString("stars"), XmlConvert::ToString(starCount));
        // Cleared is derived from the stars, three being a clear. The earlier entries below follow
        // the same rule, so an old file's own cleared mark is not carried over.
        entry->SetAttribute(LedgerString("cleared"), XmlConvert::ToString(starCount == 3));
        // Padded as a hand-edited ledger may be: XmlConvert reads past it.
        const int32_t score = scores != nullptr && i < scores->Length() ? (*scores)[i] : 0;
        entry->AppendChild(
            made->CreateTextNode(LedgerString(" " + Sample::LogText(XmlConvert::ToString(score)) + " ")));
        board->AppendChild(entry);
    }
    // Names are not merged: a player in both the new runs and the earlier ledger gets two entries,
    // the new one first.
    for (const EarlierRun& run : earlierRuns)
    {
        XmlElement* entry = made->CreateElement(LedgerString("entry"));
        entry->SetAttribute(LedgerString("player"), run.player.Get());
        entry->SetAttribute(LedgerString("stars"), XmlConvert::ToString(run.stars));
        entry->SetAttribute(LedgerString("cleared"), XmlConvert::ToString(run.stars == 3));
        entry->AppendChild(made->CreateTextNode(XmlConvert::ToString(run.score)));
        board->AppendChild(entry);
    }
    LogAtFrame("ledger made " + Sample::LogText(made->get_OuterXml()));

    // Saved under the saves and read back as a player's next start does;
    // where it cannot be written the ledger goes on from memory.
    nabrix::Ref<XmlDocument> ledger = nabrix::New<XmlDocument>();
    bool written = false;
    try
    {
        made->Save(path.Get());
        // Set between the save and the load. If the load then fails, the file still exists, and
        // the end of this method still moves it and clears it away.
        written = true;
        ledger->Load(path.Get());
    }
    catch (const nabrix::ManagedException& e)
    {
        LogAtFrame("ledger cannot keep " + file + ": " + FirstLine(e) + "; it goes on from memory");
        // The same document goes through a memory stream instead, so the code below works on a
        // copy that has been read back in either case.
        nabrix::Ref<MemoryStream> copy = nabrix::New<MemoryStream>();
        made->Save(copy.Get());
        // Saving leaves the position at the end of the stream; without going back the load would
        // find nothing to read.
        copy->set_Position(0);
        ledger->Load(copy.Get());
    }
    // From here on the work is done on ledger and its root, kept. The document made stays as it
    // was built and is used again for the second save and for the refusal of a foreign entry.
    nabrix::Ref<XmlElement> kept = ledger->get_DocumentElement();
    nabrix::Ref<XmlNodeList> entries = kept->get_ChildNodes();
    LogAtFrame("ledger read back " + std::to_string(entries->get_Count()) + " entries of " +
               Sample::LogText(kept->get_Name()) + " '" +
               Sample::LogText(kept->GetAttribute(LedgerString("level"))) + "', first " +
               Sample::LogText(
                   static_cast<XmlElement*>(kept->get_FirstChild())->GetAttribute(LedgerString("player"))) +
               ", last " +
               Sample::LogText(
                   static_cast<XmlElement*>(kept->get_LastChild())->GetAttribute(LedgerString("player"))) +
               ", the first's parent " +
               Sample::LogText(kept->get_FirstChild()->get_ParentNode()->get_Name()) +
               ", the board's parent " + Sample::LogText(kept->get_ParentNode()->get_Name()));

    // The leader: the entries walked by their siblings.
    std::string leader;
    // Starting at -1 lets a score of 0 lead. The comparison below is strict, so among equal scores
    // the first entry wins: of 500, 900 and 900 the second entry leads.
    int32_t best = -1;
    bool leaderCleared = false;
    int32_t cleared = 0;
    for (XmlNode* node = kept->get_FirstChild(); node != nullptr; node = node->get_NextSibling())
    {
        auto* entry = static_cast<XmlElement*>(node);
        const int32_t score = XmlConvert::ToInt32(entry->get_InnerText());
        // Reads back the true or false that XmlConvert wrote when the board was built.
        const bool all = XmlConvert::ToBoolean(entry->GetAttribute(LedgerString("cleared")));
        cleared += all ? 1 : 0;
        if (score > best)
        {
            best = score;
            leader = Sample::LogText(entry->GetAttribute(LedgerString("player")));
            leaderCleared = all;
        }
    }
    LogAtFrame("ledger leader " + leader + " " + Thousands(best) + (leaderCleared ? " (cleared)" : "") +
               ", " + std::to_string(cleared) + " of " + std::to_string(entries->get_Count()) + " cleared");

    // The last player's next run: its score text and stars replaced.
    if (runs > 0)
    {
        const std::string last = Sample::LogText((*players)[runs - 1]);
        XmlElement* entry = Entry(kept.Get(), last);
        // Held before the text is replaced, so the log can tell from its parent whether the old
        // node was taken out of the tree or is still in it.
        XmlNode* oldText = entry->get_FirstChild();
        entry->set_InnerText(XmlConvert::ToString(newScore));
        // Selects the attribute as a node of its own. Its value is changed through that node, and
        // the element's outer XML in the log shows the change arriving there.
        XmlNode* starsAttribute = entry->SelectSingleNode(LedgerString("@stars"));
        starsAttribute->set_Value(LedgerString("3"));
        // Three stars mean a clear, so this attribute has to change along with the stars.
        entry->SetAttribute(LedgerString("cleared"), XmlConvert::ToString(true));
        XmlNode* text = entry->get_FirstChild();
        // Adding a zero to the text makes the score ten times as large: a newScore of 4300 is
        // first written as "4300" and then becomes "43000".
        text->set_Value(LedgerString(Sample::LogText(text->get_Value()) + "0"));
        LogAtFrame("ledger " + last + " now " + Sample::LogText(entry->get_OuterXml()) + " (its " +
                   Sample::LogText(starsAttribute->get_Name()) + " " +
                   Sample::LogText(starsAttribute->get_OuterXml()) + ", its text a " +
                   Sample::LogText(text->get_Name()) + ", the old one '" +
                   Sample::LogText(oldText->get_Value()) + "' kept aside" +
                   (oldText->get_ParentNode() == nullptr ? ")" : " in the tree)"));
        LogAtFrame("ledger entries " + Sample::LogText(kept->get_InnerXml()));
    }

    // Through memory, as the ledger goes to the board in one body: UTF-8
    // with its byte-order mark first, which reading skips.
    nabrix::Ref<MemoryStream> out = nabrix::New<MemoryStream>();
    // These are the three bytes of the UTF-8 byte-order mark. They have to be written before the
    // document is saved into the stream.
    auto* mark = nabrix::ArrayOf<uint8_t>::New(3);
    (*mark)[0] = 0xEF;
    (*mark)[1] = 0xBB;
    (*mark)[2] = 0xBF;
    out->Write(mark, 0, 3);
    ledger->Save(out.Get());
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> bytes = out->ToArray();
    nabrix::Ref<MemoryStream> in = nabrix::New<MemoryStream>(bytes.Get());
    auto* head = nabrix::ArrayOf<uint8_t>::New(6);
    // Starts after the three mark bytes, so head receives the first six bytes of the document
    // itself.
    in->set_Position(3);
    const int32_t read = in->Read(head, 0, 6);
    // Back to the very start, so the load meets the mark as a reader of the whole body would.
    in->set_Position(0);
    nabrix::Ref<XmlDocument> sent = nabrix::New<XmlDocument>();
    sent->Load(in.Get());
    // The path starts at the document root and counts the cleared entries, the one changed above
    // among them if there was a run.
    XmlNodeList* full = sent->SelectNodes(LedgerString("/board/entry[@cleared='true']"));
    // The bytes in head have no terminator, so the string is built with the count that Read gave.
    LogAtFrame("ledger through memory: " + std::to_string(out->get_Length()) + " bytes, read " +
               std::to_string(read) + " '" + std::string(reinterpret_cast<const char*>(head->Items()), read) +
               "', " + std::to_string(full->get_Count()) + " cleared, the stream at " +
               std::to_string(in->get_Position()));

    // The board's notes, as the level keeps them: a comment, a note kept
    // verbatim (CDATA) and a penalty.
    if (notes != nullptr && notes->get_Length() > 0)
    {
        nabrix::Ref<XmlDocument> sheet = nabrix::New<XmlDocument>();
        sheet->LoadXml(notes.Get());
        XmlElement* root = sheet->get_DocumentElement();
        std::string kinds;
        for (XmlNode* node = root->get_FirstChild(); node != nullptr; node = node->get_NextSibling())
        {
            kinds += (kinds.empty() ? "" : ", ") + Sample::LogText(node->get_LocalName()) + " (" +
                     NodeKind(node->get_NodeType()) + ")";
            // An element shows its inner text and the kind of its first child, which tells plain
            // text from CDATA. A node without children, such as a comment, shows its own value
            // instead.
            if (node->get_HasChildNodes())
                kinds += " '" + Sample::LogText(node->get_InnerText()) + "' in a " +
                         Sample::LogText(node->get_FirstChild()->get_Name()) + " (" +
                         NodeKind(node->get_FirstChild()->get_NodeType()) + ")";
            else
                kinds += " '" + Sample::LogText(node->get_Value()) + "'";
        }
        // The text of the last note is expected to end in a colon and a number: "late:15" gives 15
        // below. Without a colon find gives npos, adding 1 wraps to 0, and the whole text is
        // converted.
        const std::string last = Sample::LogText(root->get_LastChild()->get_InnerText());
        XmlNode* author = root->SelectSingleNode(LedgerString("@by"));
        // An element has no value of its own in the XML object model, so the value logged for the
        // first note is that of a null string, although the note has inner text. The last lookup
        // asks for an element the notes should lack.
        LogAtFrame("ledger notes by " + Sample::LogText(author->get_InnerText()) + " (" +
                   NodeKind(author->get_NodeType()) + "): " + kinds + "; the first note's value " +
                   Sample::LogText(root->get_Item(LedgerString("note"))->get_Value()) + ", a penalty of " +
                   std::to_string(XmlConvert::ToInt32(LedgerString(last.substr(last.find(':') + 1)))) +
                   ", in all '" + Sample::LogText(sheet->get_InnerText()) + "', no " +
                   (root->get_Item(LedgerString("entry")) == nullptr ? "entry" : "?"));
    }

    // The board's line in each format the level lists for it; a format the
    // runtime cannot read is named and the next one goes on.
    const double noRuns = 0.0;
    // The place in this list is the number a format uses: {0} is the player, {1} the best score,
    // {2} the prize. The names on the left are for the reader, as just the second half of each
    // pair is passed on. The types differ on purpose, so that formats meet signed, unsigned,
    // floating and character values. Dividing by noRuns, which is zero, gives not-a-number and the
    // two infinities.
    const std::pair<const char*, System::Object*> values[] = {
        {"player", (*players)[0]},
        {"best", nabrix::BoxResult(best)},
        {"prize", nabrix::BoxResult(1250.5)},
        {"share", nabrix::BoxResult(0.125f)},
        {"rank", nabrix::BoxResult(int16_t(-3))},
        {"stars", nabrix::BoxResult(uint16_t(3))},
        {"board", nabrix::BoxResult(uint64_t(1234567890123ull))},
        {"mark", nabrix::BoxResult(char16_t(u'*'))},
        {"average", nabrix::BoxResult(noRuns / noRuns)},
        {"ceiling", nabrix::BoxResult(1.0f / float(noRuns))},
        {"floor", nabrix::BoxResult(-1.0 / noRuns)},
        {"tiny", nabrix::BoxResult(0.000123)},
    };
    auto* lineArgs = nabrix::ArrayOf<System::Object*>::New(int32_t(std::size(values)));
    for (size_t i = 0; i < std::size(values); i++)
        lineArgs->Items()[i] = values[i].second;
    // The null test is part of the loop condition, so a level without formats skips the loop.
    for (int32_t i = 0; lineFormats != nullptr && i < lineFormats->Length(); i++)
    {
        const std::string format = Sample::LogText((*lineFormats)[i]);
        // Caught inside the loop, so a format that fails does not stop those after it.
        try
        {
            LogAtFrame("ledger line '" + format +
                       "': " + Sample::LogText(nabrix::StringFormat((*lineFormats)[i], lineArgs)));
        }
        catch (const nabrix::ManagedException& e)
        {
            LogAtFrame("ledger cannot use the line format '" + format + "': " + FirstLine(e));
        }
    }

    // What the ledger refuses, each caught and named.
    const std::pair<const char*, std::function<void()>> refusals[] = {
        {"a cut board", [] { nabrix::New<XmlDocument>()->LoadXml(LedgerString("<board><entry>")); }},
        {"two boards", [] { nabrix::New<XmlDocument>()->LoadXml(LedgerString("<board/><board/>")); }},
        {"no board", [] { nabrix::New<XmlDocument>()->LoadXml(LedgerString("  ")); }},
        {"a name with a blank", [&] { ledger->CreateElement(LedgerString("high score")); }},
        {"an attribute name with a quote", [&] { kept->SetAttribute(LedgerString("o'clock"), nullptr); }},
        {"an entry of another ledger",
         [&] { kept->AppendChild(made->CreateElement(LedgerString("entry"))); }},
        {"a second board", [&] { ledger->AppendChild(ledger->CreateElement(LedgerString("board"))); }},
        {"the board inside itself", [&] { kept->get_FirstChild()->AppendChild(kept.Get()); }},
        {"an entry under a score",
         [&] {
             // The first child of the first entry is its score text, and a text node can have no
             // children.
             kept->get_FirstChild()->get_FirstChild()->AppendChild(
                 ledger->CreateElement(LedgerString("entry")));
         }},
        {"a value on the board", [&] { kept->set_Value(LedgerString("1")); }},
        {"text on the ledger", [&] { ledger->set_InnerText(LedgerString("1")); }},
        {"a score of words", [] { XmlConvert::ToInt32(LedgerString("lots")); }},
        {"a score past the counter", [] { XmlConvert::ToInt32(LedgerString("99999999999")); }},
        {"a clear of maybe", [] { XmlConvert::ToBoolean(LedgerString("maybe")); }},
        {"a broken query", [&] { kept->SelectNodes(LedgerString("entry[")); }},
        {"a ledger that is not there",
         [] { nabrix::New<XmlDocument>()->Load(LedgerString("/nonexistent/ledger.xml")); }},
        {"a ledger read from a folder", [] { System::IO::File::ReadAllBytes(LedgerString("/")); }},
        {"a ledger of no name", [] { System::IO::File::ReadAllBytes(LedgerString("")); }},
        {"a stream before its start", [&] { in->set_Position(-1); }},
        {"a read past the buffer", [&] { in->Read(head, 4, 6); }},
    };
    // The "took" line is reached when a call does not throw, so an accepted case shows up in the
    // log as well. The calls run in the order listed and share ledger, kept, in and head by
    // reference. The last one asks for six bytes from offset 4 of a buffer that holds six.
    for (const auto& [what, call] : refusals)
        try
        {
            call();
            LogAtFrame(std::string("ledger took ") + what);
        }
        catch (const nabrix::ManagedException& e)
        {
            LogAtFrame(std::string("ledger refuses ") + what + ": " + FirstLine(e));
        }

    // The board has the ledger now: the file goes, kept aside first as the
    // season's last board; a move onto a board kept aside is refused unless
    // told to overwrite, and a board no longer there cannot be moved.
    if (!written)
        return;
    using System::IO::File;
    nabrix::Ref<System::String> aside = System::String::Concat(path.Get(), LedgerString(".bak"));
    // Cuts the file name off the end of the path by its length: "/s/board.xml" without "board.xml"
    // leaves "/s/".
    const std::string saves =
        Sample::LogText(path.Get()).substr(0, Sample::LogText(path.Get()).size() - file.size());
    // Shortens an error message for the log and puts "<saves>/" in place of the folder, so the
    // line reads the same wherever the saves are.
    const auto said = [&saves](const nabrix::ManagedException& e)
    {
        std::string text = FirstLine(e);
        // Repeated until the folder is no longer found, since the message of a failed move may
        // name both its source and its target.
        for (size_t at; (at = text.find(saves)) != std::string::npos;)
            text.replace(at, saves.size(), "<saves>/");
        return text;
    };
    // Both keep the word "taken" unless the move they belong to throws.
    std::string onto = "taken", gone = "taken";
    File::Move(path.Get(), aside.Get());
    // The first move left nothing at path. Saving again puts a second board there, so the next
    // move has a source and fails because its target exists.
    made->Save(path.Get());
    try
    {
        File::Move(path.Get(), aside.Get());
    }
    catch (const nabrix::ManagedException& e)
    {
        onto = "refused (" + said(e) + ")";
    }
    // This one replaces the board kept aside and leaves path empty, which is what the next attempt
    // needs to fail for want of a source.
    File::Move(path.Get(), aside.Get(), true);
    try
    {
        File::Move(path.Get(), aside.Get());
    }
    catch (const nabrix::ManagedException& e)
    {
        gone = "refused (" + said(e) + ")";
    }
    LogAtFrame("ledger kept aside as " + file + ".bak; another board moved onto it " + onto +
               ", taken when told to overwrite; the board no longer there " + gone);
    File::Delete(aside.Get());
    // The moves have already taken the file from this path, and deleting a file that is not there
    // raises no error. The line after it checks the result, so the next start finds no earlier
    // ledger from this run.
    System::IO::File::Delete(path.Get());
    LogAtFrame(std::string("ledger file ") + (System::IO::File::Exists(path.Get()) ? "kept" : "removed"));
}

namespace
{
using Sample::LedgerSettings;

// The serializer is built from the runtime type of LedgerSettings. Writing and reading both ask
// here, so they agree on the type.
System::Type* SettingsType()
{
    return static_cast<System::Type*>(nabrix::GetSystemType(LedgerSettings::StaticClass()));
}

// Takes any object, not just settings, so that KeepSettings can also try null and an object of the
// wrong type. What the serializer throws goes on to the caller.
std::string SettingsText(System::Object* settings)
{
    nabrix::Ref<XmlSerializer> serializer = nabrix::New<XmlSerializer>(SettingsType());
    nabrix::Ref<MemoryStream> stream = nabrix::New<MemoryStream>();
    serializer->Serialize(stream.Get(), settings);
    // Remaining gives the bytes from the current position on, and after writing that position is
    // the end.
    stream->set_Position(0);
    int32_t count = 0;
    const uint8_t* bytes = stream->Remaining(count);
    // Copied into a string, because the bytes belong to the stream, which is local to this
    // function.
    return std::string(reinterpret_cast<const char*>(bytes), size_t(count));
}

// The way back from SettingsText. The result is a plain object that callers cast with As, and a
// text that cannot be read leaves here as an exception.
System::Object* ReadSettings(const std::string& text)
{
    nabrix::Ref<XmlSerializer> serializer = nabrix::New<XmlSerializer>(SettingsType());
    nabrix::Ref<MemoryStream> stream = nabrix::New<MemoryStream>();
    stream->WriteBytes(text.data(), text.size());
    stream->set_Position(0);
    return serializer->Deserialize(stream.Get());
}

// The text on one line, as the log shows it: each line break and the
// indent after it gone.
std::string OneLine(const std::string& text)
{
    // The text "<a>", a line break, two blanks and "<b>" comes out as "<a><b>". Blanks that do not
    // follow a line break are kept.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\n')
        {
            out += text[i];
            continue;
        }
        while (i + 1 < text.size() && text[i + 1] == ' ')
            ++i;
    }
    return out;
}

// Spells out the fields for the log, so a written object and one read back can be compared by eye.
// Lists are joined with plus signs: 9120 and 4300 give "9120+4300".
std::string SettingsValues(LedgerSettings* s)
{
    if (s == nullptr)
        return "none";
    std::string top, rivals;
    for (int32_t i = 0; s->topScores.Get() != nullptr && i < s->topScores->Length(); ++i)
        top += (i > 0 ? "+" : "") + std::to_string((*s->topScores)[i]);
    for (int32_t i = 0; s->rivals.Get() != nullptr && i < s->rivals->Length(); ++i)
        rivals += (i > 0 ? "+" : "") + Sample::LogText((*s->rivals)[i]);
    // Goes through the boxed value's own ToString, so numbers appear as the runtime writes them
    // and enum values by their names.
    const auto number = [](System::Object* boxed)
    { return Sample::LogText(nabrix::CallVirtual<&System::Object::ToString>(boxed)); };
    // A list left out reads back as none; an element without items, as empty.
    const auto listed = [](void* list, const std::string& items) {
        // The pointer is tested before the text, because a null list and an empty one both leave
        // the joined text empty.
        return list == nullptr ? std::string("none") : items.empty() ? std::string("empty") : items;
    };
    std::string column = "none";
    if (s->column.Get() != nullptr)
        column = "'" + Sample::LogText(s->column->title) + "' " +
                 number(nabrix::BoxResult(s->column->width)) + (s->column->shown ? " shown" : " hidden");
    std::string columns, widths, ratios, times, days, tags;
    for (int32_t i = 0; s->columns.Get() != nullptr && i < s->columns->Length(); ++i)
    {
        // An item of the list may itself be null and is then shown as none, so the count of items
        // stays visible.
        Sample::LedgerColumn* c = (*s->columns)[i];
        columns += (i > 0 ? "+" : "") +
                   (c != nullptr ? Sample::LogText(c->title) + " " + number(nabrix::BoxResult(c->width)) +
                                       (c->shown ? " shown" : " hidden")
                                 : std::string("none"));
    }
    for (int32_t i = 0; s->widths.Get() != nullptr && i < s->widths->Length(); ++i)
        widths += (i > 0 ? "+" : "") + number(nabrix::BoxResult((*s->widths)[i]));
    for (int32_t i = 0; s->ratios.Get() != nullptr && i < s->ratios->Length(); ++i)
        ratios += (i > 0 ? "+" : "") + number(nabrix::BoxResult((*s->ratios)[i]));
    for (int32_t i = 0; s->bestTimes.Get() != nullptr && i < s->bestTimes->Length(); ++i)
        times += (i > 0 ? "+" : "") + std::to_string((*s->bestTimes)[i]);
    // One character for each day: true, false, true gives "x-x".
    for (int32_t i = 0; s->playedDays.Get() != nullptr && i < s->playedDays->Length(); ++i)
        days += (*s->playedDays)[i] ? "x" : "-";
    for (int32_t i = 0; s->tags.Get() != nullptr && i < s->tags->Length(); ++i)
        tags += (i > 0 ? "+" : "") + Sample::LogText((*s->tags)[i]);
    const std::string lists =
        ", columns " + listed(s->columns.Get(), columns) + ", widths " + listed(s->widths.Get(), widths) +
        ", ratios " + listed(s->ratios.Get(), ratios) + ", best times " + listed(s->bestTimes.Get(), times) +
        ", days " + listed(s->playedDays.Get(), days) + ", tags " + listed(s->tags.Get(), tags);
    return "version " + std::to_string(s->version) + ", owner " + Sample::LogText(s->owner) + ", scale " +
           number(nabrix::BoxResult(s->scale)) + ", share " + number(nabrix::BoxResult(s->share)) +
           ", played " + std::to_string(s->playedMilliseconds) + " ms, stars " +
           (s->showStars ? "shown" : "hidden") + ", order " + number(nabrix::BoxResult(s->order)) +
           ", look " + number(nabrix::BoxResult(s->theme)) + " " + number(nabrix::BoxResult(s->density)) +
           " " + number(nabrix::BoxResult(s->mark)) + ", over a " + number(nabrix::BoxResult(s->period)) +
           " (" + std::to_string(int64_t(s->period)) + " days)" + ", limit " +
           number(nabrix::BoxResult(s->limit)) + ", top " + listed(s->topScores.Get(), top) + ", rivals " +
           listed(s->rivals.Get(), rivals) + ", column " + column + lists + ", motto " +
           (s->motto.Get() != nullptr ? Sample::LogText(s->motto) : "none") + ", opened " +
           std::to_string(s->opened);
}

// The serializer may wrap the real cause in a general error, so the inner exception's message is
// added in brackets. Just one level is followed.
std::string Refusal(const nabrix::ManagedException& e)
{
    auto* error = static_cast<System::Exception*>(e.Get());
    std::string text = Sample::LogText(error->get_Message());
    if (System::Exception* inner = error->get_InnerException())
        text += " (" + Sample::LogText(inner->get_Message()) + ")";
    return text;
}
} // namespace

// The settings through the XML serializer and back; then the settings
// texts it refuses, each named with its cause.
void SampleScoreLedger::KeepSettings()
{
    nabrix::Ref<LedgerSettings> settings = nabrix::New<LedgerSettings>();
    settings->version = 2;
    settings->owner = LedgerString("Ada");
    settings->scale = 1.25f;
    settings->share = 0.125;
    // More than a 32-bit integer can hold (2147483647), so a field or a conversion narrowed to
    // that size would show in the values read back.
    settings->playedMilliseconds = 5400000000;
    settings->showStars = true;
    settings->order = LedgerOrder::ByStars;
    settings->theme = LedgerTheme::Dark;
    settings->density = LedgerDensity::Packed;
    settings->mark = LedgerMark::Crown;
    settings->period = LedgerPeriod::Season;
    // XML writes this as INF, and the first text further down gives the negative form by hand.
    settings->limit = INFINITY;
    settings->topScores = nabrix::ArrayOf<int32_t>::New(2);
    (*settings->topScores)[0] = 9120;
    (*settings->topScores)[1] = 4300;
    settings->rivals = nabrix::ArrayOf<System::String*>::New(2);
    (*settings->rivals)[0] = LedgerString("Rook");
    (*settings->rivals)[1] = LedgerString("Velmo");
    settings->column = nabrix::New<LedgerColumn>();
    settings->column->title = LedgerString("Score");
    settings->column->width = 120;
    settings->column->shown = true;
    settings->columns = nabrix::ArrayOf<LedgerColumn*>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        LedgerColumn* extra = nabrix::New<LedgerColumn>();
        extra->title = LedgerString(i == 0 ? "Stars" : "Player");
        // The first extra column gets a width with a fraction and is shown, the second gets a
        // whole number and is hidden, so both forms pass through the list.
        extra->width = i == 0 ? 48.5f : 200;
        extra->shown = i == 0;
        (*settings->columns)[i] = extra;
    }
    settings->widths = nabrix::ArrayOf<float>::New(2);
    (*settings->widths)[0] = 0.5f;
    (*settings->widths)[1] = 0.25f;
    settings->ratios = nabrix::ArrayOf<double>::New(1);
    (*settings->ratios)[0] = 0.75;
    // The second time, 4294967296, is 2 to the power of 32; cut to 32 bits it would read back as
    // 0.
    settings->bestTimes = nabrix::ArrayOf<int64_t>::New(2);
    (*settings->bestTimes)[0] = 61000;
    (*settings->bestTimes)[1] = 4294967296;
    settings->playedDays = nabrix::ArrayOf<bool>::New(3);
    (*settings->playedDays)[0] = true;
    (*settings->playedDays)[1] = false;
    (*settings->playedDays)[2] = true;
    // The second tag holds characters that XML must escape, so it reads back unchanged only if
    // writing and reading treat them alike.
    settings->tags = nabrix::ArrayOf<System::String*>::New(2);
    (*settings->tags)[0] = LedgerString("weekly");
    (*settings->tags)[1] = LedgerString("a & b <c>");
    // Set so that the two lines can be compared: this 3 is missing from the written text, and the
    // line read back shows what a fresh object holds.
    settings->opened = 3;
    const std::string text = SettingsText(settings.Get());
    LogAtFrame("settings written: " + OneLine(text));
    LogAtFrame("settings read back: " + SettingsValues(nabrix::As<LedgerSettings>(ReadSettings(text))));
    // A null object is written too, and whatever text that gives is read again; a null result is
    // shown as "none".
    LogAtFrame("settings of none written: " + OneLine(SettingsText(nullptr)) + ", read back " +
               SettingsValues(nabrix::As<LedgerSettings>(ReadSettings(SettingsText(nullptr)))));

    // Texts a player or an older build may have left.
    const std::pair<const char*, const char*> texts[] = {
        {"a few values, the rest left out",
         "<settings version=\"1\"><owner>Kit</owner><scale> 2 </scale>"
         "<playedMilliseconds>+60000</playedMilliseconds><showStars>0</showStars>"
         "<limit>-INF</limit><share>NaN</share><topScores/><unknown>7</unknown>"
         "</settings>"},
        {"another root", "<board/>"},
        {"a version in words", "<settings version=\"two\"/>"},
        {"a count past the counter", "<settings><playedMilliseconds>99999999999999999999</playedMilliseconds>"
                                     "</settings>"},
        {"a scale of words", "<settings><scale>wide</scale></settings>"},
        {"stars maybe shown", "<settings><showStars>maybe</showStars></settings>"},
        {"an order it does not know", "<settings><order>ByLuck</order></settings>"},
        {"the look and the period by name",
         "<settings><theme>Light</theme><density>Snug</density><mark>Star</mark>"
         "<period>Week</period></settings>"},
        {"a period it does not know", "<settings><period>Year</period></settings>"},
        {"a top score of words", "<settings><topScores><int>lots</int></topScores></settings>"},
        {"a column cut short", "<settings><column><title>Score</settings>"},
        {"a listed column of words", "<settings><columns><LedgerColumn><width>wide</width></LedgerColumn>"
                                     "</columns></settings>"},
        {"a day neither played nor not",
         "<settings><playedDays><boolean>yes</boolean></playedDays></settings>"},
    };
    // Each text is read on its own, and the log tells whether it was taken or refused. The first
    // one mixes blanks around a number, a plus sign, 0 for false, INF and NaN, an empty list and
    // an unknown element in one reading.
    for (const auto& [what, settingsText] : texts)
    {
        try
        {
            LogAtFrame(std::string("settings take ") + what + ": " +
                       SettingsValues(nabrix::As<LedgerSettings>(ReadSettings(settingsText))));
        }
        catch (const nabrix::ManagedException& e)
        {
            LogAtFrame(std::string("settings refuse ") + what + ": " + Refusal(e));
        }
    }
    // A column is no settings: the serializer of settings does not write it.
    try
    {
        // The text is not used: what matters is whether the call throws. The line after it is
        // reached if the column was written after all.
        SettingsText(settings->column.Get());
        LogAtFrame("settings wrote a column");
    }
    catch (const nabrix::ManagedException& e)
    {
        LogAtFrame("settings refuse to write a column: " + Refusal(e));
    }
}

namespace
{
std::string Day(System::DateTime when)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int(when.get_Year()),
                  int(when.get_Month()), int(when.get_Day()), int(when.get_Hour()), int(when.get_Minute()),
                  int(when.get_Second()));
    return text;
}
} // namespace

// The board's season in dates: it opens on the first of December, runs the
// days its period names (a leap day on the way), and the dates it refuses
// are each named by the runtime.
void SampleScoreLedger::Season()
{
    using System::DateTime;
    using System::DateTimeKind;
    const DateTime opens = DateTime::New(2027, 12, 1, 18, 30, 5, DateTimeKind::Utc);
    // The period's value is its number of days, here 90.
    const double seasonDays = double(int64_t(LedgerPeriod::Season));
    DateTime closes = opens;
    // AddSeconds gives its result back, so it is assigned. Ninety days are 7776000 seconds. From
    // the first of December 2027 they pass 31 days to January and 31 more to February, and the
    // other 28 end on the 29th of February 2028 at the same time of day.
    closes = closes.AddSeconds(seasonDays * 86400.0);
    DateTime back = closes;
    // Goes back the whole season and 0.4 seconds more, to 18:30:04.6 on the opening day, which Day
    // prints as 18:30:04.
    back = back.AddSeconds(-seasonDays * 86400.0 - 0.4);
    LogAtFrame("season opens " + Day(opens) + ", closes " + Day(closes) + " after " +
               std::to_string(int64_t(seasonDays)) + " days, back again " + Day(back) +
               " (four tenths of a second "
               "before it opened)");
    // The two ends of the range: tick 0 is the first moment of year 1, and kMaxTicks falls in the
    // last second of year 9999.
    const DateTime last = DateTime::New(DateTime::kMaxTicks, DateTimeKind::Utc);
    const DateTime first = DateTime::New(0, DateTimeKind::Unspecified);
    LogAtFrame("season bounds: " + Day(first) + " to " + Day(last));
    // Each case has a single thing wrong with it. February 2028 has 29 days, so the 30th is the
    // first day past its end, and the bad minute is tried on the 29th, which is a real date.
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"a thirteenth month", [] { DateTime::New(2027, 13, 1, 0, 0, 0, DateTimeKind::Utc); }},
        {"the thirtieth of February", [] { DateTime::New(2028, 2, 30, 0, 0, 0, DateTimeKind::Utc); }},
        {"a sixty-first minute", [] { DateTime::New(2028, 2, 29, 10, 61, 0, DateTimeKind::Utc); }},
        {"ticks before the first day", [] { DateTime::New(-1, DateTimeKind::Utc); }},
        {"a kind of time it has not", [] { DateTime::New(0, DateTimeKind(5)); }},
        {"a season past the last day",
         [last]
         {
             // A copy is made because the captured date is const inside the lambda. One day past
             // the last date has no ticks to stand for it.
             DateTime end = last;
             end.AddSeconds(86400.0);
         }},
        {"a season of ages",
         [opens]
         {
             // This number of seconds is far beyond what a 64-bit tick count can hold, unlike the
             // case above, which passes the end by one day.
             DateTime from = opens;
             from.AddSeconds(1e300);
         }},
    };
    for (const auto& [what, make] : refused)
    {
        try
        {
            // The dates made here are dropped; just whether the call throws decides which line is
            // logged.
            make();
            LogAtFrame(std::string("season takes ") + what);
        }
        catch (const nabrix::ManagedException& e)
        {
            LogAtFrame(std::string("season refuses ") + what + ": " + FirstLine(e));
        }
    }
}
