/*
 * Turns the XML text of a stage into the fields and record lists of a StageData. A Reader made for
 * one call parses the text with pugixml, tests the root and the element counts, then takes the
 * single fields and after them the lists in a fixed order. The stage size has to come before the
 * positions, because cells are tested against the width and height it leaves in the reader. A
 * fault found in the text raises a FormatException, and what was filled in before then stays in
 * the stage. An optional sink hears of records and hidden triggers as they are read and can narrow
 * what is accepted.
 */
#include "Game/MapFiles/StageFile.h"

#include "Game/MapFiles/DecimalText.h"
#include "Game/MapFiles/XmlText.h"

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Game/ZN/ZNText.h"

using GameMapFiles::CheckPointData;
using GameMapFiles::CollectionData;
using GameMapFiles::DoorData;
using GameMapFiles::FenceData;
using GameMapFiles::ItemData;
using GameMapFiles::ListOf;
using GameMapFiles::NumberSpaces;
using GameMapFiles::ObstacleData;
using GameMapFiles::ParseDecimalInt32;
using GameMapFiles::SpecialData;
using GameMapFiles::StageData;
using GameMapFiles::StageFile;
using GameMapFiles::StageFileSink;
using GameMapFiles::TileData;
using GameMapFiles::TrapData;
using GameMapFiles::ZombieData;
using System::String;

// Registers the class by hand. The cast picks the overload with three parameters, so the one that
// takes a sink is not registered under "Read".
NABRIX_DEFINE_CLASS(StageFile, System::Object, "Game", "", "StageFile")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<static_cast<void (*)(String*, StageData*, String*)>(&StageFile::Read)>("Read");
}

namespace
{
// The strict form for the halves of a pair; single number elements go through ParseXmlInt, which
// tolerates white space around the digits.
std::optional<int32_t> ParseDecimal(std::string_view text)
{
    return ParseDecimalInt32(text, NumberSpaces::kNone);
}

// The XML integer conversion: a decimal integer with white space around it.
std::optional<int32_t> ParseXmlInt(std::string_view text)
{
    return ParseDecimalInt32(text, NumberSpaces::kXml);
}

// Two decimal integers joined by "," (no spaces).
std::optional<std::pair<int32_t, int32_t>> ParsePair(std::string_view text)
{
    // The split is at the first comma, so "1,2,3" gives "1" and "2,3", and the second half then
    // fails as a number. Text without a comma is no pair at all.
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    auto a = ParseDecimal(text.substr(0, comma));
    auto b = ParseDecimal(text.substr(comma + 1));
    if (!a || !b)
        return std::nullopt;
    return std::make_pair(*a, *b);
}

// The inner text of an element: all its descendant text, in document order.
using GameMapFiles::InnerText;

// Looks at direct children only and takes the first match, so a repeated single element is ignored
// after its first occurrence. No match gives the null node, which tests as false.
pugi::xml_node FirstChildElement(pugi::xml_node parent, const char* name)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && std::string_view(child.name()) == name)
            return child;
    return pugi::xml_node();
}

// Counts direct children only; an element of that name nested deeper is not included, just as
// ForEach would not visit it.
size_t CountChildElements(pugi::xml_node parent, const char* name)
{
    size_t count = 0;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && std::string_view(child.name()) == name)
            ++count;
    return count;
}

String* Text(const std::string& utf8)
{
    return ZN::Str(utf8);
}

// Holds the state of one read. Its methods raise through Fail rather than return a status, so code
// after a check can rely on the value.
class Reader
{
public:
    // A null file name only changes the prefix of the messages, to "stage file". The stage is not
    // tested until Read.
    Reader(StageData* stage, String* fileName, StageFileSink* sink)
        : m_Stage(stage), m_FileName(fileName == nullptr ? std::string("stage file") : ZN::Utf8(fileName)),
          m_Sink(sink)
    {
    }

