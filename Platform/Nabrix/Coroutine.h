#pragma once
// Iterator methods: a C++20 coroutine whose result is a managed IEnumerator.
//
//   nabrix::Enumerator Enemy::Patrol(int32_t steps)
//   {
//       for (int32_t i = 0; i < steps; ++i)
//           co_yield i;            // boxed into Current
//       co_yield (Object*)nullptr; // yield null
//   }
//
// The coroutine frame is allocated on the collector's heap and is reachable
// from the enumerator object, so the references its locals hold stay alive as
// long as the enumerator does. The frame is destroyed (destructors of its
// locals run) by Dispose or by the enumerator's finalizer.
#include <coroutine>
#include <utility>

#include "Platform/Nabrix/Corlib/Corlib.h"

namespace nabrix
{
struct Iterator : System::Object
{
    NABRIX_CLASS_BODY(Iterator);
    void* frame; // coroutine frame (collector memory)
    Ref<Object> current;
    void* method;  // the iterator method's record (for stack traces), null when unknown
    int32_t state; // 0 suspended, 1 running, 2 finished

    bool MoveNext();
    Object* get_Current() { return current; }
    void Reset();
    void Dispose();
    void Finalize();
};

// The iterator method of klass (or its bases) that a C++ function name (bare,
// "Patrol", or a signature, "nabrix::Enumerator Game::Mover::Patrol(int32_t)")
// denotes; null when none.
const Method* FindIteratorMethod(Class* klass, const char* functionName);

class Enumerator
{
public:
    struct promise_type
    {
        Iterator* iterator = nullptr;
        Class* ownerClass = nullptr; // the object's class, for an instance iterator method

        promise_type() = default;
        // An instance iterator method gets its object first (a static one
        // its first parameter, which names no owner).
        template <class C, class... A> promise_type(C& self, A&...)
        {
            if constexpr (std::is_base_of_v<System::Object, std::remove_cvref_t<C>>)
                ownerClass = self.klass;
        }

        static void* operator new(size_t size) { return GCAlloc(size, true); }
        static void operator delete(void*) noexcept {}

        // The default argument is evaluated in the iterator method, so it
        // names that method: steps then run in a managed frame of it, and an
        // exception's stack trace names the script class and the method.
        // (__builtin_FUNCTION rather than std::source_location: clang 14,
        // which builds the fuzz targets, has no source_location with libstdc++.)
        Enumerator get_return_object(const char* function = __builtin_FUNCTION());
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // An exception leaves the coroutine finished and propagates out of MoveNext.
        void unhandled_exception() { throw; }

        template <class T> std::suspend_always yield_value(T&& value)
        {
            if constexpr (std::is_null_pointer_v<std::remove_cvref_t<T>>)
                iterator->current = nullptr;
            else
                iterator->current = BoxResult(std::forward<T>(value));
            return {};
        }
    };

    explicit Enumerator(Iterator* iterator) : m_Iterator(iterator) {}
    Iterator* Get() const { return m_Iterator; }
    operator System::Collections::IEnumerator*() const
    {
        return static_cast<System::Collections::IEnumerator*>(static_cast<System::Object*>(m_Iterator));
    }
    operator System::Object*() const { return m_Iterator; }

private:
    Iterator* m_Iterator;
};

template <> struct ClassOf<Enumerator>
{
    static Class* Get() { return System::Collections::IEnumerator::StaticClass(); }
};
} // namespace nabrix
