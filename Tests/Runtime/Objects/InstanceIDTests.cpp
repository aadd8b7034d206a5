/*
 * Exercises the object registry through its public calls: how identifiers are handed out, how
 * objects enter and leave the identifier map, and what deletion does to observers, script wrappers
 * and persistent data. Most tests run on a fixture that starts from a fresh registry with default
 * hooks and deletes what is still registered afterwards, so the exact identifiers expected here
 * hold in each test. The identifier table is also driven alone, with addresses that are never
 * dereferenced. Hooks and event callbacks are plain functions without captures, so they report
 * through file-level or static variables, which a test must reset before it uses them.
 */
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DefaultCursor.h"
#include "Runtime/Objects/InstanceIDTable.h"
#include "Runtime/Objects/ObjectSeams.h"
#include "Tests/Runtime/Objects/ObjectTestClasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace
{
class InstanceIDTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The fresh registry also restarts the run-time identifier counter, and that is why tests
        // can expect the first produced object to be -12.
        SetUpFreshRegistryWithTestClasses();
        SetObjectScriptingHooks(ObjectScriptingHooks());
        SetPersistentObjectHooks(PersistentObjectHooks());
    }
    void TearDown() override
    {
        // The objects are collected first and deleted afterwards, since each deletion takes an
        // entry out of the map being walked. An object produced with
        // kCreateObjectFromNonMainThread and never registered is not found here, so its test must
        // register or delete it.
        std::vector<Object*> alive;
        Object::FindObjectsOfType(kClassIDObject, &alive);
        for (Object* object : alive)
            Object::Delete(object);
        // Hooks are reset only after the deletions, so objects that a test linked through its own
        // hooks are also released through them.
        SetObjectScriptingHooks(ObjectScriptingHooks());
        SetPersistentObjectHooks(PersistentObjectHooks());
    }
    static TestHighBase* MakeThing() { return Object::Produce<TestHighBase>(kTestObjectLabel); }
};

TEST_F(InstanceIDTest, RunTimeIdentifiersCountDownInStepsOfTwoAndJumpOnceToTheBuiltinRange)
{
    // The counter starts at -10 and is lowered by two before each use, giving -12, then -14.
    // Reserving moves it to -10000, so the next object gets -10002.
    EXPECT_EQ(MakeThing()->GetInstanceID(), -12);
    EXPECT_EQ(MakeThing()->GetInstanceID(), -14);
    ReserveBuiltinInstanceIDRange();
    EXPECT_EQ(MakeThing()->GetInstanceID(), -10002);
    // The counter now stands at -10002. Setting it back to -10000 would hand out -10002 a second
    // time.
    ReserveBuiltinInstanceIDRange();
    EXPECT_EQ(MakeThing()->GetInstanceID(), -10004) << "a counter already below -10000 stays";
}

TEST_F(InstanceIDTest, ProducedObjectsCarryLabelClassAndClearedFlags)
{
    TestLowDerived* object = Object::Produce<TestLowDerived>(kTestObjectLabel);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Object::GetMemoryLabel(object), kTestObjectLabel);
    EXPECT_EQ(object->GetClassID(), TestLowDerived::kClassID);
    EXPECT_EQ(object->GetClassName(), "TestLowDerived");
    EXPECT_EQ(object->GetHideFlags(), 0);
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(object->GetFlagsWord() &
                  (Object::kUnusedBit14 | Object::kHideFlagsMask | Object::kPersistentBit),
              0u);
    // The class ID fills the top of the flags word, so shifting the lower fields out must leave
    // exactly 7, with no stray bits from the label or flags.
    EXPECT_EQ(object->GetFlagsWord() >> Object::kClassIDShift, 7u);
    EXPECT_TRUE(object->IsDerivedFrom<TestHighBase>());
    EXPECT_FALSE(object->IsDerivedFrom(TestAbstractThing::kClassID));

    // 0x30 sets bits 4 and 5, just above the hide flags. Without masking they would spill into
    // neighbouring fields of the same word.
    object->SetHideFlags(kHideAndDontSave | 0x30);
    EXPECT_EQ(object->GetHideFlags(), kHideAndDontSave) << "only the low 4 bits are kept";
    // Switching the persistent bit must leave the label and the class ID unchanged, which the next
    // checks confirm.
    Object::SetIsPersistent(object, true);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(Object::GetMemoryLabel(object), kTestObjectLabel);
    EXPECT_EQ(object->GetClassID(), TestLowDerived::kClassID);
    Object::SetIsPersistent(object, false);
    EXPECT_FALSE(object->IsPersistent());
}

