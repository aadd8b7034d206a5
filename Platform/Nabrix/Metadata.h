#pragma once
// Describing managed classes in C++. A class is described once, in one block:
//
//   // header
//   struct Enemy : System::Object
//   {
//       NABRIX_CLASS_BODY(Enemy);
//       int32_t hp;
//       void Hit(int32_t damage);
//   };
//   // source
//   NABRIX_DEFINE_CLASS(Enemy, System::Object, "Game", "Game", "Enemy")
//   {
//       b.Field<&Enemy::hp>("hp");
//       b.Method<&Enemy::Hit>("Hit");
//   }
//
// Field offsets come from the member pointer, field, parameter and return
// types from the C++ types. See docs/managed-code.md.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Platform/Nabrix/Runtime.h"

namespace nabrix
{
// ---------------------------------------------------------------- classes of C++ types

// ClassOf<T>::Get() is the managed class of a C++ type described with the
// macros below. Enums specialise it (NABRIX_DECLARE_ENUM).
template <class T> struct ClassOf
{
    static constexpr bool kPrimary = true; // specialisations (enums, Enumerator) lack it
    static Class* Get() { return T::StaticClass(); }
};

template <class T>
inline constexpr bool kIsManagedReference =
    std::is_pointer_v<T>&& std::is_base_of_v<System::Object, std::remove_cv_t<std::remove_pointer_t<T>>>;

// A managed reference, checked where C# checks it: reaching a member through a
// null Ref (`target->hp`, `target->Hit()`, `*target`) raises
// System.NullReferenceException instead of touching the null page, as an
// ahead-of-time compiler's null checks do. It is the size and layout of a
// plain pointer and converts to and from one, so comparing with null, passing
// it on and assigning work unchanged; a field, parameter or result described
// with the builder is the reference type T*. Reference fields are declared
// with it, the engine API's members return it
// (`GetComponent<Enemy>()->hp` raises on an object without an Enemy), and
// `auto enemy = go->GetComponent<Enemy>();` keeps it checked (`auto*` does
// not compile: a plain pointer local is unchecked). A plain pointer that may
// be null is checked with nabrix::Checked(p)->Member; one that is not still
// raises, from the null-page guard (NullPageGuard.cpp).
template <class T> class Ref
{
public:
    using Pointer = T*;

    Ref() = default;
    Ref(T* pointer) : m_Pointer(pointer) {}
    Ref(std::nullptr_t) : m_Pointer(nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U> other) : m_Pointer(other.Get())
    {
    }

    operator T*() const { return m_Pointer; }
    // static_cast<Derived*>(ref), as for the plain pointer.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    explicit operator U*() const
    {
        return static_cast<U*>(m_Pointer);
    }
    T* Get() const { return m_Pointer; }
    T* operator->() const
    {
        static_assert(std::is_base_of_v<System::Object, T>, "a Ref holds a managed reference");
        if (m_Pointer == nullptr)
            RaiseNullReference();
        return m_Pointer;
    }
    T& operator*() const { return *operator->(); }

private:
    // A local declared without a value starts as null, as a managed
    // reference does, so a branch that never assigns it reads null.
    T* m_Pointer = nullptr;
};

static_assert(sizeof(Ref<System::Object>) == sizeof(System::Object*) &&
                  std::is_trivially_copyable_v<Ref<System::Object>> &&
                  std::is_standard_layout_v<Ref<System::Object>>,
              "a Ref field is laid out and copied like the pointer it holds");

template <class T> inline constexpr bool kIsRef = false;
template <class T> inline constexpr bool kIsRef<Ref<T>> = true;

// What a member of the engine API returns for a C++ type: a checked Ref for a
// managed reference, the type itself for anything else.
template <class T>
using ApiResult = std::conditional_t<kIsManagedReference<T>, Ref<std::remove_pointer_t<T>>, T>;

// A checked use of a reference that may be null: `Checked(enemy)->Hit()`.
template <class T> T* Checked(T* pointer)
{
    if (pointer == nullptr)
        RaiseNullReference();
    return pointer;
}
template <class T> T* Checked(Ref<T> reference)
{
    return Checked(reference.Get());
}

// The managed class of a C++ value or reference type.
template <class T> Class* ClassOfType()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_void_v<U>)
        return PrimitiveClass(kTypeVoid);
    else if constexpr (std::is_same_v<U, bool>)
        return PrimitiveClass(kTypeBoolean);
    else if constexpr (std::is_same_v<U, char16_t>)
        return PrimitiveClass(kTypeChar);
    else if constexpr (std::is_same_v<U, int8_t>)
        return PrimitiveClass(kTypeI1);
    else if constexpr (std::is_same_v<U, uint8_t>)
        return PrimitiveClass(kTypeU1);
    else if constexpr (std::is_same_v<U, int16_t>)
        return PrimitiveClass(kTypeI2);
    else if constexpr (std::is_same_v<U, uint16_t>)
        return PrimitiveClass(kTypeU2);
    else if constexpr (std::is_same_v<U, int32_t>)
        return PrimitiveClass(kTypeI4);
    else if constexpr (std::is_same_v<U, uint32_t>)
        return PrimitiveClass(kTypeU4);
    else if constexpr (std::is_same_v<U, long> || std::is_same_v<U, long long>)
        return PrimitiveClass(kTypeI8);
    else if constexpr (std::is_same_v<U, unsigned long> || std::is_same_v<U, unsigned long long>)
        return PrimitiveClass(kTypeU8);
    else if constexpr (std::is_same_v<U, float>)
        return PrimitiveClass(kTypeR4);
    else if constexpr (std::is_same_v<U, double>)
        return PrimitiveClass(kTypeR8);
    else if constexpr (std::is_same_v<U, void*> || std::is_same_v<U, const void*>)
        return PrimitiveClass(kTypeI);
    else if constexpr (kIsManagedReference<U>)
        return ClassOf<std::remove_cv_t<std::remove_pointer_t<U>>>::Get();
    else if constexpr (kIsRef<U>)
        return ClassOfType<typename U::Pointer>();
    else
    {
        static_assert(std::is_class_v<U> || std::is_enum_v<U>, "type has no managed counterpart");
        return ClassOf<U>::Get();
    }
}

