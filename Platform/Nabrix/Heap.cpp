// The collector: start-up, objects, strings, arrays, GC handles, threads and
// finalizers.
#include <gc/gc.h>
#include <gc/javaxfc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>

#include "Platform/Host/AllowedProcessors.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/FinalPass.h"
#include "Platform/Nabrix/Internal.h"
#include "Platform/Nabrix/StringUtf8.h"

namespace nabrix
{
struct Domain
{
    const char* name;
};

struct Thread
{
    bool registeredHere; // registered with the collector by AttachCurrentThread
};

namespace
{
std::once_flag g_collectorOnce;
// Set once the collector has started: every allocation asks, and the once
// flag's own check is a library call.
constinit std::atomic<bool> g_collectorReady{false};
std::atomic<bool> g_initialized{false};
// Set by the final pass, taken by the next start.
std::atomic<bool> g_finalPassRan{false};
Domain g_domain{"Nabrix Root Domain"};
std::string g_runtimeVersion = "v2.0.50727";
std::vector<std::string> g_arguments;
std::vector<const char*> g_argumentPointers;
thread_local Thread* t_thread = nullptr;

[[noreturn]] void RaiseOutOfMemory()
{
    RaiseNamed("System", "OutOfMemoryException",
               "Insufficient memory to continue the execution of the program.");
}

// Finalizers run by the final pass (which learns no count from the collector).
int g_finalizersRun = 0;

void FinalizeObject(void* obj, void*)
{
    Object* o = static_cast<Object*>(obj);
    if (!o->klass || !o->klass->finalizer)
        return;
    g_finalizersRun++;
    // The collector's C frames are below: nothing may unwind into them. A
    // native failure is reported like one inside an invoke, and the other
    // finalizers still run.
    try
    {
        o->klass->finalizer(o);
    }
    catch (const ManagedException& e)
    {
        ReportUnhandledException(e.Get());
    }
    catch (const std::bad_alloc&)
    {
        ReportUnhandledException(CreateException(System::OutOfMemoryException::StaticClass(), nullptr));
    }
    catch (const std::exception& e)
    {
        ReportUnhandledException(CreateException(System::Exception::StaticClass(), e.what()));
    }
    catch (...)
    {
        ReportUnhandledException(CreateException(System::Exception::StaticClass(), nullptr));
    }
}

// The player's heap is a few megabytes, a megabyte or two of it live: one
// helper marks it as fast as a dozen, and every further one is a thread the
// collection wakes and waits for. On a busy machine the main thread waited
// for late markers several milliseconds a collection (a third of a scripted
// behaviour's frame cost), and the wait changed from run to run.
constexpr int kMostMarkers = 2;

// The main thread is started at static initialisation, on the thread that
// runs it, so the collector knows the main thread before anything else.
const bool g_collectorStarted = (EnsureCollector(), true);
} // namespace

void EnsureCollector()
{
    if (g_collectorReady.load(std::memory_order_acquire))
        return;
    std::call_once(g_collectorOnce,
                   []
                   {
                       // Finalizers run only when the player loop asks (main thread).
                       GC_set_finalize_on_demand(1);
                       // The collector counts the machine's processors; its
                       // markers are sized from the ones this process may use,
                       // at most kMostMarkers (GC_MARKERS, when set, still
                       // decides).
                       if (std::getenv("GC_MARKERS") == nullptr)
                           GC_set_markers_count(
                               static_cast<unsigned>(std::min(AllowedProcessorCount(), kMostMarkers)));
                       GC_INIT();
                       GC_allow_register_threads();
                       InstallNullPageGuard();
                       g_collectorReady.store(true, std::memory_order_release);
                   });
}

void Initialize(const char* rootDomainName, const char* runtimeVersion)
{
    EnsureCollector();
    if (g_initialized.exchange(true))
    {
        // A new start in the same process (a test's next launch): the last
        // one ended with the final pass, so what the statics hold is
        // finalized; begin from a fresh process's statics instead.
        if (g_finalPassRan.exchange(false))
            RestartStatics();
        return;
    }
    if (rootDomainName)
        g_domain.name = strdup(rootDomainName);
    if (runtimeVersion)
        g_runtimeVersion = runtimeVersion;
    AttachCurrentThread();
    RegisterLinkedClasses();
    RunAllClassConstructors();
}

bool IsInitialized()
{
    return g_initialized.load();
}

void SetCommandLine(int argc, const char* const* argv)
{
    g_arguments.clear();
    g_argumentPointers.clear();
    for (int i = 0; i < argc && argv; ++i)
        g_arguments.emplace_back(argv[i] ? argv[i] : "");
    for (const std::string& a : g_arguments)
        g_argumentPointers.push_back(a.c_str());
}

int GetCommandLineCount()
{
    return (int)g_argumentPointers.size();
}

const char* const* GetCommandLine()
{
    return g_argumentPointers.data();
}

Domain* GetDomain()
{
    return &g_domain;
}

const char* GetRuntimeVersion()
{
    return g_runtimeVersion.c_str();
}

// ---------------------------------------------------------------- objects

namespace
{
// Whether instances must be scanned. A class still being described (an
// object made while a batch of classes is registered, by a static
// constructor or a describer) has no layout yet, so nothing says it is
// free of references: it is scanned, or the collector would free what
// its fields hold.
bool MayReference(const Class* k)
{
    return k->hasReferences || !k->initialized;
}
} // namespace

void* GCAlloc(size_t size, bool hasReferences)
{
    EnsureCollector();
    void* mem = hasReferences ? GC_MALLOC(size) : GC_MALLOC_ATOMIC(size);
    if (!mem)
        RaiseOutOfMemory();
    if (!hasReferences)
        memset(mem, 0, size);
    return mem;
}

void* GCAllocImmortal(size_t size)
{
    EnsureCollector();
    void* mem = GC_MALLOC_UNCOLLECTABLE(size);
    if (!mem)
        RaiseOutOfMemory();
    return mem;
}

Object* ObjectNew(Class* klass)
{
    if (!klass)
        return nullptr;
    auto* obj = static_cast<Object*>(GCAlloc((size_t)klass->instanceSize, MayReference(klass)));
    obj->klass = klass;
    if (klass->finalizer)
        GC_REGISTER_FINALIZER_NO_ORDER(obj, &FinalizeObject, nullptr, nullptr, nullptr);
    return obj;
}

Object* Box(Class* klass, const void* value)
{
    if (!klass)
        return nullptr;
    if (!klass->valueType)
        return *static_cast<Object* const*>(value);
    return BoxValueBytes(klass, value);
}

Object* BoxValueBytes(Class* klass, const void* value)
{
    if (!klass || !klass->valueType)
        return nullptr;
    Object* obj = ObjectNew(klass);
    memcpy(reinterpret_cast<char*>(obj) + kObjectHeaderSize, value,
           (size_t)(klass->instanceSize - kObjectHeaderSize));
    return obj;
}

void* Unbox(Object* boxed)
{
    return boxed ? reinterpret_cast<char*>(boxed) + kObjectHeaderSize : nullptr;
}

Object* CloneObject(Object* obj)
{
    if (!obj)
        return nullptr;
    size_t size = GC_size(obj);
    Class* k = obj->klass;
    bool refs =
        k->rank > 0 ? (!k->elementClass->valueType || MayReference(k->elementClass)) : MayReference(k);
    auto* copy = static_cast<Object*>(GCAlloc(size, refs));
    memcpy(copy, obj, size);
    copy->monitor = nullptr;
    if (k->finalizer)
        GC_REGISTER_FINALIZER_NO_ORDER(copy, &FinalizeObject, nullptr, nullptr, nullptr);
    return copy;
}

bool IsManagedObjectStart(const void* p)
{
    if (!p || GC_base(const_cast<void*>(p)) != p)
        return false;
    return IsKnownClass(static_cast<const Object*>(p)->klass);
}

// ---------------------------------------------------------------- strings

String* StringAllocate(int32_t length)
{
    if (length < 0 || length > (1 << 29))
        RaiseOutOfMemory();
    size_t size = String::kCharsOffset + ((size_t)length + 1) * sizeof(char16_t);
    auto* s = static_cast<String*>(GCAlloc(size, false));
    s->klass = StringClass();
    s->length = length;
    return s;
}

String* StringEmpty()
{
    static String* empty = []
    {
        auto* s = static_cast<String*>(GCAllocImmortal(String::kCharsOffset + sizeof(char16_t)));
        s->klass = StringClass();
        s->length = 0;
        s->chars[0] = 0;
        return s;
    }();
    return empty;
}

String* StringNewUtf16(const char16_t* chars, int32_t length)
{
    if (length <= 0)
        return length == 0 ? StringAllocate(0) : nullptr;
    String* s = StringAllocate(length);
    memcpy(s->chars, chars, (size_t)length * sizeof(char16_t));
    return s;
}

String* StringNewUtf8(const char* text)
{
    return text ? StringNewUtf8(text, strlen(text)) : nullptr;
}

String* StringNewUtf8(const char* text, size_t bytes)
{
    if (!text)
        return nullptr;
    // Plain ASCII, the common case of names and tags, widens straight into
    // the new string.
    if (bytes <= ((size_t)1 << 29))
    {
        size_t ascii = 0;
        while (ascii < bytes && (unsigned char)text[ascii] < 0x80)
            ++ascii;
        if (ascii == bytes)
        {
            String* s = StringAllocate((int32_t)bytes);
            for (size_t i = 0; i < bytes; ++i)
                s->chars[i] = (char16_t)(unsigned char)text[i];
            s->chars[bytes] = 0;
            return s;
        }
    }
    // Malformed sequences become U+FFFD, one per offending byte.
    std::u16string out;
    out.reserve(bytes);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < bytes)
    {
        unsigned c = p[i];
        if (c < 0x80)
        {
            out.push_back((char16_t)c);
            ++i;
            continue;
        }
        int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
        if (c >= 0xF5)
            extra = -1;
        uint32_t cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : (c & 0x1F);
        bool ok = extra > 0 && i + (size_t)extra < bytes;
        for (int k = 1; ok && k <= extra; ++k)
        {
            unsigned cc = p[i + (size_t)k];
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (ok && ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                   (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))))
            ok = false;
        if (!ok)
        {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            out.push_back((char16_t)(0xD800 + (cp >> 10)));
            out.push_back((char16_t)(0xDC00 + (cp & 0x3FF)));
        }
        else
            out.push_back((char16_t)cp);
        i += (size_t)extra + 1;
    }
    return StringNewUtf16(out.data(), (int32_t)out.size());
}

