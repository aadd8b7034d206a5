/*
 * Object conversion goes through in-memory streams: each direction fills a fresh stream, rewinds
 * it and reads it from the start. Saving a document has a side effect beyond the file, a static
 * flag of the map editor that tells it the work is stored. The art component fills its hash table
 * once on waking, and callers then look rows up in it as string arrays. The info records hold no
 * logic here: their static storage is defined and their fields are registered with attributes for
 * the XML serializer.
 */
#include "Game/Data/XmlHelper.h"

#include "Game/Data/ShippedData.h"
#include "Game/MapFiles/MapEditor.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Platform/Foundation/DurableFile.h"
#include "Platform/Nabrix/Corlib/IO.h"

using GameData::AssetBundleLoader;
using GameData::CSVParser;
using GameData::GateInfo;
using GameData::ItemInfo;
using GameData::LoadShippedTextAsset;
using GameData::MapDataInfo;
using GameData::ObstacleInfo;
using GameData::PlayerInfo;
using GameData::RVGamePlatform;
using GameData::TileInfo;
using GameData::TrapInfo;
using GameData::WallInfo;
using GameData::XmlHelper;
using GameData::ZombieInfo;
using System::String;
using System::Collections::Hashtable;
using System::Xml::Serialization::XmlAttributeAttribute;
using System::Xml::Serialization::XmlElementAttribute;
using System::Xml::Serialization::XmlRootAttribute;
using System::Xml::Serialization::XmlSerializer;

// Gives a captureless lambda that gets the attribute as a plain object and sets its element name.
// The static cast is unchecked, so it may only be passed along with XmlRootAttribute, as every use
// below does.
#define GAME_XML_ROOT(Name)                                                                                  \
    [](System::Object* a) { static_cast<XmlRootAttribute*>(a)->elementName = nabrix::StringNewUtf8(Name); }

namespace
{
System::IO::MemoryStream* NewStream()
{
    return nabrix::New<System::IO::MemoryStream>();
}
} // namespace

NABRIX_DEFINE_CLASS(XmlHelper, System::Object, "Game", "", "XmlHelper")
{
    b.Method<&XmlHelper::SerializeXml>("SerializeXml");
    // The cast picks the two-argument overload; the header also has a template of this name, so a
    // bare address would be ambiguous.
    b.Method<static_cast<System::Object* (*)(String*, System::Type*)>(&XmlHelper::DeserializeXml)>(
        "DeserializeXml");
    b.Method<&XmlHelper::SaveToXml>("SaveToXml");
}

String* XmlHelper::SerializeXml(System::Object* item)
{
    if (item == nullptr)
        nabrix::Throw<System::ArgumentNullException>(ZN::Str("item"));
    // Built from the item's run-time class, not from a declared base type, so a derived object is
    // written with its own mapping. Reading the text back needs that same type passed to
    // DeserializeXml.
    auto* serializer =
        nabrix::New<XmlSerializer>(static_cast<System::Type*>(nabrix::GetSystemType(item->klass)));
    System::IO::MemoryStream* stream = NewStream();
    serializer->Serialize(stream, item);
    stream->Flush();
    int32_t count = 0;
    // Back to the start, so that Remaining covers the whole document and not just what follows the
    // last byte written.
    stream->set_Position(0);
    const uint8_t* bytes = stream->Remaining(count);
    // The string is made before Dispose because the byte pointer was handed out by the stream. The
    // length is passed along, so no terminating zero is needed.
    String* text = nabrix::StringNewUtf8(reinterpret_cast<const char*>(bytes), (size_t)count);
    stream->Dispose();
    return text;
}

System::Object* XmlHelper::DeserializeXml(String* xml, System::Type* tp)
{
    auto* serializer = nabrix::New<XmlSerializer>(tp);
    // Tested after the serializer is made, so an exception from its constructor comes first. The
    // template form in the header never gets here with a null text.
    if (xml == nullptr)
        nabrix::Throw<System::ArgumentNullException>(ZN::Str("s"));
    const std::string text = ZN::Utf8(xml);
    System::IO::MemoryStream* stream = NewStream();
    stream->WriteBytes(text.data(), text.size());
    stream->set_Position(0);
    System::Object* result = serializer->Deserialize(stream);
    stream->Dispose();
    return result;
}

