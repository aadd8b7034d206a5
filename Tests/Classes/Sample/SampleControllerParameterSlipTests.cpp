// A controller whose blend tree or condition names a parameter of the
// wrong kind (the slip an author makes when the humanoid sample's beacon
// blends by a bool, or tests its float "Lean" with If): each kind keeps its
// own slots, so such a read would take another parameter's value. The
// check a controller passes as it loads refuses it with a reason naming
// the field (the controller's load error adds its name), and an
// evaluation of a constant made in code reads the parameter as 0.
#include "Runtime/Kinetra/BlendTree.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace kinetra;
using kinetra_test::Blob;

// Parameters whose slots coincide: "On" (bool 0), "Count" (int 0),
// "Lean" (float 0), "Hop" (trigger, bool slot 1), "Tilt" (float 1).
const std::vector<Blob::Parameter> kParameters = {{"On", kValueBool, 1},
                                                  {"Count", kValueInt, 3},
                                                  {"Lean", kValueFloat, 0.75f},
                                                  {"Hop", kValueTrigger, 0},
                                                  {"Tilt", kValueFloat, 0.25f}};

ControllerConstant* ControllerWith(Blob& b, BlendTreeNodeConstant* root, ConditionConstant* condition)
{
    TransitionConstant* transition = b.Transition(1, {condition});
    StateConstant* drift = b.State("Drift", b.Tree({root, b.Leaf(0), b.Leaf(1)}), {0, 1}, 0, {transition});
    StateConstant* hop = b.State("Hop", b.Tree({b.Leaf(2)}), {2}, 2);
    return b.Controller({b.Machine({drift, hop})}, kParameters);
}

struct SlipCase
{
    const char* what;
    const char* blendX;
    const char* blendY; // null: a 1D node
    uint32_t conditionMode;
    const char* conditionParameter;
    const char* reasonNames; // null: accepted
};

TEST(SampleControllerParameterSlip, ALoadedControllerNamingAParameterOfTheWrongKindIsRefusedByField)
{
    const SlipCase cases[] = {
        {"all kinds right", "Lean", nullptr, kConditionGreater, "Lean", nullptr},
        {"2D on two floats, If on a trigger", "Lean", "Tilt", kConditionIf, "Hop", nullptr},
        {"Greater on an int", "Lean", nullptr, kConditionLess, "Count", nullptr},
        {"Equals on an int", "Lean", nullptr, kConditionEquals, "Count", nullptr},
        {"IfNot on a bool", "Lean", nullptr, kConditionIfNot, "On", nullptr},
        {"a parameter the controller lacks reads 0", "Missing", nullptr, kConditionIf, "Missing", nullptr},
        {"1D by a bool", "On", nullptr, kConditionGreater, "Lean", "m_BlendEventID"},
        {"1D by an int", "Count", nullptr, kConditionGreater, "Lean", "m_BlendEventID"},
        {"1D by a trigger", "Hop", nullptr, kConditionGreater, "Lean", "m_BlendEventID"},
        {"2D with y by a bool", "Lean", "On", kConditionGreater, "Lean", "m_BlendEventID"},
        {"If on a float", "Lean", nullptr, kConditionIf, "Lean", "m_ConditionMode"},
        {"IfNot on an int", "Lean", nullptr, kConditionIfNot, "Count", "m_ConditionMode"},
        {"Greater on a bool", "Lean", nullptr, kConditionGreater, "On", "m_ConditionMode"},
        {"Less on a trigger", "Lean", nullptr, kConditionLess, "Hop", "m_ConditionMode"},
        {"Equals on a float", "Lean", nullptr, kConditionEquals, "Lean", "m_ConditionMode"},
        {"NotEqual on a bool", "Lean", nullptr, kConditionNotEqual, "On", "m_ConditionMode"},
    };
    for (const SlipCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Blob b;
        BlendTreeNodeConstant* root = c.blendY == nullptr
                                          ? b.Blend1d(c.blendX, {1, 2}, {0, 1})
                                          : b.Blend2d(kBlend2dSimpleDirectional, c.blendX, c.blendY, {1, 2},
                                                      {float2{0, 0}, float2{1, 1}});
        ControllerConstant* controller =
            ControllerWith(b, root, b.Condition(c.conditionMode, c.conditionParameter));
        std::string reason;
        const bool accepted = ValidateControllerConstant(*controller, reason, 3);
        if (c.reasonNames == nullptr)
        {
            EXPECT_TRUE(accepted) << reason;
            continue;
        }
        EXPECT_FALSE(accepted);
        EXPECT_NE(reason.find(c.reasonNames), std::string::npos) << reason;
        EXPECT_NE(reason.find("state machine 0"), std::string::npos) << reason;
    }
}

