// The engine's managed value types used by a script in the player's real
// frame loop: their internal calls come from the player's own start-up
// (registration and the tag manager's layer tables).
#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/HeadlessShellTestFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"

#include <cstring>
#include <string>

namespace ValueLoopScripts
{
// This type and the four below form a small engine class chain of the test's own, registered under
// the ENGINE_ assembly name, and Surveyor derives from its ScriptBehaviour. ReferenceData is held
// by value inside EngineObject and is therefore registered as a value type.
struct ReferenceData
{
    NABRIX_CLASS_BODY(ReferenceData);
    int32_t instanceID;
    void* cachedPtr;
};
struct EngineObject : System::Object
{
    NABRIX_CLASS_BODY(EngineObject);
    ReferenceData m_VelmoRuntimeReferenceData;
};
struct Component : EngineObject
{
    NABRIX_CLASS_BODY(Component);
};
struct Behaviour : Component
{
    NABRIX_CLASS_BODY(Behaviour);
};
struct ScriptBehaviour : Behaviour
{
    NABRIX_CLASS_BODY(ScriptBehaviour);
};

// Filled by Surveyor::Start while the player runs and read by the test after RunPlayer returns.
// Strings are kept as UTF-8 copies, so nothing here refers to a managed object once the scene is
// unloaded.
struct Results
{
    bool started = false;
    VelmoEngine::Vector3 slerped;
    VelmoEngine::Matrix4x4 inverse;
    int32_t power = 0;
    int32_t wallsLayer = -1;
    std::string layerName, outOfRange, text;
};
Results g_Results;

// The game's script: what it computes in Start.
struct Surveyor : ScriptBehaviour
{
    NABRIX_CLASS_BODY(Surveyor);
    void Start()
    {
        using namespace VelmoEngine;
        g_Results.started = true;
        // The two ends differ in length (1 and 2) as well as in direction, so the result also
        // depends on how the length is blended.
        g_Results.slerped = Vector3::Slerp(Vector3::get_right(), Vector3{0.0f, 0.0f, 2.0f}, 0.3f);
        Quaternion q = Quaternion::Euler(15.0f, 30.0f, 45.0f);
        g_Results.inverse = Matrix4x4::TRS(Vector3{1.0f, 2.0f, 3.0f}, q, Vector3::get_one()).get_inverse();
        // 600 lies between 512 and 1024, so the answer is 1024.
        g_Results.power = Mathf::NextPowerOfTwo(600);
        g_Results.layerName = ScriptingStringToUtf8(LayerMask::LayerToName(9));
        g_Results.wallsLayer = LayerMask::NameToLayer(nabrix::StringNewUtf8("Walls"));
        // Index 32 is out of range: the name comes back empty and a message is logged.
        g_Results.outOfRange = ScriptingStringToUtf8(LayerMask::LayerToName(32));
        g_Results.text = ScriptingStringToUtf8(Color{1.0f, 0.5f, 0.25f, 1.0f}.ToString());
    }
};

// A macro rather than a constant, so that the loader can join it to ".dll" as adjacent string
// literals.
#define ENGINE_ "ValueLoopEngine"
NABRIX_DEFINE_VALUETYPE(ReferenceData, ENGINE_, "VelmoEngine", "ReferenceData")
{
    b.Field<&ReferenceData::instanceID>("instanceID");
    b.Field<&ReferenceData::cachedPtr>("cachedPtr");
}
NABRIX_DEFINE_CLASS(EngineObject, System::Object, ENGINE_, "VelmoEngine", "Object")
{
    b.Field<&EngineObject::m_VelmoRuntimeReferenceData>("m_VelmoRuntimeReferenceData",
                                                        nabrix::kFieldAttrPrivate);
}
NABRIX_DEFINE_CLASS(Component, EngineObject, ENGINE_, "VelmoEngine", "Component") {}
NABRIX_DEFINE_CLASS(Behaviour, Component, ENGINE_, "VelmoEngine", "Behaviour") {}
NABRIX_DEFINE_CLASS(ScriptBehaviour, Behaviour, ENGINE_, "VelmoEngine", "ScriptBehaviour") {}
NABRIX_DEFINE_CLASS(Surveyor, ScriptBehaviour, "ValueLoopGame", "", "Surveyor")
{
    // Nothing here calls Start directly; the player has to reach it through this registration.
    b.Method<&Surveyor::Start>("Start");
}
} // namespace ValueLoopScripts