// The document is tested before the path, so a call lacking both reports the document. The whole
// text is produced in memory before the file is touched; an exception while producing it leaves
// the stored file as it was.
void XmlHelper::SaveToXml(String* filePath, System::Xml::XmlDocument* xmlDoc)
{
    if (xmlDoc == nullptr)
        nabrix::Throw<System::ArgumentNullException>(ZN::Str("xmlDoc"));
    if (String::IsNullOrEmpty(filePath))
        nabrix::Throw<System::ArgumentException>(ZN::Str("Empty path name is not legal."));
    const std::string text = xmlDoc->SaveToUtf8();
    std::string error;
    // A failed replacement comes back as false with the reason in error, which becomes the
    // exception's message.
    if (!ReplaceFileDurably(ZN::Utf8(filePath), text.data(), text.size(), nullptr, error))
        nabrix::Throw<System::IO::IOException>(ZN::Str(error));
    // Reached only after the file has been replaced: each failure above throws first, so the
    // editor is not told of a save that did not happen.
    GameMapFiles::MapEditorManager::isSaved = true;
}

// ---------------------------------------------------------------- art table

NABRIX_DEFINE_CLASS(CSVParser, VelmoEngine::ScriptBehaviour, "Game", "", "CSVParser")
{
    b.Field<&CSVParser::hashTableList>("hashTableList");
    b.Method<&CSVParser::Awake>("Awake");
    b.Method<&CSVParser::GetArtHashTable>("GetArtHashTable");
}

// Works on views of the text and makes strings only for the key and for rows it keeps. Lines end
// at a line feed and cells at a tab, with no quoting, so neither character can be part of a cell.
// The table is added to, not cleared: keys already in it win over the text's rows.
void CSVParser::ParseArtText(String* text, Hashtable* table)
{
    const std::u16string_view all = ZN::View(text);
    size_t start = 0;
    bool header = true;
    int32_t lineNumber = 0;
    // The bound includes size() itself, where substr is still valid and gives an empty view. The
    // loop ends because start is set one past end: for "ab" line feed "cd", five characters, start
    // goes 0, 3, 6.
    while (start <= all.size())
    {
        size_t end = all.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = all.size();
        const std::u16string_view line = all.substr(start, end - start);
        ++lineNumber;
        start = end + 1;
        if (header)
        {
            header = false;
            continue;
        }
        std::vector<std::u16string_view> cells;
        // A line with n tabs gives n + 1 cells, empty ones included: "a", tab, tab, "b" gives "a",
        // "" and "b". Dropping empty cells would shift the later columns.
        for (size_t from = 0;;)
        {
            const size_t tab = line.find(u'\t', from);
            cells.push_back(
                line.substr(from, tab == std::u16string_view::npos ? line.size() - from : tab - from));
            if (tab == std::u16string_view::npos)
                break;
            from = tab + 1;
        }
        // The key is cells[1], so two cells are the least a row needs. Beyond that, rows may
        // differ in length.
        if (cells.size() < 2)
        {
            // A blank or one-cell line (the empty text after a final line
            // feed, too) is not a row; the rows after it still count.
            if (!line.empty())
                VelmoEngine::Debug::LogWarning(
                    ZN::Concat({ZN::Str("ART_DATA line "), ZN::Str(std::to_string(lineNumber)),
                                ZN::Str(" has no art key")}));
            continue;
        }
        String* key = ZN::Str(cells[1]);
        // Hashtable.Add throws on a key it already holds, so a repeated key is passed over before
        // Add, and before a row is allocated for it.
        if (table->ContainsKey(key))
            continue;
        // The row keeps every cell, the key included, so an index into it is the column number in
        // the text, counted from 0.
        auto* row = nabrix::ArrayOf<String*>::New((int32_t)cells.size());
        for (size_t i = 0; i < cells.size(); ++i)
            (*row)[(int32_t)i] = ZN::Str(cells[i]);
        table->Add(key, row);
    }
}

void CSVParser::Awake()
{
    // The component outlives scene changes, so the table is parsed once and stays at hand in later
    // scenes.
    VelmoEngine::Object::DontDestroyOnLoad(get_gameObject());
    // Made before the resource is looked up: when that is missing, GetArtHashTable gives an empty
    // table instead of null.
    hashTableList = nabrix::New<Hashtable>();
    nabrix::ArrayOf<uint8_t>* bytes = LoadShippedTextAsset(ZN::Str(kArtResource));
    if (bytes == nullptr)
    {
        VelmoEngine::Debug::LogError(ZN::Str("The art table \"Data/ART_DATA\" is missing"));
        return;
    }
    ParseArtText(
        nabrix::StringNewUtf8(reinterpret_cast<const char*>(bytes->Items()), (size_t)bytes->Length()),
        hashTableList);
}

// ---------------------------------------------------------------- info records