// The mode decides on locking and registration. The default mode registers the object itself, the
// non-main-thread mode leaves it out of the map, and the no-lock mode registers it while relying
// on the caller to hold the map lock.
TEST_F(InstanceIDTest, ProduceModesDecideWhetherFileObjectsEnterTheMap)
{
    Object* mainThread = Object::Produce(TestHighBase::kClassID, 100, kTestObjectLabel, kCreateObjectDefault);
    Object* loadingThread =
        Object::Produce(TestHighBase::kClassID, 102, kTestObjectLabel, kCreateObjectFromNonMainThread);
    // Both no-lock calls must stay between this lock and the unlock, because they change the map
    // without taking the lock themselves.
    Object::LockObjectMap();
    Object* callerLocked =
        Object::Produce(TestHighBase::kClassID, 104, kTestObjectLabel, kCreateObjectDefaultNoLock);
    // Identifier 0 asks for a run-time identifier. It comes out as -12 although three objects
    // exist already, because objects with given identifiers do not move the counter.
    Object* runTimeLocked =
        Object::Produce(TestHighBase::kClassID, 0, kTestObjectLabel, kCreateObjectDefaultNoLock);
    Object::UnlockObjectMap();

    EXPECT_EQ(Object::FindLoadedObject(100), mainThread);
    EXPECT_EQ(Object::FindLoadedObject(102), nullptr);
    // The object knows its identifier before it is registered; only the lookup by identifier
    // fails.
    EXPECT_EQ(loadingThread->GetInstanceID(), 102);
    EXPECT_EQ(loadingThread->GetClassID(), TestHighBase::kClassID);
    EXPECT_EQ(Object::FindLoadedObject(104), callerLocked);
    EXPECT_EQ(runTimeLocked->GetInstanceID(), -12);
    EXPECT_EQ(Object::FindLoadedObject(-12), runTimeLocked);

    // The main thread enters the loading thread's object later.
    Object::RegisterInstanceID(loadingThread);
    EXPECT_EQ(Object::FindLoadedObjectLocked(102), loadingThread);
}

TEST_F(InstanceIDTest, RegisteringATakenIdentifierKeepsTheFirstObject)
{
    Object* first = Object::Produce(TestHighBase::kClassID, 200, kTestObjectLabel, kCreateObjectDefault);
    Object* second =
        Object::Produce(TestHighBase::kClassID, 200, kTestObjectLabel, kCreateObjectFromNonMainThread);
    // Identifier 200 is taken, so this call leaves the second object out of the map without
    // reporting it to the caller.
    Object::RegisterInstanceID(second);
    EXPECT_EQ(Object::FindLoadedObject(200), first);
    // The second object still carries identifier 200. Deletion must therefore compare the object
    // as well as the identifier, or it would erase the entry of the first.
    Object::Delete(second);
    EXPECT_EQ(Object::FindLoadedObject(200), first) << "the duplicate leaves the map alone";
    (void)first;
}

