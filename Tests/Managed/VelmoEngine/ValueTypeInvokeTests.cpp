// A script using the managed value types, called through the scripting
// invoke entry as the engine calls scripts; and the value types' own members
// called by name. Internal calls give the native math's results bit for bit.
#include <gtest/gtest.h>

#include <cstring>

#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InvocationArguments.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Managed/VelmoEngine/ValueTypeTestHelpers.h"

namespace ValueTypeInvokeTests
{

using namespace VelmoEngine;
using namespace ValueTypeTests;

namespace ValueTypeScripts
{
// A game script as compiled code would call the engine API.
struct Mover : System::Object
{
    NABRIX_CLASS_BODY(Mover);
    float speed;

    // Turns from one vector towards the other, then moves on in a straight line by at most speed
    // times t. Only the factor on speed is clamped here; t reaches Slerp as given.
    Vector3 Step(Vector3 from, Vector3 to, float t)
    {
        Vector3 turned = Vector3::Slerp(from, to, t);
        return Vector3::MoveTowards(turned, to, speed * Mathf::Clamp01(t));
    }
    // The order of the factors matters: the inverse is on the left and the scale on the right.
    // Swapped, the translation part would be doubled as well.
    Matrix4x4 Place(Vector3 position, Vector3 eulerDegrees, Vector3 scale)
    {
        return Matrix4x4::op_Multiply(
            Matrix4x4::TRS(position, Quaternion::Euler(eulerDegrees), scale).get_inverse(),
            Matrix4x4::Scale(Vector3{2.0f, 2.0f, 2.0f}));
    }
    // The box and the ray come in by value, while the distance is a reference, so its result has
    // to travel back through the invoke to the caller's variable.
    bool Sees(Bounds box, VelmoEngine::Ray ray, float& distance) { return box.IntersectRay(ray, distance); }
    System::String* Describe(Vector3 v, Color c)
    {
        // Joined without a separator, which is why the expected text has ")RGBA(" in the middle.
        return System::String::Concat(v.ToString(), c.ToString());
    }
};

// The names listed here are what the lookups by name find, so they must agree with the strings the
// test below passes to ClassFromName and ScriptingClassFindMethod.
NABRIX_DEFINE_CLASS(Mover, System::Object, "ValueTypeScripts", "", "Mover")
{
    b.Field<&Mover::speed>("speed");
    b.Method<&Mover::Step>("Step");
    b.Method<&Mover::Place>("Place");
    b.Method<&Mover::Sees>("Sees");
    b.Method<&Mover::Describe>("Describe");
}
} // namespace ValueTypeScripts

namespace
{
ScriptingClassPtr EngineClass(const char* name)
{
    return nabrix::ClassFromName(nabrix::FindImage("VelmoEngine"), "VelmoEngine", name);
}

// Copies the bytes out of the box without checking its class, so the caller must name the type the
// method really returns.
template <class T> T Unboxed(ScriptingObjectPtr boxed)
{
    T value;
    std::memcpy(&value, nabrix::Unbox(boxed), sizeof value);
    return value;
}

// Stricter than ==: 0 and -0 differ, while two NaNs of the same pattern match. The two types may
// differ, so a managed vector can be held against a native one of the same size. Padding bytes
// would be compared too, so it suits types made only of floats.
template <class A, class B> bool SameBits(const A& a, const B& b)
{
    static_assert(sizeof(A) == sizeof(B));
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST(ManagedValueTypesThroughInvoke, AScriptGetsTheNativeResults)
{
    auto* mover = nabrix::New<ValueTypeScripts::Mover>();
    mover->speed = 0.25f;
    ScriptingClassPtr klass = nabrix::ClassFromName(nabrix::FindImage("ValueTypeScripts"), "", "Mover");
    // The class found by name must be the very one the C++ type registers, or the calls below
    // would test another class.
    ASSERT_EQ(klass, ValueTypeScripts::Mover::StaticClass());
    // One slot serves the whole test. It is checked after each call and before the result is
    // unboxed, since a failed call has no result to read.
    ScriptingObjectPtr exception = nullptr;

    // Step: the Slerp internal call, then managed MoveTowards.
    Vector3 from{1.0f, 0.0f, 0.0f}, to{0.0f, 0.0f, 3.0f};
    float t = 0.4f;
    InvocationArguments step;
    // Structs are handed over by address, so the locals have to outlive the invoke.
    step.AddStruct(&from);
    step.AddStruct(&to);
    step.AddFloat(t);
    ScriptingObjectPtr stepped =
        ScriptingInvokeMethod(ScriptingClassFindMethod(klass, "Step", 3), mover, step, &exception, 0);
    ASSERT_EQ(exception, nullptr);
    // The expected value starts from the native function, so the managed Slerp is not checked
    // against itself. The step is then at most 0.25 * 0.4 = 0.1; t is already within 0 and 1, so
    // the clamp in Step doesn't alter it.
    Vector3f turned = SlerpVector3(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 3.0f), t);
    Vector3 managedTurned{turned.x, turned.y, turned.z};
    Vector3 expected = Vector3::MoveTowards(managedTurned, to, 0.25f * t);
    EXPECT_TRUE(SameBits(Unboxed<Vector3>(stepped), expected));

    // Place: Euler and TRS and the inverse are internal calls, the product is managed.
    Vector3 position{1.0f, -2.0f, 3.0f}, euler{10.0f, 200.0f, -30.0f}, scale{1.0f, 2.0f, 0.5f};
    InvocationArguments place;
    place.AddStruct(&position);
    place.AddStruct(&euler);
    place.AddStruct(&scale);
    ScriptingObjectPtr placed =
        ScriptingInvokeMethod(ScriptingClassFindMethod(klass, "Place", 3), mover, place, &exception, 0);
    ASSERT_EQ(exception, nullptr);
    // Degrees to radians: the script passes degrees to Quaternion::Euler, while the native
    // function takes radians. The products are kept in single precision because the comparison is
    // bit for bit.
    const float d = 0.0174532924f;
    Quaternionf q = EulerToQuaternion(Vector3f(euler.x * d, euler.y * d, euler.z * d));
    Matrix4x4f trs, inverse;
    trs.SetPositionRotationScale(Vector3f(1.0f, -2.0f, 3.0f), q, Vector3f(1.0f, 2.0f, 0.5f));
    trs.InvertGeneral(inverse);
    Matrix4x4 managedInverse;
    // The elements are copied as they lie in memory, so the two matrix types must share their
    // layout.
    std::memcpy(&managedInverse, inverse.m_Data, sizeof managedInverse);
    EXPECT_TRUE(
        SameBits(Unboxed<Matrix4x4>(placed),
                 Matrix4x4::op_Multiply(managedInverse, Matrix4x4::Scale(Vector3{2.0f, 2.0f, 2.0f}))));

    // Sees: the ray-box internal call writes the script's out argument.
    Bounds box;
    box.Ctor(Vector3::get_zero(), Vector3{2.0f, 2.0f, 2.0f});
    VelmoEngine::Ray ray;
    ray.Ctor(Vector3{-5.0f, 0.5f, 0.0f}, Vector3{2.0f, 0.0f, 0.0f});
    // No distance to a hit could be negative, so a result that was never written back would be
    // noticed.
    float distance = -1.0f;
    InvocationArguments sees;
    sees.AddStruct(&box);
    sees.AddStruct(&ray);
    // A float, yet added by address: the parameter is a reference, and AddFloat would give the
    // method no way to write to this variable.
    sees.AddStruct(&distance);
    ScriptingObjectPtr hit =
        ScriptingInvokeMethod(ScriptingClassFindMethod(klass, "Sees", 3), mover, sees, &exception, 0);
    ASSERT_EQ(exception, nullptr);
    EXPECT_TRUE(Unboxed<bool>(hit));
    // A box of size 2 around the origin has its near face at x = -1, and the ray starts at x = -5,
    // so the distance is 4. The direction's length of 2 must not count; measured in units of it
    // the answer would be 2.
    EXPECT_EQ(distance, 4.0f);

    Color c{1.0f, 0.5f, 0.0f, 1.0f};
    InvocationArguments describe;
    describe.AddStruct(&position);
    describe.AddStruct(&c);
    ScriptingObjectPtr text =
        ScriptingInvokeMethod(ScriptingClassFindMethod(klass, "Describe", 2), mover, describe, &exception, 0);
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(Text(static_cast<System::String*>(text)), "(1.0, -2.0, 3.0)RGBA(1.000, 0.500, 0.000, 1.000)");
}

TEST(ManagedValueTypesThroughInvoke, MembersCalledByName)
{
    ScriptingObjectPtr exception = nullptr;
    ScriptingClassPtr vector3 = EngineClass("Vector3");
    ASSERT_EQ(vector3, Vector3::StaticClass());

    // A static member with value arguments; a boxed result.
    Vector3 a{1.0f, 0.0f, 0.0f}, b{0.0f, 1.0f, 0.0f};
    InvocationArguments slerp;
    slerp.AddStruct(&a);
    slerp.AddStruct(&b);
    // Past the end of the range on purpose: the expected value below is computed with 1, so the
    // managed side has to clamp.
    slerp.AddFloat(2.0f);
    ScriptingObjectPtr result =
        ScriptingInvokeMethod(ScriptingClassFindMethod(vector3, "Slerp", 3), nullptr, slerp, &exception, 0);
    ASSERT_EQ(exception, nullptr);
    Vector3f native = SlerpVector3(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), 1.0f);
    EXPECT_TRUE(SameBits(Unboxed<Vector3>(result), native));

