/*
 * Sends each labelled request to an allocator picked from a table, and each release back to the
 * allocator that holds the block. The entry calls and the global operators all go through one
 * lazily built router. While that router is inactive, before the main thread has initialised and
 * again after its final cleanup, its fallback allocator serves instead. A release does not rely on
 * its label being right: if the label's allocator does not hold the block, a search over the
 * others finds the owner. A separate table, under its own mutex, records GPU memory that the
 * router never hands out itself.
 */
#include "Runtime/Core/MemoryManager.h"

#include "Runtime/Core/DynamicHeapAllocator.h"
#include "Runtime/Core/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/StackAllocator.h"
#include "Runtime/Core/VelmoDefaultAllocator.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <pthread.h>

namespace
{
typedef DynamicHeapAllocator<LowLevelAllocator> FallbackAllocator;
typedef VelmoDefaultAllocator<LowLevelAllocator> DefaultAllocator;
typedef TLSAllocator<StackAllocator> TempAllocator;

// The router and every allocator it builds live in this arena, handed out
// front to back and never given back: they need no heap to exist, so the
// global new operator can be served before anything else is set up.
constexpr size_t kArenaSlot = 64;
// Rounds up to the next multiple of 64, which works because the slot size is a power of two: 1
// gives 64, 64 stays 64, 65 gives 128.
constexpr size_t SlotSize(size_t size)
{
    return (size + kArenaSlot - 1) & ~(kArenaSlot - 1);
}
// Must cover every PlaceInArena call. The four default heaps are ALLOC_DEFAULT, ALLOC_GAMEOBJECT,
// ALLOC_GFX and ALLOC_PROFILER; placing another object without enlarging this sum makes
// PlaceInArena abort.
constexpr size_t kArenaSize = SlotSize(sizeof(AllocationRouter)) + SlotSize(sizeof(FallbackAllocator)) +
                              SlotSize(sizeof(TempAllocator)) + 4 * SlotSize(sizeof(DefaultAllocator)) +
                              SlotSize(sizeof(IphoneNewLabelAllocator));

// The base is aligned to a slot and sizes are whole slots, so each object placed here starts on a
// 64-byte boundary.
alignas(kArenaSlot) unsigned char g_Arena[kArenaSize];
size_t g_ArenaUsed = 0;

// Takes no lock: the callers are CreateRouter, which pthread_once runs a single time, and the main
// thread's InitializeAllocators.
template <class T, class... Args> T* PlaceInArena(Args&&... args)
{
    size_t size = SlotSize(sizeof(T));
    if (g_ArenaUsed + size > kArenaSize)
        std::abort();
    void* memory = g_Arena + g_ArenaUsed;
    // Advance before constructing. The router's constructor calls PlaceInArena again for the
    // fallback, which would otherwise land on top of the router being built.
    g_ArenaUsed += size;
    return new (memory) T(static_cast<Args&&>(args)...);
}

// Set once and never cleared, so a reference to the router stays valid even after the final
// shutdown. The release store pairs with the acquire loads in GetAllocationRouter, so a thread
// that sees the pointer also sees the finished object.
std::atomic<AllocationRouter*> g_Router{nullptr};
pthread_once_t g_RouterOnce = PTHREAD_ONCE_INIT;

// Runs inside pthread_once, so nothing called from here may ask for the router again: the nested
// call would wait for itself.
void CreateRouter()
{
    InitializeMemoryLabels();
    g_Router.store(PlaceInArena<AllocationRouter>(), std::memory_order_release);
}

// Rounds up to a multiple of 16 by filling the low four bits of alignment - 1 and adding 1: 1
// gives 16, 16 stays 16, 17 gives 32. The unsigned arithmetic makes 0 wrap round and come out as
// 0.
int RoundAlignment(int alignment)
{
    return static_cast<int>(((static_cast<uint32_t>(alignment) - 1u) | 15u) + 1u);
}
} // namespace

// After the first call this costs one atomic load. Threads racing on the first use all wait in
// pthread_once and then read the same pointer.
AllocationRouter& GetAllocationRouter()
{
    AllocationRouter* router = g_Router.load(std::memory_order_acquire);
    if (__builtin_expect(router == nullptr, 0))
    {
        pthread_once(&g_RouterOnce, CreateRouter);
        router = g_Router.load(std::memory_order_acquire);
    }
    return *router;
}

