// Binding a controller's animated values to a hierarchy and writing them
// back: the registry's generic properties (component and script fields,
// the active state, script references), the sprite and script handlers, the
// union of a controller's clip bindings, and the per-Animator bindings.
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace AnimatorBindingTests
{
// How often a probe was told of animated writes.
int g_Applied = 0;

// The script side of the tests, with one field for each way a script property is bound here: a
// number, a bool and an object reference. The callback counts in a global because tests compare
// totals across several writes.
struct BindingProbe : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(BindingProbe);

    float speed;
    bool flag;
    VelmoEngine::Material* material;

    // Told once per run of animated writes that changed its fields.
    void OnDidApplyAnimationProperties() { ++g_Applied; }
};
} // namespace AnimatorBindingTests

using AnimatorBindingTests::BindingProbe;

// Bindings find these fields by the hash of the names given here, so the strings must match the
// attributes the tests pass to Binding().
NABRIX_DEFINE_CLASS(BindingProbe, VelmoEngine::ScriptBehaviour, "Game", "AnimatorBindingTests",
                    "BindingProbe")
{
    b.Field<&BindingProbe::speed>("speed");
    b.Field<&BindingProbe::flag>("flag");
    b.Field<&BindingProbe::material>("material");
    b.Method<&BindingProbe::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties");
}

namespace
{
using kinetra::ComputeNameID;

// Handed to the fixture as a function pointer. It covers each engine class that the tests add as a
// component or produce as an object, on top of the animation classes.
void PreRegisterBindingClasses()
{
    PreRegisterAnimationClassesForTests();
    PreRegisterEngineClass_Renderer();
    PreRegisterEngineClass_MeshRenderer();
    PreRegisterEngineClass_Sprite();
    PreRegisterEngineClass_SpriteRenderer();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_RectTransform();
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_SkinnedMeshRenderer();
}

// Builds a binding as a clip stores it: path and attribute are kept as name hashes, not as text. A
// customType of 0 asks for a generic property looked up by name; another value picks the handler
// registered under that number.
GenericBinding Binding(uint16_t classID, const char* path, const char* attribute, uint8_t customType = 0,
                       bool pptr = false)
{
    GenericBinding b;
    b.classID = classID;
    b.path = ComputeNameID(path);
    b.attribute = ComputeNameID(attribute);
    b.customType = customType;
    b.isPPtrCurve = pptr ? 1 : 0;
    return b;
}

// Transform bindings carry a component number in attribute instead of a name hash: 1 is position,
// 2 rotation and 3 scale. They take 3, 4 and 3 curves of a clip in that order of components.
GenericBinding TransformBindingOf(const char* path, uint32_t component)
{
    GenericBinding b;
    b.classID = 4;
    b.path = ComputeNameID(path);
    b.attribute = component;
    return b;
}
} // namespace

class AnimatorBindingTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, so that the extra classes are known by the time the
        // hierarchy below asks for their components.
        m_PreRegisterMoreClasses = &PreRegisterBindingClasses;
        ScriptTestFixture::SetUp();
        // The registry is reached through a global accessor and outlives a single test. Clearing
        // its tables here and again in TearDown lets a test count the tables that its own bindings
        // create.
        GetAnimationBindingRegistry().ClearTables();
        // Root -> Body -> Arm (a mesh renderer and a probe script), Root ->
        // Badge (a sprite renderer).
        root = MakeGameObject("Root");
        body = Child(*root, "Body");
        arm = Child(*body, "Arm");
        badge = Child(*root, "Badge");
        mesh = static_cast<Renderer*>(AddComponent(*arm, MeshRenderer::kClassID, nullptr, nullptr));
        sprite =
            static_cast<SpriteRenderer*>(AddComponent(*badge, SpriteRenderer::kClassID, nullptr, nullptr));
        probe = AddScript<BindingProbe>(*arm);
        // probe is the managed object with the fields, probeComponent the engine component that
        // carries it. Field values are checked on the first, the enabled state and destruction on
        // the second.
        probeComponent = ScriptOf(*arm);
    }
    void TearDown() override
    {
        GetAnimationBindingRegistry().ClearTables();
        ScriptTestFixture::TearDown();
    }
    static ::ScriptBehaviour* ScriptOf(Velmo::GameObject& go)
    {
        return static_cast<::ScriptBehaviour*>(go.QueryComponentByClassID(kClassIDScriptBehaviour));
    }
    Velmo::GameObject* Child(Velmo::GameObject& parent, const char* name)
    {
        Velmo::GameObject* child = MakeGameObject(name);
        child->GetTransform()->SetParent(parent.GetTransform());
        return child;
    }
    int32_t BindFloat(const GenericBinding& b, Velmo::GameObject& go, BoundProperty& out)
    {
        // Resets the result first, so a failed bind shows kind 0 and no target even when a test
        // passes in a BoundProperty that an earlier bind filled.
        out = BoundProperty();
        return GetAnimationBindingRegistry().BindFloatCurve(b, *go.GetTransform(), out);
    }
    int32_t BindPPtr(const GenericBinding& b, Velmo::GameObject& go, BoundProperty& out)
    {
        out = BoundProperty();
        return GetAnimationBindingRegistry().BindPPtrCurve(b, *go.GetTransform(), out);
    }

    Velmo::GameObject* root = nullptr;
    Velmo::GameObject* body = nullptr;
    Velmo::GameObject* arm = nullptr;
    Velmo::GameObject* badge = nullptr;
    Renderer* mesh = nullptr;
    SpriteRenderer* sprite = nullptr;
    ::ScriptBehaviour* probeComponent = nullptr;
    BindingProbe* probe = nullptr;
};

