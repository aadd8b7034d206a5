/*
 * Maps tag and layer names to numbers and back, and turns sorting layers into draw-order values
 * relative to the default layer. Tag and layer lookups read process-wide tables, while sorting
 * lookups go through the manager in the slot to its list. Reading a TagManager first resets
 * everything to the engine's entries, then registers the stored tags and user layers on top, and
 * last locates the default sorting layer. Registration keeps the earlier entry and logs a clash,
 * so this order decides which one wins.
 */
#include "Runtime/Objects/TagManager.h"

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <map>
#include <new>

namespace
{
// Table entries live under the Permanent label.
template <class T> struct PermanentAllocator
{
    typedef T value_type;
    PermanentAllocator() = default;
    // std::map rebinds the allocator to its node type, which needs this conversion.
    template <class U> PermanentAllocator(const PermanentAllocator<U>&) {}
    T* allocate(size_t count)
    {
        // Blocks are aligned to at least 16 bytes, and to more when T asks for it.
        void* block =
            MallocWithLabel(count * sizeof(T), alignof(T) < 16 ? 16 : (int)alignof(T), kMemPermanentId);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { FreeWithLabel(block, kMemPermanentId); }
    // The allocator has no state, so a block from one instance can be freed through another.
    template <class U> bool operator==(const PermanentAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const PermanentAllocator<U>&) const { return false; }
};

typedef std::map<std::string, int, std::less<std::string>,
                 PermanentAllocator<std::pair<const std::string, int>>>
    NameToNumberMap;
typedef std::map<uint32_t, std::string, std::less<uint32_t>,
                 PermanentAllocator<std::pair<const uint32_t, std::string>>>
    NumberToNameMap;

// Null until created and null again after cleanup, which the lookups test for.
NameToNumberMap* g_TagByName = nullptr;
NumberToNameMap* g_NameByTag = nullptr;
NameToNumberMap* g_LayerByName = nullptr;
// Indexed by layer number; an empty string marks an unnamed layer.
std::string g_LayerNames[kLayerCount];
// Lookups return references, so a miss needs a string that outlives the call.
const std::string g_EmptyString;

template <class Map> Map* NewMap()
{
    // Only the map object lives in this block, under another label than its entries; DeleteMap has
    // to free it with the same one.
    void* memory = MallocWithLabel(sizeof(Map), 16, kMemResourceId);
    return memory != nullptr ? new (memory) Map() : nullptr;
}

template <class Map> void DeleteMap(Map*& map)
{
    if (map == nullptr)
        return;
    // Placement new built the map, so its destructor is called by hand. It frees the entries and
    // must run before the block goes.
    map->~Map();
    FreeWithLabel(map, kMemResourceId);
    map = nullptr;
}

// The tables exist from engine start; a lookup before it finds nothing, a
// registration creates them.
void EnsureTables()
{
    if (g_TagByName == nullptr)
        g_TagByName = NewMap<NameToNumberMap>();
    if (g_NameByTag == nullptr)
        g_NameByTag = NewMap<NumberToNameMap>();
    if (g_LayerByName == nullptr)
        g_LayerByName = NewMap<NameToNumberMap>();
}

void LogRegistration(const std::string& message)
{
    // The log entry carries the tag manager's instance ID, or 0 while the slot is empty.
    Object* tagManager = GetManagerFromSlot(kTagManagerSlot);
    LogMessage(message.c_str(), 0, "", __LINE__, kLogModeLog,
               tagManager != nullptr ? tagManager->GetInstanceID() : 0, 0);
}

// The global's constructor runs during static initialisation and registers the creation and
// cleanup of the tables.
struct RegisterTagTableSteps
{
    RegisterTagTableSteps()
    {
        RegisterInitAndCleanup(&TagManager::InitializeTagTables, &TagManager::CleanupTagTables, 0);
    }
} g_RegisterTagTableSteps;

int FindEntry(const std::vector<SortingLayerEntry>& layers, const std::string& name)
{
    for (size_t i = 0; i < layers.size(); i++)
        if (layers[i].name == name)
            return (int)i;
    return -1;
}
} // namespace

TagManager* GetTagManager()
{
    return static_cast<TagManager*>(GetManagerFromSlot(kTagManagerSlot));
}

TagManager::TagManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_DefaultSortingLayerIndex(0)
{
}

void TagManager::InitializeTagTables()
{
    // A repeated start begins with empty tables instead of keeping old entries.
    CleanupTagTables();
    EnsureTables();
}

void TagManager::CleanupTagTables()
{
    DeleteMap(g_TagByName);
    DeleteMap(g_NameByTag);
    DeleteMap(g_LayerByName);
    for (std::string& name : g_LayerNames)
        name.clear();
}

// ------------------------------------------------------------------ lookups

int TagManager::StringToTag(const std::string& name)
{
    if (g_TagByName == nullptr)
        return -1;
    auto it = g_TagByName->find(name);
    return it == g_TagByName->end() ? -1 : it->second;
}

const std::string& TagManager::TagToString(uint32_t tag)
{
    if (g_NameByTag == nullptr)
        return g_EmptyString;
    auto it = g_NameByTag->find(tag);
    return it == g_NameByTag->end() ? g_EmptyString : it->second;
}

int TagManager::StringToLayer(const std::string& name)
{
    if (g_LayerByName == nullptr)
        return -1;
    auto it = g_LayerByName->find(name);
    return it == g_LayerByName->end() ? -1 : it->second;
}

const std::string& TagManager::LayerToString(uint32_t layer)
{
    if (layer >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return g_EmptyString;
    }
    return g_LayerNames[layer];
}

int TagManager::GetSortingLayerValueFromUniqueID(uint32_t uniqueID)
{
    TagManager* manager = GetTagManager();
    // An ID that matches no entry ends at 0 too, the value of the default layer.
    if (uniqueID == 0 || manager == nullptr)
        return 0;
    const std::vector<SortingLayerEntry>& layers = manager->m_SortingLayers;
    // With Background, Default and Front and a default index of 1, Front gives 2 - 1 = 1 and
    // Background gives 0 - 1 = -1.
    for (size_t i = 0; i < layers.size(); i++)
        if (layers[i].uniqueID == uniqueID)
            return (int)i - manager->m_DefaultSortingLayerIndex;
    return 0;
}

int TagManager::GetSortingLayerValueFromName(const std::string& name)
{
    TagManager* manager = GetTagManager();
    if (name.empty() || manager == nullptr)
        return 0;
    int index = FindEntry(manager->m_SortingLayers, name);
    return index < 0 ? 0 : index - manager->m_DefaultSortingLayerIndex;
}

uint32_t TagManager::GetSortingLayerUserIDFromValue(int value)
{
    TagManager* manager = GetTagManager();
    if (manager == nullptr)
        return 0;
    // Undoes the subtraction: with a default index of 1, value -1 is entry 0. The sum is 64-bit,
    // as a value near the int limit would overflow.
    int64_t index = (int64_t)value + manager->m_DefaultSortingLayerIndex;
    if (index < 0 || index >= (int64_t)manager->m_SortingLayers.size())
        return 0;
    return manager->m_SortingLayers[(size_t)index].userID;
}

uint32_t TagManager::GetSortingLayerUniqueIDFromUserID(uint32_t userID)
{
    TagManager* manager = GetTagManager();
    if (manager == nullptr)
        return 0;
    for (const SortingLayerEntry& entry : manager->m_SortingLayers)
        if (entry.userID == userID)
            return entry.uniqueID;
    return 0;
}

// ------------------------------------------------------------- registration

void TagManager::RegisterTag(uint32_t tag, const std::string& name)
{
    EnsureTables();
    if (g_TagByName == nullptr || g_NameByTag == nullptr)
        return;
    // insert never replaces, and the two tables are filled independently. If the project stores
    // "Player" as 20003, the name still gives 6, while 20003 gives "Player". A repeated empty name
    // is not logged.
    if (!g_TagByName->insert(std::make_pair(name, (int)tag)).second && !name.empty())
        LogRegistration("Default GameObject Tag: " + name + " already registered");
    if (!g_NameByTag->insert(std::make_pair(tag, name)).second)
        LogRegistration("Default GameObject Tag for name: " + name + " already registered");
}

void TagManager::RegisterLayer(uint32_t layer, const std::string& name)
{
    if (layer >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return;
    }
    EnsureTables();
    if (g_LayerByName == nullptr)
        return;
    if (!g_LayerByName->insert(std::make_pair(name, (int)layer)).second && !name.empty())
        LogRegistration("Default GameObject BitMask: " + name + " already registered");
    // The first name of a layer stays. An empty name leaves the slot free for a later one.
    if (g_LayerNames[layer].empty())
        g_LayerNames[layer] = name;
    else
        LogRegistration("Default GameObject BitMask for name: " + name + " already registered");
}

void TagManager::RegisterDefaultTagsAndLayers()
{
    // The tables are emptied, not recreated. Without this, old entries would win over the new
    // ones, because registration keeps what it finds.
    EnsureTables();
    if (g_TagByName != nullptr)
        g_TagByName->clear();
    if (g_NameByTag != nullptr)
        g_NameByTag->clear();
    if (g_LayerByName != nullptr)
        g_LayerByName->clear();
    for (std::string& name : g_LayerNames)
        name.clear();

    // This method is static, so it reaches the sorting layers through the slot and skips them
    // while there is no manager.
    if (TagManager* manager = GetTagManager())
    {
        manager->m_SortingLayers.clear();
        manager->m_SortingLayers.push_back(SortingLayerEntry{"Default", 0, 0});
        manager->m_DefaultSortingLayerIndex = 0;
    }

    RegisterTag(kUntagged, "Untagged");
    RegisterTag(kRespawnTag, "Respawn");
    RegisterTag(kFinishTag, "Finish");
    RegisterTag(kEditorOnlyTag, "EditorOnly");
    RegisterTag(kMainCameraTag, "MainCamera");
    RegisterTag(kGameControllerTag, "GameController");
    RegisterTag(kPlayerTag, "Player");

    RegisterLayer(kDefaultLayer, "Default");
    RegisterLayer(kTransparentFXLayer, "TransparentFX");
    RegisterLayer(kIgnoreRaycastLayer, "Ignore Raycast");
    RegisterLayer(kWaterLayer, "Water");
    RegisterLayer(kUILayer, "UI");
}

// An existing default is left where it stands and the index is not updated; Transfer searches for
// it afterwards. An insertion moves the other entries up by one.
void TagManager::EnsureDefaultSortingLayer()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.userID == 0)
            return;
    m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0, 0});
    m_DefaultSortingLayerIndex = 0;
}