// Leaves m_Active false and builds the fallback alone. Each label entry points at it, so
// GetAllocator has an answer before the real allocators exist.
AllocationRouter::AllocationRouter()
{
    m_Fallback = PlaceInArena<FallbackAllocator>(1048576u, 0, true, "ALLOC_FALLBACK");
    for (BaseAllocator*& entry : m_LabelAllocators)
        entry = m_Fallback;
}

// The order of registration is also the order in which the owner search asks, and the reverse of
// the order of destruction at shutdown.
void AllocationRouter::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_RegisteredCount >= kMaxRegisteredAllocators)
        std::abort();
    m_Registered[m_RegisteredCount++] = allocator;
}

void AllocationRouter::RegisterDefaultHeap(BaseAllocator* allocator)
{
    // The bit has to be set before RegisterAllocator raises the count, since the count is still
    // the index this heap will get. With the system heap at index 1, the four default heaps take
    // 0, 2, 3 and 4, and the mask ends as 1 + 4 + 8 + 16 = 29.
    m_DefaultHeaps |= 1u << m_RegisteredCount;
    RegisterAllocator(allocator);
}

BaseAllocator* AllocationRouter::GetRegisteredAllocator(int index) const
{
    return index >= 0 && index < m_RegisteredCount ? m_Registered[index] : nullptr;
}

// Runs once, on the main thread, from its first ThreadInitialize. Requests made meanwhile still go
// to the fallback, because m_Active is set last.
void AllocationRouter::InitializeAllocators()
{
    m_TempAllocator = PlaceInArena<TempAllocator>("ALLOC_TEMP_THREAD");

    DefaultAllocator* defaultAllocator = PlaceInArena<DefaultAllocator>("ALLOC_DEFAULT");
    RegisterDefaultHeap(defaultAllocator);
    // Fill the whole table first; the assignments further down then override single labels and
    // would be lost if this loop came after them.
    for (BaseAllocator*& entry : m_LabelAllocators)
        entry = defaultAllocator;
    // Allocate, Deallocate and Reallocate handle TempAlloc before they reach the table, so this
    // entry serves other callers of GetAllocator.
    m_LabelAllocators[kMemTempAllocId] = m_TempAllocator;
    m_LabelAllocators[kMemStaticStringId] = m_Fallback;

    m_SystemHeap = PlaceInArena<IphoneNewLabelAllocator>();
    // Registered for upkeep, cleanup and statistics, but not as a default heap: the owner search
    // must pass over it.
    RegisterAllocator(m_SystemHeap);
    m_LabelAllocators[kMemNewDeleteId] = m_SystemHeap;

    DefaultAllocator* gameObject = PlaceInArena<DefaultAllocator>("ALLOC_GAMEOBJECT");
    RegisterDefaultHeap(gameObject);
    DefaultAllocator* gfx = PlaceInArena<DefaultAllocator>("ALLOC_GFX");
    RegisterDefaultHeap(gfx);
    DefaultAllocator* profiler = PlaceInArena<DefaultAllocator>("ALLOC_PROFILER");
    RegisterDefaultHeap(profiler);

    for (MemoryLabel label : {kMemDynamicGeometryId, kMemVertexDataId, kMemImmediateGeometryId,
                              kMemGeometryId, kMemBatchedGeometryId, kMemTextureId})
        m_LabelAllocators[label] = gfx;
    m_LabelAllocators[kMemBaseObjectId] = gameObject;
    for (MemoryLabel label : {kMemProfilerId, kMemMemoryProfilerId, kMemMemoryProfilerStringId})
        m_LabelAllocators[label] = profiler;

    // The two flags part at shutdown: m_Active drops back to false while this one stays true, so a
    // later ThreadInitialize on the main thread does not build everything a second time in an
    // arena sized for one set.
    m_AllocatorsBuilt = true;
    m_Active = true;
}

