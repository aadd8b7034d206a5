#pragma once
// Small classes registered by the object-model tests. Their identifiers are
// ones no engine class uses.
#include "Runtime/Objects/EditorExtension.h"

#include <vector>

constexpr MemoryLabel kTestObjectLabel = kMemBaseObjectId;

// Records destructor runs so tests can see when destruction happened.
extern std::vector<InstanceID>* g_DestroyedInstanceIDs;

class TestAbstractThing : public EditorExtension
{
    VELMO_DECLARE_ABSTRACT_OBJECT(TestAbstractThing, 171, EditorExtension)
public:
    TestAbstractThing(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};

class TestHighBase : public EditorExtension
{
    VELMO_DECLARE_OBJECT(TestHighBase, 172, EditorExtension)
public:
    TestHighBase(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    ~TestHighBase() override
    {
        if (g_DestroyedInstanceIDs)
            g_DestroyedInstanceIDs->push_back(GetInstanceID());
    }
    int m_Payload = 7;
};

// Carries a lower identifier than its base.
class TestLowDerived : public TestHighBase
{
    VELMO_DECLARE_OBJECT(TestLowDerived, 7, TestHighBase)
public:
    TestLowDerived(MemoryLabel label, ObjectCreationMode mode) : TestHighBase(label, mode) {}
};

class TestConcreteThing : public TestAbstractThing
{
    VELMO_DECLARE_OBJECT(TestConcreteThing, 173, TestAbstractThing)
public:
    TestConcreteThing(MemoryLabel label, ObjectCreationMode mode) : TestAbstractThing(label, mode) {}
};

// Pre-registers the test classes (and Object, EditorExtension) and registers
// them on a fresh registry, as engine start-up does.
void SetUpFreshRegistryWithTestClasses();
