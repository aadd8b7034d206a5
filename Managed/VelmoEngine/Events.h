#pragma once
// VelmoEngine.Events: events that script classes and UI controls hold as
// fields and that other code subscribes to. Persistent listeners are part of
// the serialized data (a target object, a method by name, a mode and maybe
// one stored argument) and are resolved by name on the first invocation;
// runtime listeners are delegates added from code. Invoking an event calls
// the persistent listeners, then the runtime ones, each in their order.
//
// A method record (System.Reflection.MethodInfo in the managed signatures)
// crosses as the runtime's method record, an IntPtr.
//
// Main thread only. An event may be invoked again from one of its own
// listeners, and a listener that throws leaves the event usable: the
// exception propagates out of Invoke and the rest of that invocation's
// listeners are not called.
#include "Platform/Nabrix/Corlib/AsyncResult.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
struct Object;

// The scripting API's serialization callbacks, called around the transfer of
// a script object's fields.
struct ISerializationCallbackReceiver : System::Object
{
    NABRIX_CLASS_BODY(ISerializationCallbackReceiver);
    void OnBeforeSerialize();
    void OnAfterDeserialize();
};
} // namespace VelmoEngine

namespace VelmoEngine::Events
{
enum class PersistentListenerMode : int32_t
{
    EventDefined = 0,
    Void = 1,
    Object = 2,
    Int = 3,
    Float = 4,
    String = 5,
    Bool = 6,
};

enum class VelmoEventCallState : int32_t
{
    Off = 0,
    EditorAndRuntime = 1,
    RuntimeOnly = 2,
};

struct VelmoEventBase;
struct InvokableCallList;
struct BaseInvokableCall;

// The one stored argument of a persistent call.
struct ArgumentCache : System::Object
{
    NABRIX_CLASS_BODY(ArgumentCache);
    nabrix::Ref<VelmoEngine::Object> m_ObjectArgument;
    // Assembly-qualified name of the parameter type for mode Object.
    nabrix::Ref<System::String> m_ObjectArgumentAssemblyTypeName;
    int32_t m_IntArgument;
    float m_FloatArgument;
    nabrix::Ref<System::String> m_StringArgument;
    bool m_BoolArgument;

    // Null, 0, 0.0, null and false.
    void Ctor();
    nabrix::Ref<VelmoEngine::Object> get_velmoObjectArgument() { return m_ObjectArgument; }
    nabrix::Ref<System::String> get_velmoObjectArgumentAssemblyTypeName()
    {
        return m_ObjectArgumentAssemblyTypeName;
    }
    int32_t get_intArgument() { return m_IntArgument; }
    float get_floatArgument() { return m_FloatArgument; }
    nabrix::Ref<System::String> get_stringArgument() { return m_StringArgument; }
    bool get_boolArgument() { return m_BoolArgument; }
};

// One persistent listener.
struct PersistentCall : System::Object
{
    NABRIX_CLASS_BODY(PersistentCall);
    nabrix::Ref<VelmoEngine::Object> m_Target;
    nabrix::Ref<System::String> m_MethodName;
    PersistentListenerMode m_Mode;
    nabrix::Ref<ArgumentCache> m_Arguments;
    VelmoEventCallState m_CallState;

    // A fresh argument cache, call state RuntimeOnly.
    void Ctor();
    nabrix::Ref<VelmoEngine::Object> get_target() { return m_Target; }
    nabrix::Ref<System::String> get_methodName() { return m_MethodName; }
    PersistentListenerMode get_mode() { return m_Mode; }
    nabrix::Ref<ArgumentCache> get_arguments() { return m_Arguments; }
    // A live target and a method name.
    bool IsValid();
    // The callable entry, or null when none can be built.
    nabrix::Ref<BaseInvokableCall> GetRuntimeCall(VelmoEventBase* theEvent);
    static nabrix::Ref<BaseInvokableCall> GetObjectCall(VelmoEngine::Object* target, void* method,
                                                        ArgumentCache* arguments);
};

struct PersistentCallGroup : System::Object
{
    NABRIX_CLASS_BODY(PersistentCallGroup);
    nabrix::Ref<System::Collections::Generic::List<PersistentCall*>> m_Calls;

