#pragma once
// Blocks with the Substance memory label that are allowed to fail: linked
// data and its records, the packages' stored linked data, generated images
// and the kit's copies of image inputs. Every caller has a path for null, and
// a test can make the nth request from now fail to walk it.
#include <cstddef>

void* AllocateSubstanceBlock(size_t size, int alignment);
void FreeSubstanceBlock(void* block);

// The nth request from now (1 = the next one) answers null; 0 cancels.
void FailSubstanceAllocationAt(int nthRequest);