    // An instance member of a boxed value changes the box.
    Vector3 three{3.0f, 0.0f, 4.0f};
    // The box holds a copy, so the result of Normalize is read from the box and not from the local
    // variable.
    ScriptingObjectPtr boxed = BoxValue(three);
    InvocationArguments none;
    // Vector3 has a static Normalize taking a vector as well as the instance one, so the methods
    // are searched for the name together with being an instance method.
    ScriptingMethodPtr normalize = nullptr;
    std::vector<ScriptingMethodPtr> methods;
    ScriptingClassGetMethods(vector3, methods);
    for (ScriptingMethodPtr m : methods)
        if (std::strcmp(ScriptingMethodGetName(m), "Normalize") == 0 && ScriptingMethodIsInstance(m))
            normalize = m;
    ASSERT_NE(normalize, nullptr);
    ScriptingInvokeMethod(normalize, boxed, none, &exception, 0);
    ASSERT_EQ(exception, nullptr);
    // The length is 5, so 3 and 4 become 0.6 and 0.8.
    EXPECT_TRUE(SameBits(Unboxed<Vector3>(boxed), Vector3{0.6f, 0.0f, 0.8f}));

    // Virtual members of value types dispatch on the boxed value.
    ScriptingMethodPtr toString = ScriptingClassFindMethod(nabrix::ObjectClass(), "ToString", 0);
    // The method found on the base object class is first resolved against the boxed value's own
    // class; the vector's text shows that its override ran.
    ScriptingObjectPtr text =
        ScriptingInvokeMethod(ScriptingObjectGetVirtualMethod(boxed, toString), boxed, none, &exception, 0);
    EXPECT_EQ(Text(static_cast<System::String*>(text)), "(0.6, 0.0, 0.8)");

