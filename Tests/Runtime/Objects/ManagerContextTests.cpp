#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Tests/Runtime/Objects/ObjectTestClasses.h"

#include <gtest/gtest.h>

namespace
{
// Stand-ins for a global and a level manager of the engine, registered under
// the names their slots hold.
class TimeManager : public GlobalGameManager
{
    VELMO_DECLARE_OBJECT(TimeManager, 5, GlobalGameManager)
public:
    TimeManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};
class RenderSettings : public LevelGameManager
{
    VELMO_DECLARE_OBJECT(RenderSettings, 104, LevelGameManager)
public:
    RenderSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
};
class LightmapSettings : public LevelGameManager
{
    VELMO_DECLARE_OBJECT(LightmapSettings, 157, LevelGameManager)
public:
    LightmapSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
};

class ManagerContextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetUpFreshRegistryWithTestClasses();
        TimeManager::PreRegister();
        RenderSettings::PreRegister();
        LightmapSettings::PreRegister();
        TagManager::PreRegister();
        Object::RegisterAllClasses();
        // Has to follow RegisterAllClasses, since slots find their identifiers through the names
        // of registered classes. A slot whose class is absent at this point holds -1.
        GetManagerSlotTable().ResolveClassIDs();
    }
    void TearDown() override
    {
        // The pointers are gathered before anything is deleted, so destruction does not disturb
        // the search that found them. This relies on no object here being deleted as a side effect
        // of deleting another.
        std::vector<Object*> alive;
        Object::FindObjectsOfType(kClassIDObject, &alive);
        for (Object* object : alive)
            Object::Delete(object);
        for (int i = 0; i < kManagerCount; i++)
            EXPECT_EQ(GetManagerFromSlot(i), nullptr) << "slot " << i << " outlived its manager";
    }
    // Filling a slot does not hand over the duty to delete: the manager lives until a test or
    // TearDown deletes it, and the slot is cleared as part of that deletion.
    template <class T> T* MakeInSlot(int slot)
    {
        T* manager = Object::Produce<T>(kTestObjectLabel);
        SetManagerInSlot(slot, manager);
        return manager;
    }
};

TEST_F(ManagerContextTest, SlotsResolveTheirClassesByName)
{
    const ManagerSlotTable& table = GetManagerSlotTable();
    EXPECT_EQ(table.classIDs[kTagManagerSlot], 78);
    EXPECT_EQ(table.classIDs[kTimeManagerSlot], 5);
    EXPECT_EQ(table.classIDs[kRenderSettingsSlot], 104);
    EXPECT_EQ(table.classIDs[kLightmapSettingsSlot], 157);
    EXPECT_EQ(table.classIDs[kNetworkManagerSlot], -1) << "no such class";
    EXPECT_EQ(table.classIDs[kMasterServerInterfaceSlot], -1);
    EXPECT_EQ(table.classIDs[kPlayerSettingsSlot], -1) << "not registered in this test";
    EXPECT_STREQ(ManagerSlotTable::kSlotClassNames[kScriptRuntimeManagerSlot], "ScriptRuntimeManager");
    EXPECT_STREQ(ManagerSlotTable::kSlotClassNames[kNavMeshSettingsSlot], "NavMeshSettings");
    for (int i = 0; i < kManagerCount; i++)
        EXPECT_FALSE(IsManagerSlotFilled(i));
}

TEST_F(ManagerContextTest, ManagerClassesAreAbstractBasesNamedByClass)
{
    struct Case
    {
        int32_t classID;
        const char* name;
        int32_t base;
    };
    // Identifiers 6 and 3 both lead to 9, and 9 leads to 0, so global and level managers are
    // siblings under GameManager rather than one deriving from the other.
    for (const Case& c :
         {Case{9, "GameManager", 0}, Case{6, "GlobalGameManager", 9}, Case{3, "LevelGameManager", 9}})
    {
        const ClassInfo* info = Object::FindClassInfo(c.classID);
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->className, c.name);
        EXPECT_TRUE(info->isAbstract);
        EXPECT_EQ(Object::GetSuperClassID(c.classID), c.base);
    }
    TimeManager* time = MakeInSlot<TimeManager>(kTimeManagerSlot);
    RenderSettings* render = MakeInSlot<RenderSettings>(kRenderSettingsSlot);
    EXPECT_STREQ(time->GetName(), "TimeManager");
    EXPECT_STREQ(render->GetName(), "RenderSettings");

    // Managers without fields of their own describe their base part only.
    TypeTree tree;
    BuildObjectTypeTree(*time, tree);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "GlobalGameManager");
    EXPECT_TRUE(tree.m_Children.empty());
    // The tree filled for the time manager is used again, so this also shows that building
    // replaces the earlier root type instead of adding to it.
    BuildObjectTypeTree(*render, tree);
    EXPECT_EQ(tree.m_Type, "LevelGameManager");
}