template <class T, class = void> struct HasStaticClass : std::false_type
{
};
template <class T> struct HasStaticClass<T, std::void_t<decltype(T::StaticClass())>> : std::true_type
{
};
// Enums and Enumerator map through a specialisation of ClassOf instead.
template <class T, class = void> struct HasPrimaryClassOf : std::false_type
{
};
template <class T> struct HasPrimaryClassOf<T, std::void_t<decltype(ClassOf<T>::kPrimary)>> : std::true_type
{
};

// Whether a C++ field, parameter or result type has a managed counterpart
// (the cases ClassOfType handles). The builders assert it where the member
// is named, so the compiler's message points at the offending member.
template <class T> constexpr bool HasManagedCounterpart()
{
    using U = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, char16_t> || std::is_same_v<U, int8_t> ||
                  std::is_same_v<U, uint8_t> || std::is_same_v<U, int16_t> || std::is_same_v<U, uint16_t> ||
                  std::is_same_v<U, int32_t> || std::is_same_v<U, uint32_t> || std::is_same_v<U, long> ||
                  std::is_same_v<U, long long> || std::is_same_v<U, unsigned long> ||
                  std::is_same_v<U, unsigned long long> || std::is_same_v<U, float> ||
                  std::is_same_v<U, double> || std::is_void_v<U> || std::is_same_v<U, void*> ||
                  std::is_same_v<U, const void*> || kIsManagedReference<U>)
        return true;
    else if constexpr (kIsRef<U>)
        return HasManagedCounterpart<typename U::Pointer>();
    else if constexpr (std::is_class_v<U> || std::is_enum_v<U>)
        return HasStaticClass<U>::value || !HasPrimaryClassOf<U>::value;
    else
        return false;
}

// The managed type of a C++ parameter, field or result type ("T&" is by reference).
template <class T> Type* TypeOf()
{
    if constexpr (std::is_reference_v<T>)
        return &ClassOfType<std::remove_reference_t<T>>()->thisArg;
    else
        return &ClassOfType<T>()->byval;
}

// ---------------------------------------------------------------- typed arrays

template <class T> struct ArrayOf : System::Array
{
    static Class* StaticClass() { return GetArrayClass(ClassOfType<T>()); }
    static ArrayOf* New(int32_t length) { return static_cast<ArrayOf*>(ArrayNew(ClassOfType<T>(), length)); }

    T* Items() { return static_cast<T*>(Data()); }
    const T* Items() const { return static_cast<const T*>(Data()); }
    // Checked access, as managed code indexes.
    T& operator[](int32_t index)
    {
        if ((uint32_t)index >= (uint32_t)Length())
            RaiseIndexOutOfRange();
        return Items()[index];
    }
};

// ---------------------------------------------------------------- function traits

template <class F> struct FunctionTraits;

