#include "Managed/VelmoEngine/Events.h"

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Vectors.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Reflection = VelmoEngine::Events::Reflection;
using VelmoEngine::Events::ArgumentCache;
using VelmoEngine::Events::BaseInvokableCall;
using VelmoEngine::Events::InvokableCall;
using VelmoEngine::Events::InvokableCallList;
using VelmoEngine::Events::PersistentCall;
using VelmoEngine::Events::PersistentCallGroup;
using VelmoEngine::Events::PersistentListenerMode;
using VelmoEngine::Events::VelmoAction;
using VelmoEngine::Events::VelmoEvent;
using VelmoEngine::Events::VelmoEventBase;
using VelmoEngine::Events::VelmoEventCallState;
using EngineObject = VelmoEngine::Object;
using VelmoEngine::ISerializationCallbackReceiver;
using ObjectArray = nabrix::ArrayOf<System::Object*>;
using TypeArray = nabrix::ArrayOf<System::Type*>;
template <class T> using List = System::Collections::Generic::List<T>;

// ---------------------------------------------------------------- descriptions

NABRIX_DEFINE_INTERFACE(ISerializationCallbackReceiver, "VelmoEngine", "VelmoEngine",
                        "ISerializationCallbackReceiver")
{
    b.Abstract<&ISerializationCallbackReceiver::OnBeforeSerialize>("OnBeforeSerialize");
    b.Abstract<&ISerializationCallbackReceiver::OnAfterDeserialize>("OnAfterDeserialize");
}

void ISerializationCallbackReceiver::OnBeforeSerialize()
{
    nabrix::CallVirtual<&ISerializationCallbackReceiver::OnBeforeSerialize>(this);
}

void ISerializationCallbackReceiver::OnAfterDeserialize()
{
    nabrix::CallVirtual<&ISerializationCallbackReceiver::OnAfterDeserialize>(this);
}

NABRIX_DEFINE_ENUM(PersistentListenerMode, "VelmoEngine", "VelmoEngine.Events", "PersistentListenerMode")
{
    b.Value("EventDefined", 0);
    b.Value("Void", 1);
    b.Value("Object", 2);
    b.Value("Int", 3);
    b.Value("Float", 4);
    b.Value("String", 5);
    b.Value("Bool", 6);
}

NABRIX_DEFINE_ENUM(VelmoEventCallState, "VelmoEngine", "VelmoEngine.Events", "VelmoEventCallState")
{
    b.Value("Off", 0);
    b.Value("EditorAndRuntime", 1);
    b.Value("RuntimeOnly", 2);
}

namespace
{
using FormerlySerializedAs = VelmoEngine::Serialization::FormerlySerializedAsAttribute;

// The names the stored argument fields had before they were renamed.
constexpr char kObjectArgumentFormerName[] = "objectArgument";
constexpr char kObjectArgumentAssemblyTypeNameFormerName[] = "objectArgumentAssemblyTypeName";
constexpr char kIntArgumentFormerName[] = "intArgument";
constexpr char kFloatArgumentFormerName[] = "floatArgument";
constexpr char kStringArgumentFormerName[] = "stringArgument";

template <const char* Name> void FormerName(System::Object* attribute)
{
    static_cast<FormerlySerializedAs*>(attribute)->Ctor(nabrix::StringNewUtf8(Name));
}
} // namespace