// File identifiers come in runs, with steps and gaps of any size: runs that
// share their low bits, or lie far apart, must each find their own objects,
// also after the map emptied and filled again.
TEST_F(InstanceIDTest, IdentifierRunsOfAnyStepAreFoundAndForgottenAfterTheMapEmptiedAndFilledAgain)
{
    struct Case
    {
        const char* what;
        int32_t first;
        int32_t step;
        int count;
    };
    // The products stay within 32 bits. The last run starts at 2147475647 and ends at 2147483645,
    // so even the probe one above its last identifier, 2147483646, does not overflow. That run is
    // odd, while the first three are even.
    const Case cases[] = {
        {"a level in steps of two", 2, 2, 5000},
        {"identifiers that share their low eleven bits", 2048, 2048, 600},
        {"identifiers a large power of two apart", 1 << 20, 1 << 20, 1000},
        {"odd neighbours", 1001, 1, 3000},
        {"near the largest identifier", 0x7FFFFFFF - 2 * 4000, 2, 4000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The second round repeats the same identifiers on a map that was filled and emptied, so
        // entries or bookkeeping left over from the first round would show.
        for (int round = 0; round < 2; round++)
        {
            std::vector<Object*> made;
            for (int i = 0; i < c.count; i++)
                made.push_back(Object::Produce(TestHighBase::kClassID, c.first + i * c.step, kTestObjectLabel,
                                               kCreateObjectDefault));
            // Lookups start only after the whole run is in, which also catches a late insertion
            // that displaced an early one.
            for (int i = 0; i < c.count; i++)
            {
                ASSERT_EQ(Object::FindLoadedObject(c.first + i * c.step), made[(size_t)i]) << "object " << i;
                // Between two identifiers of a run there is nothing.
                if (c.step > 1)
                {
                    ASSERT_EQ(Object::FindLoadedObject(c.first + i * c.step + 1), nullptr) << "after " << i;
                }
            }
            // Half leave, every other one; the rest stay found.
            for (int i = 0; i < c.count; i += 2)
                Object::Delete(made[(size_t)i]);
            // Both halves are checked after the deletions: erasing an entry must not hide others
            // that a lookup reaches by a similar path.
            for (int i = 0; i < c.count; i++)
                ASSERT_EQ(Object::FindLoadedObject(c.first + i * c.step),
                          i % 2 == 0 ? nullptr : made[(size_t)i])
                    << "object " << i;
            for (int i = 1; i < c.count; i += 2)
                Object::Delete(made[(size_t)i]);
            std::vector<Object*> alive;
            Object::FindObjectsOfType(kClassIDObject, &alive);
            EXPECT_TRUE(alive.empty());
        }
    }
}

// The table behind the map, with stand-in object addresses (it never reads
// an object).
TEST(InstanceIDTableTest, EvenNeighboursTakeNeighbouringSlotsAndEverySlotMapsBackToItsIdentifier)
{
    // The values cover both signs, both parities, the border between two leaves and the ends of
    // the 32-bit range.
    const int32_t ids[] = {2, 4, 2046, 2048, -10,       -12,       -10000,
                           1, 3, -1,   -3,   INT32_MAX, INT32_MIN, INT32_MAX - 1};
    for (int32_t id : ids)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(InstanceIDTable::IdOf(InstanceIDTable::SlotOf(id)), id);
        // Only even identifiers are compared with their neighbour two higher. The bounds keep id +
        // 2 from overflowing, as it would for INT32_MAX - 1.
        if (id % 2 == 0 && id > INT32_MIN + 2 && id < INT32_MAX - 2)
        {
            EXPECT_EQ(InstanceIDTable::SlotOf(id + 2), InstanceIDTable::SlotOf(id) + 1);
        }
    }
}

TEST(InstanceIDTableTest, EntriesAcrossLeafBordersAndAtTheEndsOfTheRangeAreKeptApartAndGoWhenErased)
{
    // Two distinct addresses are all the table needs, since it stores and compares the pointers
    // without reading through them.
    char storage[8];
    Object* a = reinterpret_cast<Object*>(&storage[0]);
    Object* b = reinterpret_cast<Object*>(&storage[1]);
    // A leaf holds 1,024 even identifiers: 2046 and 2048 lie in two leaves.
    const int32_t ids[] = {2046, 2048, -2046, -2048, INT32_MIN, INT32_MAX, 1, -1, 0x40000000, -0x40000000};
    // These identifiers are never inserted. 2044 has the slot just before 2046 and 2050 the one
    // just after 2048, so an entry written one slot off would be found here.
    const int32_t neighbours[] = {2044, 2050, -2044,          -2050, INT32_MIN + 2,  INT32_MAX - 2,
                                  3,    -3,   0x40000000 - 2, 0,     0x40000000 + 2, -0x40000000 + 2};
    InstanceIDTable table;
    for (int pass = 0; pass < 2; pass++)
    {
        SCOPED_TRACE(pass == 0 ? "a new table" : "after every leaf emptied");
        for (int32_t id : ids)
            EXPECT_TRUE(table.Insert(id, a)) << id;
        EXPECT_EQ(table.size(), std::size(ids));
        for (int32_t id : ids)
        {
            // A refused insertion leaves the first object in place, and a refused erase leaves the
            // entry in place. The registry relies on this pair when two objects claim one
            // identifier.
            EXPECT_FALSE(table.Insert(id, b)) << "the first object stays at " << id;
            EXPECT_EQ(table.Find(id), a) << id;
            EXPECT_FALSE(table.Erase(id, b)) << "only its own object leaves " << id;
        }
        for (int32_t id : neighbours)
            EXPECT_EQ(table.Find(id), nullptr) << id;
        for (int32_t id : ids)
            EXPECT_TRUE(table.Erase(id, a)) << id;
        // The size counts entries, and the refused calls above must not have changed it.
        EXPECT_EQ(table.size(), 0u);
        for (int32_t id : ids)
        {
            EXPECT_EQ(table.Find(id), nullptr) << id;
            // Erasing a missing entry reports false. The size check in the second pass would also
            // reveal a count that dropped below zero here.
            EXPECT_FALSE(table.Erase(id, a)) << id;
        }
    }
}

