#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/Core/ScriptingHooks.h"
#include "Runtime/Core/Semaphore.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::string g_Calls;
void CallA()
{
    g_Calls += "A";
}
void CallB()
{
    g_Calls += "B";
}
void CallC()
{
    g_Calls += "C";
}
} // namespace

// ---- CallbackArray and GlobalCallbacks -------------------------------------

TEST(CallbackArrayTest, InvokesInSlotOrderAndRefillsTheFirstEmptySlot)
{
    CallbackArray callbacks{};
    g_Calls.clear();
    callbacks.Register(&CallA);
    callbacks.Register(&CallB);
    callbacks.Register(&CallC);
    callbacks.Unregister(&CallB);
    callbacks.Invoke();
    EXPECT_EQ(g_Calls, "AC");

    callbacks.Register(&CallB); // fills slot 1 again
    EXPECT_EQ(callbacks.Get(1), &CallB);
    g_Calls.clear();
    callbacks.Invoke();
    EXPECT_EQ(g_Calls, "ABC");
}

TEST(CallbackArrayTest, UnregisterClearsEveryCopyAndAFullListDropsMore)
{
    CallbackArray callbacks{};
    callbacks.Register(&CallA);
    callbacks.Register(&CallA);
    callbacks.Unregister(&CallA);
    g_Calls.clear();
    callbacks.Invoke();
    EXPECT_EQ(g_Calls, "");

    for (int i = 0; i < CallbackArray::kMaxCallbacks; ++i)
        callbacks.Register(&CallA);
    callbacks.Register(&CallB); // seventh: ignored
    g_Calls.clear();
    callbacks.Invoke();
    EXPECT_EQ(g_Calls, "AAAAAA");
    callbacks.Unregister(&CallA);
    callbacks.Register(&CallB);
    EXPECT_EQ(callbacks.Get(0), &CallB);
}

TEST(GlobalCallbacksTest, ListsAreSeparateAndStartEmpty)
{
    GlobalCallbacks& globals = GetGlobalCallbacks();
    EXPECT_EQ(&globals, &GetGlobalCallbacks());
    for (int i = 0; i < CallbackArray::kMaxCallbacks; ++i)
        EXPECT_EQ(globals.afterGraphicsInitialized.Get(i), nullptr);

    globals.afterGraphicsInitialized.Register(&CallA);
    globals.afterLevelLoaded.Register(&CallB);
    // What the start-up check asks of each list: one function, not another's.
    EXPECT_TRUE(globals.afterGraphicsInitialized.Contains(&CallA));
    EXPECT_FALSE(globals.afterGraphicsInitialized.Contains(&CallB));
    EXPECT_FALSE(globals.afterSceneObjectsDestroyed.Contains(&CallA));
    g_Calls.clear();
    globals.afterGraphicsInitialized.Invoke();
    EXPECT_EQ(g_Calls, "A");
    globals.afterGraphicsInitialized.Unregister(&CallA);
    globals.afterLevelLoaded.Unregister(&CallB);
    EXPECT_FALSE(globals.afterGraphicsInitialized.Contains(&CallA)) << "unregistered";
    static_assert(sizeof(GlobalCallbacks) == 3 * sizeof(CallbackArray), "three lists, each one in use");
}

// ---- Runtime modules -------------------------------------------------------

namespace
{
void InitFirst()
{
    g_Calls += "1";
}
void InitSecond()
{
    g_Calls += "2";
}
void RegisterNothing() {}
} // namespace

TEST(RuntimeModulesTest, InitializersRunInTableOrderSkippingNull)
{
    RuntimeModuleTable table{};
    table.Register({&RegisterNothing, &InitSecond});
    table.Register({&RegisterNothing, nullptr});
    table.Register({nullptr, &InitFirst});
    EXPECT_EQ(table.GetCount(), 3);
    g_Calls.clear();
    table.RunInitializers();
    EXPECT_EQ(g_Calls, "21");
}

TEST(RuntimeModulesTest, AnEleventhModuleIsRefused)
{
    RuntimeModuleTable table{};
    for (int i = 0; i < RuntimeModuleTable::kMaxModules; ++i)
        table.Register({nullptr, &InitFirst});
    LogCapture capture;
    table.Register({nullptr, &InitSecond});
    EXPECT_EQ(table.GetCount(), RuntimeModuleTable::kMaxModules);
    EXPECT_TRUE(capture.Contains("Too many runtime modules")) << capture.Text();
    g_Calls.clear();
    table.RunInitializers();
    EXPECT_EQ(g_Calls, std::string(RuntimeModuleTable::kMaxModules, '1'));
}

namespace
{
// A module registered from a static initialiser, as a module's own source
// file registers it: the table is not empty at start-up, so the built-in
// registrations are not added, and its initialiser runs in the scripting
// runtime's start-up once the engine's internal calls are there.
int g_StartUpModuleInits = 0;
bool g_InternalCallsSeenByModule = false;
void InitStartUpModule()
{
    ++g_StartUpModuleInits;
    g_InternalCallsSeenByModule = ResolveInternalCall("VelmoEngine.TextAsset::get_text") != nullptr;
}
const bool g_StartUpModuleRegistered = []
{
    RegisterRuntimeModule({nullptr, &InitStartUpModule});
    return true;
}();
} // namespace

TEST(RuntimeModulesTest, StartUpRegistersTheBuiltinModulesOnce)
{
    ASSERT_TRUE(g_StartUpModuleRegistered);
    RuntimeModuleTable& table = GetRuntimeModuleTable();
    const int registered = table.GetCount();
    ASSERT_GE(registered, 1);

    InitializeScriptingRuntime();
    EXPECT_EQ(g_StartUpModuleInits, 1);
    EXPECT_TRUE(g_InternalCallsSeenByModule) << "modules start after the internal calls are registered";
    EXPECT_EQ(table.GetCount(), registered) << "a filled table gets no built-in registrations";

    // A second start-up in the same process initialises no module again.
    InitializeScriptingRuntime();
    EXPECT_EQ(g_StartUpModuleInits, 1);
    EXPECT_EQ(table.GetCount(), registered);
}

