// The engine's own managed classes as scripts use them, on a fresh engine
// with the real player loop (ScriptTestFixture): the common-type table they
// fill, their internal calls, object equality and destruction, behaviours,
// the yield instructions, Time and the attribute helper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Managed/VelmoEngine/AttributeHelperEngine.h"
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/TextAsset.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace EngineClassesTests
{

namespace EngineClassTests
{
// Not `using VelmoEngine::Object`: with the engine's ::Object in scope every
// plain `Object` would be ambiguous.
using EngineObject = VelmoEngine::Object;
using VelmoEngine::ScriptBehaviour;

// The managed API takes classes as System.Type objects, so the tests turn each class into one
// here.
System::Type* TypeOf(nabrix::Class* klass)
{
    return static_cast<System::Type*>(nabrix::GetSystemType(klass));
}

// Records what it sees of the engine through the managed API.
struct Probe : ScriptBehaviour
{
    NABRIX_CLASS_BODY(Probe);
    // Both deltas come from the same property, Time.deltaTime. It answers differently inside
    // FixedUpdate and Update, so each callback stores into a field of its own.
    float fixedDelta;
    float frameDelta;
    int32_t frames;
    void FixedUpdate() { fixedDelta = VelmoEngine::Time::get_deltaTime(); }
    void Update()
    {
        frameDelta = VelmoEngine::Time::get_deltaTime();
        frames = VelmoEngine::Time::get_frameCount();
    }
};

// Attribute carriers for the helper.
struct Plain : ScriptBehaviour
{
    // Carries no attribute and so serves as the negative case for all three helper queries; it is
    // also a type that other carriers require.
    NABRIX_CLASS_BODY(Plain);
};
// One attribute, directly below ScriptBehaviour: the case in which the helper gives back the
// attribute's three slots, empty ones included.
struct OneRequirement : ScriptBehaviour
{
    NABRIX_CLASS_BODY(OneRequirement);
};
// Two attributes on one class, naming three types between them, so their slots have to be merged.
struct TwoRequirements : ScriptBehaviour
{
    NABRIX_CLASS_BODY(TwoRequirements);
};
// Adds a requirement for Probe to the inherited one for Plain, which shows the order in which the
// levels of the hierarchy are listed.
struct DerivedRequirement : OneRequirement
{
    NABRIX_CLASS_BODY(DerivedRequirement);
};
// Single and SingleAgain both carry DisallowMultipleComponent and SingleLeaf does not. A query on
// the leaf therefore meets two carriers on its way up and shows which one is chosen.
struct Single : ScriptBehaviour
{
    NABRIX_CLASS_BODY(Single);
};
struct SingleAgain : Single
{
    NABRIX_CLASS_BODY(SingleAgain);
};
struct SingleLeaf : SingleAgain
{
    NABRIX_CLASS_BODY(SingleLeaf);
};
struct EditModeScript : ScriptBehaviour
{
    NABRIX_CLASS_BODY(EditModeScript);
};
// Has no attribute of its own, so a positive answer for it can only come from its parent.
struct EditModeChild : EditModeScript
{
    NABRIX_CLASS_BODY(EditModeChild);
};

// Passed to the class builder to fill in the attribute. Only the first slot is set; the other two
// stay null and show as "-" in the expected lists.
template <class T> void Require(System::Object* attribute)
{
    static_cast<VelmoEngine::RequireComponent*>(attribute)->m_Type0 = TypeOf(T::StaticClass());
}
// Leaves m_Type1 empty between two filled slots. A merged list must close that gap, so Plain and
// Single end up next to each other.
void RequireTwo(System::Object* attribute)
{
    auto* require = static_cast<VelmoEngine::RequireComponent*>(attribute);
    require->m_Type0 = TypeOf(Plain::StaticClass());
    require->m_Type2 = TypeOf(Single::StaticClass());
}

// A macro and not a constant, because the fixture's constructor joins it to ".dll" as adjacent
// string literals, giving "EngineClassTestsGame.dll". The class definitions and the fixture thus
// name the same assembly.
#define GAME_ "EngineClassTestsGame"
NABRIX_DEFINE_CLASS(Probe, ScriptBehaviour, GAME_, "", "Probe")
{
    b.Field<&Probe::fixedDelta>("fixedDelta");
    b.Field<&Probe::frameDelta>("frameDelta");
    b.Field<&Probe::frames>("frames");
    b.Method<&Probe::FixedUpdate>("FixedUpdate");
    b.Method<&Probe::Update>("Update");
}
NABRIX_DEFINE_CLASS(Plain, ScriptBehaviour, GAME_, "", "Plain") {}
NABRIX_DEFINE_CLASS(OneRequirement, ScriptBehaviour, GAME_, "", "OneRequirement")
{
    b.Attribute<VelmoEngine::RequireComponent>(&Require<Plain>);
}
NABRIX_DEFINE_CLASS(TwoRequirements, ScriptBehaviour, GAME_, "", "TwoRequirements")
{
    // The order of these two lines shows in the result: Probe from the first attribute is expected
    // before Plain and Single from the second.
    b.Attribute<VelmoEngine::RequireComponent>(&Require<Probe>);
    b.Attribute<VelmoEngine::RequireComponent>(&RequireTwo);
}
NABRIX_DEFINE_CLASS(DerivedRequirement, OneRequirement, GAME_, "", "DerivedRequirement")
{
    b.Attribute<VelmoEngine::RequireComponent>(&Require<Probe>);
}
NABRIX_DEFINE_CLASS(Single, ScriptBehaviour, GAME_, "", "Single")
{
    b.Attribute<VelmoEngine::DisallowMultipleComponent>();
}
NABRIX_DEFINE_CLASS(SingleAgain, Single, GAME_, "", "SingleAgain")
{
    b.Attribute<VelmoEngine::DisallowMultipleComponent>();
}
NABRIX_DEFINE_CLASS(SingleLeaf, SingleAgain, GAME_, "", "SingleLeaf") {}
NABRIX_DEFINE_CLASS(EditModeScript, ScriptBehaviour, GAME_, "", "EditModeScript")
{
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
}
NABRIX_DEFINE_CLASS(EditModeChild, EditModeScript, GAME_, "", "EditModeChild") {}
} // namespace EngineClassTests

using namespace EngineClassTests;
using Velmo::GameObject;

namespace
{
class EngineClassesTest : public ScriptTestFixture
{
protected:
    EngineClassesTest() : ScriptTestFixture(GAME_ ".dll") {}

    EngineObject* WrapperOf(::Object* object)
    {
        return static_cast<EngineObject*>(GetOrCreateScriptingWrapper(object));
    }
};

// Turns a type array into text that can be compared. A null array gives the single entry "null"
// and a null slot gives "-", so a missing list, an empty list and a list with gaps all look
// different.
std::vector<std::string> Names(nabrix::ArrayOf<System::Type*>* types)
{
    std::vector<std::string> names;
    if (types == nullptr)
        return {"null"};
    for (int32_t i = 0; i < types->Length(); i++)
        names.push_back((*types)[i] != nullptr ? (*types)[i]->Class()->name : "-");
    return names;
}
} // namespace

TEST_F(EngineClassesTest, TheEngineAssemblyFillsTheCommonTypesAndNamesWhatIsMissingInOneLine)
{
    // Load the manager again, as start-up does, with the console watched.
    LogCapture log;
    // The fixture has already loaded the manager once; this second load happens while the capture
    // is listening.
    m_Manager->AwakeAfterLoad(0);
    const CoreManagedTypes& types = m_Manager->GetCommonTypes();
    // What the engine's managed classes provide is found.
    EXPECT_EQ(types.engineObject, VelmoEngine::Object::StaticClass());
    EXPECT_EQ(types.component, VelmoEngine::Component::StaticClass());
    EXPECT_EQ(types.scriptBehaviour, VelmoEngine::ScriptBehaviour::StaticClass());
    EXPECT_EQ(types.scriptableObject, VelmoEngine::ScriptableObject::StaticClass());
    EXPECT_EQ(types.waitForSeconds, VelmoEngine::WaitForSeconds::StaticClass());
    EXPECT_EQ(types.waitForFixedUpdate, VelmoEngine::WaitForFixedUpdate::StaticClass());
    EXPECT_EQ(types.waitForEndOfFrame, VelmoEngine::WaitForEndOfFrame::StaticClass());
    EXPECT_EQ(types.coroutine, VelmoEngine::Coroutine::StaticClass());
    EXPECT_EQ(types.serializeField, VelmoEngine::SerializeField::StaticClass());
    EXPECT_EQ(types.hideInInspector, VelmoEngine::HideInInspector::StaticClass());
    EXPECT_EQ(types.serializePrivateVariables, VelmoEngine::SerializePrivateVariables::StaticClass());
    // For these methods only their presence is checked, as there is no static class to compare
    // them with.
    ASSERT_NE(types.attributeHelperEngine_CheckIsEditorScript, nullptr);
    ASSERT_NE(types.attributeHelperEngine_GetRequiredComponents, nullptr);
    ASSERT_NE(types.attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, nullptr);
    ASSERT_NE(types.setupCoroutine_InvokeMember, nullptr);

    // At the default level the console hears nothing of what is missing.
    EXPECT_EQ(log.Text(), "");

    // With -verbose: nothing at warning level or worse, one line for the rest.
    char program[] = "VelmoPlayer";
    char verbose[] = "-verbose";
    // The null entry ends the array as it does for main and is not part of the count of 2.
    char* argv[] = {program, verbose, nullptr};
    ParseCommandLine(2, argv);
    m_Manager->AwakeAfterLoad(0);
    // Parsing an empty command line ends the verbose setting, which is meant for the reload above
    // only.
    ParseCommandLine(0, nullptr);
    int lines = 0;
    for (const CapturedConsoleText& entry : log.Entries())
    {
        // A larger level is a milder one, so each entry must lie strictly above the warning level.
        EXPECT_GT(entry.level, kConsoleLevelWarning) << entry.text;
        lines++;
    }
    // No line at all is accepted too, for the case that nothing is missing.
    EXPECT_LE(lines, 1) << log.Text();
    // A required class not built yet is named there (the camera, as long as
    // its managed class is missing).
    if (types.camera == nullptr)
    {
        EXPECT_TRUE(log.Contains("VelmoEngine.Camera")) << log.Text();
    }
    // The commas belong to the search text: they end the class name, so "VelmoEngine.Object," does
    // not match a longer name that merely begins the same way.
    for (const char* provided :
         {"VelmoEngine.ScriptBehaviour,", "VelmoEngine.Object,", "VelmoEngine.Coroutine,",
          "AttributeHelperEngine", "SetupCoroutine", "SerializeField"})
        EXPECT_FALSE(log.Contains(provided)) << provided;
}

TEST_F(EngineClassesTest, EveryInternalCallMemberAsksForAListedNameThatResolves)
{
    // The name a member asks for is made from its managed signature: a
    // parameter type changed on one side only shows here.
    std::vector<std::string> listed;
    // The list ends at the entry whose name is null. The lookup string is collected, since that is
    // the form compared with what the members ask for.
    for (const InternalCallNamePair* pair = GetEngineInternalCallNames(); pair->name != nullptr; pair++)
        listed.push_back(pair->lookup);
    int members = 0;
    for (nabrix::Class* klass : nabrix::GetAllClasses())
    {
        // Classes without an image are passed over first, because strcmp needs a name to read.
        // Classes of the tests' own assemblies are left out by the comparison.
        if (klass->image == nullptr || std::strcmp(klass->image->name, "VelmoEngine") != 0)
            continue;
        for (nabrix::Method* method : klass->methods)
        {
            // The marker may stand beside other attributes in any position, so the whole list is
            // searched.
            bool icall = false;
            for (const nabrix::AttributeSpec& attribute : method->attributes)
                icall = icall || attribute.klass == VelmoEngine::WrapperlessIcall::StaticClass();
            if (!icall)
                continue;
            members++;
            std::vector<char> name = nabrix::MethodInternalCallName(method);
            // Built from the pointer alone, so the text runs up to the first zero character in the
            // buffer.
            const std::string full(name.data());
            // Two separate conditions: the name must be in the list, and it must also resolve to a
            // function. The first failing name is printed in full, and the loop goes on to report
            // the others.
            EXPECT_NE(std::find(listed.begin(), listed.end(), full), listed.end()) << full;
            EXPECT_NE(ResolveInternalCall(full.c_str()), nullptr) << full;
        }
    }
    // A floor for the count; if the filters above matched nothing, the loop would otherwise pass
    // without checking a single member.
    EXPECT_GE(members, 30);
}

TEST_F(EngineClassesTest, ObjectEqualityNameAndDestruction)
{
    GameObject* go = MakeGameObject("Crate");
    Probe* probe = AddScript<Probe>(*go);
    ASSERT_NE(probe, nullptr);
    EngineObject* self = probe;

    EXPECT_TRUE(EngineObject::op_Implicit(self));
    EXPECT_TRUE(EngineObject::op_Inequality(self, nullptr));
    EXPECT_TRUE(self->Equals(self));
    // A managed object of an unrelated class must compare as unequal and not raise.
    EXPECT_FALSE(self->Equals(nabrix::StringNewUtf8("not an engine object")));
    EXPECT_FALSE(EngineObject::op_Implicit(nullptr));
    // The new game object already has one component at index 0, so the probe sits at index 1. Once
    // the probe is destroyed, the count is back to 1.
    EXPECT_EQ(self->GetInstanceID(), go->GetComponentAtIndex(1)->GetInstanceID());
    EXPECT_EQ(self->GetHashCode(), self->GetInstanceID());

    EXPECT_EQ(ScriptingStringToUtf8(self->get_name()), "Crate");
    // A component has no name of its own: the name is set through the probe and read back from the
    // game object.
    self->set_name(nabrix::StringNewUtf8("Barrel"));
    EXPECT_STREQ(go->GetName(), "Barrel");

    // Destroy waits for the next delayed-call pass; the object stays alive
    // (and equal to itself) until then.
    EngineObject::Destroy(self);
    EXPECT_TRUE(EngineObject::op_Implicit(self));
    RunFrame();
    // The managed object outlives its native one, so self can still be used here; it just answers
    // as null from now on.
    EXPECT_FALSE(EngineObject::op_Implicit(self));
    EXPECT_TRUE(EngineObject::op_Equality(self, nullptr)) << "a destroyed object equals null";
    EXPECT_EQ(ScriptingStringToUtf8(self->ToString()), "null");
    EXPECT_EQ(go->GetComponentCount(), 1);

    // Null and destroyed objects: nothing happens, nothing is thrown.
    EngineObject::Destroy(nullptr);
    EngineObject::DestroyImmediate(nullptr);
    // This one was destroyed above, so the call meets a wrapper without a native object.
    EngineObject::DestroyImmediate(self);
    EngineObject* wrapper = WrapperOf(go);
    // The game object is still alive here, and unlike Destroy this takes effect without a frame in
    // between.
    EngineObject::DestroyImmediate(wrapper);
    EXPECT_FALSE(EngineObject::op_Implicit(wrapper));
}

TEST_F(EngineClassesTest, BadArgumentsRaiseWhatCSharpWould)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and each
        // makes the object it needs.
        void (*call)();
        const char* exception;
    };
    // ObjectNew gives a wrapper with no native object behind it, so its getter and setter have
    // nothing to act on and must raise.
    const Case cases[] = {
        {"name of a wrapper never bound",
         [] { static_cast<EngineObject*>(nabrix::ObjectNew(EngineObject::StaticClass()))->get_name(); },
         "NullReferenceException"},
        {"hideFlags of a wrapper never bound",
         []
         {
             static_cast<EngineObject*>(nabrix::ObjectNew(EngineObject::StaticClass()))
                 ->set_hideFlags(VelmoEngine::HideFlags::DontSave);
         },
         "NullReferenceException"},
        {"CheckNullArgument",
         []
         {
             EngineObject::CheckNullArgument(
                 nullptr, nabrix::StringNewUtf8("The thing you want to instantiate is null."));
         },
         "ArgumentException"},
        {"FindObjectOfType of a rejected type", [] { EngineObject::FindObjectOfType(nullptr); },
         "NullReferenceException"},
    };
    for (const Case& c : cases)
    {
        LogCapture quiet;
        // Stays "nothing" when the call returns normally, so a missing exception is reported as
        // such in the failure.
        std::string raised = "nothing";
        try
        {
            c.call();
        }
        catch (const nabrix::ManagedException& e)
        {
            // Managed exceptions travel as the C++ type ManagedException, and the managed object
            // inside tells which class was raised.
            raised = e.Get()->klass->name;
        }
        EXPECT_EQ(raised, c.exception) << c.name;
    }
}

