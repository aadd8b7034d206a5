// How a script behaviour is called from outside its own life cycle: the
// object model's registered messages, calls of a method by name with at most
// one argument (SendMessage, coroutines started by name) and the message
// interest a script declares by its methods.
#include "Runtime/Scripting/ScriptCalls.h"

#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ManagedCollisionRecords.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptionLogging.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Stays null until SetManagedCollision2DFactory is called; while it is null, HandleMessage passes
// null to a script's 2D collision handler.
ManagedCollision2DFactory g_ManagedCollision2DFactory = nullptr;
// The method of a registered message in the cache table.
int MessageEntry(int messageID)
{
    // Message entries follow the fixed method entries of the cache table: with 21 fixed entries,
    // message 3 is entry 24. The id must not be negative, since -1 would give 20, which is a fixed
    // method's entry. Callers therefore test the id first.
    return kScriptMethodIndexCount + messageID;
}

bool HasMessageMethod(const ScriptBehaviour& behaviour, const ScriptMessageId& message)
{
    // The sign test comes first, so that a message without a valid number counts as not handled
    // instead of reading an unrelated entry of the table.
    return message.GetMessageID() >= 0 &&
           behaviour.GetMethod(MessageEntry(message.GetMessageID())) != nullptr;
}

ScriptingClassPtr IEnumeratorClass()
{
    // The class cached with the core managed types is preferred; the lookup by name serves when
    // that table or its entry is not filled.
    const CoreManagedTypes* common = GetCoreManagedTypes();
    if (common != nullptr && common->systemCollectionsIEnumerator != nullptr)
        return common->systemCollectionsIEnumerator;
    return ScriptingClassFromName("mscorlib.dll", "System.Collections", "IEnumerator");
}

bool IsNumericCode(int code)
{
    // Only these three codes are converted natively into one another. Other primitives, such as a
    // boolean, must match the parameter exactly or go through the managed InvokeMember.
    return code == nabrix::kTypeI4 || code == nabrix::kTypeR4 || code == nabrix::kTypeR8;
}

// The code must have passed IsNumericCode: whatever is neither I4 nor R4 is read as an eight-byte
// double. A double holds each int32 and float value exactly, so this step loses nothing; rounding
// can only come from the later cast to the parameter's type.
double NumericValue(int code, const void* value)
{
    switch (code)
    {
    case nabrix::kTypeI4:
        return *static_cast<const int32_t*>(value);
    case nabrix::kTypeR4:
        return *static_cast<const float*>(value);
    default:
        return *static_cast<const double*>(value);
    }
}

// The value a converted numeric argument needs while the call runs.
union NumericArgument
{
    // The members share one address, so the union's address can be passed whichever member was
    // written.
    int32_t i;
    float f;
    double d;
};
} // namespace

void SetManagedCollision2DFactory(ManagedCollision2DFactory factory)
{
    g_ManagedCollision2DFactory = factory;
}

ManagedCollision2DFactory GetManagedCollision2DFactory()
{
    return g_ManagedCollision2DFactory;
}

// ---- object-model messages ----

bool ScriptBehaviour::WillHandleMessage(int messageID)
{
    // Tests instance and method only. HandleMessage may still drop the message, for example when
    // the behaviour is disabled and the message carries kDontSendToDisabled.
    return GetInstance() != nullptr && messageID >= 0 && GetMethod(MessageEntry(messageID)) != nullptr;
}

