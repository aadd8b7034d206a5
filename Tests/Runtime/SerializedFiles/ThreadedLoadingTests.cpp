// Loading on the loading thread ("VelmoPreload", a real thread): objects
// wait outside the instance-identifier map until the main thread integrates
// them within its time budget or all at once through the awake queue.
#include "Runtime/Core/Thread.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/AwakeQueue.h"
#include "Runtime/Serialization/LoadProgressCounter.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tests/Runtime/SerializedFiles/PersistentTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <map>
#include <thread>

namespace
{
// Runs a function on an engine thread named like the loading thread.
class LoadingThread
{
public:
    // The thread starts inside the constructor body, when every member, including the flags
    // declared after m_Thread, already has its initial value. Entry may therefore use the whole
    // object at once.
    explicit LoadingThread(std::function<void()> work) : m_Work(std::move(work))
    {
        m_Thread.SetName("VelmoPreload");
        m_Thread.Run(&Entry, this);
    }
    // Joining here keeps the work from outliving the test's locals that it captures by reference.
    // A LoadingThread has to be declared after those locals, since it is then destroyed before
    // them.
    ~LoadingThread() { Join(); }
    void Join()
    {
        // A test may call Join itself and the destructor calls it again; the flag makes the second
        // call do nothing.
        if (!m_Joined)
            m_Thread.WaitForExit(false);
        m_Joined = true;
    }
    bool Done() const { return m_Done.load(); }

private:
    static void* Entry(void* self)
    {
        LoadingThread* thread = static_cast<LoadingThread*>(self);
        thread->m_Work();
        // Set after the work has returned, so whoever sees Done() as true also sees everything the
        // work wrote.
        thread->m_Done = true;
        return nullptr;
    }
    std::function<void()> m_Work;
    Thread m_Thread;
    std::atomic<bool> m_Done{false};
    bool m_Joined = false;
};

// Seconds, as read by FakeClock. Time stands still except when AdvanceFourMilliseconds runs.
double g_FakeNow = 0;
double FakeClock()
{
    return g_FakeNow;
}
void AdvanceFourMilliseconds()
{
    g_FakeNow += 0.004;
}

class ThreadedLoadingTest : public PersistentTestFixture
{
protected:
    // count objects with local identifiers 1..count in one file.
    void WriteFile(const std::string& name, int count)
    {
        SerializedFileWriter writer;
        // The value is ten times the local identifier, so a loaded object shows which one it is:
        // local identifier 3 holds 30.
        for (int i = 1; i <= count; i++)
            writer.AddObject(MakeObject(i * 10, "object " + std::to_string(i)), i);
        Write(writer, name);
    }
    // Returns copies in recorded order, so the result stays usable after GetLoadEvents().clear().
    std::vector<LoadEvent> EventsOf(LoadEvent::Kind kind)
    {
        std::vector<LoadEvent> out;
        for (const LoadEvent& event : GetLoadEvents())
            if (event.kind == kind)
                out.push_back(event);
        return out;
    }
    // Spins until another thread makes the condition true, so the condition has to read something
    // atomic or otherwise synchronised.
    static void WaitUntil(const std::function<bool()>& condition)
    {
        while (!condition())
            std::this_thread::yield();
    }
};
} // namespace