TEST_F(ManagerContextTest, SlotsAreFilledReadAndClearedWhenTheirManagerIsDestroyed)
{
    TimeManager* time = MakeInSlot<TimeManager>(kTimeManagerSlot);
    EXPECT_EQ(GetManagerFromSlot(kTimeManagerSlot), time);
    EXPECT_EQ(GetManagerPointerFromSlot(kTimeManagerSlot), time);
    EXPECT_EQ(GetGameManagerByIndex(kTimeManagerSlot), time);
    EXPECT_TRUE(IsManagerSlotFilled(kTimeManagerSlot));
    // One manager may sit in two slots; both are cleared.
    SetManagerInSlot(kAudioManagerSlot, time);

    // No slot is reset by hand here. The destruction itself has to find both slots that hold the
    // pointer, otherwise one of them would keep a dangling address.
    Object::Delete(time);
    EXPECT_EQ(GetManagerFromSlot(kTimeManagerSlot), nullptr);
    EXPECT_EQ(GetManagerFromSlot(kAudioManagerSlot), nullptr);

    TimeManager* other = MakeInSlot<TimeManager>(kTimeManagerSlot);
    // Writing null empties the slot but leaves the manager alive, which is why it still needs its
    // own Delete.
    SetManagerInSlot(kTimeManagerSlot, nullptr);
    EXPECT_FALSE(IsManagerSlotFilled(kTimeManagerSlot));
    Object::Delete(other);

    // Indices outside the table are empty and never written.
    SetManagerInSlot(kManagerCount, other);
    SetManagerInSlot(-1, other);
    // The two indices are one past the last slot and one before the first, so both ends of the
    // range check are covered.
    EXPECT_EQ(GetManagerFromSlot(kManagerCount), nullptr);
    EXPECT_EQ(GetManagerFromSlot(-1), nullptr);
    EXPECT_TRUE(IsWorldRunning());
}

TEST_F(ManagerContextTest, OnlyLevelManagersAreCollectedAndDestroyed)
{
    std::vector<InstanceID> ids;
    DestroyLevelManagers(); // none: nothing happens
    CollectLevelManagerIDs(ids);
    EXPECT_TRUE(ids.empty());

    TimeManager* time = MakeInSlot<TimeManager>(kTimeManagerSlot);
    TagManager* tags = MakeInSlot<TagManager>(kTagManagerSlot);
    RenderSettings* render = MakeInSlot<RenderSettings>(kRenderSettingsSlot);
    LightmapSettings* lightmaps = MakeInSlot<LightmapSettings>(kLightmapSettingsSlot);
    // The identifiers are saved now because the pointers dangle after DestroyLevelManagers, while
    // a lookup by identifier can still be made and must then find nothing.
    const InstanceID renderID = render->GetInstanceID();
    const InstanceID lightmapsID = lightmaps->GetInstanceID();

    CollectLevelManagerIDs(ids);
    // The comparison depends on order: render settings come before lightmap settings. The time and
    // tag managers sit in filled slots too, yet must not appear.
    EXPECT_EQ(ids, (std::vector<InstanceID>{renderID, lightmapsID}));
    DestroyLevelManagers();
    EXPECT_EQ(Object::FindLoadedObject(renderID), nullptr);
    EXPECT_EQ(Object::FindLoadedObject(lightmapsID), nullptr);
    EXPECT_EQ(GetManagerFromSlot(kRenderSettingsSlot), nullptr);
    EXPECT_EQ(GetManagerFromSlot(kLightmapSettingsSlot), nullptr);
    EXPECT_EQ(GetManagerFromSlot(kTimeManagerSlot), time);
    EXPECT_EQ(GetManagerFromSlot(kTagManagerSlot), tags);
}
} // namespace
