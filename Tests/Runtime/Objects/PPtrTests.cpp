/*
 * Exercises the two kinds of object reference, PPtr and LazyObjectPtr, on a fresh class registry
 * with fake object files. A test puts an identifier and a class into classByID to make an object
 * loadable, then reads loads to see which identifiers were asked for. PPtr keeps the identifier
 * and looks the object up at each dereference. LazyObjectPtr holds a single word: 0, the
 * identifier with its low bit set, or the address of the resolved object.
 */
#include "Runtime/Objects/ObjectSeams.h"
#include "Runtime/Objects/PPtr.h"
#include "Tests/Runtime/Objects/ObjectTestClasses.h"
#include "Tests/Support/FakeObjectFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
class PPtrTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetUpFreshRegistryWithTestClasses();
        m_Files.Install();
    }
    void TearDown() override
    {
        // Gathers the objects first and deletes them afterwards, so deletion does not disturb the
        // search. Asking for the base class Object finds instances of derived classes too.
        std::vector<Object*> alive;
        Object::FindObjectsOfType(kClassIDObject, &alive);
        for (Object* object : alive)
            Object::Delete(object);
        FakeObjectFiles::Uninstall();
    }
    FakeObjectFiles m_Files;
};

TEST_F(PPtrTest, ResolvesLiveObjectsAndNullAfterDeletionWithoutAskingTheFiles)
{
    TestHighBase* object = Object::Produce<TestHighBase>(kTestObjectLabel);
    PPtr<TestHighBase> pointer(object);
    EXPECT_EQ(pointer.GetInstanceID(), object->GetInstanceID());
    EXPECT_EQ(pointer.Dereference(), object);
    EXPECT_EQ(static_cast<TestHighBase*>(pointer), object);
    EXPECT_EQ(pointer->m_Payload, 7);
    EXPECT_FALSE(pointer.IsNull());

    // Deletion does not touch the pointer: it still holds the identifier, but the next lookup
    // finds no object under it.
    Object::Delete(object);
    EXPECT_EQ(pointer.Dereference(), nullptr);
    EXPECT_TRUE(pointer.IsNull());
    EXPECT_NE(pointer.GetInstanceID(), 0) << "the reference keeps naming the identifier";
    EXPECT_TRUE(m_Files.loads.empty()) << "run-time identifiers never reach the persistent manager";

    PPtr<TestHighBase> none;
    EXPECT_EQ(none.Dereference(), nullptr);
    EXPECT_EQ(PPtr<TestHighBase>(nullptr).GetInstanceID(), 0);
    EXPECT_TRUE(m_Files.loads.empty()) << "identifier 0 is not looked for";
}

TEST_F(PPtrTest, FileObjectsAreReadOnFirstUseAndAgainAfterUnloading)
{
    // This entry is what makes identifier 40 loadable; nothing is created until the first
    // dereference.
    m_Files.classByID[40] = TestHighBase::kClassID;
    PPtr<TestHighBase> pointer = PPtr<TestHighBase>::FromInstanceID(40);

    TestHighBase* loaded = pointer.Dereference();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), 40);
    EXPECT_EQ(m_Files.loads, std::vector<InstanceID>{40});
    EXPECT_EQ(pointer.Dereference(), loaded);
    EXPECT_EQ(m_Files.loads.size(), 1u) << "a loaded target costs a map lookup only";

    // Removes only the object in memory. The classByID entry stays, so the next dereference loads
    // 40 a second time and the count goes from 1 to 2.
    Object::Delete(loaded); // unloaded
    TestHighBase* reloaded = pointer.Dereference();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetInstanceID(), 40) << "read again under the same identifier";
    EXPECT_EQ(m_Files.loads.size(), 2u);

    // 42 has no classByID entry: the files are asked, which loads records, but no object comes
    // back.
    PPtr<TestHighBase> missing = PPtr<TestHighBase>::FromInstanceID(42);
    EXPECT_EQ(missing.Dereference(), nullptr);
    EXPECT_EQ(m_Files.loads.back(), 42);
}

// A reference stored in a file may name an object of another class (a damaged
// or edited file): it must come back as null, never as a wrong-type pointer.
TEST_F(PPtrTest, TargetsOfAnotherClassDereferenceAsNull)
{
    Object* unrelated = Object::Produce<TestConcreteThing>(kTestObjectLabel);
    // TestLowDerived has identifier 7 and its base TestHighBase 172, so a class check that relied
    // on a base having the lower number would fail on this object.
    TestLowDerived* derived = Object::Produce<TestLowDerived>(kTestObjectLabel);
    m_Files.classByID[60] = TestConcreteThing::kClassID;

    struct Case
    {
        const char* what;
        InstanceID id;
        bool asBase;      // PPtr<TestHighBase>
        bool asDerived;   // PPtr<TestLowDerived>
        bool asExtension; // PPtr<EditorExtension>
    };
    // TestConcreteThing reaches EditorExtension through TestAbstractThing and never passes
    // TestHighBase, hence false, false, true both for the live object and for the one from a file.
    const Case cases[] = {
        {"unrelated live object", unrelated->GetInstanceID(), false, false, true},
        {"derived live object", derived->GetInstanceID(), true, true, true},
        {"unrelated file object", 60, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PPtr<TestHighBase>::FromInstanceID(c.id).Dereference() != nullptr, c.asBase);
        EXPECT_EQ(PPtr<TestLowDerived>::FromInstanceID(c.id).Dereference() != nullptr, c.asDerived);
        EXPECT_EQ(PPtr<EditorExtension>::FromInstanceID(c.id).Dereference() != nullptr, c.asExtension);
        EXPECT_NE(PPtr<Object>::FromInstanceID(c.id).Dereference(), nullptr);

        LazyObjectPtr lazy;
        lazy.SetInstanceID(c.id);
        // The order of these two calls matters: the second can succeed only if the mismatch in the
        // first left the identifier in place.
        EXPECT_EQ(lazy.Resolve<TestHighBase>() != nullptr, c.asBase);
        EXPECT_NE(lazy.Resolve<Object>(), nullptr) << "a mismatch does not lose the link for other readers";
    }
    EXPECT_EQ(ObjectCast<TestHighBase>(unrelated), nullptr);
    EXPECT_EQ(ObjectCast<TestHighBase>(derived), derived);
}

