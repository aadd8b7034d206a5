#pragma once
// The deferred lighting path's rules that can be checked without drawing:
// the layer stencil table, the stencil value an object's base pass writes
// and the passes and stencil masks of a light. The loop itself is
// RunDeferredRenderLoop (RenderPathLoop.h).
#include <cstdint>

enum
{
    kDeferredLayerStencilTableSize = 34,
};

// Entry 0: the mask built from; 1..32: the stencil bit of layers 0..31 or
// -1; 33: the number of layers in the mask. The first four layers of the
// mask get bits 3, 2, 1, 0.
void BuildDeferredLayerStencilTable(int32_t table[kDeferredLayerStencilTableSize], uint32_t mask);
// The mask of layers some light excludes: NOT the AND of the lights' non-zero
// culling masks (0 without such lights).
uint32_t DeferredExcludedLayerMask(const uint32_t* cullingMasks, int count);

// What the base pass writes for one object: bit 7 always, bit 6 when lit by
// lights in real time, bit 5 beyond the shadow range, one of bits 3..0 for
// its layer's bit (-1: none).
int DeferredBaseStencilValue(bool lightmapped, bool probeLit, bool beyondShadowRange, int layerBit);

// The light's passes over the light buffer: mode f is 0 (real time only),
// 1 (also baked, auto) or 2 (area); bits[i] the stencil bits each pass
// requires. Returns the pass count (1 or 2).
int DeferredLightPasses(int mode, bool dualLightmaps, int bits[2]);
// The stencil read mask of pass i of a light of mode f, with the layer bits.
int DeferredLightReadMask(int mode, int passIndex, int layerBits);
// The stencil bits of the layers the light's culling mask leaves out.
int DeferredLightLayerBits(const int32_t table[kDeferredLayerStencilTableSize], uint32_t cullingMask);