TEST_F(EngineClassesTest, FindObjectOfTypeGivesTheFirstOrNull)
{
    // Asked before any script exists, so that the null answer is seen as well.
    EXPECT_EQ(EngineObject::FindObjectOfType(TypeOf(Plain::StaticClass())), nullptr);
    GameObject* go = MakeGameObject("A");
    Plain* plain = AddScript<Plain>(*go);
    EXPECT_EQ(EngineObject::FindObjectOfType(TypeOf(Plain::StaticClass())), plain);
    nabrix::ArrayOf<EngineObject*>* all =
        EngineObject::FindObjectsOfType(TypeOf(VelmoEngine::ScriptBehaviour::StaticClass()));
    ASSERT_NE(all, nullptr);
    // The query named the base class ScriptBehaviour, so the derived Plain counts, and it is the
    // only script in the scene.
    EXPECT_EQ(all->Length(), 1);
}

TEST_F(EngineClassesTest, EnabledAndActiveAndEnabledFollowTheGameObject)
{
    // The game object starts inactive, so the two properties can differ: enabled is the
    // behaviour's own flag, while isActiveAndEnabled also needs an active game object.
    GameObject* go = MakeGameObject("G", false);
    auto* behaviour = AddScript<Plain>(*go);
    EXPECT_TRUE(behaviour->get_enabled());
    EXPECT_FALSE(behaviour->get_isActiveAndEnabled());
    behaviour->set_enabled(false);
    EXPECT_FALSE(behaviour->get_enabled());
    EXPECT_FALSE(behaviour->get_isActiveAndEnabled());
    // Enabled again while the game object is still inactive; activating it afterwards is what
    // makes the combined property true.
    behaviour->set_enabled(true);
    go->SetActive(true);
    EXPECT_TRUE(behaviour->get_isActiveAndEnabled());
}

