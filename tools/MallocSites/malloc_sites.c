// Live heap bytes by call stack, for finding who holds a process's memory.
// Preloaded into a program (LD_PRELOAD), it wraps the C allocator (glibc's
// own entry points underneath, so it never calls itself or operator new:
// the engine's global new ends in malloc and would wait on its own lock),
// keeps every live block in tables of its own mapped memory, and copies each
// stack's live bytes whenever the total of all threads or of the main thread
// reaches a new peak (in steps of 512 KiB). At exit it writes both pictures
// to MALLOC_SITES_OUT.<pid>.all.txt and .main.txt (default /tmp/malloc-sites):
// one "S <bytes at the peak> <bytes live at exit> <allocations> <main thread>"
// line a stack, then "F <object file> <offset> <symbol>" a frame.
// report.py sums them by library and by the program's own callers.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void __libc_free(void*);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);

#define DEPTH 28
#define BLOCKS (1u << 24)
#define SITES (1u << 18)

typedef struct
{
    uintptr_t ptr;
    uint64_t size : 40;
    uint64_t site : 24;
} Block;
typedef struct
{
    uint64_t hash;
    void* frames[DEPTH];
    int n;
    int main;
    int64_t live, count, peakAll, peakMain, maxLive;
} Site;

static Block* blocks;
static Site* sites;
static uint32_t siteUsed[SITES];
static uint32_t nSites;
static volatile int lock_;
static int64_t liveAll, liveMain, peakAll, peakMain, snapAll, snapMain;
static pid_t mainTid;
static __thread int inHook __attribute__((tls_model("initial-exec")));
static int ready;

static void lock(void)
{
    while (__sync_lock_test_and_set(&lock_, 1))
        sched_yield();
}
static void unlock(void)
{
    __sync_lock_release(&lock_);
}