namespace
{
// A surrogate pair at unit i of the string.
bool PairAt(const String* str, int32_t i)
{
    return str->chars[i] >= 0xD800 && str->chars[i] <= 0xDBFF && i + 1 < str->length &&
           str->chars[i + 1] >= 0xDC00 && str->chars[i + 1] <= 0xDFFF;
}

size_t Utf8Length(const String* str)
{
    size_t bytes = 0;
    for (int32_t i = 0; i < str->length; ++i)
    {
        const uint32_t c = str->chars[i];
        if (PairAt(str, i))
        {
            bytes += 4;
            ++i;
        }
        else
            bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    return bytes;
}

char* WriteUtf8(const String* str, char* w)
{
    for (int32_t i = 0; i < str->length; ++i)
    {
        uint32_t c = str->chars[i];
        if (PairAt(str, i))
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (str->chars[i + 1] - 0xDC00u);
            ++i;
        }
        if (c < 0x80)
            *w++ = (char)c;
        else if (c < 0x800)
        {
            *w++ = (char)(0xC0 | (c >> 6));
            *w++ = (char)(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            *w++ = (char)(0xE0 | (c >> 12));
            *w++ = (char)(0x80 | ((c >> 6) & 0x3F));
            *w++ = (char)(0x80 | (c & 0x3F));
        }
        else
        {
            *w++ = (char)(0xF0 | (c >> 18));
            *w++ = (char)(0x80 | ((c >> 12) & 0x3F));
            *w++ = (char)(0x80 | ((c >> 6) & 0x3F));
            *w++ = (char)(0x80 | (c & 0x3F));
        }
    }
    return w;
}
} // namespace

void StringToUtf8(const String* str, std::vector<char>& out)
{
    out.clear();
    if (!str)
    {
        out.push_back(0);
        return;
    }
    out.resize((size_t)str->length * 4 + 1);
    char* w = WriteUtf8(str, out.data());
    *w = 0;
    out.resize((size_t)(w - out.data()) + 1);
}

void StringToUtf8(const String* str, std::string& out)
{
    out.clear();
    if (!str)
        return;
    // Sized exactly first: a short text (a tag, a method name) then stays in
    // the string's own buffer and costs no allocation.
    out.resize(Utf8Length(str));
    WriteUtf8(str, out.data());
}

bool StringEquals(const String* a, const String* b)
{
    if (a == b)
        return true;
    if (!a || !b || a->length != b->length)
        return false;
    return memcmp(a->chars, b->chars, (size_t)a->length * sizeof(char16_t)) == 0;
}

// ---------------------------------------------------------------- arrays

Array* ArrayNew(Class* elementClass, int32_t length)
{
    if (!elementClass)
        return nullptr;
    if (length < 0)
        RaiseNamed("System", "OverflowException", "Arithmetic operation resulted in an overflow.");
    Class* k = GetArrayClass(elementClass);
    size_t bytes = (size_t)length * (size_t)k->elementSize;
    if (bytes / (k->elementSize ? (size_t)k->elementSize : 1) != (size_t)length || bytes > ((size_t)1 << 40))
        RaiseOutOfMemory();
    bool refs = !elementClass->valueType || MayReference(elementClass);
    auto* a = static_cast<Array*>(GCAlloc((size_t)Array::kDataOffset + bytes, refs));
    a->klass = k;
    a->maxLength = (uintptr_t)length;
    return a;
}

void* ArrayElementAddress(Array* array, int32_t index, int32_t elementSize)
{
    return static_cast<char*>(array->Data()) + (ptrdiff_t)index * elementSize;
}

// ---------------------------------------------------------------- GC handles

namespace
{
// Handles: (slot + 1) << 3 | kind. Kind 0 weak, 1 strong, 2 pinned (the same
// as strong: objects never move). Strong slots live in uncollectable memory
// (scanned), weak slots in malloc'd memory holding hidden pointers that the
// collector clears when the object dies.
constexpr uint32_t kKindWeak = 0, kKindStrong = 1, kKindPinned = 2;
constexpr size_t kBlockSize = 1024;

// A freed slot's index when there is one, else the next new index (with a
// new block from newBlock when the last one is full).
template <class Slot, class NewBlock>
size_t TakeSlotIndex(std::vector<uint32_t>& freeList, std::vector<bool>& inUse, size_t& count,
                     std::vector<Slot*>& blocks, NewBlock newBlock)
{
    size_t index;
    if (!freeList.empty())
    {
        index = freeList.back();
        freeList.pop_back();
    }
    else
    {
        if (count % kBlockSize == 0)
            blocks.push_back(newBlock());
        index = count++;
        inUse.push_back(false);
    }
    inUse[index] = true;
    return index;
}

// Marks the slot free; false when it is not in use (never handed out, or
// freed already), so a second free never lists one slot twice.
bool ReleaseSlotIndex(std::vector<uint32_t>& freeList, std::vector<bool>& inUse, size_t index)
{
    if (index >= inUse.size() || !inUse[index])
        return false;
    inUse[index] = false;
    freeList.push_back((uint32_t)index);
    return true;
}

struct HandleTable
{
    std::mutex mutex;
    std::vector<Object**> strongBlocks;
    std::vector<GC_hidden_pointer*> weakBlocks;
    std::vector<uint32_t> strongFree, weakFree;
    std::vector<bool> strongInUse, weakInUse;
    size_t strongCount = 0, weakCount = 0;

