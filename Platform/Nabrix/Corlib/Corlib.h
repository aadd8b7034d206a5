#pragma once
// The core of the class library (mscorlib): value types, primitives, Type,
// Attribute, exceptions, collections interfaces and delegates.
#include "Platform/Nabrix/Metadata.h"

namespace System
{
struct ValueType : Object
{
    NABRIX_CLASS_BODY(ValueType);
    bool Equals(Object* other);
    int32_t GetHashCode();
};

struct Enum : ValueType
{
    NABRIX_CLASS_BODY(Enum);
};

struct Void
{
    NABRIX_CLASS_BODY(Void);
};

#define NABRIX_PRIMITIVE_(Name, CType)                                                                       \
    struct Name                                                                                              \
    {                                                                                                        \
        NABRIX_CLASS_BODY(Name);                                                                             \
        CType m_value;                                                                                       \
    }
NABRIX_PRIMITIVE_(Boolean, bool);
NABRIX_PRIMITIVE_(Char, char16_t);
NABRIX_PRIMITIVE_(SByte, int8_t);
NABRIX_PRIMITIVE_(Byte, uint8_t);
NABRIX_PRIMITIVE_(Int16, int16_t);
NABRIX_PRIMITIVE_(UInt16, uint16_t);
NABRIX_PRIMITIVE_(Int32, int32_t);
NABRIX_PRIMITIVE_(UInt32, uint32_t);
NABRIX_PRIMITIVE_(Int64, int64_t);
NABRIX_PRIMITIVE_(UInt64, uint64_t);
NABRIX_PRIMITIVE_(Single, float);
NABRIX_PRIMITIVE_(Double, double);
NABRIX_PRIMITIVE_(IntPtr, void*);
NABRIX_PRIMITIVE_(UIntPtr, void*);
#undef NABRIX_PRIMITIVE_

// System.Type: one immortal instance per class.
struct Type : Object
{
    NABRIX_CLASS_BODY(Type);
    void* _impl; // the class record

    nabrix::Class* Class() const { return static_cast<nabrix::Class*>(_impl); }
    String* get_Name();
    String* get_Namespace();
    String* get_FullName();
    String* ToString();
    bool IsSubclassOf(Type* other);
    bool IsAssignableFrom(Type* other);
    bool get_IsValueType();
    bool get_IsEnum();
    bool get_IsInterface();
    bool get_IsAbstract();
    Type* get_BaseType();
};

struct Attribute : Object
{
    NABRIX_CLASS_BODY(Attribute);
};

// What an attribute may be put on (flags).
enum class AttributeTargets : int32_t
{
    Assembly = 1,
    Module = 2,
    Class = 4,
    Struct = 8,
    Enum = 16,
    Constructor = 32,
    Method = 64,
    Property = 128,
    Field = 256,
    Event = 512,
    Interface = 1024,
    Parameter = 2048,
    Delegate = 4096,
    ReturnValue = 8192,
    GenericParameter = 16384,
    All = 32767,
};

// Where an attribute class may be used; an attribute class declares it with
// ClassBuilder::AttributeUsage.
struct AttributeUsageAttribute : Attribute
{
    NABRIX_CLASS_BODY(AttributeUsageAttribute);
    AttributeTargets m_attributeTarget;
    bool m_allowMultiple;
    bool m_inherited;

    void Ctor(AttributeTargets validOn)
    {
        m_attributeTarget = validOn;
        m_allowMultiple = false;
        m_inherited = true;
    }
    AttributeTargets get_ValidOn() { return m_attributeTarget; }
    bool get_AllowMultiple() { return m_allowMultiple; }
    void set_AllowMultiple(bool value) { m_allowMultiple = value; }
    bool get_Inherited() { return m_inherited; }
    void set_Inherited(bool value) { m_inherited = value; }
};

// Marks the last parameter of a method that takes any number of arguments.
struct ParamArrayAttribute : Attribute
{
    NABRIX_CLASS_BODY(ParamArrayAttribute);
    void Ctor() {}
};

// ---------------------------------------------------------------- exceptions

struct Exception : Object
{
    NABRIX_CLASS_BODY(Exception);
    nabrix::Ref<String> message;
    nabrix::Ref<Exception> innerException;
    nabrix::Ref<String> stackTrace;
    nabrix::Ref<String> source;
    int32_t hresult;

