#pragma once
// Nabrix, the managed runtime. Managed objects live on the collector's heap
// (bdwgc); classes, fields and methods are metadata records that managed C++
// code describes once (Metadata.h). Everything outside the runtime reaches it
// through the functions declared here.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nabrix
{
struct Class;
struct Type;
struct Field;
struct Method;
struct Image;
struct Domain;
struct Thread;
} // namespace nabrix

namespace System
{
// Every managed object starts with this two-word header.
struct String;

struct Object
{
    static nabrix::Class* StaticClass();
    nabrix::Class* klass;
    void* monitor;

    // System.Object's members (the virtual ones are called virtually with
    // nabrix::CallVirtual<&System::Object::ToString>(obj)).
    void Ctor() {}
    String* ToString();
    bool Equals(Object* other);
    int32_t GetHashCode();
    void Finalize() {}
    Object* GetType();
    Object* MemberwiseClone();
    static bool ReferenceEquals(Object* a, Object* b) { return a == b; }
};

struct String : Object
{
    static nabrix::Class* StaticClass();
    int32_t length;
    char16_t chars[1]; // length units follow, then a terminating 0

    static constexpr size_t kCharsOffset = sizeof(Object) + sizeof(int32_t);

    const char16_t* Chars() const { return chars; }
    int32_t get_Length() const { return length; }
    char16_t get_Chars(int32_t index);
    String* ToString() { return this; }
    bool Equals(Object* other);
    int32_t GetHashCode();
    static bool IsNullOrEmpty(String* value) { return value == nullptr || value->length == 0; }
    static String* Concat(String* a, String* b);
    static bool op_Equality(String* a, String* b);
};

// One-dimensional arrays: header, bounds (always null here), length, elements.
struct Array : Object
{
    static nabrix::Class* StaticClass();
    void* bounds;
    uintptr_t maxLength;

    int32_t Length() const { return (int32_t)maxLength; }
    int32_t get_Length() const { return Length(); }
    void* Data() { return reinterpret_cast<char*>(this) + kDataOffset; }
    const void* Data() const { return reinterpret_cast<const char*>(this) + kDataOffset; }

    static constexpr int kDataOffset = 32;
};

struct Exception;
} // namespace System