TEST_F(ThreadedLoadingTest, ALoadingThreadReadsAndTheMainThreadIntegrates)
{
    WriteFile("level.assets", 6);
    float progressOutput = 0;
    LoadProgressCounter progress;
    progress.output = &progressOutput;
    std::vector<int32_t> locals;
    std::vector<InstanceID> ids;
    // Separate from Done(): the work goes on to wait for integration, so Done() stays false at the
    // moment the test wants to look at the queued objects.
    std::atomic<bool> read{false};
    LoadingThread loader(
        [&]
        {
            // An empty list with a count of -1 asks for the whole file; locals and ids come back
            // filled in parallel, one entry per object.
            EXPECT_EQ(
                Manager().ReadFileObjectsForLoadingThread("level.assets", locals, ids, -1, false, &progress),
                0);
            read = true;
            // Blocks the loading thread until the queue is integrated. While it waits here, timed
            // integration on the main thread is allowed.
            Manager().WaitForThreadedObjectsIntegrated();
        });
    // Read but not yet integrated: nothing is in the map before the main
    // thread enters it.
    WaitUntil([&] { return read.load(); });
    EXPECT_TRUE(Manager().HasThreadedObjectsToIntegrate());
    // Reading ids here relies on the atomic flag: the loading thread filled the vector before it
    // stored true.
    EXPECT_EQ(Object::FindLoadedObject(ids.back()), nullptr);
    while (!loader.Done())
    {
        // Called in a loop because one call may come before the loader has begun to wait, or may
        // run out of its 10 ms with objects left.
        Manager().ActivateQueuedObjectsTimed(0.010);
        std::this_thread::yield();
    }
    loader.Join();

    EXPECT_EQ(locals, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_FLOAT_EQ(progressOutput, 1.0f);
    EXPECT_FALSE(Manager().HasThreadedObjectsToIntegrate());
    // The permission ends with the wait that gave it, so a later timed call does not integrate by
    // accident.
    EXPECT_FALSE(Manager().IsIntegrationAllowed());
    for (size_t i = 0; i < ids.size(); i++)
    {
        auto* object = dynamic_cast<PersistentTestObject*>(Object::FindLoadedObject(ids[i]));
        ASSERT_NE(object, nullptr) << i;
        EXPECT_EQ(object->m_Value, (int)(i + 1) * 10);
        EXPECT_TRUE(object->IsPersistent());
    }
    std::vector<LoadEvent> threadAwakes = EventsOf(LoadEvent::kThreadAwake);
    ASSERT_EQ(threadAwakes.size(), 6u);
    for (const LoadEvent& event : threadAwakes)
        EXPECT_FALSE(event.onMainThread);
    // Each object: consistency check, then awake with mode 3, on the main thread.
    std::vector<LoadEvent> mainEvents;
    // Thread awakes are left out because they were recorded while reading; what remains is the
    // main thread's work in order.
    for (const LoadEvent& event : GetLoadEvents())
        if (event.kind != LoadEvent::kThreadAwake)
            mainEvents.push_back(event);
    // Two events for each of the six objects. Object i has its check at 2 * i and its awake right
    // after, so the third object has entries 4 and 5. Integrating the whole queue at once orders
    // this differently: there all checks come first.
    ASSERT_EQ(mainEvents.size(), 12u);
    for (size_t i = 0; i < 6; i++)
    {
        EXPECT_EQ(mainEvents[2 * i].kind, LoadEvent::kCheckConsistency);
        EXPECT_EQ(mainEvents[2 * i + 1].kind, LoadEvent::kAwake);
        EXPECT_EQ(mainEvents[2 * i + 1].awakeMode, 3);
        EXPECT_EQ(mainEvents[2 * i + 1].instanceID, ids[i]);
        EXPECT_TRUE(mainEvents[2 * i + 1].onMainThread);
    }
}

TEST_F(ThreadedLoadingTest, TimedIntegrationStopsOnceItsBudgetIsSpent)
{
    // Seven objects at three per call give steps of 3, 3 and 1, which covers both a spent budget
    // and a queue that runs empty.
    WriteFile("budget.assets", 7);
    std::vector<int32_t> locals;
    std::vector<InstanceID> ids;
    // The read runs on the test's own thread, so no thread is waiting for integration yet.
    ASSERT_EQ(Manager().ReadFileObjectsForLoadingThread("budget.assets", locals, ids, -1, false, nullptr), 0);

    // Without the loading thread waiting, nothing is integrated.
    Manager().ActivateQueuedObjectsTimed(10.0);
    EXPECT_EQ(EventsOf(LoadEvent::kAwake).size(), 0u);

    // Every awake takes 4 ms of the fake clock: a 10 ms budget integrates
    // three objects (4, 8, then 12 > 10 stops).
    PersistentManager::SetClockForTesting(&FakeClock);
    g_OnTestAwake = &AdvanceFourMilliseconds;
    LoadingThread waiter([&] { Manager().WaitForThreadedObjectsIntegrated(); });
    // Without this wait the first timed call could run before the other thread has entered its
    // wait, and would integrate nothing.
    WaitUntil([&] { return Manager().IsIntegrationAllowed(); });
    Manager().ActivateQueuedObjectsTimed(0.010);
    EXPECT_EQ(EventsOf(LoadEvent::kAwake).size(), 3u);
    // The budget is measured from the start of each call. This one begins at 12 ms on the fake
    // clock and stops at 24 ms, so the 2 ms overrun of the first call is not taken off it.
    Manager().ActivateQueuedObjectsTimed(0.010);
    EXPECT_EQ(EventsOf(LoadEvent::kAwake).size(), 6u);
    // The last object empties the queue, which releases the waiting thread for the Join below.
    Manager().ActivateQueuedObjectsTimed(0.010);
    EXPECT_EQ(EventsOf(LoadEvent::kAwake).size(), 7u);
    waiter.Join();
    for (InstanceID id : ids)
        EXPECT_NE(Object::FindLoadedObject(id), nullptr);
}

TEST_F(ThreadedLoadingTest, ALoadOfAQueuedObjectReturnsTheQueuedObject)
{
    WriteFile("queued.assets", 2);
    InstanceID id = IDOf("queued.assets", 2);
    Object* read = nullptr;
    // The work ends without waiting for integration, so after the join the object is read but
    // still only in the queue.
    LoadingThread loader([&] { read = Manager().ReadObjectForLoadingThread(id); });
    loader.Join();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Object::FindLoadedObject(id), nullptr);
    EXPECT_TRUE(Manager().CanProvideObject(id));

    // Drops the events of the read, so that what is counted below comes from the lookup.
    GetLoadEvents().clear();
    // The lookup finds the object in the queue and integrates it on the spot instead of reading
    // the file again. The same pointer and a single awake show this.
    Object* loaded = InstanceIDToObject(id);
    EXPECT_EQ(loaded, read);
    EXPECT_EQ(Object::FindLoadedObject(id), read);
    ASSERT_EQ(EventsOf(LoadEvent::kAwake).size(), 1u);
    EXPECT_EQ(EventsOf(LoadEvent::kAwake)[0].awakeMode, 3);
    // The objects made for the writer stay alive and count too. Local identifier 1 was not asked
    // for, so the file adds just one.
    EXPECT_EQ(CountObjects(PersistentTestObject::kClassID), 3); // the two written and the loaded one
    EXPECT_FALSE(Manager().HasThreadedObjectsToIntegrate());
}

