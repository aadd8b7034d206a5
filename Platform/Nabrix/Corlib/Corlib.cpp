// Descriptions and bodies of the core class library types.
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

using namespace System;
using nabrix::Class;

namespace
{
String* Str(const char* text)
{
    // The text must be UTF-8; class names from the metadata and the default exception messages
    // come through here.
    return nabrix::StringNewUtf8(text);
}

std::string FullName(const Class* k)
{
    // TypeGetName hands over a buffer that the caller frees, so the text is copied into s before
    // the free. A null name becomes an empty string, and free(nullptr) does nothing.
    char* name = nabrix::TypeGetName(&k->byval);
    std::string s = name ? name : "";
    free(name);
    return s;
}

std::u16string ToU16(const String* s)
{
    // The length is passed along, so zero characters inside the string are kept. Null gives an
    // empty text, which lets Concat take null on either side.
    return s ? std::u16string(s->chars, (size_t)s->length) : std::u16string();
}

String* FromU16(const std::u16string& s)
{
    return nabrix::StringNewUtf16(s.data(), (int32_t)s.size());
}
} // namespace

// ---------------------------------------------------------------- Object

NABRIX_DEFINE_ROOT_CLASS(Object, "mscorlib", "System", "Object")
{
    b.SetTypeCode(nabrix::kTypeObject);
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Constructor<&Object::Ctor>();
    // The slots opened here are the ones that ValueType, String, Type, Exception and Delegate
    // replace with Override further down, by the same method names.
    b.Virtual<&Object::ToString>("ToString");
    b.Virtual<&Object::Equals>("Equals");
    b.Virtual<&Object::GetHashCode>("GetHashCode");
    b.Virtual<&Object::Finalize>("Finalize", nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Method<&Object::GetType>("GetType");
    b.Method<&Object::MemberwiseClone>("MemberwiseClone", nabrix::kMethodAttrFamily);
    b.Method<&Object::ReferenceEquals>("ReferenceEquals");
}

String* Object::ToString()
{
    // The numbers', booleans', characters' and enums' own ToString overrides:
    // a boxed value prints its value, as .NET's general ("G") format does.
    uint8_t code = klass->byval.code;
    // The range test keeps other codes away from PrimitiveClass; the comparison then accepts the
    // primitive's own class and no other value type that carries the same code. Enums are let
    // through by enumType whatever their code. A boxed Int32 of 42 prints "42", a plain struct its
    // full type name.
    bool number = klass->valueType && code >= nabrix::kTypeBoolean && code <= nabrix::kTypeR8 &&
                  klass == nabrix::PrimitiveClass(static_cast<nabrix::TypeCode>(code));
    if (klass->enumType || number)
    {
        std::u16string text;
        nabrix::AppendFormattedObject(this, u"", text);
        return nabrix::StringNewUtf16(text.data(), (int32_t)text.size());
    }
    return Str(FullName(klass).c_str());
}

bool Object::Equals(Object* other)
{
    return this == other;
}

int32_t Object::GetHashCode()
{
    // Objects never move: the address is a stable identity.
    uintptr_t a = reinterpret_cast<uintptr_t>(this) >> 3;
    // Folds the upper half into the lower so that both count in the 32-bit result. For the address
    // 0x7F0000001000, a is 0xFE000000200, and 0x200 ^ 0xFE0 gives 0xDE0.
    return (int32_t)(a ^ (a >> 32));
}

Object* Object::GetType()
{
    return nabrix::GetSystemType(klass);
}

Object* Object::MemberwiseClone()
{
    return nabrix::CloneObject(this);
}

// ---------------------------------------------------------------- ValueType, Enum

NABRIX_DEFINE_CLASS(ValueType, Object, "mscorlib", "System", "ValueType")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSerializable);
    b.Override<&ValueType::Equals>("Equals");
    b.Override<&ValueType::GetHashCode>("GetHashCode");
}

// ValueType is a class, so its own methods are reached with the boxed value
// (a value type's own methods get the unboxed value): `this` is the box.
bool ValueType::Equals(Object* other)
{
    // The classes must be identical, so both boxes hold the same number of bytes for the memcmp
    // below.
    if (other == nullptr || other->klass != klass)
        return false;
    // instanceSize counts the object header, which is taken off because Unbox already points past
    // it. The comparison is over raw bytes: a reference inside the value compares by address, and
    // the Equals of the object it points to is not asked.
    return memcmp(nabrix::Unbox(this), nabrix::Unbox(other),
                  (size_t)(klass->instanceSize - nabrix::kObjectHeaderSize)) == 0;
}

// Over the value's bytes, as Equals compares them.
int32_t ValueType::GetHashCode()
{
    const auto* bytes = static_cast<const uint8_t*>(nabrix::Unbox(this));
    // FNV-1a over the bytes: xor first, then multiply, with unsigned arithmetic that wraps. Values
    // that Equals calls equal have the same bytes and so the same hash.
    uint32_t h = 2166136261u;
    for (int32_t i = 0; i < klass->instanceSize - nabrix::kObjectHeaderSize; ++i)
        h = (h ^ bytes[i]) * 16777619u;
    return (int32_t)h;
}