namespace nabrix
{
using Object = System::Object;
using String = System::String;
using Array = System::Array;

// ECMA-335 element types.
enum TypeCode : uint8_t
{
    kTypeEnd = 0x00,
    kTypeVoid = 0x01,
    kTypeBoolean = 0x02,
    kTypeChar = 0x03,
    kTypeI1 = 0x04,
    kTypeU1 = 0x05,
    kTypeI2 = 0x06,
    kTypeU2 = 0x07,
    kTypeI4 = 0x08,
    kTypeU4 = 0x09,
    kTypeI8 = 0x0A,
    kTypeU8 = 0x0B,
    kTypeR4 = 0x0C,
    kTypeR8 = 0x0D,
    kTypeString = 0x0E,
    kTypePtr = 0x0F,
    kTypeByRef = 0x10,
    kTypeValueType = 0x11,
    kTypeClass = 0x12,
    kTypeVar = 0x13,
    kTypeArray = 0x14,
    kTypeGenericInst = 0x15,
    kTypeTypedByRef = 0x16,
    kTypeI = 0x18,
    kTypeU = 0x19,
    kTypeFnPtr = 0x1B,
    kTypeObject = 0x1C,
    kTypeSZArray = 0x1D,
};

// ECMA-335 TypeAttributes, FieldAttributes and MethodAttributes in use.
enum : uint32_t
{
    kTypeAttrPublic = 0x1,
    kTypeAttrInterface = 0x20,
    kTypeAttrAbstract = 0x80,
    kTypeAttrSealed = 0x100,
    kTypeAttrSerializable = 0x2000,
};
enum : uint16_t
{
    kFieldAttrPrivate = 0x1,
    kFieldAttrFamily = 0x4,
    kFieldAttrPublic = 0x6,
    kFieldAttrStatic = 0x10,
    kFieldAttrInitOnly = 0x20,
    kFieldAttrLiteral = 0x40,
    kFieldAttrNotSerialized = 0x80,
    kFieldAttrSpecialName = 0x200,
    kFieldAttrRTSpecialName = 0x400,
};
enum : uint16_t
{
    kMethodAttrPrivate = 0x1,
    kMethodAttrFamily = 0x4,
    kMethodAttrPublic = 0x6,
    kMethodAttrStatic = 0x10,
    kMethodAttrFinal = 0x20,
    kMethodAttrVirtual = 0x40,
    kMethodAttrHideBySig = 0x80,
    kMethodAttrNewSlot = 0x100,
    kMethodAttrAbstract = 0x400,
    kMethodAttrSpecialName = 0x800,
    kMethodAttrRTSpecialName = 0x1000,
};

constexpr int kObjectHeaderSize = (int)sizeof(Object);

// A type reference: a class used by value, or by reference ("&").
struct Type
{
    uint8_t code = kTypeEnd;
    bool byRef = false;
    Class* klass = nullptr;
};

// A custom attribute attached to a class, field or method. The instance is
// made on first request with the attribute's parameterless constructor, then
// `init` (if any) sets its values.
struct AttributeSpec
{
    Class* klass;
    void (*init)(Object*);
    uint32_t instanceHandle = 0; // made on first request
};

struct Field
{
    const char* name = "";
    Type* type = nullptr;
    Class* parent = nullptr;
    int32_t offset = 0;            // instance fields: bytes from the object start, header included
    void* staticAddress = nullptr; // static fields: where the value lives
    uint16_t flags = 0;
    int64_t constant = 0; // literal fields (float and double ones: their bits)
    std::vector<AttributeSpec> attributes;
};

// Calls the method's C++ function from an argument-pointer array. Values are
// passed by address; references and native pointers (IntPtr) as themselves;
// by-reference parameters as the address of the caller's slot. The result is boxed for value types.
using Invoker = Object* (*)(const Method* method, Object* self, void** args);

struct Method
{
    const char* name = "";
    Class* klass = nullptr;
    Type* returnType = nullptr;
    std::vector<Type*> params;
    uint16_t flags = 0;
    int32_t slot = -1; // vtable slot of a virtual method, interface slot of an interface method
    bool genericDefinition = false;
    Invoker invoker = nullptr;
    void* methodPointer = nullptr; // instance: R(*)(Object*, Args...); static: R(*)(Args...)
    std::vector<AttributeSpec> attributes;
    // Attributes of the parameters, by parameter index (shorter when the
    // last parameters have none).
    std::vector<std::vector<AttributeSpec>> parameterAttributes;