static void init(void)
{
    if (ready)
        return;
    blocks = mmap(0, sizeof(Block) * (size_t)BLOCKS, PROT_READ | PROT_WRITE,
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    sites = mmap(0, sizeof(Site) * (size_t)SITES, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    mainTid = getpid();
    ready = 1;
}

static inline uint32_t hp(uintptr_t p)
{
    return (uint32_t)((p >> 4) * 0x9E3779B97F4A7C15ull >> 40) & (BLOCKS - 1);
}

static uint32_t findSite(void** f, int n, int isMain)
{
    uint64_t h = 1469598103934665603ull ^ (uint64_t)isMain;
    for (int i = 0; i < n; ++i)
    {
        h ^= (uintptr_t)f[i];
        h *= 1099511628211ull;
    }
    uint32_t i = (uint32_t)(h >> 20) & (SITES - 1);
    for (;;)
    {
        Site* s = &sites[i];
        if (s->n == 0)
        {
            if (nSites >= SITES - 16)
                return 0;
            s->hash = h;
            s->n = n;
            s->main = isMain;
            memcpy(s->frames, f, sizeof(void*) * n);
            siteUsed[nSites++] = i;
            return i;
        }
        if (s->hash == h && s->n == n && s->main == isMain && !memcmp(s->frames, f, sizeof(void*) * n))
            return i;
        i = (i + 1) & (SITES - 1);
    }
}

// What every stack holds at this moment, kept as the picture of a peak.
static void snapshot(int main)
{
    for (uint32_t k = 0; k < nSites; ++k)
    {
        Site* s = &sites[siteUsed[k]];
        if (main)
            s->peakMain = s->live;
        else
            s->peakAll = s->live;
    }
}

// Blocks are counted at their usable size, which is what they hold.
static void record(void* p)
{
    if (!p || inHook || !ready)
        return;
    inHook = 1;
    void* f[DEPTH + 2];
    int n = backtrace(f, DEPTH + 2);
    int isMain = syscall(SYS_gettid) == mainTid;
    size_t real = malloc_usable_size(p);
    lock();
    uint32_t site = findSite(f + 2, n > 2 ? n - 2 : 0, isMain);
    uint32_t i = hp((uintptr_t)p);
    while (blocks[i].ptr)
        i = (i + 1) & (BLOCKS - 1);
    blocks[i].ptr = (uintptr_t)p;
    blocks[i].size = real;
    blocks[i].site = site;
    Site* s = &sites[site];
    s->live += real;
    s->count++;
    if (s->live > s->maxLive)
        s->maxLive = s->live;
    liveAll += real;
    if (isMain)
        liveMain += real;
    if (liveAll > peakAll)
    {
        peakAll = liveAll;
        if (peakAll > snapAll + (512 << 10))
        {
            snapshot(0);
            snapAll = peakAll;
        }
    }
    if (liveMain > peakMain)
    {
        peakMain = liveMain;
        if (peakMain > snapMain + (512 << 10))
        {
            snapshot(1);
            snapMain = peakMain;
        }
    }
    unlock();
    inHook = 0;
}

// Frees made inside the library itself (the unwinder's set-up, the report)
// are of blocks it never recorded.
static void forget(void* p)
{
    if (!p || !ready || inHook)
        return;
    lock();
    uint32_t i = hp((uintptr_t)p);
    while (blocks[i].ptr && blocks[i].ptr != (uintptr_t)p)
        i = (i + 1) & (BLOCKS - 1);
    if (blocks[i].ptr)
    {
        Site* s = &sites[blocks[i].site];
        s->live -= blocks[i].size;
        liveAll -= blocks[i].size;
        if (s->main)
            liveMain -= blocks[i].size;
        // Linear probing: the blocks after a removed one move back over it.
        uint32_t j = i;
        for (;;)
        {
            blocks[i].ptr = 0;
            for (;;)
            {
                j = (j + 1) & (BLOCKS - 1);
                if (!blocks[j].ptr)
                {
                    unlock();
                    return;
                }
                uint32_t k = hp(blocks[j].ptr);
                if ((i <= j) ? (i < k && k <= j) : (i < k || k <= j))
                    continue;
                break;
            }
            blocks[i] = blocks[j];
            i = j;
        }
    }
    unlock();
}

void* malloc(size_t n)
{
    init();
    void* p = __libc_malloc(n);
    record(p);
    return p;
}
void free(void* p)
{
    forget(p);
    __libc_free(p);
}
void* calloc(size_t a, size_t b)
{
    init();
    void* p = __libc_calloc(a, b);
    record(p);
    return p;
}
void* realloc(void* o, size_t n)
{
    init();
    if (o)
        forget(o);
    void* p = __libc_realloc(o, n);
    if (p)
        record(p);
    return p;
}
void* memalign(size_t a, size_t n)
{
    init();
    void* p = __libc_memalign(a, n);
    record(p);
    return p;
}
void* aligned_alloc(size_t a, size_t n)
{
    return memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n)
{
    void* p = memalign(a, n);
    if (!p)
        return 12;
    *out = p;
    return 0;
}
void* valloc(size_t n)
{
    return memalign(4096, n);
}
void* pvalloc(size_t n)
{
    return memalign(4096, (n + 4095) & ~(size_t)4095);
}

static int cmpMain(const void* a, const void* b)
{
    const Site* x = &sites[*(const uint32_t*)a];
    const Site* y = &sites[*(const uint32_t*)b];
    return (y->peakMain > x->peakMain) - (y->peakMain < x->peakMain);
}
static int cmpAll(const void* a, const void* b)
{
    const Site* x = &sites[*(const uint32_t*)a];
    const Site* y = &sites[*(const uint32_t*)b];
    return (y->peakAll > x->peakAll) - (y->peakAll < x->peakAll);
}

static void dump(const char* path, int main)
{
    FILE* out = fopen(path, "w");
    if (!out)
        return;
    fprintf(out, "peakAll %lld peakMain %lld liveAll %lld liveMain %lld sites %u\n", (long long)peakAll,
            (long long)peakMain, (long long)liveAll, (long long)liveMain, nSites);
    static uint32_t order[SITES];
    memcpy(order, siteUsed, sizeof(uint32_t) * nSites);
    qsort(order, nSites, sizeof(uint32_t), main ? cmpMain : cmpAll);
    for (uint32_t k = 0; k < nSites; ++k)
    {
        Site* s = &sites[order[k]];
        int64_t v = main ? s->peakMain : s->peakAll;
        if (v < 4096)
            break;
        fprintf(out, "S %lld %lld %lld %d\n", (long long)v, (long long)s->live, (long long)s->count, s->main);
        for (int i = 0; i < s->n; ++i)
        {
            Dl_info d;
            if (dladdr(s->frames[i], &d) && d.dli_fname)
                fprintf(out, "F %s 0x%lx %s\n", d.dli_fname,
                        (unsigned long)((uintptr_t)s->frames[i] - (uintptr_t)d.dli_fbase),
                        d.dli_sname ? d.dli_sname : "?");
            else
                fprintf(out, "F ? %p ?\n", s->frames[i]);
        }
    }
    fclose(out);
}

__attribute__((destructor)) static void report(void)
{
    inHook = 1;
    const char* base = getenv("MALLOC_SITES_OUT");
    if (!base)
        base = "/tmp/malloc-sites";
    char path[512];
    lock();
    snprintf(path, sizeof path, "%s.%d.main.txt", base, (int)getpid());
    dump(path, 1);
    snprintf(path, sizeof path, "%s.%d.all.txt", base, (int)getpid());
    dump(path, 0);
    unlock();
}