// A constant made in code is not checked: a tree blending by the bool "On"
// (slot 0, true) must not read the float in slot 0 ("Lean", 0.75), nor
// one by the int "Count" — both read 0, the first child alone.
TEST(SampleControllerParameterSlip, ATreeBlendingByAParameterOfAnotherKindReadsZero)
{
    for (const char* parameter : {"On", "Count", "Hop", "Missing", "Lean"})
    {
        SCOPED_TRACE(parameter);
        Blob b;
        ControllerConstant* controller =
            ControllerWith(b, b.Blend1d(parameter, {1, 2}, {0, 1}), b.Condition(kConditionIf, "Hop"));
        memory::ChainedAllocator runtime;
        ValueArray* values = CreateValueArray(*controller->m_Values, runtime);
        CopyValueArray(*controller->m_DefaultValues, *values);
        std::vector<const ClipMuscleConstant*> clips;
        for (int i = 0; i < 3; ++i)
        {
            ClipMuscleConstant* clip = runtime.Construct<ClipMuscleConstant>();
            clip->m_StopTime = 1;
            clips.push_back(clip);
        }
        const BlendTreeConstant& tree =
            *controller->m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0];
        BlendTreeOutput* output = CreateBlendTreeOutput(4, runtime);
        BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(tree.m_NodeArray.size() + 1, runtime);
        const BlendTreeInput input{controller->m_Values.Get(), values};
        const ControllerClipTable table{clips.data(), (uint32_t)clips.size()};
        const uint32_t n = EvaluateBlendTree(tree, input, *output, *workspace, table, 0);
        std::vector<float> weights(2, 0.0f);
        for (uint32_t i = 0; i < n; ++i)
            weights[(uint32_t)output->leaves[i].clipID] = output->leaves[i].weight;
        const bool isFloat = std::string(parameter) == "Lean";
        EXPECT_NEAR(weights[0], isFloat ? 0.25f : 1.0f, 1e-5f);
        EXPECT_NEAR(weights[1], isFloat ? 0.75f : 0.0f, 1e-5f);
    }
}
// The same for conditions of a constant made in code: each would pass if it
// read the slot of its parameter's number in another kind's array ("On",
// "Count" and "Lean" share slot 0; "Tilt" shares slot 1 with "Hop").
TEST(SampleControllerParameterSlip, AConditionOnAParameterOfAnotherKindNeverPasses)
{
    struct Case
    {
        const char* what;
        uint32_t mode;
        const char* parameter;
        float threshold;
        bool pass;
    };
    const Case cases[] = {
        {"If on the bool", kConditionIf, "On", 0, true},
        {"Equals on the int", kConditionEquals, "Count", 3, true},
        {"Greater on the float", kConditionGreater, "Lean", 0.5f, true},
        {"IfNot on the trigger", kConditionIfNot, "Hop", 0, true},
        {"If on a float (bool slot 0 is true)", kConditionIf, "Lean", 0, false},
        {"IfNot on a float (bool slot 1 is false)", kConditionIfNot, "Tilt", 0, false},
        {"Equals on a float (int slot 0 is 3)", kConditionEquals, "Lean", 3, false},
        {"NotEqual on a bool (int slot 0 is 3)", kConditionNotEqual, "On", 5, false},
        {"Greater on a bool", kConditionGreater, "On", 0.5f, false},
    };
    Blob b;
    ControllerConstant* controller =
        ControllerWith(b, b.Blend1d("Lean", {1, 2}, {0, 1}), b.Condition(kConditionIf, "Hop"));
    memory::ChainedAllocator runtime;
    ValueArray* values = CreateValueArray(*controller->m_Values, runtime);
    CopyValueArray(*controller->m_DefaultValues, *values);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TransitionConstant* transition = b.Transition(0, {b.Condition(c.mode, c.parameter, c.threshold)});
        const TransitionConditionContext context{values, controller->m_Values.Get(), 0.5f, 0.4f};
        TransitionConditionResult result;
        EvaluateTransitionConditions(*transition, context, result);
        EXPECT_EQ(result.m_Pass, c.pass);
    }
}
} // namespace
