// Tag names from scripts, finding script components by their script, the
// checked cast to a script behaviour, and the refusal to destroy a script
// behaviour whose destruction has begun.
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/GameObjectScripting.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Runtime/Scripting/ScriptBehaviourTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

using Velmo::Component;
using Velmo::GameObject;

namespace
{
const char kDestroyMultipleTimes[] = "Destroying object multiple times. Don't use DestroyImmediate on the "
                                     "same object in OnDisable or OnDestroy.";

// The exception message TagFromName raised for the name, or "" when it
// returned; the tag goes to *tag.
std::string TagFromNameFailure(const char* name, int* tag)
{
    try
    {
        *tag = TagFromName(ScriptingStringNew(name));
    }
    catch (const nabrix::ManagedException& caught)
    {
        auto* e = nabrix::Cast<System::Exception>(caught.Get());
        return ScriptingStringToUtf8(nabrix::CallVirtual<&System::Exception::get_Message>(e));
    }
    return "";
}
} // namespace

TEST(TagFromName, KnownNamesGiveTheirNumbersAndUnknownOnesRaise)
{
    TagManager::InitializeTagTables();
    TagManager::RegisterTag(kUntagged, "Untagged");
    TagManager::RegisterTag(kMainCameraTag, "MainCamera");
    TagManager::RegisterTag(kFirstUserTag, "Enemy");
    struct Case
    {
        const char* name;
        int tag;
        const char* failure;
    };
    const Case cases[] = {
        {"Untagged", kUntagged, ""},
        {"MainCamera", kMainCameraTag, ""},
        {"Enemy", kFirstUserTag, ""},
        // Names compare exactly; an unknown name is an error, not "no match".
        {"enemy", -1, "Tag: enemy is not defined!"},
        {"Boss", -1, "Tag: Boss is not defined!"},
        {"", -1, "Tag:  is not defined!"},
    };
    for (const Case& c : cases)
    {
        int tag = -1;
        EXPECT_EQ(TagFromNameFailure(c.name, &tag), c.failure) << c.name;
        EXPECT_EQ(tag, c.tag) << c.name;
    }
    TagManager::CleanupTagTables();
}

namespace GameObjectScriptingScripts
{
// A game script in a namespace of its own.
struct Walker : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Walker);
};
NABRIX_DEFINE_CLASS(Walker, BehaviourTests::ScriptBehaviour, "BehaviourTestsGame", "Zombies", "Walker") {}
} // namespace GameObjectScriptingScripts

using GameObjectScriptingTest = ScriptBehaviourTest;

TEST_F(GameObjectScriptingTest, ObjectToStringNamesScriptsWithTheirNamespace)
{
    GameObject* go = MakeGameObject("Crypt");
    std::string error;
    Velmo::Component* walker =
        AddComponent(*go, kClassIDScriptBehaviour,
                     ScriptingClassFromName("BehaviourTestsGame.dll", "Zombies", "Walker"), &error);
    ASSERT_NE(walker, nullptr) << error;
    EXPECT_EQ(ObjectToString(walker), "Crypt (Zombies.Walker)");
    EXPECT_EQ(ObjectToString(AddScript(*go, "Helper")), "Crypt (Helper)");
    EXPECT_EQ(ObjectToString(go->GetTransform()), "Crypt (VelmoEngine.Transform)");
}

TEST_F(GameObjectScriptingTest, QueryComponentOrScriptFindsTheScriptOrADerivedOne)
{
    GameObject* go = MakeGameObject("Q");
    ::ScriptBehaviour* helper = AddScript(*go, "Helper");
    ::ScriptBehaviour* child = AddScript(*go, "UniqueChild");
    ScriptAsset* unique = CreateScriptAssetForClass(GameClass("Unique"));
    ScriptAsset* helperScript = CreateScriptAssetForClass(GameClass("Helper"));
    ScriptAsset* lifecycle = CreateScriptAssetForClass(GameClass("Lifecycle"));

    // A script's class matches instances of derived classes too.
    EXPECT_EQ(QueryComponentOrScript(*go, ::ScriptBehaviour::kClassID, unique), child);
    EXPECT_EQ(QueryComponentOrScript(*go, ::ScriptBehaviour::kClassID, helperScript), helper);
    EXPECT_EQ(QueryComponentOrScript(*go, ::ScriptBehaviour::kClassID, lifecycle), nullptr);
    EXPECT_EQ(QueryComponentOrScript(*go, ::ScriptBehaviour::kClassID, nullptr), nullptr);
    // Any other class is an ordinary query; the script plays no part.
    EXPECT_EQ(QueryComponentOrScript(*go, Transform::kClassID, lifecycle), go->GetTransform());
    EXPECT_EQ(QueryComponentOrScript(*go, Velmo::Component::kClassID, nullptr), go->GetTransform());
}