void ScriptBehaviour::HandleMessage(int messageID, MessageData& data)
{
    // Taken before the call because the script may destroy this behaviour; afterwards the local
    // copy is what the check for a live instance uses.
    ScriptingObjectPtr instance = GetInstance();
    ScriptingMethodPtr method = messageID >= 0 ? GetMethod(MessageEntry(messageID)) : nullptr;
    MessageRegistry* registry = GetMessageRegistry();
    if (instance == nullptr || method == nullptr || registry == nullptr)
        return;
    // Being disabled does not stop messages in general, only those registered with
    // kDontSendToDisabled.
    if (!GetEnabled() && (registry->GetMessage(messageID).GetOptions() & kDontSendToDisabled) != 0)
        return;

    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.objectInstanceID = GetInstanceID();
    // A script may declare the handler without a parameter; the message's data is then ignored and
    // none of the conversions below run.
    if (ScriptingMethodGetParamCount(method) > 0)
    {
        switch (data.type)
        {
        case kMessageParameterNone:
            // The method expects an argument although the message carries none, so null fills the
            // place.
            invocation.AddObject(nullptr);
            break;
        case kMessageParameterInt:
            invocation.AddInt(data.GetData<int32_t>());
            break;
        case kMessageParameterBool:
            invocation.AddBoolean(data.data != 0);
            break;
        case kMessageParameterFloat:
            invocation.AddFloat(data.GetData<float>());
            break;
        case kMessageParameterManagedObject:
        {
            ScriptingObjectPtr value = static_cast<ScriptingObjectPtr>(data.scriptingObject);
            ScriptingClassPtr parameterClass =
                ScriptingTypeGetClassOrElementClass(ScriptingMethodGetParamType(method, 0));
            // Checked here because the argument is handed to the method as it is, without
            // conversion. Null fits, and an unknown parameter class skips the check.
            if (value != nullptr && parameterClass != nullptr &&
                !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(value), parameterClass))
            {
                ErrorStringObject(
                    FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                 ScriptingMethodGetName(method), ScriptingClassGetName(parameterClass),
                                 ScriptingClassGetName(ScriptingObjectGetClass(value)))
                        .c_str(),
                    GetInstanceID());
                return;
            }
            invocation.AddObject(value);
            break;
        }
        case kMessageParameterCollision2D:
            invocation.AddObject(GetManagedCollision2DFactory() != nullptr
                                     ? static_cast<ScriptingObjectPtr>(
                                           GetManagedCollision2DFactory()(data.GetData<const void*>()))
                                     : nullptr);
            break;
        case kMessageParameterCollision:
        {
            // Made by the physics module from its contact record; without it
            // the script gets null.
            IPhysics* physics = GetIPhysics();
            invocation.AddObject(physics != nullptr
                                     ? physics->ConvertCollisionForScript(data.GetData<CollisionReport*>())
                                     : nullptr);
            break;
        }
        default:
            // Any other message type is taken to carry a native Object pointer, which the script
            // receives as its managed wrapper.
            invocation.AddObject(GetOrCreateScriptingWrapper(data.GetData<Object*>()));
            break;
        }
    }
    ScriptingObjectPtr exception = nullptr;
    // From here on the behaviour may be gone. The condition below relies on the local instance and
    // the static IsInstanceAlive, and touches the object again only once that has succeeded.
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    // A handler that destroyed its own behaviour gets no coroutine.
    if (exception == nullptr && result != nullptr && IsInstanceAlive(instance))
        TryCreateCoroutineFromResult(method, result);
}

int ScriptBehaviour::GetMessageInterestMask()
{
    // Without an instance no method can be called, so no interest is declared.
    if (GetInstance() == nullptr)
        return 0;
    int mask = 0;
    // Enter and exit share one bit and are tested together, so that it is added at most once;
    // adding 2 for each would give 4, a different bit. A script with enter, exit and stay handlers
    // yields 2 + 1 = 3, and with OnAnimatorMove as well 0x43.
    if (HasMessageMethod(*this, kOnCollisionEnter) || HasMessageMethod(*this, kOnCollisionExit))
        mask += 2;
    if (HasMessageMethod(*this, kOnCollisionStay))
        mask += 1;
    if (HasMessageMethod(*this, kOnWillRenderObject))
        mask += 0x10;
    if (HasMessageMethod(*this, kOnAnimatorMove))
        mask += 0x40;
    if (HasMessageMethod(*this, kOnAnimatorIK))
        mask += 0x80;
    // The three 2D messages share a single bit, so the mask does not tell which of them the script
    // handles.
    if (HasMessageMethod(*this, kOnCollisionEnter2D) || HasMessageMethod(*this, kOnCollisionExit2D) ||
        HasMessageMethod(*this, kOnCollisionStay2D))
        mask += 0x100;
    return mask;
}

// ---- calls by name ----

ScriptingMethodPtr ScriptBehaviour::FindMethod(const char* name) const
{
    // Null also stands for a behaviour without an instance. Static methods are not found here,
    // unlike in CallMethodByName.
    if (GetInstance() == nullptr || name == nullptr)
        return nullptr;
    return FindScriptingMethodInClassHierarchy(GetScriptClass(), name, kScriptingMethodSearchInstanceOnly);
}