template <class R, class... A> struct FunctionTraits<R (*)(A...)>
{
    using Result = R;
    using Owner = void;
    static constexpr bool kInstance = false;
    using Pointer = R (*)(A...);
    static constexpr bool kManaged = HasManagedCounterpart<R>() && (HasManagedCounterpart<A>() && ...);
    static void Types(std::vector<Type*>& out) { (out.push_back(TypeOf<A>()), ...); }
};

template <class R, class C, class... A> struct FunctionTraits<R (C::*)(A...)>
{
    using Result = R;
    using Owner = C;
    static constexpr bool kInstance = true;
    using Pointer = R (*)(void*, A...);
    static constexpr bool kManaged = HasManagedCounterpart<R>() && (HasManagedCounterpart<A>() && ...);
    static void Types(std::vector<Type*>& out) { (out.push_back(TypeOf<A>()), ...); }
};

template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...) const> : FunctionTraits<R (C::*)(A...)>
{
};

template <class P> inline P ArgumentFrom(void* slot)
{
    if constexpr (std::is_reference_v<P>)
        return *static_cast<std::remove_reference_t<P>*>(slot);
    else if constexpr (kIsManagedReference<P>)
        return static_cast<P>(static_cast<System::Object*>(slot));
    else if constexpr (kIsRef<P>) // a Ref parameter: a reference, passed as itself
        return P(static_cast<typename P::Pointer>(static_cast<System::Object*>(slot)));
    else if constexpr (std::is_same_v<P, void*> || std::is_same_v<P, const void*>)
        return slot; // native pointers pass as themselves, like references
    else
        return *static_cast<P*>(slot);
}

template <class R> inline Object* BoxResult(R&& value)
{
    using U = std::remove_cv_t<std::remove_reference_t<R>>;
    if constexpr (kIsManagedReference<U>)
        return value;
    else if constexpr (std::is_convertible_v<U, Object*>) // coroutine results and the like
        return static_cast<Object*>(value);
    else
    {
        U copy = value;
        // Narrower than a reference: it can only be a value type's bytes.
        if constexpr (sizeof(U) < sizeof(Object*))
            return BoxValueBytes(ClassOfType<U>(), &copy);
        else
            return Box(ClassOfType<U>(), &copy);
    }
}

// The uniform entry of an instance method: the object (or the value's address
// for value types) first.
template <auto F, class Sig = decltype(F)> struct Thunk;

template <auto F, class R, class C, class... A> struct Thunk<F, R (C::*)(A...)>
{
    static R Call(void* self, A... args) { return (static_cast<C*>(self)->*F)(static_cast<A>(args)...); }
};

template <auto F, class R, class C, class... A> struct Thunk<F, R (C::*)(A...) const>
{
    static R Call(void* self, A... args)
    {
        return (static_cast<const C*>(self)->*F)(static_cast<A>(args)...);
    }
};

void* InvokeSelf(const Method* method, Object* self); // null check, unboxing

template <auto F, class Sig = decltype(F)> struct InvokerOf;

template <auto F, class R, class... A> struct InvokerOf<F, R (*)(A...)>
{
    template <size_t... I> static Object* Call(void** args, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
        {
            F(ArgumentFrom<A>(args[I])...);
            return nullptr;
        }
        else
            return BoxResult(F(ArgumentFrom<A>(args[I])...));
    }
    static Object* Invoke(const Method*, Object*, void** args)
    {
        return Call(args, std::index_sequence_for<A...>());
    }
};

template <auto F, class R, class C, class... A> struct InvokerOf<F, R (C::*)(A...)>
{
    template <size_t... I> static Object* Call(void* self, void** args, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
        {
            Thunk<F>::Call(self, ArgumentFrom<A>(args[I])...);
            return nullptr;
        }
        else
            return BoxResult(Thunk<F>::Call(self, ArgumentFrom<A>(args[I])...));
    }
    static Object* Invoke(const Method* method, Object* self, void** args)
    {
        return Call(InvokeSelf(method, self), args, std::index_sequence_for<A...>());
    }
};

template <auto F, class R, class C, class... A>
struct InvokerOf<F, R (C::*)(A...) const> : InvokerOf<F, R (C::*)(A...)>
{
};

// The method record registered for a C++ function (null until its class is described).
template <auto F> struct MethodOf
{
    static inline Method* method = nullptr;
};

// ---------------------------------------------------------------- calls

