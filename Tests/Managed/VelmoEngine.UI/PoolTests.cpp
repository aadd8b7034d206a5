// The UI's object pool, indexed set and component-list pool.
#include <gtest/gtest.h>

#include <string>

#include "Managed/VelmoEngine.UI/IndexedSet.h"
#include "Managed/VelmoEngine.UI/ListPool.h"
#include "Managed/VelmoEngine.UI/ObjectPool.h"
#include "Managed/VelmoEngine/Component.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"

using VelmoEngine::UI::ComponentListPool;
using VelmoEngine::UI::ObjectPool;
using VelmoEngine::UI::Collections::IndexedSet;
using IntList = System::Collections::Generic::List<int32_t>;
using StringSet = IndexedSet<System::String*>;

namespace PoolTests
{
// A log of the callbacks in call order, shared by the whole program, so a test that reads it has
// to clear it first.
std::string g_Calls;

// Callbacks the pools and the set call through delegates.
struct Callbacks : System::Object
{
    NABRIX_CLASS_BODY(Callbacks);
    // Logs the count at the moment of the call, so the text shows whether the list was already
    // empty when it was handed out.
    static void OnGet(IntList* list) { g_Calls += "get" + std::to_string(list->get_Count()) + " "; }
    static void OnRelease(IntList* list)
    {
        g_Calls += "release ";
        list->Clear();
    }
    // True for names starting with A or C.
    static bool IsAOrC(System::String* s)
    {
        // An empty name is harmless here: text[0] is then the terminating zero, and the answer is
        // false.
        const std::string text = ScriptingStringToUtf8(s);
        return text[0] == 'A' || text[0] == 'C';
    }
    static int32_t Descending(System::String* x, System::String* y)
    {
        // Comparing y with x, rather than x with y, reverses the order: for x = "A" and y = "B"
        // the result is positive, so A goes after B.
        return ScriptingStringToUtf8(y).compare(ScriptingStringToUtf8(x));
    }
};
} // namespace PoolTests

NABRIX_DEFINE_CLASS(PoolTests::Callbacks, System::Object, "UITests", "PoolTests", "Callbacks")
{
    using PoolTests::Callbacks;
    b.Method<&Callbacks::OnGet>("OnGet");
    b.Method<&Callbacks::OnRelease>("OnRelease");
    b.Method<&Callbacks::IsAOrC>("IsAOrC");
    b.Method<&Callbacks::Descending>("Descending");
}