// ----------------------------------------------------------------- transfer

template <class TransferFunction> void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The tag manager holds no references.
    if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
        return;
    else
    {
        constexpr bool kReading = TransferFunction::IsReading();
        if (kReading)
            RegisterDefaultTagsAndLayers();

        // The project's tags: the names of 20000..30000; the stored list
        // always ends with an empty name.
        std::vector<std::string> tags;
        if (!kReading && g_NameByTag != nullptr)
        {
            // The map is sorted by number, so the walk starts at the first project tag and the
            // engine's small numbers stay out.
            for (auto it = g_NameByTag->lower_bound(kFirstUserTag);
                 it != g_NameByTag->end() && it->first <= (uint32_t)kLastUserTag; ++it)
                tags.push_back(it->second);
            // A list that already ends with an empty name gets no second one, so reading and
            // writing again does not lengthen it.
            if (tags.empty() || !tags.back().empty())
                tags.push_back(std::string());
        }
        transfer.Transfer(tags, "tags", 0x800);
        // Numbers follow from the position: "Enemy" and "" become 20000 and 20001.
        if (kReading)
            for (size_t i = 0; i < tags.size(); i++)
                RegisterTag((uint32_t)(kFirstUserTag + i), tags[i]);

        // Layers 0-7 are the engine's: their stored names are read and
        // ignored.
        for (int layer = 0; layer < kLayerCount; layer++)
        {
            // The transfer works on a copy, so a name read here enters the tables only through
            // RegisterLayer.
            std::string name = kReading ? std::string() : g_LayerNames[layer];
            std::string field = layer < kFirstUserLayer ? FormatString("Builtin Layer %d", layer)
                                                        : FormatString("User Layer %d", layer);
            transfer.Transfer(name, field.c_str(), layer < kFirstUserLayer ? 0x10 : 0);
            if (kReading && layer >= kFirstUserLayer)
                RegisterLayer((uint32_t)layer, name);
        }

        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        if (kReading)
        {
            // The default index is not stored but derived from the list. The entry must exist
            // before the search, or the index could keep a position from an earlier list. If
            // several entries have userID 0, the first one counts.
            EnsureDefaultSortingLayer();
            for (size_t i = 0; i < m_SortingLayers.size(); i++)
            {
                if (m_SortingLayers[i].userID == 0)
                {
                    m_DefaultSortingLayerIndex = (int32_t)i;
                    break;
                }
            }
        }
    }
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(TagManager)

VELMO_CLASS_PREREGISTRATION(TagManager, TagManager::PreRegister())
