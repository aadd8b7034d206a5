// Internal calls: registration by name, resolution by the full signature and
// by the cut name, one list that makes both sides, and the unwrap of engine
// objects that adapters use.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Objects/ObjectSeams.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

// ---------------------------------------------------------------- a list of our own

// The same kind of list the engine keeps, for a managed class of the tests.
#define ICALL_TEST_LIST(X)                                                                                   \
    X(Gadget_get_fieldOfView, "IcallTests.Gadget", "get_fieldOfView", "()")                                  \
    X(Gadget_INTERNAL_CALL_Scale, "IcallTests.Gadget", "INTERNAL_CALL_Scale",                                \
      "(IcallTests.Gadget,IcallTests.Size&,System.Single)")                                                  \
    X(Gadget_INTERNAL_get_size, "IcallTests.Gadget", "INTERNAL_get_size", "(IcallTests.Size&)")              \
    X(Gadget_SetLabel, "IcallTests.Gadget", "SetLabel", "(System.String,System.Boolean)")

namespace InternalCallTests
{

VELMO_DECLARE_INTERNAL_CALL_NAMES(ICALL_TEST_LIST)
VELMO_DECLARE_INTERNAL_CALL_REGISTRATIONS(ICALL_TEST_LIST)

namespace IcallTests
{
struct Size
{
    NABRIX_CLASS_BODY(Size);
    float width, height;
};

// The managed side: each member resolves its listed lookup name on first use.
struct Gadget : System::Object
{
    NABRIX_CLASS_BODY(Gadget);
    float fieldOfView;
    Size size;