    void Ctor();
    // Appends the entries of the valid, resolvable calls in serialized order.
    void Initialize(InvokableCallList* invokableList, VelmoEventBase* velmoEventBase);
};

// The base of every callable entry.
struct BaseInvokableCall : System::Object
{
    NABRIX_CLASS_BODY(BaseInvokableCall);

    void Ctor() {}
    // ArgumentNullException for a null target ("target"), then for a null function ("function").
    void Ctor(System::Object* target, void* function);
    void Invoke(nabrix::ArrayOf<System::Object*>* args);
    bool Find(System::Object* targetObj, void* method);
    // A static method, or a target that is not a null reference (a destroyed
    // engine object passes).
    static bool AllowInvoke(System::Delegate* d);
    // Returns when arg is null or a T; otherwise ArgumentException.
    template <class T> static void ThrowOnInvalidArg(System::Object* arg);
    static void ThrowWrongArgumentType(System::Object* arg, nabrix::Class* expected);
};

// The delegate types of the listeners.
struct VelmoAction : System::MulticastDelegate
{
    NABRIX_CLASS_BODY(VelmoAction);
    void Invoke();
    // The call on a worker thread (the runtime's asynchronous delegate call).
    nabrix::Ref<System::IAsyncResult> BeginInvoke(System::AsyncCallback* callback, System::Object* object);
    void EndInvoke(System::IAsyncResult* result);
};

template <class... T> struct VelmoActionOf : System::MulticastDelegate
{
    static nabrix::Class* StaticClass();
    void Invoke(T... args) { nabrix::DelegateInvoke<void>(this, args...); }
    nabrix::Ref<System::IAsyncResult> BeginInvoke(T... args, System::AsyncCallback* callback,
                                                  System::Object* object)
    {
        return nabrix::DelegateBeginInvoke(this, callback, object, args...);
    }
    void EndInvoke(System::IAsyncResult* result) { nabrix::DelegateEndInvoke(this, result); }
    static inline nabrix::ClassSlot s_Slot{};
};

// A listener without arguments.
struct InvokableCall : BaseInvokableCall
{
    NABRIX_CLASS_BODY(InvokableCall);
    nabrix::Ref<VelmoAction> Delegate;

    void Ctor(System::Object* target, void* theFunction);
    void Ctor(VelmoAction* action);
    void Invoke(nabrix::ArrayOf<System::Object*>* args);
    bool Find(System::Object* targetObj, void* method);
};

// A listener with one to four typed arguments.
template <class... T> struct InvokableCallOf : BaseInvokableCall
{
    static nabrix::Class* StaticClass();
    nabrix::Ref<VelmoActionOf<T...>> Delegate;

    void Ctor(System::Object* target, void* theFunction);
    void Ctor(VelmoActionOf<T...>* action);
    void Invoke(nabrix::ArrayOf<System::Object*>* args);
    bool Find(System::Object* targetObj, void* method);
    static inline nabrix::ClassSlot s_Slot{};
};

// An entry that always calls its method with the stored argument.
template <class T> struct CachedInvokableCall : InvokableCallOf<T>
{
    static nabrix::Class* StaticClass();
    nabrix::Ref<nabrix::ArrayOf<System::Object*>> m_Arg1;

    void Ctor(VelmoEngine::Object* target, void* theFunction, T argument);
    void Invoke(nabrix::ArrayOf<System::Object*>* args);
    static inline nabrix::ClassSlot s_Slot{};
};

// The listener store of one event.
struct InvokableCallList : System::Object
{
    NABRIX_CLASS_BODY(InvokableCallList);
    nabrix::Ref<System::Collections::Generic::List<BaseInvokableCall*>> m_PersistentCalls;
    nabrix::Ref<System::Collections::Generic::List<BaseInvokableCall*>> m_RuntimeCalls;
    // The snapshots being walked: one range per invocation in progress.
    nabrix::Ref<System::Collections::Generic::List<BaseInvokableCall*>> m_ExecutingCalls;

