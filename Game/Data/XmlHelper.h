#pragma once
// XmlHelper turns objects into XML text and back through the object
// serializer and saves XML documents to files (the map editor's stage,
// stage-spot and tile files). CSVParser reads the art table shipped as the
// resource "Data/ART_DATA" into a hash table keyed by art key (the second
// cell of a line). The info records declare an XML mapping of map contents
// that nothing reads or writes; only TileInfo has an instance field.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"
#include "Platform/Nabrix/Corlib/XmlSerialization.h"

namespace GameData
{
struct XmlHelper : System::Object
{
    NABRIX_CLASS_BODY(XmlHelper);
    // ArgumentNullException for a null item; serializer errors pass through.
    static System::String* SerializeXml(System::Object* item);
    static System::Object* DeserializeXml(System::String* xml, System::Type* tp);
    // The generic form: a null text gives null without making a serializer.
    template <class T> static T* DeserializeXml(System::String* xml)
    {
        if (xml == nullptr)
            return nullptr;
        return nabrix::Cast<T>(DeserializeXml(
            xml, static_cast<System::Type*>(nabrix::GetSystemType(nabrix::ClassOf<T>::Get()))));
    }
    // Writes "filePath.tmp" and renames it over the file, so an interrupted
    // save leaves the old file; then marks the editor's work saved.
    // ArgumentNullException for a missing document, before any file is made.
    static void SaveToXml(System::String* filePath, System::Xml::XmlDocument* xmlDoc);
};

struct CSVParser : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CSVParser);
    static constexpr const char* kArtResource = "Data/ART_DATA";
    nabrix::Ref<System::Collections::Hashtable> hashTableList;

    void Awake();
    System::Collections::Hashtable* GetArtHashTable() { return hashTableList; }
    // The table of an art text: every line after the first, keyed by its
    // second cell, the first line with a key winning; a line with fewer than
    // two cells is skipped with a warning.
    static void ParseArtText(System::String* text, System::Collections::Hashtable* table);
};

struct TileInfo : System::Object
{
    NABRIX_CLASS_BODY(TileInfo);
    static nabrix::Ref<nabrix::ArrayOf<int32_t>> positionX;
    static nabrix::Ref<nabrix::ArrayOf<int32_t>> positionY;
    static nabrix::Ref<System::String> type;
    static nabrix::Ref<System::String> assetName;
    static nabrix::Ref<System::String> direction;
    bool isDestination;
    void Ctor() {}
};

struct ZombieInfo : System::Object
{
    NABRIX_CLASS_BODY(ZombieInfo);
    static int32_t ID, positionX, positionY, rotateDirection;
    static nabrix::Ref<System::String> type;
    static nabrix::Ref<System::String> direction;
    void Ctor() {}
};

struct TrapInfo : System::Object
{
    NABRIX_CLASS_BODY(TrapInfo);
    static int32_t positionX, positionY, triggerPositionX, triggerPositionY;
    static nabrix::Ref<System::String> type;
    void Ctor() {}
};

struct WallInfo : System::Object
{
    NABRIX_CLASS_BODY(WallInfo);
    static int32_t positionX, positionY;
    static nabrix::Ref<nabrix::ArrayOf<System::String*>> directions;
    void Ctor() {}
};

struct GateInfo : System::Object
{
    NABRIX_CLASS_BODY(GateInfo);
    static int32_t positionX, positionY, keyPositionX, keyPositionY, buttonPositionX, buttonPositionY;
    static nabrix::Ref<System::String> type;
    static nabrix::Ref<nabrix::ArrayOf<System::String*>> directions;
    void Ctor() {}
};

struct ItemInfo : System::Object
{
    NABRIX_CLASS_BODY(ItemInfo);
    static int32_t positionX, positionY;
    static nabrix::Ref<System::String> type;
    void Ctor() {}
};

struct ObstacleInfo : System::Object
{
    NABRIX_CLASS_BODY(ObstacleInfo);
    static int32_t positionX, positionY;
    static nabrix::Ref<System::String> type;
    static nabrix::Ref<System::String> assetName;
    void Ctor() {}
};

struct PlayerInfo : System::Object
{
    NABRIX_CLASS_BODY(PlayerInfo);
    static int32_t positionX, positionY;
    static nabrix::Ref<System::String> direction;
    void Ctor() {}
};

struct MapDataInfo : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MapDataInfo);
    static int32_t stageLevel, mapScaleX, mapScaleY;
    static nabrix::Ref<nabrix::ArrayOf<TileInfo*>> tiles;
    static nabrix::Ref<nabrix::ArrayOf<ZombieInfo*>> zombies;
};

// Two components with empty steps, each holding one static text nothing reads.
struct AssetBundleLoader : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(AssetBundleLoader);
    static nabrix::Ref<System::String> assetBundleVersion;
    void Start() {}
    void Update() {}
};

struct RVGamePlatform : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(RVGamePlatform);
    static nabrix::Ref<System::String> CLIENT_VERSION_FROM_SERVER;
    void Start() {}
    void Update() {}
};
} // namespace GameData
