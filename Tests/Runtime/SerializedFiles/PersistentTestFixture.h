#pragma once
// A fresh class registry, a temporary data folder as the base folder, and a
// persistent manager; everything is torn down after each test.
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Tests/Runtime/SerializedFiles/PersistentTestClasses.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class PersistentTestFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    PersistentManager& Manager() { return GetPersistentManager(); }
    // Writes the file under the data folder; returns its relative name.
    std::string Write(SerializedFileWriter& writer, const std::string& name);
    void WriteBytes(const std::vector<uint8_t>& bytes, const std::string& name);
    std::string AbsolutePath(const std::string& name) const { return m_Folder + "/" + name; }

    // A run-time object to write; deleted in TearDown.
    PersistentTestObject* MakeObject(int32_t value, const std::string& name, InstanceID ref = 0);
    template <class T> T* Make()
    {
        T* object = Object::Produce<T>(kPersistentTestLabel);
        m_RuntimeObjects.push_back(object);
        return object;
    }
    // Loads (path, local) on the main thread as a reference would.
    Object* Load(const std::string& path, int32_t localIdentifier);
    InstanceID IDOf(const std::string& path, int32_t localIdentifier)
    {
        return Manager().InstanceIDFromPathAndLocalID(path, localIdentifier);
    }
    static int CountObjects(int32_t classID);

    std::string m_Folder;
    std::vector<Object*> m_RuntimeObjects;
};