NABRIX_DEFINE_CLASS(Enum, ValueType, "mscorlib", "System", "Enum")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSerializable);
}

namespace nabrix
{
int64_t EnumValue(const Class* k, const void* value)
{
    // The underlying type decides both the width of the read and the sign extension: the byte 0xFF
    // gives -1 for an SByte enum and 255 for a Byte enum. Without an element class Int32 is
    // assumed. UInt64 shares the signed read, so values above the int64_t maximum come out
    // negative with the same bits.
    switch (k->elementClass ? k->elementClass->byval.code : (uint8_t)kTypeI4)
    {
    case kTypeI1:
        return *static_cast<const int8_t*>(value);
    case kTypeU1:
        return *static_cast<const uint8_t*>(value);
    case kTypeI2:
        return *static_cast<const int16_t*>(value);
    case kTypeU2:
        return *static_cast<const uint16_t*>(value);
    case kTypeU4:
        return *static_cast<const uint32_t*>(value);
    case kTypeI8:
    case kTypeU8:
        return *static_cast<const int64_t*>(value);
    default:
        return *static_cast<const int32_t*>(value);
    }
}

// The name of an enum value ("" when it has none).
const char* EnumName(const Class* k, int64_t value)
{
    // An exact match is needed, and the first of two names with the same value wins. For
    // AttributeTargets, 64 gives "Method", while 3, which is Assembly and Module together, gives
    // "".
    for (const auto& [name, v] : k->enumValues)
        if (v == value)
            return name;
    return "";
}
} // namespace nabrix

// ---------------------------------------------------------------- primitives