    void Read(String* xmlText)
    {
        nabrix::Checked(m_Stage);
        std::vector<char> utf8;
        // Null text leaves the buffer empty. It then fails like empty text, since there is no root
        // element to find.
        if (xmlText != nullptr)
        {
            // A UTF-16 unit takes at least one byte in UTF-8, so text too long by this count is
            // too long in bytes as well and need not be converted first.
            if ((int64_t)xmlText->get_Length() > StageFile::kMaxBytes)
                Fail("the text is over 1 MiB");
            nabrix::StringToUtf8(xmlText, utf8);
            utf8.pop_back(); // the terminating zero
        }
        // The byte count can still pass the limit after the first test: 600,000 characters of
        // three bytes each are under it by length but make 1,800,000 bytes.
        if (utf8.size() > (size_t)StageFile::kMaxBytes)
            Fail("the text is over 1 MiB");
        // The document owns the nodes, and the pugi::xml_node values passed around are only
        // handles into it, so none may be kept beyond this call.
        pugi::xml_document doc;
        // The encoding is given outright because the buffer was just made as UTF-8; pugixml then
        // does not guess it from the first bytes or from an encoding named in the XML declaration.
        const pugi::xml_parse_result parsed =
            doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
        // The offset in the message counts bytes of the UTF-8 buffer, which differs from the
        // character position once the text has characters outside ASCII.
        if (!parsed)
            Fail(std::string("the text is not XML (") + parsed.description() + " at byte " +
                 std::to_string(parsed.offset) + ")");
        pugi::xml_node root = doc.document_element();
        if (!root || std::string_view(root.name()) != "stageData")
            Fail("the root element is not stageData", "stageData");
        // Comes before the fields and lists, so an overfull list is refused before a record is
        // made or the sink is told of one.
        CheckCounts(root);

        m_Stage->_stageID = Int(Single(root, "stageID"), "stageData/stageID");
        if (m_Stage->_stageID < 1)
            Fail("the stage number is below 1", "stageData/stageID");
        m_Stage->_episodeID = Int(Single(root, "episodeID"), "stageData/episodeID");
        if (m_Stage->_episodeID < 1 || m_Stage->_episodeID > StageFile::kMaxEpisodeID)
            Fail("the episode number is outside 1 to " + std::to_string(StageFile::kMaxEpisodeID),
                 "stageData/episodeID");
        // A negative count from the sink means no such limit, and so does the lack of a sink. With
        // a count of 4, episode 4 passes and episode 5 is refused.
        if (m_Sink != nullptr && m_Sink->BuildableEpisodes() >= 0 &&
            m_Stage->_episodeID > m_Sink->BuildableEpisodes())
            Fail("the episode " + std::to_string(m_Stage->_episodeID) + " has no background (the game has " +
                     std::to_string(m_Sink->BuildableEpisodes()) + ")",
                 "stageData/episodeID");
        // The size is kept as text for the stage and as numbers for the reader: "10,8" gives a
        // width of 10 and a height of 8. Spaces around the numbers are not accepted here, unlike
        // in stageID.
        const std::string size = InnerText(Single(root, "stageSize"));
        auto sides = ParsePair(size);
        if (!sides || sides->first < 1 || sides->first > StageFile::kMaxSide || sides->second < 1 ||
            sides->second > StageFile::kMaxSide)
            Fail("\"" + size + "\" is not a size of 1 to 128 cells a side", "stageData/stageSize");
        // Must be set before the first call of Cell below; with both still 0, each cell would be
        // refused.
        m_Width = sides->first;
        m_Height = sides->second;
        m_Stage->_stageSize = Text(size);
        m_Stage->_startPos = Text(Cell(InnerText(Single(root, "startPosition")), "stageData/startPosition"));
        m_Stage->_endPos = Text(Cell(InnerText(Single(root, "endPosition")), "stageData/endPosition"));
        // The element has to be there, but its text is not tested and may be empty. The same holds
        // for the art keys, types and directions of the records.
        m_Stage->_playerArtKey = Text(InnerText(Single(root, "playerArtKey")));
        ReadCheckpoints(Single(root, "checkpoint"));

        // The order of these calls is also the order in which the sink sees the kinds of record,
        // after the checkpoints.
        ReadZombies(root);
        ReadObstacles(root);
        ReadFences(root);
        ReadTraps(root);
        ReadDoors(root);
        ReadSpecials(root);
        ReadItems(root);
        ReadTiles(root);
        // The sink is asked last, when the other lists are already filled, so its answer can
        // depend on them. If it declines, the collection elements are not looked at beyond their
        // count.
        if (m_Sink == nullptr || m_Sink->ReadCollections(m_Stage))
            ReadCollections(root);
    }

private:
    // Builds "file: path: reason", or "file: reason" without a path. Being noreturn, it lets
    // callers use an optional or a node straight after the test that calls it.
    [[noreturn]] void Fail(const std::string& what, const std::string& where = std::string())
    {
        std::string message = m_FileName + ": " + (where.empty() ? std::string() : where + ": ") + what;
        nabrix::Throw<System::FormatException>(Text(message));
    }