TEST(InstanceIDTableTest, WalksEvenIdentifiersBeforeOddOnesEachAscendingPositiveFirst)
{
    char storage[1];
    Object* object = reinterpret_cast<Object*>(&storage[0]);
    InstanceIDTable table;
    // The identifiers go in unsorted, so the order found below comes from the table and not from
    // the insertions.
    for (int32_t id : {-3, 5, -12, 4000, 2, -10, 7, INT32_MIN, 1})
        table.Insert(id, object);
    std::vector<int32_t> walked;
    // A wrong object is recorded as 0, which is not in the expected list, so one comparison checks
    // both order and contents.
    table.ForEach([&](int32_t id, Object* found) { walked.push_back(found == object ? id : 0); });
    // The walk follows slot order: even identifiers first, then odd, with negative ones after
    // positive ones in each group. INT32_MIN therefore comes before -12. Callers that need numeric
    // order have to sort.
    EXPECT_EQ(walked, (std::vector<int32_t>{2, 4000, INT32_MIN, -12, -10, 1, 5, 7, -3}));
}

TEST_F(InstanceIDTest, FindObjectsOfTypeWalksTheMapByDerivation)
{
    TestHighBase* a = MakeThing();
    TestLowDerived* b = Object::Produce<TestLowDerived>(kTestObjectLabel);
    TestConcreteThing* c = Object::Produce<TestConcreteThing>(kTestObjectLabel);
    Object* fromFile = Object::Produce(TestHighBase::kClassID, 40, kTestObjectLabel, kCreateObjectDefault);

    EXPECT_EQ(Object::FindObjectsOfType(kClassIDObject, nullptr), 4) << "a null list only counts";
    std::vector<Object*> all;
    // The last argument asks for sorting. The objects a, b and c got -12, -14 and -16, so the
    // order is c, b, a and then 40.
    EXPECT_EQ(Object::FindObjectsOfType(kClassIDObject, &all, true), 4);
    EXPECT_EQ(all, (std::vector<Object*>{c, b, a, fromFile})) << "sorted by ascending identifier";

    std::vector<InstanceID> highBases;
    // TestLowDerived derives from TestHighBase and counts, while TestConcreteThing does not. It is
    // instead the single match for the abstract class below.
    EXPECT_EQ(Object::FindInstanceIDsOfType(TestHighBase::kClassID, &highBases, true), 3);
    EXPECT_EQ(highBases, (std::vector<InstanceID>{b->GetInstanceID(), a->GetInstanceID(), 40}));
    EXPECT_EQ(Object::FindObjectsOfType(TestAbstractThing::kClassID, nullptr), 1);
    EXPECT_EQ(Object::FindObjectsOfType(135, nullptr), 0);
}

TEST_F(InstanceIDTest, ClearLoadedInstanceIDsZeroesOnlyLoadedOnes)
{
    Object* loaded = Object::Produce(TestHighBase::kClassID, 60, kTestObjectLabel, kCreateObjectDefault);
    // Identifier 60 appears twice on purpose: each occurrence is cleared. 62 and -500 name no
    // loaded object and must survive.
    InstanceID ids[] = {60, 62, loaded->GetInstanceID(), -500};
    Object::ClearLoadedInstanceIDs(ids, 4);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 62);
    EXPECT_EQ(ids[2], 0);
    EXPECT_EQ(ids[3], -500);
}

