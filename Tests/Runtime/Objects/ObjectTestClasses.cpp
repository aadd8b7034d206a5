/*
 * Rebuilds the class registry with the small test classes and holds the pointer through which
 * TestHighBase reports the identifiers of destroyed instances.
 */
#include "Tests/Runtime/Objects/ObjectTestClasses.h"

std::vector<InstanceID>* g_DestroyedInstanceIDs = nullptr;

void SetUpFreshRegistryWithTestClasses()
{
    Object::CleanupAllClasses();
    Object::StaticInitialize();
    Object::PreRegister();
    EditorExtension::PreRegister();
    // This derived class is pre-registered before its base TestHighBase; registration itself waits
    // for RegisterAllClasses.
    TestLowDerived::PreRegister();
    TestAbstractThing::PreRegister();
    TestHighBase::PreRegister();
    TestConcreteThing::PreRegister();
    Object::RegisterAllClasses();
}
