// SetupCoroutine: script methods called by name through reflection, the
// argument converted as the default binder does.
#include <gtest/gtest.h>

#include <string>

#include "Managed/VelmoEngine/SetupCoroutine.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace SetupTests
{
// Calls the methods of this class by name and checks which one ran and with what value. Most of
// them write their name and argument to the shared s_Last, while Twice answers through its return
// value and Fail through an exception. The first test passes arguments that fit or can be widened;
// the second runs a table of calls that must raise, with RaisedClass turning the exception into a
// class name to compare.
struct Target : System::Object
{
    NABRIX_CLASS_BODY(Target);
    static std::string s_Last;
    void Count(int32_t n) { s_Last = "Count(" + std::to_string(n) + ")"; }
    // std::to_string writes six decimals, so the first four characters of "4.000000" are "4.00".
    // This suits the non-negative values below ten used here.
    void Ratio(double r) { s_Last = "Ratio(" + std::to_string(r).substr(0, 4) + ")"; }
    void Name(System::String* text) { s_Last = "Name(" + ScriptingStringToUtf8(text) + ")"; }
    int32_t Twice(int32_t n) { return 2 * n; }
    void Hidden() { s_Last = "Hidden"; }
    // The second test expects this very class to come out of InvokeMember, not another exception
    // wrapped around it.
    void Fail() { nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("failed")); }
    static void Shared(int32_t n) { s_Last = "Shared(" + std::to_string(n) + ")"; }
};
std::string Target::s_Last;

NABRIX_DEFINE_CLASS(Target, System::Object, "SetupTests", "SetupTests", "Target")
{
    b.Method<&Target::Count>("Count");
    b.Method<&Target::Ratio>("Ratio");
    b.Method<&Target::Name>("Name");
    b.Method<&Target::Twice>("Twice");
    // Registered as private, yet the first test calls it by name: the lookup is not limited to
    // public methods.
    b.Method<&Target::Hidden>("Hidden", nabrix::kMethodAttrPrivate);
    b.Method<&Target::Fail>("Fail");
    b.Method<&Target::Shared>("Shared");
}
} // namespace SetupTests

using SetupTests::Target;
using VelmoEngine::SetupCoroutine;

namespace
{
// Box receives just the address of the value, so T must have the size and form that the code
// stands for. That is why callers cast, as in (int16_t)-3 for kTypeI2, where a bare -3 would be an
// int.
template <class T> System::Object* Boxed(nabrix::TypeCode code, T value)
{
    return nabrix::Box(nabrix::PrimitiveClass(code), &value);
}

// Takes a plain function pointer, so a lambda passed here cannot capture anything. An empty result
// means that nothing was raised; C++ exceptions of other types pass through.
std::string RaisedClass(void (*call)())
{
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        return ScriptingClassGetName(ScriptingObjectGetClass(e.Get()));
    }
    return "";
}
} // namespace

TEST(SetupCoroutine, InvokeMemberBindsAndWidensTheArgument)
{
    Target* target = nabrix::New<Target>();
    struct Case
    {
        const char* method;
        System::Object* value;
        const char* expected;
    };
    // The rows go from the exact type to wider ones: -3 must keep its sign from 16 to 32 bits, and
    // the unsigned byte 200 must stay 200 and not turn into -56. For Hidden, which has no
    // parameter, the null value stands for no argument.
    const Case cases[] = {
        {"Count", Boxed(nabrix::kTypeI4, (int32_t)7), "Count(7)"},
        {"Count", Boxed(nabrix::kTypeI2, (int16_t)-3), "Count(-3)"},
        {"Count", Boxed(nabrix::kTypeU1, (uint8_t)200), "Count(200)"},
        {"Ratio", Boxed(nabrix::kTypeI4, (int32_t)4), "Ratio(4.00)"},
        {"Ratio", Boxed(nabrix::kTypeR4, 0.5f), "Ratio(0.50)"},
        {"Name", (System::Object*)nabrix::StringNewUtf8("x"), "Name(x)"},
        {"Hidden", nullptr, "Hidden"},
    };
    for (const Case& c : cases)
    {
        // Without this, a call that ran nothing could pass on the text left by the row before, as
        // the two Ratio rows or Count rows share a method.
        Target::s_Last.clear();
        SetupCoroutine::InvokeMember(target, nabrix::StringNewUtf8(c.method), c.value);
        EXPECT_EQ(Target::s_Last, c.expected) << c.method;
    }
    System::Object* twice = SetupCoroutine::InvokeMember(target, nabrix::StringNewUtf8("Twice"),
                                                         Boxed(nabrix::kTypeI4, (int32_t)21));
    // The int result comes back boxed. A null here must end the test, since the next line reads
    // through the pointer.
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(nabrix::Unbox(twice)), 42);

    // A static method is called through its type object, with no instance.
    SetupCoroutine::InvokeStatic(static_cast<System::Type*>(nabrix::GetSystemType(Target::StaticClass())),
                                 nabrix::StringNewUtf8("Shared"), Boxed(nabrix::kTypeI4, (int32_t)5));
    EXPECT_EQ(Target::s_Last, "Shared(5)");
}

TEST(SetupCoroutine, NoFittingMethodNullTargetsAndThrownExceptions)
{
    // Static storage lets the lambdas in the table use the variable without capturing it, which
    // keeps them convertible to function pointers.
    static Target* target = nullptr;
    // Assigned apart from the declaration because a static initialiser would run just once, while
    // this gives every run of the test a new object.
    target = nabrix::New<Target>();
    struct Case
    {
        const char* name;
        void (*call)();
        const char* exceptionClass;
    };
    const Case cases[] = {
        // No narrowing, no parsing: a double for an int, a string for an int.
        {"double for int",
         [] {
             SetupCoroutine::InvokeMember(target, nabrix::StringNewUtf8("Count"),
                                          Boxed(nabrix::kTypeR8, 2.5));
         },
         "MissingMethodException"},
        {"string for int",
         []
         {
             SetupCoroutine::InvokeMember(target, nabrix::StringNewUtf8("Count"),
                                          (System::Object*)nabrix::StringNewUtf8("3"));
         },
         "MissingMethodException"},
        {"no such method",
         [] { SetupCoroutine::InvokeMember(target, nabrix::StringNewUtf8("Nope"), nullptr); },
         "MissingMethodException"},
        {"static by instance",
         []
         {
             // Name and argument type both fit Shared, which the first test reaches through
             // InvokeStatic; being static is what rules it out here.
             SetupCoroutine::InvokeMember(target, nabrix::StringNewUtf8("Shared"),
                                          Boxed(nabrix::kTypeI4, (int32_t)1));
         },
         "MissingMethodException"},
        {"null behaviour",
         [] { SetupCoroutine::InvokeMember(nullptr, nabrix::StringNewUtf8("Count"), nullptr); },
         "NullReferenceException"},
        {"null type", [] { SetupCoroutine::InvokeStatic(nullptr, nabrix::StringNewUtf8("Shared"), nullptr); },
         "NullReferenceException"},
        {"thrown by the method",
         [] { SetupCoroutine::InvokeMember(target, nabrix::StringNewUtf8("Fail"), nullptr); },
         "InvalidOperationException"},
    };
    // If a call raises nothing, the empty name differs from the expected class and the row fails.
    for (const Case& c : cases)
        EXPECT_EQ(RaisedClass(c.call), c.exceptionClass) << c.name;
}