// Checks the two answers of a bind. The return value is the type of the bound value, or -1 when
// nothing matches; kind tells later reads and writes how to reach the target.
TEST_F(AnimatorBindingTest, FloatCurvesBindByClassAndAttribute)
{
    struct Case
    {
        const char* name;
        GenericBinding binding;
        Velmo::GameObject* go;
        int32_t result;
        int32_t kind;
    };
    // The last case stands apart: an Animator curve returns the float type yet leaves kind at 0,
    // because its value feeds a controller parameter and is not written to a component. A test for
    // success must therefore look at the return value, not at kind.
    const Case cases[] = {
        {"the root's active state is never animated", Binding(1, "", "m_IsActive"), root, -1, 0},
        {"a child's active state", Binding(1, "Body/Arm", "m_IsActive"), arm, kBoundValueBool, 7},
        {"another game object attribute", Binding(1, "Body/Arm", "m_Layer"), arm, -1, 0},
        {"a renderer's bool field", Binding(25, "Body/Arm", "m_Enabled"), arm, kBoundValueBool, 6},
        {"a sprite renderer's colour channel", Binding(25, "Badge", "m_Color.a"), badge, kBoundValueFloat, 5},
        {"a field the class lacks", Binding(25, "Body/Arm", "m_Color.a"), arm, -1, 0},
        {"no such component", Binding(212, "Body/Arm", "m_Color.a"), arm, -1, 0},
        {"a script float", Binding(114, "Body/Arm", "speed"), arm, kBoundValueFloat, 5},
        {"a script bool", Binding(114, "Body/Arm", "flag"), arm, kBoundValueBool, 6},
        {"a float curve on a script reference", Binding(114, "Body/Arm", "material"), arm, -1, 0},
        {"m_Enabled is not a script field", Binding(114, "Body/Arm", "m_Enabled"), arm, -1, 0},
        {"m_Enabled through its handler", Binding(114, "Body/Arm", "m_Enabled", 24), arm, kBoundValueBool,
         24},
        {"a custom type without a handler", Binding(25, "Body/Arm", "m_Enabled", 8), arm, -1, 0},
        {"Animator curves drive parameters", Binding(95, "", "Speed"), root, kBoundValueFloat, 0},
    };
    // The case name is attached to each check, since a failure inside the loop would otherwise not
    // tell which binding was at fault.
    for (const Case& c : cases)
    {
        BoundProperty bound;
        EXPECT_EQ(BindFloat(c.binding, *c.go, bound), c.result) << c.name;
        EXPECT_EQ(bound.kind, c.kind) << c.name;
    }
}

// Looking up a field needs a table of the class's properties. The test counts these tables to show
// what they are keyed by, then writes through a binding to show that sharing a table does not mean
// sharing a target.
TEST_F(AnimatorBindingTest, TablesAreKeyedByTheBoundComponentsOwnClass)
{
    // Both bindings name the Renderer class; the first finds a mesh
    // renderer, the second a sprite renderer with a field the first lacks.
    BoundProperty bound;
    EXPECT_EQ(BindFloat(Binding(25, "Body/Arm", "m_Enabled"), *arm, bound), kBoundValueBool);
    EXPECT_EQ(BindFloat(Binding(25, "Badge", "m_Color.r"), *badge, bound), kBoundValueFloat);
    EXPECT_EQ(bound.target, sprite);
    EXPECT_EQ(GetAnimationBindingRegistry().GetClassTableCount(), 2u);
    // Goes through the bound property, not the sprite renderer, so it proves that the table of the
    // sprite renderer's own class led to the right field.
    AnimationBindingRegistry::SetBoundFloatValue(bound, 0.25f);
    EXPECT_EQ(sprite->GetColor().r, 0.25f);

    // Two behaviours of one script class share one table.
    BindingProbe* second = AddScript<BindingProbe>(*body);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(BindFloat(Binding(114, "Body/Arm", "speed"), *arm, bound), kBoundValueFloat);
    EXPECT_EQ(BindFloat(Binding(114, "Body", "speed"), *body, bound), kBoundValueFloat);
    EXPECT_EQ(GetAnimationBindingRegistry().GetScriptTableCount(), 1u);
    // bound was filled last for the behaviour on Body, so 3.5 must land there and leave the probe
    // on Arm alone. The shared table describes the class, while the instance comes from the
    // binding.
    AnimationBindingRegistry::SetBoundFloatValue(bound, 3.5f);
    EXPECT_EQ(second->speed, 3.5f);
    EXPECT_NE(probe->speed, 3.5f);
}

// Runs the same floats through three kinds of bool target: the active state, a script field and
// the enabled state behind a handler. They must agree on when a float means true.
TEST_F(AnimatorBindingTest, WritesFollowTheKindsRules)
{
    BoundProperty active, flag, enabled;
    BindFloat(Binding(1, "Body/Arm", "m_IsActive"), *arm, active);
    BindFloat(Binding(114, "Body/Arm", "flag"), *arm, flag);
    BindFloat(Binding(114, "Body/Arm", "m_Enabled", 24), *arm, enabled);
    struct Case
    {
        float value;
        bool on;
    };
    // The cutoff is on the magnitude and lies between 0.0005 and 0.0011: -0.0005 is off, while
    // -0.5 is on in spite of its sign. NaN compares false with everything and so ends up off. The
    // order also matters, as the last case leaves flag true for the checks after the loop.
    const Case cases[] = {{0.0005f, false},
                          {-0.0005f, false},
                          {0.0011f, true},
                          {-0.5f, true},
                          {std::numeric_limits<float>::quiet_NaN(), false},
                          {0.002f, true}};
    for (const Case& c : cases)
    {
        AnimationBindingRegistry::SetBoundFloatValue(active, c.value);
        EXPECT_EQ(arm->IsActive(), c.on) << c.value;
        EXPECT_EQ(AnimationBindingRegistry::GetBoundFloatValue(active), c.on ? 1.0f : 0.0f);
        const bool changed = AnimationBindingRegistry::SetBoundFloatValue(flag, c.value);
        EXPECT_EQ(probe->flag, c.on) << c.value;
        (void)changed;
        // The write to active may just have switched Arm off. Turning it on again keeps the
        // enabled check apart from the active one and gives the next case the same start.
        arm->SetActive(true);
        AnimationBindingRegistry::SetBoundFloatValue(enabled, c.value);
        EXPECT_EQ(probeComponent->GetEnabled(), c.on) << c.value;
    }
    // The return value reports a change, not success. flag is true after the loop's last value
    // 0.002, so writing 1 changes nothing and writing 0 does.
    EXPECT_FALSE(AnimationBindingRegistry::SetBoundFloatValue(flag, 1.0f)) << "unchanged";
    EXPECT_TRUE(AnimationBindingRegistry::SetBoundFloatValue(flag, 0.0f));
    // Arm was switched on at the end of the loop, so this write does turn it off, and the result
    // is still false. Callers cannot use the return value to learn that an active state changed.
    EXPECT_FALSE(AnimationBindingRegistry::SetBoundFloatValue(active, 0.0f)) << "game objects never report";
}