// A virtual or interface call, as compiled code makes it: the most-derived
// implementation of the method described for F runs.
template <auto F, class... Args> decltype(auto) CallVirtual(System::Object* self, Args&&... args)
{
    using Traits = FunctionTraits<decltype(F)>;
    static_assert(Traits::kInstance, "virtual calls need an instance method");
    if (self == nullptr)
        RaiseNullReference();
    const Method* declared = MethodOf<F>::method;
    if (declared == nullptr)
    {
        ClassOf<typename Traits::Owner>::Get();
        declared = MethodOf<F>::method;
    }
    const Method* target = declared->slot >= 0 && !declared->klass->interfaceType &&
                                   (size_t)declared->slot < self->klass->vtable.size()
                               ? self->klass->vtable[declared->slot]
                               : GetVirtualMethod(self->klass, const_cast<Method*>(declared));
    if (target == nullptr || target->methodPointer == nullptr)
        RaiseNamed("System", "EntryPointNotFoundException", declared->name);
    auto fn = reinterpret_cast<typename Traits::Pointer>(target->methodPointer);
    // Only a value type's own methods take the unboxed value; one it inherits
    // from Object or ValueType takes the boxed object.
    return fn(target->klass->valueType ? Unbox(self) : self, std::forward<Args>(args)...);
}

// Allocates an instance and runs its C++ constructor function `Ctor`.
template <class T, class... Args> T* New(Args&&... args)
{
    T* obj = static_cast<T*>(ObjectNew(ClassOf<T>::Get()));
    obj->Ctor(std::forward<Args>(args)...);
    return obj;
}

// A checked cast (InvalidCastException when obj is not a T; null stays null).
template <class T> T* Cast(System::Object* obj)
{
    if (obj != nullptr && !IsSubclassOf(obj->klass, ClassOf<T>::Get()))
        RaiseInvalidCast();
    return static_cast<T*>(obj);
}

// `as`: null when obj is not a T.
template <class T> T* As(System::Object* obj)
{
    return obj != nullptr && IsSubclassOf(obj->klass, ClassOf<T>::Get()) ? static_cast<T*>(obj) : nullptr;
}

// ---------------------------------------------------------------- internal calls

// The cache word of a managed member that is implemented natively: resolved
// by the member's full name on the first call, kept for every later one.
template <class Signature> class InternalCall;

template <class R, class... A> class InternalCall<R(A...)>
{
public:
    explicit constexpr InternalCall(const char* fullName) : m_Name(fullName) {}
    R operator()(A... args)
    {
        const void* function = m_Function.load(std::memory_order_relaxed);
        if (function == nullptr)
        {
            function = ResolveInternalCall(m_Name);
            if (function == nullptr)
                RaiseNamed("System", "MissingMethodException", m_Name);
            m_Function.store(function, std::memory_order_relaxed);
        }
        return reinterpret_cast<R (*)(A...)>(const_cast<void*>(function))(args...);
    }

private:
    const char* m_Name;
    std::atomic<const void*> m_Function{nullptr};
};

// ---------------------------------------------------------------- describing classes

enum class ClassKind : uint8_t
{
    kReference,
    kValueType,
    kEnum,
    kInterface,
};

struct ClassDescriptor
{
    const char* assembly;
    const char* nameSpace;
    const char* name;
    ClassKind kind;
    int32_t size; // C++ size of the object (reference types) or value
    int32_t alignment;
    Class* (*parent)(); // null for System.Object and interfaces
    void (*describe)(Class*);
    Class* (*genericDefinition)(); // generic instances: the definition
    void (*genericArguments)(std::vector<Type*>&);
};

// Per-class storage of the record; constant-initialised so registration may
// happen during static initialisation in any order.
struct ClassSlot
{
    Class* klass;
    bool ready;
};

// Creates, describes and finishes the class on first use; thread-safe. While
// a class is being described, the describing thread gets the partial record
// (so a class may refer to itself).
Class* EnsureClass(ClassSlot& slot, const ClassDescriptor& descriptor);

// A class's accessor: creates, describes and registers the class on first
// call. Nothing registers a class during static initialisation: a library's
// classes are registered by its table (RegisterClassTable, generated from the
// library's objects at build time, see docs/architecture.md), a program's own
// classes (a test's or a tool's scripts) by the section of accessors the
// definition macros leave in the program (RegisterProgramClasses).
using ClassGetter = Class* (*)();
void RegisterClassTable(const ClassGetter* getters, size_t count);
// Registers every class a program's own sources define (none of a
// library's); runs once, from the runtime's start-up and the first lookup by
// name.
void RegisterProgramClasses();

// Reports a description error (a programming error) and aborts.
[[noreturn]] void DescriptionError(const Class* klass, const char* what, const char* name);