// Holds what a callback could see at the moment it ran. It has to be captured then, because after
// a deletion the sender may only be compared as an address and no longer read.
struct EventRecord
{
    void* userData;
    Object* sender;
    int kind;
    InstanceID idDuringCallback;
    Object* foundDuringCallback;
    // Number of destructors already logged when the callback ran, or 0 when no log is installed.
    size_t destroyedBefore;
};
// Shared by the event tests, each of which clears it before raising events.
std::vector<EventRecord> g_Events;

void RecordEvent(void* userData, Object* sender, int kind)
{
    g_Events.push_back({userData, sender, kind, sender->GetInstanceID(),
                        Object::FindLoadedObject(sender->GetInstanceID()),
                        g_DestroyedInstanceIDs ? g_DestroyedInstanceIDs->size() : 0});
}

// Records first, then unsubscribes the node that is being called. Removal matches on callback and
// user data, so it must pass the same pair that was used to subscribe.
void RemoveSelf(void* userData, Object* sender, int kind)
{
    RecordEvent(userData, sender, kind);
    Object::RemoveEvent(sender, &RemoveSelf, userData);
}

TEST_F(InstanceIDTest, DeleteSendsTheDestroyEventBeforeLeavingTheMapAndDestructing)
{
    std::vector<InstanceID> destroyed;
    // The test classes log the identifier they see in their destructor through this pointer.
    g_DestroyedInstanceIDs = &destroyed;
    g_Events.clear();
    TestHighBase* object = MakeThing();
    InstanceID id = object->GetInstanceID();
    int listenerA = 0, listenerB = 0;
    Object::AddEvent(object, &RecordEvent, &listenerA);
    Object::AddEvent(object, &RecordEvent, &listenerB);

    Object::Delete(object);
    // The log is a local vector, so the pointer must be cleared before the test ends; objects
    // destroyed later would write to a dead vector.
    g_DestroyedInstanceIDs = nullptr;

    ASSERT_EQ(g_Events.size(), 2u) << "each observer exactly once";
    EXPECT_EQ(g_Events[0].userData, &listenerB) << "newest subscriber first";
    EXPECT_EQ(g_Events[1].userData, &listenerA);
    for (const EventRecord& e : g_Events)
    {
        EXPECT_EQ(e.kind, kWillDestroyEvent);
        EXPECT_EQ(e.idDuringCallback, id);
        EXPECT_EQ(e.foundDuringCallback, object) << "callbacks still find the object";
        EXPECT_EQ(e.destroyedBefore, 0u) << "callbacks run before the destructor";
    }
    // The destructor ran after the map entry was erased and the identifier cleared.
    EXPECT_EQ(destroyed, (std::vector<InstanceID>{0}));
    EXPECT_EQ(Object::FindLoadedObject(id), nullptr);
    // Deleting null must simply return.
    Object::Delete(nullptr);
}

TEST_F(InstanceIDTest, DeleteByInstanceIDFindsAndDeletes)
{
    g_Events.clear();
    Object* object = Object::Produce(TestHighBase::kClassID, 80, kTestObjectLabel, kCreateObjectDefault);
    Object::AddEvent(object, &RecordEvent, nullptr);
    Object::DeleteByInstanceID(80);
    EXPECT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(Object::FindLoadedObject(80), nullptr);
    // Nothing is loaded under 80 any more, so no event is raised and the count stays at one.
    Object::DeleteByInstanceID(80);
    EXPECT_EQ(g_Events.size(), 1u);
}

TEST_F(InstanceIDTest, EventListsMatchOnCallbackAndUserData)
{
    g_Events.clear();
    TestHighBase* object = MakeThing();
    int a = 0, b = 0;
    Object::RemoveEvent(object, &RecordEvent, &a); // no list: nothing happens
    EXPECT_FALSE(object->HasEventList());

    Object::AddEvent(object, &RecordEvent, &a);
    Object::AddEvent(object, &RecordEvent, &b);
    EXPECT_TRUE(Object::HasEvent(object, &RecordEvent, &a));
    EXPECT_FALSE(Object::HasEvent(object, &RemoveSelf, &a));
    Object::RemoveEvent(object, &RemoveSelf, &a); // callback differs: unchanged
    Object::RemoveEvent(object, &RecordEvent, &a);
    EXPECT_FALSE(Object::HasEvent(object, &RecordEvent, &a));
    EXPECT_TRUE(Object::HasEvent(object, &RecordEvent, &b)) << "same callback, other user data stays";

    Object::InvokeEvent(object, kBecameVisibleEvent);
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0].userData, &b);
    EXPECT_EQ(g_Events[0].kind, kBecameVisibleEvent);
}