BaseAllocator* AllocationRouter::GetAllocator(MemoryLabel label) const
{
    // Nothing creates custom-label allocators: 86 and above find none.
    if (label < 0 || label >= kMemLabelCount)
        return nullptr;
    return m_LabelAllocators[label];
}

// The loop exists for temporary requests: one that the thread's stack cannot serve goes round
// again under another label.
void* AllocationRouter::Allocate(size_t size, int alignment, MemoryLabel label, uint32_t options,
                                 const char* file, int line)
{
    alignment = RoundAlignment(alignment);
    for (;;)
    {
        // The label plays no part while the router is inactive.
        if (!m_Active)
            return m_Fallback->Allocate(size, alignment);
        if (label == kMemTempAllocId)
        {
            void* block = m_TempAllocator->Allocate(size, alignment);
            if (block != nullptr)
                return block;
            // From here on the request is an ordinary Default one, so a failure is reported under
            // Default's name, not TempAlloc's.
            label = kMemDefaultId;
            continue;
        }
        // A label without an allocator, such as 86 or a negative number, counts as a failed
        // request and is reported like one.
        BaseAllocator* allocator = GetAllocator(label);
        void* block = allocator != nullptr ? allocator->Allocate(size, alignment) : nullptr;
        if (block == nullptr && (options & kAllocateOptionMayFail) == 0)
            OutOfMemory(size, alignment, label, line, file);
        return block;
    }
}

// Mirrors the choices of Allocate, but checks that the chosen allocator really holds the block
// before giving it back.
void AllocationRouter::Deallocate(void* block, MemoryLabel label)
{
    if (block == nullptr)
        return;
    if (!m_Active)
    {
        ReleaseThroughOwner(block);
        return;
    }
    if (label == kMemTempAllocId)
    {
        if (m_TempAllocator->TryDeallocate(block))
            return;
        // A temporary request that overflowed lives in ALLOC_DEFAULT although its caller still
        // frees it as TempAlloc. The temporary allocator turns it down, and the Default path then
        // finds it.
        label = kMemDefaultId;
    }
    BaseAllocator* allocator = GetAllocator(label);
    // The system heap cannot tell its blocks from others' without risk, so a
    // block under its label is first offered to the allocators that can.
    if (allocator == m_SystemHeap)
    {
        ReleaseThroughOwner(block);
        return;
    }
    // Asking first is what makes a wrong label harmless: a texture block freed as Default is not
    // in ALLOC_DEFAULT, so the search hands it to ALLOC_GFX.
    if (allocator != nullptr && allocator->Contains(block))
        allocator->Deallocate(block);
    else
        ReleaseThroughOwner(block);
}

// Asks the registered allocators, then the fallback, then the temporary stacks. Null means that
// none of them claims the block, which callers take to mean a system heap block while the router
// is active.
BaseAllocator* AllocationRouter::FindOwnerAmong(const void* block)
{
    // A block none of the default heaps holds, every plain delete's, is told
    // by one lookup of the map they share. Otherwise one read section covers
    // all the heaps asked (the temporary allocator's overflow is one too).
    const bool inDefaultHeap = DefaultAllocator::AnyHolds(block);
    // Optional so that the section is entered only when needed, yet lasts for the whole search. It
    // ends on return, before the caller releases the block.
    std::optional<DefaultAllocator::ReadSection> section;
    if (inDefaultHeap)
        section.emplace();
    // For a block in no default heap the mask 29 rules out indices 0, 2, 3 and 4. Index 1 is the
    // system heap, so the loop asks nobody and only the fallback and the temporary stacks remain.
    const uint32_t skipped = inDefaultHeap ? 0u : m_DefaultHeaps;
    for (int i = 0; i < m_RegisteredCount; ++i)
    {
        BaseAllocator* allocator = m_Registered[i];
        if (allocator == m_SystemHeap || (skipped >> i & 1u) != 0)
            continue;
        if (allocator->IsAvailableOnCurrentThread() && allocator->Contains(block))
            return allocator;
    }
    // The fallback is not registered, so it needs its own question. It still holds blocks handed
    // out before the allocators were built.
    if (m_Fallback->Contains(block))
        return m_Fallback;
    // Null before the allocators are built and after the final shutdown.
    if (m_TempAllocator != nullptr && m_TempAllocator->Contains(block))
        return m_TempAllocator;
    return nullptr;
}