TEST_F(ThreadedLoadingTest, ALookupAfterIntegrationNeverMakesASecondObject)
{
    WriteFile("race.assets", 1);
    InstanceID id = IDOf("race.assets", 1);
    Object* queued = nullptr;
    LoadingThread first([&] { queued = Manager().ReadObjectForLoadingThread(id); });
    first.Join();
    // The main thread integrates it between the loading thread's map lookup
    // and its call into the manager.
    Manager().ActivateAllQueuedObjects();
    ASSERT_EQ(Object::FindLoadedObject(id), queued);

    Object* again = nullptr;
    std::vector<InstanceID> list = {id};
    LoadingThread second(
        [&]
        {
            // Both ways into the loading-thread read have to notice that the object is already in
            // the map. The single read returns it; the list read passes over it.
            again = Manager().ReadObjectForLoadingThread(id);
            Manager().ReadObjectListForLoadingThread(list.data(), 1, nullptr);
        });
    second.Join();
    EXPECT_EQ(again, queued);
    // An object read a second time would be sitting in the queue now.
    EXPECT_FALSE(Manager().HasThreadedObjectsToIntegrate());
    EXPECT_EQ(CountObjects(PersistentTestObject::kClassID), 2); // the written one and the loaded one
}

TEST_F(ThreadedLoadingTest, ALookupOfAnObjectStillBeingReadIsRefused)
{
    WriteFile("reading.assets", 1);
    InstanceID id = IDOf("reading.assets", 1);
    // Set before the loader starts and cleared after it has joined, so the loading thread sees one
    // steady value throughout.
    g_LookUpSelfDuringThreadAwake = true;
    LogCapture log;
    LoadingThread loader([&] { Manager().ReadObjectForLoadingThread(id); });
    loader.Join();
    g_LookUpSelfDuringThreadAwake = false;
    EXPECT_EQ(g_SelfLookUpResults.load(), 0);
    EXPECT_TRUE(log.Contains(
        "Internal thread activation error. Activating object that has not been fully thread loaded."));
    // The refused lookup does not spoil the read: the object is integrated as usual, and just one
    // is added to the written one.
    Manager().ActivateAllQueuedObjects();
    EXPECT_NE(Object::FindLoadedObject(id), nullptr);
    EXPECT_EQ(CountObjects(PersistentTestObject::kClassID), 2);
}

