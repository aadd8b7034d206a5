#pragma once
// The generic event classes, included at the end of Events.h. Each
// instantiation describes itself on first use, as List`1 does. Value-type
// arguments travel boxed inside the argument arrays.
#include <utility>

namespace VelmoEngine::Events::Detail
{
inline constexpr const char* kVelmoActionNames[] = {"VelmoAction", "VelmoAction`1", "VelmoAction`2",
                                                    "VelmoAction`3", "VelmoAction`4"};
inline constexpr const char* kInvokableCallNames[] = {"InvokableCall", "InvokableCall`1", "InvokableCall`2",
                                                      "InvokableCall`3", "InvokableCall`4"};
inline constexpr const char* kVelmoEventNames[] = {"VelmoEvent", "VelmoEvent`1", "VelmoEvent`2",
                                                   "VelmoEvent`3", "VelmoEvent`4"};

// The open generic definitions (no type arguments), one per arity.
nabrix::Class* VelmoActionDefinition1();
nabrix::Class* VelmoActionDefinition2();
nabrix::Class* VelmoActionDefinition3();
nabrix::Class* VelmoActionDefinition4();
nabrix::Class* InvokableCallDefinition1();
nabrix::Class* InvokableCallDefinition2();
nabrix::Class* InvokableCallDefinition3();
nabrix::Class* InvokableCallDefinition4();
nabrix::Class* VelmoEventDefinition1();
nabrix::Class* VelmoEventDefinition2();
nabrix::Class* VelmoEventDefinition3();
nabrix::Class* VelmoEventDefinition4();
nabrix::Class* CachedInvokableCallDefinition();
inline constexpr nabrix::Class* (*kVelmoActionDefinitions[])() = {
    nullptr, &VelmoActionDefinition1, &VelmoActionDefinition2, &VelmoActionDefinition3,
    &VelmoActionDefinition4};
inline constexpr nabrix::Class* (*kInvokableCallDefinitions[])() = {
    nullptr, &InvokableCallDefinition1, &InvokableCallDefinition2, &InvokableCallDefinition3,
    &InvokableCallDefinition4};
inline constexpr nabrix::Class* (*kVelmoEventDefinitions[])() = {
    nullptr, &VelmoEventDefinition1, &VelmoEventDefinition2, &VelmoEventDefinition3, &VelmoEventDefinition4};

template <class... T> void Arguments(std::vector<nabrix::Type*>& out)
{
    (out.push_back(nabrix::TypeOf<T>()), ...);
}

template <class T> constexpr bool kIsValue = !nabrix::kIsManagedReference<T>;

// An element of an argument array as a T: references as they are, values
// unboxed (a null element raises NullReferenceException here, because the
// argument test lets null through).
template <class T> T ArgumentAs(System::Object* element)
{
    if constexpr (nabrix::kIsManagedReference<T>)
        return static_cast<T>(element);
    else
    {
        if (element == nullptr)
            nabrix::RaiseNullReference();
        return *static_cast<T*>(nabrix::Unbox(element));
    }
}

// ArgumentException "Passed argument 'args' is invalid size. Expected size is N".
[[noreturn]] void ThrowInvalidArgumentCount(int expected);

template <class... T> std::vector<nabrix::Class*> ParameterClasses()
{
    return {nabrix::ClassOfType<T>()...};
}
} // namespace VelmoEngine::Events::Detail