CoroutineRecord* ScriptBehaviour::CallMethodOrStartCoroutine(ScriptingMethodPtr method,
                                                             ScriptingObjectPtr argument)
{
    // Kept for use after the call, when the behaviour itself may no longer exist.
    ScriptingObjectPtr instance = GetInstance();
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeMethodWithArgument(method, argument, &exception);
    if (exception != nullptr)
    {
        // The id is read from the managed instance rather than from this object, since a method
        // can destroy its behaviour and then throw.
        LogScriptingException(exception, ScriptingObjectGetInstanceID(instance));
        return nullptr;
    }
    // A method that destroyed its own behaviour gets no coroutine.
    if (result == nullptr || !IsInstanceAlive(instance))
        return nullptr;
    // A null record does not mean that the method failed to run: it is also what a method with an
    // ordinary result gives.
    return TryCreateCoroutineFromResult(method, result);
}

CoroutineRecord* ScriptBehaviour::TryCreateCoroutineFromResult(ScriptingMethodPtr method,
                                                               ScriptingObjectPtr result)
{
    // The declared return type decides, not the class of the returned object. A method declared to
    // return object starts no coroutine even if it returns an enumerator, and neither does one
    // declared with a type derived from IEnumerator, because the classes are compared for
    // equality.
    ScriptingClassPtr returnClass = ScriptingTypeGetClassOrElementClass(ScriptingMethodGetReturnType(method));
    if (returnClass == nullptr || returnClass != IEnumeratorClass())
        return nullptr;
    return CreateCoroutine(result, method);
}

