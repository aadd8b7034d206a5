/*
 * Runs C++20 coroutines as managed enumerators. Calling an iterator method builds its frame and
 * wraps it in an Iterator; each MoveNext then resumes the body up to its next co_yield, which has
 * left the value in current. The Iterator owns the frame, and state decides what may touch it: a
 * running or finished frame is not resumed, and a running one is not disposed. A finished frame
 * stays until Dispose or the finalizer destroys it.
 */
#include "Platform/Nabrix/Coroutine.h"
#include "Platform/Nabrix/Internal.h"

#include <gc/gc.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace nabrix
{
namespace
{
using Handle = std::coroutine_handle<Enumerator::promise_type>;

// The frame is opaque to field metadata: its words are checked one by one and
// those that start a managed object are followed.
void FrameReferences(Object* obj, void (*visit)(Object*, void*), void* user)
{
    auto* it = static_cast<Iterator*>(obj);
    void* base = it->frame ? GC_base(it->frame) : nullptr;
    if (!base)
        return;
    size_t words = GC_size(base) / sizeof(void*);
    void* const* p = static_cast<void* const*>(base);
    // The promise points back to the iterator, so obj itself is skipped. The test is by value: an
    // integer that equals an object's start is visited too, while a pointer into an object's
    // middle is not.
    for (size_t i = 0; i < words; ++i)
        if (p[i] != obj && IsManagedObjectStart(p[i]))
            visit(static_cast<Object*>(p[i]), user);
}

// An iterator method the class does not describe still names its class and
// itself in stack traces: a record of its own (parameters unknown), made once
// per class and name and found by no method search.
const Method* UndescribedIteratorMethod(Class* owner, const char* function)
{
    const char* open = strchr(function, '(');
    if (!open)
        open = function + strlen(function);
    const char* start = open;
    while (start > function && start[-1] != ':' && start[-1] != ' ')
        --start;
    // Nothing stands before the parenthesis, as in an empty string, so there is no name to record.
    if (start == open)
        return nullptr;
    static std::mutex mutex;
    static auto* records = new std::map<std::pair<Class*, std::string>, Method*>; // immortal, like classes
    std::lock_guard<std::mutex> lock(mutex);
    // The lock covers lookup and filling: operator[] inserts null for a new key, and the reference
    // stores the record in place.
    Method*& record = (*records)[{owner, std::string(start, open)}];
    if (record == nullptr)
    {
        record = NewRecord<Method>();
        record->name = strdup(std::string(start, open).c_str());
        record->klass = owner;
        record->returnType = &System::Collections::IEnumerator::StaticClass()->byval;
        record->flags = kMethodAttrPrivate | kMethodAttrHideBySig;
    }
    return record;
}

void DestroyFrame(Iterator* it)
{
    if (!it->frame)
        return;
    void* frame = it->frame;
    // Cleared before destroy, so a local's destructor that calls Dispose again finds no frame. The
    // promise's operator delete is empty; the collector reclaims the memory.
    it->frame = nullptr;
    it->state = 2;
    Handle::from_address(frame).destroy();
}
} // namespace

NABRIX_DEFINE_CLASS(Iterator, System::Object, "mscorlib", "Nabrix", "Iterator")
{
    b.Flags(kTypeAttrSealed);
    b.Implements<System::Collections::IEnumerator>();
    b.Implements<System::IDisposable>();
    b.Field<&Iterator::frame>("frame", kFieldAttrPrivate);
    b.Field<&Iterator::current>("current", kFieldAttrPrivate);
    b.Field<&Iterator::method>("method", kFieldAttrPrivate);
    b.Field<&Iterator::state>("state", kFieldAttrPrivate);
    b.Method<&Iterator::MoveNext>("MoveNext", kMethodAttrPublic | kMethodAttrVirtual | kMethodAttrFinal);
    b.Method<&Iterator::get_Current>("get_Current",
                                     kMethodAttrPublic | kMethodAttrVirtual | kMethodAttrFinal);
    b.Method<&Iterator::Reset>("Reset", kMethodAttrPublic | kMethodAttrVirtual | kMethodAttrFinal);
    b.Method<&Iterator::Dispose>("Dispose", kMethodAttrPublic | kMethodAttrVirtual | kMethodAttrFinal);
    b.Finalizer<&Iterator::Finalize>();
    // The frame field is a plain void*, so its description alone reveals no references.
    b.Get()->extraReferences = &FrameReferences;
}

Enumerator Enumerator::promise_type::get_return_object(const char* function)
{
    iterator = static_cast<Iterator*>(ObjectNew(Iterator::StaticClass()));
    iterator->frame = Handle::from_promise(*this).address();
    const Method* method = FindIteratorMethod(ownerClass, function);
    // A null ownerClass, as in a method without parameters, leaves method null.
    if (method == nullptr && ownerClass != nullptr)
        method = UndescribedIteratorMethod(ownerClass, function);
    iterator->method = const_cast<Method*>(method);
    return Enumerator(iterator);
}

const Method* FindIteratorMethod(Class* klass, const char* functionName)
{
    if (!klass || !functionName)
        return nullptr;
    // Either a bare name or a full signature ("R C::Name(args)").
    const char* open = strchr(functionName, '(');
    if (!open)
        open = functionName + strlen(functionName);
    const char* start = open;
    while (start > functionName && start[-1] != ':' && start[-1] != ' ')
        --start;
    const size_t length = (size_t)(open - start);
    Class* enumerator = System::Collections::IEnumerator::StaticClass();
    // The nearest class wins, and overloads are not told apart. For "Patrol" the length is 6, so
    // "PatrolAll" passes strncmp but fails the terminator test.
    for (Class* c = klass; c; c = c->parent)
        for (const Method* m : c->methods)
            if (!m->IsStatic() && m->returnType && m->returnType->klass == enumerator &&
                strncmp(m->name, start, length) == 0 && m->name[length] == 0)
                return m;
    return nullptr;
}

bool Iterator::MoveNext()
{
    if (state == 2 || !frame)
        return false;
    // Reached when the body advances its own enumerator; resuming a coroutine that is not
    // suspended is undefined.
    if (state == 1)
        RaiseNamed("System", "InvalidOperationException", "The iterator is already running.");
    state = 1;
    Handle h = Handle::from_address(frame);
    FrameScope scope(static_cast<const Method*>(method));
    try
    {
        h.resume();
    }
    catch (...)
    {
        // The promise rethrows, which leaves the coroutine at its final suspend point, where
        // resuming is undefined.
        state = 2;
        current = nullptr;
        throw;
    }
    if (h.done())
    {
        // A body that yields twice returns true, true, then false here.
        state = 2;
        current = nullptr;
        return false;
    }
    state = 0;
    return true;
}

void Iterator::Reset()
{
    RaiseNamed("System", "NotSupportedException", "Specified method is not supported.");
}

void Iterator::Dispose()
{
    // A body may dispose its own enumerator; destroying a frame that is not suspended is
    // undefined, so the call is ignored.
    if (state == 1)
        return;
    DestroyFrame(this);
    current = nullptr;
}

void Iterator::Finalize()
{
    // Does nothing after Dispose, which left frame null.
    DestroyFrame(this);
}
} // namespace nabrix
