#pragma once
// The tag manager names the engine's three classifications: tags (a number
// on every game object), layers (0..31) and sorting layers (an ordered list
// that orders drawing). Tag and layer names live in process-wide tables that
// reading the TagManager from the settings file fills; the sorting layers are
// the TagManager's own data, found through manager slot 2. Main thread only.
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>
#include <string>
#include <vector>

enum
{
    kLayerCount = 32,
    // The project's own tags are numbered from here, in stored order.
    kFirstUserTag = 20000,
    kLastUserTag = 30000,
    // Tags of the engine.
    kUntagged = 0,
    kRespawnTag = 1,
    kFinishTag = 2,
    kEditorOnlyTag = 3,
    kMainCameraTag = 5,
    kPlayerTag = 6,
    kGameControllerTag = 7,
    // Layers of the engine.
    kDefaultLayer = 0,
    kTransparentFXLayer = 1,
    kIgnoreRaycastLayer = 2,
    kWaterLayer = 4,
    kUILayer = 5,
    kFirstUserLayer = 8,
};

struct SortingLayerEntry
{
    std::string name;
    // 0 marks the default layer.
    uint32_t userID = 0;
    // What renderers and canvases store; 0 is the default layer.
    uint32_t uniqueID = 0;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(name);
        TRANSFER(userID);
        TRANSFER(uniqueID);
        transfer.Align();
    }
};

class TagManager : public GlobalGameManager
{
    VELMO_DECLARE_OBJECT(TagManager, 78, GlobalGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    TagManager(MemoryLabel label, ObjectCreationMode mode);
    ~TagManager() override = default;
    bool QueryAssetTrait() const override { return true; }

    // ---- lookups (never fail) ----
    // -1 when the name is not registered.
    static int StringToTag(const std::string& name);
    // "" when the number is not registered.
    static const std::string& TagToString(uint32_t tag);
    // -1 when the name is not registered (names compare exactly).
    static int StringToLayer(const std::string& name);
    // "" for an unnamed layer; an index of 32 or more is an error and "".
    static const std::string& LayerToString(uint32_t layer);

    // Sorting-layer value: position in the list minus the default layer's.
    // All four read the TagManager in manager slot 2 (0 without one).
    static int GetSortingLayerValueFromUniqueID(uint32_t uniqueID);
    static int GetSortingLayerValueFromName(const std::string& name);
    static uint32_t GetSortingLayerUserIDFromValue(int value);
    static uint32_t GetSortingLayerUniqueIDFromUserID(uint32_t userID);

    // ---- registration (the reset and the read transfer) ----
    static void RegisterTag(uint32_t tag, const std::string& name);
    static void RegisterLayer(uint32_t layer, const std::string& name);
    // Empties the tables, then registers the engine's tags and layers; the
    // TagManager in slot 2 gets the one "Default" sorting layer.
    static void RegisterDefaultTagsAndLayers();
    // Inserts "Default" (userID 0) at the front when no entry has userID 0.
    void EnsureDefaultSortingLayer();

    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

    // The tables' creation and destruction (engine start and shutdown).
    static void InitializeTagTables();
    static void CleanupTagTables();

private:
    std::vector<SortingLayerEntry> m_SortingLayers;
    int32_t m_DefaultSortingLayerIndex;
};

// The TagManager in manager slot 2, or null.
TagManager* GetTagManager();