TEST_F(InstanceIDTest, ACallbackRemovingItsOwnNodeDoesNotStopTheOthers)
{
    g_Events.clear();
    TestHighBase* object = MakeThing();
    int a = 0, b = 0, c = 0;
    // Subscribers are called newest first, so the order is c, b, a. Seeing a in third place shows
    // that the walk went on after b removed its own node, and so must not depend on that node once
    // the callback returns.
    Object::AddEvent(object, &RecordEvent, &a);
    Object::AddEvent(object, &RemoveSelf, &b);
    Object::AddEvent(object, &RecordEvent, &c);
    Object::InvokeEvent(object, kBecameInvisibleEvent);
    ASSERT_EQ(g_Events.size(), 3u);
    EXPECT_EQ(g_Events[2].userData, &a);
    EXPECT_FALSE(Object::HasEvent(object, &RemoveSelf, &b));

    g_Events.clear();
    Object::Delete(object);
    // Only c and a are left to receive the destroy event.
    EXPECT_EQ(g_Events.size(), 2u);
}

// A stand-in for managed wrappers, driven through the scripting seam.
struct FakeWrapper
{
    // Cleared through the setCachedPtr hook when the object is destroyed or gets another wrapper;
    // the identifier below stays as it was.
    Object* cached = nullptr;
    InstanceID instanceID = 0;
};
// Maps each live handle to its wrapper, so its size tells how many links are held.
std::map<uint32_t, void*> g_Handles;
// Starts at 1 because a handle of 0 means that there is none.
uint32_t g_NextHandle = 1;

ObjectScriptingHooks FakeScriptingHooks()
{
    ObjectScriptingHooks hooks;
    hooks.gcHandleNew = [](void* wrapper) -> uint32_t
    {
        g_Handles[g_NextHandle] = wrapper;
        return g_NextHandle++;
    };
    hooks.gcHandleFree = [](uint32_t handle) { g_Handles.erase(handle); };
    hooks.getCachedPtr = [](void* wrapper) { return static_cast<FakeWrapper*>(wrapper)->cached; };
    hooks.setCachedPtr = [](void* wrapper, Object* object)
    { static_cast<FakeWrapper*>(wrapper)->cached = object; };
    hooks.getInstanceID = [](void* wrapper) { return static_cast<FakeWrapper*>(wrapper)->instanceID; };
    return hooks;
}

// Links a new wrapper to the object. The hooks must be installed before the call, since linking
// takes a handle through them. The caller owns the wrapper and must delete it after the object,
// whose destruction still writes to it.
FakeWrapper* Wrap(Object* object)
{
    FakeWrapper* wrapper = new FakeWrapper{object, object->GetInstanceID()};
    Object::SetCachedScriptingObject(object, wrapper);
    return wrapper;
}

TEST_F(InstanceIDTest, WrapperLinkHoldsAHandleUntilTheObjectIsDestroyed)
{
    SetObjectScriptingHooks(FakeScriptingHooks());
    g_Handles.clear();
    TestHighBase* object = MakeThing();
    FakeWrapper* wrapper = Wrap(object);
    EXPECT_EQ(object->GetCachedScriptingObject(), wrapper);
    EXPECT_NE(object->GetScriptingGCHandle(), 0u);
    EXPECT_EQ(g_Handles.size(), 1u);

    // Replacing the wrapper detaches the old one and frees its handle.
    FakeWrapper* replacement = Wrap(object);
    EXPECT_EQ(wrapper->cached, nullptr);
    // One handle was freed and one created, so the count stays at one.
    EXPECT_EQ(g_Handles.size(), 1u);

    Object::Delete(object);
    EXPECT_EQ(replacement->cached, nullptr) << "destroying the object clears the wrapper's pointer";
    EXPECT_TRUE(g_Handles.empty());
    delete wrapper;
    delete replacement;
}