// References travel as instance IDs, with 0 for none. The first half covers a script field found
// by name, the second the sprite slot reached through its handler.
TEST_F(AnimatorBindingTest, ObjectReferencesBindScriptFieldsAndSprites)
{
    Material* material = Object::Produce<Material>(kMemBaseObjectId);
    ASSERT_NE(material, nullptr);
    BoundProperty reference;
    // For a reference, a successful bind returns the class of object the field accepts, where a
    // float bind returns a value type. Failure is -1 in both.
    EXPECT_EQ(BindPPtr(Binding(114, "Body/Arm", "material", 0, true), *arm, reference), Material::kClassID);
    EXPECT_EQ(reference.kind, 9);
    EXPECT_EQ(AnimationBindingRegistry::GetBoundPPtrValue(reference), 0);
    // Follows one field through its states: 0 to the material's ID is a change, the same ID again
    // is not, and back to 0 is a change that leaves the managed field null.
    EXPECT_TRUE(AnimationBindingRegistry::SetBoundPPtrValue(reference, material->GetInstanceID()));
    ASSERT_NE(probe->material, nullptr);
    EXPECT_EQ(AnimationBindingRegistry::GetBoundPPtrValue(reference), material->GetInstanceID());
    EXPECT_FALSE(AnimationBindingRegistry::SetBoundPPtrValue(reference, material->GetInstanceID()));
    EXPECT_TRUE(AnimationBindingRegistry::SetBoundPPtrValue(reference, 0));
    EXPECT_EQ(probe->material, nullptr);
    EXPECT_EQ(BindPPtr(Binding(114, "Body/Arm", "speed", 0, true), *arm, reference), -1)
        << "an object-reference curve on a float field";

    Sprite* picture = Object::Produce<Sprite>(kMemBaseObjectId);
    // Filled by hand because the handler is asked to supply the attribute. No path is set; the
    // transform of Badge is passed straight to the bind below.
    GenericBinding swap;
    swap.classID = 212;
    swap.customType = 23;
    swap.isPPtrCurve = 1;
    ASSERT_TRUE(GetSpriteRendererAnimationBinding().GenerateBinding("m_Sprite", true, swap));
    // A handler turns down names and curve types that are not its own. A float curve on m_Sprite
    // is refused, and the script handler wants the exact name: neither the lower-case m_enabled
    // nor the longer m_Enabled2 passes.
    EXPECT_FALSE(GetSpriteRendererAnimationBinding().GenerateBinding("m_Sprite", false, swap));
    EXPECT_FALSE(GetScriptBehaviourPropertyBinding().GenerateBinding("m_enabled", false, swap));
    EXPECT_FALSE(GetScriptBehaviourPropertyBinding().GenerateBinding("m_Enabled2", false, swap));
    BoundProperty bound;
    EXPECT_EQ(BindPPtr(swap, *badge, bound), 213);
    AnimationBindingRegistry::SetBoundPPtrValue(bound, picture->GetInstanceID());
    EXPECT_EQ(sprite->GetSprite().GetInstanceID(), picture->GetInstanceID());
    EXPECT_EQ(AnimationBindingRegistry::GetBoundPPtrValue(bound), picture->GetInstanceID());
    DestroyObjectWithChecks(material);
    DestroyObjectWithChecks(picture);
}

namespace
{
// A clip whose curves are all constants, in binding order.
AnimationClip* ConstantClip(const char* name, const std::vector<GenericBinding>& bindings,
                            const std::vector<float>& constants)
{
    // The constants are laid out binding after binding, so their number must equal the sum of the
    // bindings' curve counts: 3 for a position or scale, 4 for a rotation, 1 for a float or
    // reference. A position, a scale, a rotation and a float need 3 + 3 + 4 + 1 = 11.
    AnimationClip* clip = MakeClip(name);
    clip->m_GenericBindings = bindings;
    clip->m_MuscleClipSize = 1;
    kinetra::ClipMuscleConstant* constant = clip->EnsureMuscleClip();
    // The curve data and the array of its values come from the clip's own allocator, the same one
    // that MakeLeadingCurvesDense uses later to rearrange them.
    kinetra::memory::ChainedAllocator& allocator = clip->GetClipAllocator();
    kinetra::Clip* data = allocator.Construct<kinetra::Clip>();
    float* values = allocator.ConstructArray<float>(constants.size());
    for (size_t i = 0; i < constants.size(); ++i)
        values[i] = constants[i];
    data->m_ConstantClip.data.Assign(values, (uint32_t)constants.size());
    constant->m_Clip.Set(data);
    return clip;
}

// Makes a curve of a constant clip count as sampled (moves it to dense).
void MakeLeadingCurvesDense(AnimationClip& clip, uint32_t count)
{
    // Splits the constant curves at count without changing any curve's overall index, as dense
    // curves come before constant ones. With 11 curves and a count of 3, curves 0 to 2 become
    // dense and curves 3 to 10 become constants 0 to 7. count must not exceed the total, because
    // total - count is unsigned and would wrap.
    kinetra::Clip& data = *clip.GetMuscleClip()->m_Clip;
    kinetra::memory::ChainedAllocator& allocator = clip.GetClipAllocator();
    const uint32_t total = data.m_ConstantClip.data.size();
    float* dense = allocator.ConstructArray<float>(count);
    // When every curve becomes dense nothing is left over, so rest stays null and is later
    // assigned with length 0. The loop then never takes the branch that writes to it.
    float* rest = total > count ? allocator.ConstructArray<float>(total - count) : nullptr;
    for (uint32_t i = 0; i < total; ++i)
        (i < count ? dense[i] : rest[i - count]) = data.m_ConstantClip.data[i];
    // One frame is enough for the curves to count as sampled. The sample array holds frames times
    // curves, here 1 * count values.
    data.m_DenseClip.m_FrameCount = 1;
    data.m_DenseClip.m_CurveCount = count;
    data.m_DenseClip.m_SampleRate = 30;
    data.m_DenseClip.m_SampleArray.Assign(dense, count);
    // Must come after the loop, which still reads the old constants through this same array.
    data.m_ConstantClip.data.Assign(rest, total - count);
}
} // namespace