namespace
{
using PoolTests::Callbacks;
using IntPool = ObjectPool<IntList>;

template <class D, auto F> D* StaticDelegate()
{
    // Called for its effect alone, with the result dropped, so that the class is set up before its
    // method record is used on the next line. The null there is the delegate's target, which a
    // static method does not have.
    Callbacks::StaticClass();
    return static_cast<D*>(nabrix::DelegateCreate(D::StaticClass(), nullptr, nabrix::MethodOf<F>::method));
}

std::string Message(const nabrix::ManagedException& e)
{
    // The cast relies on the thrown object being a System::Exception. A missing message becomes an
    // empty text instead of reaching the string conversion.
    System::String* message = static_cast<System::Exception*>(e.Get())->get_Message();
    return message == nullptr ? "" : ScriptingStringToUtf8(message);
}

std::string ClassName(const nabrix::ManagedException& e)
{
    return e.Get()->klass->name;
}

// The tests use one-letter names, so a letter's place in the result is its index in the set.
std::string Items(StringSet* set)
{
    std::string text;
    for (int32_t i = 0; i < set->get_Count(); ++i)
        text += ScriptingStringToUtf8(set->get_Item(i));
    return text;
}

System::String* S(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

TEST(ObjectPoolTest, CountsCreatedHandedOutAndKeptElementsAndReusesReleasedOnes)
{
    PoolTests::g_Calls.clear();
    IntPool* pool = nabrix::New<IntPool>(StaticDelegate<IntPool::Action, &Callbacks::OnGet>(),
                                         StaticDelegate<IntPool::Action, &Callbacks::OnRelease>());
    IntList* first = pool->Get();
    EXPECT_EQ(pool->get_countAll(), 1);
    EXPECT_EQ(pool->get_countActive(), 1);
    EXPECT_EQ(pool->get_countInactive(), 0);

    // Gives the release action something to clear; if the 7 stayed in the list, the next Get would
    // log "get1" instead of "get0".
    first->Add(7);
    pool->Release(first);
    EXPECT_EQ(pool->get_countActive(), 0);
    EXPECT_EQ(pool->get_countInactive(), 1);

    IntList* again = pool->Get();
    EXPECT_EQ(again, first);
    EXPECT_EQ(pool->get_countAll(), 1);
    // The release action emptied the list before the get action saw it.
    EXPECT_EQ(PoolTests::g_Calls, "get0 release get0 ");

    // The first list is still handed out, so the pool has nothing to reuse and creates a second
    // one: two in all, both active.
    IntList* second = pool->Get();
    EXPECT_NE(second, first);
    EXPECT_EQ(pool->get_countAll(), 2);
    EXPECT_EQ(pool->get_countActive(), 2);
}

TEST(ObjectPoolTest, ADoubleReleaseIsReportedOnlyWhenTheElementIsOnTopAndStillHappens)
{
    // Both actions may be null; the pool then hands out and takes back without calling anything.
    IntPool* pool = nabrix::New<IntPool>(nullptr, nullptr);
    IntList* a = pool->Get();
    IntList* b = pool->Get();
    const char* message = "Internal error. Trying to destroy object that is already released to pool.";
    {
        // The inner scope ends this capture before the reported release, so the later capture
        // holds that one entry alone.
        LogCapture log;
        pool->Release(a);
        pool->Release(b);
        pool->Release(a); // released before, but b lies on top
        EXPECT_FALSE(log.Contains(message)) << log.Text();
    }
    LogCapture log;
    pool->Release(a);
    EXPECT_TRUE(log.Contains(message)) << log.Text();
    EXPECT_EQ(log.Entries().size(), 1u);
    // Every release is stacked, reported or not: a, b, a, a makes 4 inactive. Active is created
    // minus inactive, so 2 - 4 = -2.
    EXPECT_EQ(pool->get_countInactive(), 4);
    EXPECT_EQ(pool->get_countActive(), -2);
}

TEST(IndexedSetTest, RemovalMovesTheLastElementIntoTheFreedSlot)
{
    struct Case
    {
        const char* added;
        const char* removed;
        const char* expected;
    };
    // In the last case removing A from ABCD moves D into slot 0, giving DBC; removing B then moves
    // C into slot 1, giving DC. Removing the last element, as in ABC minus C, moves nothing.
    const Case cases[] = {
        {"ABC", "A", "CB"}, {"ABC", "C", "AB"}, {"ABC", "B", "AC"}, {"A", "A", ""}, {"ABCD", "AB", "DC"},
    };
    for (const Case& c : cases)
    {
        StringSet* set = nabrix::New<StringSet>();
        for (const char* p = c.added; *p; ++p)
            set->Add(S(std::string(1, *p).c_str()));
        for (const char* p = c.removed; *p; ++p)
            EXPECT_TRUE(set->Remove(S(std::string(1, *p).c_str())));
        EXPECT_EQ(Items(set), c.expected) << c.added << " minus " << c.removed;
        // The set must also update the stored index of the element it moved, or IndexOf would
        // still give its old slot.
        for (int32_t i = 0; i < set->get_Count(); ++i)
            EXPECT_EQ(set->IndexOf(set->get_Item(i)), i) << c.added << " minus " << c.removed;
    }
}

TEST(IndexedSetTest, AddsOnceAndAnswersForAbsentItems)
{
    StringSet* set = nabrix::New<StringSet>();
    set->Add(S("A"));
    set->Add(S("B"));
    set->Add(S("A"));
    EXPECT_EQ(Items(set), "AB");
    EXPECT_EQ(set->IndexOf(S("Z")), -1);
    EXPECT_FALSE(set->Contains(S("Z")));
    EXPECT_FALSE(set->Remove(S("Z")));
    EXPECT_TRUE(set->Contains(S("B")));
    EXPECT_FALSE(set->get_IsReadOnly());

    // Replacing a slot has to drop the old item from the lookup as well as enter the new one, so A
    // is no longer found and C is found at 0.
    set->set_Item(0, S("C"));
    EXPECT_EQ(Items(set), "CB");
    EXPECT_FALSE(set->Contains(S("A")));
    EXPECT_EQ(set->IndexOf(S("C")), 0);

    // Copying two items from index 1 on exactly fills the three slots and leaves slot 0 null.
    auto* array = nabrix::ArrayOf<System::String*>::New(3);
    set->CopyTo(array, 1);
    EXPECT_EQ(array->Items()[0], nullptr);
    EXPECT_EQ(ScriptingStringToUtf8(array->Items()[1]) + ScriptingStringToUtf8(array->Items()[2]), "CB");

    // Clear has to empty the lookup too: a leftover entry for C would make the Add below look like
    // a duplicate.
    set->Clear();
    EXPECT_EQ(set->get_Count(), 0);
    EXPECT_EQ(set->IndexOf(S("C")), -1);
    set->Add(S("C"));
    EXPECT_EQ(set->IndexOf(S("C")), 0);
}

TEST(IndexedSetTest, RemoveAllTestsTheMovedElementInTheSameSlot)
{
    StringSet* set = nabrix::New<StringSet>();
    for (const char* name : {"A", "B", "C", "D"})
        set->Add(S(name));
    // A matches in slot 0 and D takes its place, giving DBC; D and B stay, and C goes from the
    // end, leaving DB.
    set->RemoveAll(StaticDelegate<System::Predicate<System::String*>, &Callbacks::IsAOrC>());
    EXPECT_EQ(Items(set), "DB");
    EXPECT_EQ(set->IndexOf(S("D")), 0);
    EXPECT_EQ(set->IndexOf(S("B")), 1);
}

TEST(IndexedSetTest, SortRenumbersEveryElement)
{
    StringSet* set = nabrix::New<StringSet>();
    for (const char* name : {"B", "D", "A", "E", "C"})
        set->Add(S(name));
    // Sorting BDAEC into EDCBA moves every element but D, so indexes kept from before the sort
    // would be wrong for the other four.
    set->Sort(StaticDelegate<System::Comparison<System::String*>, &Callbacks::Descending>());
    EXPECT_EQ(Items(set), "EDCBA");
    for (int32_t i = 0; i < set->get_Count(); ++i)
        EXPECT_EQ(set->IndexOf(set->get_Item(i)), i);
}

TEST(IndexedSetTest, InsertEnumerationAndBadIndexesAreRefused)
{
    StringSet* set = nabrix::New<StringSet>();
    try
    {
        set->Insert(0, S("A"));
        // Reached only if nothing was thrown; it records the failure and lets the test go on.
        ADD_FAILURE() << "Insert on an empty set went through";
    }
    catch (const nabrix::ManagedException& e)
    {
        EXPECT_EQ(ClassName(e), "NotSupportedException");
        EXPECT_EQ(Message(e), "Random Insertion is semantically invalid, since this structure does not "
                              "guarantee ordering.");
    }
    EXPECT_THROW(set->GetEnumerator(), nabrix::ManagedException);
    set->Add(S("A"));
    // With one element, -1 and 1 are the nearest indexes outside the valid range on either side; 1
    // equals the count.
    for (int32_t index : {-1, 1})
    {
        try
        {
            set->RemoveAt(index);
            ADD_FAILURE() << "RemoveAt(" << index << ") went through";
        }
        catch (const nabrix::ManagedException& e)
        {
            EXPECT_EQ(ClassName(e), "ArgumentOutOfRangeException");
        }
        EXPECT_THROW(set->get_Item(index), nabrix::ManagedException);
    }
    // The refused calls must leave the set as it was.
    EXPECT_EQ(Items(set), "A");
}

TEST(ComponentListPoolTest, HandsOutEmptyListsAndTakesThemBackCleared)
{
    auto* list = ComponentListPool::Get();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->get_Count(), 0);
    // A null entry is enough to make the list non-empty, so the later count of 0 shows that it was
    // cleared.
    list->Add(nullptr);
    ComponentListPool::Release(list);
    auto* again = ComponentListPool::Get();
    EXPECT_EQ(again, list);
    EXPECT_EQ(again->get_Count(), 0);
    ComponentListPool::Release(again);

    LogCapture log;
    // The list is already on top of the pool, so this release is reported, yet it is stacked
    // again. The pool now holds it twice, which is why two Gets in a row return the same pointer.
    ComponentListPool::Release(again);
    EXPECT_TRUE(log.Contains("already released to pool")) << log.Text();
    // Take the doubly released list out again so the pool stays sound for other tests.
    EXPECT_EQ(ComponentListPool::Get(), ComponentListPool::Get());
}
} // namespace