// ---- Scripting thread attachment -------------------------------------------

namespace
{
std::atomic<int> g_Attaches{0};
std::atomic<int> g_Detaches{0};
void* const kDomain = reinterpret_cast<void*>(0xD0);

void* FakeAttach(void* domain)
{
    EXPECT_EQ(domain, kDomain);
    return reinterpret_cast<void*>(static_cast<intptr_t>(++g_Attaches));
}

void FakeDetach(void* handle)
{
    EXPECT_NE(handle, nullptr);
    ++g_Detaches;
}

class ScriptingAttachTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Attaches = 0;
        g_Detaches = 0;
        table.SetFunctions(&FakeAttach, &FakeDetach);
    }
    ScriptingThreadAttachTable table;
};
} // namespace

TEST_F(ScriptingAttachTest, NestedAcquiresAttachOnce)
{
    EXPECT_TRUE(Thread::EqualsCurrentThreadID(table.Acquire(kDomain)));
    EXPECT_TRUE(Thread::EqualsCurrentThreadID(table.Acquire(kDomain)));
    EXPECT_EQ(g_Attaches.load(), 1);
    EXPECT_TRUE(table.Release());
    EXPECT_EQ(g_Detaches.load(), 0);
    EXPECT_TRUE(table.Release());
    EXPECT_EQ(g_Detaches.load(), 1);
    EXPECT_FALSE(table.Release()) << "not attached any more";
}

TEST_F(ScriptingAttachTest, FifthForeignThreadRunsUnattached)
{
    struct Holder
    {
        Semaphore acquired, release, done;
        ThreadID result{};
    };
    Holder holders[4];
    std::vector<std::thread> threads;
    for (Holder& h : holders)
        threads.emplace_back(
            [&]
            {
                h.result = table.Acquire(kDomain);
                h.acquired.Signal();
                h.release.WaitForSignal();
                EXPECT_TRUE(table.Release());
            });
    for (Holder& h : holders)
    {
        h.acquired.WaitForSignal();
        EXPECT_NE(h.result, ThreadID{});
    }
    EXPECT_EQ(g_Attaches.load(), 4);

    ThreadID fifth = ThreadID{1};
    bool fifthReleased = true;
    std::thread(
        [&]
        {
            fifth = table.Acquire(kDomain);
            fifthReleased = table.Release();
        })
        .join();
    EXPECT_EQ(fifth, ThreadID{});
    EXPECT_FALSE(fifthReleased);
    EXPECT_EQ(g_Attaches.load(), 4);

    // One holder lets go; its slot goes to the next thread.
    holders[0].release.Signal();
    threads[0].join();
    std::thread(
        [&]
        {
            fifth = table.Acquire(kDomain);
            table.Release();
        })
        .join();
    EXPECT_NE(fifth, ThreadID{});
    for (int i = 1; i < 4; ++i)
    {
        holders[i].release.Signal();
        threads[i].join();
    }
    EXPECT_EQ(g_Detaches.load(), 5);
}

TEST_F(ScriptingAttachTest, AnAttachedThreadKeepsItsSlotWhenAnEarlierOneFrees)
{
    Semaphore firstHeld, firstGo;
    std::thread first(
        [&]
        {
            table.Acquire(kDomain); // slot 0
            firstHeld.Signal();
            firstGo.WaitForSignal();
            table.Release();
        });
    firstHeld.WaitForSignal();
    table.Acquire(kDomain); // slot 1
    firstGo.Signal();
    first.join();           // slot 0 is free now
    table.Acquire(kDomain); // nested: must count in slot 1, not attach again
    EXPECT_EQ(g_Attaches.load(), 2);
    EXPECT_TRUE(table.Release());
    EXPECT_EQ(g_Detaches.load(), 1) << "only the first thread was detached";
    EXPECT_TRUE(table.Release());
    EXPECT_EQ(g_Detaches.load(), 2);
}

TEST(ScriptingThreadAttachScopeTest, AttachesOnlyThreadsOtherThanMain)
{
    g_Attaches = 0;
    g_Detaches = 0;
    SetScriptingThreadAttachFunctions(&FakeAttach, &FakeDetach);
    {
        ScriptingThreadAttach scope(kDomain);
        EXPECT_FALSE(scope.IsAttached());
    }
    bool attached = false;
    std::thread(
        [&]
        {
            ScriptingThreadAttach scope(kDomain);
            attached = scope.IsAttached();
        })
        .join();
    EXPECT_TRUE(attached);
    EXPECT_EQ(g_Attaches.load(), 1);
    EXPECT_EQ(g_Detaches.load(), 1);
    SetScriptingThreadAttachFunctions(nullptr, nullptr);
}

TEST(MethodSearchFilterTest, FlagsExcludeStaticInstanceAndParameterisedMethods)
{
    struct Case
    {
        int flags, isInstance, parameterCount;
        bool expected;
    };
    const Case cases[] = {
        {4, 1, 0, true},  {4, 0, 2, false}, {1, 0, 0, false}, {2, 0, 3, true},  {0, 1, 5, true},
        {2, 1, 0, false}, {1, 1, 0, true},  {7, 1, 0, false}, {4, 1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MethodMatchesSearchFilter(c.flags, c.isInstance, c.parameterCount), c.expected)
            << c.flags << " " << c.isInstance << " " << c.parameterCount;
}