// Builds the union of two clips plus an empty slot. A transform value counts as constant when the
// clips that drive it hold it constant and agree on it; such values go behind the animated ones,
// and their numbers are kept in constantValues.
TEST_F(AnimatorBindingTest, SetBindingsUniteTheClipsAndMoveConstantTransformsLast)
{
    kinetra::memory::ChainedAllocator allocator;
    // Clip A: Body position (sampled), Arm scale (2, 2, 2), Body rotation
    // identity, the probe's speed. Clip B: Arm scale (2, 2, 2), Body rotation
    // turned, the gravity weight of the Animator.
    AnimationClip* a = ConstantClip("A",
                                    {TransformBindingOf("Body", 1), TransformBindingOf("Body/Arm", 3),
                                     TransformBindingOf("Body", 2), Binding(114, "Body/Arm", "speed")},
                                    {1, 2, 3, 2, 2, 2, 0, 0, 0, 1, 7.5f});
    // The first three curves are Body's position. Being sampled, it counts as animated even though
    // it has a single frame.
    MakeLeadingCurvesDense(*a, 3);
    GenericBinding gravity = Binding(95, "", "GravityWeight");
    // Clip B has nine curves: scale at 0 to 2, rotation at 3 to 6, gravity weight at 7 and the
    // custom-type-8 binding at 8. Its bindings stand in another order than clip A's, so the union
    // has to map curves for each clip separately.
    AnimationClip* b = ConstantClip("B",
                                    {TransformBindingOf("Body/Arm", 3), TransformBindingOf("Body", 2),
                                     gravity, Binding(95, "", "Unused", 8)},
                                    {2, 2, 2, 0, 0, 1, 0, 0.5f, 9});
    kinetra::ControllerConstant* controller = allocator.Construct<kinetra::ControllerConstant>();

    AnimationSetBindings* set = CreateAnimationSetBindings(controller, {a, b, nullptr}, allocator);
    ASSERT_NE(set, nullptr);
    // Five transform bindings go in, but the scale and the rotation occur in both clips and are
    // merged, which leaves a position, a rotation and a scale.
    ASSERT_EQ(set->transformBindings.size(), 3u);
    EXPECT_EQ(set->animatedTransformCount, 2);
    EXPECT_EQ(set->transformBindings[0].component, 1u) << "positions before rotations";
    EXPECT_EQ(set->transformBindings[1].component, 2u) << "rotations differ between clips: animated";
    EXPECT_EQ(set->transformBindings[2].component, 3u) << "equal constant scales come last";
    EXPECT_EQ(set->constantValues, (std::vector<float>{2, 2, 2}));
    ASSERT_EQ(set->genericBindings.size(), 2u) << "the custom-type-8 binding holds no value";
    // Generic bindings are ordered by class, so the Animator's 95 stands before the script's 114
    // although clip A, listed first, holds only the latter. The gravity weight thus gets float
    // index 0 and speed index 1.
    EXPECT_EQ(set->genericBindings[0].classID, 95);
    EXPECT_EQ(set->gravityWeightIndex, 0);
    // Clip B does not animate the position: -1; its rotation is its curve 3.
    EXPECT_EQ(set->clips[1].curves[kSetValuePosition][0], -1);
    EXPECT_EQ(set->clips[1].curves[kSetValueRotation][0], 3);
    // The second index is the place in the union, the result the curve within the clip. In clip A
    // speed follows the position, scale and rotation, so it is curve 3 + 3 + 4 = 10.
    EXPECT_EQ(set->clips[0].curves[kSetValueFloat][1], 10);
    EXPECT_EQ(set->clips[2].constant, nullptr) << "a missing clip takes no part";
    // Nine takes in curve 8, the custom-type-8 binding, although that binding has no value in the
    // union.
    EXPECT_EQ(set->clips[1].evaluatedCurveCount, 9u) << "up to the last animated binding";
    EXPECT_EQ(set->clips[0].evaluatedCurveCount, 11u);
    ASSERT_NE(set->values, nullptr);
    // One entry per bound value, not per curve: three transform values and two floats. A rotation
    // is one entry here but four curves in a clip.
    EXPECT_EQ(set->values->m_ValueArray.size(), 5u);
    DestroyAnimationSetBindings(set, allocator);
}