Method* NewMethod(Class* klass, const char* name, uint16_t flags);
void AddParameterAttribute(Method* method, int index, const AttributeSpec& attribute);
// System.AttributeUsageAttribute, and an instance's values.
Class* AttributeUsageClass();
void InitAttributeUsage(Object* attribute, int32_t targets, bool allowMultiple, bool inherited);
template <int32_t Targets, bool AllowMultiple, bool Inherited> void InitAttributeUsageOf(Object* attribute)
{
    InitAttributeUsage(attribute, Targets, AllowMultiple, Inherited);
}
void AddVirtual(Class* klass, Method* method, bool newSlot);
Field* NewField(Class* klass, const char* name, Type* type, uint16_t flags);

class FieldBuilder
{
public:
    explicit FieldBuilder(Field* field) : m_Field(field) {}
    template <class A> FieldBuilder& Attribute(void (*init)(Object*) = nullptr)
    {
        m_Field->attributes.push_back({ClassOf<A>::Get(), init});
        return *this;
    }
    Field* Get() const { return m_Field; }

private:
    Field* m_Field;
};

class MethodBuilder
{
public:
    explicit MethodBuilder(Method* method) : m_Method(method) {}
    template <class A> MethodBuilder& Attribute(void (*init)(Object*) = nullptr)
    {
        m_Method->attributes.push_back({ClassOf<A>::Get(), init});
        return *this;
    }
    // An attribute of the parameter at index (0 is the first parameter).
    template <class A> MethodBuilder& ParameterAttribute(int index, void (*init)(Object*) = nullptr)
    {
        AddParameterAttribute(m_Method, index, {ClassOf<A>::Get(), init});
        return *this;
    }
    // An uninstantiated generic method definition (never found by method searches).
    MethodBuilder& GenericDefinition()
    {
        m_Method->genericDefinition = true;
        return *this;
    }
    Method* Get() const { return m_Method; }

private:
    Method* m_Method;
};