TEST_F(ThreadedLoadingTest, ObjectListsSkipLoadedAndQueuedObjectsButCountThem)
{
    // The list below holds one entry for each state: loaded, queued, not yet read, zero, and an
    // identifier without a file. Local identifier 4 is left out on purpose of the count at the
    // end.
    WriteFile("list.assets", 4);
    InstanceID one = IDOf("list.assets", 1);
    InstanceID two = IDOf("list.assets", 2);
    InstanceID three = IDOf("list.assets", 3);
    InstanceID unknown = 998;                                                // no file owns it
    ASSERT_NE(InstanceIDToObject(one), nullptr);                             // loaded
    LoadingThread first([&] { Manager().ReadObjectForLoadingThread(two); }); // queued
    first.Join();
    EXPECT_EQ(Object::FindLoadedObject(two), nullptr);

    float output = 0;
    LoadProgressCounter progress;
    progress.output = &output;
    // The caller sets the total for a list read. Each of the five entries counts as one step
    // whether it is read or skipped, so done reaches 5 and the output 5 / 5 = 1. Were skipped
    // entries not counted, it would stop at 0.2.
    progress.total = 5;
    std::vector<InstanceID> list = {one, two, three, 0, unknown};
    // Object two's thread awake is already recorded; without this the check below would find two
    // reads instead of one.
    GetLoadEvents().clear();
    LoadingThread loader(
        [&] { Manager().ReadObjectListForLoadingThread(list.data(), (int)list.size(), &progress); });
    loader.Join();
    EXPECT_FLOAT_EQ(progress.done, 5);
    EXPECT_FLOAT_EQ(output, 1.0f);
    std::vector<LoadEvent> reads = EventsOf(LoadEvent::kThreadAwake);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].instanceID, three);

    Manager().ActivateAllQueuedObjects();
    EXPECT_NE(Object::FindLoadedObject(two), nullptr);
    EXPECT_NE(Object::FindLoadedObject(three), nullptr);
    // Four written objects, plus one, two and three from the file.
    EXPECT_EQ(CountObjects(PersistentTestObject::kClassID), 4 + 3);
}