// Follows one Animator's bindings from creation through writes, sharing with a second Animator and
// the loss of targets. The steps build on each other, so their order cannot be changed freely.
TEST_F(AnimatorBindingTest, AnimatorBindingsWriteTheHierarchyAndForgetDestroyedTargets)
{
    kinetra::memory::ChainedAllocator allocator;
    // The 15 constants split as root position 0 to 2, Body rotation 3 to 6, Arm scale 7 to 9, the
    // missing transform's position 10 to 12, speed 13 and m_Enabled 14. Making seven of them dense
    // leaves the root position and Body rotation animated and the other two transform values
    // constant.
    AnimationClip* clip =
        ConstantClip("Walk",
                     {TransformBindingOf("", 1), TransformBindingOf("Body", 2),
                      TransformBindingOf("Body/Arm", 3), TransformBindingOf("Missing", 1),
                      Binding(114, "Body/Arm", "speed"), Binding(25, "Body/Arm", "m_Enabled")},
                     {0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 5, 5, 5, 0, 1});
    MakeLeadingCurvesDense(*clip, 7);
    kinetra::ControllerConstant* controller = allocator.Construct<kinetra::ControllerConstant>();
    AnimationSetBindings* set = CreateAnimationSetBindings(controller, {clip}, allocator);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->animatedTransformCount, 2);

    // Arm's scale is 1: the constant scale (2, 2, 2) differs and is kept, and
    // with it the missing transform's constant position listed before it.
    AnimatorGenericBindings* bindings =
        CreateAnimatorGenericBindings(*set, *root->GetTransform(), controller, true, allocator);
    ASSERT_NE(bindings, nullptr);
    EXPECT_FALSE(bindings->allConstantsDropped);
    // The order is root position, Body rotation, missing position, Arm scale: animated ones first,
    // and positions before scales within the constant part. The checks by index below rely on it.
    ASSERT_EQ(bindings->transforms.size(), 4u);
    EXPECT_EQ(bindings->transforms[2].target, nullptr) << "no such transform";
    EXPECT_EQ(bindings->rootPositionIndex, 0);
    EXPECT_TRUE(HasRootTransformBinding(*bindings));
    EXPECT_EQ(bindings->changeMask, 11);
    // Floats in union order: the renderer (class 25) before the script.
    EXPECT_EQ(bindings->floats[0].kind, 6);
    EXPECT_EQ(bindings->floats[1].kind, 5);
    // Counts the Animator bindings that hold this transform. The count decides further down
    // whether a job may write it.
    EXPECT_EQ(GetAnimatorTransformBindingCount(arm->GetTransform()), 1);

    // The value array takes its shape from valueConstant. Copying the defaults in first means that
    // entries the test does not set write back the current pose instead of unset memory.
    kinetra::ValueArray* values = kinetra::CreateValueArray(*bindings->valueConstant, allocator);
    kinetra::CopyValueArray(*bindings->defaultValues, *values);
    EXPECT_EQ(values->m_ScaleValues[0].x, 1.0f) << "defaults are the current pose";
    values->m_PositionValues[0] = {4, 5, 6, 0};
    // Of length 2 on purpose: the write must scale it to (0, 0, 0, 1) before it reaches the
    // transform.
    values->m_QuaternionValues[0] = {0, 0, 0, 2};
    values->m_ScaleValues[0] = {2, 2, 2, 0};
    EXPECT_EQ(values->m_FloatValues[0], 1.0f) << "defaults are the current values";
    values->m_FloatValues[0] = 0.0f;
    values->m_FloatValues[1] = 7.5f;

    // The root is passed in so that its position is held back. WriteRootTransformValues applies it
    // afterwards as a step of its own, which is why x is still 0 here.
    WriteTransformValues(*bindings, *values, root->GetTransform());
    EXPECT_EQ(root->GetTransform()->GetLocalPosition().x, 0.0f) << "the root is left to root motion";
    const Quaternionf q = body->GetTransform()->GetLocalRotation();
    EXPECT_NEAR(q.w, 1.0f, 1e-6f) << "rotations are normalised";
    EXPECT_EQ(arm->GetTransform()->GetLocalScale().y, 2.0f);
    // A write only records what changed on the transform. The mask stays set until
    // SendAnimatorTransformChanges passes the changes on and clears it.
    EXPECT_NE(arm->GetTransform()->GetPendingChangeMask() & kScaleChanged, 0);
    WriteRootTransformValues(*bindings, *values, *root->GetTransform());
    EXPECT_EQ(root->GetTransform()->GetLocalPosition().y, 5.0f);
    SendAnimatorTransformChanges(*root->GetTransform(), *bindings);
    EXPECT_EQ(arm->GetTransform()->GetPendingChangeMask(), 0);

    WriteGenericFloatValues(*bindings, *values);
    // Index 0 is the renderer's enabled state and index 1 the script's speed, so writing 0 and 7.5
    // switches the mesh renderer off and sets the field.
    EXPECT_EQ(probe->speed, 7.5f);
    EXPECT_FALSE(mesh->GetEnabled());

    // A second Animator over the same hierarchy shares its transforms: jobs
    // leave them to the main thread.
    AnimatorGenericBindings* other =
        CreateAnimatorGenericBindings(*set, *root->GetTransform(), controller, false, allocator);
    EXPECT_EQ(GetAnimatorTransformBindingCount(arm->GetTransform()), 2);
    values->m_ScaleValues[0] = {3, 3, 3, 0};
    // The last argument asks for the job's behaviour, which passes over transforms held by more
    // than one Animator. The scale therefore stays at 2 until WriteSharedTransformValues takes it
    // to 3. Between them the two calls write each transform once.
    WriteTransformValues(*bindings, *values, root->GetTransform(), true);
    EXPECT_EQ(arm->GetTransform()->GetLocalScale().x, 2.0f);
    WriteSharedTransformValues(*bindings, *values, root->GetTransform());
    EXPECT_EQ(arm->GetTransform()->GetLocalScale().x, 3.0f);
    // Destroying the second set of bindings must lower the counts again, or the job would go on
    // skipping these transforms.
    DestroyAnimatorGenericBindings(other, allocator);
    EXPECT_EQ(GetAnimatorTransformBindingCount(arm->GetTransform()), 1);
    // No longer shared: the job writes it again, the main thread does not.
    values->m_ScaleValues[0] = {4, 4, 4, 0};
    WriteSharedTransformValues(*bindings, *values, root->GetTransform());
    EXPECT_EQ(arm->GetTransform()->GetLocalScale().x, 3.0f);
    WriteTransformValues(*bindings, *values, root->GetTransform(), true);
    EXPECT_EQ(arm->GetTransform()->GetLocalScale().x, 4.0f);

    // Destroyed targets are cleared and skipped.
    DestroyObjectWithChecks(probeComponent);
    DestroyObjectWithChecks(mesh);
    EXPECT_EQ(bindings->floats[1].kind, 0);
    EXPECT_EQ(bindings->floats[1].target, nullptr);
    EXPECT_EQ(bindings->floats[0].target, nullptr);
    // Has no check of its own. It passes by getting through the cleared entries without touching a
    // target.
    WriteGenericFloatValues(*bindings, *values);
    // Arm is a child of Body and goes with it, so one call clears both the rotation entry at 1 and
    // the scale entry at 3.
    DestroyObjectWithChecks(body);
    EXPECT_EQ(bindings->transforms[1].target, nullptr);
    EXPECT_EQ(bindings->transforms[3].target, nullptr);
    // The kind has to survive, because a transform's value index follows from its position among
    // the entries of its kind. Clearing the kind would shift the values of the entries after it.
    EXPECT_EQ(bindings->transforms[3].kind, 3) << "a cleared transform keeps its place in its kind";
    EXPECT_EQ(GetAnimatorTransformBindingCount(nullptr), 0);
    WriteTransformValues(*bindings, *values, nullptr);
    // The bindings were made from the set, so they are released before it.
    DestroyAnimatorGenericBindings(bindings, allocator);
    DestroyAnimationSetBindings(set, allocator);
}

// A constant that already equals the pose need not be written each frame. The last flag of
// CreateAnimatorGenericBindings decides whether such values may be left out, and the test runs it
// both ways over one set.
TEST_F(AnimatorBindingTest, ConstantTransformsEqualToThePoseAreDropped)
{
    kinetra::memory::ChainedAllocator allocator;
    // Only Arm's scale can be dropped: it is constant and (1, 1, 1) is its current scale. Body's
    // position was made dense and counts as animated, so it stays.
    AnimationClip* clip = ConstantClip(
        "Still", {TransformBindingOf("Body", 1), TransformBindingOf("Body/Arm", 3)}, {1, 0, 0, 1, 1, 1});
    MakeLeadingCurvesDense(*clip, 3);
    kinetra::ControllerConstant* controller = allocator.Construct<kinetra::ControllerConstant>();
    AnimationSetBindings* set = CreateAnimationSetBindings(controller, {clip}, allocator);
    struct Case
    {
        bool allowed;
        bool dropped;
        size_t transforms;
        uint32_t values;
    };
    // With dropping allowed one transform and one value remain, without it two of each. Values
    // shrink along with the transforms, so value arrays must be made from the bindings'
    // valueConstant and not from the set's.
    for (const Case& c : {Case{true, true, 1, 1}, Case{false, false, 2, 2}})
    {
        AnimatorGenericBindings* bindings =
            CreateAnimatorGenericBindings(*set, *root->GetTransform(), controller, c.allowed, allocator);
        EXPECT_EQ(bindings->allConstantsDropped, c.dropped);
        EXPECT_EQ(bindings->transforms.size(), c.transforms);
        EXPECT_EQ(bindings->valueConstant->m_ValueArray.size(), c.values);
        DestroyAnimatorGenericBindings(bindings, allocator);
    }
    DestroyAnimationSetBindings(set, allocator);
}

namespace
{
// The position of the binding of class and attribute in a set's list (the
// index of its value within its kind).
uint32_t IndexOf(const std::vector<GenericBinding>& list, uint16_t classID, uint32_t attribute)
{
    // Path and custom type are not compared, and the first match wins. That is enough while class
    // and attribute together are unique in the list, as they are for the bindings looked up here.
    for (uint32_t i = 0; i < list.size(); ++i)
        if (list[i].classID == classID && list[i].attribute == attribute)
            return i;
    ADD_FAILURE() << "no binding of class " << classID;
    return 0;
}
} // namespace