    // The index counts from 0 and the path from 1, so index 0 of the zombies gives
    // "stageData/zombieData/zombie[1]/position" for the field "position".
    static std::string Where(const char* list, const char* kind, int index, const char* field)
    {
        return std::string("stageData/") + list + "/" + kind + "[" + std::to_string(index + 1) + "]/" + field;
    }

    // Only a missing element is an error here; an empty one is returned, and its reader decides
    // whether empty text is acceptable.
    pugi::xml_node Single(pugi::xml_node root, const char* name)
    {
        pugi::xml_node node = FirstChildElement(root, name);
        if (!node)
            Fail("the element is missing", std::string("stageData/") + name);
        return node;
    }

    int32_t Int(pugi::xml_node node, const std::string& where)
    {
        const std::string text = InnerText(node);
        auto value = ParseXmlInt(text);
        if (!value)
            Fail("\"" + text + "\" is not a decimal integer", where);
        return *value;
    }

    // A cell of the stage grid, returned as written.
    std::string Cell(const std::string& text, const std::string& where)
    {
        // Cells count from 0, so in a 10x8 stage "9,7" is the last cell while "10,0" and "0,8" are
        // refused.
        auto cell = ParsePair(text);
        if (!cell || cell->first < 0 || cell->first >= m_Width || cell->second < 0 ||
            cell->second >= m_Height)
            Fail("\"" + text + "\" is not a cell of the " + std::to_string(m_Width) + "x" +
                     std::to_string(m_Height) + " stage",
                 where);
        return text;
    }

