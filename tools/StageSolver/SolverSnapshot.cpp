#include "tools/StageSolver/SolverSnapshot.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <linux/userfaultfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

// Everything that runs between finding the written pages and carrying on
// in the taken or restored state keeps off the allocator and the stdio
// buffers: they are part of what is taken and put back. It uses the
// module's own area (allocated below, never tracked) and plain system calls.
namespace StageSolver::Snapshot
{
namespace
{
// The kernel's scan of a page range for written pages (in the headers of
// newer systems only).
struct PageRegion
{
    uint64_t start, end, categories;
};
struct PmScanArg
{
    uint64_t size, flags, start, end, walkEnd, vec, vecLen, maxPages, categoryInverted, categoryMask,
        categoryAnyofMask, returnMask;
};
const unsigned long kPagemapScan = _IOWR('f', 16, PmScanArg);
constexpr uint64_t kScanWpMatching = 1 << 0;
constexpr uint64_t kScanCheckWpAsync = 1 << 1;
constexpr uint64_t kPageIsWritten = 1 << 1;
constexpr uint64_t kPageIsPresent = 1 << 3;
constexpr uint64_t kPageIsSwapped = 1 << 4;
constexpr uint64_t kFeatureWpUnpopulated = 1 << 13;
constexpr uint64_t kFeatureWpAsync = 1 << 15;

constexpr uint64_t kPage = 4096;
constexpr size_t kMaxRanges = 1 << 16;
// Runs of written pages the kernel's scan reports per call: its bounce
// buffer then stays within one small kernel allocation (a longer vector
// makes it take and free whole pages on every call); a scan that fills it
// goes on from where it stopped.
constexpr size_t kMaxRegions = 256;
constexpr int32_t kMaxStates = 1 << 22;
constexpr size_t kStackSize = 1 << 20;
// Entries of /proc/self/pagemap read at once, where the kernel cannot scan:
// eight bytes a page, bit 63 present, bit 62 swapped out.
constexpr size_t kPagemapChunk = 4096;
constexpr uint64_t kEntryPresent = 1ull << 63, kEntrySwapped = 1ull << 62;

// A writable area of the process, in whole pages. `whole`: backed by a file
// or shared, so a page never seen holds something, not zeros.
struct Range
{
    uint64_t start, end;
    bool whole;
};

// A page to write back: its address over kPage and the stored copy holding
// it (0: a page of zeros).
struct Entry
{
    uint64_t page;
    uint32_t blob;
};

// The stored copies of one span of kChunkPages pages (0: a page of zeros).
// A turn writes to few spans: a state shares the chunks of the state it was
// played from that the turn left alone (counted in `refs`), so taking and
// putting back a state walks the spans that changed, not every page.
constexpr uint64_t kChunkShift = 8, kChunkPages = 1 << kChunkShift;
struct Chunk
{
    uint32_t refs;
    uint32_t blob[kChunkPages];
};

struct State
{
    bool used;
    bool dropped; // let go while the process stood on it
    // The spans holding anything (the page over kChunkPages), in order, and
    // their chunks.
    uint64_t* spans;
    Chunk** chunks;
    uint64_t chunkCount;
    Range* ranges;
    uint32_t rangeCount;
    uint64_t brk;
    ucontext_t context;
};

struct Store
{
    char* base;
    size_t size;
    // Stored pages: blob 0 is none.
    char* blobs;
    uint64_t blobCap, blobNext;
    uint32_t* refs;
    uint32_t* freeBlobs;
    uint64_t freeBlobCount;
    long blobsInUse;
    // Everything else, in size classes.
    char* general;
    size_t generalCap, generalNext;
    void* freeLists[64];
    State* states;
    long statesInUse;
    int uffd, pagemap;
    bool readPagemap; // no scan: the pages that hold anything read entry by entry
    uint64_t* pagemapEntries;
    int mapsFd; // for the query: -1 not open yet, -2 the system has none
    Range* tracked;
    size_t trackedCount;
    Range* current;
    size_t currentCount;
    Range* work; // scratch lists
    size_t workCount;
    Range* force;
    size_t forceCount;
    char* mapsText;
    size_t mapsCap;
    PageRegion* regions;
    uint64_t* written;
    size_t writtenCount, writtenCap;
    Entry* toWrite;
    size_t toWriteCount, toWriteCap;
    bool rangesKnown; // `tracked` is what is mapped: nothing ran since it was read
    int32_t live;     // the state the process stands on (plus the pages written since)
    int32_t exact;
    int32_t target;
    bool jumped;
    Carried carry;
    ucontext_t workContext, backContext;
    char* stack;
};
Store* g = nullptr; // set once before the first state, so the same in all
int g_ErrorFd = 2;

[[noreturn]] void Fail(const char* what)
{
    char line[256];
    const int n = std::snprintf(line, sizeof line, "StageSolver: the search's states: %s: %s\n", what,
                                std::strerror(errno));
    if (n > 0)
        (void)!::write(g_ErrorFd, line, (size_t)n);
    ::_exit(4);
}

int SizeClass(size_t bytes)
{
    int c = 6;
    while (((size_t)1 << c) < bytes)
        ++c;
    return c;
}

void* Alloc(size_t bytes)
{
    const int c = SizeClass(bytes);
    if (void* p = g->freeLists[c])
    {
        g->freeLists[c] = *static_cast<void**>(p);
        return p;
    }
    const size_t size = (size_t)1 << c;
    if (g->generalNext + size > g->generalCap)
    {
        errno = ENOMEM;
        Fail("the store is full");
    }
    void* p = g->general + g->generalNext;
    g->generalNext += size;
    return p;
}

void Free(void* p, size_t bytes)
{
    if (p == nullptr)
        return;
    const int c = SizeClass(bytes);
    *static_cast<void**>(p) = g->freeLists[c];
    g->freeLists[c] = p;
}

char* BlobData(uint32_t blob)
{
    return g->blobs + (uint64_t)blob * kPage;
}

uint32_t NewBlob(const void* page)
{
    uint32_t b;
    if (g->freeBlobCount > 0)
        b = g->freeBlobs[--g->freeBlobCount];
    else
    {
        if (g->blobNext >= g->blobCap)
        {
            errno = ENOMEM;
            Fail("no room for more pages");
        }
        b = (uint32_t)g->blobNext++;
        // Fresh pages of the store a chunk at a time, not a fault each.
        constexpr uint64_t kChunk = 512;
        if (b % kChunk == 0 || b == 1)
            ::madvise(BlobData(b - b % kChunk), kChunk * kPage, MADV_POPULATE_WRITE);
    }
    std::memcpy(BlobData(b), page, kPage);
    g->refs[b] = 1;
    ++g->blobsInUse;
    return b;
}

void Release(uint32_t blob)
{
    if (blob != 0 && --g->refs[blob] == 0)
    {
        g->freeBlobs[g->freeBlobCount++] = blob;
        --g->blobsInUse;
    }
}

void Unref(Chunk* c)
{
    if (--c->refs != 0)
        return;
    for (uint32_t blob : c->blob)
        Release(blob);
    Free(c, sizeof(Chunk));
}

void FreeChunks(State& s)
{
    for (uint64_t i = 0; i < s.chunkCount; ++i)
        Unref(s.chunks[i]);
    Free(s.spans, s.chunkCount * sizeof(uint64_t));
    Free(s.chunks, s.chunkCount * sizeof(Chunk*));
    s.spans = nullptr;
    s.chunks = nullptr;
    s.chunkCount = 0;
}

void FreeState(State& s)
{
    FreeChunks(s);
    Free(s.ranges, s.rangeCount * sizeof(Range));
    s.ranges = nullptr;
    s.rangeCount = 0;
    s.used = false;
    s.dropped = false;
    --g->statesInUse;
}

void SetLive(int32_t id)
{
    const int32_t old = g->live;
    g->live = id;
    if (old >= 0 && old != id && g->states[old].used && g->states[old].dropped)
        FreeState(g->states[old]);
}

uint64_t Hex(const char*& p)
{
    uint64_t v = 0;
    for (;; ++p)
    {
        const char c = *p;
        if (c >= '0' && c <= '9')
            v = v * 16 + (uint64_t)(c - '0');
        else if (c >= 'a' && c <= 'f')
            v = v * 16 + (uint64_t)(c - 'a' + 10);
        else
            return v;
    }
}

void AddRange(uint64_t start, uint64_t end, bool whole);
void AddArea(uint64_t start, uint64_t end, bool whole);

// The kernel's query of one mapped area (newer systems): cheaper than
// reading the text of every area, names and all.
struct ProcmapQuery
{
    uint64_t size, queryFlags, queryAddr, vmaStart, vmaEnd, vmaFlags, vmaPageSize, vmaOffset, inode;
    uint32_t devMajor, devMinor, vmaNameSize, buildIdSize;
    uint64_t vmaNameAddr, buildIdAddr;
};
const unsigned long kProcmapQuery = _IOWR('f', 17, ProcmapQuery);
constexpr uint64_t kQueryWritable = 0x02, kQueryShared = 0x08, kQueryCoveringOrNext = 0x10;

// Fills `current` by the query; false when the system has none.
bool QueryRanges()
{
    if (g->mapsFd == -2)
        return false;
    if (g->mapsFd < 0)
    {
        g->mapsFd = (int)::syscall(SYS_openat, AT_FDCWD, "/proc/self/maps", O_RDONLY | O_CLOEXEC);
        if (g->mapsFd < 0)
            Fail("/proc/self/maps");
    }
    g->currentCount = 0;
    for (uint64_t at = 0;;)
    {
        ProcmapQuery q{};
        q.size = sizeof q;
        q.queryFlags = kQueryWritable | kQueryCoveringOrNext;
        q.queryAddr = at;
        if (::ioctl(g->mapsFd, kProcmapQuery, &q) != 0)
        {
            if (errno == ENOENT)
                return true; // no area after `at`
            if (at == 0 && (errno == ENOTTY || errno == EINVAL))
            {
                ::close(g->mapsFd);
                g->mapsFd = -2;
                return false;
            }
            Fail("querying the mapped areas");
        }
        AddArea(q.vmaStart, q.vmaEnd, q.inode != 0 || (q.vmaFlags & kQueryShared) != 0);
        at = q.vmaEnd;
    }
}

// The writable areas now, the module's own left out, neighbours joined.
void ReadRanges()
{
    if (QueryRanges())
        return;
    size_t length = 0;
    for (;;)
    {
        const int fd = (int)::syscall(SYS_openat, AT_FDCWD, "/proc/self/maps", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            Fail("/proc/self/maps");
        length = 0;
        for (;;)
        {
            const ssize_t n = ::read(fd, g->mapsText + length, g->mapsCap - length - 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                Fail("/proc/self/maps");
            if (n == 0)
                break;
            length += (size_t)n;
            if (length + 1 >= g->mapsCap)
                break;
        }
        ::close(fd);
        if (length + 1 < g->mapsCap)
            break;
        errno = E2BIG;
        Fail("the process maps too many areas");
    }
    g->mapsText[length] = '\0';
    g->currentCount = 0;
    for (const char* p = g->mapsText; *p != '\0';)
    {
        const char* line = p;
        while (*p != '\0' && *p != '\n')
            ++p;
        const char* lineEnd = p;
        if (*p == '\n')
            ++p;
        const char* q = line;
        const uint64_t start = Hex(q);
        if (*q != '-')
            continue;
        ++q;
        const uint64_t end = Hex(q);
        if (*q != ' ' || lineEnd - q < 5)
            continue;
        const char* perms = q + 1;
        if (perms[1] != 'w')
            continue;
        // offset, device, inode
        q = perms + 5;
        for (int field = 0; field < 2 && q < lineEnd; ++field)
        {
            while (q < lineEnd && *q == ' ')
                ++q;
            while (q < lineEnd && *q != ' ')
                ++q;
        }
        while (q < lineEnd && *q == ' ')
            ++q;
        const bool file = q < lineEnd && *q != '0';
        AddArea(start, end, file || perms[3] == 's');
    }
}

void AddArea(uint64_t start, uint64_t end, bool whole)
{
    // The module's own area may share an area with a neighbour.
    const uint64_t ownStart = (uint64_t)g->base, ownEnd = ownStart + g->size;
    if (start < ownEnd && ownStart < end)
    {
        if (start < ownStart)
            AddRange(start, ownStart, whole);
        if (ownEnd < end)
            AddRange(ownEnd, end, whole);
        return;
    }
    AddRange(start, end, whole);
}

void AddRange(uint64_t start, uint64_t end, bool whole)
{
    {
        if (g->currentCount > 0 && g->current[g->currentCount - 1].end == start &&
            g->current[g->currentCount - 1].whole == whole)
            g->current[g->currentCount - 1].end = end;
        else
        {
            if (g->currentCount >= kMaxRanges)
            {
                errno = E2BIG;
                Fail("the process maps too many areas");
            }
            g->current[g->currentCount++] = Range{start, end, whole};
        }
    }
}

// out = a without the parts that lie in b (both in order, not overlapping).
size_t Subtract(const Range* a, size_t na, const Range* b, size_t nb, Range* out)
{
    size_t n = 0, j = 0;
    for (size_t i = 0; i < na; ++i)
    {
        uint64_t s = a[i].start;
        const uint64_t e = a[i].end;
        while (j < nb && b[j].end <= s)
            ++j;
        for (size_t k = j; k < nb && b[k].start < e && s < e; ++k)
        {
            if (b[k].start > s)
                out[n++] = Range{s, b[k].start, a[i].whole};
            s = std::max(s, b[k].end);
        }
        if (s < e)
            out[n++] = Range{s, e, a[i].whole};
    }
    return n;
}

// The first of the ranges `r` (in order) that ends after `address`.
size_t FirstEndingAfter(const Range* r, size_t n, uint64_t address)
{
    size_t lo = 0, hi = n;
    while (lo < hi)
    {
        const size_t mid = (lo + hi) / 2;
        if (r[mid].end <= address)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool Contains(const Range* r, size_t n, uint64_t address)
{
    const size_t k = FirstEndingAfter(r, n, address);
    return k < n && r[k].start <= address;
}

void AddWritten(uint64_t page)
{
    if (g->writtenCount == g->writtenCap)
    {
        const size_t cap = g->writtenCap * 2;
        auto* bigger = static_cast<uint64_t*>(Alloc(cap * sizeof(uint64_t)));
        std::memcpy(bigger, g->written, g->writtenCount * sizeof(uint64_t));
        Free(g->written, g->writtenCap * sizeof(uint64_t));
        g->written = bigger;
        g->writtenCap = cap;
    }
    g->written[g->writtenCount++] = page;
}

// The pages of `r` that hold anything (in memory or swapped out), read from
// the page table's entries a chunk at a time.
void ReadPresent(const Range& r)
{
    for (uint64_t page = r.start / kPage, end = r.end / kPage; page < end;)
    {
        const size_t want = (size_t)std::min<uint64_t>(end - page, kPagemapChunk);
        const ssize_t n =
            ::pread(g->pagemap, g->pagemapEntries, want * sizeof(uint64_t), (off_t)(page * sizeof(uint64_t)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < (ssize_t)sizeof(uint64_t))
        {
            if (n >= 0)
                errno = EIO;
            Fail("reading /proc/self/pagemap");
        }
        const size_t got = (size_t)n / sizeof(uint64_t);
        for (size_t i = 0; i < got; ++i)
            if ((g->pagemapEntries[i] & (kEntryPresent | kEntrySwapped)) != 0)
                AddWritten(page + i);
        page += got;
    }
}

// The pages of `r` written since the last scan (protected again), or, with
// `present`, the pages that hold anything. Without write tracking every page
// that holds anything counts as written (and is compared instead).
void Scan(const Range& r, bool present)
{
    present = present || g->uffd < 0;
    if (g->readPagemap)
    {
        ReadPresent(r);
        return;
    }
    uint64_t start = r.start;
    while (start < r.end)
    {
        PmScanArg a{};
        a.size = sizeof a;
        a.flags = present ? 0 : kScanWpMatching | kScanCheckWpAsync;
        a.start = start;
        a.end = r.end;
        a.vec = (uint64_t)g->regions;
        a.vecLen = kMaxRegions;
        // Swapped out still holds something.
        a.categoryMask = present ? 0 : kPageIsWritten;
        a.categoryAnyofMask = present ? kPageIsPresent | kPageIsSwapped : 0;
        a.returnMask = present ? kPageIsPresent | kPageIsSwapped : kPageIsWritten;
        const long n = ::ioctl(g->pagemap, kPagemapScan, &a);
        if (n < 0)
            Fail("scanning the written pages");
        for (long i = 0; i < n; ++i)
            for (uint64_t p = g->regions[i].start; p < g->regions[i].end; p += kPage)
                AddWritten(p / kPage);
        if (a.walkEnd <= start || a.walkEnd >= r.end)
            break;
        start = a.walkEnd;
    }
}

void Track(const Range& r)
{
    if (g->uffd < 0)
        return;
    uffdio_register reg{};
    reg.range.start = r.start;
    reg.range.len = r.end - r.start;
    reg.mode = UFFDIO_REGISTER_MODE_WP;
    if (::ioctl(g->uffd, UFFDIO_REGISTER, &reg) != 0)
        Fail("tracking the writes of an area");
    uffdio_writeprotect wp{};
    wp.range.start = r.start;
    wp.range.len = r.end - r.start;
    wp.mode = UFFDIO_WRITEPROTECT_MODE_WP;
    if (::ioctl(g->uffd, UFFDIO_WRITEPROTECT, &wp) != 0)
        Fail("tracking the writes of an area");
}

void SetTracked(const Range* r, size_t n)
{
    std::memcpy(g->tracked, r, n * sizeof(Range));
    g->trackedCount = n;
}

// The intersection of the tracked and the current areas into `work`.
void TrackedAndCurrent()
{
    // a ∩ b = a − (a − b)
    g->workCount = Subtract(g->tracked, g->trackedCount, g->current, g->currentCount, g->work);
    g->forceCount = Subtract(g->tracked, g->trackedCount, g->work, g->workCount, g->force);
    std::memcpy(g->work, g->force, g->forceCount * sizeof(Range));
    g->workCount = g->forceCount;
    g->forceCount = 0;
}

// The first span of `s` at or after `span`.
uint64_t FirstSpan(const State& s, uint64_t span)
{
    return (uint64_t)(std::lower_bound(s.spans, s.spans + s.chunkCount, span) - s.spans);
}

// The stored copy of `page` in `s` (0: zeros).
uint32_t Find(const State& s, uint64_t page)
{
    const uint64_t k = FirstSpan(s, page >> kChunkShift);
    return k < s.chunkCount && s.spans[k] == page >> kChunkShift ? s.chunks[k]->blob[page & (kChunkPages - 1)]
                                                                 : 0;
}

alignas(4096) const char kZeroPage[4096] = {};

// Whether a written `page` holds only zeros, so that no copy of it need be
// stored (putting the state back writes zeros there). Many do: pages put
// back as zeros are reported with what the turn wrote, and fresh memory
// is cleared before use. An area backed by a file is left out: there a
// page no copy is stored for holds the file's bytes once the area is mapped
// again, not zeros.
bool Zeros(const void* page)
{
    if (std::memcmp(page, kZeroPage, kPage) != 0)
        return false;
    const uint64_t address = reinterpret_cast<uint64_t>(page);
    const size_t k = FirstEndingAfter(g->current, g->currentCount, address);
    return k < g->currentCount && g->current[k].start <= address && !g->current[k].whole;
}

// Whether every page of `c` that holds anything lies in `r`; `at` walks
// `r` forward as the spans do.
bool AllInside(const Chunk& c, uint64_t span, const Range* r, size_t n, size_t& at)
{
    const uint64_t first = (span << kChunkShift) * kPage, last = first + kChunkPages * kPage;
    while (at < n && r[at].end <= first)
        ++at;
    if (at < n && r[at].start <= first && last <= r[at].end)
        return true;
    for (uint64_t i = 0; i < kChunkPages; ++i)
        if (c.blob[i] != 0 && !Contains(r, n, first + i * kPage))
            return false;
    return true;
}

void DoTake()
{
    const int32_t id = g->target;
    ReadRanges();
    g->writtenCount = 0;
    TrackedAndCurrent();
    for (size_t i = 0; i < g->workCount; ++i)
        Scan(g->work[i], false);
    // Areas new since the last scan: all they hold is new.
    g->workCount = Subtract(g->current, g->currentCount, g->tracked, g->trackedCount, g->work);
    for (size_t i = 0; i < g->workCount; ++i)
    {
        const Range& r = g->work[i];
        if (r.whole)
            for (uint64_t p = r.start; p < r.end; p += kPage)
                AddWritten(p / kPage);
        else
            Scan(r, true);
        Track(r);
    }
    SetTracked(g->current, g->currentCount);
    std::sort(g->written, g->written + g->writtenCount);
    g->writtenCount = (size_t)(std::unique(g->written, g->written + g->writtenCount) - g->written);

    // The new state: the state stood on, its pages still mapped, with the
    // written ones stored anew (or shared where they did not change). Spans
    // the turn did not write to keep their chunks.
    static const State kNone{};
    const State& base = g->live >= 0 ? g->states[g->live] : kNone;
    size_t writtenSpans = 0;
    for (size_t k = 0; k < g->writtenCount; ++k)
        if (k == 0 || g->written[k] >> kChunkShift != g->written[k - 1] >> kChunkShift)
            ++writtenSpans;
    const size_t most = base.chunkCount + writtenSpans;
    auto* spans = static_cast<uint64_t*>(Alloc(most * sizeof(uint64_t)));
    auto* chunks = static_cast<Chunk**>(Alloc(most * sizeof(Chunk*)));
    size_t n = 0, i = 0, j = 0, at = 0;
    while (i < base.chunkCount || j < g->writtenCount)
    {
        const uint64_t bs = i < base.chunkCount ? base.spans[i] : UINT64_MAX;
        const uint64_t ws = j < g->writtenCount ? g->written[j] >> kChunkShift : UINT64_MAX;
        const uint64_t span = std::min(bs, ws);
        const Chunk* old = bs == span ? base.chunks[i] : nullptr;
        if (ws != span && AllInside(*old, span, g->current, g->currentCount, at))
        {
            ++base.chunks[i]->refs;
            spans[n] = span;
            chunks[n++] = base.chunks[i++];
            continue;
        }
        // Written to, or partly in an area that went.
        auto* c = static_cast<Chunk*>(Alloc(sizeof(Chunk)));
        c->refs = 1;
        bool any = false;
        const uint64_t first = span << kChunkShift;
        for (uint64_t k = 0; k < kChunkPages; ++k)
        {
            uint32_t blob = old != nullptr ? old->blob[k] : 0;
            if (blob != 0 && !Contains(g->current, g->currentCount, (first + k) * kPage))
                blob = 0;
            c->blob[k] = blob;
        }
        for (; j < g->writtenCount && g->written[j] >> kChunkShift == span; ++j)
        {
            const uint64_t k = g->written[j] & (kChunkPages - 1);
            const void* page = reinterpret_cast<const void*>(g->written[j] * kPage);
            uint32_t& blob = c->blob[k];
            if (blob != 0 && std::memcmp(BlobData(blob), page, kPage) == 0)
                continue;
            blob = Zeros(page) ? 0 : NewBlob(page) | 0x80000000u; // new: not counted again below
        }
        for (uint32_t& blob : c->blob)
        {
            if (blob & 0x80000000u)
                blob &= 0x7fffffffu;
            else if (blob != 0)
                ++g->refs[blob];
            any = any || blob != 0;
        }
        if (old != nullptr)
            ++i;
        if (!any)
        {
            Free(c, sizeof(Chunk));
            continue;
        }
        spans[n] = span;
        chunks[n++] = c;
    }
    auto* ranges = static_cast<Range*>(Alloc(g->currentCount * sizeof(Range)));
    std::memcpy(ranges, g->current, g->currentCount * sizeof(Range));

    State& s = g->states[id];
    if (s.used)
    {
        // Replaced: the old pages go (unless the process stands on it, in
        // which case they were just read and are freed here all the same).
        FreeChunks(s);
        Free(s.ranges, s.rangeCount * sizeof(Range));
    }
    else
        ++g->statesInUse;
    s.used = true;
    s.dropped = false;
    s.spans = spans;
    s.chunks = chunks;
    s.chunkCount = n;
    s.ranges = ranges;
    s.rangeCount = (uint32_t)g->currentCount;
    s.brk = (uint64_t)::syscall(SYS_brk, 0);
    // The lists shrink to the spans used (freed later by that count).
    if (SizeClass(n * sizeof(Chunk*)) != SizeClass(most * sizeof(Chunk*)))
    {
        s.spans = static_cast<uint64_t*>(Alloc(n * sizeof(uint64_t)));
        s.chunks = static_cast<Chunk**>(Alloc(n * sizeof(Chunk*)));
        std::memcpy(s.spans, spans, n * sizeof(uint64_t));
        std::memcpy(s.chunks, chunks, n * sizeof(Chunk*));
        Free(spans, most * sizeof(uint64_t));
        Free(chunks, most * sizeof(Chunk*));
    }
    SetLive(id);
    g->exact = id;
    g->rangesKnown = true;
}

void WritePage(uint64_t page, uint32_t blob)
{
    if (g->toWriteCount == g->toWriteCap)
    {
        const size_t cap = g->toWriteCap * 2;
        auto* bigger = static_cast<Entry*>(Alloc(cap * sizeof(Entry)));
        std::memcpy(bigger, g->toWrite, g->toWriteCount * sizeof(Entry));
        Free(g->toWrite, g->toWriteCap * sizeof(Entry));
        g->toWrite = bigger;
        g->toWriteCap = cap;
    }
    g->toWrite[g->toWriteCount++] = Entry{page, blob};
}

// Writes the pages gathered, each run of them opened in one call rather
// than a fault a page. They are left open, as if written: the next scan
// reports them with what the turn wrote (taking a state compares them with
// the stored copies, which they still equal unless the turn changed them;
// putting one back writes them over), so no call protects them again now,
// and the turn played next writes to most of them without a fault.
void WriteGathered()
{
    Entry* w = g->toWrite;
    const size_t n = g->toWriteCount;
    std::sort(w, w + n, [](const Entry& a, const Entry& b) { return a.page < b.page; });
    const bool tracked = g->uffd >= 0;
    for (size_t i = 0; i < n;)
    {
        // Pages this close in one tracked area are opened in one call, the
        // few between them with them (the next scan reports those too, to be
        // compared or written over): a call costs more than a page compared.
        constexpr uint64_t kOpenBetween = 2;
        uint64_t areaEnd = 0;
        if (tracked)
        {
            const size_t a = FirstEndingAfter(g->tracked, g->trackedCount, w[i].page * kPage);
            if (a < g->trackedCount && g->tracked[a].start <= w[i].page * kPage)
                areaEnd = g->tracked[a].end / kPage;
        }
        size_t j = i + 1;
        while (j < n && (w[j].page <= w[j - 1].page + 1 ||
                         (w[j].page <= w[j - 1].page + 1 + kOpenBetween && w[j].page < areaEnd)))
            ++j;
        uffdio_writeprotect wp{};
        wp.range.start = w[i].page * kPage;
        wp.range.len = (w[j - 1].page + 1 - w[i].page) * kPage;
        wp.mode = 0;
        if (tracked && ::ioctl(g->uffd, UFFDIO_WRITEPROTECT, &wp) != 0)
            Fail("opening pages to put them back");
        for (size_t k = i; k < j; ++k)
        {
            void* to = reinterpret_cast<void*>(w[k].page * kPage);
            const void* from = w[k].blob == 0 ? kZeroPage : BlobData(w[k].blob);
            // Untracked, most pages gathered hold what they should already.
            if (!tracked && std::memcmp(to, from, kPage) == 0)
                continue;
            std::memcpy(to, from, kPage);
        }
        i = j;
    }
    g->toWriteCount = 0;
}

[[noreturn]] void DoRestore()
{
    const int32_t id = g->target;
    State& x = g->states[id];
    const State& base = g->states[g->live];
    // The heap's end as it was (pages beyond it went or come back empty).
    const bool brkMoves = (uint64_t)::syscall(SYS_brk, 0) != x.brk;
    if (brkMoves)
        ::syscall(SYS_brk, x.brk);
    if (g->rangesKnown && g->exact == g->live && !brkMoves)
    {
        std::memcpy(g->current, g->tracked, g->trackedCount * sizeof(Range));
        g->currentCount = g->trackedCount;
    }
    else
        ReadRanges();
    g->writtenCount = 0;
    TrackedAndCurrent();
    for (size_t i = 0; i < g->workCount; ++i)
        Scan(g->work[i], false);
    // Areas made since the last scan: emptied, and refilled below.
    g->workCount = Subtract(g->current, g->currentCount, g->tracked, g->trackedCount, g->work);
    g->forceCount = 0;
    for (size_t i = 0; i < g->workCount; ++i)
    {
        const Range& r = g->work[i];
        if (::madvise(reinterpret_cast<void*>(r.start), r.end - r.start, MADV_DONTNEED) != 0)
            Fail("emptying an area");
        g->force[g->forceCount++] = r;
    }
    // Areas the state did not have go; those it had come back.
    g->workCount = Subtract(g->current, g->currentCount, x.ranges, x.rangeCount, g->work);
    for (size_t i = 0; i < g->workCount; ++i)
        if (::munmap(reinterpret_cast<void*>(g->work[i].start), g->work[i].end - g->work[i].start) != 0)
            Fail("unmapping an area");
    g->workCount = Subtract(x.ranges, x.rangeCount, g->current, g->currentCount, g->work);
    for (size_t i = 0; i < g->workCount; ++i)
    {
        const Range& r = g->work[i];
        void* at = ::mmap(reinterpret_cast<void*>(r.start), r.end - r.start, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (at == MAP_FAILED)
            Fail("mapping an area again");
        g->force[g->forceCount++] = r;
    }
    // Track what is not tracked yet; from here on the areas are the state's.
    g->workCount = Subtract(x.ranges, x.rangeCount, g->tracked, g->trackedCount, g->work);
    for (size_t i = 0; i < g->workCount; ++i)
        Track(g->work[i]);
    SetTracked(x.ranges, x.rangeCount);

    // The pages where the state stood on and the state differ: spans that
    // share a chunk hold the same.
    size_t i = 0, j = 0;
    while (i < base.chunkCount || j < x.chunkCount)
    {
        const uint64_t bs = i < base.chunkCount ? base.spans[i] : UINT64_MAX;
        const uint64_t xs = j < x.chunkCount ? x.spans[j] : UINT64_MAX;
        const uint64_t span = std::min(bs, xs);
        const Chunk* b = bs == span ? base.chunks[i++] : nullptr;
        const Chunk* c = xs == span ? x.chunks[j++] : nullptr;
        if (b == c)
            continue;
        const uint64_t first = span << kChunkShift;
        for (uint64_t k = 0; k < kChunkPages; ++k)
        {
            const uint32_t bb = b != nullptr ? b->blob[k] : 0, xb = c != nullptr ? c->blob[k] : 0;
            if (bb == xb)
                continue;
            if (xb != 0 || Contains(x.ranges, x.rangeCount, (first + k) * kPage))
                WritePage(first + k, xb);
        }
    }
    // The pages written since.
    for (size_t k = 0; k < g->writtenCount; ++k)
    {
        const uint64_t p = g->written[k];
        if (!Contains(x.ranges, x.rangeCount, p * kPage))
            continue;
        WritePage(p, Find(x, p));
    }
    // Areas emptied or mapped again: every page the state holds there.
    for (size_t k = 0; k < g->forceCount; ++k)
    {
        const Range& r = g->force[k];
        for (uint64_t q = FirstSpan(x, r.start / kPage >> kChunkShift);
             q < x.chunkCount && (x.spans[q] << kChunkShift) * kPage < r.end; ++q)
            for (uint64_t e = 0; e < kChunkPages; ++e)
            {
                const uint64_t page = (x.spans[q] << kChunkShift) + e;
                if (x.chunks[q]->blob[e] != 0 && page * kPage >= r.start && page * kPage < r.end &&
                    Contains(x.ranges, x.rangeCount, page * kPage))
                    WritePage(page, x.chunks[q]->blob[e]);
            }
    }
    WriteGathered();
    g->writtenCount = 0;
    SetLive(id);
    g->exact = id;
    g->rangesKnown = true;
    g->jumped = true;
    ::setcontext(&x.context);
    Fail("carrying on in a state");
}

void PrepareWork(void (*entry)(), ucontext_t* link)
{
    if (::getcontext(&g->workContext) != 0)
        Fail("getcontext");
    g->workContext.uc_stack.ss_sp = g->stack;
    g->workContext.uc_stack.ss_size = kStackSize;
    g->workContext.uc_link = link;
    ::makecontext(&g->workContext, entry, 0);
}

int Threads()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr)
        return -1;
    char line[256];
    int n = -1;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::sscanf(line, "Threads: %d", &n) == 1)
            break;
    std::fclose(f);
    return n;
}
} // namespace

bool Start(WriteTracking tracking, int errorFd, char* error, size_t size)
{
    g_ErrorFd = errorFd;
    if (const int threads = Threads(); threads != 1)
    {
        std::snprintf(error, size, "the search needs the stage in one thread, but it runs %d", threads);
        return false;
    }
    int uffd = -1;
    if (tracking == WriteTracking::Auto)
    {
        uffd = (int)::syscall(SYS_userfaultfd, O_CLOEXEC | O_NONBLOCK | UFFD_USER_MODE_ONLY);
        if (uffd < 0)
            uffd = (int)::syscall(SYS_userfaultfd, O_CLOEXEC | O_NONBLOCK);
        uffdio_api api{};
        api.api = UFFD_API;
        api.features = kFeatureWpAsync | kFeatureWpUnpopulated;
        if (uffd >= 0 && ::ioctl(uffd, UFFDIO_API, &api) != 0)
        {
            ::close(uffd);
            uffd = -1;
        }
    }
    // Without it (userfaultfd refused, as some containers do, or a kernel
    // before 6.7), every page is compared instead: slower, the same states.
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0)
    {
        std::snprintf(error, size,
                      "the system cannot tell which pages hold anything (/proc/self/pagemap: %s)",
                      std::strerror(errno));
        if (uffd >= 0)
            ::close(uffd);
        return false;
    }
    // One reservation, touched only as used.
    const size_t blobBytes = (size_t)1 << 36, generalBytes = (size_t)1 << 34;
    const size_t blobCap = blobBytes / kPage;
    const size_t bytes = blobBytes + generalBytes + blobCap * 2 * sizeof(uint32_t) + kStackSize +
                         sizeof(Store) + (size_t)kMaxStates * sizeof(State) + 4 * kMaxRanges * sizeof(Range) +
                         kMaxRegions * sizeof(PageRegion) + kPagemapChunk * sizeof(uint64_t) + (16u << 20) +
                         16 * kPage;
    const size_t total = (bytes + kPage - 1) / kPage * kPage;
    // A page of no access either side keeps the area apart from its
    // neighbours.
    char* base = static_cast<char*>(::mmap(nullptr, total + 2 * kPage, PROT_READ | PROT_WRITE,
                                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    if (base == MAP_FAILED || ::mprotect(base, kPage, PROT_NONE) != 0 ||
        ::mprotect(base + kPage + total, kPage, PROT_NONE) != 0)
    {
        std::snprintf(error, size, "no room for the search's states: %s", std::strerror(errno));
        return false;
    }
    base += kPage;
    char* p = base;
    auto take = [&p](size_t bytes)
    {
        char* at = p;
        p += (bytes + kPage - 1) / kPage * kPage;
        return at;
    };
    g = reinterpret_cast<Store*>(take(sizeof(Store)));
    new (g) Store{};
    g->base = base;
    g->size = total;
    g->uffd = uffd;
    g->pagemap = pagemap;
    g->blobs = take(blobBytes);
    g->blobCap = blobCap;
    g->blobNext = 1;
    g->refs = reinterpret_cast<uint32_t*>(take(blobCap * sizeof(uint32_t)));
    g->freeBlobs = reinterpret_cast<uint32_t*>(take(blobCap * sizeof(uint32_t)));
    g->states = reinterpret_cast<State*>(take((size_t)kMaxStates * sizeof(State)));
    g->tracked = reinterpret_cast<Range*>(take(kMaxRanges * sizeof(Range)));
    g->current = reinterpret_cast<Range*>(take(kMaxRanges * sizeof(Range)));
    g->work = reinterpret_cast<Range*>(take(kMaxRanges * sizeof(Range)));
    g->force = reinterpret_cast<Range*>(take(kMaxRanges * sizeof(Range)));
    g->regions = reinterpret_cast<PageRegion*>(take(kMaxRegions * sizeof(PageRegion)));
    g->pagemapEntries = reinterpret_cast<uint64_t*>(take(kPagemapChunk * sizeof(uint64_t)));
    g->mapsCap = 16u << 20;
    g->mapsText = take(g->mapsCap);
    g->stack = take(kStackSize);
    g->general = take(generalBytes);
    g->generalCap = generalBytes;
    g->writtenCap = 1024;
    g->written = static_cast<uint64_t*>(Alloc(g->writtenCap * sizeof(uint64_t)));
    g->toWriteCap = 1024;
    g->toWrite = static_cast<Entry*>(Alloc(g->toWriteCap * sizeof(Entry)));
    g->live = -1;
    g->exact = -1;
    g->mapsFd = -1;
    PmScanArg probe{};
    probe.size = sizeof probe;
    probe.start = (uint64_t)g->stack;
    probe.end = probe.start + kPage;
    probe.vec = (uint64_t)g->regions;
    probe.vecLen = 1;
    probe.categoryMask = probe.returnMask = kPageIsPresent;
    if (tracking == WriteTracking::CompareReadPagemap || ::ioctl(pagemap, kPagemapScan, &probe) < 0)
    {
        // No scan (Linux before 6.7): the written pages cannot be asked
        // for either, so every page that holds anything is compared, found
        // by reading the entries.
        g->readPagemap = true;
        if (g->uffd >= 0)
        {
            ::close(g->uffd);
            g->uffd = -1;
        }
        const uint64_t page = (uint64_t)g->stack / kPage;
        if (::pread(pagemap, g->pagemapEntries, sizeof(uint64_t), (off_t)(page * sizeof(uint64_t))) !=
            (ssize_t)sizeof(uint64_t))
        {
            std::snprintf(error, size,
                          "the system cannot tell which pages hold anything (/proc/self/pagemap: %s)",
                          std::strerror(errno));
            return false;
        }
    }
    return true;
}

bool Take(int32_t id)
{
    if (id < 0 || id >= kMaxStates)
    {
        errno = ERANGE;
        Fail("too many states");
    }
    g->jumped = false;
    ::getcontext(&g->states[id].context);
    if (g->jumped)
    {
        g->jumped = false;
        return true;
    }
    g->target = id;
    PrepareWork(&DoTake, &g->backContext);
    ::swapcontext(&g->backContext, &g->workContext);
    return false;
}

void Restore(int32_t id)
{
    if (id < 0 || id >= kMaxStates || !g->states[id].used || g->live < 0)
    {
        errno = EINVAL;
        Fail("putting back a state that is not there");
    }
    g->target = id;
    PrepareWork(reinterpret_cast<void (*)()>(&DoRestore), nullptr);
    ::setcontext(&g->workContext);
    Fail("setcontext");
}

void Drop(int32_t id)
{
    if (g == nullptr || id < 0 || id >= kMaxStates || !g->states[id].used)
        return;
    if (id == g->live)
        g->states[id].dropped = true;
    else
        FreeState(g->states[id]);
}

int32_t& Exact()
{
    return g->exact;
}

Carried& Carry()
{
    return g->carry;
}

Usage InUse()
{
    return Usage{g != nullptr ? g->statesInUse : 0, g != nullptr ? g->blobsInUse : 0};
}
} // namespace StageSolver::Snapshot