TEST_F(EngineClassesTest, WaitForSecondsKeepsItsValueAsGiven)
{
    // Compared exactly, because the value is to be stored without clamping: -1 stays -1 and does
    // not become 0.
    for (float seconds : {-1.0f, 0.0f, 2.5f})
        EXPECT_EQ(nabrix::New<VelmoEngine::WaitForSeconds>(seconds)->m_Seconds, seconds);
}

TEST_F(EngineClassesTest, TimeReadsTheFrameOrTheFixedStepValues)
{
    Probe* probe = AddScript<Probe>(*MakeGameObject("P"));
    // Three frames of 0.05 seconds each. The frame count is then expected to be 3, which relies on
    // the fresh engine starting its count at 0.
    RunFrames(3, 0.05);
    EXPECT_FLOAT_EQ(probe->fixedDelta, m_Time->GetFixedDeltaTime()) << "inside FixedUpdate: the fixed step";
    EXPECT_FLOAT_EQ(probe->frameDelta, 0.05f) << "in Update: the frame's delta";
    EXPECT_EQ(probe->frames, 3);
    EXPECT_EQ(VelmoEngine::Time::get_frameCount(), m_Time->GetFrameCount());
    EXPECT_FLOAT_EQ(VelmoEngine::Time::get_time(), (float)m_Time->GetCurTime());

    LogCapture log;
    // 101 lies just beyond the upper limit. It is refused and not clamped: the scale stays at 1
    // and does not become 100.
    VelmoEngine::Time::set_timeScale(101.0f);
    EXPECT_TRUE(log.Contains("Time.timeScale is out of range. Needs to be between 0 and 100.")) << log.Text();
    EXPECT_EQ(VelmoEngine::Time::get_timeScale(), 1.0f);
    // 0 is the lower end of the range and is accepted.
    VelmoEngine::Time::set_timeScale(0.0f);
    EXPECT_EQ(VelmoEngine::Time::get_timeScale(), 0.0f);
}

