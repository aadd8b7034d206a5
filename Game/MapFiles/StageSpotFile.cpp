/*
 * Reads the stage-spot XML document: its episode, its grid size and its spots. Each of the three
 * public readers parses the whole text again into a document of its own, checks the root name and
 * takes out its elements as text, so none depends on another having run. Bad content ends in
 * Refuse, which raises a FormatException naming the place. ReadStageSpots hands over each spot as
 * soon as it is read, so an error in the third spot comes after the callback has already received
 * two.
 */
#include "Game/MapFiles/StageSpotFile.h"

#include "Game/MapFiles/DecimalText.h"
#include "Game/MapFiles/MapFileText.h"

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "Game/MapFiles/XmlText.h"
#include "Game/ZN/ZNText.h"
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace
{
using MapFileText::U;

using System::String;

// All the element's descendant text in document order (no recursion: a
// deeply nested document must not exhaust the stack).
using GameMapFiles::InnerText;

// Being noreturn lets callers use a value right after the check that guards it, as IntOf does with
// *value.
[[noreturn]] void Refuse(const std::string& what)
{
    nabrix::Throw<System::FormatException>(ZN::Str(what));
}

// The parsed editor document, or a FormatException.
void ParseDocument(String* text, pugi::xml_document& doc)
{
    // Null raises a null reference error, not a FormatException, and does so before the text is
    // converted.
    if (text == nullptr)
        nabrix::RaiseNullReference();
    std::string utf8 = U(text);
    // The limit counts UTF-8 bytes, not characters, so text with many non-ASCII characters reaches
    // it sooner.
    if (utf8.size() > (size_t)GameMapFiles::kMaxStageSpotFileBytes)
        Refuse("stage-spot document: the text is over 1 MiB");
    // load_buffer parses a private copy, so the document stays valid after utf8 is destroyed on
    // return. Naming the encoding keeps pugixml from guessing it.
    pugi::xml_parse_result parsed =
        doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        Refuse(std::string("stage-spot document: the text is not XML (") + parsed.description() + ")");
}

// Takes the first child of that name; later duplicates are ignored. The root name is compared by
// content through string_view, since comparing two char pointers would compare addresses.
pugi::xml_node Select(pugi::xml_node root, const char* rootName, const char* name)
{
    if (std::string_view(root.name()) != rootName)
        Refuse(std::string("stage-spot document: the root element is not ") + rootName);
    pugi::xml_node node = root.child(name);
    if (!node)
        Refuse(std::string("stage-spot document: ") + rootName + "/" + name + ": the element is missing");
    return node;
}

// Int32.Parse: white space around an optional sign and decimal digits.
using GameMapFiles::ParseInt32;

int32_t IntOf(const std::string& text, const std::string& where)
{
    auto value = ParseInt32(text);
    if (!value)
        Refuse("stage-spot document: " + where + ": \"" + text + "\" is not a decimal integer");
    return *value;
}

// "a,b" split at "," with both parts read as integers (more parts ignored).
std::pair<int32_t, int32_t> PairOf(const std::string& text, const std::string& where)
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        Refuse("stage-spot document: " + where + ": \"" + text + "\" is not two numbers joined by \",\"");
    // For "3,4,5" the commas are at 1 and 3, so the parts are "3" and "4". Without a second comma
    // the second part runs to the end of the text.
    const size_t next = text.find(',', comma + 1);
    return {IntOf(text.substr(0, comma), where),
            IntOf(text.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1),
                  where)};
}
} // namespace

namespace GameMapFiles
{
std::string ReadStageSpotEpisode(String* text)
{
    pugi::xml_document doc;
    ParseDocument(text, doc);
    // The episode is returned as text, with no check that it is a number.
    return InnerText(Select(doc.document_element(), "stageSpotData", "episodeID"));
}

std::pair<int32_t, int32_t> ReadStageSpotSize(String* text)
{
    pugi::xml_document doc;
    ParseDocument(text, doc);
    auto [x, y] = PairOf(InnerText(Select(doc.document_element(), "stageSpotData", "stageSize")),
                         "stageSpotData/stageSize");
    // Both limits are included: "128,1" passes and "0,5" is refused.
    if (x < 1 || x > 128 || y < 1 || y > 128)
        Refuse("stage-spot document: stageSpotData/stageSize: the grid must be 1 to 128 tiles a side");
    return {x, y};
}

void ReadStageSpots(String* text, const std::function<void(const StageSpotFields&)>& each)
{
    pugi::xml_document doc;
    ParseDocument(text, doc);
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "stageSpotData")
        Refuse("stage-spot document: the root element is not stageSpotData");
    // Counting first means that a document with too many spots is refused before the callback has
    // run even once.
    size_t count = 0;
    for (pugi::xml_node e : root.children("stageSpot"))
        (void)e, ++count;
    if (count > (size_t)kMaxStageSpotsPerFile)
        Refuse("stage-spot document: more than 256 stage spots");
    int index = 0;
    for (pugi::xml_node e : root.children("stageSpot"))
    {
        // Counts from 1, so an error in the second spot reads
        // "stageSpotData/stageSpot[2]/stageType".
        ++index;
        const std::string where = "stageSpotData/stageSpot[" + std::to_string(index) + "]/";
        // Refuses a missing element, but one that is present without text passes here.
        auto child = [&](const char* name)
        {
            pugi::xml_node node = e.child(name);
            if (!node)
                Refuse("stage-spot document: " + where + name + ": the element is missing");
            return InnerText(node);
        };
        StageSpotFields fields;
        fields.spotID = child("stageSpotID");
        auto [x, y] = PairOf(child("stagePosition"), where + "stagePosition");
        fields.x = x;
        fields.y = y;
        fields.type = child("stageType");
        fields.stageID = child("stageID");
        fields.prerequisiteType = child("stagePrerequisiteType");
        fields.prerequisiteValue = IntOf(child("stagePrerequisiteValue"), where + "stagePrerequisiteValue");
        // The callback gets a reference to a local that ends with this pass of the loop, so it
        // must copy whatever it keeps.
        each(fields);
    }
}
} // namespace GameMapFiles