    void Ctor();
    void Ctor(String* message);
    void Ctor(String* message, Exception* inner);
    String* get_Message();
    Exception* get_InnerException() { return innerException; }
    String* get_StackTrace();
    int32_t get_HResult() { return hresult; }
    void set_HResult(int32_t value) { hresult = value; }
    String* ToString();
};

// The exceptions the runtime and the engine raise. Their parameterless
// constructors set .NET's default message.
#define NABRIX_EXCEPTION_(Name, Base)                                                                        \
    struct Name : Base                                                                                       \
    {                                                                                                        \
        NABRIX_CLASS_BODY(Name);                                                                             \
        void Ctor();                                                                                         \
        void Ctor(String* m) { Base::Ctor(m); }                                                              \
        void Ctor(String* m, Exception* inner) { Base::Ctor(m, inner); }                                     \
    }
NABRIX_EXCEPTION_(SystemException, Exception);
NABRIX_EXCEPTION_(ApplicationException, Exception);
NABRIX_EXCEPTION_(NullReferenceException, SystemException);
NABRIX_EXCEPTION_(IndexOutOfRangeException, SystemException);
NABRIX_EXCEPTION_(InvalidCastException, SystemException);
NABRIX_EXCEPTION_(InvalidOperationException, SystemException);
NABRIX_EXCEPTION_(NotSupportedException, SystemException);
NABRIX_EXCEPTION_(NotImplementedException, SystemException);
NABRIX_EXCEPTION_(ArithmeticException, SystemException);
NABRIX_EXCEPTION_(OverflowException, ArithmeticException);
NABRIX_EXCEPTION_(DivideByZeroException, ArithmeticException);
NABRIX_EXCEPTION_(FormatException, SystemException);
NABRIX_EXCEPTION_(OutOfMemoryException, SystemException);
NABRIX_EXCEPTION_(MemberAccessException, SystemException);
NABRIX_EXCEPTION_(MissingMemberException, MemberAccessException);
NABRIX_EXCEPTION_(MissingMethodException, MissingMemberException);
NABRIX_EXCEPTION_(TypeLoadException, SystemException);
NABRIX_EXCEPTION_(EntryPointNotFoundException, TypeLoadException);

struct ArgumentException : SystemException
{
    NABRIX_CLASS_BODY(ArgumentException);
    nabrix::Ref<String> paramName;
    void Ctor();
    void Ctor(String* m) { SystemException::Ctor(m); }
    void Ctor(String* m, String* param);
    void Ctor(String* m, Exception* inner) { SystemException::Ctor(m, inner); }
    String* get_ParamName() { return paramName; }
};
NABRIX_EXCEPTION_(ArgumentNullException, ArgumentException);
NABRIX_EXCEPTION_(ArgumentOutOfRangeException, ArgumentException);

namespace Security
{
NABRIX_EXCEPTION_(SecurityException, SystemException);
}
namespace Collections::Generic
{
NABRIX_EXCEPTION_(KeyNotFoundException, SystemException);
}
#undef NABRIX_EXCEPTION_

// ---------------------------------------------------------------- collections interfaces

namespace Collections
{
struct IEnumerator : Object
{
    NABRIX_CLASS_BODY(IEnumerator);
    bool MoveNext();
    Object* get_Current();
    void Reset();
};

struct IEnumerable : Object
{
    NABRIX_CLASS_BODY(IEnumerable);
    IEnumerator* GetEnumerator();
};
} // namespace Collections

struct IDisposable : Object
{
    NABRIX_CLASS_BODY(IDisposable);
    void Dispose();
};

// ---------------------------------------------------------------- delegates

struct Delegate : Object
{
    NABRIX_CLASS_BODY(Delegate);
    nabrix::Ref<Object> m_target;
    void* method; // the method record