    void Ctor();
    void AddPersistentInvokableCall(BaseInvokableCall* call);
    void AddListener(BaseInvokableCall* call);
    // Every runtime entry whose Find(targetObj, method) is true goes, in one pass.
    void RemoveListener(System::Object* targetObj, void* method);
    void ClearPersistent();
    void Invoke(nabrix::ArrayOf<System::Object*>* parameters);
};

struct VelmoEventBase : System::Object
{
    NABRIX_CLASS_BODY(VelmoEventBase);
    nabrix::Ref<InvokableCallList> m_Calls;
    nabrix::Ref<PersistentCallGroup> m_PersistentCalls;
    nabrix::Ref<System::String> m_TypeName;
    bool m_CallsDirty;

    void Ctor();
    void OnBeforeSerialize() {}
    void OnAfterDeserialize();
    System::String* ToString();
    void AddCall(BaseInvokableCall* call);
    void RemoveListener(System::Object* targetObj, void* method);
    void Invoke(nabrix::ArrayOf<System::Object*>* parameters);
    void* FindMethod(PersistentCall* call);
    void* FindMethod(System::String* name, System::Object* listener, PersistentListenerMode mode,
                     System::Type* argumentType);
    // The instance method `functionName` of obj's class or a base (System.Object
    // excluded) whose parameters take argumentTypes and agree with them on
    // being primitive; null when there is none.
    static void* GetValidMethodInfo(System::Object* obj, System::String* functionName,
                                    nabrix::ArrayOf<System::Type*>* argumentTypes);
    void* FindMethod_Impl(System::String* name, System::Object* targetObj);
    nabrix::Ref<BaseInvokableCall> GetDelegate(System::Object* target, void* theFunction);

private:
    void DirtyPersistentCalls();
    void RebuildPersistentCallsIfNeeded();
};

// An event without arguments.
struct VelmoEvent : VelmoEventBase
{
    NABRIX_CLASS_BODY(VelmoEvent);
    nabrix::Ref<nabrix::ArrayOf<System::Object*>> m_InvokeArray;

    void Ctor();
    void AddListener(VelmoAction* call);
    void Invoke();
    void* FindMethod_Impl(System::String* name, System::Object* targetObj);
    nabrix::Ref<BaseInvokableCall> GetDelegate(System::Object* target, void* theFunction);
};

// Events with one to four arguments. Only the one-argument form is used with
// runtime listeners; the larger forms serve persistent listeners.
template <class... T> struct VelmoEventOf : VelmoEventBase
{
    static nabrix::Class* StaticClass();
    nabrix::Ref<nabrix::ArrayOf<System::Object*>> m_InvokeArray;

    void Ctor();
    void AddListener(VelmoActionOf<T...>* call);
    void RemoveListener(VelmoActionOf<T...>* call);
    void Invoke(T... args);
    void* FindMethod_Impl(System::String* name, System::Object* targetObj);
    nabrix::Ref<BaseInvokableCall> GetDelegate(System::Object* target, void* theFunction);
    static inline nabrix::ClassSlot s_Slot{};
};

// The runtime's services the events rely on.
namespace Reflection
{
// The class an assembly-qualified name ("Ns.Name, Assembly, ...") names, or null.
nabrix::Class* FindClassByAssemblyQualifiedName(System::String* name);
// A delegate of delegateClass over target.method when the method returns
// nothing and takes parameterTypes (a reference parameter may be a base of the
// delegate's); otherwise ArgumentException.
nabrix::Ref<System::Delegate> CreateDelegate(nabrix::Class* delegateClass,
                                             const std::vector<nabrix::Class*>& parameterTypes,
                                             System::Object* target, const nabrix::Method* method);
} // namespace Reflection
} // namespace VelmoEngine::Events

NABRIX_DECLARE_ENUM(VelmoEngine::Events::PersistentListenerMode);
NABRIX_DECLARE_ENUM(VelmoEngine::Events::VelmoEventCallState);

#include "Managed/VelmoEngine/EventsGeneric.h"