TEST_F(EngineClassesTest, TheAttributeHelperReadsOwnAttributesUpToScriptBehaviour)
{
    using Helper = VelmoEngine::AttributeHelperEngine;
    using Strings = std::vector<std::string>;
    struct RequiredCase
    {
        nabrix::Class* klass;
        Strings expected;
    };
    const RequiredCase required[] = {
        {Plain::StaticClass(), {"null"}},
        // One attribute directly below ScriptBehaviour: its slots as they are.
        {OneRequirement::StaticClass(), {"Plain", "-", "-"}},
        // Otherwise a list without nulls, the derived class's types first.
        {TwoRequirements::StaticClass(), {"Probe", "Plain", "Single"}},
        {DerivedRequirement::StaticClass(), {"Probe", "Plain"}},
    };
    for (const RequiredCase& c : required)
        EXPECT_EQ(Names(Helper::GetRequiredComponents(TypeOf(c.klass))), c.expected) << c.klass->name;
    // A null type gives a null array and raises nothing.
    EXPECT_EQ(Helper::GetRequiredComponents(nullptr), nullptr);

    // The carrier nearest to ScriptBehaviour wins.
    struct SingleCase
    {
        nabrix::Class* klass;
        nabrix::Class* expected;
    };
    // For SingleLeaf the way up passes SingleAgain and then Single. Both carry the attribute, and
    // Single is the answer because it is the last carrier before ScriptBehaviour.
    const SingleCase single[] = {
        {Plain::StaticClass(), nullptr},
        {Single::StaticClass(), Single::StaticClass()},
        {SingleLeaf::StaticClass(), Single::StaticClass()},
    };
    for (const SingleCase& c : single)
    {
        System::Type* found = Helper::GetParentTypeDisallowingMultipleInclusion(TypeOf(c.klass));
        // A null result means that no class on the way up carries the attribute, as for Plain, and
        // is compared as a null class.
        EXPECT_EQ(found != nullptr ? found->Class() : nullptr, c.expected) << c.klass->name;
    }

    EXPECT_FALSE(Helper::CheckIsEditorScript(TypeOf(Plain::StaticClass())));
    EXPECT_TRUE(Helper::CheckIsEditorScript(TypeOf(EditModeScript::StaticClass())));
    // The child inherits edit mode from EditModeScript, its parent.
    EXPECT_TRUE(Helper::CheckIsEditorScript(TypeOf(EditModeChild::StaticClass())));
    EXPECT_FALSE(Helper::CheckIsEditorScript(nullptr));
}
} // namespace EngineClassesTests

// The unity group's next file may name its own game.
#undef GAME_
