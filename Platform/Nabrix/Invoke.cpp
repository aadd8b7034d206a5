// The invoke entry, managed exceptions, managed frames and internal calls.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <stdexcept>
#include <string>

#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Internal.h"

namespace nabrix
{
namespace detail
{
// Slots at or above t_managedDepth keep stale pointers from frames already popped, so readers must
// bound themselves by the depth.
thread_local constinit const Method* t_managedFrames[kMaxManagedFrames] = {};
// Counts pushed frames even past the end of the array, so it can exceed kMaxManagedFrames and must
// be clamped before it is used as an index.
thread_local constinit int t_managedDepth = 0;
} // namespace detail

namespace
{
constexpr int kMaxFrames = detail::kMaxManagedFrames;

std::atomic<UnhandledExceptionHandler> g_unhandled{nullptr};

// Builds one trace line, such as "  at Game.Door.Open (System.Int32, System.String) [0x00000] in
// <filename unknown>:0". TypeGetName hands over a malloc'd string that is freed here, and a null
// name prints as nothing.
std::string FrameText(const Method* m)
{
    char* type = TypeGetName(&m->klass->byval);
    std::string s = "  at ";
    s += type ? type : "";
    free(type);
    s += '.';
    s += m->name;
    s += " (";
    for (size_t i = 0; i < m->params.size(); ++i)
    {
        if (i)
            s += ", ";
        char* p = TypeGetName(m->params[i]);
        s += p ? p : "";
        free(p);
    }
    s += ") [0x00000] in <filename unknown>:0";
    return s;
}
} // namespace

FrameScope::FrameScope(const Method* method) : m_Pushed(method != nullptr)
{
    if (!m_Pushed)
        return;
    // A frame beyond the array is counted but not stored. The depth must still rise, because the
    // destructor lowers it for every pushed scope.
    if (detail::t_managedDepth < kMaxFrames)
        detail::t_managedFrames[detail::t_managedDepth] = method;
    ++detail::t_managedDepth;
}

FrameScope::~FrameScope()
{
    if (m_Pushed)
        --detail::t_managedDepth;
}

void GetManagedFrames(std::vector<const Method*>& out)
{
    out.clear();
    // Goes from the innermost stored frame outwards. With a depth three above kMaxFrames the walk
    // starts at kMaxFrames - 1, and the three innermost frames are absent.
    for (int i = (detail::t_managedDepth < kMaxFrames ? detail::t_managedDepth : kMaxFrames) - 1; i >= 0; --i)
        out.push_back(detail::t_managedFrames[i]);
}

ManagedException::ManagedException(Object* exception) : m_Handle(GCHandleNew(exception)) {}

// A copy takes a handle of its own, since each destructor frees the handle it holds; sharing one
// would free it twice.
ManagedException::ManagedException(const ManagedException& other) : m_Handle(GCHandleNew(other.Get())) {}

ManagedException::~ManagedException()
{
    GCHandleFree(m_Handle);
}

Object* ManagedException::Get() const
{
    return GCHandleGetTarget(m_Handle);
}

// Gives the instance pointer that a method's native function expects: the data inside the box for
// a value type, the object itself otherwise. A null self raises a managed exception, so callers
// run this inside GuardedCall.
void* InvokeSelf(const Method* method, Object* self)
{
    if (self == nullptr)
        RaiseNullReference();
    return method->klass->valueType ? Unbox(self) : self;
}

namespace
{
// Runs call() as the invoke entry runs a managed method: a managed frame for
// the method, and whatever it throws landing in *exception (or reported as
// unhandled without a slot) with fallback returned.
template <class R, class Call> R GuardedCall(const Method* method, Object** exception, R fallback, Call call)
{
    // Cleared before the call, so after a successful call the slot reads null whatever the caller
    // left in it.
    if (exception)
        *exception = nullptr;
    // Declared outside the try block, so the method's frame is still pushed while the catch
    // handler creates or reports an exception. It is popped on return and also when the handler
    // lets a foreign exception through.
    FrameScope frame(method);
    try
    {
        return call();
    }
    catch (...)
    {
        detail::CatchDirectCallException(exception);
    }
    return fallback;
}

// The implementation that runs for self: an abstract method is looked up in
// self's class.
const Method* InvokeTarget(const Method* method, Object* self)
{
    // Only abstract methods are redirected. A virtual method with a body runs exactly as passed,
    // even if self's class overrides it.
    if (!(method->flags & kMethodAttrAbstract) || !self)
        return method;
    const Method* target = GetVirtualMethod(self->klass, const_cast<Method*>(method));
    // Getting the abstract method itself back means there is no body to run. The raise happens
    // inside GuardedCall, so it reaches the caller through the exception slot.
    if (!target || target == method)
        RaiseNamed("System", "EntryPointNotFoundException", method->name);
    return target;
}

bool ReturnsVoidOrBoolean(const Method* method)
{
    const Type* result = method->returnType;
    return result != nullptr && !result->byRef && (result->code == kTypeVoid || result->code == kTypeBoolean);
}
} // namespace

Object* RuntimeInvoke(const Method* method, Object* self, void** args, Object** exception)
{
    if (!method)
    {
        if (exception)
            *exception = nullptr;
        return nullptr;
    }
    // The frame pushed here names the method the caller passed, which for an abstract method
    // differs from the target that runs.
    return GuardedCall<Object*>(method, exception, nullptr,
                                [&]
                                {
                                    const Method* target = InvokeTarget(method, self);
                                    return target->invoker(target, self, args);
                                });
}

bool RuntimeInvokeReturningBoolean(const Method* method, Object* self, Object** exception)
{
    if (!method)
    {
        if (exception)
            *exception = nullptr;
        return false;
    }
    return GuardedCall<bool>(
        method, exception, false,
        [&]
        {
            const Method* target = InvokeTarget(method, self);
            // With no parameters and a void or boolean result the native function can be called
            // through a plain cast pointer, which avoids boxing the result. The casts below must
            // match the function's real signature, hence the checks on both.
            if (target->params.empty() && target->methodPointer != nullptr && ReturnsVoidOrBoolean(target))
            {
                const bool isVoid = target->returnType->code == kTypeVoid;
                if (target->IsStatic())
                {
                    if (isVoid)
                    {
                        reinterpret_cast<void (*)()>(target->methodPointer)();
                        return false;
                    }
                    return reinterpret_cast<bool (*)()>(target->methodPointer)();
                }
                void* instance = InvokeSelf(target, self);
                if (isVoid)
                {
                    reinterpret_cast<void (*)(void*)>(target->methodPointer)(instance);
                    return false;
                }
                return reinterpret_cast<bool (*)(void*)>(target->methodPointer)(instance);
            }
            // Parameters the caller has no values for read as nulls, as
            // with any invocation given fewer arguments than it takes.
            void* none[32] = {};
            Object* result = target->invoker(target, self, none);
            // Only a boxed boolean holding true counts. A method returning a boxed integer 1, or
            // null, gives false.
            return result != nullptr && result->klass == PrimitiveClass(kTypeBoolean) &&
                   *static_cast<const bool*>(Unbox(result));
        });
}

// Decides whether a method can be called by bare pointer with self as its sole argument. Value
// types are refused because self would need unboxing, abstract methods because they need a lookup
// by class. A refused method comes back with call.method set but kind and pointer at their
// defaults, so callers must check before calling.
DirectCall MakeDirectCall(const Method* method)
{
    DirectCall call;
    call.method = method;
    if (method == nullptr || method->IsStatic() || (method->flags & kMethodAttrAbstract) != 0 ||
        !method->params.empty() || method->methodPointer == nullptr || method->klass == nullptr ||
        method->klass->valueType)
        return call;
    const Type* result = method->returnType;
    if (result == nullptr || result->byRef)
        return call;
    switch (result->code)
    {
    case kTypeVoid:
        call.kind = kDirectCallVoid;
        break;
    case kTypeBoolean:
        call.kind = kDirectCallBoolean;
        break;
    // These results all come back as one object pointer, so a single kind covers them.
    case kTypeObject:
    case kTypeClass:
    case kTypeString:
    case kTypeSZArray:
    case kTypeArray:
        call.kind = kDirectCallReference;
        break;
    default:
        return call;
    }
    call.pointer = method->methodPointer;
    return call;
}

namespace detail
{
Object* InvokeWithoutArguments(const Method* method, Object* self, Object** exception)
{
    void* none[32] = {};
    return RuntimeInvoke(method, self, none, exception);
}

// Must be called from inside a catch block: it rethrows the exception in flight to sort it by
// type, and a bare throw with none in flight terminates the process.
void CatchDirectCallException(Object** exception)
{
    // What the invoke entry and the direct calls catch: a managed exception,
    // and a native failure inside managed code, which becomes a managed
    // exception rather than unwinding through the caller. Anything else goes
    // on to the caller.
    Object* caught = nullptr;
    try
    {
        throw;
    }
    catch (const ManagedException& e)
    {
        caught = e.Get();
    }
    catch (const std::bad_alloc&)
    {
        // Caught ahead of std::exception, its base class, which would otherwise take it and yield
        // a plain System.Exception.
        caught = CreateException(System::OutOfMemoryException::StaticClass(), nullptr);
    }
    catch (const std::exception& e)
    {
        caught = CreateException(System::Exception::StaticClass(), e.what());
    }
    if (exception)
        *exception = caught;
    else
        ReportUnhandledException(caught);
}
} // namespace detail

Object* CreateException(Class* klass, const char* message)
{
    Object* obj = ObjectNew(klass);
    // The constructor is run through its invoker without a guard, so anything it throws reaches
    // the caller of CreateException.
    if (Method* ctor = FindDefaultConstructor(klass))
        ctor->invoker(ctor, obj, nullptr);
    // Set after the constructor so that the given message replaces any the constructor stored. The
    // class check protects the cast, as klass may be something other than an exception.
    if (message && IsSubclassOf(klass, System::Exception::StaticClass()))
        static_cast<System::Exception*>(obj)->message = StringNewUtf8(message);
    return obj;
}

void Raise(Object* exception)
{
    // Throwing null turns into a null reference exception, which re-enters this function with a
    // real object.
    if (!exception)
        RaiseNullReference();
    if (IsSubclassOf(exception->klass, System::Exception::StaticClass()))
    {
        auto* e = static_cast<System::Exception*>(exception);
        // An existing trace is kept, so raising the same object again still shows where it was
        // first raised. With no managed frame on this thread the trace stays null.
        if (!e->stackTrace && detail::t_managedDepth > 0)
        {
            std::vector<const Method*> frames;
            GetManagedFrames(frames);
            std::string text;
            for (const Method* m : frames)
            {
                if (!text.empty())
                    text += '\n';
                text += FrameText(m);
            }
            e->stackTrace = StringNewUtf8(text.c_str());
        }
    }
    throw ManagedException(exception);
}

void RaiseNamed(const char* nameSpace, const char* name, const char* message)
{
    Class* klass = ClassFromName(GetCorlib(), nameSpace, name);
    // An unknown class name still raises, as a System.Exception carrying the same message.
    if (!klass)
        klass = System::Exception::StaticClass();
    Raise(CreateException(klass, message));
}

void RaiseNullReference()
{
    Raise(CreateException(System::NullReferenceException::StaticClass(), nullptr));
}

void RaiseIndexOutOfRange()
{
    Raise(CreateException(System::IndexOutOfRangeException::StaticClass(), nullptr));
}

void RaiseInvalidCast()
{
    Raise(CreateException(System::InvalidCastException::StaticClass(), nullptr));
}

// Passing null goes back to printing on stderr.
void SetUnhandledExceptionHandler(UnhandledExceptionHandler handler)
{
    g_unhandled.store(handler);
}

void ReportUnhandledException(Object* exception)
{
    if (!exception)
        return;
    if (UnhandledExceptionHandler handler = g_unhandled.load())
    {
        // Whatever the handler throws ends here, so reporting a failure does not start a new one
        // in the caller.
        try
        {
            handler(exception);
        }
        catch (...)
        {
        }
        return;
    }
    fprintf(stderr, "Nabrix: unhandled managed exception %s.%s\n", exception->klass->nameSpace,
            exception->klass->name);
}

// ---------------------------------------------------------------- internal calls

namespace
{
struct ICallTable
{
    std::shared_mutex mutex;
    // The transparent comparator lets lookups use a string_view without building a std::string.
    std::map<std::string, const void*, std::less<>> calls;
};

ICallTable& ICalls()
{
    // Never deleted, so the table stays usable while other statics are destroyed at exit.
    static ICallTable* table = new ICallTable;
    return *table;
}
} // namespace

void AddInternalCall(const char* name, const void* function)
{
    if (!name)
        return;
    ICallTable& t = ICalls();
    std::unique_lock<std::shared_mutex> lock(t.mutex);
    // Registering a name again replaces the earlier function.
    t.calls[name] = function;
}

const void* ResolveInternalCall(const char* fullName)
{
    if (!fullName)
        return nullptr;
    ICallTable& t = ICalls();
    std::shared_lock<std::shared_mutex> lock(t.mutex);
    std::string_view name(fullName);
    // The full name is tried first, so an entry with a signature wins over a bare one.
    // "Door::Open(int)" falls back to "Door::Open" when only that is registered.
    auto it = t.calls.find(name);
    if (it != t.calls.end())
        return it->second;
    size_t paren = name.find('(');
    if (paren == std::string_view::npos)
        return nullptr;
    it = t.calls.find(name.substr(0, paren));
    return it == t.calls.end() ? nullptr : it->second;
}
} // namespace nabrix