#define NABRIX_PRIMITIVE_DEFINE_(Name, Code)                                                                 \
    NABRIX_DEFINE_VALUETYPE(Name, "mscorlib", "System", #Name)                                               \
    {                                                                                                        \
        b.SetTypeCode(Code);                                                                                 \
        b.Field<&Name::m_value>("m_value", nabrix::kFieldAttrPrivate);                                       \
    }
// Each of these types gets a single private field, m_value, and its type code. PrimitiveClass maps
// the same codes back to the classes, so a type added here needs a case there too.
NABRIX_PRIMITIVE_DEFINE_(Boolean, nabrix::kTypeBoolean)
NABRIX_PRIMITIVE_DEFINE_(Char, nabrix::kTypeChar)
NABRIX_PRIMITIVE_DEFINE_(SByte, nabrix::kTypeI1)
NABRIX_PRIMITIVE_DEFINE_(Byte, nabrix::kTypeU1)
NABRIX_PRIMITIVE_DEFINE_(Int16, nabrix::kTypeI2)
NABRIX_PRIMITIVE_DEFINE_(UInt16, nabrix::kTypeU2)
NABRIX_PRIMITIVE_DEFINE_(Int32, nabrix::kTypeI4)
NABRIX_PRIMITIVE_DEFINE_(UInt32, nabrix::kTypeU4)
NABRIX_PRIMITIVE_DEFINE_(Int64, nabrix::kTypeI8)
NABRIX_PRIMITIVE_DEFINE_(UInt64, nabrix::kTypeU8)
NABRIX_PRIMITIVE_DEFINE_(Single, nabrix::kTypeR4)
NABRIX_PRIMITIVE_DEFINE_(Double, nabrix::kTypeR8)
NABRIX_PRIMITIVE_DEFINE_(IntPtr, nabrix::kTypeI)
NABRIX_PRIMITIVE_DEFINE_(UIntPtr, nabrix::kTypeU)
#undef NABRIX_PRIMITIVE_DEFINE_

NABRIX_DEFINE_VALUETYPE(Void, "mscorlib", "System", "Void")
{
    b.SetTypeCode(nabrix::kTypeVoid);
}

// ---------------------------------------------------------------- String, Array

// The characters follow the length inline; they are the string's data, not a field.
namespace nabrix
{
// Must stand before the definition of String below: a template specialization has to be declared
// before its first use.
template <> inline constexpr int32_t kUndescribedTrailingMembers<System::String> = 1;
} // namespace nabrix

NABRIX_DEFINE_CLASS(String, Object, "mscorlib", "System", "String")
{
    b.SetTypeCode(nabrix::kTypeString);
    b.Flags(nabrix::kTypeAttrSealed | nabrix::kTypeAttrSerializable);
    b.Field<&String::length>("length", nabrix::kFieldAttrPrivate);
    b.Method<&String::get_Length>("get_Length");
    b.Method<&String::get_Chars>("get_Chars");
    b.Override<&String::ToString>("ToString");
    b.Override<&String::Equals>("Equals");
    b.Override<&String::GetHashCode>("GetHashCode");
    b.Method<&String::IsNullOrEmpty>("IsNullOrEmpty");
    b.Method<&String::Concat>("Concat");
    b.Method<&String::op_Equality>("op_Equality");
}

char16_t String::get_Chars(int32_t index)
{
    // The unsigned comparison covers both ends in one test: an index of -1 becomes 4294967295,
    // which is beyond any length.
    if ((uint32_t)index >= (uint32_t)length)
        nabrix::RaiseIndexOutOfRange();
    return chars[index];
}

bool String::Equals(Object* other)
{
    // The class test comes before the cast, so null and objects of other types give false without
    // being read as strings.
    return other != nullptr && other->klass == klass &&
           nabrix::StringEquals(this, static_cast<String*>(other));
}

int32_t String::GetHashCode()
{
    // Computes h * 33 + c for each UTF-16 unit, wrapping at 32 bits. "ab" goes from 5381 to 177670
    // and then to 5863208; an empty string gives 5381. It depends on the characters alone, as
    // Equals does.
    uint32_t h = 5381;
    for (int32_t i = 0; i < length; ++i)
        h = (h << 5) + h + chars[i];
    return (int32_t)h;
}

String* String::Concat(String* a, String* b)
{
    // Null counts as empty, so "ab" and null give "ab". The inputs are left as they are; the
    // joined text is copied into the managed string.
    return FromU16(ToU16(a) + ToU16(b));
}

bool String::op_Equality(String* a, String* b)
{
    // Nothing is read from a or b here, so null operands reach StringEquals as they are.
    return nabrix::StringEquals(a, b);
}

NABRIX_DEFINE_CLASS(Array, Object, "mscorlib", "System", "Array")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSerializable);
    b.Field<&Array::bounds>("bounds", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&Array::maxLength>("max_length", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&Array::get_Length>("get_Length");
}

// ---------------------------------------------------------------- Type, Attribute

NABRIX_DEFINE_CLASS(Type, Object, "mscorlib", "System", "Type")
{
    // GetSystemType sets this to the described class when it makes the Type object.
    b.Field<&Type::_impl>("_impl", nabrix::kFieldAttrPrivate);
    b.Method<&Type::get_Name>("get_Name");
    b.Method<&Type::get_Namespace>("get_Namespace");
    b.Method<&Type::get_FullName>("get_FullName");
    b.Override<&Type::ToString>("ToString");
    b.Method<&Type::IsSubclassOf>("IsSubclassOf");
    b.Method<&Type::IsAssignableFrom>("IsAssignableFrom");
    b.Method<&Type::get_IsValueType>("get_IsValueType");
    b.Method<&Type::get_IsEnum>("get_IsEnum");
    b.Method<&Type::get_IsInterface>("get_IsInterface");
    b.Method<&Type::get_IsAbstract>("get_IsAbstract");
    b.Method<&Type::get_BaseType>("get_BaseType");
}

String* Type::get_Name()
{
    return Str(Class()->name);
}

String* Type::get_Namespace()
{
    return Str(Class()->nameSpace);
}

String* Type::get_FullName()
{
    // Goes through TypeGetName, where get_Name hands back the bare name stored in the class.
    return Str(FullName(Class()).c_str());
}

String* Type::ToString()
{
    return get_FullName();
}

bool Type::IsSubclassOf(Type* other)
{
    if (other == nullptr)
        nabrix::RaiseNamed("System", "ArgumentNullException", "Value cannot be null.");
    // A strict relation: the type itself and interfaces are excluded before the ancestry is looked
    // at. Comparing with this is enough because GetSystemType keeps one Type object per class.
    // FormatException is a subclass of Exception here, but Exception is not a subclass of
    // Exception.
    return other != this && !other->Class()->interfaceType && nabrix::IsSubclassOf(Class(), other->Class());
}

bool Type::IsAssignableFrom(Type* other)
{
    // The operands are swapped against IsSubclassOf: other is the side that has to derive, so
    // Exception is assignable from FormatException. Null gives false here, where IsSubclassOf
    // raises.
    return other != nullptr && nabrix::IsSubclassOf(other->Class(), Class());
}

bool Type::get_IsValueType()
{
    return Class()->valueType;
}

bool Type::get_IsEnum()
{
    return Class()->enumType;
}

bool Type::get_IsInterface()
{
    return Class()->interfaceType;
}

bool Type::get_IsAbstract()
{
    return (Class()->flags & nabrix::kTypeAttrAbstract) != 0;
}

Type* Type::get_BaseType()
{
    nabrix::Class* parent = Class()->parent;
    // A class without a parent, such as the root Object, gives null. The cast holds because
    // GetSystemType makes its objects as System::Type.
    return parent ? static_cast<Type*>(nabrix::GetSystemType(parent)) : nullptr;
}

NABRIX_DEFINE_CLASS(Attribute, Object, "mscorlib", "System", "Attribute")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSerializable);
    // Allowed on every target, not repeatable and inherited; the arguments stand in the order that
    // InitAttributeUsage takes them.
    b.AttributeUsage<(int32_t)AttributeTargets::All, false, true>();
}

NABRIX_DEFINE_ENUM(AttributeTargets, "mscorlib", "System", "AttributeTargets")
{
    // Each single target has a bit of its own, so targets combine with |: Class and Struct
    // together are 12. All is the sum of the fifteen bits, 32767, and has to grow when a target is
    // added.
    b.Value("Assembly", 1);
    b.Value("Module", 2);
    b.Value("Class", 4);
    b.Value("Struct", 8);
    b.Value("Enum", 16);
    b.Value("Constructor", 32);
    b.Value("Method", 64);
    b.Value("Property", 128);
    b.Value("Field", 256);
    b.Value("Event", 512);
    b.Value("Interface", 1024);
    b.Value("Parameter", 2048);
    b.Value("Delegate", 4096);
    b.Value("ReturnValue", 8192);
    b.Value("GenericParameter", 16384);
    b.Value("All", 32767);
}