BaseAllocator* AllocationRouter::FindAllocatorOwning(const void* block)
{
    // The system heap is left out: asking it about a pointer it did not hand
    // out is undefined. Null therefore also means "a system heap block", which
    // is how the release path treats it.
    if (block == nullptr)
        return nullptr;
    return FindOwnerAmong(block);
}

// While the router is inactive an unclaimed block is left alone. After shutdown it may have come
// from a heap that no longer exists, and std::free must not see such a pointer.
void AllocationRouter::ReleaseThroughOwner(void* block)
{
    if (block == nullptr)
        return;
    BaseAllocator* owner = FindOwnerAmong(block);
    if (owner != nullptr)
        owner->Deallocate(block);
    else if (m_Active)
        std::free(block); // the system heap's, or memory no allocator claims
}

// Tries to resize in place of origin first: the temporary stack, then the label's own allocator.
// Otherwise it allocates under the new label, copies and releases the old block.
void* AllocationRouter::Reallocate(void* block, size_t size, int alignment, MemoryLabel label,
                                   uint32_t options, const char* file, int line)
{
    if (block == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    alignment = RoundAlignment(alignment);
    for (;;)
    {
        if (!m_Active)
            return m_Fallback->Reallocate(block, size, alignment);
        if (label == kMemTempAllocId)
        {
            void* moved = m_TempAllocator->Reallocate(block, size, alignment);
            if (moved != nullptr)
                return moved;
            // The old block may still sit on the temporary stack. In that case ALLOC_DEFAULT does
            // not contain it, and the move at the end copies it over and releases it through its
            // owner.
            label = kMemDefaultId;
            continue;
        }
        break;
    }

    BaseAllocator* allocator = GetAllocator(label);
    if (allocator != nullptr && allocator != m_SystemHeap && allocator->Contains(block))
    {
        void* moved = allocator->Reallocate(block, size, alignment);
        if (moved == nullptr && (options & kAllocateOptionMayFail) == 0)
            OutOfMemory(size, alignment, label, line, file);
        return moved;
    }

    // The block belongs to another allocator (or to the system heap): move it
    // to the allocator of the new label.
    BaseAllocator* owner = FindOwnerAmong(block);
    // No owner and the NewDelete label together mean the block is, and stays, in the system heap,
    // so that heap can resize it directly.
    if (owner == nullptr && allocator == m_SystemHeap)
        return m_SystemHeap->Reallocate(block, size, alignment);

    // Allocate writes any out-of-memory report itself, so none is needed here.
    void* moved = Allocate(size, alignment, label, options, file, line);
    if (moved == nullptr)
        return nullptr; // the old block stays valid
    size_t oldSize = owner != nullptr ? owner->GetBlockSize(block) : 0;
    // The system heap reports no block size of its own: use its usable size,
    // so no content is lost in the move.
    if (owner == nullptr && m_SystemHeap != nullptr)
        oldSize = m_SystemHeap->GetSystemBlockSize(block);
    // Copy the smaller of the two sizes: growing 40 bytes to 100 copies 40, shrinking 100 to 40
    // copies 40. The old block may be released only afterwards.
    std::memcpy(moved, block, oldSize < size ? oldSize : size);
    ReleaseThroughOwner(block);
    return moved;
}

// A second call on a thread that already has a stack changes nothing. A thread that starts before
// the main thread's first call gets no stack, and has to call again later if it is to have one.
void AllocationRouter::ThreadInitialize(size_t stackSize)
{
    size_t defaultSize = kWorkerThreadTempSize;
    if (CurrentThreadIsMainThread() && !m_AllocatorsBuilt)
    {
        InitializeAllocators();
        defaultSize = kMainThreadTempSize;
    }
    // Before the allocators exist (or after the final shutdown) there are no
    // temporary stacks: the thread's TempAlloc requests go to the heaps.
    if (m_TempAllocator == nullptr || m_TempAllocator->GetCurrentAllocator() != nullptr)
        return;
    size_t size = stackSize != 0 ? stackSize : defaultSize;
    // The stack's own object comes from ALLOC_DEFAULT through the Manager label. If that fails the
    // thread simply goes on without a temporary stack.
    void* memory = MallocWithLabel(sizeof(StackAllocator), 16, kMemManagerId);
    if (memory == nullptr)
        return;
    StackAllocator* stack = new (memory) StackAllocator(size, "ALLOC_TEMP_THREAD");
    m_TempAllocator->ThreadInitialize(stack);
}

// Each thread first drops its own part of every allocator. The main thread then goes on to tear
// down the allocators themselves; no lock guards these fields, so other threads must have stopped
// using the router by then.
void AllocationRouter::ThreadCleanup()
{
    for (int i = 0; i < m_RegisteredCount; ++i)
        m_Registered[i]->ThreadCleanup();
    if (m_TempAllocator != nullptr)
        m_TempAllocator->ThreadCleanup();

    // Other threads are finished here, and so is a repeated call on the main thread.
    if (!CurrentThreadIsMainThread() || !m_Active)
        return;
    m_TempAllocator = nullptr;
    // Go inactive before destroying anything, so that new requests are served by the fallback and
    // not by a heap being torn down.
    m_Active = false;
    for (int i = m_RegisteredCount - 1; i >= 0; --i)
    {
        // The objects were constructed in the arena, so only the destructor is run; their memory
        // is not given back.
        m_Registered[i]->~BaseAllocator();
        m_Registered[i] = nullptr;
    }
    m_RegisteredCount = 0;
    m_DefaultHeaps = 0;
    m_SystemHeap = nullptr;
    // Without this GetAllocator would go on returning destroyed heaps.
    for (BaseAllocator*& entry : m_LabelAllocators)
        entry = m_Fallback;
}

// The fallback is not registered and gets no upkeep call.
void AllocationRouter::PerFrameUpkeep(bool final)
{
    if (m_TempAllocator != nullptr)
        m_TempAllocator->FrameUpkeep(final);
    for (int i = 0; i < m_RegisteredCount; ++i)
        m_Registered[i]->FrameUpkeep(final);
}

// Does nothing on a thread without a temporary stack; a refused resize is only logged.
void AllocationRouter::SetThreadTempAllocatorSize(size_t size)
{
    StackAllocator* stack = m_TempAllocator != nullptr ? m_TempAllocator->GetCurrentAllocator() : nullptr;
    if (stack == nullptr)
        return;
    if (!stack->SetBlockSize(size))
        ErrorString("The temporary allocator can only be resized while it holds no allocation");
}

// Gives 0 while the router has no allocators built, and again after the final shutdown.
size_t AllocationRouter::GetTotalAllocatedMemory() const
{
    size_t total = m_TempAllocator != nullptr ? m_TempAllocator->GetAllocatedBytes() : 0;
    for (int i = 0; i < m_RegisteredCount; ++i)
        total += m_Registered[i]->GetAllocatedBytes();
    return total;
}

// Covers registered allocators only, so the temporary stacks and the fallback do not show up in
// the list.
void AllocationRouter::AppendMemoryOverview(TempString& text) const
{
    text += "Memory overview\n\n";
    for (int i = 0; i < m_RegisteredCount; ++i)
    {
        const BaseAllocator* allocator = m_Registered[i];
        text += FormatTempString("\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                                 allocator->GetAllocatedBytes(), allocator->GetPeakAllocatedBytes(),
                                 allocator->GetReservedBytes());
    }
}

// Writes the report and returns; the caller then passes the null on. The label is the one the
// request ended under, after any change from TempAlloc to Default.
void AllocationRouter::OutOfMemory(size_t size, int alignment, MemoryLabel label, int line, const char* file)
{
    TempString text;
    // Reserved in one piece so that the appends below need not keep growing the string.
    text.reserve(30720);
    text += "Could not allocate memory: System out of memory!\n";
    text += FormatTempString("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, alignment,
                             GetMemoryLabelName(label));
    text += FormatTempString("Allocation happend at: Line:%d in %s\n", line, file != nullptr ? file : "");
    AppendMemoryOverview(text);
    // Passed as an argument, not as the format, so a percent sign in a file path is printed as it
    // stands.
    PrintConsole("%s", text.c_str());
    LogMessage(text.c_str(), 0, "", 920, kLogModeError | kLogModeFatal | kLogModeInternalError, 0, 0);
}

TempString FormatTempString(const char* format, ...)
{
    // The text is first built in 10 KiB of the calling thread's own stack, then copied into
    // temporary memory. The terminator takes the last byte.
    char buffer[10240];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return TempString(buffer);
}

// Entry calls ---------------------------------------------------------------

void* MallocWithLabel(size_t size, int alignment, MemoryLabel label, uint32_t options, const char* file,
                      int line)
{
    return GetAllocationRouter().Allocate(size, alignment, label, options, file, line);
}

// Offers no options, so a failure is always treated as one to report.
void* NewWithLabel(size_t size, MemoryLabel label, bool, int alignment, const char* file, int line)
{
    return GetAllocationRouter().Allocate(size, alignment, label, kAllocateOptionNone, file, line);
}

void* ReallocWithLabel(void* block, size_t size, int alignment, MemoryLabel label, uint32_t options,
                       const char* file, int line)
{
    return GetAllocationRouter().Reallocate(block, size, alignment, label, options, file, line);
}

void FreeWithLabel(void* block, MemoryLabel label)
{
    // Tested before the router is fetched, so freeing null never causes the router to be built.
    if (block == nullptr)
        return;
    GetAllocationRouter().Deallocate(block, label);
}

void DeleteWithLabel(void* block, MemoryLabel label)
{
    FreeWithLabel(block, label);
}

void FreeTempMemory(void* block)
{
    FreeWithLabel(block, kMemTempAllocId);
}

void MemoryManager::ThreadInitialize(size_t stackSize)
{
    GetAllocationRouter().ThreadInitialize(stackSize);
}

void MemoryManager::ThreadCleanup()
{
    GetAllocationRouter().ThreadCleanup();
}

// External (GPU) allocations ----------------------------------------------

namespace
{
// One registered GPU allocation. It describes memory held elsewhere and owns nothing.
struct GfxAllocationRecord
{
    uint64_t size;
    const void* owner;
    // Only the pointer is kept, so the text must outlive the record, as a string literal does.
    const char* file;
    int line;
};

// Records are taken from the system heap, not through the router: a device
// may let its buffers go after the engine's final shutdown has taken down
// the router's allocators (a device that outlives the engine core), and a
// block of theirs handed back then is never freed.
template <class T> struct GfxRecordAllocator
{
    typedef T value_type;
    GfxRecordAllocator() = default;
    // std::map converts the allocator to its own node type, which needs this constructor.
    template <class U> GfxRecordAllocator(const GfxRecordAllocator<U>&) {}
    T* allocate(size_t count)
    {
        void* block = std::malloc(count * sizeof(T));
        // Containers do not check for null, so failure has to be an exception.
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { std::free(block); }
    // The allocator has no state, so a block from one instance can be freed by any other.
    template <class U> bool operator==(const GfxRecordAllocator<U>&) const { return true; }
};

typedef std::map<uint64_t, GfxAllocationRecord, std::less<uint64_t>,
                 GfxRecordAllocator<std::pair<const uint64_t, GfxAllocationRecord>>>
    GfxAllocationMap;

// Guards both the map pointer and its contents.
Mutex g_GfxAllocationMutex;
GfxAllocationMap* g_GfxAllocations = nullptr;

// The caller must hold g_GfxAllocationMutex, since the first call creates the map. The map is
// never deleted, so late unregistrations still find it.
GfxAllocationMap& GfxAllocations()
{
    if (g_GfxAllocations == nullptr)
        g_GfxAllocations = new GfxAllocationMap();
    return *g_GfxAllocations;
}
} // namespace

// The first record under a key wins. Registering key 7 with 100 bytes and again with 200 logs an
// error and leaves 100 counted, until the key is unregistered.
void RegisterGfxAllocation(uint64_t key, uint64_t size, const void* owner, const char* file, int line)
{
    Mutex::AutoLock lock(g_GfxAllocationMutex);
    GfxAllocationMap& map = GfxAllocations();
    auto found = map.find(key);
    if (found != map.end())
    {
        char message[1024];
        snprintf(message, sizeof(message),
                 "allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?",
                 reinterpret_cast<void*>(static_cast<uintptr_t>(key)), found->second.file, found->second.line,
                 static_cast<int>(found->second.size), file, line, static_cast<int>(size));
        LogMessage(message, 0, "", 1151, kLogModeError, 0, 0);
        return;
    }
    // Without an owner the key stands in for it, so the owner-checked removal must then be given
    // the key as a pointer.
    if (owner == nullptr)
        owner = reinterpret_cast<const void*>(static_cast<uintptr_t>(key));
    map.emplace(key, GfxAllocationRecord{size, owner, file != nullptr ? file : "", line});
}

// Removes the record whoever owns it; an unknown key is ignored.
void UnregisterGfxAllocation(uint64_t key)
{
    if (key == 0)
        return;
    Mutex::AutoLock lock(g_GfxAllocationMutex);
    GfxAllocations().erase(key);
}

void UnregisterGfxAllocation(uint64_t key, const void* owner)
{
    if (key == 0)
        return;
    Mutex::AutoLock lock(g_GfxAllocationMutex);
    GfxAllocationMap& map = GfxAllocations();
    auto found = map.find(key);
    // Keys can be reused. If A has let key 7 go and B has registered it since, a late call from A
    // finds B as owner and leaves the record in place.
    if (found != map.end() && found->second.owner == owner)
        map.erase(found);
}

// Adds up the whole table under the lock, so the cost grows with the number of records.
uint64_t GetRegisteredGfxBytes()
{
    Mutex::AutoLock lock(g_GfxAllocationMutex);
    uint64_t total = 0;
    for (const auto& entry : GfxAllocations())
        total += entry.second.size;
    return total;
}

size_t GetRegisteredGfxAllocationCount()
{
    Mutex::AutoLock lock(g_GfxAllocationMutex);
    return GfxAllocations().size();
}

// Global new and delete ----------------------------------------------------

bool IsGlobalNewReplaced()
{
#if defined(VELMO_REPLACE_GLOBAL_NEW) && VELMO_REPLACE_GLOBAL_NEW
    return true;
#else
    return false;
#endif
}

#if defined(VELMO_REPLACE_GLOBAL_NEW) && VELMO_REPLACE_GLOBAL_NEW

namespace
{
void* OverloadedNew(size_t size, const char* file)
{
    return GetAllocationRouter().Allocate(size, 16, kMemNewDeleteId, kAllocateOptionNone, file, 0);
}

// The throwing forms never hand null to their caller (a container would
// write through it): after the out-of-memory report they throw.
void* OverloadedNewOrThrow(size_t size, const char* file)
{
    void* block = OverloadedNew(size, file);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

// The label leads Deallocate to the owner search, so a block that new took from the fallback
// before the allocators were built goes back to the fallback.
void OverloadedDelete(void* block)
{
    if (block != nullptr)
        GetAllocationRouter().Deallocate(block, kMemNewDeleteId);
}
} // namespace

// A request of 0 bytes still gets a distinct block.
void* operator new(size_t size)
{
    return OverloadedNewOrThrow(size == 0 ? 4 : size, "Overloaded New");
}

void* operator new[](size_t size)
{
    return OverloadedNewOrThrow(size == 0 ? 4 : size, "Overloaded New[]");
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    // Failure comes back as null instead of an exception, though the out-of-memory report is still
    // written.
    return OverloadedNew(size, "Overloaded New");
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return OverloadedNew(size, "Overloaded New[]");
}

void operator delete(void* block) noexcept
{
    OverloadedDelete(block);
}

void operator delete[](void* block) noexcept
{
    OverloadedDelete(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    OverloadedDelete(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    OverloadedDelete(block);
}

// The size is not needed: the owner is found from the pointer alone.
void operator delete(void* block, size_t) noexcept
{
    OverloadedDelete(block);
}

void operator delete[](void* block, size_t) noexcept
{
    OverloadedDelete(block);
}

#endif
