#pragma once
// Level loading over real files: a temporary data folder with the build's
// level files written by the writer tool, the build settings in their slot,
// and two classes of the tests' own: an asset and a component that refers to
// one and records its awake and "OnLevelWasLoaded".
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class BuildSettings;
namespace Velmo
{
class GameObject;
}

class ProbeAsset : public NamedObject
{
    VELMO_DECLARE_OBJECT(ProbeAsset, 190, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    ProbeAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

class LevelProbe : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(LevelProbe, 191, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    LevelProbe(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}
    static void InitializeClass();
    void AwakeAfterLoad(int awakeMode) override;

    PPtr<Object> m_Asset;
    // "Awake:<game object name>:<mode>", "OnLevelWasLoaded:<name>:<index>".
    static std::vector<std::string>& Trace();
};

class LevelLoadingTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs make() (which makes run-time objects), writes every run-time
    // object made by it to the data-folder file name, then deletes them.
    void WriteLevel(const std::string& name, const std::function<void()>& make);
    // A level of count root game objects "<prefix><i>", each with a
    // LevelProbe.
    void WriteSimpleLevel(const std::string& name, const std::string& prefix, int count);
    Velmo::GameObject* MakeProbeObject(const std::string& name, Object* asset = nullptr);
    // Runs frames of the preload manager until the operation is done or,
    // with untilProgress, its progress reaches the value.
    void RunFramesUntil(const std::function<bool()>& condition);
    static Velmo::GameObject* FindGameObject(const std::string& name);
    static int CountGameObjectsNamed(const std::string& prefix);

    std::string m_Folder;
    BuildSettings* m_Settings = nullptr;
    // Classes a test file registers on top of the fixture's (set before
    // SetUp, cleared after each test).
    static void (*s_PreRegisterMoreClasses)();
};