    // Cells joined by "|"; empty text is no cell.
    std::string CellList(const std::string& text, const std::string& where)
    {
        if (text.empty())
            return text;
        size_t start = 0;
        size_t count = 0;
        for (;;)
        {
            // For "1,2|3,4" the first bar is at 3, giving "1,2", and the next start is 4; no
            // further bar is found, so "3,4" is the last part. After a trailing "|" the last part
            // is empty and Cell refuses it, whereas the checkpoint list skips such a part.
            const size_t bar = text.find('|', start);
            const std::string part =
                text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            if (++count > (size_t)StageFile::kMaxElementsPerKind)
                Fail("more than 4096 cells", where);
            Cell(part, where);
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        return text;
    }

    // Each half may be -1 or more, so "-1,3" passes and "-2,3" does not; the two are not compared
    // with each other. "none" has no comma and would fail as a pair, so it is let through before
    // the split, and only where the caller allows it.
    std::string TurnPair(const std::string& text, const std::string& where, bool noneAllowed)
    {
        if (noneAllowed && text == "none")
            return text;
        auto pair = ParsePair(text);
        if (!pair || pair->first < -1 || pair->second < -1)
            Fail("\"" + text + "\" is not a turn pair (open,closed)" + (noneAllowed ? " or none" : ""),
                 where);
        return text;
    }

    // One child by name, as in the record's read order.
    pugi::xml_node Child(pugi::xml_node element, const char* list, const char* kind, int index,
                         const char* name)
    {
        pugi::xml_node node = FirstChildElement(element, name);
        if (!node)
            Fail("the element is missing", Where(list, kind, index, name));
        return node;
    }

    // Adds up all sections of one name, since ForEach reads them all: two zombieData sections of
    // 3000 zombies each make 6000 and are refused. The names must match those given to ForEach, so
    // a new list needs a row here to be limited.
    void CheckCounts(pugi::xml_node root)
    {
        static const char* const kinds[][2] = {
            {"zombieData", "zombie"}, {"obstacleData", "obstacle"}, {"fenceData", "fence"},
            {"trapData", "trap"},     {"doorData", "door"},         {"specialData", "special"},
            {"itemData", "item"},     {"tileData", "tile"},         {"collectionData", "collection"}};
        for (const auto& kind : kinds)
        {
            size_t count = 0;
            for (pugi::xml_node list = root.first_child(); list; list = list.next_sibling())
                if (list.type() == pugi::node_element && std::string_view(list.name()) == kind[0])
                    count += CountChildElements(list, kind[1]);
            if (count > (size_t)StageFile::kMaxElementsPerKind)
                Fail("more than 4096 " + std::string(kind[1]) + " elements",
                     std::string("stageData/") + kind[0]);
        }
    }

    // Every element of one list, in document order (stageData/list/kind).
    template <class F> void ForEach(pugi::xml_node root, const char* list, const char* kind, F&& read)
    {
        // Runs on across sections of the same name. If the first zombieData holds two zombies, the
        // first one of a second section is reported as zombie[3].
        int index = 0;
        for (pugi::xml_node section = root.first_child(); section; section = section.next_sibling())
        {
            // Sections with other names are passed over without an error, so unknown elements
            // under the root do no harm to the read.
            if (section.type() != pugi::node_element || std::string_view(section.name()) != list)
                continue;
            for (pugi::xml_node element = section.first_child(); element; element = element.next_sibling())
                if (element.type() == pugi::node_element && std::string_view(element.name()) == kind)
                    read(element, index++);
        }
    }

    // The sink hears of the record before it joins the list, so during OnRecord the list does not
    // hold it yet. If the sink raises, the record is not added.
    template <class T> void Add(System::Collections::Generic::List<T*>* list, T* record)
    {
        if (m_Sink != nullptr)
            m_Sink->OnRecord(record);
        list->Add(record);
    }

    void ReadCheckpoints(pugi::xml_node checkpoint)
    {
        // The text of the whole checkpoint, art key included, decides below whether there are
        // cells to read, while only the position text is cut into parts.
        const std::string whole = InnerText(checkpoint);
        pugi::xml_node position = FirstChildElement(checkpoint, "position");
        pugi::xml_node artKeyNode = FirstChildElement(checkpoint, "artKey");
        // Both children are required even when the checkpoint turns out to name no cell.
        if (!position)
            Fail("the element is missing", "stageData/checkpoint/position");
        if (!artKeyNode)
            Fail("the element is missing", "stageData/checkpoint/artKey");
        const std::string artKey = InnerText(artKeyNode);
        const std::string cells = InnerText(position);
        std::vector<std::string> parts;
        // A position "2,3|4,5|" gives the parts "2,3", "4,5" and an empty one, which become two
        // records. A single "2,3" takes the second branch. With neither a bar nor a comma there
        // are no parts, so a stage may have no checkpoint.
        if (whole.find('|') != std::string::npos)
        {
            size_t start = 0;
            for (;;)
            {
                const size_t bar = cells.find('|', start);
                parts.push_back(
                    cells.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
                if (bar == std::string::npos)
                    break;
                start = bar + 1;
            }
        }
        else if (whole.find(',') != std::string::npos)
            parts.push_back(cells);
        // CheckCounts does not cover checkpoints, as they are parts of one text and not elements.
        // Empty parts count towards this limit too.
        if (parts.size() > (size_t)StageFile::kMaxElementsPerKind)
            Fail("more than 4096 checkpoints", "stageData/checkpoint/position");
        for (const std::string& part : parts)
        {
            // An empty cell (a trailing "|") is no checkpoint: there is no tile to put it on.
            if (part.empty())
                continue;
            auto* record = nabrix::New<CheckPointData>();
            record->_artKey = Text(artKey);
            record->_position = Text(Cell(part, "stageData/checkpoint/position"));
            Add(m_Stage->_checkpoints.Get(), record);
        }
    }

    void ReadZombies(pugi::xml_node root)
    {
        // Fields are read in a fixed order, so of several missing ones the first in this order is
        // the one reported.
        ForEach(root, "zombieData", "zombie",
                [&](pugi::xml_node e, int i)
                {
                    auto* r = nabrix::New<ZombieData>();
                    auto field = [&](const char* name)
                    { return InnerText(Child(e, "zombieData", "zombie", i, name)); };
                    r->_position =
                        Text(Cell(field("position"), Where("zombieData", "zombie", i, "position")));
                    r->_type = Text(field("type"));
                    r->_direction = Text(field("direction"));
                    r->_rotate = Text(field("rotate"));
                    r->_set = Int(Child(e, "zombieData", "zombie", i, "set"),
                                  Where("zombieData", "zombie", i, "set"));
                    // The element is required but may be empty, which stands for no cells; the
                    // other zombies' spots are "|" lists.
                    r->_bossSpot =
                        Text(CellList(field("bossSpot"), Where("zombieData", "zombie", i, "bossSpot")));
                    r->_artKey = Text(field("artKey"));
                    // The editor writes "trigger" for what the game calls "hidden_trigger".
                    const std::string type = ZN::Utf8(r->_type);
                    // A trigger goes to no list: the sink gets its cell and set number, and
                    // without a sink it is dropped. Its fields have been read and checked by then
                    // like those of any zombie.
                    if (type == "hidden_trigger" || type == "trigger")
                    {
                        // Used below without a test, since Cell accepted this same text when the
                        // position was read.
                        auto cell = ParsePair(ZN::Utf8(r->_position));
                        if (m_Sink != nullptr)
                            m_Sink->OnHiddenTrigger((float)cell->first, (float)cell->second, r->_set);
                        return;
                    }
                    // Set -1 puts the zombie in the list of those present as such; any other
                    // number, 0 included, puts it among the hidden ones.
                    Add(r->_set == -1 ? m_Stage->_zombies.Get() : m_Stage->_hiddens.Get(), r);
                });
    }

    void ReadObstacles(pugi::xml_node root)
    {
        ForEach(root, "obstacleData", "obstacle",
                [&](pugi::xml_node e, int i)
                {
                    auto* r = nabrix::New<ObstacleData>();
                    auto field = [&](const char* name)
                    { return InnerText(Child(e, "obstacleData", "obstacle", i, name)); };
                    r->_artKey = Text(field("artKey"));
                    // The element is called assetName although the field is _name; renaming either
                    // one alone must keep this pairing.
                    r->_name = Text(field("assetName"));
                    const std::string size = field("size");
                    // The bounds are the general limit for a side, not the width and height of
                    // this stage.
                    auto footprint = ParsePair(size);
                    if (!footprint || footprint->first < 1 || footprint->first > StageFile::kMaxSide ||
                        footprint->second < 1 || footprint->second > StageFile::kMaxSide)
                        Fail("\"" + size + "\" is not a size of 1 to 128 cells a side",
                             Where("obstacleData", "obstacle", i, "size"));
                    r->_size = Text(size);
                    r->_position =
                        Text(Cell(field("position"), Where("obstacleData", "obstacle", i, "position")));
                    r->_direction = Text(field("direction"));
                    Add(m_Stage->_obstacles.Get(), r);
                });
    }

    void ReadFences(pugi::xml_node root)
    {
        ForEach(root, "fenceData", "fence",
                [&](pugi::xml_node e, int i)
                {
                    auto* r = nabrix::New<FenceData>();
                    r->_artKey = Text(InnerText(Child(e, "fenceData", "fence", i, "artKey")));
                    r->_position = Text(Cell(InnerText(Child(e, "fenceData", "fence", i, "position")),
                                             Where("fenceData", "fence", i, "position")));
                    // A fence may have several direction children, kept in document order and with
                    // repeats. None at all is no error and leaves the list empty.
                    r->_directions = nabrix::New<ListOf<String*>>();
                    // CheckCounts only sees the elements directly inside a list section, so the
                    // children of a fence need their own limit.
                    if (CountChildElements(e, "direction") > (size_t)StageFile::kMaxElementsPerKind)
                        Fail("more than 4096 directions", Where("fenceData", "fence", i, "direction"));
                    for (pugi::xml_node d = e.first_child(); d; d = d.next_sibling())
                        if (d.type() == pugi::node_element && std::string_view(d.name()) == "direction")
                            r->_directions->Add(Text(InnerText(d)));
                    Add(m_Stage->_fences.Get(), r);
                });
    }

    void ReadTraps(pugi::xml_node root)
    {
        ForEach(root, "trapData", "trap",
                [&](pugi::xml_node e, int i)
                {
                    auto* r = nabrix::New<TrapData>();
                    auto field = [&](const char* name)
                    { return InnerText(Child(e, "trapData", "trap", i, name)); };
                    r->_type = Text(field("type"));
                    r->_position = Text(Cell(field("position"), Where("trapData", "trap", i, "position")));
                    r->_direction = Text(field("direction"));
                    // A trap must have a pair here: "none" is refused, while the doors accept it.
                    r->_turn = Text(TurnPair(field("turn"), Where("trapData", "trap", i, "turn"), false));
                    r->_set =
                        Int(Child(e, "trapData", "trap", i, "set"), Where("trapData", "trap", i, "set"));
                    r->_artKey = Text(field("artKey"));
                    Add(m_Stage->_traps.Get(), r);
                });
    }

    void ReadDoors(pugi::xml_node root)
    {
        ForEach(root, "doorData", "door",
                [&](pugi::xml_node e, int i)
                {
                    auto* r = nabrix::New<DoorData>();
                    auto field = [&](const char* name)
                    { return InnerText(Child(e, "doorData", "door", i, name)); };
                    r->_artKey = Text(field("artKey"));
                    r->_type = Text(field("type"));
                    r->_position = Text(Cell(field("position"), Where("doorData", "door", i, "position")));
                    r->_direction = Text(field("direction"));
                    // The text "none" is stored as it stands, so whoever reads _turn of a door has
                    // to expect it besides a pair.
                    r->_turn = Text(TurnPair(field("turn"), Where("doorData", "door", i, "turn"), true));
                    r->_set =
                        Int(Child(e, "doorData", "door", i, "set"), Where("doorData", "door", i, "set"));
                    Add(m_Stage->_doors.Get(), r);
                });
    }

    void ReadSpecials(pugi::xml_node root)
    {
        ForEach(root, "specialData", "special",
                [&](pugi::xml_node e, int i)
                {
                    auto* r = nabrix::New<SpecialData>();
                    auto field = [&](const char* name)
                    { return InnerText(Child(e, "specialData", "special", i, name)); };
                    r->_type = Text(field("type"));
                    r->_position =
                        Text(Cell(field("position"), Where("specialData", "special", i, "position")));
                    r->_set = Int(Child(e, "specialData", "special", i, "set"),
                                  Where("specialData", "special", i, "set"));
                    r->_artKey = Text(field("artKey"));
                    Add(m_Stage->_specials.Get(), r);
                });
    }

    void ReadItems(pugi::xml_node root)
    {
        ForEach(root, "itemData", "item",
                [&](pugi::xml_node e, int i)
                {
                    auto* r = nabrix::New<ItemData>();
                    auto field = [&](const char* name)
                    { return InnerText(Child(e, "itemData", "item", i, name)); };
                    r->_artKey = Text(field("artKey"));
                    r->_type = Text(field("type"));
                    // The third key comes from the element realItemArtKey and has to be present
                    // for each item, though it may be empty.
                    r->_realItem = Text(field("realItemArtKey"));
                    r->_position = Text(Cell(field("position"), Where("itemData", "item", i, "position")));
                    Add(m_Stage->_items.Get(), r);
                });
    }

    // Cells are not compared between tiles, so two tiles on one cell are both kept, in document
    // order.
    void ReadTiles(pugi::xml_node root)
    {
        ForEach(root, "tileData", "tile",
                [&](pugi::xml_node e, int i)
                {
                    auto* r = nabrix::New<TileData>();
                    auto field = [&](const char* name)
                    { return InnerText(Child(e, "tileData", "tile", i, name)); };
                    r->_artKey = Text(field("artKey"));
                    r->_type = Text(field("type"));
                    r->_position = Text(Cell(field("position"), Where("tileData", "tile", i, "position")));
                    r->_direction = Text(field("direction"));
                    Add(m_Stage->_tiles.Get(), r);
                });
    }

    // Runs only when there is no sink or the sink agreed, so an invalid collection raises no error
    // if the sink declined.
    void ReadCollections(pugi::xml_node root)
    {
        ForEach(root, "collectionData", "collection",
                [&](pugi::xml_node e, int i)
                {
                    auto* r = nabrix::New<CollectionData>();
                    r->_artKey = Text(InnerText(Child(e, "collectionData", "collection", i, "artKey")));
                    r->_position =
                        Text(Cell(InnerText(Child(e, "collectionData", "collection", i, "position")),
                                  Where("collectionData", "collection", i, "position")));
                    Add(m_Stage->_collections.Get(), r);
                });
    }

    StageData* m_Stage;
    std::string m_FileName;
    // May be null; each use tests it first.
    StageFileSink* m_Sink;
    // Zero until stageSize has been read and found in range.
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};
} // namespace

// A new reader for each call, so neither the size nor the file name of one stage carries over to
// the next.
void StageFile::Read(String* xmlText, StageData* stageData, String* fileName, StageFileSink* sink)
{
    Reader(stageData, fileName, sink).Read(xmlText);
}

// Without a sink there is no limit from the backgrounds, hidden triggers are dropped and
// collections are read.
void StageFile::Read(String* xmlText, StageData* stageData, String* fileName)
{
    Read(xmlText, stageData, fileName, nullptr);
}
