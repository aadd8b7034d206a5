/*
 * Builds runtime classes for typed delegates on demand, one for each C++ instantiation.
 * StaticClass() of a delegate template passes its own slot, its managed name, the getter of its
 * open definition and a function listing its type arguments to GenericDelegateClass, which puts
 * them in a descriptor and has EnsureClass deliver the class. Calls take a separate path: Invoke
 * forwards the delegate and its typed arguments to DelegateInvoke.
 */
#pragma once
// The generic delegates System.Predicate`1, System.Comparison`1 and System.Action`1.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace nabrix
{
Class* PredicateDefinitionClass();  // "Predicate`1"
Class* ComparisonDefinitionClass(); // "Comparison`1"
Class* ActionDefinitionClass();     // "Action`1"

// The static descriptor is created on the first call for a given Self, so name, definition and
// arguments count only then; later calls must pass the same values. The builder lambda captures
// nothing, which lets it convert to a plain function pointer.
template <class Self>
Class* GenericDelegateClass(ClassSlot& slot, const char* name, Class* (*definition)(),
                            void (*arguments)(std::vector<Type*>&))
{
    // The descriptor must outlive registration; one per instantiation.
    static const ClassDescriptor descriptor = {"mscorlib",
                                               "System",
                                               name,
                                               ClassKind::kReference,
                                               (int32_t)sizeof(Self),
                                               (int32_t)alignof(Self),
                                               &ClassOf<System::MulticastDelegate>::Get,
                                               [](Class* k)
                                               {
                                                   ClassBuilder<Self> b(k);
                                                   b.Flags(kTypeAttrSealed);
                                                   b.template Virtual<&Self::Invoke>("Invoke");
                                               },
                                               definition,
                                               arguments};
    return EnsureClass(slot, descriptor);
}
} // namespace nabrix

namespace System
{
template <class T> struct Predicate : MulticastDelegate
{
    static nabrix::Class* StaticClass()
    {
        return nabrix::GenericDelegateClass<Predicate>(s_Slot, "Predicate`1",
                                                       &nabrix::PredicateDefinitionClass, &Arguments);
    }
    bool Invoke(T obj) { return nabrix::DelegateInvoke<bool>(this, obj); }

private:
    static void Arguments(std::vector<nabrix::Type*>& out) { out.push_back(nabrix::TypeOf<T>()); }
    // Being a static member of a template, the slot is separate for each T: Predicate<int32_t> and
    // Predicate<bool> never share a class.
    static inline nabrix::ClassSlot s_Slot{};
};

template <class T> struct Comparison : MulticastDelegate
{
    static nabrix::Class* StaticClass()
    {
        return nabrix::GenericDelegateClass<Comparison>(s_Slot, "Comparison`1",
                                                        &nabrix::ComparisonDefinitionClass, &Arguments);
    }
    int32_t Invoke(T x, T y) { return nabrix::DelegateInvoke<int32_t>(this, x, y); }

private:
    // T is listed once although Invoke takes two parameters, because the list holds the type
    // arguments of Comparison`1, not the parameters of the call.
    static void Arguments(std::vector<nabrix::Type*>& out) { out.push_back(nabrix::TypeOf<T>()); }
    static inline nabrix::ClassSlot s_Slot{};
};
template <class T> struct Action1 : MulticastDelegate
{
    static nabrix::Class* StaticClass()
    {
        return nabrix::GenericDelegateClass<Action1>(s_Slot, "Action`1", &nabrix::ActionDefinitionClass,
                                                     &Arguments);
    }
    void Invoke(T obj) { nabrix::DelegateInvoke<void>(this, obj); }

private:
    static void Arguments(std::vector<nabrix::Type*>& out) { out.push_back(nabrix::TypeOf<T>()); }
    static inline nabrix::ClassSlot s_Slot{};
};
} // namespace System