    Object** StrongSlot(size_t i) { return &strongBlocks[i / kBlockSize][i % kBlockSize]; }
    GC_hidden_pointer* WeakSlot(size_t i) { return &weakBlocks[i / kBlockSize][i % kBlockSize]; }
};

HandleTable& Handles()
{
    static HandleTable* table = new HandleTable;
    return *table;
}

void* RevealWeak(void* slot)
{
    GC_hidden_pointer hidden = *static_cast<GC_hidden_pointer*>(slot);
    return hidden ? GC_REVEAL_POINTER(hidden) : nullptr;
}
} // namespace

uint32_t GCHandleNew(Object* obj, bool pinned)
{
    EnsureCollector();
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    size_t index = TakeSlotIndex(
        t.strongFree, t.strongInUse, t.strongCount, t.strongBlocks,
        [] { return static_cast<Object**>(GC_MALLOC_UNCOLLECTABLE(kBlockSize * sizeof(Object*))); });
    *t.StrongSlot(index) = obj;
    return (uint32_t)((index + 1) << 3) | (pinned ? kKindPinned : kKindStrong);
}

uint32_t GCHandleNewWeak(Object* obj)
{
    EnsureCollector();
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    size_t index = TakeSlotIndex(
        t.weakFree, t.weakInUse, t.weakCount, t.weakBlocks,
        [] { return static_cast<GC_hidden_pointer*>(calloc(kBlockSize, sizeof(GC_hidden_pointer))); });
    GC_hidden_pointer* slot = t.WeakSlot(index);
    *slot = obj ? GC_HIDE_POINTER(obj) : 0;
    if (obj)
        GC_GENERAL_REGISTER_DISAPPEARING_LINK(reinterpret_cast<void**>(slot), obj);
    return (uint32_t)((index + 1) << 3) | kKindWeak;
}

Object* GCHandleGetTarget(uint32_t handle)
{
    if (handle == 0)
        return nullptr;
    HandleTable& t = Handles();
    size_t index = (handle >> 3) - 1;
    uint32_t kind = handle & 7;
    std::lock_guard<std::mutex> lock(t.mutex);
    if (kind == kKindWeak)
    {
        if (index >= t.weakCount)
            return nullptr;
        return static_cast<Object*>(GC_call_with_alloc_lock(&RevealWeak, t.WeakSlot(index)));
    }
    if (index >= t.strongCount)
        return nullptr;
    return *t.StrongSlot(index);
}

void GCHandleFree(uint32_t handle)
{
    if (handle == 0)
        return;
    HandleTable& t = Handles();
    size_t index = (handle >> 3) - 1;
    uint32_t kind = handle & 7;
    std::lock_guard<std::mutex> lock(t.mutex);
    // A handle freed twice is refused: listing its slot twice would hand it
    // to two later handles, the second taking over the first's target.
    if (kind == kKindWeak)
    {
        if (!ReleaseSlotIndex(t.weakFree, t.weakInUse, index))
            return;
        GC_hidden_pointer* slot = t.WeakSlot(index);
        GC_unregister_disappearing_link(reinterpret_cast<void**>(slot));
        *slot = 0;
        return;
    }
    if (!ReleaseSlotIndex(t.strongFree, t.strongInUse, index))
        return;
    *t.StrongSlot(index) = nullptr;
}

void Collect()
{
    EnsureCollector();
    GC_gcollect();
}

// ---------------------------------------------------------------- threads

Thread* AttachCurrentThread()
{
    if (t_thread)
        return t_thread;
    EnsureCollector();
    auto* thread = new Thread{false};
    if (!GC_thread_is_registered())
    {
        GC_stack_base base;
        if (GC_get_stack_base(&base) == GC_SUCCESS)
            thread->registeredHere = GC_register_my_thread(&base) == GC_SUCCESS;
    }
    t_thread = thread;
    return thread;
}

void DetachThread(Thread* thread)
{
    // Only the calling thread can leave the runtime.
    if (!thread || thread != t_thread)
        return;
    if (thread->registeredHere)
        GC_unregister_my_thread();
    t_thread = nullptr;
    delete thread;
}

Thread* CurrentThread()
{
    return t_thread;
}

bool IsThreadAttached()
{
    return t_thread != nullptr;
}

int RunPendingFinalizers()
{
    if (!GC_should_invoke_finalizers())
        return 0;
    return GC_invoke_finalizers();
}

int RunFinalPass()
{
    EnsureCollector();
    const int before = g_finalizersRun;
    GC_gcollect();
    while (RunPendingFinalizers() > 0)
    {
    }
    // What is still reachable (static fields, handles, the stack) is
    // finalized too; a finalizer that makes new finalizable objects gets
    // those finalized in the same call.
    GC_finalize_all();
    g_finalPassRan = true;
    return g_finalizersRun - before;
}
} // namespace nabrix