NABRIX_DEFINE_CLASS(AttributeUsageAttribute, Attribute, "mscorlib", "System", "AttributeUsageAttribute")
{
    using A = AttributeUsageAttribute;
    b.Flags(nabrix::kTypeAttrSealed | nabrix::kTypeAttrSerializable);
    // The usage attribute describes its own use as well: on classes, once per class.
    b.AttributeUsage<(int32_t)AttributeTargets::Class, false, true>();
    b.Field<&A::m_attributeTarget>("m_attributeTarget", nabrix::kFieldAttrPrivate);
    b.Field<&A::m_allowMultiple>("m_allowMultiple", nabrix::kFieldAttrPrivate);
    b.Field<&A::m_inherited>("m_inherited", nabrix::kFieldAttrPrivate);
    b.Constructor<&A::Ctor>();
    b.Method<&A::get_ValidOn>("get_ValidOn");
    b.Method<&A::get_AllowMultiple>("get_AllowMultiple");
    b.Method<&A::set_AllowMultiple>("set_AllowMultiple");
    b.Method<&A::get_Inherited>("get_Inherited");
    b.Method<&A::set_Inherited>("set_Inherited");
}

NABRIX_DEFINE_CLASS(ParamArrayAttribute, Attribute, "mscorlib", "System", "ParamArrayAttribute")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.AttributeUsage<(int32_t)AttributeTargets::Parameter, false, true>();
    b.Constructor<&ParamArrayAttribute::Ctor>();
}

namespace nabrix
{
Class* AttributeUsageClass()
{
    return System::AttributeUsageAttribute::StaticClass();
}

void InitAttributeUsage(Object* attribute, int32_t targets, bool allowMultiple, bool inherited)
{
    // The cast is unchecked, so the object must be an instance of AttributeUsageClass().
    auto* usage = static_cast<System::AttributeUsageAttribute*>(attribute);
    usage->Ctor((System::AttributeTargets)targets);
    // Written after the constructor, so these two values stand whatever the constructor puts in
    // the fields.
    usage->m_allowMultiple = allowMultiple;
    usage->m_inherited = inherited;
}
} // namespace nabrix

namespace nabrix
{
Object* GetSystemType(Class* klass)
{
    if (!klass)
        return nullptr;
    static std::mutex mutex;
    // Covers the test and the creation together, so two threads asking for the same class get the
    // same Type object. std::mutex is not recursive: nothing called under this lock, StaticClass()
    // included, may come back into GetSystemType.
    std::lock_guard<std::mutex> lock(mutex);
    if (!klass->systemType)
    {
        auto* type = static_cast<System::Type*>(GCAllocImmortal(sizeof(System::Type)));
        // The allocation is given a size and no class, so the object's class is set by hand. The
        // object is stored in systemType after its fields are filled.
        type->klass = System::Type::StaticClass();
        type->_impl = klass;
        klass->systemType = type;
    }
    return klass->systemType;
}

Class* ClassFromSystemType(Object* type)
{
    // Null and objects that are not a Type give null here, before the cast relies on the layout.
    if (!type || !IsSubclassOf(type->klass, System::Type::StaticClass()))
        return nullptr;
    return static_cast<System::Type*>(type)->Class();
}

void GetCustomAttributes(std::vector<AttributeSpec>& specs, std::vector<Object*>& out)
{
    static std::mutex mutex;
    // Each attribute is built on the first request and then kept through the handle in its spec,
    // so later requests answer the same instance. The results are appended to out in the order of
    // specs. The entry is held by reference while the lock is open, so the vector must not be
    // resized meanwhile.
    for (AttributeSpec& entry : specs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        Object* instance = GCHandleGetTarget(entry.instanceHandle);
        if (!instance)
        {
            // The constructor and init run without the lock: they can run code that asks for
            // attributes itself, and entering a held std::mutex again from the same thread would
            // deadlock.
            lock.unlock();
            instance = ObjectNew(entry.klass);
            if (Method* ctor = FindDefaultConstructor(entry.klass))
                ctor->invoker(ctor, instance, nullptr);
            // Runs after the constructor, so what init sets replaces the constructor's values. A
            // class without a default constructor gets init alone.
            if (entry.init)
                entry.init(instance);
            lock.lock();
            // Another thread may have built the same attribute while the lock was open. The
            // instance stored first wins and this one is dropped, so callers share one object and
            // one handle.
            if (Object* raced = GCHandleGetTarget(entry.instanceHandle))
                instance = raced;
            else
                entry.instanceHandle = GCHandleNew(instance);
        }
        out.push_back(instance);
    }
}

Class* ObjectClass()
{
    // This accessor and the four after it reach the core classes by a plain function call, without
    // naming the System types.
    return System::Object::StaticClass();
}
Class* ValueTypeClass()
{
    return System::ValueType::StaticClass();
}
Class* EnumClass()
{
    return System::Enum::StaticClass();
}
Class* ArrayClass()
{
    return System::Array::StaticClass();
}
Class* StringClass()
{
    return System::String::StaticClass();
}

Class* PrimitiveClass(TypeCode code)
{
    // The reverse of the SetTypeCode calls above. Void, String and Object are included although
    // they are not numbers; any code without a case gives null, so callers must be ready for that.
    // Object::ToString compares the result with an object's class to recognise a true primitive.
    switch (code)
    {
    case kTypeVoid:
        return System::Void::StaticClass();
    case kTypeBoolean:
        return System::Boolean::StaticClass();
    case kTypeChar:
        return System::Char::StaticClass();
    case kTypeI1:
        return System::SByte::StaticClass();
    case kTypeU1:
        return System::Byte::StaticClass();
    case kTypeI2:
        return System::Int16::StaticClass();
    case kTypeU2:
        return System::UInt16::StaticClass();
    case kTypeI4:
        return System::Int32::StaticClass();
    case kTypeU4:
        return System::UInt32::StaticClass();
    case kTypeI8:
        return System::Int64::StaticClass();
    case kTypeU8:
        return System::UInt64::StaticClass();
    case kTypeR4:
        return System::Single::StaticClass();
    case kTypeR8:
        return System::Double::StaticClass();
    case kTypeString:
        return System::String::StaticClass();
    case kTypeI:
        return System::IntPtr::StaticClass();
    case kTypeU:
        return System::UIntPtr::StaticClass();
    case kTypeObject:
        return System::Object::StaticClass();
    default:
        return nullptr;
    }
}
} // namespace nabrix