// Binds seven properties at once: the active state, two script fields, an enabled state, a script
// reference, a material slot and a sprite. It checks defaults, writes and how often the script is
// told.
TEST_F(AnimatorBindingTest, EveryPropertyKindIsWrittenOnTheHierarchyAndEachTargetHearsOnce)
{
    kinetra::memory::ChainedAllocator allocator;
    Material* material = Object::Produce<Material>(kMemBaseObjectId);
    Sprite* picture = Object::Produce<Sprite>(kMemBaseObjectId);
    // The material slot binding refers to slot 0, so the renderer needs that slot before the
    // bindings are created.
    mesh->SetMaterialCount(1);
    probe->speed = 0.5f;
    probe->flag = false;
    // The counter is global and keeps its value between tests, so it is reset before anything is
    // written.
    AnimatorBindingTests::g_Applied = 0;
    GenericBinding slot = Binding(25, "Body/Arm", "", 21, true);
    // For a material slot the attribute is the slot's number, not a name hash, so the hash that
    // Binding() computed is replaced.
    slot.attribute = 0;
    const GenericBinding active = Binding(1, "Badge", "m_IsActive");
    const GenericBinding speed = Binding(114, "Body/Arm", "speed");
    const GenericBinding flag = Binding(114, "Body/Arm", "flag");
    const GenericBinding enabled = Binding(114, "Body/Arm", "m_Enabled", 24);
    const GenericBinding reference = Binding(114, "Body/Arm", "material", 0, true);
    const GenericBinding swap = Binding(212, "Badge", "m_Sprite", 23, true);
    // Each of the seven properties takes one curve. The constants are placeholders: the test
    // writes from its own value array and never samples the clip.
    AnimationClip* clip =
        ConstantClip("Props", {active, speed, flag, enabled, reference, slot, swap}, {0, 0, 0, 0, 0, 0, 0});
    kinetra::ControllerConstant* controller = allocator.Construct<kinetra::ControllerConstant>();
    AnimationSetBindings* set = CreateAnimationSetBindings(controller, {clip}, allocator);
    ASSERT_NE(set, nullptr);
    AnimatorGenericBindings* bindings =
        CreateAnimatorGenericBindings(*set, *root->GetTransform(), controller, true, allocator);
    ASSERT_NE(bindings, nullptr);
    // The active state, speed, flag and enabled state are floats; the script reference, material
    // slot and sprite are references. The two groups have separate lists and separate indices.
    ASSERT_EQ(bindings->floats.size(), 4u);
    ASSERT_EQ(bindings->pptrs.size(), 3u);
    for (const BoundProperty& bound : bindings->floats)
        EXPECT_NE(bound.kind, 0);
    for (const BoundProperty& bound : bindings->pptrs)
        EXPECT_NE(bound.kind, 0);

    // The union orders bindings its own way, so a property's place in the clip says nothing about
    // its value index. These two look the index up in the set instead.
    auto floatAt = [&](const GenericBinding& b)
    { return IndexOf(set->genericBindings, b.classID, b.attribute); };
    auto pptrAt = [&](const GenericBinding& b) { return IndexOf(set->pptrBindings, b.classID, b.attribute); };
    // Defaults are what the targets hold now.
    const kinetra::ValueArray& defaults = *bindings->defaultValues;
    // Defaults are read from the targets when the bindings are created: bools appear as 1 or 0,
    // speed as the 0.5 set above, and references as instance IDs.
    EXPECT_EQ(defaults.m_FloatValues[floatAt(active)], 1.0f);
    EXPECT_EQ(defaults.m_FloatValues[floatAt(speed)], 0.5f);
    EXPECT_EQ(defaults.m_FloatValues[floatAt(flag)], 0.0f);
    EXPECT_EQ(defaults.m_FloatValues[floatAt(enabled)], 1.0f);
    EXPECT_EQ(defaults.m_IntValues[pptrAt(reference)], 0);
    EXPECT_EQ(defaults.m_IntValues[pptrAt(slot)], mesh->GetMaterial(0));
    EXPECT_EQ(defaults.m_IntValues[pptrAt(swap)], 0);

    // References share the value array with the floats but live in its integer part, as they are
    // instance IDs.
    kinetra::ValueArray* values = kinetra::CreateValueArray(*bindings->valueConstant, allocator);
    kinetra::CopyValueArray(defaults, *values);
    values->m_FloatValues[floatAt(active)] = 0.0f;
    values->m_FloatValues[floatAt(speed)] = 2.5f;
    values->m_FloatValues[floatAt(flag)] = 1.0f;
    values->m_FloatValues[floatAt(enabled)] = 0.0f;
    values->m_IntValues[pptrAt(reference)] = material->GetInstanceID();
    values->m_IntValues[pptrAt(slot)] = material->GetInstanceID();
    values->m_IntValues[pptrAt(swap)] = picture->GetInstanceID();

    // Two changed fields of one script are one run: it hears once. The
    // handler and the game object never report a change.
    WriteGenericFloatValues(*bindings, *values);
    EXPECT_FALSE(badge->IsActive());
    EXPECT_EQ(probe->speed, 2.5f);
    EXPECT_TRUE(probe->flag);
    EXPECT_FALSE(probeComponent->GetEnabled());
    // A run is a stretch of neighbouring entries with the same target. speed and flag both changed
    // on the probe, yet the count goes from 0 to 1 and not to 2.
    EXPECT_EQ(AnimatorBindingTests::g_Applied, 1);
    WriteGenericFloatValues(*bindings, *values);
    EXPECT_EQ(AnimatorBindingTests::g_Applied, 1) << "nothing changed";

    WriteGenericPPtrValues(*bindings, *values);
    ASSERT_NE(probe->material, nullptr);
    EXPECT_EQ(AnimationBindingRegistry::GetBoundPPtrValue(bindings->pptrs[pptrAt(reference)]),
              material->GetInstanceID());
    EXPECT_EQ(mesh->GetMaterial(0), material->GetInstanceID());
    EXPECT_EQ(sprite->GetSprite().GetInstanceID(), picture->GetInstanceID());
    // The reference changed a field of the probe, which makes the second call. The material slot
    // and the sprite belong to other components and add nothing.
    EXPECT_EQ(AnimatorBindingTests::g_Applied, 2);

    // A destroyed sprite renderer's entry is cleared; the rest still write.
    DestroyObjectWithChecks(sprite);
    EXPECT_EQ(bindings->pptrs[pptrAt(swap)].kind, 0);
    EXPECT_EQ(bindings->pptrs[pptrAt(swap)].target, nullptr);
    // Slot 0 is set back to no material, a change that can be seen. This proves that the write
    // goes on past the cleared sprite entry.
    values->m_IntValues[pptrAt(slot)] = 0;
    WriteGenericPPtrValues(*bindings, *values);
    EXPECT_EQ(mesh->GetMaterial(0), 0);

    DestroyAnimatorGenericBindings(bindings, allocator);
    DestroyAnimationSetBindings(set, allocator);
    DestroyObjectWithChecks(material);
    DestroyObjectWithChecks(picture);
}