namespace VelmoEngine::Events
{
template <class T> void BaseInvokableCall::ThrowOnInvalidArg(System::Object* arg)
{
    nabrix::Class* expected = nabrix::ClassOfType<T>();
    if (arg != nullptr && !nabrix::IsSubclassOf(arg->klass, expected))
        ThrowWrongArgumentType(arg, expected);
}

// ---------------------------------------------------------------- VelmoAction<T...>

template <class... T> nabrix::Class* VelmoActionOf<T...>::StaticClass()
{
    static constexpr nabrix::ClassDescriptor descriptor = {
        "VelmoEngine",
        "VelmoEngine.Events",
        Detail::kVelmoActionNames[sizeof...(T)],
        nabrix::ClassKind::kReference,
        (int32_t)sizeof(VelmoActionOf),
        (int32_t)alignof(VelmoActionOf),
        &nabrix::ClassOf<System::MulticastDelegate>::Get,
        [](nabrix::Class* k)
        {
            nabrix::ClassBuilder<VelmoActionOf> b(k);
            b.Flags(nabrix::kTypeAttrSealed);
            b.template Virtual<&VelmoActionOf::Invoke>("Invoke");
            b.template Virtual<&VelmoActionOf::BeginInvoke>("BeginInvoke");
            b.template Virtual<&VelmoActionOf::EndInvoke>("EndInvoke");
        },
        Detail::kVelmoActionDefinitions[sizeof...(T)],
        &Detail::Arguments<T...>};
    return nabrix::EnsureClass(s_Slot, descriptor);
}

// ---------------------------------------------------------------- InvokableCall<T...>

template <class... T> nabrix::Class* InvokableCallOf<T...>::StaticClass()
{
    static constexpr nabrix::ClassDescriptor descriptor = {
        "VelmoEngine",
        "VelmoEngine.Events",
        Detail::kInvokableCallNames[sizeof...(T)],
        nabrix::ClassKind::kReference,
        (int32_t)sizeof(InvokableCallOf),
        (int32_t)alignof(InvokableCallOf),
        &nabrix::ClassOf<BaseInvokableCall>::Get,
        [](nabrix::Class* k)
        {
            nabrix::ClassBuilder<InvokableCallOf> b(k);
            b.template Field<&InvokableCallOf::Delegate>("Delegate", nabrix::kFieldAttrPrivate);
            b.template Constructor<static_cast<void (InvokableCallOf::*)(System::Object*, void*)>(
                &InvokableCallOf::Ctor)>();
            if constexpr (sizeof...(T) == 1)
                b.template Constructor<static_cast<void (InvokableCallOf::*)(VelmoActionOf<T...>*)>(
                    &InvokableCallOf::Ctor)>();
            b.template Override<&InvokableCallOf::Invoke>("Invoke");
            b.template Override<&InvokableCallOf::Find>("Find");
        },
        Detail::kInvokableCallDefinitions[sizeof...(T)],
        &Detail::Arguments<T...>};
    return nabrix::EnsureClass(s_Slot, descriptor);
}

template <class... T> void InvokableCallOf<T...>::Ctor(System::Object* target, void* theFunction)
{
    BaseInvokableCall::Ctor(target, theFunction);
    System::Delegate* added =
        Reflection::CreateDelegate(VelmoActionOf<T...>::StaticClass(), Detail::ParameterClasses<T...>(),
                                   target, static_cast<const nabrix::Method*>(theFunction));
    Delegate = static_cast<VelmoActionOf<T...>*>(System::Delegate::Combine(Delegate, added));
}

template <class... T> void InvokableCallOf<T...>::Ctor(VelmoActionOf<T...>* action)
{
    BaseInvokableCall::Ctor();
    Delegate = static_cast<VelmoActionOf<T...>*>(System::Delegate::Combine(Delegate, action));
}

template <class... T> void InvokableCallOf<T...>::Invoke(nabrix::ArrayOf<System::Object*>* args)
{
    if (args == nullptr)
        nabrix::RaiseNullReference();
    if (args->Length() != (int32_t)sizeof...(T))
        Detail::ThrowInvalidArgumentCount((int)sizeof...(T));
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (ThrowOnInvalidArg<T>(args->Items()[I]), ...);
        if (!AllowInvoke(Delegate))
            return;
        Delegate->Invoke(Detail::ArgumentAs<T>(args->Items()[I])...);
    }
    (std::index_sequence_for<T...>());
}

template <class... T> bool InvokableCallOf<T...>::Find(System::Object* targetObj, void* method)
{
    return Delegate->m_target == targetObj && Delegate->method == method;
}

// ---------------------------------------------------------------- CachedInvokableCall<T>

template <class T> nabrix::Class* CachedInvokableCall<T>::StaticClass()
{
    static constexpr nabrix::ClassDescriptor descriptor = {
        "VelmoEngine",
        "VelmoEngine.Events",
        "CachedInvokableCall`1",
        nabrix::ClassKind::kReference,
        (int32_t)sizeof(CachedInvokableCall),
        (int32_t)alignof(CachedInvokableCall),
        &nabrix::ClassOf<InvokableCallOf<T>>::Get,
        [](nabrix::Class* k)
        {
            nabrix::ClassBuilder<CachedInvokableCall> b(k);
            b.template Field<&CachedInvokableCall::m_Arg1>("m_Arg1", nabrix::kFieldAttrPrivate |
                                                                         nabrix::kFieldAttrInitOnly);
            b.template Constructor<&CachedInvokableCall::Ctor>();
            b.template Override<&CachedInvokableCall::Invoke>("Invoke");
        },
        &Detail::CachedInvokableCallDefinition,
        &Detail::Arguments<T>};
    return nabrix::EnsureClass(s_Slot, descriptor);
}