// ---------------------------------------------------------------- exceptions

#define NABRIX_CTOR0(T) b.Constructor<static_cast<void (T::*)()>(&T::Ctor)>()
// The cast picks one overload of Ctor, since &T::Ctor alone would be ambiguous as a template
// argument. The macros use the name b of the surrounding class definition.
#define NABRIX_CTOR1(T) b.Constructor<static_cast<void (T::*)(String*)>(&T::Ctor)>()
#define NABRIX_CTOR2(T) b.Constructor<static_cast<void (T::*)(String*, Exception*)>(&T::Ctor)>()

NABRIX_DEFINE_CLASS(Exception, Object, "mscorlib", "System", "Exception")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&Exception::message>("message", nabrix::kFieldAttrPrivate);
    b.Field<&Exception::innerException>("inner_exception", nabrix::kFieldAttrPrivate);
    b.Field<&Exception::stackTrace>("stack_trace", nabrix::kFieldAttrPrivate);
    b.Field<&Exception::source>("source", nabrix::kFieldAttrPrivate);
    b.Field<&Exception::hresult>("hresult", nabrix::kFieldAttrPrivate);
    NABRIX_CTOR0(Exception);
    NABRIX_CTOR1(Exception);
    NABRIX_CTOR2(Exception);
    b.Virtual<&Exception::get_Message>("get_Message");
    b.Method<&Exception::get_InnerException>("get_InnerException");
    b.Virtual<&Exception::get_StackTrace>("get_StackTrace");
    b.Method<&Exception::get_HResult>("get_HResult");
    b.Method<&Exception::set_HResult>("set_HResult", nabrix::kMethodAttrFamily);
    b.Override<&Exception::ToString>("ToString");
}

void Exception::Ctor()
{
    // The constant does not fit a positive int32_t; the cast keeps its bits, so the field reads
    // -2146233088. The other two overloads lead here, so they set it as well.
    hresult = (int32_t)0x80131500;
}

void Exception::Ctor(String* m)
{
    Ctor();
    message = m;
}

void Exception::Ctor(String* m, Exception* inner)
{
    // Runs the chain down to Ctor() first, then adds the inner exception; either argument may be
    // null.
    Ctor(m);
    innerException = inner;
}

String* Exception::get_Message()
{
    // With no message given, the text is made anew at each call and is not stored. klass is the
    // object's actual class, so a derived exception names itself: "Exception of type
    // 'System.Exception' was thrown." for the base class.
    if (message)
        return message;
    std::string text = "Exception of type '" + FullName(klass) + "' was thrown.";
    return Str(text.c_str());
}

String* Exception::get_StackTrace()
{
    // Null as long as no trace has been stored; ToString below allows for that.
    return stackTrace;
}

String* Exception::ToString()
{
    // Object::ToString is called directly, not through the virtual slot, which would lead back
    // here. It answers the full type name, as an exception is neither an enum nor a number.
    std::u16string text = ToU16(static_cast<String*>(Object::ToString()));
    // A virtual call, so a class that overrides get_Message has its own text printed. A null or
    // empty message leaves out the ": " too.
    String* m = nabrix::CallVirtual<&Exception::get_Message>(this);
    if (m && m->length)
        text += u": " + ToU16(m);
    // The inner exception prints itself, with its own inner exceptions and trace, before the outer
    // trace follows. An InvalidOperationException "bad" around a default FormatException gives
    // "System.InvalidOperationException: bad ---> System.FormatException: One of the identified
    // items was in an invalid format."
    if (innerException)
        text += u" ---> " + ToU16(nabrix::CallVirtual<&Object::ToString>(innerException));
    if (stackTrace && stackTrace->length)
        text += u"\n" + ToU16(stackTrace);
    return FromU16(text);
}

