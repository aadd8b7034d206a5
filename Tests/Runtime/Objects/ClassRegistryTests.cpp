/*
 * Checks the class registry behind Object: looking classes up by number and name, asking which
 * derives from which, producing instances, and running the callbacks each class hands in. The
 * registry is shared static state, so the fixture rebuilds it with a few test classes before each
 * test. Callbacks go in through PreRegisterClass and run later, when the initialise,
 * post-initialise and clean-up passes walk the table. The callback tests record the calls in one
 * global list, which they must empty first.
 */
#include "Runtime/Objects/BaseObject.h"
#include "Tests/Runtime/Objects/ObjectTestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The rebuild before each test lets a test spoil the registry, by a duplicate registration or by
// cleaning up the whole table, without upsetting the next one.
class ClassRegistryTest : public testing::Test
{
protected:
    void SetUp() override { SetUpFreshRegistryWithTestClasses(); }
};

TEST_F(ClassRegistryTest, RegisteredClassesKnowTheirBaseNameSizeAndAbstractFlag)
{
    const ClassInfo* low = Object::FindClassInfo(TestLowDerived::kClassID);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->className, "TestLowDerived");
    EXPECT_EQ(low->instanceSize, (int32_t)sizeof(TestLowDerived));
    EXPECT_FALSE(low->isAbstract);
    // Registering class 7 first registered its base 172 first, so the base
    // link is set although the base has the higher identifier.
    ASSERT_NE(low->base, nullptr);
    EXPECT_EQ(low->base->classID, TestHighBase::kClassID);
    EXPECT_EQ(Object::GetSuperClassID(TestHighBase::kClassID), kClassIDEditorExtension);
    EXPECT_EQ(Object::GetSuperClassID(kClassIDEditorExtension), kClassIDObject);

    // Object is the root: it has no base and no produce function, and it counts as abstract.
    const ClassInfo* object = Object::FindClassInfo(kClassIDObject);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->base, nullptr);
    EXPECT_EQ(object->produce, nullptr);
    EXPECT_TRUE(object->isAbstract);
    EXPECT_TRUE(Object::FindClassInfo(TestAbstractThing::kClassID)->isAbstract);
}

TEST_F(ClassRegistryTest, NamesAndIdentifiersMapBothWays)
{
    EXPECT_EQ(Object::ClassIDToString(kClassIDEditorExtension), "EditorExtension");
    EXPECT_EQ(Object::StringToClassID("TestConcreteThing"), TestConcreteThing::kClassID);
    EXPECT_EQ(Object::StringToClassID(std::string("Object")), kClassIDObject);
    // Not registered: empty name, base 0, identifier -1.
    EXPECT_EQ(Object::ClassIDToString(135), "");
    // Compares addresses, not text: unknown numbers share one empty string, so the returned
    // reference does not point at a temporary.
    EXPECT_EQ(&Object::ClassIDToString(135), &Object::ClassIDToString(136));
    // 0 is also Object's own number, so this answer alone can't tell an unknown class from a
    // direct child of Object. The null from FindClassInfo can.
    EXPECT_EQ(Object::GetSuperClassID(135), 0);
    EXPECT_EQ(Object::StringToClassID("SphereCollider"), -1);
    EXPECT_EQ(Object::FindClassInfo(135), nullptr);
}