template <class C> class ClassBuilder
{
public:
    explicit ClassBuilder(Class* klass) : m_Class(klass) {}
    Class* Get() const { return m_Class; }

    // An instance field: name once; offset and type from the member pointer.
    template <auto Member> FieldBuilder Field(const char* name, uint16_t flags = kFieldAttrPublic)
    {
        using Traits = MemberTraits<decltype(Member)>;
        static_assert(
            HasManagedCounterpart<typename Traits::Value>(),
            "the field named by Member above has no managed type: text is System::String*, an object "
            "a pointer to its managed class, a struct needs NABRIX_CLASS_BODY, an enum "
            "NABRIX_DECLARE_ENUM (docs/managed-code.md, compile errors)");
        nabrix::Field* f = NewField(m_Class, name, TypeOf<typename Traits::Value>(), flags);
        alignas(typename Traits::Owner) unsigned char storage[sizeof(typename Traits::Owner)];
        auto* probe = reinterpret_cast<typename Traits::Owner*>(storage);
        f->offset = (int32_t)(reinterpret_cast<unsigned char*>(&(probe->*Member)) - storage);
        if (m_Class->valueType)
            f->offset += kObjectHeaderSize;
        return FieldBuilder(f);
    }

    // A static field that lives in a C++ variable (the collector scans static data).
    template <class T>
    FieldBuilder StaticField(const char* name, T* address, uint16_t flags = kFieldAttrPublic)
    {
        nabrix::Field* f = NewField(m_Class, name, TypeOf<T>(), flags | kFieldAttrStatic);
        f->staticAddress = address;
        return FieldBuilder(f);
    }

    // A literal (const) field.
    template <class T> FieldBuilder Constant(const char* name, T value, uint16_t flags = kFieldAttrPublic)
    {
        nabrix::Field* f = NewField(m_Class, name, TypeOf<T>(), flags | kFieldAttrStatic | kFieldAttrLiteral);
        if constexpr (std::is_floating_point_v<T>)
            std::memcpy(&f->constant, &value, sizeof value); // the value's bits, as the literal stores them
        else
            f->constant = (int64_t)value;
        return FieldBuilder(f);
    }

    // A non-virtual method, instance or static, from a member or free function.
    template <auto F>
    MethodBuilder Method(const char* name, uint16_t flags = kMethodAttrPublic | kMethodAttrHideBySig)
    {
        return MethodBuilder(Make<F>(name, flags));
    }

    // A constructor: an instance member function, by convention named Ctor.
    template <auto F> MethodBuilder Constructor(uint16_t flags = kMethodAttrPublic)
    {
        return MethodBuilder(Make<F>(".ctor", flags | kMethodAttrHideBySig | kMethodAttrSpecialName |
                                                  kMethodAttrRTSpecialName));
    }

    // A virtual method that opens a new slot.
    template <auto F>
    MethodBuilder Virtual(const char* name, uint16_t flags = kMethodAttrPublic | kMethodAttrHideBySig)
    {
        nabrix::Method* m = Make<F>(name, flags | kMethodAttrVirtual | kMethodAttrNewSlot);
        AddVirtual(m_Class, m, true);
        return MethodBuilder(m);
    }

    // An override of a base class's virtual method of the same name and parameters.
    template <auto F>
    MethodBuilder Override(const char* name, uint16_t flags = kMethodAttrPublic | kMethodAttrHideBySig)
    {
        nabrix::Method* m = Make<F>(name, flags | kMethodAttrVirtual);
        AddVirtual(m_Class, m, false);
        return MethodBuilder(m);
    }

    // An abstract method of an abstract class or an interface. F is the C++
    // member whose body dispatches (CallVirtual<F>); it runs only if invoked
    // directly.
    template <auto F>
    MethodBuilder Abstract(const char* name, uint16_t flags = kMethodAttrPublic | kMethodAttrHideBySig)
    {
        nabrix::Method* m =
            Make<F>(name, flags | kMethodAttrVirtual | kMethodAttrAbstract | kMethodAttrNewSlot);
        AddVirtual(m_Class, m, true);
        return MethodBuilder(m);
    }

    // Finalize: overrides System.Object.Finalize; runs on the main thread.
    template <auto F> void Finalizer()
    {
        static_assert(std::is_same_v<decltype(F), void (C::*)()>, "a finalizer is void C::F()");
        nabrix::Method* m =
            Make<F>("Finalize", kMethodAttrFamily | kMethodAttrHideBySig | kMethodAttrVirtual);
        AddVirtual(m_Class, m, false);
        m_Class->finalizer = [](Object* obj) { (static_cast<C*>(obj)->*F)(); };
    }

    template <class I> void Implements() { m_Class->interfaces.push_back(ClassOf<I>::Get()); }

    template <class A> void Attribute(void (*init)(Object*) = nullptr)
    {
        m_Class->attributes.push_back({ClassOf<A>::Get(), init});
    }

    // An attribute class's usage (System.AttributeTargets bits); the class
    // then carries the matching System.AttributeUsageAttribute. Attributes put
    // where their usage does not allow stop start-up.
    template <int32_t Targets, bool AllowMultiple = false, bool Inherited = true> void AttributeUsage()
    {
        m_Class->usageDeclared = true;
        m_Class->usageTargets = Targets;
        m_Class->usageAllowMultiple = AllowMultiple;
        m_Class->usageInherited = Inherited;
        m_Class->attributes.push_back(
            {AttributeUsageClass(), &InitAttributeUsageOf<Targets, AllowMultiple, Inherited>});
    }

    void Flags(uint32_t flags) { m_Class->flags |= flags; }
    // The core library's own types set their element-type code.
    void SetTypeCode(uint8_t code)
    {
        m_Class->byval.code = code;
        m_Class->thisArg.code = code;
    }
    void ClassConstructor(void (*cctor)()) { m_Class->classConstructor = cctor; }
    // A named value of an enum.
    void Value(const char* name, int64_t value) { m_Class->enumValues.emplace_back(name, value); }

private:
    template <class M> struct MemberTraits;
    template <class V, class O> struct MemberTraits<V O::*>
    {
        using Value = V;
        using Owner = O;
    };

    template <auto F> nabrix::Method* Make(const char* name, uint16_t flags)
    {
        using Traits = FunctionTraits<decltype(F)>;
        static_assert(
            Traits::kManaged,
            "a parameter or the result of the method named by F above has no managed type: text is "
            "System::String* (not const char* or std::string), an object a pointer to its managed class "
            "(docs/managed-code.md, compile errors)");
        if constexpr (!Traits::kInstance)
            flags |= kMethodAttrStatic;
        nabrix::Method* m = NewMethod(m_Class, name, flags);
        m->returnType = TypeOf<typename Traits::Result>();
        Traits::Types(m->params);
        m->invoker = &InvokerOf<F>::Invoke;
        if constexpr (Traits::kInstance)
            m->methodPointer = reinterpret_cast<void*>(&Thunk<F>::Call);
        else
            m->methodPointer = reinterpret_cast<void*>(F);
        MethodOf<F>::method = m;
        return m;
    }

    Class* m_Class;
};

// ---------------------------------------------------------------- member count