// The default constructor passes its text to Base's constructor that takes a message, so the
// base's own default text is not used: ArgumentNullException says "Value cannot be null." and not
// the text of ArgumentException. The namespace and name are separate strings because T may be
// qualified, as in Security::SecurityException.
#define NABRIX_EXCEPTION_DEFINE_(T, Base, Namespace, Name, DefaultMessage)                                   \
    NABRIX_DEFINE_CLASS(T, Base, "mscorlib", Namespace, Name)                                                \
    {                                                                                                        \
        b.Flags(nabrix::kTypeAttrSerializable);                                                              \
        NABRIX_CTOR0(T);                                                                                     \
        NABRIX_CTOR1(T);                                                                                     \
        NABRIX_CTOR2(T);                                                                                     \
    }                                                                                                        \
    void T::Ctor()                                                                                           \
    {                                                                                                        \
        Base::Ctor(Str(DefaultMessage));                                                                     \
    }

// RaiseNamed calls name these classes by namespace and name, so the strings here and there must
// stay the same. A base may be defined later than its derived class: ArgumentNullException stands
// before ArgumentException.
NABRIX_EXCEPTION_DEFINE_(SystemException, Exception, "System", "SystemException", "System error.")
NABRIX_EXCEPTION_DEFINE_(ApplicationException, Exception, "System", "ApplicationException",
                         "Error in the application.")
NABRIX_EXCEPTION_DEFINE_(NullReferenceException, SystemException, "System", "NullReferenceException",
                         "Object reference not set to an instance of an object.")
NABRIX_EXCEPTION_DEFINE_(IndexOutOfRangeException, SystemException, "System", "IndexOutOfRangeException",
                         "Index was outside the bounds of the array.")
NABRIX_EXCEPTION_DEFINE_(InvalidCastException, SystemException, "System", "InvalidCastException",
                         "Specified cast is not valid.")
NABRIX_EXCEPTION_DEFINE_(InvalidOperationException, SystemException, "System", "InvalidOperationException",
                         "Operation is not valid due to the current state of the object.")
NABRIX_EXCEPTION_DEFINE_(NotSupportedException, SystemException, "System", "NotSupportedException",
                         "Specified method is not supported.")
NABRIX_EXCEPTION_DEFINE_(NotImplementedException, SystemException, "System", "NotImplementedException",
                         "The method or operation is not implemented.")
NABRIX_EXCEPTION_DEFINE_(ArithmeticException, SystemException, "System", "ArithmeticException",
                         "Overflow or underflow in the arithmetic operation.")
NABRIX_EXCEPTION_DEFINE_(OverflowException, ArithmeticException, "System", "OverflowException",
                         "Arithmetic operation resulted in an overflow.")
NABRIX_EXCEPTION_DEFINE_(DivideByZeroException, ArithmeticException, "System", "DivideByZeroException",
                         "Attempted to divide by zero.")
NABRIX_EXCEPTION_DEFINE_(FormatException, SystemException, "System", "FormatException",
                         "One of the identified items was in an invalid format.")
NABRIX_EXCEPTION_DEFINE_(OutOfMemoryException, SystemException, "System", "OutOfMemoryException",
                         "Insufficient memory to continue the execution of the program.")
NABRIX_EXCEPTION_DEFINE_(MemberAccessException, SystemException, "System", "MemberAccessException",
                         "Cannot access member.")
NABRIX_EXCEPTION_DEFINE_(MissingMemberException, MemberAccessException, "System", "MissingMemberException",
                         "Attempted to access a missing member.")
NABRIX_EXCEPTION_DEFINE_(MissingMethodException, MissingMemberException, "System", "MissingMethodException",
                         "Attempted to access a missing method.")
NABRIX_EXCEPTION_DEFINE_(TypeLoadException, SystemException, "System", "TypeLoadException",
                         "Failure has occurred while loading a type.")
NABRIX_EXCEPTION_DEFINE_(EntryPointNotFoundException, TypeLoadException, "System",
                         "EntryPointNotFoundException", "Entry point was not found.")
NABRIX_EXCEPTION_DEFINE_(ArgumentNullException, ArgumentException, "System", "ArgumentNullException",
                         "Value cannot be null.")
NABRIX_EXCEPTION_DEFINE_(ArgumentOutOfRangeException, ArgumentException, "System",
                         "ArgumentOutOfRangeException",
                         "Specified argument was out of the range of valid values.")
NABRIX_EXCEPTION_DEFINE_(Security::SecurityException, SystemException, "System.Security", "SecurityException",
                         "Security error.")
NABRIX_EXCEPTION_DEFINE_(Collections::Generic::KeyNotFoundException, SystemException,
                         "System.Collections.Generic", "KeyNotFoundException",
                         "The given key was not present in the dictionary.")