    const nabrix::Method* Method() const { return static_cast<const nabrix::Method*>(method); }
    Object* get_Target() { return m_target; }
    bool Equals(Object* other);
    int32_t GetHashCode();
    static Delegate* Combine(Delegate* a, Delegate* b);
    static Delegate* Remove(Delegate* source, Delegate* value);
};

struct MulticastDelegate : Delegate
{
    NABRIX_CLASS_BODY(MulticastDelegate);
    nabrix::Ref<nabrix::ArrayOf<Delegate*>>
        delegates; // invocation list of a combined delegate; null for one target
};

struct Action : MulticastDelegate
{
    NABRIX_CLASS_BODY(Action);
    void Invoke();
};
} // namespace System

NABRIX_DECLARE_ENUM(System::AttributeTargets);

namespace nabrix
{
Class* ObjectClass();
Class* ValueTypeClass();
Class* EnumClass();
Class* ArrayClass();
Class* StringClass();

template <class T, class... A> [[noreturn]] void Throw(A&&... args)
{
    Raise(New<T>(std::forward<A>(args)...));
}

// A delegate of the given class for target.method (target null for a static
// method); ArgumentException when an instance method has no target.
System::Delegate* DelegateCreate(Class* delegateClass, Object* target, const Method* method);

// The method record described for F, describing its class first if needed;
// ArgumentException when F is not described (a delegate to it could not be
// called by name or shown in traces).
template <auto F> const Method* DescribedMethod()
{
    using Owner = typename FunctionTraits<decltype(F)>::Owner;
    if (MethodOf<F>::method == nullptr)
    {
        if constexpr (!std::is_void_v<Owner>)
            ClassOf<Owner>::Get();
    }
    if (MethodOf<F>::method == nullptr)
        RaiseNamed("System", "ArgumentException", "The method of the delegate is not described (b.Method).");
    return MethodOf<F>::method;
}

// A delegate of class D for a described method, as `new D(target.F)` makes it:
//   button->get_onClick()->AddListener(nabrix::MakeDelegate<VelmoAction, &Door::Open>(this));
// A static method (or free function) takes no target.
template <class D, auto F> D* MakeDelegate(typename FunctionTraits<decltype(F)>::Owner* target)
{
    static_assert(FunctionTraits<decltype(F)>::kInstance, "a static method's delegate takes no target");
    return static_cast<D*>(DelegateCreate(D::StaticClass(), target, DescribedMethod<F>()));
}
template <class D, auto F> D* MakeDelegate()
{
    static_assert(!FunctionTraits<decltype(F)>::kInstance, "an instance method's delegate needs its target");
    return static_cast<D*>(DelegateCreate(D::StaticClass(), nullptr, DescribedMethod<F>()));
}
// Calls every delegate of the invocation list through their invokers with the
// argument-pointer array; returns the last result. Exceptions propagate.
Object* DelegateDynamicInvoke(System::Delegate* d, void** args);

// Typed call of a delegate's invocation list, as compiled Invoke bodies make it.
template <class R, class... A> R DelegateInvoke(System::Delegate* d, A... args)
{
    if (d == nullptr)
        RaiseNullReference();
    auto callOne = [&](System::Delegate* one) -> R
    {
        const Method* m = one->Method();
        if (m->IsStatic())
            return reinterpret_cast<R (*)(A...)>(m->methodPointer)(args...);
        if (one->m_target == nullptr)
            RaiseNullReference();
        const Method* target =
            m->IsVirtual() ? GetVirtualMethod(one->m_target->klass, const_cast<Method*>(m)) : m;
        return reinterpret_cast<R (*)(void*, A...)>(target->methodPointer)(one->m_target, args...);
    };
    auto* list = static_cast<System::MulticastDelegate*>(d)->delegates.Get();
    if (list == nullptr || !IsSubclassOf(d->klass, System::MulticastDelegate::StaticClass()))
        return callOne(d);
    int32_t n = list->Length();
    for (int32_t i = 0; i + 1 < n; ++i)
        callOne(list->Items()[i]);
    return callOne(list->Items()[n - 1]);
}

// The value of an enum value at `value`, and its name ("" when it has none).
int64_t EnumValue(const Class* enumClass, const void* value);
const char* EnumName(const Class* enumClass, int64_t value);

// Custom attribute instances of a class, field or method (made once, kept alive).
void GetCustomAttributes(std::vector<AttributeSpec>& specs, std::vector<Object*>& out);
} // namespace nabrix