    // Managed exceptions come back in the exception slot.
    Matrix4x4 m = Matrix4x4::get_identity();
    InvocationArguments index;
    // The first index past the sixteen elements, 0 to 15.
    index.AddInt(16);
    ScriptingObjectPtr boxedMatrix = BoxValue(m);
    ScriptingMethodPtr getItem = nullptr;
    // The list is used a second time, and Vector3's methods must not take part in this search.
    methods.clear();
    ScriptingClassGetMethods(EngineClass("Matrix4x4"), methods);
    for (ScriptingMethodPtr candidate : methods)
        if (std::strcmp(ScriptingMethodGetName(candidate), "get_Item") == 0 &&
            ScriptingMethodGetParamCount(candidate) == 1)
            getItem = candidate;
    ASSERT_NE(getItem, nullptr);
    // A call that raises gives back null and fills the slot. The exception does not pass through
    // the invoke as a C++ one.
    EXPECT_EQ(ScriptingInvokeMethod(getItem, boxedMatrix, index, &exception, 0), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(Text(static_cast<System::Exception*>(exception)->get_Message()), "Invalid matrix index!");

    // An internal call reached by name: the engine's adapter.
    InvocationArguments power;
    power.AddInt(1025);
    ScriptingObjectPtr next = ScriptingInvokeMethod(
        ScriptingClassFindMethod(EngineClass("Mathf"), "NextPowerOfTwo", 1), nullptr, power, &exception, 0);
    // The slot still held the matrix exception when this call began, so the check also shows that
    // a successful invoke clears it.
    ASSERT_EQ(exception, nullptr);
    // 1025 is one more than 1024, so the next power of two is 2048.
    EXPECT_EQ(Unboxed<int32_t>(next), 2048);
}

// The list's parameter lists must be what the members' signatures give, or
// the exact-name lookup would silently fall back to the short name.
TEST(ManagedValueTypesThroughInvoke, InternalCallMembersMatchTheirListedNames)
{
    const struct
    {
        const char* className;
        const char* method;
        int params;
        // The full name under which the engine lists the call, which has to equal the name built
        // from the method's registered signature.
        const char* lookup;
    } cases[] = {
        {"Vector3", "INTERNAL_CALL_Slerp", 3, kInternalCallLookup_Vector3_INTERNAL_CALL_Slerp},
        {"Quaternion", "INTERNAL_CALL_Inverse", 1, kInternalCallLookup_Quaternion_INTERNAL_CALL_Inverse},
        {"Quaternion", "INTERNAL_CALL_Internal_ToEulerRad", 1,
         kInternalCallLookup_Quaternion_INTERNAL_CALL_Internal_ToEulerRad},
        {"Quaternion", "INTERNAL_CALL_Internal_FromEulerRad", 1,
         kInternalCallLookup_Quaternion_INTERNAL_CALL_Internal_FromEulerRad},
        {"Matrix4x4", "INTERNAL_CALL_Inverse", 1, kInternalCallLookup_Matrix4x4_INTERNAL_CALL_Inverse},
        {"Matrix4x4", "INTERNAL_CALL_Transpose", 1, kInternalCallLookup_Matrix4x4_INTERNAL_CALL_Transpose},
        {"Matrix4x4", "INTERNAL_CALL_Invert", 2, kInternalCallLookup_Matrix4x4_INTERNAL_CALL_Invert},
        {"Matrix4x4", "get_isIdentity", 0, kInternalCallLookup_Matrix4x4_get_isIdentity},
        {"Matrix4x4", "INTERNAL_CALL_TRS", 3, kInternalCallLookup_Matrix4x4_INTERNAL_CALL_TRS},
        {"Matrix4x4", "Ortho", 6, kInternalCallLookup_Matrix4x4_Ortho},
        {"Matrix4x4", "Perspective", 4, kInternalCallLookup_Matrix4x4_Perspective},
        {"Mathf", "NextPowerOfTwo", 1, kInternalCallLookup_Mathf_NextPowerOfTwo},
        {"Bounds", "INTERNAL_CALL_Internal_Contains", 2,
         kInternalCallLookup_Bounds_INTERNAL_CALL_Internal_Contains},
        {"Bounds", "INTERNAL_CALL_Internal_SqrDistance", 2,
         kInternalCallLookup_Bounds_INTERNAL_CALL_Internal_SqrDistance},
        {"Bounds", "INTERNAL_CALL_Internal_IntersectRay", 3,
         kInternalCallLookup_Bounds_INTERNAL_CALL_Internal_IntersectRay},
        {"LayerMask", "LayerToName", 1, kInternalCallLookup_LayerMask_LayerToName},
        {"LayerMask", "NameToLayer", 1, kInternalCallLookup_LayerMask_NameToLayer},
    };
    ScriptingClassPtr wrapperless = EngineClass("WrapperlessIcall");
    for (const auto& c : cases)
    {
        ScriptingMethodPtr method = nabrix::FindMethod(EngineClass(c.className), c.method, c.params);
        // Ends the whole test at the first missing method, as the lines below need a method to
        // work on; later rows are then not tried.
        ASSERT_NE(method, nullptr) << c.className << "::" << c.method;
        std::vector<char> name = nabrix::MethodInternalCallName(method);
        // Compares the characters, not the pointers, so the built name must end with a zero byte.
        EXPECT_STREQ(name.data(), c.lookup);
        // The right name is not enough: the member must also carry this attribute.
        EXPECT_TRUE(ScriptingMethodHasAttribute(method, wrapperless)) << c.lookup;
    }
}
} // namespace ValueTypeInvokeTests