TEST_F(ThreadedLoadingTest, PreallocatedIdentifiersFollowTheLocalIdentifiers)
{
    WriteFile("prealloc.assets", 5);
    Manager().FinishGlobalManagerIDs(); // highest becomes 10000
    // The gap between 2 and 5 shows that identifiers follow the local identifier and not the
    // position in the list.
    std::vector<int32_t> locals = {1, 2, 5};
    std::vector<InstanceID> ids;
    int result = -1;
    LoadingThread loader(
        [&] {
            result =
                Manager().ReadFileObjectsForLoadingThread("prealloc.assets", locals, ids, 3, true, nullptr);
        });
    loader.Join();
    EXPECT_EQ(result, 0);
    // Each identifier is the highest one so far + 2 + 2 x local: 10000 + 2 + 2 = 10004, 10000 + 2
    // + 4 = 10006 and 10000 + 2 + 10 = 10012. Local identifiers 3 and 4 would have had 10008 and
    // 10010.
    EXPECT_EQ(ids, (std::vector<InstanceID>{10004, 10006, 10012}));
    EXPECT_EQ(Manager().GetRemapper().GetHighestInstanceID(), 10012);
    FileObjectKey key;
    EXPECT_FALSE(Manager().InstanceIDToFileObjectKey(10004, key)); // the range is gone

    AwakeQueue queue(kMemTempAllocId);
    // Takes the objects out of the manager's queue, which leaves the caller to register them and
    // then awake them, in that order.
    Manager().MoveActivationQueueToAwakeQueue(queue);
    EXPECT_EQ(queue.GetTotalCount(), 3u);
    queue.RegisterInstanceIDs();
    Manager().AwakeThreadedObjects(queue);
    for (InstanceID id : ids)
    {
        Object* object = Object::FindLoadedObject(id);
        ASSERT_NE(object, nullptr);
        // Objects read with reserved identifiers are not tied to their file, unlike those of an
        // ordinary read, which are persistent.
        EXPECT_FALSE(object->IsPersistent());
    }
    // A file that was never written gives 1, where a successful read gives 0.
    EXPECT_EQ(Manager().ReadFileObjectsForLoadingThread("absent.assets", locals, ids, 3, false, nullptr), 1);
}

TEST_F(ThreadedLoadingTest, AnIdentifierListedTwiceGivesOneObjectAwokenOnce)
{
    WriteFile("twice.assets", 3);
    InstanceID two = IDOf("twice.assets", 2);
    // The first entry queues the object; the second finds it queued and reads nothing.
    std::vector<InstanceID> list = {two, two};
    LoadingThread listLoader(
        [&] { Manager().ReadObjectListForLoadingThread(list.data(), (int)list.size(), nullptr); });
    listLoader.Join();
    // With a count of 3 the reads follow the list and not the file: 3, then 1, and the repeated 3
    // is passed over. Together with the earlier list read that makes three reads.
    std::vector<int32_t> locals = {3, 1, 3};
    std::vector<InstanceID> ids;
    LoadingThread fileLoader(
        [&] { Manager().ReadFileObjectsForLoadingThread("twice.assets", locals, ids, 3, false, nullptr); });
    fileLoader.Join();

    std::vector<LoadEvent> reads = EventsOf(LoadEvent::kThreadAwake);
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].instanceID, two);
    EXPECT_EQ(reads[1].instanceID, IDOf("twice.assets", 3));
    EXPECT_EQ(reads[2].instanceID, IDOf("twice.assets", 1));
    Manager().ActivateAllQueuedObjects();
    EXPECT_EQ(CountObjects(PersistentTestObject::kClassID), 3 + 3);
    // Counting per identifier shows an object queued twice as a 2, which a plain total would not
    // tie to its object.
    std::map<InstanceID, int> awakes;
    for (const LoadEvent& event : EventsOf(LoadEvent::kAwake))
        awakes[event.instanceID]++;
    EXPECT_EQ(awakes, (std::map<InstanceID, int>{
                          {IDOf("twice.assets", 1), 1}, {two, 1}, {IDOf("twice.assets", 3), 1}}));
}