TEST_F(ClassRegistryTest, DerivationMatrixAnswersEveryPair)
{
    // A registered class derives from itself, but an unregistered one does not, as the pair 135,
    // 135 shows. Numbers outside the table, -1 and kClassCount, must give false and not index past
    // it.
    struct Case
    {
        int32_t derived;
        int32_t base;
        bool expected;
    } cases[] = {
        {TestLowDerived::kClassID, TestLowDerived::kClassID, true},
        {TestLowDerived::kClassID, TestHighBase::kClassID, true},
        {TestLowDerived::kClassID, kClassIDEditorExtension, true},
        {TestLowDerived::kClassID, kClassIDObject, true},
        {TestHighBase::kClassID, TestLowDerived::kClassID, false},
        {TestConcreteThing::kClassID, TestAbstractThing::kClassID, true},
        {TestConcreteThing::kClassID, TestHighBase::kClassID, false},
        {kClassIDObject, kClassIDObject, true},
        {kClassIDObject, kClassIDEditorExtension, false},
        // A base that is not registered, and a class that is not registered.
        {TestLowDerived::kClassID, 135, false},
        {135, 135, false},
        {135, kClassIDObject, false},
        // Outside the matrix.
        {-1, kClassIDObject, false},
        {kClassIDObject, kClassCount, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Object::IsDerivedFromClassID(c.derived, c.base), c.expected)
            << c.derived << " : " << c.base;
}

TEST_F(ClassRegistryTest, FindAllDerivedClassesListsAscendingAndCanSkipAbstract)
{
    std::vector<int32_t> all;
    Object::FindAllDerivedClasses(kClassIDObject, all, false);
    // The class asked about is part of its own result. Skipping abstract classes then drops 0 and
    // 171, the root and TestAbstractThing.
    EXPECT_EQ(all, (std::vector<int32_t>{0, 7, 18, 171, 172, 173}));

    std::vector<int32_t> concrete;
    Object::FindAllDerivedClasses(kClassIDObject, concrete, true);
    EXPECT_EQ(concrete, (std::vector<int32_t>{7, 18, 172, 173}));

    // The 99 stands for earlier content: the call has to append and leave clearing the list to the
    // caller.
    std::vector<int32_t> fromAbstract = {99};
    Object::FindAllDerivedClasses(TestAbstractThing::kClassID, fromAbstract, false);
    EXPECT_EQ(fromAbstract, (std::vector<int32_t>{99, 171, 173})) << "appends to what the list holds";
}

TEST_F(ClassRegistryTest, ProduceRefusesUnregisteredAndAbstractClasses)
{
    EXPECT_EQ(Object::Produce(135, 0, kTestObjectLabel, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::Produce(TestAbstractThing::kClassID, 0, kTestObjectLabel, kCreateObjectDefault),
              nullptr);
    EXPECT_EQ(Object::Produce(kClassIDObject, 0, kTestObjectLabel, kCreateObjectDefault), nullptr);
    // Nothing consumed an identifier.
    Object* first = Object::Produce(TestHighBase::kClassID, 0, kTestObjectLabel, kCreateObjectDefault);
    ASSERT_NE(first, nullptr);
    // The first object produced gets -12. Had one of the three refused calls above used up an
    // identifier, this one would have a different number.
    EXPECT_EQ(first->GetInstanceID(), -12);
    Object::Delete(first);
}

TEST_F(ClassRegistryTest, DuplicateRegistrationOfAnIdentifierIsIgnored)
{
    // The first registration wins as a whole: the number keeps its old name, and the new name is
    // not entered in the name lookup either.
    Object::RegisterClass(TestHighBase::kClassID, kClassIDObject, "Impostor", 4, nullptr, true);
    EXPECT_EQ(Object::ClassIDToString(TestHighBase::kClassID), "TestHighBase");
    EXPECT_EQ(Object::StringToClassID("Impostor"), -1);
}

// Callbacks take no arguments, so each of the functions below writes its own digit here. A test
// has to set the count to 0 before it starts; the longest one records six calls.
int g_CallbackOrder[8];
int g_CallbackCount = 0;
void RecordFirst()
{
    g_CallbackOrder[g_CallbackCount++] = 1;
}
void RecordSecond()
{
    g_CallbackOrder[g_CallbackCount++] = 2;
}
void RecordThird()
{
    g_CallbackOrder[g_CallbackCount++] = 3;
}

// A second pre-registration of a number is logged once but still replaces the first, so
// initialising runs RecordSecond only.
TEST_F(ClassRegistryTest, PreRegisteringTwiceLogsOnceAndKeepsTheSecondCallbacks)
{
    g_CallbackCount = 0;
    LogCapture capture;
    PreRegisterClass(180, nullptr, &RecordFirst, nullptr, nullptr);
    EXPECT_TRUE(capture.Entries().empty());
    PreRegisterClass(180, nullptr, &RecordSecond, nullptr, nullptr);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_TRUE(capture.Contains("ClassID: 180 is already registered. ClassID's have to be unique"));
    Object::InitializeAllClasses();
    ASSERT_EQ(g_CallbackCount, 1);
    EXPECT_EQ(g_CallbackOrder[0], 2);
}

TEST_F(ClassRegistryTest, ClassCallbacksRunInAscendingIdentifierAndCleanupFreesTheTable)
{
    g_CallbackCount = 0;
    // After the number, the callbacks handed over here come in the order initialise,
    // post-initialise, clean-up, with one unused slot before them. The classes go in by descending
    // number, so the ascending order checked below can't come from the order of insertion.
    PreRegisterClass(200, nullptr, nullptr, &RecordThird, &RecordThird);
    PreRegisterClass(190, nullptr, &RecordSecond, &RecordSecond, nullptr);
    PreRegisterClass(185, nullptr, &RecordFirst, nullptr, &RecordFirst);
    Object::InitializeAllClasses();
    Object::PostInitializeAllClasses();
    Object::CleanupAllClasses();
    ASSERT_EQ(g_CallbackCount, 6);
    // Initialising calls 185 and 190, giving 1, 2. Post-initialising calls 190 and 200, giving 2,
    // 3. Cleaning up calls 185 and 200, giving 1, 3. Each pass finishes before the next one
    // starts.
    int expected[] = {1, 2, 2, 3, 1, 3};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(g_CallbackOrder[i], expected[i]) << i;
    // The table is gone: nothing runs again.
    g_CallbackCount = 0;
    Object::InitializeAllClasses();
    EXPECT_EQ(g_CallbackCount, 0);
}
} // namespace