    bool IsStatic() const { return (flags & kMethodAttrStatic) != 0; }
    bool IsVirtual() const { return (flags & kMethodAttrVirtual) != 0; }
    int ParamCount() const { return (int)params.size(); }
};

struct InterfaceImpl
{
    Class* iface;
    std::vector<Method*> methods; // indexed by the interface method's slot
};

struct Image
{
    const char* name;     // assembly name, "mscorlib"
    const char* fileName; // "mscorlib.dll"
};

using FinalizerFn = void (*)(Object*);
// Walks references that field metadata cannot describe (coroutine frames).
using ExtraReferenceWalker = void (*)(Object*, void (*visit)(Object*, void*), void* user);

struct Class
{
    Image* image = nullptr;
    const char* nameSpace = "";
    const char* name = "";
    Class* parent = nullptr;
    uint32_t flags = 0;
    int32_t instanceSize = kObjectHeaderSize; // header included
    int32_t alignment = 8;
    Type byval;
    Type thisArg; // by reference
    bool valueType = false;
    bool enumType = false;
    bool interfaceType = false;
    bool genericDefinition = false;
    bool hasReferences = false;    // instances hold references the collector must scan
    bool initialized = false;      // described, laid out and slots resolved
    Class* elementClass = nullptr; // arrays: element; enums: underlying primitive class
    int32_t rank = 0;
    int32_t elementSize = 0; // arrays: bytes per element
    Class* genericDefinitionClass = nullptr;
    std::vector<Type*> genericArguments;
    std::vector<Class*> interfaces;
    std::vector<Field*> fields;   // declared by this class, in declaration order
    std::vector<Method*> methods; // declared by this class
    std::vector<Method*> vtable;
    std::vector<InterfaceImpl> interfaceImpls; // this class's and inherited, resolved
    std::vector<AttributeSpec> attributes;
    std::vector<int32_t> referenceOffsets; // every reference inside an instance (value part for value types)
    FinalizerFn finalizer = nullptr;
    ExtraReferenceWalker extraReferences = nullptr;
    void (*classConstructor)() = nullptr;
    Object* systemType = nullptr; // immortal System.Type of this class
    void* arrayClasses = nullptr; // rank -> array class, owned by the runtime
    std::vector<std::pair<const char*, int64_t>> enumValues;
    // An attribute class's usage (System.AttributeUsageAttribute): the
    // AttributeTargets it may be put on, whether one target may carry it more
    // than once, whether subclasses inherit it. Declared by the class or
    // taken from its nearest base that declares one.
    bool usageDeclared = false;
    int32_t usageTargets = 0x7FFF; // All
    bool usageAllowMultiple = false;
    bool usageInherited = true;
};

// ---- start-up ----
// Starts the collector and the runtime on the calling (main) thread: registers
// the thread, runs class constructors. Idempotent, but for a start after the
// final pass (FinalPass.h), which begins again from a fresh process's statics.
void Initialize(const char* rootDomainName, const char* runtimeVersion);
bool IsInitialized();
void SetCommandLine(int argc, const char* const* argv);
int GetCommandLineCount();
const char* const* GetCommandLine();
Domain* GetDomain();
const char* GetRuntimeVersion();

// ---- images and classes ----
Image* GetCorlib();
Image* GetImage(const char* assemblyName); // creates it on first use
Image* FindImage(const char* assemblyName);
Class* ClassFromName(Image* image, const char* nameSpace, const char* name);
// Registers a class record built by Metadata.h; classes are immortal.
void RegisterClass(Class* klass);
void FinishClass(Class* klass); // layout, slots, inheritance of interface implementations
std::vector<Class*> GetAllClasses();
bool IsSubclassOf(const Class* klass, const Class* base); // class itself, bases and interfaces
// True when p is the start of a managed object on the collector's heap.
bool IsManagedObjectStart(const void* p);
bool Implements(const Class* klass, const Class* iface);
Class* GetArrayClass(Class* elementClass, int rank = 1);
Field* FindField(Class* klass, const char* name);                   // class then bases
Method* FindMethod(Class* klass, const char* name, int paramCount); // own methods, -1 any
Method* FindMethodInHierarchy(Class* klass, const char* name, int paramCount);
// The parameterless constructor that constructs an instance of the class: its
// own, else the nearest base's (a class without a constructor of its own gets
// its base's, as C#'s implicit constructor calls base()). Every path that
// constructs by metadata uses it, like nabrix::New does in C++.
Method* FindDefaultConstructor(Class* klass);
// The same parameter classes, each passed the same way (by value or by reference).
bool SameSignature(const Method* a, const Method* b);
Method* GetVirtualMethod(const Class* klass, Method* method); // most-derived implementation
Object* GetSystemType(Class* klass);
Class* ClassFromSystemType(Object* type);
// Full type name in a malloc'd buffer ("System.Int32", "Foo[]", "List`1<Foo>", "Foo&").
char* TypeGetName(const Type* type);
// Name used to look internal calls up: "Ns.Class::Method(Ns.Param,Ns.Other&)".
std::vector<char> MethodInternalCallName(const Method* method);

// The core library's class for a primitive type code (void, boolean, ...,
// string, object, IntPtr); null for codes without one.
Class* PrimitiveClass(TypeCode code);

// Turns a fault on the null page while managed code runs into
// System.NullReferenceException (see NullPageGuard.cpp). Once a process;
// the collector's start installs it.
void InstallNullPageGuard();

// ---- objects ----
Object* ObjectNew(Class* klass); // zeroed, no constructor
Object* Box(Class* klass, const void* value);
// The same for a value type's bytes alone: null unless the class is a value
// type (a reference could not be read from them).
Object* BoxValueBytes(Class* klass, const void* value);
void* Unbox(Object* boxed);
Object* CloneObject(Object* obj);
void* GCAlloc(size_t size, bool hasReferences); // raw collector memory
void* GCAllocImmortal(size_t size);

// ---- strings ----
String* StringNewUtf8(const char* text);
String* StringNewUtf8(const char* text, size_t bytes);
String* StringNewUtf16(const char16_t* chars, int32_t length);
String* StringAllocate(int32_t length);
String* StringEmpty();
// UTF-8 of a string (null gives ""), unpaired surrogates as their 3-byte form.
void StringToUtf8(const String* str, std::vector<char>& out);
bool StringEquals(const String* a, const String* b);

// ---- arrays ----
Array* ArrayNew(Class* elementClass, int32_t length); // throws OverflowException for length < 0
void* ArrayElementAddress(Array* array, int32_t index, int32_t elementSize);

// ---- GC handles ----
uint32_t GCHandleNew(Object* obj, bool pinned = false);
uint32_t GCHandleNewWeak(Object* obj);
Object* GCHandleGetTarget(uint32_t handle);
void GCHandleFree(uint32_t handle);
void Collect();

// ---- threads ----
Thread* AttachCurrentThread(); // idempotent per thread
void DetachThread(Thread* thread);
Thread* CurrentThread(); // null when not attached
bool IsThreadAttached();

// ---- finalizers ----
// Runs finalizers of collected objects; called on the main thread by the
// player loop. Returns how many ran.
int RunPendingFinalizers();

// ---- invoke and exceptions ----
// Calls the method; a managed exception lands in *exception and the result is null.
Object* RuntimeInvoke(const Method* method, Object* self, void** args, Object** exception);
// RuntimeInvoke for a method without parameters whose result is read as a
// Boolean: true only when it returned the Boolean true. A method that returns
// nothing or a Boolean is called through its function pointer, without an
// argument array or a boxed result; any other goes through RuntimeInvoke.
bool RuntimeInvokeReturningBoolean(const Method* method, Object* self, Object** exception);
// A parameterless instance method checked once for calling directly: the
// checks the entries above make on every call (an abstract method's target,
// the parameters, the result type, a value type's unboxing) are made when the
// call is made, so that a loop calling it thousands of times a frame does
// only what every call needs (the managed frame, the exception guard).
enum DirectCallKind : uint8_t
{
    kDirectCallNone = 0,
    kDirectCallVoid,
    kDirectCallBoolean,
    // A reference result (an object, string or array).
    kDirectCallReference,
};
struct DirectCall
{
    const Method* method = nullptr;
    void* pointer = nullptr;
    DirectCallKind kind = kDirectCallNone;
};
// The direct call of method: kind none (only method set) unless it is a
// compiled instance method of a reference type that is not abstract, takes
// no parameters and returns nothing, a Boolean or a reference.
DirectCall MakeDirectCall(const Method* method);
// RuntimeInvokeReturningBoolean(call.method, self, exception), directly for a
// void or Boolean call on an object (inline below).
inline bool InvokeDirectReturningBoolean(const DirectCall& call, Object* self, Object** exception);
// RuntimeInvoke(call.method, self, no arguments, exception), directly for a
// reference call on an object (inline below).
inline Object* InvokeDirectReturningReference(const DirectCall& call, Object* self, Object** exception);
[[noreturn]] void Raise(Object* exception);
// Creates an exception of the corlib class namespace.name with the message and throws it.
[[noreturn]] void RaiseNamed(const char* nameSpace, const char* name, const char* message);
Object* CreateException(Class* klass, const char* message);
[[noreturn]] void RaiseNullReference();
[[noreturn]] void RaiseIndexOutOfRange();
[[noreturn]] void RaiseInvalidCast();
// Where exceptions that nobody can receive go (finalizers, detached callbacks).
using UnhandledExceptionHandler = void (*)(Object* exception);
void SetUnhandledExceptionHandler(UnhandledExceptionHandler handler);
void ReportUnhandledException(Object* exception);

// The C++ exception that carries a managed exception through native frames.
// It holds a strong handle: the C++ runtime keeps thrown objects in memory the
// collector does not scan.
class ManagedException
{
public:
    explicit ManagedException(Object* exception);
    ManagedException(const ManagedException& other);
    ManagedException& operator=(const ManagedException&) = delete;
    ~ManagedException();
    Object* Get() const;

private:
    uint32_t m_Handle;
};

// The managed frames of the calling thread, innermost first.
void GetManagedFrames(std::vector<const Method*>& out);
// Marks a managed frame for stack traces while it lives (none for null).
struct FrameScope
{
    explicit FrameScope(const Method* method);
    ~FrameScope();
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    bool m_Pushed;
};

// ---- direct calls, inline: a frame loop's calls take no call of their own ----
namespace detail
{
// This thread's managed frames (invoked methods and FrameScopes); deeper
// frames than the table holds are counted but not recorded.
constexpr int kMaxManagedFrames = 256;
extern thread_local constinit const Method* t_managedFrames[kMaxManagedFrames];
extern thread_local constinit int t_managedDepth;

// The managed frame of a direct call, as FrameScope pushes one.
struct DirectCallFrame
{
    explicit DirectCallFrame(const Method* method)
    {
        const int depth = t_managedDepth;
        if (depth < kMaxManagedFrames)
            t_managedFrames[depth] = method;
        t_managedDepth = depth + 1;
    }
    ~DirectCallFrame() { --t_managedDepth; }
    DirectCallFrame(const DirectCallFrame&) = delete;
    DirectCallFrame& operator=(const DirectCallFrame&) = delete;
};

// Inside a handler of a direct call: what it threw lands in *exception (or
// is reported as unhandled without a slot) as the invoke entry puts it
// there; what the invoke entry does not catch is thrown on.
void CatchDirectCallException(Object** exception);
// RuntimeInvoke with no arguments.
Object* InvokeWithoutArguments(const Method* method, Object* self, Object** exception);
} // namespace detail

inline bool InvokeDirectReturningBoolean(const DirectCall& call, Object* self, Object** exception)
{
    // The general entry raises for a null object and handles the rest.
    if (self == nullptr || (call.kind != kDirectCallVoid && call.kind != kDirectCallBoolean)) [[unlikely]]
        return RuntimeInvokeReturningBoolean(call.method, self, exception);
    if (exception)
        *exception = nullptr;
    detail::DirectCallFrame frame(call.method);
    try
    {
        if (call.kind == kDirectCallVoid)
        {
            reinterpret_cast<void (*)(void*)>(call.pointer)(self);
            return false;
        }
        return reinterpret_cast<bool (*)(void*)>(call.pointer)(self);
    }
    catch (...)
    {
        detail::CatchDirectCallException(exception);
        return false;
    }
}

inline Object* InvokeDirectReturningReference(const DirectCall& call, Object* self, Object** exception)
{
    if (self == nullptr || call.kind != kDirectCallReference) [[unlikely]]
        return detail::InvokeWithoutArguments(call.method, self, exception);
    if (exception)
        *exception = nullptr;
    detail::DirectCallFrame frame(call.method);
    try
    {
        return reinterpret_cast<Object* (*)(void*)>(call.pointer)(self);
    }
    catch (...)
    {
        detail::CatchDirectCallException(exception);
        return nullptr;
    }
}

// ---- internal calls ----
void AddInternalCall(const char* name, const void* function);
const void* ResolveInternalCall(const char* fullName);

// ---- reachability scan ----
struct LivenessState;
using LivenessReport = void (*)(Object** objects, int count, void* user);
LivenessState* LivenessBegin(Class* filter, int expectedCount, LivenessReport report, void* user);
void LivenessFromRoot(Object* root, LivenessState* state);
void LivenessFromStatics(LivenessState* state);
void LivenessEnd(LivenessState* state);
// Extra places outside class statics that hold managed references for native code.
void RegisterStaticRoot(Object** address);
void UnregisterStaticRoot(Object** address);
} // namespace nabrix