TEST_F(ThreadedLoadingTest, LevelReferencesOutsideTheReservedIdentifiersAreNull)
{
    // A run-time object and an object of another file sit just below the
    // identifiers a level load reserves; a level reference must reach neither.
    WriteFile("other.assets", 1);
    Object* other = Load("other.assets", 1);
    ASSERT_NE(other, nullptr);
    // Local identifiers 1-7 are listed: 8 is the first one past the block.
    const int32_t outside[] = {-1, -3, 8, 1000, INT32_MAX, INT32_MIN};
    SerializedFileWriter level;
    level.AddObject(MakeObject(1, "listed"), 1);
    // The six raw objects take 2 to 7 after the listed one, so each of them lies within the
    // reserved block itself and only its reference points outside.
    int32_t local = 2;
    for (int32_t pathID : outside)
    {
        // A test object: value, empty name, then the reference (file 0, pathID).
        SerializedFileWriter::RawObject raw;
        raw.localIdentifier = local++;
        raw.classID = raw.typeID = PersistentTestObject::kClassID;
        // The path ID is stored as the value too, so each loaded object can be matched to its case
        // after its reference has become null.
        for (int32_t word : {pathID, 0, 0, pathID})
            raw.data.insert(raw.data.end(), (uint8_t*)&word, (uint8_t*)&word + 4);
        level.AddRawObject(raw);
    }
    Write(level, "level.assets");

    std::vector<int32_t> locals;
    std::vector<InstanceID> ids;
    LogCapture log;
    LoadingThread loader(
        [&] { Manager().ReadFileObjectsForLoadingThread("level.assets", locals, ids, -1, true, nullptr); });
    loader.Join();
    ASSERT_EQ(ids.size(), 1u + std::size(outside));
    // Confirms the set-up: the other file's object really lies below the block, where a negative
    // path ID could reach it.
    EXPECT_GT(ids[0], other->GetInstanceID());
    AwakeQueue queue(kMemTempAllocId);
    Manager().MoveActivationQueueToAwakeQueue(queue);
    queue.RegisterInstanceIDs();
    Manager().AwakeThreadedObjects(queue);
    // Starts at 1 because ids[0] is the listed object; object i belongs to outside[i - 1].
    for (size_t i = 1; i < ids.size(); i++)
    {
        auto* object = dynamic_cast<PersistentTestObject*>(Object::FindLoadedObject(ids[i]));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->m_Value, outside[i - 1]);
        EXPECT_EQ(object->m_Ref, 0) << outside[i - 1];
    }
    EXPECT_TRUE(log.Contains("outside the identifiers reserved for the file; the reference is null."))
        << log.Text();
}

TEST_F(ThreadedLoadingTest, ALevelReservingEveryIdentifierLeavesLaterFilesWithoutOverflow)
{
    // Local identifier 1073741822 reserves up to 2 + 2 x 1073741822 = INT32_MAX - 1.
    SerializedFileWriter level;
    SerializedFileWriter::RawObject raw;
    raw.localIdentifier = 1073741822;
    raw.classID = raw.typeID = PersistentTestObject::kClassID;
    // Four zero words: value 0, an empty name and a null reference.
    raw.data.assign(16, 0);
    level.AddRawObject(raw);
    Write(level, "huge.assets");
    std::vector<int32_t> locals;
    std::vector<InstanceID> ids;
    LoadingThread loader(
        [&] { Manager().ReadFileObjectsForLoadingThread("huge.assets", locals, ids, -1, true, nullptr); });
    loader.Join();
    ASSERT_EQ(ids, std::vector<InstanceID>{INT32_MAX - 1});

    LogCapture log;
    // The next identifier would pass INT32_MAX, so none is given: the result is 0 and a message is
    // logged. The file need not exist, as only an identifier is asked for.
    EXPECT_EQ(IDOf("other.assets", 1), 0);
    EXPECT_TRUE(log.Contains("No instance identifiers are left for objects of files")) << log.Text();
    // The refused request leaves the highest identifier where it was.
    EXPECT_EQ(Manager().GetRemapper().GetHighestInstanceID(), INT32_MAX - 1);
}