namespace detail
{
// Converts to whatever member it initializes; only named in unevaluated code.
struct AnyMember
{
    template <class U> operator U() const;
};

template <class T, size_t... I> constexpr bool InitializableWith(std::index_sequence<I...>)
{
    return requires
    {
        T{((void)I, AnyMember{})...};
    };
}

// How many initializers T{...} takes: one per base class and one per member
// (an array member takes one per element).
template <class T, size_t N = 0> constexpr int32_t AggregateInitializerCount()
{
    if constexpr (InitializableWith<T>(std::make_index_sequence<N + 1>()))
        return AggregateInitializerCount<T, N + 1>();
    else
        return (int32_t)N;
}
} // namespace detail

// Members a class keeps out of its description on purpose, at its end: a
// string's characters follow its length inline and are no field. Specialised
// next to such a class's description.
template <class T> inline constexpr int32_t kUndescribedTrailingMembers = 0;

// Refuses a class whose description names fewer instance fields than its C++
// struct has members. Offsets cannot tell a member left out of the
// description from padding when it fits in the alignment gap before the next
// field (an int32 before a double), and such a member would silently drop out
// of serialization and of the collector's view; counting the members can.
void CheckDescribedMemberCount(Class* klass, int32_t initializers);

template <class T> void DescribeWith(Class* klass, void (*describe)(ClassBuilder<T>&))
{
    ClassBuilder<T> b(klass);
    describe(b);
    if constexpr (std::is_class_v<T>)
    {
        static_assert(std::is_aggregate_v<T>,
                      "a managed class is a plain struct: public data members, no constructors, no C++ "
                      "virtual functions (docs/managed-code.md)");
        CheckDescribedMemberCount(klass,
                                  detail::AggregateInitializerCount<T>() - kUndescribedTrailingMembers<T>);
    }
}
} // namespace nabrix

// ---------------------------------------------------------------- macros

#define NABRIX_CONCAT_(a, b) a##b
#define NABRIX_CONCAT(a, b) NABRIX_CONCAT_(a, b)

// A class a program defines in its own sources leaves its accessor in one
// section of the program, which RegisterProgramClasses walks: constant data,
// no code run before main. A library's sources (compiled with
// NABRIX_LIBRARY_CLASS_TABLE) leave none: their library's table registers
// them, and is what makes a program link them.
#ifdef NABRIX_LIBRARY_CLASS_TABLE
#define NABRIX_PROGRAM_CLASS_ENTRY_(Id, Getter)
#else
#define NABRIX_PROGRAM_CLASS_ENTRY_(Id, Getter)                                                              \
    [[gnu::used, gnu::retain, gnu::section("nabrix_program_classes")]] static const ::nabrix::ClassGetter    \
        NABRIX_CONCAT(nabrixProgramClass_, Id) = Getter;
#endif

// Generic instances a library makes when its classes register, before any
// code asks for them (at global scope; the body makes them and returns the
// last): the library's table, or the program's section, calls it.
#define NABRIX_GENERIC_INSTANCES(Name)                                                                       \
    namespace nabrix_generic_instances                                                                       \
    {                                                                                                        \
    ::nabrix::Class* Name();                                                                                 \
    }                                                                                                        \
    NABRIX_PROGRAM_CLASS_ENTRY_(__COUNTER__, &::nabrix_generic_instances::Name)                              \
    ::nabrix::Class* nabrix_generic_instances::Name()

// Inside a managed class or value type: its class accessor.
#define NABRIX_CLASS_BODY(T) static ::nabrix::Class* StaticClass()

#define NABRIX_DEFINE_ROOT_CLASS(T, Assembly, Namespace, Name)                                               \
    NABRIX_DEFINE_KIND_(T, nullptr, Assembly, Namespace, Name, ::nabrix::ClassKind::kReference)

// The helpers' names carry a number unique in the translation unit, so two
// definitions in files compiled together (unity builds) never clash.
#define NABRIX_DEFINE_KIND_(T, ParentGetter, Assembly, Namespace, Name, Kind)                                \
    NABRIX_DEFINE_KIND_ID_(__COUNTER__, T, ParentGetter, Assembly, Namespace, Name, Kind)