NABRIX_DEFINE_CLASS(ArgumentException, SystemException, "mscorlib", "System", "ArgumentException")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&ArgumentException::paramName>("param_name", nabrix::kFieldAttrPrivate);
    NABRIX_CTOR0(ArgumentException);
    NABRIX_CTOR1(ArgumentException);
    // Takes the place of the message and inner exception overload that the macro describes for the
    // other exceptions, which is why this class is written out by hand.
    b.Constructor<static_cast<void (ArgumentException::*)(String*, String*)>(&ArgumentException::Ctor)>();
    b.Method<&ArgumentException::get_ParamName>("get_ParamName");
}

void ArgumentException::Ctor()
{
    SystemException::Ctor(Str("Value does not fall within the expected range."));
}

void ArgumentException::Ctor(String* m, String* param)
{
    SystemException::Ctor(m);
    // Kept beside the message; the text passed to the base is not changed by it.
    paramName = param;
}

// ---------------------------------------------------------------- collections interfaces

NABRIX_DEFINE_INTERFACE(Collections::IEnumerator, "mscorlib", "System.Collections", "IEnumerator")
{
    using T = Collections::IEnumerator;
    // Abstract describes a method without a body of its own. The C++ functions below are how
    // native code calls it: they dispatch on the object's class.
    b.Abstract<&T::MoveNext>("MoveNext");
    b.Abstract<&T::get_Current>("get_Current");
    b.Abstract<&T::Reset>("Reset");
}

bool Collections::IEnumerator::MoveNext()
{
    // this may be any object whose class implements the interface; the member pointer tells
    // CallVirtual which interface method to look for.
    return nabrix::CallVirtual<&IEnumerator::MoveNext>(this);
}

Object* Collections::IEnumerator::get_Current()
{
    return nabrix::CallVirtual<&IEnumerator::get_Current>(this);
}

void Collections::IEnumerator::Reset()
{
    nabrix::CallVirtual<&IEnumerator::Reset>(this);
}

NABRIX_DEFINE_INTERFACE(Collections::IEnumerable, "mscorlib", "System.Collections", "IEnumerable")
{
    b.Abstract<&Collections::IEnumerable::GetEnumerator>("GetEnumerator");
}

Collections::IEnumerator* Collections::IEnumerable::GetEnumerator()
{
    return nabrix::CallVirtual<&IEnumerable::GetEnumerator>(this);
}

NABRIX_DEFINE_INTERFACE(IDisposable, "mscorlib", "System", "IDisposable")
{
    b.Abstract<&IDisposable::Dispose>("Dispose");
}

void IDisposable::Dispose()
{
    nabrix::CallVirtual<&IDisposable::Dispose>(this);
}

// ---------------------------------------------------------------- delegates

NABRIX_DEFINE_CLASS(Delegate, Object, "mscorlib", "System", "Delegate")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSerializable);
    b.Field<&Delegate::m_target>("m_target", nabrix::kFieldAttrPrivate);
    b.Field<&Delegate::method>("method", nabrix::kFieldAttrPrivate);
    b.Method<&Delegate::get_Target>("get_Target");
    b.Override<&Delegate::Equals>("Equals");
    b.Override<&Delegate::GetHashCode>("GetHashCode");
    b.Method<&Delegate::Combine>("Combine");
    b.Method<&Delegate::Remove>("Remove");
}

NABRIX_DEFINE_CLASS(MulticastDelegate, Delegate, "mscorlib", "System", "MulticastDelegate")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSerializable);
    // Null for a single delegate. FromList fills it when there are two or more entries, and
    // Flatten tells the two forms apart by it.
    b.Field<&MulticastDelegate::delegates>("delegates", nabrix::kFieldAttrPrivate);
}

NABRIX_DEFINE_CLASS(Action, MulticastDelegate, "mscorlib", "System", "Action")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&Action::Invoke>("Invoke");
}

void Action::Invoke()
{
    // Native entry point for calling the delegate, with no arguments and no result.
    nabrix::DelegateInvoke<void>(this);
}

namespace
{
// The invocation list of a delegate, outermost first (single delegates are their own list).
void Flatten(Delegate* d, std::vector<Delegate*>& out)
{
    // Null adds nothing to the list.
    if (!d)
        return;
    // The class is tested first because the delegates field exists in MulticastDelegate and not in
    // Delegate.
    auto* list = nabrix::IsSubclassOf(d->klass, MulticastDelegate::StaticClass())
                     ? static_cast<MulticastDelegate*>(d)->delegates.Get()
                     : nullptr;
    if (!list)
    {
        out.push_back(d);
        return;
    }
    // One level is enough: FromList is given flattened entries, so an entry of a list is itself a
    // single delegate.
    for (int32_t i = 0; i < list->Length(); ++i)
        out.push_back(list->Items()[i]);
}

bool SameSingle(Delegate* a, Delegate* b)
{
    // The target is compared by identity, not with its Equals: the same method on two equal but
    // separate objects makes two different delegates.
    return a->klass == b->klass && a->m_target == b->m_target && a->method == b->method;
}

// Built on the stack of the caller: `list` is a std::vector the collector does
// not scan, but every delegate in it is also reachable from the arguments.
Delegate* FromList(Class* klass, const std::vector<Delegate*>& list)
{
    // Reached when Remove takes out the whole list: an empty delegate is represented by null.
    if (list.empty())
        return nullptr;
    // One remaining entry is returned as it is, without a list around it, so removing b from the
    // list a, b gives back a itself.
    if (list.size() == 1)
        return list[0];
    auto* result = static_cast<MulticastDelegate*>(nabrix::ObjectNew(klass));
    // The combined delegate shows the target and method of its last entry. Delegate::GetHashCode
    // relies on this to agree with Equals.
    result->m_target = list.back()->m_target;
    result->method = list.back()->method;
    auto* array = nabrix::ArrayOf<Delegate*>::New((int32_t)list.size());
    for (size_t i = 0; i < list.size(); ++i)
        array->Items()[i] = list[i];
    result->delegates = array;
    return result;
}
} // namespace