NABRIX_DEFINE_CLASS(ArgumentCache, System::Object, "VelmoEngine", "VelmoEngine.Events", "ArgumentCache")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&ArgumentCache::m_ObjectArgument>("m_ObjectArgument", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>()
        .Attribute<FormerlySerializedAs>(&FormerName<kObjectArgumentFormerName>);
    b.Field<&ArgumentCache::m_ObjectArgumentAssemblyTypeName>("m_ObjectArgumentAssemblyTypeName",
                                                              nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>()
        .Attribute<FormerlySerializedAs>(&FormerName<kObjectArgumentAssemblyTypeNameFormerName>);
    b.Field<&ArgumentCache::m_IntArgument>("m_IntArgument", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>()
        .Attribute<FormerlySerializedAs>(&FormerName<kIntArgumentFormerName>);
    b.Field<&ArgumentCache::m_FloatArgument>("m_FloatArgument", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>()
        .Attribute<FormerlySerializedAs>(&FormerName<kFloatArgumentFormerName>);
    b.Field<&ArgumentCache::m_StringArgument>("m_StringArgument", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>()
        .Attribute<FormerlySerializedAs>(&FormerName<kStringArgumentFormerName>);
    b.Field<&ArgumentCache::m_BoolArgument>("m_BoolArgument", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Constructor<&ArgumentCache::Ctor>();
    b.Method<&ArgumentCache::get_velmoObjectArgument>("get_velmoObjectArgument");
    b.Method<&ArgumentCache::get_velmoObjectArgumentAssemblyTypeName>(
        "get_velmoObjectArgumentAssemblyTypeName");
    b.Method<&ArgumentCache::get_intArgument>("get_intArgument");
    b.Method<&ArgumentCache::get_floatArgument>("get_floatArgument");
    b.Method<&ArgumentCache::get_stringArgument>("get_stringArgument");
    b.Method<&ArgumentCache::get_boolArgument>("get_boolArgument");
}

NABRIX_DEFINE_CLASS(PersistentCall, System::Object, "VelmoEngine", "VelmoEngine.Events", "PersistentCall")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&PersistentCall::m_Target>("m_Target", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&PersistentCall::m_MethodName>("m_MethodName", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&PersistentCall::m_Mode>("m_Mode", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&PersistentCall::m_Arguments>("m_Arguments", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&PersistentCall::m_CallState>("m_CallState", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Constructor<&PersistentCall::Ctor>();
    b.Method<&PersistentCall::get_target>("get_target");
    b.Method<&PersistentCall::get_methodName>("get_methodName");
    b.Method<&PersistentCall::get_mode>("get_mode");
    b.Method<&PersistentCall::get_arguments>("get_arguments");
    b.Method<&PersistentCall::IsValid>("IsValid");
    b.Method<&PersistentCall::GetRuntimeCall>("GetRuntimeCall");
    b.Method<&PersistentCall::GetObjectCall>("GetObjectCall", nabrix::kMethodAttrPrivate);
}

NABRIX_DEFINE_CLASS(PersistentCallGroup, System::Object, "VelmoEngine", "VelmoEngine.Events",
                    "PersistentCallGroup")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&PersistentCallGroup::m_Calls>("m_Calls", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Constructor<&PersistentCallGroup::Ctor>();
    b.Method<&PersistentCallGroup::Initialize>("Initialize");
}

NABRIX_DEFINE_CLASS(BaseInvokableCall, System::Object, "VelmoEngine", "VelmoEngine.Events",
                    "BaseInvokableCall")
{
    b.Flags(nabrix::kTypeAttrAbstract);
    b.Constructor<static_cast<void (BaseInvokableCall::*)()>(&BaseInvokableCall::Ctor)>(
        nabrix::kMethodAttrFamily);
    b.Constructor<static_cast<void (BaseInvokableCall::*)(System::Object*, void*)>(&BaseInvokableCall::Ctor)>(
        nabrix::kMethodAttrFamily);
    b.Abstract<&BaseInvokableCall::Invoke>("Invoke");
    b.Abstract<&BaseInvokableCall::Find>("Find");
    b.Method<&BaseInvokableCall::AllowInvoke>("AllowInvoke", nabrix::kMethodAttrFamily);
}

NABRIX_DEFINE_CLASS(VelmoAction, System::MulticastDelegate, "VelmoEngine", "VelmoEngine.Events",
                    "VelmoAction")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&VelmoAction::Invoke>("Invoke");
    b.Virtual<&VelmoAction::BeginInvoke>("BeginInvoke");
    b.Virtual<&VelmoAction::EndInvoke>("EndInvoke");
}

NABRIX_DEFINE_CLASS(InvokableCall, BaseInvokableCall, "VelmoEngine", "VelmoEngine.Events", "InvokableCall")
{
    b.Field<&InvokableCall::Delegate>("Delegate", nabrix::kFieldAttrPrivate);
    b.Constructor<static_cast<void (InvokableCall::*)(System::Object*, void*)>(&InvokableCall::Ctor)>();
    b.Constructor<static_cast<void (InvokableCall::*)(VelmoAction*)>(&InvokableCall::Ctor)>();
    b.Override<&InvokableCall::Invoke>("Invoke");
    b.Override<&InvokableCall::Find>("Find");
}

NABRIX_DEFINE_CLASS(InvokableCallList, System::Object, "VelmoEngine", "VelmoEngine.Events",
                    "InvokableCallList")
{
    b.Field<&InvokableCallList::m_PersistentCalls>("m_PersistentCalls",
                                                   nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Field<&InvokableCallList::m_RuntimeCalls>("m_RuntimeCalls",
                                                nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Field<&InvokableCallList::m_ExecutingCalls>("m_ExecutingCalls",
                                                  nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Constructor<&InvokableCallList::Ctor>();
    b.Method<&InvokableCallList::AddPersistentInvokableCall>("AddPersistentInvokableCall");
    b.Method<&InvokableCallList::AddListener>("AddListener");
    b.Method<&InvokableCallList::RemoveListener>("RemoveListener");
    b.Method<&InvokableCallList::ClearPersistent>("ClearPersistent");
    b.Method<&InvokableCallList::Invoke>("Invoke");
}

NABRIX_DEFINE_CLASS(VelmoEventBase, System::Object, "VelmoEngine", "VelmoEngine.Events", "VelmoEventBase")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSerializable);
    b.Implements<ISerializationCallbackReceiver>();
    b.Field<&VelmoEventBase::m_Calls>("m_Calls", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&VelmoEventBase::m_PersistentCalls>("m_PersistentCalls", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&VelmoEventBase::m_TypeName>("m_TypeName", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&VelmoEventBase::m_CallsDirty>("m_CallsDirty",
                                           nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&VelmoEventBase::Ctor>(nabrix::kMethodAttrFamily);
    b.Override<&VelmoEventBase::ToString>("ToString");
    b.Virtual<&VelmoEventBase::OnBeforeSerialize>("OnBeforeSerialize", nabrix::kMethodAttrPrivate |
                                                                           nabrix::kMethodAttrHideBySig |
                                                                           nabrix::kMethodAttrFinal);
    b.Virtual<&VelmoEventBase::OnAfterDeserialize>("OnAfterDeserialize", nabrix::kMethodAttrPrivate |
                                                                             nabrix::kMethodAttrHideBySig |
                                                                             nabrix::kMethodAttrFinal);
    b.Abstract<&VelmoEventBase::FindMethod_Impl>("FindMethod_Impl",
                                                 nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Abstract<&VelmoEventBase::GetDelegate>("GetDelegate", nabrix::kMethodAttrHideBySig);
    b.Method<&VelmoEventBase::AddCall>("AddCall");
    b.Method<&VelmoEventBase::RemoveListener>("RemoveListener", nabrix::kMethodAttrFamily);
    b.Method<&VelmoEventBase::Invoke>("Invoke", nabrix::kMethodAttrFamily);
    b.Method<static_cast<void* (VelmoEventBase::*)(PersistentCall*)>(&VelmoEventBase::FindMethod)>(
        "FindMethod");
    b.Method<static_cast<void* (VelmoEventBase::*)(System::String*, System::Object*, PersistentListenerMode,
                                                   System::Type*)>(&VelmoEventBase::FindMethod)>(
        "FindMethod");
    b.Method<&VelmoEventBase::GetValidMethodInfo>("GetValidMethodInfo");
}

NABRIX_DEFINE_CLASS(VelmoEvent, VelmoEventBase, "VelmoEngine", "VelmoEngine.Events", "VelmoEvent")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&VelmoEvent::m_InvokeArray>("m_InvokeArray",
                                        nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Constructor<&VelmoEvent::Ctor>();
    b.Method<&VelmoEvent::AddListener>("AddListener");
    b.Method<&VelmoEvent::Invoke>("Invoke");
    b.Override<&VelmoEvent::FindMethod_Impl>("FindMethod_Impl",
                                             nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Override<&VelmoEvent::GetDelegate>("GetDelegate", nabrix::kMethodAttrHideBySig);
}

// The open generic definitions, which stand for the generic classes by name.
#define VELMO_EVENTS_GENERIC_DEFINITION_(Struct, Function, Name, Parent)                                     \
    namespace                                                                                                \
    {                                                                                                        \
    struct Struct : Parent                                                                                   \
    {                                                                                                        \
        NABRIX_CLASS_BODY(Struct);                                                                           \
    };                                                                                                       \
    }                                                                                                        \
    NABRIX_DEFINE_CLASS(Struct, Parent, "VelmoEngine", "VelmoEngine.Events", Name)                           \
    {                                                                                                        \
        b.Get()->genericDefinition = true;                                                                   \
    }                                                                                                        \
    nabrix::Class* VelmoEngine::Events::Detail::Function()                                                   \
    {                                                                                                        \
        return Struct::StaticClass();                                                                        \
    }
VELMO_EVENTS_GENERIC_DEFINITION_(VelmoAction1Definition, VelmoActionDefinition1, "VelmoAction`1",
                                 System::MulticastDelegate)
VELMO_EVENTS_GENERIC_DEFINITION_(VelmoAction2Definition, VelmoActionDefinition2, "VelmoAction`2",
                                 System::MulticastDelegate)
VELMO_EVENTS_GENERIC_DEFINITION_(VelmoAction3Definition, VelmoActionDefinition3, "VelmoAction`3",
                                 System::MulticastDelegate)
VELMO_EVENTS_GENERIC_DEFINITION_(VelmoAction4Definition, VelmoActionDefinition4, "VelmoAction`4",
                                 System::MulticastDelegate)
VELMO_EVENTS_GENERIC_DEFINITION_(InvokableCall1Definition, InvokableCallDefinition1, "InvokableCall`1",
                                 BaseInvokableCall)
VELMO_EVENTS_GENERIC_DEFINITION_(InvokableCall2Definition, InvokableCallDefinition2, "InvokableCall`2",
                                 BaseInvokableCall)
VELMO_EVENTS_GENERIC_DEFINITION_(InvokableCall3Definition, InvokableCallDefinition3, "InvokableCall`3",
                                 BaseInvokableCall)
VELMO_EVENTS_GENERIC_DEFINITION_(InvokableCall4Definition, InvokableCallDefinition4, "InvokableCall`4",
                                 BaseInvokableCall)
VELMO_EVENTS_GENERIC_DEFINITION_(VelmoEvent1Definition, VelmoEventDefinition1, "VelmoEvent`1", VelmoEventBase)
VELMO_EVENTS_GENERIC_DEFINITION_(VelmoEvent2Definition, VelmoEventDefinition2, "VelmoEvent`2", VelmoEventBase)
VELMO_EVENTS_GENERIC_DEFINITION_(VelmoEvent3Definition, VelmoEventDefinition3, "VelmoEvent`3", VelmoEventBase)
VELMO_EVENTS_GENERIC_DEFINITION_(VelmoEvent4Definition, VelmoEventDefinition4, "VelmoEvent`4", VelmoEventBase)
VELMO_EVENTS_GENERIC_DEFINITION_(CachedInvokableCall1Definition, CachedInvokableCallDefinition,
                                 "CachedInvokableCall`1", BaseInvokableCall)
#undef VELMO_EVENTS_GENERIC_DEFINITION_

// ---------------------------------------------------------------- reflection services

namespace
{
bool IsVoid(const nabrix::Type* type)
{
    return type == nullptr || type->code == nabrix::kTypeVoid ||
           type->klass == nabrix::PrimitiveClass(nabrix::kTypeVoid);
}

// Boolean, Char, the integers, Single, Double, IntPtr and UIntPtr.
bool IsPrimitive(const nabrix::Class* k)
{
    if (k == nullptr || !k->valueType || k->enumType)
        return false;
    const uint8_t code = k->byval.code;
    const bool primitiveCode = (code >= nabrix::kTypeBoolean && code <= nabrix::kTypeR8) ||
                               code == nabrix::kTypeI || code == nabrix::kTypeU;
    return primitiveCode && k == nabrix::PrimitiveClass(static_cast<nabrix::TypeCode>(code));
}

// The number conversions the default binder accepts without loss.
bool Widens(const nabrix::Class* from, const nabrix::Class* to)
{
    if (!IsPrimitive(from) || !IsPrimitive(to))
        return false;
    const uint8_t f = from->byval.code, t = to->byval.code;
    switch (f)
    {
    case nabrix::kTypeI4:
        return t == nabrix::kTypeI8 || t == nabrix::kTypeR4 || t == nabrix::kTypeR8;
    case nabrix::kTypeR4:
        return t == nabrix::kTypeR8;
    default:
        return false;
    }
}

// Whether an argument of class `argument` can be passed to a parameter of
// class `parameter` by the default binder: the same class, a base class,
// an interface, object, or a wider number.
bool BinderAccepts(const nabrix::Class* argument, const nabrix::Class* parameter)
{
    if (argument == parameter)
        return true;
    if (parameter->valueType)
        return Widens(argument, parameter);
    return nabrix::IsSubclassOf(argument, parameter); // a value boxes to object or an interface
}

// The instance methods named `name` that a search from klass sees: its own
// (any access) and its bases' that are not private, a base method hidden by
// one of the same parameters in a more derived class left out.
void CollectCandidates(nabrix::Class* klass, const std::string& name, size_t parameterCount,
                       std::vector<const nabrix::Method*>& out)
{
    for (nabrix::Class* k = klass; k != nullptr; k = k->parent)
        for (const nabrix::Method* m : k->methods)
        {
            if (m->IsStatic() || m->genericDefinition || name != m->name ||
                m->params.size() != parameterCount)
                continue;
            if (k != klass && (m->flags & 0x7) == nabrix::kMethodAttrPrivate)
                continue;
            bool hidden = false;
            for (const nabrix::Method* seen : out)
                hidden = hidden || nabrix::SameSignature(seen, m);
            if (!hidden)
                out.push_back(m);
        }
}

// Type.GetMethod(name, Instance | Public | NonPublic, null, types, null):
// an exact match first, else the first method whose parameters take the types.
const nabrix::Method* SelectMethod(nabrix::Class* klass, const std::string& name,
                                   const std::vector<nabrix::Class*>& types)
{
    std::vector<const nabrix::Method*> candidates;
    CollectCandidates(klass, name, types.size(), candidates);
    const nabrix::Method* accepted = nullptr;
    for (const nabrix::Method* m : candidates)
    {
        bool exact = true, accepts = true;
        for (size_t i = 0; i < types.size(); ++i)
        {
            const nabrix::Type* p = m->params[i];
            if (p->byRef)
            {
                exact = accepts = false;
                break;
            }
            exact = exact && p->klass == types[i];
            accepts = accepts && BinderAccepts(types[i], p->klass);
        }
        if (exact)
            return m;
        if (accepts && accepted == nullptr)
            accepted = m;
    }
    return accepted;
}

std::string Utf8(System::String* text)
{
    std::vector<char> bytes;
    nabrix::StringToUtf8(text, bytes);
    return std::string(bytes.data(), bytes.size() > 0 && bytes.back() == 0 ? bytes.size() - 1 : bytes.size());
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

nabrix::Class* EngineObjectClass()
{
    return EngineObject::StaticClass();
}

// "Ns.Name, Assembly, Version=..., Culture=..., PublicKeyToken=..."
System::String* AssemblyQualifiedName(nabrix::Class* k)
{
    char* name = nabrix::TypeGetName(&k->byval);
    std::string text = name != nullptr ? name : "";
    std::free(name);
    text += ", ";
    text += k->image != nullptr ? k->image->name : "";
    text += ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    return nabrix::StringNewUtf8(text.c_str());
}

// The shared form of CachedInvokableCall<T> for every reference type T: the
// delegate is bound for the parameter class named at run time.
BaseInvokableCall* NewSharedCachedCall(EngineObject* target, const nabrix::Method* method,
                                       System::Object* argument, nabrix::Class* argumentClass)
{
    using Shared = VelmoEngine::Events::CachedInvokableCall<System::Object*>;
    auto* call = static_cast<Shared*>(nabrix::ObjectNew(Shared::StaticClass()));
    call->m_Arg1 = ObjectArray::New(1);
    call->BaseInvokableCall::Ctor(target, const_cast<nabrix::Method*>(method));
    call->Delegate = static_cast<VelmoEngine::Events::VelmoActionOf<System::Object*>*>(
        Reflection::CreateDelegate(VelmoEngine::Events::VelmoActionOf<System::Object*>::StaticClass(),
                                   {argumentClass}, target, method));
    call->m_Arg1->Items()[0] = argument;
    return call;
}

// The parameter type of a mode-Object call: the stored type name's class,
// VelmoEngine.Object when there is none or it names nothing.
nabrix::Class* ObjectArgumentClass(ArgumentCache* arguments)
{
    System::String* name = nabrix::Checked(arguments)->m_ObjectArgumentAssemblyTypeName;
    if (!System::String::IsNullOrEmpty(name))
        if (nabrix::Class* k = Reflection::FindClassByAssemblyQualifiedName(name))
            return k;
    return EngineObjectClass();
}
} // namespace

nabrix::Class* Reflection::FindClassByAssemblyQualifiedName(System::String* name)
{
    if (name == nullptr)
        return nullptr;
    const std::string text = Utf8(name);
    const size_t comma = text.find(',');
    std::string fullName = Trim(text.substr(0, comma));
    std::string assembly;
    if (comma != std::string::npos)
    {
        const std::string rest = text.substr(comma + 1);
        assembly = Trim(rest.substr(0, rest.find(',')));
    }
    for (char& c : fullName)
        if (c == '+')
            c = '/'; // nested classes
    const size_t dot = fullName.rfind('.', fullName.find('/'));
    const std::string nameSpace = dot == std::string::npos ? "" : fullName.substr(0, dot);
    const std::string shortName = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    if (shortName.empty())
        return nullptr;
    for (nabrix::Class* k : nabrix::GetAllClasses())
    {
        if (k->genericDefinition || nameSpace != k->nameSpace || shortName != k->name)
            continue;
        if (!assembly.empty() && (k->image == nullptr || assembly != k->image->name))
            continue;
        return k;
    }
    return nullptr;
}

nabrix::Ref<System::Delegate> Reflection::CreateDelegate(nabrix::Class* delegateClass,
                                                         const std::vector<nabrix::Class*>& parameterTypes,
                                                         System::Object* target, const nabrix::Method* method)
{
    bool compatible =
        method != nullptr && IsVoid(method->returnType) && method->params.size() == parameterTypes.size();
    for (size_t i = 0; compatible && i < parameterTypes.size(); ++i)
    {
        const nabrix::Type* p = method->params[i];
        nabrix::Class* given = parameterTypes[i];
        if (p->byRef)
            compatible = false;
        else if (given->valueType || p->klass->valueType)
            compatible = p->klass == given;
        else
            compatible = nabrix::IsSubclassOf(given, p->klass);
    }
    if (!compatible)
        nabrix::RaiseNamed("System", "ArgumentException",
                           "method arguments are incompatible"); // the runtime's delegate-binding error
    return nabrix::DelegateCreate(delegateClass, target, method);
}

void VelmoEngine::Events::Detail::ThrowInvalidArgumentCount(int expected)
{
    const std::string message =
        "Passed argument 'args' is invalid size. Expected size is " + std::to_string(expected);
    nabrix::Throw<System::ArgumentException>(nabrix::StringNewUtf8(message.c_str()));
}

// ---------------------------------------------------------------- persistent calls

void ArgumentCache::Ctor() {}

void PersistentCall::Ctor()
{
    m_Arguments = nabrix::New<ArgumentCache>();
    m_CallState = VelmoEventCallState::RuntimeOnly;
}

bool PersistentCall::IsValid()
{
    return EngineObject::op_Implicit(m_Target) && !System::String::IsNullOrEmpty(m_MethodName);
}

nabrix::Ref<BaseInvokableCall> PersistentCall::GetRuntimeCall(VelmoEventBase* theEvent)
{
    if (m_CallState == VelmoEventCallState::Off || theEvent == nullptr)
        return nullptr;
    void* method = theEvent->FindMethod(this);
    if (method == nullptr)
        return nullptr;
    System::Object* target = reinterpret_cast<System::Object*>(m_Target.Get());
    switch (m_Mode)
    {
    case PersistentListenerMode::EventDefined:
        return nabrix::CallVirtual<&VelmoEventBase::GetDelegate>(theEvent, target, method);
    case PersistentListenerMode::Void:
        return nabrix::New<InvokableCall>(target, method);
    case PersistentListenerMode::Object:
        return GetObjectCall(m_Target, method, m_Arguments);
    case PersistentListenerMode::Int:
        return nabrix::New<VelmoEngine::Events::CachedInvokableCall<int32_t>>(m_Target.Get(), method,
                                                                              m_Arguments->m_IntArgument);
    case PersistentListenerMode::Float:
        return nabrix::New<VelmoEngine::Events::CachedInvokableCall<float>>(m_Target.Get(), method,
                                                                            m_Arguments->m_FloatArgument);
    case PersistentListenerMode::String:
        return nabrix::New<VelmoEngine::Events::CachedInvokableCall<System::String*>>(
            m_Target.Get(), method, m_Arguments->m_StringArgument.Get());
    case PersistentListenerMode::Bool:
        return nabrix::New<VelmoEngine::Events::CachedInvokableCall<bool>>(m_Target.Get(), method,
                                                                           m_Arguments->m_BoolArgument);
    }
    return nullptr;
}

nabrix::Ref<BaseInvokableCall> PersistentCall::GetObjectCall(EngineObject* target, void* method,
                                                             ArgumentCache* arguments)
{
    nabrix::Class* type = ObjectArgumentClass(arguments);
    EngineObject* argument = arguments->m_ObjectArgument;
    // A stored object of another class is passed as null.
    if (EngineObject::op_Implicit(argument) && !nabrix::IsSubclassOf(argument->klass, type))
        argument = nullptr;
    return NewSharedCachedCall(target, static_cast<const nabrix::Method*>(method), argument, type);
}

void PersistentCallGroup::Ctor()
{
    m_Calls = nabrix::New<List<PersistentCall*>>();
}

void PersistentCallGroup::Initialize(InvokableCallList* invokableList, VelmoEventBase* velmoEventBase)
{
    List<PersistentCall*>* calls = m_Calls;
    for (int32_t i = 0; i < nabrix::Checked(calls)->get_Count(); ++i)
    {
        PersistentCall* call = nabrix::Checked(calls->get_Item(i));
        if (!call->IsValid())
            continue;
        if (BaseInvokableCall* entry = call->GetRuntimeCall(velmoEventBase))
            invokableList->AddPersistentInvokableCall(entry);
    }
}

// ---------------------------------------------------------------- callable entries

namespace
{
[[noreturn]] void ThrowArgumentNull(const char* parameter)
{
    auto* e = static_cast<System::ArgumentNullException*>(
        nabrix::ObjectNew(System::ArgumentNullException::StaticClass()));
    e->System::ArgumentException::Ctor(nabrix::StringNewUtf8("Value cannot be null."),
                                       nabrix::StringNewUtf8(parameter));
    nabrix::Raise(e);
}
} // namespace

void BaseInvokableCall::Ctor(System::Object* target, void* function)
{
    if (target == nullptr)
        ThrowArgumentNull("target");
    if (function == nullptr)
        ThrowArgumentNull("function");
}

void BaseInvokableCall::Invoke(ObjectArray* args)
{
    nabrix::CallVirtual<&BaseInvokableCall::Invoke>(this, args);
}

bool BaseInvokableCall::Find(System::Object* targetObj, void* method)
{
    return nabrix::CallVirtual<&BaseInvokableCall::Find>(this, targetObj, method);
}

bool BaseInvokableCall::AllowInvoke(System::Delegate* d)
{
    nabrix::Checked(d);
    return d->Method()->IsStatic() || d->m_target != nullptr;
}

void BaseInvokableCall::ThrowWrongArgumentType(System::Object* arg, nabrix::Class* expected)
{
    ObjectArray* items = ObjectArray::New(2);
    items->Items()[0] = nabrix::GetSystemType(arg->klass);
    items->Items()[1] = nabrix::GetSystemType(expected);
    System::String* message = VelmoEngine::VelmoString::Format(
        nabrix::StringNewUtf8("Passed argument 'args[0]' is of the wrong type. Type:{0} Expected:{1}"),
        items);
    nabrix::Throw<System::ArgumentException>(message);
}

void VelmoAction::Invoke()
{
    nabrix::DelegateInvoke<void>(this);
}

nabrix::Ref<System::IAsyncResult> VelmoAction::BeginInvoke(System::AsyncCallback* callback,
                                                           System::Object* object)
{
    return nabrix::DelegateBeginInvoke(this, callback, object);
}

void VelmoAction::EndInvoke(System::IAsyncResult* result)
{
    nabrix::DelegateEndInvoke(this, result);
}

void InvokableCall::Ctor(System::Object* target, void* theFunction)
{
    BaseInvokableCall::Ctor(target, theFunction);
    System::Delegate* added = Reflection::CreateDelegate(VelmoAction::StaticClass(), {}, target,
                                                         static_cast<const nabrix::Method*>(theFunction));
    Delegate = static_cast<VelmoAction*>(System::Delegate::Combine(Delegate, added));
}

void InvokableCall::Ctor(VelmoAction* action)
{
    BaseInvokableCall::Ctor();
    Delegate = static_cast<VelmoAction*>(System::Delegate::Combine(Delegate, action));
}

void InvokableCall::Invoke(ObjectArray*)
{
    if (AllowInvoke(Delegate))
        Delegate->Invoke();
}

bool InvokableCall::Find(System::Object* targetObj, void* method)
{
    return Delegate->m_target == targetObj && Delegate->method == method;
}

// ---------------------------------------------------------------- the listener store

void InvokableCallList::Ctor()
{
    m_PersistentCalls = nabrix::New<List<BaseInvokableCall*>>();
    m_RuntimeCalls = nabrix::New<List<BaseInvokableCall*>>();
    m_ExecutingCalls = nabrix::New<List<BaseInvokableCall*>>();
}

void InvokableCallList::AddPersistentInvokableCall(BaseInvokableCall* call)
{
    m_PersistentCalls->Add(call);
}

void InvokableCallList::AddListener(BaseInvokableCall* call)
{
    m_RuntimeCalls->Add(call);
}

void InvokableCallList::RemoveListener(System::Object* targetObj, void* method)
{
    List<BaseInvokableCall*>* runtime = m_RuntimeCalls;
    auto* toRemove = nabrix::New<List<BaseInvokableCall*>>();
    for (int32_t i = 0; i < runtime->get_Count(); ++i)
    {
        BaseInvokableCall* call = runtime->get_Item(i);
        if (nabrix::Checked(call)->Find(targetObj, method))
            toRemove->Add(call);
    }
    for (int32_t i = runtime->get_Count() - 1; i >= 0; --i)
        if (toRemove->Contains(runtime->get_Item(i)))
            runtime->RemoveAt(i);
}

void InvokableCallList::ClearPersistent()
{
    m_PersistentCalls->Clear();
}

namespace
{
// Takes an invocation's snapshot off the executing list when the invocation
// ends, also when a listener throws: the next invocation starts clean, and a
// nested invocation of the same event (started by a listener) leaves the
// outer one's snapshot as it was.
class ExecutingRange
{
public:
    ExecutingRange(List<BaseInvokableCall*>* executing) : m_Executing(executing), m_Start(executing->_size) {}
    ~ExecutingRange()
    {
        BaseInvokableCall** items = m_Executing->_items->Items();
        while (m_Executing->_size > m_Start)
            items[--m_Executing->_size] = nullptr;
        ++m_Executing->_version;
    }
    ExecutingRange(const ExecutingRange&) = delete;
    ExecutingRange& operator=(const ExecutingRange&) = delete;
    int32_t Start() const { return m_Start; }

private:
    List<BaseInvokableCall*>* m_Executing;
    int32_t m_Start;
};

void AppendAll(List<BaseInvokableCall*>* to, List<BaseInvokableCall*>* from)
{
    for (int32_t i = 0; i < from->get_Count(); ++i)
        to->Add(from->get_Item(i));
}
} // namespace

void InvokableCallList::Invoke(ObjectArray* parameters)
{
    List<BaseInvokableCall*>* executing = m_ExecutingCalls;
    ExecutingRange range(executing);
    AppendAll(executing, m_PersistentCalls);
    AppendAll(executing, m_RuntimeCalls);
    const int32_t end = executing->get_Count();
    for (int32_t i = range.Start(); i < end; ++i)
        nabrix::Checked(executing->get_Item(i))->Invoke(parameters);
}

// ---------------------------------------------------------------- events

void VelmoEventBase::Ctor()
{
    m_CallsDirty = true;
    m_Calls = nabrix::New<InvokableCallList>();
    m_PersistentCalls = nabrix::New<PersistentCallGroup>();
    m_TypeName = AssemblyQualifiedName(klass);
}

void VelmoEventBase::OnAfterDeserialize()
{
    DirtyPersistentCalls();
    m_TypeName = AssemblyQualifiedName(klass);
}

System::String* VelmoEventBase::ToString()
{
    char* name = nabrix::TypeGetName(&klass->byval);
    System::String* full = nabrix::StringNewUtf8(name != nullptr ? name : "");
    std::free(name);
    return System::String::Concat(
        System::String::Concat(System::Object::ToString(), nabrix::StringNewUtf8(" ")), full);
}

void VelmoEventBase::DirtyPersistentCalls()
{
    m_Calls->ClearPersistent();
    m_CallsDirty = true;
}

void VelmoEventBase::RebuildPersistentCallsIfNeeded()
{
    if (!m_CallsDirty)
        return;
    m_PersistentCalls->Initialize(m_Calls, this);
    m_CallsDirty = false;
}

void VelmoEventBase::AddCall(BaseInvokableCall* call)
{
    m_Calls->AddListener(call);
}

void VelmoEventBase::RemoveListener(System::Object* targetObj, void* method)
{
    m_Calls->RemoveListener(targetObj, method);
}

void VelmoEventBase::Invoke(ObjectArray* parameters)
{
    RebuildPersistentCallsIfNeeded();
    m_Calls->Invoke(parameters);
}

void* VelmoEventBase::FindMethod(PersistentCall* call)
{
    nabrix::Checked(call);
    nabrix::Class* argumentType = ObjectArgumentClass(call->m_Arguments);
    return FindMethod(call->m_MethodName, reinterpret_cast<System::Object*>(call->m_Target.Get()),
                      call->m_Mode, static_cast<System::Type*>(nabrix::GetSystemType(argumentType)));
}

void* VelmoEventBase::FindMethod(System::String* name, System::Object* listener, PersistentListenerMode mode,
                                 System::Type* argumentType)
{
    nabrix::Class* parameter = nullptr;
    switch (mode)
    {
    case PersistentListenerMode::EventDefined:
        return nabrix::CallVirtual<&VelmoEventBase::FindMethod_Impl>(this, name, listener);
    case PersistentListenerMode::Void:
        return GetValidMethodInfo(listener, name, TypeArray::New(0));
    case PersistentListenerMode::Object:
        parameter = argumentType != nullptr ? argumentType->Class() : EngineObjectClass();
        break;
    case PersistentListenerMode::Int:
        parameter = nabrix::ClassOfType<int32_t>();
        break;
    case PersistentListenerMode::Float:
        parameter = nabrix::ClassOfType<float>();
        break;
    case PersistentListenerMode::String:
        parameter = nabrix::ClassOfType<System::String*>();
        break;
    case PersistentListenerMode::Bool:
        parameter = nabrix::ClassOfType<bool>();
        break;
    default:
        return nullptr;
    }
    TypeArray* types = TypeArray::New(1);
    types->Items()[0] = static_cast<System::Type*>(nabrix::GetSystemType(parameter));
    return GetValidMethodInfo(listener, name, types);
}

void* VelmoEventBase::GetValidMethodInfo(System::Object* obj, System::String* functionName,
                                         TypeArray* argumentTypes)
{
    nabrix::Checked(obj);
    const std::string name = Utf8(nabrix::Checked(functionName));
    std::vector<nabrix::Class*> types;
    for (int32_t i = 0; i < nabrix::Checked(argumentTypes)->Length(); ++i)
        types.push_back(nabrix::Checked(argumentTypes->Items()[i])->Class());
    for (nabrix::Class* k = obj->klass; k != nullptr && k != nabrix::ObjectClass(); k = k->parent)
    {
        const nabrix::Method* method = SelectMethod(k, name, types);
        if (method == nullptr)
            continue;
        bool agree = true;
        for (size_t i = 0; agree && i < types.size(); ++i)
            agree = IsPrimitive(method->params[i]->klass) == IsPrimitive(types[i]);
        if (agree)
            return const_cast<nabrix::Method*>(method);
    }
    return nullptr;
}

void* VelmoEventBase::FindMethod_Impl(System::String* name, System::Object* targetObj)
{
    return nabrix::CallVirtual<&VelmoEventBase::FindMethod_Impl>(this, name, targetObj);
}

nabrix::Ref<BaseInvokableCall> VelmoEventBase::GetDelegate(System::Object* target, void* theFunction)
{
    return nabrix::CallVirtual<&VelmoEventBase::GetDelegate>(this, target, theFunction);
}

void VelmoEvent::Ctor()
{
    m_InvokeArray = ObjectArray::New(0);
    VelmoEventBase::Ctor();
}

void VelmoEvent::AddListener(VelmoAction* call)
{
    AddCall(nabrix::New<InvokableCall>(call));
}

void VelmoEvent::Invoke()
{
    VelmoEventBase::Invoke(m_InvokeArray);
}

void* VelmoEvent::FindMethod_Impl(System::String* name, System::Object* targetObj)
{
    return GetValidMethodInfo(targetObj, name, TypeArray::New(0));
}

nabrix::Ref<BaseInvokableCall> VelmoEvent::GetDelegate(System::Object* target, void* theFunction)
{
    return nabrix::New<InvokableCall>(target, theFunction);
}

// The instances the UI system's events and persistent listeners use, made
// when the engine's classes register.
NABRIX_GENERIC_INSTANCES(EventInstances)
{
    VelmoEngine::Events::VelmoEventOf<VelmoEngine::Color>::StaticClass();
    VelmoEngine::Events::VelmoEventOf<float>::StaticClass();
    VelmoEngine::Events::VelmoEventOf<VelmoEngine::Vector2>::StaticClass();
    VelmoEngine::Events::VelmoEventOf<bool>::StaticClass();
    VelmoEngine::Events::VelmoEventOf<System::String*>::StaticClass();
    VelmoEngine::Events::CachedInvokableCall<int32_t>::StaticClass();
    VelmoEngine::Events::CachedInvokableCall<float>::StaticClass();
    VelmoEngine::Events::CachedInvokableCall<bool>::StaticClass();
    VelmoEngine::Events::CachedInvokableCall<System::String*>::StaticClass();
    VelmoEngine::Events::CachedInvokableCall<System::Object*>::StaticClass();
    return VelmoEngine::Events::InvokableCallOf<int32_t>::StaticClass();
}
