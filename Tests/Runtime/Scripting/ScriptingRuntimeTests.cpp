/*
 * Exercises the scripting layer's free functions against a small set of managed classes declared
 * here in C++. The classes are registered under three assembly images, and the fixture hands those
 * images to the runtime before each test and takes them away after it. The tests then look up
 * classes, fields and methods by name, and the pointers they get back feed the invocation, array,
 * handle and thread calls. Many expected numbers follow from the declared layouts and from the
 * order of registration, so a change to a class usually means a change to an expectation further
 * down. The runtime itself must already be running when the first test starts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>

#include "Platform/Nabrix/Corlib/List.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Runtime/Core/ScriptingHooks.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/InvocationArguments.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"

// Managed classes standing for the engine's and a game's assemblies.
namespace ScriptingTests
{
using System::Object;
using System::String;

// The underlying type is what matters here: the tests expect an array element size of 1 and Byte
// as the enum's base type.
enum class Small : uint8_t
{
    A = 1
};
// The 64-bit counterpart of Small: element size 8 and base type Int64. The field of this type is
// also the one used for the unsupported enum message.
enum class Wide : int64_t
{
    A = 1
};

// Occupies 16 bytes: four for the id, four of padding, eight for the pointer. The offsets of the
// fields in Behaviour depend on that total.
struct ReferenceData
{
    NABRIX_CLASS_BODY(ReferenceData);
    int32_t instanceID;
    void* cachedPtr;
};

// Three floats without padding, so 12 bytes in an array. The array test relies on this when it
// reads the same storage as plain floats.
struct Vector3
{
    NABRIX_CLASS_BODY(Vector3);
    float x, y, z;
};

// Its only field comes right after the 16-byte object header, which is why the tests expect it at
// offset 16. The instance id and cached pointer accessors are checked against this field.
struct EngineObject : Object
{
    NABRIX_CLASS_BODY(EngineObject);
    ReferenceData m_VelmoRuntimeReferenceData;
};

struct Serialize : System::Attribute
{
    NABRIX_CLASS_BODY(Serialize);
};
// Derives from Serialize so that a test can tell an exact attribute match from one that also
// accepts base classes.
struct SerializeMore : Serialize
{
    NABRIX_CLASS_BODY(SerializeMore);
};

// Offers one field for each kind of type the lookups tell apart: primitive, enum, struct, string,
// generic instance and array. The first field starts at offset 32, after the header (16) and the
// inherited reference data (16).
struct Behaviour : EngineObject
{
    NABRIX_CLASS_BODY(Behaviour);
    bool flag;
    Small small;
    Wide wide;
    Vector3 position;
    nabrix::Ref<String> label;
    nabrix::Ref<System::Collections::Generic::List<Vector3>> points;
    nabrix::Ref<nabrix::ArrayOf<int32_t>> numbers;

    // Static, so it is invoked with a null instance. It is registered a second time under the name
    // Generic.
    static int32_t Sum(int32_t a, int32_t b) { return a + b; }
    void Update() {}
    void Update(int32_t) {}
    String* Mix(bool b, int32_t i, float f, String* s, Object* o, Vector3& v, void* p);
    void Throw();
    // Throws on purpose. Tests that only allocate a Behaviour through ScriptingObjectNew go on to
    // use the object, so the exception shows up just where a constructor is run explicitly.
    void Ctor()
    {
        nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("no construction"));
    }
};

// The same name in the game's assembly.
struct GameBehaviour : EngineObject
{
    NABRIX_CLASS_BODY(GameBehaviour);
};
// Registered with the same namespace and name as GameBehaviour but in another image, which gives
// the lookup two candidates to choose between.
struct GameBehaviourCopy : EngineObject
{
    NABRIX_CLASS_BODY(GameBehaviourCopy);
};
} // namespace ScriptingTests

// Enums have no class body to hold a StaticClass, so the tests reach their classes through
// nabrix::ClassOf.
NABRIX_DECLARE_ENUM(ScriptingTests::Small);
NABRIX_DECLARE_ENUM(ScriptingTests::Wide);

using namespace ScriptingTests;

NABRIX_DEFINE_ENUM(Small, "ScriptingTestsEngine", "VelmoEngine", "Small") {}
NABRIX_DEFINE_ENUM(Wide, "ScriptingTestsEngine", "VelmoEngine", "Wide") {}

NABRIX_DEFINE_VALUETYPE(ReferenceData, "ScriptingTestsEngine", "VelmoEngine", "ReferenceData")
{
    // The names given here are the ones that field lookups compare with; the C++ member names play
    // no part in the search.
    b.Field<&ReferenceData::instanceID>("instanceID");
    b.Field<&ReferenceData::cachedPtr>("cachedPtr");
}

NABRIX_DEFINE_VALUETYPE(Vector3, "ScriptingTestsEngine", "VelmoEngine", "Vector3")
{
    b.Field<&Vector3::x>("x");
    b.Field<&Vector3::y>("y");
    b.Field<&Vector3::z>("z");
}

// The managed name is Object, not EngineObject. It shares that short name with System.Object and
// differs from it by namespace and image.
NABRIX_DEFINE_CLASS(EngineObject, System::Object, "ScriptingTestsEngine", "VelmoEngine", "Object")
{
    // The private attribute is what makes the public check fail for this field, while flag, added
    // without attributes, counts as public.
    b.Field<&EngineObject::m_VelmoRuntimeReferenceData>("m_VelmoRuntimeReferenceData",
                                                        nabrix::kFieldAttrPrivate);
}

NABRIX_DEFINE_CLASS(Serialize, System::Attribute, "ScriptingTestsEngine", "VelmoEngine", "Serialize") {}
NABRIX_DEFINE_CLASS(SerializeMore, Serialize, "ScriptingTestsEngine", "VelmoEngine", "SerializeMore") {}

// Registration order is part of the contract: the field list must start with flag, and a search
// for Update with any parameter count must meet the parameterless overload first.
NABRIX_DEFINE_CLASS(Behaviour, EngineObject, "ScriptingTestsEngine", "VelmoEngine", "Behaviour")
{
    // Only the derived attribute is put on the class. Adding Serialize as well would break the
    // expectation that a query for the base attribute finds nothing.
    b.Attribute<SerializeMore>();
    b.Field<&Behaviour::flag>("flag");
    b.Field<&Behaviour::small>("small");
    // The chained attribute belongs to the field just added, so wide carries Serialize and its
    // neighbours don't.
    b.Field<&Behaviour::wide>("wide").Attribute<Serialize>();
    b.Field<&Behaviour::position>("position");
    b.Field<&Behaviour::label>("label");
    b.Field<&Behaviour::points>("points");
    b.Field<&Behaviour::numbers>("numbers");
    b.Method<&Behaviour::Sum>("Sum");
    // The cast picks one overload, since the bare member name is ambiguous. Only this
    // parameterless version carries the attribute, and the attribute test therefore asks for it
    // with a count of 0.
    b.Method<static_cast<void (Behaviour::*)()>(&Behaviour::Update)>("Update").Attribute<Serialize>();
    b.Method<static_cast<void (Behaviour::*)(int32_t)>(&Behaviour::Update)>("Update");
    // Borrows the body of Sum, because only the generic mark matters: a search by name has to pass
    // over this entry.
    b.Method<&Behaviour::Sum>("Generic").GenericDefinition();
    b.Method<&Behaviour::Mix>("Mix");
    b.Method<&Behaviour::Throw>("Throw");
    b.Constructor<&Behaviour::Ctor>();
}

// Takes one argument of each kind that the argument block can hold and prints them all, so a value
// that arrives in the wrong slot or with the wrong type changes the returned text.
String* Behaviour::Mix(bool b, int32_t i, float f, String* s, Object* o, Vector3& v, void* p)
{
    // Writes to the caller's struct. The invocation test sees x go from 1 to 2, which it could not
    // if the struct had been passed as a copy.
    v.x += 1;
    char text[256];
    // With true, -5, 2.5, "text", the object itself and a pointer this gives "1 -5 2.5 text self"
    // followed by the address. The object is compared by identity, so "self" shows that the very
    // same instance came through.
    snprintf(text, sizeof(text), "%d %d %.1f %s %s %p", b, i, f, ScriptingStringToUtf8(s).c_str(),
             o == this ? "self" : "other", p);
    return nabrix::StringNewUtf8(text);
}

void Behaviour::Throw()
{
    nabrix::Throw<System::ArgumentException>(nabrix::StringNewUtf8("bad argument"));
}

NABRIX_DEFINE_CLASS(GameBehaviour, EngineObject, "ScriptingTestsGame", "Game", "Shared") {}
NABRIX_DEFINE_CLASS(GameBehaviourCopy, EngineObject, "ScriptingTestsGame2", "Game", "Shared") {}

namespace
{
// Every test that needs the registered classes runs on this fixture, since lookups by name search
// the image list set up here.
struct ScriptingRuntime : testing::Test
{
    void SetUp() override
    {
        // The order decides which class wins when two images hold the same name: the game image
        // stands before its copy. The null in second place stands for an empty assembly slot that
        // lookups must step over.
        SetScriptingAssemblyImages({nabrix::GetImage("ScriptingTestsEngine"), nullptr,
                                    nabrix::GetImage("ScriptingTestsGame"),
                                    nabrix::GetImage("ScriptingTestsGame2")});
    }
    // The image list is global state, so it is emptied to keep these images from being searched by
    // tests outside this fixture.
    void TearDown() override { SetScriptingAssemblyImages({}); }
};
} // namespace

TEST_F(ScriptingRuntime, ClassLookups)
{
    // The assembly names passed in these calls don't match the image that holds the class, and the
    // class is still found. The name therefore does not narrow the search, unlike the lookup by
    // image further down, which stays inside the one image it is given.
    EXPECT_EQ(ScriptingClassFromName("VelmoEngine.dll", "System", "String"), System::String::StaticClass());
    EXPECT_EQ(ScriptingClassFromName("mscorlib.dll", "VelmoEngine", "Behaviour"), Behaviour::StaticClass());
    // The first registered assembly wins; the empty entry is skipped.
    EXPECT_EQ(ScriptingClassFromName("VelmoEngine.dll", "Game", "Shared"), GameBehaviour::StaticClass());
    EXPECT_EQ(ScriptingClassFromName("VelmoEngine.dll", "Game", "Missing"), nullptr);
    EXPECT_EQ(ScriptingClassFromImage(ScriptingGetCorlib(), "System", "Behaviour"), nullptr);
    EXPECT_STREQ(ScriptingClassGetAssemblyName(Behaviour::StaticClass()), "ScriptingTestsEngine.dll");
    EXPECT_STREQ(ScriptingClassGetNamespace(Behaviour::StaticClass()), "VelmoEngine");
    EXPECT_EQ(ScriptingClassGetParent(System::Object::StaticClass()), nullptr);
    // A class counts as a subclass of itself, and an implemented interface counts as a base too.
    EXPECT_TRUE(ScriptingClassIsSubclassOf(Behaviour::StaticClass(), Behaviour::StaticClass()));
    EXPECT_TRUE(
        ScriptingClassIsSubclassOf(nabrix::Iterator::StaticClass(), System::IDisposable::StaticClass()));
}

TEST_F(ScriptingRuntime, EngineClassLogsWhenMissing)
{
    LogCapture log;
    EXPECT_EQ(ScriptingGetEngineClass("Behaviour"), Behaviour::StaticClass());
    // The second argument turns the report off: the class is still missing, but nothing may be
    // logged. This has to run before the reporting call, because the capture would otherwise
    // already hold the message.
    EXPECT_EQ(ScriptingGetEngineClass("Camera", true), nullptr);
    EXPECT_FALSE(log.Contains("couldn't be found"));
    EXPECT_EQ(ScriptingGetEngineClass("Camera"), nullptr);
    EXPECT_TRUE(
        log.Contains("Script Class Camera couldn't be found! This might lead to random crashes later on!"));
}

// Value types take their raw size in an array, enums the size of their underlying type, and all
// reference types the 8 bytes of a pointer. Void has no size and gives 0. The list of Vector3 is a
// class, so it counts 8 whatever its elements measure.
TEST_F(ScriptingRuntime, ElementSizesByTypeCode)
{
    struct Case
    {
        ScriptingClassPtr klass;
        int size;
    };
    const Case cases[] = {
        {System::Void::StaticClass(), 0},
        {System::Boolean::StaticClass(), 1},
        {System::Byte::StaticClass(), 1},
        {System::Char::StaticClass(), 2},
        {System::Int16::StaticClass(), 2},
        {System::Int32::StaticClass(), 4},
        {System::Single::StaticClass(), 4},
        {System::Int64::StaticClass(), 8},
        {System::Double::StaticClass(), 8},
        {System::IntPtr::StaticClass(), 8},
        {System::String::StaticClass(), 8},
        {System::Object::StaticClass(), 8},
        {Behaviour::StaticClass(), 8},
        {nabrix::GetArrayClass(System::Int32::StaticClass()), 8},
        {Vector3::StaticClass(), 12},
        {ReferenceData::StaticClass(), 16},
        {nabrix::ClassOf<Small>::Get(), 1},
        {nabrix::ClassOf<Wide>::Get(), 8},
        {System::Collections::Generic::List<Vector3>::StaticClass(), 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptingClassArrayElementSize(c.klass), c.size) << c.klass->name;
    // This variant takes the array class and answers for its element, whereas the function used in
    // the loop takes the element class directly.
    EXPECT_EQ(ScriptingArrayClassElementSize(ScriptingArrayClassGet(Vector3::StaticClass(), 1)), 12);
    // The instance size includes the object header even for a value type: 16 + 12 = 28. Using it
    // as an array stride would be wrong, as the element size is 12.
    EXPECT_EQ(ScriptingClassGetInstanceSize(Vector3::StaticClass()), 28);
}

TEST_F(ScriptingRuntime, FieldsTypesAndOffsets)
{
    ScriptingClassPtr k = Behaviour::StaticClass();
    // Asked on Behaviour but declared on its base, so the search by name climbs the hierarchy and
    // the parent reported is the declaring class.
    ScriptingFieldPtr ref = ScriptingClassGetFieldByName(k, "m_VelmoRuntimeReferenceData");
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ScriptingFieldGetParent(ref), EngineObject::StaticClass());
    EXPECT_EQ(ScriptingFieldGetOffset(ref), 16);
    EXPECT_FALSE(ScriptingFieldIsPublic(ScriptingFieldGetFlags(ref)));
    // Offsets in a value type are counted as if it were boxed: 16 for the header plus 8 inside the
    // struct gives 24. Code that holds an unboxed struct has to subtract the header.
    EXPECT_EQ(
        ScriptingFieldGetOffset(ScriptingClassGetFieldByName(ReferenceData::StaticClass(), "cachedPtr")), 24);

    ScriptingFieldPtr flag = ScriptingClassGetFieldByName(k, "flag");
    EXPECT_EQ(ScriptingFieldGetOffset(flag), 32);
    EXPECT_TRUE(ScriptingFieldIsPublic(ScriptingFieldGetFlags(flag)));
    EXPECT_EQ(ScriptingTypeGetTypeCode(ScriptingFieldGetType(flag)), nabrix::kTypeBoolean);

    struct Case
    {
        const char* field;
        int code;
        ScriptingClassPtr classOrElement;
    };
    // The last column depends on the type code. For the array it is the element class, Int32, but
    // for the generic instance it is the list class itself and not Vector3.
    const Case cases[] = {
        {"small", nabrix::kTypeValueType, nabrix::ClassOf<Small>::Get()},
        {"position", nabrix::kTypeValueType, Vector3::StaticClass()},
        {"label", nabrix::kTypeString, System::String::StaticClass()},
        {"numbers", nabrix::kTypeSZArray, System::Int32::StaticClass()},
        {"points", nabrix::kTypeGenericInst, System::Collections::Generic::List<Vector3>::StaticClass()},
    };
    for (const Case& c : cases)
    {
        ScriptingTypePtr t = ScriptingFieldGetType(ScriptingClassGetFieldByName(k, c.field));
        EXPECT_EQ(ScriptingTypeGetTypeCode(t), c.code) << c.field;
        EXPECT_EQ(ScriptingTypeGetClassOrElementClass(t), c.classOrElement) << c.field;
    }
    // For an enum the base type is its underlying integer type. A class that isn't an enum gives
    // null, as the check on Behaviour shows.
    EXPECT_EQ(ScriptingClassGetEnumBaseType(nabrix::ClassOf<Small>::Get()),
              ScriptingClassGetType(System::Byte::StaticClass()));
    EXPECT_EQ(ScriptingClassFromType(ScriptingClassGetEnumBaseType(nabrix::ClassOf<Wide>::Get())),
              System::Int64::StaticClass());
    EXPECT_EQ(ScriptingClassGetEnumBaseType(k), nullptr);

    std::vector<ScriptingFieldPtr> fields;
    ScriptingClassGetFields(k, fields);
    // Seven are registered on Behaviour; the inherited reference data is not counted, although the
    // search by name above does find it.
    EXPECT_EQ(fields.size(), 7u); // own fields only
    EXPECT_STREQ(ScriptingFieldGetName(fields[0]), "flag");

    // The caller owns the returned buffer and releases it with free. The name carries the generic
    // arity after the backquote and the full name of the argument.
    char* name = ScriptingTypeGetName(ScriptingFieldGetType(ScriptingClassGetFieldByName(k, "points")));
    EXPECT_STREQ(name, "System.Collections.Generic.List`1<VelmoEngine.Vector3>");
    free(name);
    // The enum is named with its namespace, the declaring class without it.
    EXPECT_EQ(ReportUnsupportedEnumType(ScriptingClassGetFieldByName(k, "wide")),
              "Unsupported enum type 'VelmoEngine.Wide' used for field 'wide' in class 'Behaviour'");
}

TEST_F(ScriptingRuntime, GenericListAndAttributes)
{
    ScriptingClassPtr list = System::Collections::Generic::List<Vector3>::StaticClass();
    EXPECT_TRUE(ScriptingClassIsGenericList(list));
    EXPECT_FALSE(ScriptingClassIsGenericList(Behaviour::StaticClass()));
    // The items field is how the element type of a list is found: its type is an array, so asking
    // for the class or element class yields Vector3. A class that isn't a list gives null.
    ScriptingFieldPtr items = ScriptingGetListItemsField(list);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(ScriptingFieldGetName(items), "_items");
    EXPECT_EQ(ScriptingTypeGetClassOrElementClass(ScriptingFieldGetType(items)), Vector3::StaticClass());
    EXPECT_EQ(ScriptingGetListItemsField(Behaviour::StaticClass()), nullptr);
    // Only the open definition is generic in this sense. List<Vector3> has its argument filled in
    // and is reported as not generic.
    EXPECT_TRUE(ScriptingClassIsGeneric(nabrix::ListDefinitionClass()));
    EXPECT_FALSE(ScriptingClassIsGeneric(list));

    ScriptingClassPtr k = Behaviour::StaticClass();
    EXPECT_TRUE(ScriptingClassHasAttribute(k, SerializeMore::StaticClass()));
    EXPECT_FALSE(ScriptingClassHasAttribute(k, Serialize::StaticClass())); // exactly that class
    EXPECT_TRUE(
        ScriptingFieldHasAttribute(ScriptingClassGetFieldByName(k, "wide"), Serialize::StaticClass()));
    EXPECT_FALSE(
        ScriptingFieldHasAttribute(ScriptingClassGetFieldByName(k, "flag"), Serialize::StaticClass()));
    EXPECT_TRUE(
        ScriptingMethodHasAttribute(ScriptingClassFindMethod(k, "Update", 0), Serialize::StaticClass()));
}

TEST_F(ScriptingRuntime, MethodSearchFlags)
{
    ScriptingClassPtr k = Behaviour::StaticClass();
    // A parameter count of -1 accepts any count. Sum is static, so asking for instance methods
    // only must miss it, and asking for static ones must find it.
    EXPECT_EQ(ScriptingClassFindMethodWithFlags(k, "Sum", -1, kScriptingMethodSearchInstanceOnly), nullptr);
    EXPECT_NE(ScriptingClassFindMethodWithFlags(k, "Sum", -1, kScriptingMethodSearchStaticOnly), nullptr);
    EXPECT_NE(ScriptingClassFindMethodWithFlags(k, "Sum", 2, 0), nullptr);
    EXPECT_EQ(ScriptingClassFindMethodWithFlags(k, "Sum", 1, 0), nullptr);
    // The two conditions exclude each other: the overload with one parameter fails the
    // parameterless flag, and the other one fails the count.
    EXPECT_EQ(ScriptingClassFindMethodWithFlags(k, "Update", 1, kScriptingMethodSearchParameterless),
              nullptr);
    EXPECT_EQ(ScriptingMethodGetParamCount(ScriptingClassFindMethod(k, "Update", -1)),
              0); // declaration order
    EXPECT_EQ(ScriptingMethodGetParamCount(ScriptingClassFindMethod(k, "Update", 1)), 1);
    EXPECT_EQ(ScriptingClassFindMethod(k, "Generic", -1), nullptr);  // a generic definition
    EXPECT_EQ(ScriptingClassFindMethod(k, "update", -1), nullptr);   // case matters
    EXPECT_EQ(ScriptingClassFindMethod(k, "ToString", -1), nullptr); // own methods only

    ScriptingMethodPtr sum = ScriptingClassFindMethod(k, "Sum", 2);
    EXPECT_FALSE(ScriptingMethodIsInstance(sum));
    EXPECT_TRUE(ScriptingMethodIsInstance(ScriptingClassFindMethod(k, "Update", 0)));
    EXPECT_EQ(ScriptingMethodGetParamType(sum, 1), ScriptingClassGetType(System::Int32::StaticClass()));
    // Parameter indices start at 0, so 1 is the last valid one for Sum. An index past the end or
    // below zero gives null instead of reading outside the list.
    EXPECT_EQ(ScriptingMethodGetParamType(sum, 2), nullptr);
    EXPECT_EQ(ScriptingMethodGetParamType(sum, -1), nullptr);
    EXPECT_EQ(ScriptingClassFromType(ScriptingMethodGetReturnType(sum)), System::Int32::StaticClass());
    std::vector<ScriptingMethodPtr> methods;
    ScriptingClassGetMethods(k, methods);
    // Compared with the class's own table and not with a fixed number, so adding a method to
    // Behaviour doesn't break this check.
    EXPECT_EQ(methods.size(), k->methods.size());
}

TEST_F(ScriptingRuntime, InvokeWithArgumentBlock)
{
    auto* behaviour = static_cast<Behaviour*>(ScriptingObjectNew(Behaviour::StaticClass()));
    Vector3 v{1, 2, 3};
    int marker = 0;
    // Arguments are added in the order of the parameters of Mix. The block takes the struct and
    // the marker by address, so both locals have to live until the call returns.
    InvocationArguments args;
    args.AddBoolean(true);
    args.AddInt(-5);
    args.AddFloat(2.5f);
    args.AddString("text");
    args.AddObject(behaviour);
    args.AddStruct(&v);
    args.AddIntPtr(&marker);
    EXPECT_EQ(args.GetCount(), 7);
    EXPECT_EQ(args.types[6], kInvocationArgIntPtr);
    ScriptingMethodPtr mix = ScriptingClassFindMethod(Behaviour::StaticClass(), "Mix", 7);
    // The count is asserted before the call, since invoking with a block that doesn't fit the
    // method would make the rest of the test meaningless.
    ASSERT_TRUE(args.MatchesParameterCount(mix));
    // Starts out non-null on purpose: a null afterwards can then only come from the call resetting
    // the slot.
    ScriptingObjectPtr exception = behaviour; // cleared by the call
    ScriptingObjectPtr result = ScriptingInvokeMethod(mix, behaviour, args, &exception, 0);
    EXPECT_EQ(exception, nullptr);
    char expected[128];
    snprintf(expected, sizeof(expected), "1 -5 2.5 text self %p", (void*)&marker);
    EXPECT_EQ(ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(result)), expected);
    EXPECT_EQ(v.x, 2.0f); // the struct went by reference

    // Two arguments for a method that takes one. Adjusting brings the block down to the method's
    // count, after which the match succeeds; clearing it leaves a count of 0.
    InvocationArguments two;
    two.AddInt(1);
    two.AddInt(2);
    ScriptingMethodPtr update = ScriptingClassFindMethod(Behaviour::StaticClass(), "Update", 1);
    EXPECT_FALSE(two.MatchesParameterCount(update));
    two.AdjustArgumentCount(update);
    EXPECT_TRUE(two.MatchesParameterCount(update));
    two.Clear();
    EXPECT_EQ(two.GetCount(), 0);
}

TEST_F(ScriptingRuntime, ThrownExceptionStaysInTheSlot)
{
    ScriptingObjectPtr behaviour = ScriptingObjectNew(Behaviour::StaticClass());
    InvocationArguments none;
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = ScriptingInvokeMethodNoArgs(
        ScriptingClassFindMethod(Behaviour::StaticClass(), "Throw", 0), behaviour, none, &exception);
    // A throwing method gives a null result. Null alone doesn't prove a failure, so callers have
    // to look at the exception slot.
    EXPECT_EQ(result, nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(exception), System::ArgumentException::StaticClass());
    // The slot still holds the ArgumentException from the call before. A null method must return
    // null and also clear the slot, or the old exception would look like a new one.
    EXPECT_EQ(ScriptingInvokeMethodNoArgs(nullptr, behaviour, none, &exception), nullptr);
    EXPECT_EQ(exception, nullptr);

    // The constructor throws: one call reports it in the slot, the other logs it.
    ScriptingObjectRunConstructor(behaviour, &exception);
    ASSERT_NE(exception, nullptr);
    // The capture begins after the first constructor call, so the text checked below can only come
    // from the second one, which has no slot to report into.
    LogCapture log;
    ScriptingObjectInvokeDefaultConstructor(behaviour);
    // Logged as a script exception: the type's name and the message.
    EXPECT_TRUE(log.Contains("InvalidOperationException: no construction")) << log.Text();
    EXPECT_TRUE(log.Contains("(Filename: currently not available on nabrix Line: -1)")) << log.Text();
}

TEST_F(ScriptingRuntime, VirtualMethodOfObject)
{
    ScriptingObjectPtr exception = ScriptingObjectNew(System::NotSupportedException::StaticClass());
    ScriptingMethodPtr toString = ScriptingClassFindMethod(System::Object::StaticClass(), "ToString", 0);
    ScriptingMethodPtr impl = ScriptingObjectGetVirtualMethod(exception, toString);
    // NotSupportedException has no ToString of its own here, so the virtual lookup has to land on
    // the override in Exception, not on the declaration in Object that was passed in.
    EXPECT_EQ(impl->klass, System::Exception::StaticClass());
    EXPECT_EQ(ScriptingObjectGetVirtualMethod(nullptr, toString), nullptr);
    ScriptingMethodPtr sum = ScriptingClassFindMethod(Behaviour::StaticClass(), "Sum", 2);
    EXPECT_EQ(ScriptingObjectGetVirtualMethod(exception, sum), sum); // not virtual: unchanged
}

TEST_F(ScriptingRuntime, WrapperFieldsAndSystemTypes)
{
    ScriptingObjectPtr wrapper = ScriptingObjectNew(Behaviour::StaticClass());
    // A new object has an id of 0 until one is set, even though its constructor has not run.
    EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), 0);
    ScriptingObjectSetInstanceID(wrapper, -1234);
    int native = 0;
    ScriptingObjectSetCachedPtr(wrapper, &native);
    EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), -1234);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), &native);
    // Reads the managed field directly, to show that the accessor wrote into the object and not
    // into some table beside it.
    EXPECT_EQ(static_cast<Behaviour*>(wrapper)->m_VelmoRuntimeReferenceData.instanceID, -1234);

    ScriptingObjectPtr type = ScriptingClassGetSystemType(Behaviour::StaticClass());
    // Asking twice must give the same Type object, so type objects can be compared by pointer. The
    // way back yields the class, and an object that is not a Type yields null.
    EXPECT_EQ(type, ScriptingClassGetSystemType(Behaviour::StaticClass()));
    EXPECT_EQ(ScriptingClassFromSystemType(type), Behaviour::StaticClass());
    EXPECT_EQ(ScriptingClassFromSystemType(wrapper), nullptr);
}

TEST_F(ScriptingRuntime, StringsAndArrays)
{
    EXPECT_EQ(ScriptingStringToUtf8(nullptr), "");
    // A high surrogate without its partner is not valid UTF-16. It is encoded on its own as the
    // three bytes ED A0 80 instead of being dropped or replaced.
    const char16_t loneHigh[] = {u'a', 0xD800};
    EXPECT_EQ(ScriptingStringToUtf8(nabrix::StringNewUtf16(loneHigh, 2)), "a\xED\xA0\x80");
    // This character lies outside the 16-bit range, so it needs a surrogate pair in UTF-16, and
    // the pair must come back as one four-byte sequence.
    EXPECT_EQ(ScriptingStringToUtf8(ScriptingStringNew("\xF0\x9F\x8E\xAE game")), "\xF0\x9F\x8E\xAE game");
    // The length wins over the terminator: only the first three of the six characters are taken.
    ScriptingStringPtr cut = ScriptingStringNewWithLength("abcdef", 3);
    EXPECT_EQ(ScriptingStringToUtf8(cut), "abc");
    EXPECT_EQ(ScriptingStringNew(nullptr), nullptr);

    ScriptingArrayPtr strings = ScriptingArrayNew(System::String::StaticClass(), 3);
    EXPECT_EQ(ScriptingArrayLength(strings), 3);
    ScriptingArraySetRef(strings, 1, ScriptingStringNew("one"));
    EXPECT_EQ(ScriptingStringToUtf8(ScriptingArrayGetString(strings, 1)), "one");
    EXPECT_EQ(ScriptingArrayGetRef(strings, 0), nullptr);
    // The slots hold pointers, so two elements are 2 * 8 = 16 bytes apart.
    EXPECT_EQ((char*)ScriptingArrayRefAddress(strings, 2) - (char*)ScriptingArrayRefAddress(strings, 0), 16);

    ScriptingArrayPtr vectors = ScriptingArrayNew(Vector3::StaticClass(), 2);
    // The caller passes the element size, here 12 for Vector3. A wrong size would point into the
    // middle of another element.
    auto* second = static_cast<Vector3*>(ScriptingArrayElementAddress(vectors, 1, 12));
    second->z = 9;
    // Element 1 starts at float 3 and z is its third member, so the value must sit at float 3 + 2
    // = 5.
    EXPECT_EQ(static_cast<float*>(vectors->Data())[5], 9.0f);
    EXPECT_EQ(ScriptingArrayLength(nullptr), 0);
}

// Null input is an ordinary case for this layer. Class, method and field names come back as empty
// strings, counts and sizes as 0, pointers as null and questions as false.
TEST_F(ScriptingRuntime, NullArgumentsGiveNeutralResults)
{
    std::vector<ScriptingFieldPtr> fields;
    std::vector<ScriptingMethodPtr> methods;
    ScriptingClassGetFields(nullptr, fields);
    ScriptingClassGetMethods(nullptr, methods);
    // The output vectors must stay empty when there is no class to list.
    EXPECT_TRUE(fields.empty() && methods.empty());
    EXPECT_STREQ(ScriptingClassGetName(nullptr), "");
    EXPECT_STREQ(ScriptingClassGetNamespace(nullptr), "");
    EXPECT_STREQ(ScriptingClassGetAssemblyName(nullptr), "");
    EXPECT_EQ(ScriptingClassGetParent(nullptr), nullptr);
    EXPECT_EQ(ScriptingClassGetImage(nullptr), nullptr);
    EXPECT_FALSE(ScriptingClassIsSubclassOf(nullptr, Behaviour::StaticClass()));
    EXPECT_FALSE(ScriptingClassIsSubclassOf(Behaviour::StaticClass(), nullptr));
    EXPECT_FALSE(ScriptingClassIsEnum(nullptr) || ScriptingClassIsValueType(nullptr) ||
                 ScriptingClassIsInterface(nullptr) || ScriptingClassIsGeneric(nullptr) ||
                 ScriptingClassIsAbstract(nullptr) || ScriptingClassIsGenericList(nullptr));
    EXPECT_EQ(ScriptingClassGetFlags(nullptr), 0);
    EXPECT_EQ(ScriptingClassGetInstanceSize(nullptr), 0);
    EXPECT_EQ(ScriptingClassArrayElementSize(nullptr), 0);
    EXPECT_EQ(ScriptingClassGetType(nullptr), nullptr);
    EXPECT_EQ(ScriptingClassGetSystemType(nullptr), nullptr);
    EXPECT_EQ(ScriptingClassFromType(nullptr), nullptr);
    EXPECT_EQ(ScriptingClassFromSystemType(nullptr), nullptr);
    EXPECT_EQ(ScriptingClassGetFieldByName(nullptr, "x"), nullptr);
    EXPECT_EQ(ScriptingClassGetFieldByName(Behaviour::StaticClass(), nullptr), nullptr);
    EXPECT_FALSE(ScriptingClassHasAttribute(nullptr, Serialize::StaticClass()));
    EXPECT_FALSE(ScriptingFieldHasAttribute(nullptr, Serialize::StaticClass()));
    EXPECT_FALSE(ScriptingMethodHasAttribute(nullptr, Serialize::StaticClass()));
    EXPECT_EQ(ScriptingClassFindMethod(nullptr, "Update", -1), nullptr);
    EXPECT_EQ(ScriptingClassFindMethod(Behaviour::StaticClass(), nullptr, -1), nullptr);
    EXPECT_STREQ(ScriptingMethodGetName(nullptr), "");
    EXPECT_EQ(ScriptingMethodGetParamCount(nullptr), 0);
    EXPECT_EQ(ScriptingMethodGetReturnType(nullptr), nullptr);
    EXPECT_FALSE(ScriptingMethodIsInstance(nullptr));
    EXPECT_STREQ(ScriptingFieldGetName(nullptr), "");
    EXPECT_EQ(ScriptingFieldGetFlags(nullptr), 0);
    EXPECT_EQ(ScriptingFieldGetOffset(nullptr), 0);
    EXPECT_EQ(ScriptingFieldGetType(nullptr), nullptr);
    EXPECT_EQ(ScriptingFieldGetParent(nullptr), nullptr);
    EXPECT_EQ(ReportUnsupportedEnumType(nullptr), "");
    EXPECT_EQ(ScriptingTypeGetTypeCode(nullptr), 0);
    EXPECT_EQ(ScriptingTypeGetClassOrElementClass(nullptr), nullptr);
    // Unlike the class, method and field names above, a type name comes back as null and not as an
    // empty string. That fits its ownership, since a real result is a buffer to be freed.
    EXPECT_EQ(ScriptingTypeGetName(nullptr), nullptr);
    EXPECT_EQ(ScriptingObjectNew(nullptr), nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(nullptr), nullptr);
    EXPECT_EQ(ScriptingObjectGetInstanceID(nullptr), 0);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(nullptr), nullptr);
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectRunConstructor(nullptr, &exception);
    ScriptingObjectInvokeDefaultConstructor(nullptr);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(ScriptingArrayClassGet(nullptr, 1), nullptr);
    EXPECT_EQ(ScriptingArrayNew(nullptr, 1), nullptr);
    EXPECT_EQ(ScriptingArrayClassElementSize(nullptr), 0);
    EXPECT_EQ(ScriptingArrayGetRef(nullptr, 0), nullptr);
    // Nothing is returned here to compare; the check is that the call comes back at all. The same
    // goes for freeing handle 0 below.
    ScriptingArraySetRef(nullptr, 0, nullptr);
    EXPECT_EQ(ScriptingGCHandleGetTarget(0), nullptr);
    ScriptingGCHandleFree(0);
    EXPECT_EQ(ScriptingGetListItemsField(nullptr), nullptr);
    EXPECT_EQ(ScriptingClassGetEnumBaseType(nullptr), nullptr);
}

TEST_F(ScriptingRuntime, HandlesDomainAndLiveness)
{
    ScriptingObjectPtr wrapper = ScriptingObjectNew(Behaviour::StaticClass());
    ScriptingGCHandle handle = ScriptingGCHandleNew(wrapper);
    EXPECT_EQ(ScriptingGCHandleGetTarget(handle), wrapper);
    ScriptingGCHandleFree(handle);
    // A freed handle reads as null, not as its former target.
    EXPECT_EQ(ScriptingGCHandleGetTarget(handle), nullptr);
    EXPECT_NE(ScriptingGetCurrentDomain(), nullptr);
    EXPECT_EQ(ScriptingGetCurrentDomain(), ScriptingGetCurrentDomain());

    // The holder is a plain list and not an engine object. It serves as the root, and only what it
    // refers to can be reported.
    auto* holder = nabrix::New<System::Collections::Generic::List<System::Object*>>();
    ScriptingObjectPtr reached = ScriptingObjectNew(GameBehaviour::StaticClass());
    holder->Add(reached);
    // Reachable just like the wrapper, but not derived from the filter class, so it must be
    // missing from the result.
    holder->Add(ScriptingStringNew("not an engine object"));
    std::set<ScriptingObjectPtr> found;
    ScriptingLivenessState* state = ScriptingLivenessBegin(
        EngineObject::StaticClass(), 1,
        [](ScriptingObjectPtr* objects, int count, void* user)
        {
            // Objects arrive in batches, and the user pointer carries the set to fill. The lambda
            // captures nothing, as the set reaches it through that pointer.
            for (int i = 0; i < count; ++i)
                static_cast<std::set<ScriptingObjectPtr>*>(user)->insert(objects[i]);
        },
        &found);
    ScriptingLivenessFromRoot(holder, state);
    ScriptingLivenessFromRoot(nullptr, state);
    // The result is compared only after the end call, once the whole walk is finished. The null
    // root before it must add nothing.
    ScriptingLivenessEnd(state);
    EXPECT_EQ(found, (std::set<ScriptingObjectPtr>{reached}));
}

TEST_F(ScriptingRuntime, ThreadAttachedCallsManagedCodeAndDetaches)
{
    std::string result;
    // The flags start with the opposite of what is expected, so a worker that never reached the
    // assignments would fail the checks.
    bool wasAttached = true;
    bool stillAttached = true;
    std::thread worker(
        [&]
        {
            wasAttached = nabrix::IsThreadAttached();
            ScriptingThreadPtr thread = AttachCurrentThreadToScripting();
            // Attaching a thread again returns the same thread object. Only one detach follows
            // below, and it must be enough, in contrast to the counted attach tested at the end.
            EXPECT_EQ(AttachCurrentThreadToScripting(ScriptingGetCurrentDomain()), thread);
            InvocationArguments args;
            args.AddInt(40);
            args.AddInt(2);
            ScriptingObjectPtr exception = nullptr;
            ScriptingObjectPtr sum = ScriptingInvokeMethod(
                ScriptingClassFindMethod(Behaviour::StaticClass(), "Sum", 2), nullptr, args, &exception, 0);
            // The boxed sum is held by a handle across the collection, and the value is read
            // through the handle's target and not through the old local pointer.
            ScriptingGCHandle handle = ScriptingGCHandleNew(sum);
            nabrix::Collect();
            result =
                std::to_string(*static_cast<int32_t*>(nabrix::Unbox(ScriptingGCHandleGetTarget(handle))));
            ScriptingGCHandleFree(handle);
            DetachScriptingThread(thread);
            stillAttached = nabrix::IsThreadAttached();
        });
    // The locals captured by reference are read only after the join, so the worker has finished
    // writing them.
    worker.join();
    EXPECT_FALSE(wasAttached);
    EXPECT_EQ(result, "42");
    EXPECT_FALSE(stillAttached);
}

TEST_F(ScriptingRuntime, WrapperForClassIDUsesNearestManagedClass)
{
    // Native classes: "Behaviour" has a managed class of its name,
    // "NativeOnlyBehaviour" derives from it and has none.
    ::Object::StaticInitialize();
    ::Object::RegisterClass(0, -1, "Object", 16, nullptr, true);
    ::Object::RegisterClass(9100, 0, "Behaviour", 64, nullptr, true);
    ::Object::RegisterClass(9101, 9100, "NativeOnlyBehaviour", 64, nullptr, false);
    ::Object::RegisterClass(9102, 0, "NoManagedAnywhere", 64, nullptr, false);
    ScriptingObjectPtr exact = InstantiateScriptingWrapperForClassID(9100);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(exact), Behaviour::StaticClass());
    // The id 9101 has no managed class of its own name, so the search moves to its parent 9100 and
    // makes a Behaviour.
    ScriptingObjectPtr nearest = InstantiateScriptingWrapperForClassID(9101);
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(nearest), Behaviour::StaticClass());
    // Its only base is the native Object. A managed class named Object is registered too, yet the
    // result must be null, so the root does not serve as a fallback. An id that was never
    // registered also gives null.
    EXPECT_EQ(InstantiateScriptingWrapperForClassID(9102), nullptr);
    EXPECT_EQ(InstantiateScriptingWrapperForClassID(-77), nullptr);
    ::Object::StaticDestroy();
}

TEST_F(ScriptingRuntime, CoreAttachesForeignThreadsThroughTheLayer)
{
    bool attachedInside = false, attachedAfter = true, nestedStillAttached = false;
    std::thread foreign(
        [&]
        {
            // Acquire and release are counted per thread. Two acquires need two releases: after
            // the first release the thread is still attached, after the second it is not.
            EXPECT_NE(AcquireScriptingThreadAttach(ScriptingGetCurrentDomain()), (ThreadID)0);
            AcquireScriptingThreadAttach(ScriptingGetCurrentDomain());
            attachedInside = nabrix::IsThreadAttached();
            InvocationArguments args;
            args.AddInt(1);
            args.AddInt(2);
            ScriptingObjectPtr exception = nullptr;
            ScriptingInvokeMethod(ScriptingClassFindMethod(Behaviour::StaticClass(), "Sum", 2), nullptr, args,
                                  &exception, 0);
            // The sum itself is not checked; a call that ends without an exception is enough to
            // show that the attached thread can run managed code.
            EXPECT_EQ(exception, nullptr);
            ReleaseScriptingThreadAttach();
            nestedStillAttached = nabrix::IsThreadAttached();
            ReleaseScriptingThreadAttach();
            attachedAfter = nabrix::IsThreadAttached();
        });
    foreign.join();
    EXPECT_TRUE(attachedInside);
    EXPECT_TRUE(nestedStillAttached);
    EXPECT_FALSE(attachedAfter);
}