nabrix::Ref<nabrix::ArrayOf<int32_t>> TileInfo::positionX;
nabrix::Ref<nabrix::ArrayOf<int32_t>> TileInfo::positionY;
nabrix::Ref<String> TileInfo::type;
nabrix::Ref<String> TileInfo::assetName;
nabrix::Ref<String> TileInfo::direction;
// Being static, these numbers exist once for the class and not once for each zombie, and they
// start at zero. The other records' static fields are shared in the same way.
int32_t ZombieInfo::ID, ZombieInfo::positionX, ZombieInfo::positionY, ZombieInfo::rotateDirection;
nabrix::Ref<String> ZombieInfo::type;
nabrix::Ref<String> ZombieInfo::direction;
int32_t TrapInfo::positionX, TrapInfo::positionY, TrapInfo::triggerPositionX, TrapInfo::triggerPositionY;
nabrix::Ref<String> TrapInfo::type;
int32_t WallInfo::positionX, WallInfo::positionY;
nabrix::Ref<nabrix::ArrayOf<String*>> WallInfo::directions;
int32_t GateInfo::positionX, GateInfo::positionY, GateInfo::keyPositionX, GateInfo::keyPositionY,
    GateInfo::buttonPositionX, GateInfo::buttonPositionY;
nabrix::Ref<String> GateInfo::type;
nabrix::Ref<nabrix::ArrayOf<String*>> GateInfo::directions;
int32_t ItemInfo::positionX, ItemInfo::positionY;
nabrix::Ref<String> ItemInfo::type;
int32_t ObstacleInfo::positionX, ObstacleInfo::positionY;
nabrix::Ref<String> ObstacleInfo::type;
nabrix::Ref<String> ObstacleInfo::assetName;
int32_t PlayerInfo::positionX, PlayerInfo::positionY;
nabrix::Ref<String> PlayerInfo::direction;
int32_t MapDataInfo::stageLevel, MapDataInfo::mapScaleX, MapDataInfo::mapScaleY;
nabrix::Ref<nabrix::ArrayOf<TileInfo*>> MapDataInfo::tiles;
nabrix::Ref<nabrix::ArrayOf<ZombieInfo*>> MapDataInfo::zombies;
nabrix::Ref<String> AssetBundleLoader::assetBundleVersion;
nabrix::Ref<String> RVGamePlatform::CLIENT_VERSION_FROM_SERVER;

