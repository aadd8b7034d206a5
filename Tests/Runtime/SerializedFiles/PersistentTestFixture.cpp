/*
 * Gives each test a process in a known state: the load events, test hooks, base folder and
 * persistent manager are set up before it and cleared after it. A test makes objects, writes them
 * under a relative name, and loads them back through the manager by that name and a local
 * identifier. Objects made here and objects loaded from files are deleted together at the end.
 */
#include "Tests/Runtime/SerializedFiles/PersistentTestFixture.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Tests/Support/SceneFolderTeardown.h"
#include "Tests/Support/TestTemporary.h"

#include <cstdlib>
#include <filesystem>

void PersistentTestFixture::SetUp()
{
    SetCurrentThreadAsMainThread();
    SetUpRegistryForPersistentTests();
    GetLoadEvents().clear();
    g_OnTestAwake = nullptr;
    g_LookUpSelfDuringThreadAwake = false;
    g_SelfLookUpResults = 0;
    std::string pattern = TestTemporaryPath("velmo-sf-XXXXXX");
    // mkdtemp replaces the Xs inside the string's own buffer, so pattern holds the real folder
    // name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_Folder = pattern;
    SetBaseFolder(m_Folder);
    CreatePathNamePersistentManager();
}

void PersistentTestFixture::TearDown()
{
    PersistentManager::SetClockForTesting(nullptr);
    // Cleared before the queue is activated below, because AwakeAfterLoad would otherwise call the
    // finished test's hook.
    g_OnTestAwake = nullptr;
    g_LookUpSelfDuringThreadAwake = false;
    // Objects still waiting in the activation queue are entered first, so
    // every object is deleted below.
    Manager().ActivateAllQueuedObjects();
    DeleteAllObjectsAndSceneFolder(m_Folder);
    m_RuntimeObjects.clear();
}

std::string PersistentTestFixture::Write(SerializedFileWriter& writer, const std::string& name)
{
    EXPECT_TRUE(writer.WriteToFile(AbsolutePath(name)));
    return name;
}

void PersistentTestFixture::WriteBytes(const std::vector<uint8_t>& bytes, const std::string& name)
{
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), AbsolutePath(name)));
}

PersistentTestObject* PersistentTestFixture::MakeObject(int32_t value, const std::string& name,
                                                        InstanceID ref)
{
    PersistentTestObject* object = Make<PersistentTestObject>();
    object->m_Value = value;
    object->m_Name = name;
    object->m_Ref = ref;
    return object;
}

Object* PersistentTestFixture::Load(const std::string& path, int32_t localIdentifier)
{
    return InstanceIDToObject(IDOf(path, localIdentifier));
}

int PersistentTestFixture::CountObjects(int32_t classID)
{
    return Object::FindObjectsOfType(classID, nullptr);
}