TEST_F(ThreadedLoadingTest, AllQueuedObjectsAwakeInBucketOrder)
{
    // One object per bucket, written in reverse bucket order.
    SerializedFileWriter writer;
    // Local identifiers follow this order, so the objects are read with the script first and the
    // manager last. The class list expected below is this order backwards, which an awake in
    // reading order could not give.
    std::vector<Object*> objects = {Make<TestScript>(),      Make<TestTerrainData>(), Make<TestAnimator>(),
                                    Make<TestGameObject>(),  Make<TestCanvas>(),      Make<TestRigidbody>(),
                                    Make<RecordingObject>(), Make<TestManager>()};
    for (size_t i = 0; i < objects.size(); i++)
        writer.AddObject(objects[i], (int32_t)i + 1);
    Write(writer, "buckets.assets");

    std::vector<int32_t> locals;
    std::vector<InstanceID> ids;
    LoadingThread loader(
        [&]
        { Manager().ReadFileObjectsForLoadingThread("buckets.assets", locals, ids, -1, false, nullptr); });
    loader.Join();
    // Removes the thread awakes, leaving 8 checks and 8 awakes for the count of 16 below.
    GetLoadEvents().clear();
    Manager().ActivateAllQueuedObjects();

    std::vector<int32_t> awakeClasses;
    for (const LoadEvent& event : EventsOf(LoadEvent::kAwake))
    {
        EXPECT_EQ(event.awakeMode, 3);
        awakeClasses.push_back(Object::FindLoadedObject(event.instanceID)->GetClassID());
    }
    EXPECT_EQ(awakeClasses, (std::vector<int32_t>{9, 180, 54, 223, 1, 95, 156, 114}));
    // Every consistency check comes before the awakes.
    ASSERT_EQ(GetLoadEvents().size(), 16u);
    for (size_t i = 0; i < 8; i++)
        EXPECT_EQ(GetLoadEvents()[i].kind, LoadEvent::kCheckConsistency);
}

namespace
{
std::map<InstanceID, int> g_ScriptOrders;
// Scripts without an entry have order 0.
int ScriptOrderForTest(InstanceID instanceID)
{
    auto it = g_ScriptOrders.find(instanceID);
    return it != g_ScriptOrders.end() ? it->second : 0;
}
} // namespace

TEST_F(ThreadedLoadingTest, ScriptsOfALoadedBatchAwakeInExecutionOrderThenByIdentifier)
{
    SerializedFileWriter writer;
    for (int32_t local = 1; local <= 3; local++)
        writer.AddObject(Make<TestScript>(), local);
    Write(writer, "scripts.assets");
    std::vector<int32_t> locals;
    std::vector<InstanceID> ids;
    LoadingThread loader(
        [&]
        { Manager().ReadFileObjectsForLoadingThread("scripts.assets", locals, ids, -1, false, nullptr); });
    loader.Join();
    ASSERT_EQ(ids.size(), 3u);
    // Sorted because the tie between equal orders is decided by identifier, and the test does not
    // assume that identifiers rise with the local ones.
    std::vector<InstanceID> sorted = ids;
    std::sort(sorted.begin(), sorted.end());

    // The smallest identifier has the latest order; the other two share one.
    g_ScriptOrders = {{sorted[0], 5}, {sorted[1], -10}, {sorted[2], -10}};
    AwakeQueue::SetScriptExecutionOrderQuery(&ScriptOrderForTest);
    GetLoadEvents().clear();
    Manager().ActivateAllQueuedObjects();
    // The query is static and outlasts the test, so it is taken away before any check can end the
    // test early.
    AwakeQueue::SetScriptExecutionOrderQuery(nullptr);

    std::vector<InstanceID> awoken;
    for (const LoadEvent& event : EventsOf(LoadEvent::kAwake))
        awoken.push_back(event.instanceID);
    EXPECT_EQ(awoken, (std::vector<InstanceID>{sorted[1], sorted[2], sorted[0]}));
}