#define NABRIX_DEFINE_KIND_ID_(Id, T, ParentGetter, Assembly, Namespace, Name, Kind)                         \
    static void NABRIX_CONCAT(nabrixDescribe_, Id)(::nabrix::ClassBuilder<T> & b);                           \
    static ::nabrix::ClassSlot NABRIX_CONCAT(nabrixSlot_, Id);                                               \
    ::nabrix::Class* T::StaticClass()                                                                        \
    {                                                                                                        \
        static constexpr ::nabrix::ClassDescriptor descriptor = {                                            \
            Assembly,                                                                                        \
            Namespace,                                                                                       \
            Name,                                                                                            \
            Kind,                                                                                            \
            (int32_t)sizeof(T),                                                                              \
            (int32_t)alignof(T),                                                                             \
            ParentGetter,                                                                                    \
            [](::nabrix::Class* k) { ::nabrix::DescribeWith<T>(k, &NABRIX_CONCAT(nabrixDescribe_, Id)); },   \
            nullptr,                                                                                         \
            nullptr};                                                                                        \
        return ::nabrix::EnsureClass(NABRIX_CONCAT(nabrixSlot_, Id), descriptor);                            \
    }                                                                                                        \
    NABRIX_PROGRAM_CLASS_ENTRY_(Id, &T::StaticClass)                                                         \
    static void NABRIX_CONCAT(nabrixDescribe_, Id)([[maybe_unused]] ::nabrix::ClassBuilder<T> & b)

// A reference class deriving (in C++ and in managed code) from Parent.
#define NABRIX_DEFINE_CLASS(T, Parent, Assembly, Namespace, Name)                                            \
    static_assert(std::is_base_of_v<Parent, T>, "the C++ base must be the managed parent");                  \
    NABRIX_DEFINE_KIND_(T, &::nabrix::ClassOf<Parent>::Get, Assembly, Namespace, Name,                       \
                        ::nabrix::ClassKind::kReference)

// A value type: a plain C++ struct without the object header.
#define NABRIX_DEFINE_VALUETYPE(T, Assembly, Namespace, Name)                                                \
    NABRIX_DEFINE_KIND_(T, &::nabrix::ValueTypeClass, Assembly, Namespace, Name,                             \
                        ::nabrix::ClassKind::kValueType)

// An interface: a C++ struct deriving from System::Object whose members dispatch.
#define NABRIX_DEFINE_INTERFACE(T, Assembly, Namespace, Name)                                                \
    NABRIX_DEFINE_KIND_(T, nullptr, Assembly, Namespace, Name, ::nabrix::ClassKind::kInterface)

// Enums: NABRIX_DECLARE_ENUM(T) next to the C++ enum (namespace scope, outside
// any namespace), NABRIX_DEFINE_ENUM in one source file.
#define NABRIX_DECLARE_ENUM(T)                                                                               \
    template <> struct nabrix::ClassOf<T>                                                                    \
    {                                                                                                        \
        static ::nabrix::Class* Get();                                                                       \
    }

#define NABRIX_DEFINE_ENUM(T, Assembly, Namespace, Name)                                                     \
    NABRIX_DEFINE_ENUM_ID_(__COUNTER__, T, Assembly, Namespace, Name)
#define NABRIX_DEFINE_ENUM_ID_(Id, T, Assembly, Namespace, Name)                                             \
    static void NABRIX_CONCAT(nabrixDescribe_, Id)(::nabrix::ClassBuilder<T> & b);                           \
    static ::nabrix::ClassSlot NABRIX_CONCAT(nabrixSlot_, Id);                                               \
    ::nabrix::Class* nabrix::ClassOf<T>::Get()                                                               \
    {                                                                                                        \
        static constexpr ::nabrix::ClassDescriptor descriptor = {                                            \
            Assembly,                                                                                        \
            Namespace,                                                                                       \
            Name,                                                                                            \
            ::nabrix::ClassKind::kEnum,                                                                      \
            (int32_t)sizeof(T),                                                                              \
            (int32_t)alignof(T),                                                                             \
            &::nabrix::EnumUnderlyingGetter<std::underlying_type_t<T>>,                                      \
            [](::nabrix::Class* k) { ::nabrix::DescribeWith<T>(k, &NABRIX_CONCAT(nabrixDescribe_, Id)); },   \
            nullptr,                                                                                         \
            nullptr};                                                                                        \
        return ::nabrix::EnsureClass(NABRIX_CONCAT(nabrixSlot_, Id), descriptor);                            \
    }                                                                                                        \
    NABRIX_PROGRAM_CLASS_ENTRY_(Id, &::nabrix::ClassOf<T>::Get)                                              \
    static void NABRIX_CONCAT(nabrixDescribe_, Id)([[maybe_unused]] ::nabrix::ClassBuilder<T> & b)

namespace nabrix
{
Class* ValueTypeClass();
// For enums the "parent" getter names the underlying primitive; the class's
// parent is System.Enum.
template <class U> Class* EnumUnderlyingGetter()
{
    return ClassOfType<U>();
}
} // namespace nabrix