// The field's C++ name, through #field, becomes its registered name, so renaming a member also
// renames what is registered. This form serves the single numbers and strings.
#define GAME_XML_ATTRIBUTE(b, Class, field)                                                                  \
    b.StaticField(#field, &Class::field).Attribute<XmlAttributeAttribute>()
// The element form serves the array fields, since an array of items maps to child elements more
// naturally than to one attribute value.
#define GAME_XML_ELEMENT(b, Class, field)                                                                    \
    b.StaticField(#field, &Class::field).Attribute<XmlElementAttribute>()

NABRIX_DEFINE_CLASS(TileInfo, System::Object, "Game", "", "TileInfo")
{
    b.Attribute<XmlRootAttribute>(GAME_XML_ROOT("TileInfo"));
    GAME_XML_ELEMENT(b, TileInfo, positionX);
    GAME_XML_ELEMENT(b, TileInfo, positionY);
    GAME_XML_ATTRIBUTE(b, TileInfo, type);
    GAME_XML_ATTRIBUTE(b, TileInfo, assetName);
    GAME_XML_ATTRIBUTE(b, TileInfo, direction);
    // Written out by hand because both macros register static fields, and this one belongs to the
    // instance.
    b.Field<&TileInfo::isDestination>("isDestination").Attribute<XmlAttributeAttribute>();
    b.Constructor<&TileInfo::Ctor>();
}

NABRIX_DEFINE_CLASS(ZombieInfo, System::Object, "Game", "", "ZombieInfo")
{
    b.Attribute<XmlRootAttribute>(GAME_XML_ROOT("ZombieInfo"));
    GAME_XML_ATTRIBUTE(b, ZombieInfo, ID);
    GAME_XML_ATTRIBUTE(b, ZombieInfo, positionX);
    GAME_XML_ATTRIBUTE(b, ZombieInfo, positionY);
    GAME_XML_ATTRIBUTE(b, ZombieInfo, type);
    GAME_XML_ATTRIBUTE(b, ZombieInfo, direction);
    GAME_XML_ATTRIBUTE(b, ZombieInfo, rotateDirection);
    b.Constructor<&ZombieInfo::Ctor>();
}

NABRIX_DEFINE_CLASS(TrapInfo, System::Object, "Game", "", "TrapInfo")
{
    b.Attribute<XmlRootAttribute>(GAME_XML_ROOT("TrapInfo"));
    GAME_XML_ATTRIBUTE(b, TrapInfo, positionX);
    GAME_XML_ATTRIBUTE(b, TrapInfo, positionY);
    GAME_XML_ATTRIBUTE(b, TrapInfo, type);
    GAME_XML_ATTRIBUTE(b, TrapInfo, triggerPositionX);
    GAME_XML_ATTRIBUTE(b, TrapInfo, triggerPositionY);
    b.Constructor<&TrapInfo::Ctor>();
}

NABRIX_DEFINE_CLASS(WallInfo, System::Object, "Game", "", "WallInfo")
{
    b.Attribute<XmlRootAttribute>(GAME_XML_ROOT("WallInfo"));
    GAME_XML_ATTRIBUTE(b, WallInfo, positionX);
    GAME_XML_ATTRIBUTE(b, WallInfo, positionY);
    GAME_XML_ELEMENT(b, WallInfo, directions);
    b.Constructor<&WallInfo::Ctor>();
}

NABRIX_DEFINE_CLASS(GateInfo, System::Object, "Game", "", "GateInfo")
{
    b.Attribute<XmlRootAttribute>(GAME_XML_ROOT("GateInfo"));
    GAME_XML_ATTRIBUTE(b, GateInfo, positionX);
    GAME_XML_ATTRIBUTE(b, GateInfo, positionY);
    GAME_XML_ATTRIBUTE(b, GateInfo, type);
    GAME_XML_ELEMENT(b, GateInfo, directions);
    GAME_XML_ATTRIBUTE(b, GateInfo, keyPositionX);
    GAME_XML_ATTRIBUTE(b, GateInfo, keyPositionY);
    GAME_XML_ATTRIBUTE(b, GateInfo, buttonPositionX);
    GAME_XML_ATTRIBUTE(b, GateInfo, buttonPositionY);
    b.Constructor<&GateInfo::Ctor>();
}

NABRIX_DEFINE_CLASS(ItemInfo, System::Object, "Game", "", "ItemInfo")
{
    b.Attribute<XmlRootAttribute>(GAME_XML_ROOT("ItemInfo"));
    GAME_XML_ATTRIBUTE(b, ItemInfo, positionX);
    GAME_XML_ATTRIBUTE(b, ItemInfo, positionY);
    GAME_XML_ATTRIBUTE(b, ItemInfo, type);
    b.Constructor<&ItemInfo::Ctor>();
}

NABRIX_DEFINE_CLASS(ObstacleInfo, System::Object, "Game", "", "ObstacleInfo")
{
    b.Attribute<XmlRootAttribute>(GAME_XML_ROOT("ObstacleInfo"));
    GAME_XML_ATTRIBUTE(b, ObstacleInfo, positionX);
    GAME_XML_ATTRIBUTE(b, ObstacleInfo, positionY);
    GAME_XML_ATTRIBUTE(b, ObstacleInfo, type);
    GAME_XML_ATTRIBUTE(b, ObstacleInfo, assetName);
    b.Constructor<&ObstacleInfo::Ctor>();
}

NABRIX_DEFINE_CLASS(PlayerInfo, System::Object, "Game", "", "PlayerInfo")
{
    b.Attribute<XmlRootAttribute>(GAME_XML_ROOT("PlayerInfo"));
    GAME_XML_ATTRIBUTE(b, PlayerInfo, positionX);
    GAME_XML_ATTRIBUTE(b, PlayerInfo, positionY);
    GAME_XML_ATTRIBUTE(b, PlayerInfo, direction);
    b.Constructor<&PlayerInfo::Ctor>();
}

NABRIX_DEFINE_CLASS(MapDataInfo, VelmoEngine::ScriptBehaviour, "Game", "", "MapDataInfo")
{
    // The root element is "MapInfo", not the class name; in the other records of this group the
    // two are the same.
    b.Attribute<XmlRootAttribute>(GAME_XML_ROOT("MapInfo"));
    GAME_XML_ATTRIBUTE(b, MapDataInfo, stageLevel);
    GAME_XML_ATTRIBUTE(b, MapDataInfo, mapScaleX);
    GAME_XML_ATTRIBUTE(b, MapDataInfo, mapScaleY);
    GAME_XML_ELEMENT(b, MapDataInfo, tiles);
    GAME_XML_ELEMENT(b, MapDataInfo, zombies);
}

NABRIX_DEFINE_CLASS(AssetBundleLoader, VelmoEngine::ScriptBehaviour, "Game", "", "AssetBundleLoader")
{
    b.StaticField("assetBundleVersion", &AssetBundleLoader::assetBundleVersion);
    b.Method<&AssetBundleLoader::Start>("Start");
    b.Method<&AssetBundleLoader::Update>("Update");
}

NABRIX_DEFINE_CLASS(RVGamePlatform, VelmoEngine::ScriptBehaviour, "Game", "", "RVGamePlatform")
{
    b.StaticField("CLIENT_VERSION_FROM_SERVER", &RVGamePlatform::CLIENT_VERSION_FROM_SERVER);
    b.Method<&RVGamePlatform::Start>("Start");
    b.Method<&RVGamePlatform::Update>("Update");
}