TEST_F(InstanceIDTest, CompareBaseObjectsTreatsNullAndDestroyedAlike)
{
    SetObjectScriptingHooks(FakeScriptingHooks());
    TestHighBase* first = MakeThing();
    TestHighBase* second = MakeThing();
    FakeWrapper* a = Wrap(first);
    FakeWrapper* b = Wrap(second);
    // It has no cached pointer, yet its identifier belongs to a loaded object, so it must count as
    // alive and equal to a.
    FakeWrapper sameAsA{nullptr, first->GetInstanceID()}; // alive through its identifier
    // No object is registered under -9998, so neither the pointer nor the identifier leads
    // anywhere and the wrapper counts as destroyed.
    FakeWrapper destroyed{nullptr, -9998};

    struct Case
    {
        void* left;
        void* right;
        bool expected;
    } cases[] = {
        {nullptr, nullptr, true},
        {nullptr, &destroyed, true},
        {&destroyed, nullptr, true},
        {a, nullptr, false},
        {nullptr, a, false},
        {a, &destroyed, false},
        {a, a, true},
        {a, &sameAsA, true},
        {a, b, false},
        {&destroyed, &destroyed, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareBaseObjects(c.left, c.right), c.expected) << c.left << " " << c.right;

    // Deletion clears the cached pointer and removes the identifier from the map. Both must
    // happen, as the wrapper keeps its old identifier and would otherwise still resolve.
    Object::Delete(first);
    EXPECT_TRUE(CompareBaseObjects(a, nullptr)) << "a wrapper of a destroyed object equals null";
    Object::Delete(second);
    delete a;
    delete b;
}

// Holds the identifier and mode of each hook call. Loads are logged with -1 to tell them from
// detach calls, which log the mode they were given.
std::vector<std::pair<InstanceID, int>> g_HookCalls;

TEST_F(InstanceIDTest, PersistentObjectsGoThroughTheHooks)
{
    g_HookCalls.clear();
    // Static so that the hook below can reach it without a capture.
    static Object* s_Loaded = nullptr;
    PersistentObjectHooks hooks;
    hooks.loadObject = [](InstanceID id) -> Object*
    {
        g_HookCalls.push_back({id, -1});
        return s_Loaded;
    };
    hooks.detachObjectFromFile = [](InstanceID id, int mode) { g_HookCalls.push_back({id, mode}); };
    hooks.canLoadObject = [](InstanceID id) { return id == 500; };
    SetPersistentObjectHooks(hooks);

    EXPECT_EQ(LoadPersistentObject(0), nullptr);
    EXPECT_EQ(LoadPersistentObject(-12), nullptr);
    EXPECT_TRUE(g_HookCalls.empty()) << "identifiers <= 0 never reach the persistent manager";

    // Produced outside the map on purpose. If 300 were registered, the lookup would find it there
    // and the load hook would not be called.
    s_Loaded = Object::Produce(TestHighBase::kClassID, 300, kTestObjectLabel, kCreateObjectFromNonMainThread);
    EXPECT_EQ(InstanceIDToObject(300), s_Loaded);
    ASSERT_EQ(g_HookCalls.size(), 1u);
    EXPECT_EQ(g_HookCalls[0], std::make_pair(300, -1));

    EXPECT_TRUE(Object::CanProvideObject(500));
    EXPECT_FALSE(Object::CanProvideObject(502));

    g_HookCalls.clear();
    // The object has to be marked persistent for its deletion to reach the detach hook.
    Object::SetIsPersistent(s_Loaded, true);
    Object::Delete(s_Loaded);
    Object::DeleteByInstanceID(700);
    // Deleting the loaded persistent object detaches it with mode 1. For 700, which is not loaded,
    // mode 0 is passed; there is no entry with -1, so deleting by identifier does not load the
    // object first.
    EXPECT_EQ(g_HookCalls, (std::vector<std::pair<InstanceID, int>>{{300, 1}, {700, 0}}));
}

TEST_F(InstanceIDTest, OtherThreadsResolveUnderTheLockOrAskTheLoadingThreadReader)
{
    static std::atomic<int> s_Reads;
    s_Reads = 0; // the hook is captureless, so the counter is static: reset it for --gtest_repeat
    PersistentObjectHooks hooks;
    hooks.readObjectForLoadingThread = [](InstanceID) -> Object*
    {
        s_Reads++;
        return nullptr;
    };
    hooks.loadObject = [](InstanceID) -> Object*
    {
        ADD_FAILURE() << "a worker must not load through the main-thread path";
        return nullptr;
    };
    SetPersistentObjectHooks(hooks);
    TestHighBase* object = MakeThing();
    Object* found = nullptr;
    // Starts as a non-null marker, so that the null check below proves the worker stored a result.
    Object* missing = reinterpret_cast<Object*>(1);
    std::thread worker(
        [&]
        {
            found = InstanceIDToObjectThreadSafe(object->GetInstanceID());
            missing = InstanceIDToObjectThreadSafe(902);
        });
    // Both results are plain variables written by the worker, so they may be read only after the
    // join.
    worker.join();
    EXPECT_EQ(found, object);
    EXPECT_EQ(missing, nullptr);
    // One read, for 902. The registered object was resolved from the map without asking the
    // reader.
    EXPECT_EQ(s_Reads.load(), 1);
}

TEST_F(InstanceIDTest, ConcurrentProduceAndDeleteKeepIdentifiersUnique)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    // Sized before the threads start, so each thread appends to its own inner vector and the outer
    // one never moves.
    std::vector<std::vector<InstanceID>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
    {
        threads.emplace_back(
            [t, &seen]
            {
                for (int i = 0; i < kPerThread; i++)
                {
                    Object* object =
                        Object::Produce(TestHighBase::kClassID, 0, kTestObjectLabel, kCreateObjectDefault);
                    // The identifier is noted before the deletion, which destroys the object.
                    seen[t].push_back(object->GetInstanceID());
                    if (i % 2 == 0)
                        Object::Delete(object);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<InstanceID> all;
    for (const auto& ids : seen)
        all.insert(all.end(), ids.begin(), ids.end());
    // Sorting puts equal identifiers next to each other and the lowest one in front.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    // 4 threads times 500 objects take 2000 steps of two down from -10, so the lowest is -4010.
    // Together with uniqueness this shows that no identifier was skipped, or reused after a
    // deletion.
    EXPECT_EQ(all.front(), -10 - 2 * kThreads * kPerThread);
    // Each thread deletes its 250 objects with even i, which leaves 1000 of the 2000.
    EXPECT_EQ(Object::FindObjectsOfType(kClassIDObject, nullptr), kThreads * kPerThread / 2);
}

TEST_F(InstanceIDTest, EditorExtensionIsAPlainRegisteredClass)
{
    const ClassInfo* info = Object::FindClassInfo(kClassIDEditorExtension);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->base->classID, kClassIDObject);
    // The class adds no fields of its own, so its instances are as large as a plain Object.
    EXPECT_EQ(info->instanceSize, (int32_t)sizeof(Object));
    EXPECT_FALSE(info->isAbstract);
    Object* object = Object::Produce(kClassIDEditorExtension, 0, kTestObjectLabel, kCreateObjectDefault);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassIDVirtual(), kClassIDEditorExtension);
}

TEST_F(InstanceIDTest, DefaultCursorKeepsTheLastTextureWritten)
{
    // The cursor state outlives a single test, so it is dropped first to start from null.
    CleanupDefaultCursor();
    EXPECT_EQ(GetDefaultCursorState(), nullptr);
    // A null texture creates the state but writes no record, so the position 1, 2 is not kept.
    SetDefaultCursor(nullptr, 1, 2);
    ASSERT_NE(GetDefaultCursorState(), nullptr);
    EXPECT_FALSE(GetDefaultCursorState()->written);

    TestHighBase* texture = MakeThing();
    SetDefaultCursor(texture, 3.5f, 4.5f);
    // A later null texture must not disturb the stored one: both records keep 3.5 and 4.5 and not
    // 9.
    SetDefaultCursor(nullptr, 9, 9);
    const DefaultCursorState* state = GetDefaultCursorState();
    EXPECT_TRUE(state->written);
    for (const CursorRecord* record : {&state->current, &state->defaultCursor})
    {
        EXPECT_EQ(record->reserved, 0);
        // The record refers to the texture by identifier and not by pointer.
        EXPECT_EQ(record->textureInstanceID, texture->GetInstanceID());
        EXPECT_EQ(record->hotspotX, 3.5f);
        EXPECT_EQ(record->hotspotY, 4.5f);
    }
    CleanupDefaultCursor();
}
} // namespace
