#pragma once
// Two-level segregated fit allocator: constant-time malloc and free inside a
// memory block handed over by the caller. Free blocks are kept in lists
// indexed by a first level (power of two of the size) and a second level
// (32 linear subdivisions of that range); two bitmaps find the smallest
// non-empty list that fits in constant time. Neighbouring free blocks are
// merged on release. The pool is not synchronised: callers lock.
#include <cstddef>

struct TLSFPool;

// The smallest memory block a pool can be created in.
constexpr size_t kTLSFMinimumPoolSize = 6576;
// Largest pool (and block) the size classes cover.
constexpr size_t kTLSFMaximumPoolSize = size_t(1) << 30;

// Builds a pool inside memory (bytes long, kTLSFMinimumPoolSize to
// kTLSFMaximumPoolSize). Null when the block is unsuitable.
TLSFPool* TLSFCreatePool(void* memory, size_t bytes);
// Ends the pool; the memory stays the caller's.
void TLSFDestroyPool(TLSFPool* pool);

// Blocks are 16-aligned. Malloc and Realloc give null when no free block is
// large enough; a failed Realloc leaves the old block untouched.
void* TLSFMalloc(TLSFPool* pool, size_t size);
void* TLSFRealloc(TLSFPool* pool, void* block, size_t size);
void TLSFFree(TLSFPool* pool, void* block);
// Usable size of a block of the pool.
size_t TLSFBlockSize(const void* block);

// Calls walker for every block of the pool in address order.
typedef void (*TLSFWalker)(void* block, size_t size, int used, void* user);
void TLSFWalkHeap(TLSFPool* pool, TLSFWalker walker, void* user);
// Checks the pool's structure (physical chain, free lists, bitmaps);
// returns the number of faults found, 0 for a sound pool.
int TLSFCheckHeap(TLSFPool* pool);