TEST_F(GameObjectScriptingTest, DynamicObjectCastAcceptsOnlyScriptBehaviours)
{
    GameObject* go = MakeGameObject("C");
    ::ScriptBehaviour* script = AddScript(*go, "Helper");
    EXPECT_EQ(DynamicObjectCast<::ScriptBehaviour>(script), script);
    EXPECT_EQ(DynamicObjectCast<::ScriptBehaviour>(go->GetTransform()), nullptr);
    EXPECT_EQ(DynamicObjectCast<::ScriptBehaviour>(go), nullptr);
    EXPECT_EQ(DynamicObjectCast<::ScriptBehaviour>(nullptr), nullptr);
}

TEST_F(GameObjectScriptingTest, ScriptWhoseDestructionBegunIsNotDestroyedAgain)
{
    // Without a game object the second request used to delete the behaviour
    // while its first destruction was still using it.
    ::ScriptBehaviour* loose = Object::Produce<::ScriptBehaviour>(kMemBaseObjectId);
    loose->Reset();
    const InstanceID looseID = loose->GetInstanceID();
    loose->BeforeDestroy();
    {
        LogCapture log;
        DestroyObjectWithChecks(loose);
        EXPECT_TRUE(log.Contains(kDestroyMultipleTimes)) << log.Text();
    }
    EXPECT_EQ(Object::FindLoadedObject(looseID), loose);
    Object::Delete(loose);

    // On a game object: refused as well, and the game object keeps it.
    GameObject* go = MakeGameObject("S");
    ::ScriptBehaviour* attached = AddScript(*go, "Helper");
    const InstanceID attachedID = attached->GetInstanceID();
    attached->BeforeDestroy();
    {
        LogCapture log;
        DestroyObjectWithChecks(attached);
        EXPECT_TRUE(log.Contains(kDestroyMultipleTimes)) << log.Text();
    }
    EXPECT_EQ(Object::FindLoadedObject(attachedID), attached);
    EXPECT_EQ(go->GetComponentIndex(attached), 1);

    // A script behaviour not yet being destroyed goes as usual.
    ::ScriptBehaviour* other = AddScript(*go, "Lifecycle");
    const InstanceID otherID = other->GetInstanceID();
    DestroyObjectWithChecks(other);
    EXPECT_EQ(Object::FindLoadedObject(otherID), nullptr);
}

TEST_F(GameObjectScriptingTest, AddComponentWithTypeAddsScriptsAndLogsRefusals)
{
    GameObject* go = MakeGameObject("T");
    ScriptingClassPtr helper = GameClass("Helper");
    ASSERT_EQ(FindScriptByClass(helper), nullptr);

    // A script class without a script asset gets one made at run time.
    ScriptingObjectPtr wrapper = AddComponentWithType(*go, ScriptingClassGetType(helper));
    ASSERT_NE(wrapper, nullptr);
    ASSERT_EQ(go->GetComponentCount(), 2);
    ::ScriptBehaviour* added = DynamicObjectCast<::ScriptBehaviour>(go->GetComponentAtIndex(1));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetInstance(), wrapper);
    EXPECT_EQ(added->GetScriptClass(), helper);
    EXPECT_NE(FindScriptByClass(helper), nullptr);

    // A class that is not a component, an engine class or a script object's
    // class (which has no class identifier): an ordinary log entry naming
    // the class, no component, null.
    for (ScriptingClassPtr notComponent : {ScriptingGetEngineClass("Object"), GameClass("Settings")})
    {
        ASSERT_NE(notComponent, nullptr);
        LogCapture log;
        EXPECT_EQ(AddComponentWithType(*go, ScriptingClassGetType(notComponent)), nullptr);
        EXPECT_TRUE(log.Contains(std::string("Can't add component because '") +
                                 ScriptingClassGetName(notComponent) + "' is not derived from Component."))
            << log.Text();
    }
    EXPECT_EQ(go->GetComponentCount(), 2);

    // A null type: null and nothing logged.
    LogCapture log;
    EXPECT_EQ(AddComponentWithType(*go, nullptr), nullptr);
    EXPECT_EQ(log.Text(), "");
}