    float get_fieldOfView()
    {
        static nabrix::InternalCall<float(Gadget*)> icall(kInternalCallLookup_Gadget_get_fieldOfView);
        return icall(this);
    }
    static void INTERNAL_CALL_Scale(Gadget* self, Size& value, float factor)
    {
        static nabrix::InternalCall<void(Gadget*, Size*, float)> icall(
            kInternalCallLookup_Gadget_INTERNAL_CALL_Scale);
        icall(self, &value, factor);
    }
    void INTERNAL_get_size(Size& value)
    {
        static nabrix::InternalCall<void(Gadget*, Size*)> icall(kInternalCallLookup_Gadget_INTERNAL_get_size);
        icall(this, &value);
    }
    // The public member over the INTERNAL_get_ form.
    Size get_size()
    {
        Size value{};
        INTERNAL_get_size(value);
        return value;
    }
    void SetLabel(System::String* label, bool loud)
    {
        static nabrix::InternalCall<void(Gadget*, System::String*, int32_t)> icall(
            kInternalCallLookup_Gadget_SetLabel);
        icall(this, label, loud ? 1 : 0);
    }
    int32_t get_unlisted()
    {
        static nabrix::InternalCall<int32_t(Gadget*)> icall("IcallTests.Gadget::get_unlisted()");
        return icall(this);
    }
};

std::string g_label;
bool g_loud = false;

// The native adapters.
float Gadget_get_fieldOfView(Gadget* self)
{
    return ScriptingCheckNotNull(self) ? self->fieldOfView : 0;
}
void Gadget_CUSTOM_INTERNAL_CALL_Scale(Gadget* self, Size* value, float factor)
{
    self->size.width = value->width * factor;
    self->size.height = value->height * factor;
}
void Gadget_CUSTOM_INTERNAL_get_size(Gadget* self, Size* value)
{
    *value = self->size;
}
void Gadget_CUSTOM_SetLabel(Gadget*, System::String* label, int32_t loud)
{
    g_label = ScriptingStringToUtf8(label);
    g_loud = ScriptingBoolToBool(loud);
}
} // namespace IcallTests

using namespace IcallTests;

// The registration side, next to the adapters.
VELMO_INTERNAL_CALL_REGISTRATION(Gadget_get_fieldOfView, Gadget_get_fieldOfView)
VELMO_INTERNAL_CALL_REGISTRATION(Gadget_INTERNAL_CALL_Scale, Gadget_CUSTOM_INTERNAL_CALL_Scale)
VELMO_INTERNAL_CALL_REGISTRATION(Gadget_INTERNAL_get_size, Gadget_CUSTOM_INTERNAL_get_size)
VELMO_INTERNAL_CALL_REGISTRATION(Gadget_SetLabel, Gadget_CUSTOM_SetLabel)

static void RegisterTestInternalCalls()
{
    VELMO_CALL_INTERNAL_CALL_REGISTRATIONS(ICALL_TEST_LIST)
}

static const InternalCallNamePair kTestNames[] = VELMO_INTERNAL_CALL_NAME_TABLE(ICALL_TEST_LIST);

NABRIX_DEFINE_VALUETYPE(Size, "IcallTests", "IcallTests", "Size")
{
    b.Field<&Size::width>("width");
    b.Field<&Size::height>("height");
}

NABRIX_DEFINE_CLASS(Gadget, System::Object, "IcallTests", "IcallTests", "Gadget")
{
    b.Field<&Gadget::fieldOfView>("fieldOfView", nabrix::kFieldAttrPrivate);
    b.Field<&Gadget::size>("size", nabrix::kFieldAttrPrivate);
    b.Method<&Gadget::get_fieldOfView>("get_fieldOfView");
    b.Method<&Gadget::INTERNAL_CALL_Scale>("INTERNAL_CALL_Scale");
    b.Method<&Gadget::INTERNAL_get_size>("INTERNAL_get_size");
    b.Method<&Gadget::get_size>("get_size");
    b.Method<&Gadget::SetLabel>("SetLabel");
    b.Method<&Gadget::get_unlisted>("get_unlisted");
}

namespace
{
ScriptingObjectPtr InvokeOn(ScriptingObjectPtr target, const char* name,
                            ScriptingObjectPtr* exception = nullptr)
{
    ScriptingInvocation invocation(ScriptingClassFindMethod(ScriptingObjectGetClass(target), name, -1));
    invocation.object = target;
    invocation.logException = false;
    ScriptingObjectPtr result = invocation.Invoke();
    if (exception)
        *exception = invocation.exception;
    return result;
}

void EveryEntryResolves(const InternalCallNamePair* names)
{
    std::set<std::string> seen;
    for (const InternalCallNamePair* entry = names; entry->name; ++entry)
    {
        EXPECT_TRUE(seen.insert(entry->name).second) << "listed twice: " << entry->name;
        const std::string name = entry->name, lookup = entry->lookup;
        // The lookup name is the registered name followed by a parameter list.
        ASSERT_EQ(lookup.compare(0, name.size(), name), 0) << lookup;
        EXPECT_EQ(lookup[name.size()], '(') << lookup;
        EXPECT_EQ(lookup.back(), ')') << lookup;
        EXPECT_NE(name.find("::"), std::string::npos) << name;
        const void* function = ResolveInternalCall(entry->lookup);
        EXPECT_NE(function, nullptr) << "not registered: " << entry->lookup;
        EXPECT_EQ(function, ResolveInternalCall(entry->name)) << entry->name;
    }
}

void NoOp() {}
void OtherNoOp() {}
} // namespace

TEST(InternalCalls, EveryEngineInternalCallResolvesThroughItsLookupName)
{
    RegisterAllInternalCalls();
    EveryEntryResolves(GetEngineInternalCallNames());
}

TEST(InternalCalls, OneListMakesRegistrationAndLookupAgree)
{
    RegisterTestInternalCalls();
    EveryEntryResolves(kTestNames);
    // The adapter behind the main-thread check.
    EXPECT_EQ(ResolveInternalCall(kInternalCallLookup_Gadget_INTERNAL_get_size),
              reinterpret_cast<const void*>(
                  &MainThreadInternalCall<&Gadget_CUSTOM_INTERNAL_get_size,
                                          kInternalCallName_Gadget_INTERNAL_get_size>::Call));

    // The listed parameter lists are the ones the managed members' signatures give.
    for (const InternalCallNamePair* entry = kTestNames; entry->name; ++entry)
    {
        const std::string name = entry->name;
        const std::string member = name.substr(name.find("::") + 2);
        ScriptingMethodPtr method = ScriptingClassFindMethod(Gadget::StaticClass(), member.c_str(), -1);
        ASSERT_NE(method, nullptr) << member;
        EXPECT_STREQ(nabrix::MethodInternalCallName(method).data(), entry->lookup);
    }
}

TEST(InternalCalls, ManagedMembersCallTheirAdapters)
{
    RegisterTestInternalCalls();
    auto* gadget = static_cast<Gadget*>(ScriptingObjectNew(Gadget::StaticClass()));
    gadget->fieldOfView = 60.0f;
    ScriptingObjectPtr fov = InvokeOn(gadget, "get_fieldOfView");
    ASSERT_NE(fov, nullptr);
    EXPECT_EQ(*static_cast<float*>(nabrix::Unbox(fov)), 60.0f);

    // Value types cross by address, both ways.
    Size in{2.0f, 3.0f};
    Gadget::INTERNAL_CALL_Scale(gadget, in, 1.5f);
    Size out = gadget->get_size();
    EXPECT_EQ(out.width, 3.0f);
    EXPECT_EQ(out.height, 4.5f);

    // Strings arrive as managed strings, booleans as 32-bit integers.
    gadget->SetLabel(nabrix::StringNewUtf8("lens"), true);
    EXPECT_EQ(g_label, "lens");
    EXPECT_TRUE(g_loud);
    EXPECT_TRUE(ScriptingBoolToBool(-7));
    EXPECT_FALSE(ScriptingBoolToBool(0));
}

TEST(InternalCalls, NameForms)
{
    // An engine call registered without a parameter list resolves through the cut form.
    RegisterInternalCall("IcallForms.Camera::get_fieldOfView", reinterpret_cast<const void*>(&NoOp));
    EXPECT_EQ(ResolveInternalCall("IcallForms.Camera::get_fieldOfView()"),
              reinterpret_cast<const void*>(&NoOp));
    EXPECT_EQ(ResolveInternalCall("IcallForms.Camera::get_fieldOfView(System.Int32)"),
              reinterpret_cast<const void*>(&NoOp));
    // A class-library call registered with its list resolves on the exact form.
    RegisterInternalCall("IcallForms.Array::GetRank()", reinterpret_cast<const void*>(&OtherNoOp));
    EXPECT_EQ(ResolveInternalCall("IcallForms.Array::GetRank()"), reinterpret_cast<const void*>(&OtherNoOp));
    EXPECT_EQ(ResolveInternalCall("IcallForms.Array::GetRank"), nullptr) << "no parameter list, no cut";
    // The exact form is tried first.
    RegisterInternalCall("IcallForms.Both::F", reinterpret_cast<const void*>(&NoOp));
    RegisterInternalCall("IcallForms.Both::F(System.Int32)", reinterpret_cast<const void*>(&OtherNoOp));
    EXPECT_EQ(ResolveInternalCall("IcallForms.Both::F(System.Int32)"),
              reinterpret_cast<const void*>(&OtherNoOp));
    EXPECT_EQ(ResolveInternalCall("IcallForms.Both::F(System.Single)"), reinterpret_cast<const void*>(&NoOp));
    // Registering a name again replaces its function.
    RegisterInternalCall("IcallForms.Camera::get_fieldOfView", reinterpret_cast<const void*>(&OtherNoOp));
    EXPECT_EQ(ResolveInternalCall("IcallForms.Camera::get_fieldOfView()"),
              reinterpret_cast<const void*>(&OtherNoOp));
    // Neither form known.
    EXPECT_EQ(ResolveInternalCall("IcallForms.Camera::get_aspect()"), nullptr);
    EXPECT_EQ(ResolveInternalCall(nullptr), nullptr);
}

TEST(InternalCalls, UnknownNameIsReportedToTheScript)
{
    auto* gadget = static_cast<Gadget*>(ScriptingObjectNew(Gadget::StaticClass()));
    ScriptingObjectPtr exception = nullptr;
    EXPECT_EQ(InvokeOn(gadget, "get_unlisted", &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(exception), System::MissingMethodException::StaticClass());
    EXPECT_EQ(ScriptingStringToUtf8(static_cast<System::Exception*>(exception)->message),
              "IcallTests.Gadget::get_unlisted()");
}

// ---------------------------------------------------------------- unwrapping engine objects

namespace
{
class UnwrapThing : public Object
{
    VELMO_DECLARE_OBJECT(UnwrapThing, 180, Object)
public:
    UnwrapThing(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};

class UnwrapOther : public Object
{
    VELMO_DECLARE_OBJECT(UnwrapOther, 181, Object)
public:
    UnwrapOther(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};
} // namespace

namespace IcallTests
{
// Laid out like every engine-object wrapper: the reference data after the header.
struct EngineWrapper : System::Object
{
    NABRIX_CLASS_BODY(EngineWrapper);
    int32_t instanceID;
    void* cachedPtr;
};
} // namespace IcallTests

NABRIX_DEFINE_CLASS(EngineWrapper, System::Object, "IcallTests", "IcallTests", "EngineWrapper")
{
    b.Field<&EngineWrapper::instanceID>("instanceID", nabrix::kFieldAttrPrivate);
    b.Field<&EngineWrapper::cachedPtr>("cachedPtr", nabrix::kFieldAttrPrivate);
}

namespace
{
class Unwrap : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        Object::StaticInitialize();
        Object::PreRegister();
        UnwrapThing::PreRegister();
        UnwrapOther::PreRegister();
        Object::RegisterAllClasses();
    }
    void TearDown() override
    {
        SetPersistentObjectHooks(PersistentObjectHooks());
        Object::StaticDestroy();
    }

    static EngineWrapper* WrapperOf(InstanceID id, Object* cached)
    {
        auto* w = static_cast<EngineWrapper*>(ScriptingObjectNew(EngineWrapper::StaticClass()));
        w->instanceID = id;
        w->cachedPtr = cached;
        return w;
    }

    // The exception an unwrap raised, or null.
    template <class F> static System::Exception* Raised(F&& f)
    {
        try
        {
            f();
        }
        catch (const nabrix::ManagedException& e)
        {
            return static_cast<System::Exception*>(e.Get());
        }
        return nullptr;
    }

    static void ExpectNullReferenceWithEmptyMessage(System::Exception* e)
    {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->klass, System::NullReferenceException::StaticClass());
        EXPECT_EQ(ScriptingStringToUtf8(nabrix::CallVirtual<&System::Exception::get_Message>(e)), "");
    }
};
} // namespace

TEST_F(Unwrap, MissingWrappersRaiseOrGiveNull)
{
    UnwrapThing* thing = Object::Produce<UnwrapThing>(kMemBaseObjectId);
    EXPECT_EQ(TryGetNativeObjectFromWrapper<UnwrapThing>(nullptr), nullptr);
    ExpectNullReferenceWithEmptyMessage(Raised([] { GetNativeObjectFromWrapper<UnwrapThing>(nullptr); }));
    // Identifier 0 is missing even with a pointer cached.
    EngineWrapper* noID = WrapperOf(0, thing);
    EXPECT_EQ(TryGetNativeObjectFromWrapper<UnwrapThing>(noID), nullptr);
    ExpectNullReferenceWithEmptyMessage(Raised([&] { GetNativeObjectFromWrapper<UnwrapThing>(noID); }));
    Object::Delete(thing);
}

TEST_F(Unwrap, CachedPointerFirstThenIdentifierWithClassTest)
{
    UnwrapThing* thing = Object::Produce<UnwrapThing>(kMemBaseObjectId);
    // A cached pointer is returned as it is.
    EngineWrapper* cached = WrapperOf(thing->GetInstanceID(), thing);
    EXPECT_EQ(GetNativeObjectFromWrapper<UnwrapThing>(cached), thing);
    EXPECT_EQ(ScriptingObjectToObject(cached), thing);

    // Without one, the identifier is resolved and the class must fit.
    EngineWrapper* byID = WrapperOf(thing->GetInstanceID(), nullptr);
    EXPECT_EQ(GetNativeObjectFromWrapper<UnwrapThing>(byID), thing);
    EXPECT_EQ(TryGetNativeObjectFromWrapper<Object>(byID), thing);
    EXPECT_EQ(TryGetNativeObjectFromWrapper<UnwrapOther>(byID), nullptr);
    ExpectNullReferenceWithEmptyMessage(Raised([&] { GetNativeObjectFromWrapper<UnwrapOther>(byID); }));
    Object::Delete(thing);
}

TEST_F(Unwrap, DestroyedObjectRaisesAndUnloadedAssetLoadsAgain)
{
    UnwrapThing* thing = Object::Produce<UnwrapThing>(kMemBaseObjectId);
    EngineWrapper* wrapper = WrapperOf(thing->GetInstanceID(), thing);
    Object::Delete(thing);
    wrapper->cachedPtr = nullptr; // what destruction does to the wrapper
    ExpectNullReferenceWithEmptyMessage(Raised([&] { GetNativeObjectFromWrapper<UnwrapThing>(wrapper); }));
    EXPECT_EQ(TryGetNativeObjectFromWrapper<UnwrapThing>(wrapper), nullptr);

    // An asset unloaded from memory keeps its file identity: its identifier
    // loads it again.
    const InstanceID fileID = 5000;
    Object* asset = Object::Produce(UnwrapThing::kClassID, fileID, kMemBaseObjectId, kCreateObjectDefault);
    ASSERT_NE(asset, nullptr);
    EngineWrapper* assetWrapper = WrapperOf(fileID, nullptr);
    Object::Delete(asset);
    PersistentObjectHooks hooks;
    hooks.loadObject = [](InstanceID id)
    { return Object::Produce(UnwrapThing::kClassID, id, kMemBaseObjectId, kCreateObjectDefault); };
    SetPersistentObjectHooks(hooks);
    Object* reloaded = GetNativeObjectFromWrapper<UnwrapThing>(assetWrapper);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetInstanceID(), fileID);
    Object::Delete(reloaded);
}
} // namespace InternalCallTests
