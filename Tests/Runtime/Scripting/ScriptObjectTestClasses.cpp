#include "Tests/Runtime/Scripting/ScriptObjectTestClasses.h"

#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/EngineClassesForTesting.h"

using namespace ObjectTests;

#define ENGINE_ "ObjectTestsEngine"
NABRIX_DEFINE_VALUETYPE(ReferenceData, ENGINE_, "VelmoEngine", "ReferenceData")
{
    b.Field<&ReferenceData::instanceID>("instanceID");
    b.Field<&ReferenceData::cachedPtr>("cachedPtr");
}
NABRIX_DEFINE_CLASS(EngineObject, System::Object, ENGINE_, "VelmoEngine", "Object")
{
    b.Field<&EngineObject::m_VelmoRuntimeReferenceData>("m_VelmoRuntimeReferenceData", nabrix::kFieldAttrPrivate);
}
NABRIX_DEFINE_CLASS(ObjectTests::TextAsset, EngineObject, ENGINE_, "VelmoEngine", "TextAsset")
{
    using T = ObjectTests::TextAsset;
    b.Method<&T::get_text>("get_text");
    b.Method<&T::get_bytes>("get_bytes");
    b.Override<&T::ToString>("ToString");
}
NABRIX_DEFINE_CLASS(Component, EngineObject, ENGINE_, "VelmoEngine", "Component") {}
NABRIX_DEFINE_CLASS(Behaviour, Component, ENGINE_, "VelmoEngine", "Behaviour") {}
NABRIX_DEFINE_CLASS(ScriptBehaviour, Behaviour, ENGINE_, "VelmoEngine", "ScriptBehaviour") {}
NABRIX_DEFINE_CLASS(ScriptableObject, EngineObject, ENGINE_, "VelmoEngine", "ScriptableObject") {}
NABRIX_DEFINE_CLASS(RenderTexture, EngineObject, ENGINE_, "VelmoEngine", "RenderTexture") {}
NABRIX_DEFINE_CLASS(Collision, System::Object, ENGINE_, "VelmoEngine", "Collision") {}
NABRIX_DEFINE_CLASS(Collision2D, System::Object, ENGINE_, "VelmoEngine", "Collision2D") {}
NABRIX_DEFINE_CLASS(BitStream, System::Object, ENGINE_, "VelmoEngine", "BitStream") {}
NABRIX_DEFINE_CLASS(NetworkMessageInfo, System::Object, ENGINE_, "VelmoEngine", "NetworkMessageInfo") {}
NABRIX_DEFINE_CLASS(TrackedReference, System::Object, ENGINE_, "VelmoEngine", "TrackedReference")
{
    b.Field<&TrackedReference::m_Ptr>("m_Ptr", nabrix::kFieldAttrPrivate);
}
NABRIX_DEFINE_CLASS(AnimationState, TrackedReference, ENGINE_, "VelmoEngine", "AnimationState") {}

// The managed members of VelmoEngine.TextAsset, as compiled code calls them.
System::String* ObjectTests::TextAsset::get_text()
{
    static nabrix::InternalCall<System::String*(TextAsset*)> icall(kInternalCallLookup_TextAsset_get_text);
    return icall(this);
}
nabrix::ArrayOf<uint8_t>* ObjectTests::TextAsset::get_bytes()
{
    static nabrix::InternalCall<nabrix::ArrayOf<uint8_t>*(TextAsset*)> icall(kInternalCallLookup_TextAsset_get_bytes);
    return icall(this);
}
System::String* ObjectTests::TextAsset::ToString()
{
    return get_text();
}

void ScriptObjectTest::SetUp()
{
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
    Object::RegisterAllClasses();
    GetManagerSlotTable().ResolveClassIDs();
    CreateMessageRegistry();
    BuildMessageTable();

    m_Manager = LoadScriptingManager(ENGINE_ ".dll", "ObjectTestsGame.dll");
}

void ScriptObjectTest::TearDown()
{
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