template <class T>
void CachedInvokableCall<T>::Ctor(VelmoEngine::Object* target, void* theFunction, T argument)
{
    m_Arg1 = nabrix::ArrayOf<System::Object*>::New(1);
    InvokableCallOf<T>::Ctor(reinterpret_cast<System::Object*>(target), theFunction);
    m_Arg1->Items()[0] = nabrix::BoxResult(argument);
}

template <class T> void CachedInvokableCall<T>::Invoke(nabrix::ArrayOf<System::Object*>*)
{
    InvokableCallOf<T>::Invoke(m_Arg1);
}

// ---------------------------------------------------------------- VelmoEvent<T...>

template <class... T> nabrix::Class* VelmoEventOf<T...>::StaticClass()
{
    static constexpr nabrix::ClassDescriptor descriptor = {
        "VelmoEngine",
        "VelmoEngine.Events",
        Detail::kVelmoEventNames[sizeof...(T)],
        nabrix::ClassKind::kReference,
        (int32_t)sizeof(VelmoEventOf),
        (int32_t)alignof(VelmoEventOf),
        &nabrix::ClassOf<VelmoEventBase>::Get,
        [](nabrix::Class* k)
        {
            nabrix::ClassBuilder<VelmoEventOf> b(k);
            b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSerializable);
            b.template Field<&VelmoEventOf::m_InvokeArray>("m_InvokeArray", nabrix::kFieldAttrPrivate |
                                                                                nabrix::kFieldAttrInitOnly);
            b.template Constructor<&VelmoEventOf::Ctor>(nabrix::kMethodAttrFamily);
            if constexpr (sizeof...(T) == 1)
            {
                b.template Method<&VelmoEventOf::AddListener>("AddListener");
                b.template Method<&VelmoEventOf::RemoveListener>("RemoveListener");
                b.template Method<&VelmoEventOf::Invoke>("Invoke");
            }
            b.template Override<&VelmoEventOf::FindMethod_Impl>(
                "FindMethod_Impl", nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
            b.template Override<&VelmoEventOf::GetDelegate>("GetDelegate", nabrix::kMethodAttrHideBySig);
        },
        Detail::kVelmoEventDefinitions[sizeof...(T)],
        &Detail::Arguments<T...>};
    return nabrix::EnsureClass(s_Slot, descriptor);
}

template <class... T> void VelmoEventOf<T...>::Ctor()
{
    m_InvokeArray = nabrix::ArrayOf<System::Object*>::New((int32_t)sizeof...(T));
    VelmoEventBase::Ctor();
}

template <class... T> void VelmoEventOf<T...>::AddListener(VelmoActionOf<T...>* call)
{
    AddCall(nabrix::New<InvokableCallOf<T...>>(call));
}

template <class... T> void VelmoEventOf<T...>::RemoveListener(VelmoActionOf<T...>* call)
{
    System::Delegate* d = nabrix::Checked(call);
    VelmoEventBase::RemoveListener(d->m_target, d->method);
}

template <class... T> void VelmoEventOf<T...>::Invoke(T... args)
{
    nabrix::ArrayOf<System::Object*>* array = m_InvokeArray;
    int32_t i = 0;
    ((array->Items()[i++] = nabrix::BoxResult(args)), ...);
    VelmoEventBase::Invoke(array);
}

template <class... T>
void* VelmoEventOf<T...>::FindMethod_Impl(System::String* name, System::Object* targetObj)
{
    auto* types = nabrix::ArrayOf<System::Type*>::New((int32_t)sizeof...(T));
    int32_t i = 0;
    ((types->Items()[i++] = static_cast<System::Type*>(nabrix::GetSystemType(nabrix::ClassOfType<T>()))),
     ...);
    return GetValidMethodInfo(targetObj, name, types);
}

template <class... T>
nabrix::Ref<BaseInvokableCall> VelmoEventOf<T...>::GetDelegate(System::Object* target, void* theFunction)
{
    return nabrix::New<InvokableCallOf<T...>>(target, theFunction);
}
} // namespace VelmoEngine::Events