namespace
{
// Both scene hooks are plain functions without arguments, so what loading sets up is passed to
// unloading through these two globals.
ScriptRuntimeManager* g_Manager = nullptr;
std::vector<ScriptingImagePtr> g_PreviousImages;

// The order matters: the image list is taken before the test's two assemblies are loaded, so it
// holds only what was there earlier, and layer 9 has its name before Start looks it up.
void LoadSceneWithValueSurveyor()
{
    InitializeScriptingRuntime();
    TagManager::RegisterLayer(9, "Walls"); // as the project's settings would name it
    g_PreviousImages = GetScriptingAssemblyImages();
    StartScriptingEngineClasses();
    g_Manager = LoadScriptingManager(ENGINE_ ".dll", "ValueLoopGame.dll");
    Velmo::GameObject* go = CreateGameObject("Surveyor", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, ScriptingClassFromName("ValueLoopGame.dll", "", "Surveyor"),
                 &error);
}

void UnloadSurveyorScene()
{
    UnloadScriptedScene(g_Manager, g_PreviousImages);
    g_Manager = nullptr;
}

class ValueTypeFrameLoopTest : public HeadlessShellTest
{
protected:
    void SetUp() override
    {
        HeadlessShellTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithValueSurveyor;
        GetPlayerServices().unloadScene = &UnloadSurveyorScene;
        // The results are global and would otherwise carry over from an earlier run in the same
        // process.
        ValueLoopScripts::g_Results = {};
    }
    void TearDown() override
    {
        GetPlayerServices().loadFirstLevel = nullptr;
        GetPlayerServices().unloadScene = nullptr;
        HeadlessShellTest::TearDown();
    }
};

TEST_F(ValueTypeFrameLoopTest, AScriptUsesTheValueTypesInThePlayersFrame)
{
    Host().SetFrameLimit(2);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0);
    const ValueLoopScripts::Results& r = ValueLoopScripts::g_Results;
    // If Start never ran, the other fields hold only their initial values, so the test stops here.
    ASSERT_TRUE(r.started) << log.Text();

    // The expected value comes from the native function with the same inputs. Comparing bytes
    // allows no tolerance: a last-bit difference, or -0 against 0, fails.
    const Vector3f slerped = SlerpVector3(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 2.0f), 0.3f);
    EXPECT_EQ(std::memcmp(&r.slerped, &slerped, sizeof slerped), 0);
    // The script passes degrees while the native call takes radians, so 30 becomes about 0.5236.
    const float d = 0.0174532924f;
    Matrix4x4f trs, inverse;
    trs.SetPositionRotationScale(Vector3f(1.0f, 2.0f, 3.0f),
                                 EulerToQuaternion(Vector3f(15.0f * d, 30.0f * d, 45.0f * d)),
                                 Vector3f(1.0f, 1.0f, 1.0f));
    trs.InvertGeneral(inverse);
    EXPECT_EQ(std::memcmp(&r.inverse, inverse.m_Data, sizeof inverse.m_Data), 0);
    EXPECT_EQ(r.power, 1024);
    EXPECT_EQ(r.layerName, "Walls");
    EXPECT_EQ(r.wallsLayer, 9);
    EXPECT_EQ(r.outOfRange, "");
    // An empty name is also the field's initial value, so this message is what shows that the
    // lookup was refused.
    EXPECT_TRUE(log.Contains("Layer index out of bounds"));
    EXPECT_EQ(r.text, "RGBA(1.000, 0.500, 0.250, 1.000)");
}
} // namespace