bool Delegate::Equals(Object* other)
{
    // Has to come before the cast of other to Delegate below.
    if (!other || other->klass != klass)
        return false;
    std::vector<Delegate*> a, b;
    Flatten(this, a);
    Flatten(static_cast<Delegate*>(other), b);
    if (a.size() != b.size())
        return false;
    // Order counts: the list a, b is not equal to b, a, although both hold the same entries.
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameSingle(a[i], b[i]))
            return false;
    return true;
}

int32_t Delegate::GetHashCode()
{
    // Hashes the delegate's own method and target, which for a combined delegate are those of its
    // last entry. Equal delegates have the same last entry and so the same hash; the list a, b
    // also hashes like b alone, which is a permitted collision.
    uintptr_t h = reinterpret_cast<uintptr_t>(method) ^ reinterpret_cast<uintptr_t>(m_target.Get());
    return (int32_t)(h ^ (h >> 32));
}

Delegate* Delegate::Combine(Delegate* a, Delegate* b)
{
    // With one side null the other is returned itself, not a copy, and two nulls give null.
    if (!a)
        return b;
    if (!b)
        return a;
    // The result is created with a's class, so the entries of b must be of that class too.
    if (a->klass != b->klass)
        nabrix::RaiseNamed("System", "ArgumentException", "Delegates must be of the same type.");
    std::vector<Delegate*> list;
    // The entries of a come before those of b, which is the order they are called in. Neither a
    // nor b is changed: x, y combined with z makes a new delegate x, y, z.
    Flatten(a, list);
    Flatten(b, list);
    return FromList(a->klass, list);
}

Delegate* Delegate::Remove(Delegate* source, Delegate* value)
{
    if (!source)
        return nullptr;
    // Nothing to remove leaves the source as the same object.
    if (!value)
        return source;
    std::vector<Delegate*> list, remove;
    // Example: source x, y, x, y, z and value x, y. start begins at 5 - 2 + 1 = 4 and is lowered
    // before each pass, so position 3 is tried first (y, z, no match), then 2 (x, y, match), which
    // leaves x, y, z. If value has more entries than source, start is 0 and the loop is skipped.
    Flatten(source, list);
    Flatten(value, remove);
    // The last occurrence of value's list as a contiguous run is removed.
    for (size_t start = list.size() >= remove.size() ? list.size() - remove.size() + 1 : 0; start-- > 0;)
    {
        bool match = true;
        for (size_t i = 0; i < remove.size() && match; ++i)
            match = SameSingle(list[start + i], remove[i]);
        if (match)
        {
            list.erase(list.begin() + (long)start, list.begin() + (long)(start + remove.size()));
            // Removing all entries gives null, and leaving one gives that entry itself, as
            // FromList decides.
            return FromList(source->klass, list);
        }
    }
    // No run matched, so the caller gets the same object back and can tell by identity that
    // nothing was removed.
    return source;
}

namespace nabrix
{
System::Delegate* DelegateCreate(Class* delegateClass, Object* target, const Method* method)
{
    if (!delegateClass || !method)
        RaiseNamed("System", "ArgumentNullException", "Value cannot be null.");
    // A static method needs no target, so null is refused for instance methods alone.
    if (!method->IsStatic() && !target)
        RaiseNamed("System", "ArgumentException", "Delegate to an instance method cannot have null 'this'.");
    auto* d = static_cast<System::Delegate*>(ObjectNew(delegateClass));
    // A target passed with a static method is dropped, so two delegates to the same static method
    // compare equal whatever target was given.
    d->m_target = method->IsStatic() ? nullptr : target;
    d->method = const_cast<Method*>(method);
    return d;
}

Object* DelegateDynamicInvoke(System::Delegate* d, void** args)
{
    if (!d)
        RaiseNullReference();
    // The entries are called in list order on the calling thread, with the same args array for
    // each, so a change that one makes through an argument's address is seen by the next. An
    // exception ends the loop and the remaining entries are not called.
    std::vector<System::Delegate*> list;
    Flatten(d, list);
    Object* result = nullptr;
    for (System::Delegate* one : list)
    {
        const Method* m = one->Method();
        // The delegate may hold the method as declared in a base class, so the override is looked
        // up in the target's own class. A static method is called as it is.
        if (!m->IsStatic())
            m = GetVirtualMethod(one->m_target ? one->m_target->klass : nullptr, const_cast<Method*>(m));
        // Each call overwrites the result, so the caller gets that of the last entry.
        result = m->invoker(m, one->m_target, args);
    }
    return result;
}
} // namespace nabrix