// Covers two results of building a set that depend on the controller and not just on the clips:
// one mask per layer, telling which values it may touch, and the link from Animator curves to
// parameters of the same name.
TEST_F(AnimatorBindingTest, LayerMasksFollowTheSkeletonMaskAndAnimatorCurvesDriveTheirParameters)
{
    // Two layers: the first without a skeleton mask, the second letting
    // through "Body" (weight 1) but not "Body/Arm" (weight 0).
    kinetra_test::Blob b;
    // Two state machines make two layers. The parameters are ordered so that the one with a curve
    // is second, which would expose a mix-up between parameter and curve indices.
    kinetra::ControllerConstant* controller =
        b.Controller({b.Machine({}), b.Machine({})},
                     {{"Unbound", kinetra::kValueFloat, 0}, {"Speed", kinetra::kValueFloat, 0}});
    kinetra::SkeletonMask* skeleton = b.New<kinetra::SkeletonMask>();
    b.Fill(skeleton->m_Data, std::vector<kinetra::SkeletonMaskElement>{{ComputeNameID("Body"), 1.0f},
                                                                       {ComputeNameID("Body/Arm"), 0.0f}});
    // The other layer is left without a skeleton mask, so the cases can compare both situations on
    // the same values.
    controller->m_LayerArray[1]->m_SkeletonMask.Set(skeleton);

    AnimationClip* clip = ConstantClip(
        "Masked",
        {TransformBindingOf("Body", 1), TransformBindingOf("Body/Arm", 3), Binding(114, "Body/Arm", "speed"),
         Binding(95, "", "Speed"), Binding(95, "", "Nothing"), Binding(114, "Body/Arm", "material", 0, true)},
        {1, 2, 3, 2, 2, 2, 0, 0, 0, 0});
    // The six leading curves are Body's position and Arm's scale. Both become animated values,
    // each at index 0 of its kind.
    MakeLeadingCurvesDense(*clip, 6);
    AnimationSetBindings* set = CreateAnimationSetBindings(controller, {clip}, b.allocator);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->layerMasks.size(), 2u);

    struct Case
    {
        const char* name;
        uint32_t layer;
        // A pointer to member picks the flag array of one value kind, so a single table can cover
        // positions, scales, floats and references.
        const kinetra::OffsetArray<bool> kinetra::ValueArrayMask::*kind;
        uint32_t index;
        bool on;
    };
    // Index 2 is the last float because the set has three: two Animator curves and the script's
    // speed. speed sits on Body/Arm, which the mask holds at weight 0, and is let through all the
    // same, while the reference on that path is not.
    const Case cases[] = {
        {"no mask: a position", 0, &kinetra::ValueArrayMask::m_PositionValues, 0, true},
        {"no mask: a scale", 0, &kinetra::ValueArrayMask::m_ScaleValues, 0, true},
        {"no mask: an object reference", 0, &kinetra::ValueArrayMask::m_IntValues, 0, true},
        {"a path the mask weighs", 1, &kinetra::ValueArrayMask::m_PositionValues, 0, true},
        {"a path the mask holds at weight 0", 1, &kinetra::ValueArrayMask::m_ScaleValues, 0, false},
        {"floats always", 1, &kinetra::ValueArrayMask::m_FloatValues, 0, true},
        {"floats always (the last)", 1, &kinetra::ValueArrayMask::m_FloatValues, 2, true},
        {"an object reference under a mask", 1, &kinetra::ValueArrayMask::m_IntValues, 0, false},
    };
    for (const Case& c : cases)
    {
        const kinetra::OffsetArray<bool>& flags = set->layerMasks[c.layer]->*c.kind;
        // Stops the test before an index past the end is read, which would happen if a mask had
        // fewer flags than expected.
        ASSERT_LT(c.index, flags.size()) << c.name;
        EXPECT_EQ(flags[c.index], c.on) << c.name;
    }

    // Parameter "Speed" (the controller's second) follows the Animator curve
    // of that name; the curve "Nothing" and the parameter "Unbound" meet no
    // partner.
    ASSERT_EQ(set->parameterCurves.size(), 2u);
    EXPECT_EQ(set->parameterCurves[0], -1);
    // Has to stop the test on failure, as the cast below would turn -1 into a huge index.
    ASSERT_GE(set->parameterCurves[1], 0);
    const GenericBinding& driver = set->genericBindings[(size_t)set->parameterCurves[1]];
    EXPECT_EQ(driver.classID, 95);
    EXPECT_EQ(driver.attribute, ComputeNameID("Speed"));
    DestroyAnimationSetBindings(set, b.allocator);
}

