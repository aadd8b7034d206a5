#pragma once
// VelmoEngine.UI.ObjectPool`1: recycles temporary objects (above all lists)
// so that the UI's per-frame work allocates nothing once the pool is warm.
// The pool is generic over a reference class with an argument-less
// constructor; C is that class and the managed type argument is C*.
// Main thread only.
#include "Managed/VelmoEngine/Events.h"
#include "Platform/Nabrix/Corlib/Stack.h"

namespace VelmoEngine::UI
{
namespace Detail
{
nabrix::Class* ObjectPoolDefinition(); // "ObjectPool`1"
// Debug.LogError of the pool's double-release message.
void LogDoubleRelease();
} // namespace Detail

template <class C> struct ObjectPool : System::Object
{
    using Action = VelmoEngine::Events::VelmoActionOf<C*>;

    nabrix::Ref<System::Collections::Generic::Stack<C*>> m_Stack;
    nabrix::Ref<Action> m_ActionOnGet;
    nabrix::Ref<Action> m_ActionOnRelease;
    int32_t countAll;

    static nabrix::Class* StaticClass();

    void Ctor(Action* actionOnGet, Action* actionOnRelease)
    {
        m_Stack = nabrix::New<System::Collections::Generic::Stack<C*>>();
        m_ActionOnGet = actionOnGet;
        m_ActionOnRelease = actionOnRelease;
    }
    int32_t get_countAll() { return countAll; }
    void set_countAll(int32_t value) { countAll = value; }
    int32_t get_countActive() { return countAll - get_countInactive(); }
    int32_t get_countInactive() { return m_Stack->get_Count(); }

    C* Get()
    {
        C* element;
        if (m_Stack->get_Count() == 0)
        {
            element = nabrix::New<C>();
            set_countAll(countAll + 1);
        }
        else
            element = m_Stack->Pop();
        if (m_ActionOnGet != nullptr)
            m_ActionOnGet->Invoke(element);
        return element;
    }

    // A release of the element on top of the stack is reported, and still
    // happens: only the top is looked at.
    void Release(C* element)
    {
        if (m_Stack->get_Count() > 0 && m_Stack->Peek() == element)
            Detail::LogDoubleRelease();
        if (m_ActionOnRelease != nullptr)
            m_ActionOnRelease->Invoke(element);
        m_Stack->Push(element);
    }

private:
    static void Describe(nabrix::Class* k)
    {
        nabrix::ClassBuilder<ObjectPool> b(k);
        b.Flags(nabrix::kTypeAttrSealed);
        b.template Field<&ObjectPool::m_Stack>("m_Stack",
                                               nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
        b.template Field<&ObjectPool::m_ActionOnGet>("m_ActionOnGet",
                                                     nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
        b.template Field<&ObjectPool::m_ActionOnRelease>("m_ActionOnRelease", nabrix::kFieldAttrPrivate |
                                                                                  nabrix::kFieldAttrInitOnly);
        b.template Field<&ObjectPool::countAll>("<countAll>k__BackingField", nabrix::kFieldAttrPrivate);
        b.template Constructor<&ObjectPool::Ctor>();
        b.template Method<&ObjectPool::get_countAll>("get_countAll");
        b.template Method<&ObjectPool::set_countAll>("set_countAll", nabrix::kMethodAttrPrivate);
        b.template Method<&ObjectPool::get_countActive>("get_countActive");
        b.template Method<&ObjectPool::get_countInactive>("get_countInactive");
        b.template Method<&ObjectPool::Get>("Get");
        b.template Method<&ObjectPool::Release>("Release");
    }
    static void Arguments(std::vector<nabrix::Type*>& out) { out.push_back(nabrix::TypeOf<C*>()); }
    static inline nabrix::ClassSlot s_Slot{};
};

template <class C> nabrix::Class* ObjectPool<C>::StaticClass()
{
    static constexpr nabrix::ClassDescriptor descriptor = {"VelmoEngine.UI",
                                                           "VelmoEngine.UI",
                                                           "ObjectPool`1",
                                                           nabrix::ClassKind::kReference,
                                                           (int32_t)sizeof(ObjectPool),
                                                           (int32_t)alignof(ObjectPool),
                                                           &nabrix::ObjectClass,
                                                           &ObjectPool::Describe,
                                                           &Detail::ObjectPoolDefinition,
                                                           &ObjectPool::Arguments};
    return nabrix::EnsureClass(s_Slot, descriptor);
}
} // namespace VelmoEngine::UI