// Passes the argument directly when it fits the parameter or is a simple numeric conversion, and
// otherwise leaves the call to the managed InvokeMember. The exception goes to the caller
// unlogged, and a null result can mean a void method, a thrown exception or a call that was
// refused.
ScriptingObjectPtr ScriptBehaviour::InvokeMethodWithArgument(ScriptingMethodPtr method,
                                                             ScriptingObjectPtr argument,
                                                             ScriptingObjectPtr* exception)
{
    *exception = nullptr;
    ScriptingObjectPtr instance = GetInstance();
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.objectInstanceID = GetInstanceID();
    invocation.logException = false;

    const int parameterCount = ScriptingMethodGetParamCount(method);
    // An argument given to a parameterless method is dropped without an error.
    if (parameterCount == 0)
        return invocation.Invoke(exception);
    // Null means "no argument", so it cannot be passed as a value: a one-parameter method called
    // with null is refused with "no parameters but the function requires 1".
    if (argument == nullptr || parameterCount > 1)
    {
        const std::string call =
            argument == nullptr
                ? FormatString("Calling function %s with no parameters but the function requires %d.",
                               ScriptingMethodGetName(method), parameterCount)
                : FormatString("Calling function %s with 1 parameter but the function requires %d.",
                               ScriptingMethodGetName(method), parameterCount);
        const std::string message =
            FormatString("Failed to call function %s of class %s\n", ScriptingMethodGetName(method),
                         GetScriptClassName().c_str()) +
            call;
        ErrorStringObject(message.c_str(), GetInstanceID());
        return nullptr;
    }

    ScriptingTypePtr parameterType = ScriptingMethodGetParamType(method, 0);
    const int code = ScriptingTypeGetTypeCode(parameterType);
    ScriptingClassPtr parameterClass = ScriptingTypeGetClassOrElementClass(parameterType);
    ScriptingClassPtr argumentClass = ScriptingObjectGetClass(argument);
    // Every reference type, strings included, gets the class code here, which is why the string
    // case below tests for kTypeClass and then compares classes.
    const int argumentCode = ScriptingClassIsValueType(argumentClass)
                                 ? ScriptingTypeGetTypeCode(ScriptingClassGetType(argumentClass))
                                 : nabrix::kTypeClass;
    // Declared outside the branches because its address is added to the invocation and must stay
    // valid until Invoke has run.
    NumericArgument converted;
    bool passed = true;
    if (code >= nabrix::kTypeBoolean && code <= nabrix::kTypeR8)
    {
        if (argumentCode == code)
            invocation.AddStruct(nabrix::Unbox(argument));
        else if (IsNumericCode(code) && IsNumericCode(argumentCode))
        {
            // Goes through double in both directions: a boxed float 2.9 for an int parameter
            // becomes 2, and a boxed int 3 for a float parameter becomes 3.0f.
            const double value = NumericValue(argumentCode, nabrix::Unbox(argument));
            if (code == nabrix::kTypeI4)
                converted.i = (int32_t)value; // toward zero
            else if (code == nabrix::kTypeR4)
                converted.f = (float)value;
            else
                converted.d = value;
            invocation.AddStruct(&converted);
        }
        else
            passed = false;
    }
    else if (code == nabrix::kTypeString)
        passed =
            argumentCode == nabrix::kTypeClass && ScriptingClassIsSubclassOf(argumentClass, parameterClass);
    else if (code == nabrix::kTypeObject)
        passed = true;
    else if (code == nabrix::kTypeValueType)
    {
        // A struct must be of exactly the parameter's class, since its unboxed bytes are passed as
        // the parameter's value.
        passed = argumentClass == parameterClass;
        if (passed)
            invocation.AddStruct(nabrix::Unbox(argument));
    }
    else
        passed = parameterClass != nullptr && ScriptingClassIsSubclassOf(argumentClass, parameterClass);

    // The value branches above have already added their unboxed data. An empty list therefore
    // means that the argument goes as an object; for a parameter of type object, a boxed value
    // stays boxed.
    if (passed && invocation.Arguments().GetCount() == 0)
        invocation.AddObject(argument);
    if (passed)
        return invocation.Invoke(exception);

    // Let the runtime's reflection convert the argument.
    const CoreManagedTypes* common = GetCoreManagedTypes();
    ScriptingMethodPtr invokeMember = common != nullptr ? common->setupCoroutine_InvokeMember : nullptr;
    if (invokeMember == nullptr)
        invokeMember = FindScriptingMethod("VelmoEngine.dll", "VelmoEngine", "SetupCoroutine", "InvokeMember",
                                           kScriptingMethodSearchStaticOnly);
    ScriptingInvocation byReflection(invokeMember);
    byReflection.objectInstanceID = GetInstanceID();
    byReflection.logException = false;
    byReflection.AddObject(instance);
    byReflection.AddObject(
        reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew(ScriptingMethodGetName(method))));
    // The order is instance, method name, argument: the managed side finds the method again by its
    // name.
    byReflection.AddObject(argument);
    if (invokeMember == nullptr)
    {
        ErrorStringObject(FormatString("Failed to call function %s of class %s\n",
                                       ScriptingMethodGetName(method), GetScriptClassName().c_str())
                              .c_str(),
                          GetInstanceID());
        return nullptr;
    }
    return byReflection.Invoke(exception);
}

// ---- messages by name to a game object's scripts ----

bool SendMessageToScripts(Velmo::GameObject& gameObject, const char* methodName, ScriptingObjectPtr value)
{
    // An inactive game object receives nothing, but a disabled behaviour on an active one is still
    // called, as its enabled state is not tested here.
    if (!gameObject.IsActiveInHierarchy())
        return false;
    // Read before any script runs, because a receiver may destroy the game object and leave the
    // reference dangling.
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    bool called = false;
    // Receivers may change the component list: its length is read each time.
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kClassIDScriptBehaviour)
            continue;
        ScriptBehaviour* behaviour = ObjectCast<ScriptBehaviour>(gameObject.GetComponentAtIndex(i));
        // A component whose script has no instance is passed over, so the others still get the
        // message.
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        ScriptingMethodPtr method = behaviour->FindMethod(methodName);
        if (method == nullptr)
            continue;
        // The outcome is not examined: a receiver that throws, or whose parameters do not fit,
        // still counts as called and does not stop the loop.
        behaviour->CallMethodOrStartCoroutine(method, value);
        called = true;
        // Looks the object up by id and compares addresses only, without reading through the
        // reference. If it is gone, the loop must end before the next access to its component
        // list; the result is true because a method was found.
        if (Object::FindLoadedObject(gameObjectID) != &gameObject)
            return true;
    }
    return called;
}