// Writing an unchanged value normally still marks a transform as changed. Once a rect transform is
// among the bound targets, values are compared first and equal ones leave no mark.
TEST_F(AnimatorBindingTest, WithARectTransformBoundUnchangedTransformsAreNotMarked)
{
    // The plain pass must come first: the rect transform added to Badge in the second pass is
    // never removed.
    for (bool rect : {false, true})
    {
        SCOPED_TRACE(rect ? "a rect transform is bound" : "plain transforms");
        if (rect)
        {
            ASSERT_NE(AddComponent(*badge, UI::RectTransform::kClassID, nullptr, nullptr), nullptr);
        }
        kinetra::memory::ChainedAllocator allocator;
        AnimationClip* clip = ConstantClip(rect ? "Rect" : "Plain",
                                           {TransformBindingOf("Body", 1), TransformBindingOf("Badge", 2)},
                                           {0, 0, 0, 0, 0, 0, 1});
        // Covers all 3 + 4 curves, so both values are animated.
        MakeLeadingCurvesDense(*clip, 7);
        kinetra::ControllerConstant* controller = allocator.Construct<kinetra::ControllerConstant>();
        AnimationSetBindings* set = CreateAnimationSetBindings(controller, {clip}, allocator);
        AnimatorGenericBindings* bindings =
            CreateAnimatorGenericBindings(*set, *root->GetTransform(), controller, false, allocator);
        EXPECT_EQ(bindings->hasRectTransform, rect);
        // Clears changes still pending from building the hierarchy, so that the masks checked
        // below come from the write under test.
        SendAnimatorTransformChanges(*root->GetTransform(), *bindings);

        // The current pose again: marked only without a rect transform. A
        // rotation written as its negative is the same rotation.
        kinetra::ValueArray* values = kinetra::CreateValueArray(*bindings->valueConstant, allocator);
        kinetra::CopyValueArray(*bindings->defaultValues, *values);
        kinetra::float4& q = values->m_QuaternionValues[0];
        // Negating all four components gives different numbers for the same rotation, so a plain
        // comparison of components would wrongly report a change.
        q = {-q.x, -q.y, -q.z, -q.w};
        WriteTransformValues(*bindings, *values, nullptr);
        // Body has an ordinary transform in both passes and still goes unmarked in the second. The
        // rule applies to the whole set of bindings, not just to the rect transform itself.
        EXPECT_EQ(body->GetTransform()->GetPendingChangeMask() != 0, !rect);
        EXPECT_EQ(badge->GetTransform()->GetPendingChangeMask() != 0, !rect);
        SendAnimatorTransformChanges(*root->GetTransform(), *bindings);

        // A real change to Body's position must be marked in both passes. Badge's rotation is
        // still the old one, so its mark again depends on the rect transform.
        values->m_PositionValues[0].y += 1.0f;
        WriteTransformValues(*bindings, *values, nullptr);
        EXPECT_NE(body->GetTransform()->GetPendingChangeMask() & kPositionChanged, 0);
        EXPECT_EQ(badge->GetTransform()->GetPendingChangeMask() != 0, !rect);
        SendAnimatorTransformChanges(*root->GetTransform(), *bindings);
        DestroyAnimatorGenericBindings(bindings, allocator);
        DestroyAnimationSetBindings(set, allocator);
    }
}

// Follows a blend shape weight from its attribute name to the renderer: the handler's binding, the
// bind against a mesh, a write through an Animator's bindings, and the serialized paths.
TEST_F(AnimatorBindingTest, BlendShapeCurvesDriveTheSkinnedMeshRenderersWeights)
{
    // Root -> Face: a skinned mesh renderer over a mesh with the channels
    // "Smile" and "Frown".
    Velmo::GameObject* face = Child(*root, "Face");
    // This local hides the fixture's member of the same name, which is a renderer. In this test
    // the name stands for the mesh asset.
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObjectId);
    // The order fixes the channel indices used below: Smile is 0 and Frown is 1. nameHash uses the
    // same hash function as the bindings.
    for (const char* name : {"Smile", "Frown"})
    {
        MeshBlendShapeChannel channel;
        channel.name = name;
        channel.nameHash = ComputeNameID(name);
        mesh->GetBlendShapes().channels.push_back(channel);
    }
    auto* skinned = static_cast<SkinnedMeshRenderer*>(
        AddComponent(*face, SkinnedMeshRenderer::kClassID, nullptr, nullptr));
    ASSERT_NE(skinned, nullptr);
    skinned->SetMesh(mesh);

    const IAnimationBinding& handler = GetBlendShapeAnimationBinding();
    EXPECT_EQ(GetAnimationBindingRegistry().GetCustomBinding(20), &handler);
    struct Case
    {
        const char* attribute;
        bool objectReference;
        bool generated;
        int32_t result;
    };
    // Names are checked in two steps. Making a binding looks at the prefix and curve type, so
    // blendShape.Wink passes; it fails with -1 on binding, where the mesh turns out to have no
    // such channel. The last two cases are refused in the first step.
    const Case cases[] = {
        {"blendShape.Frown", false, true, kBoundValueFloat},
        {"blendShape.Smile", false, true, kBoundValueFloat},
        {"blendShape.Wink", false, true, -1},
        {"blendShape.Frown", true, false, -1},
        {"Frown", false, false, -1},
    };
    for (const Case& c : cases)
    {
        // The empty attribute is a placeholder that GenerateBinding replaces when it accepts the
        // name.
        GenericBinding binding = Binding(137, "Face", "", 20, c.objectReference);
        EXPECT_EQ(handler.GenerateBinding(c.attribute, c.objectReference, binding), c.generated)
            << c.attribute;
        if (!c.generated)
            continue;
        BoundProperty bound;
        EXPECT_EQ(BindFloat(binding, *face, bound), c.result) << c.attribute;
        EXPECT_EQ(bound.kind, c.result == -1 ? 0 : 20) << c.attribute;
    }

    // Through an Animator's bindings: the default is the current weight, the
    // written value lands in the channel's weight.
    GenericBinding frown = Binding(137, "Face", "", 20);
    ASSERT_TRUE(handler.GenerateBinding("blendShape.Frown", false, frown));
    // Has to come before the bindings are created, because that is when the default is read. The
    // 20 is expected back as the default, although the clip's constant is 0.
    skinned->WriteBlendShapeWeight(1, 20.0f);
    kinetra::memory::ChainedAllocator allocator;
    AnimationClip* clip = ConstantClip("Frowning", {frown}, {0});
    kinetra::ControllerConstant* controller = allocator.Construct<kinetra::ControllerConstant>();
    AnimationSetBindings* set = CreateAnimationSetBindings(controller, {clip}, allocator);
    AnimatorGenericBindings* bindings =
        CreateAnimatorGenericBindings(*set, *root->GetTransform(), controller, true, allocator);
    ASSERT_EQ(bindings->floats.size(), 1u);
    EXPECT_EQ(bindings->defaultValues->m_FloatValues[0], 20.0f);
    kinetra::ValueArray* values = kinetra::CreateValueArray(*bindings->valueConstant, allocator);
    // The array is not filled from the defaults here, as its one value is set directly.
    values->m_FloatValues[0] = 65.0f;
    WriteGenericFloatValues(*bindings, *values);
    EXPECT_EQ(skinned->ReadBlendShapeWeight(1), 65.0f);
    // Smile was never bound and must keep its weight, which shows that the write used channel 1
    // alone.
    EXPECT_EQ(skinned->ReadBlendShapeWeight(0), 0.0f);
    // The two directions are tried on different channels: index 1 gives a serialized path, and the
    // path of element 0 gives Smile's attribute. The second needs the renderer, since the channel
    // name comes from its mesh.
    EXPECT_EQ(handler.ValueToSerializedPath(1), "m_BlendShapeWeights.Array.data[1]");
    EXPECT_EQ(handler.SerializedPathToAttribute(*skinned, "m_BlendShapeWeights.Array.data[0]"),
              "blendShape.Smile");
    DestroyAnimatorGenericBindings(bindings, allocator);
    DestroyAnimationSetBindings(set, allocator);
    // The object with the renderer is destroyed before the mesh that the renderer uses.
    DestroyObjectWithChecks(face);
    DestroyObjectWithChecks(mesh);
}
