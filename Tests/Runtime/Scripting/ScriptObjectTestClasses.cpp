/*
 * Registers four empty managed classes and builds and takes down the engine state that the script
 * object tests run on. SetUp clears the class registry, registers the native classes, builds the
 * message tables and loads the scripting manager last; TearDown removes the manager and its
 * objects first and the registry after them. The manager pointer and the saved assembly images
 * carry state from one to the other.
 */
#include "Tests/Runtime/Scripting/ScriptObjectTestClasses.h"

#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/EngineClassesForTesting.h"

using namespace ObjectTests;

#define STAND_IN_ "ObjectTestsGame"
NABRIX_DEFINE_CLASS(Collision2D, System::Object, STAND_IN_, "VelmoEngine", "Collision2D") {}
NABRIX_DEFINE_CLASS(BitStream, System::Object, STAND_IN_, "VelmoEngine", "BitStream") {}
NABRIX_DEFINE_CLASS(NetworkMessageInfo, System::Object, STAND_IN_, "VelmoEngine", "NetworkMessageInfo") {}
NABRIX_DEFINE_CLASS(AnimationState, VelmoEngine::TrackedReference, STAND_IN_, "VelmoEngine", "AnimationState")
{
}

void ScriptObjectTest::SetUp()
{
    // Saved before anything else and put back as the last step of TearDown, so the process-wide
    // image list ends as it began.
    m_PreviousImages = GetScriptingAssemblyImages();
    Object::CleanupAllClasses();
    Object::StaticInitialize();
    Object::PreRegister();
    EditorExtension::PreRegister();
    NamedObject::PreRegister();
    ::TextAsset::PreRegister();
    ScriptAsset::PreRegister();
    NativeOnlyText::PreRegister();
    ScriptBehaviourStandIn::PreRegister();
    ScriptRuntimeManager::RegisterClassCallback();
    // Comes after the last PreRegister call, so that the whole set of classes is registered
    // together.
    Object::RegisterAllClasses();
    GetManagerSlotTable().ResolveClassIDs();
    CreateMessageRegistry();
    BuildMessageTable();

    m_Manager = LoadScriptingManager("VelmoEngine.dll", "ObjectTestsGame.dll");
}

void ScriptObjectTest::TearDown()
{
    // Objects go while their classes and the message registry still exist.
    DeleteObjectsThenScriptingManager(m_Manager);
    m_Manager = nullptr;
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    Object::StaticDestroy();
    SetScriptingAssemblyImages(m_PreviousImages);
}

::TextAsset* ScriptObjectTest::MakeTextAsset(const std::string& text, const char* name)
{
    ::TextAsset* asset = Object::Produce<::TextAsset>(kMemTextAssetId);
    asset->SetName(name);
    asset->SetScriptText(text);
    return asset;
}
