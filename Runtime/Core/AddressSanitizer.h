#pragma once
// AddressSanitizer builds: the engine's allocators cut their blocks out of
// larger pieces of memory (pools, stacks, bubbles, blocks with a header),
// which the sanitizer sees as one live allocation. They mark every byte a
// caller did not ask for (headers, padding, free space, released blocks) as
// unaddressable, so an over-read of an engine block or a use after its release
// is reported as it would be for a block of the system heap. The code that
// reads the allocators' own headers in that memory is excluded from checking.
// Outside such builds everything here compiles to nothing.
#include <cstddef>

// g++ says the sanitizer is on with __SANITIZE_ADDRESS__, clang (every fuzz
// build) only through __has_feature(address_sanitizer).
#if defined(__SANITIZE_ADDRESS__)
#define VELMO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMO_ASAN 1
#endif
#endif
#ifndef VELMO_ASAN
#define VELMO_ASAN 0
#endif

#if VELMO_ASAN
#include <sanitizer/asan_interface.h>
#define VELMO_NO_SANITIZE_ADDRESS __attribute__((no_sanitize_address))
// A byte loop the compiler must not turn back into a (checked) memcpy call.
#if defined(__clang__)
#define VELMO_NO_SANITIZE_COPY __attribute__((no_sanitize_address, no_builtin("memcpy")))
#else
#define VELMO_NO_SANITIZE_COPY                                                                               \
    __attribute__((no_sanitize_address, optimize("no-tree-loop-distribute-patterns")))
#endif
#else
#define VELMO_NO_SANITIZE_ADDRESS
#define VELMO_NO_SANITIZE_COPY
#endif

inline void AsanPoison(const void* memory, size_t bytes)
{
#if VELMO_ASAN
    __asan_poison_memory_region(memory, bytes);
#else
    (void)memory;
    (void)bytes;
#endif
}

inline void AsanUnpoison(const void* memory, size_t bytes)
{
#if VELMO_ASAN
    __asan_unpoison_memory_region(memory, bytes);
#else
    (void)memory;
    (void)bytes;
#endif
}