TEST_F(PPtrTest, LazyPointersResolveOnceAndKeepTheirIdentifierInEveryState)
{
    m_Files.classByID[80] = TestHighBase::kClassID;
    LazyObjectPtr lazy;
    EXPECT_EQ(lazy.GetWord(), 0u);
    EXPECT_EQ(lazy.GetInstanceID(), 0);
    EXPECT_EQ(lazy.Resolve(), nullptr);

    lazy.SetInstanceID(80);
    // 80 is even, so setting the low bit gives 81 and clearing it gives 80 back. Object addresses
    // are aligned and have that bit clear, which keeps the two states apart.
    EXPECT_EQ(lazy.GetWord(), 81u) << "unresolved: identifier | 1";
    EXPECT_FALSE(lazy.IsResolved());
    EXPECT_EQ(lazy.GetInstanceID(), 80);
    EXPECT_TRUE(m_Files.loads.empty()) << "setting the identifier loads nothing";

    TestHighBase* object = lazy.Resolve<TestHighBase>();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(lazy.IsResolved());
    EXPECT_EQ(lazy.GetWord(), reinterpret_cast<uintptr_t>(object));
    EXPECT_EQ(lazy.GetInstanceID(), 80) << "read from the object";
    // The second call returns the object from the stored address, so the load count below stays at
    // 1.
    EXPECT_EQ(lazy.Resolve<TestHighBase>(), object);
    EXPECT_EQ(m_Files.loads.size(), 1u);

    // An identifier that resolves to nothing leaves the link null for good.
    LazyObjectPtr dangling;
    // Nothing exists under -500, so resolving sets the word to 0 and the identifier is lost,
    // unlike a PPtr, which goes on naming its missing target.
    dangling.SetInstanceID(-500);
    EXPECT_EQ(dangling.Resolve(), nullptr);
    EXPECT_EQ(dangling.GetWord(), 0u);
    EXPECT_EQ(dangling.GetInstanceID(), 0);

    LazyObjectPtr set;
    set.SetObject(object);
    EXPECT_EQ(set, lazy) << "equality compares identifiers";
    // Identifier 0 is stored as the plain word 0 and not as 0 | 1, so a cleared link equals a
    // newly made one.
    set.SetInstanceID(0);
    EXPECT_EQ(set.GetWord(), 0u);
}

// A damaged file may point a link at an object of another class (a
// transform's owner at another transform, say). Nothing clears such a link
// when that object is deleted, so it must never have cached its address.
TEST_F(PPtrTest, LazyLinksToAnotherClassSurviveTheTargetsDeletion)
{
    Object* unrelated = Object::Produce<TestConcreteThing>(kTestObjectLabel);
    const InstanceID id = unrelated->GetInstanceID();
    LazyObjectPtr lazy;
    lazy.SetInstanceID(id);

    // The object exists but has the wrong class, so the word stays in its identifier form instead
    // of becoming an address that would dangle after the deletion below.
    EXPECT_EQ(lazy.Resolve<TestHighBase>(), nullptr);
    EXPECT_FALSE(lazy.IsResolved()) << "no address kept for a target of another class";
    EXPECT_EQ(lazy.GetInstanceID(), id);
    EXPECT_EQ(lazy.Resolve<TestHighBase>(), nullptr) << "asked again";

    Object::Delete(unrelated);
    EXPECT_EQ(lazy.Resolve<TestHighBase>(), nullptr);
    // Now no object of any class has the identifier, which is a different case from the mismatch
    // above: the link is cleared to 0 instead of being kept.
    EXPECT_EQ(lazy.Resolve<Object>(), nullptr);
    EXPECT_EQ(lazy.GetWord(), 0u) << "the identifier names nothing any more";
    EXPECT_EQ(lazy.GetInstanceID(), 0);
}

TEST_F(PPtrTest, EqualityAndTypeNames)
{
    // No objects are set up under 4 or 6, so the comparison can rest only on the identifiers.
    EXPECT_EQ(PPtr<TestHighBase>::FromInstanceID(4), PPtr<TestHighBase>::FromInstanceID(4));
    EXPECT_NE(PPtr<TestHighBase>::FromInstanceID(4), PPtr<TestHighBase>::FromInstanceID(6));
    EXPECT_STREQ(PPtr<TestHighBase>::GetTypeString(), "PPtr<TestHighBase>");
    EXPECT_STREQ(PPtr<EditorExtension>::GetTypeString(), "PPtr<EditorExtension>");
    // Compares the addresses of the two strings and not their text, so it passes only if both
    // calls return the same stored string.
    EXPECT_EQ(PPtr<TestHighBase>::GetTypeString(), PPtr<TestHighBase>::GetTypeString()) << "built once";
}
} // namespace
