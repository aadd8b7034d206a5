#pragma once
// Per-object light lists of the forward path: from a renderer's visible
// lights, by importance, one main directional light, per-pixel (additive)
// lights, up to four per-vertex lights and a spherical-harmonics remainder
// that also carries the ambient light; and loading them into the device's
// built-in shader values for the base and additive passes.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

class Light;
struct VisibleLight;
struct VisibleLightSet;
struct VisibleNode;

// Nine RGB coefficients, coefficient-major.
struct SH9
{
    float c[27];
};

// The SH basis of a unit direction.
void SHEvaluateBasis(const Vector3f& d, float out[9]);

struct ForwardObjectLights
{
    SH9 sh;
    const VisibleLight* mainLight;
    int32_t pixelLightCount;
    int32_t vertexLightCount;
    float pixelFade;
    float vertexFade;
    // The block's light pointers in the buffer: pixel lights, then vertex
    // lights.
    uint32_t firstLight;
};

// What a block without lights of its own is made from when nothing of its
// renderer's place goes into it (no importance order, no spherical
// harmonics from its position, no light probes).
struct ForwardSharedBlockKey
{
    int32_t lightCount;
    int32_t light;
    uint32_t layerMask;
    int32_t pixelLightLimit;
    float ambient[4];
    bool lightmapped;
    bool dualLightmaps;
    bool vertexLitFallback;
    bool noAdditive;
    bool linear;
    bool operator==(const ForwardSharedBlockKey& o) const
    {
        return lightCount == o.lightCount && light == o.light && layerMask == o.layerMask &&
               pixelLightLimit == o.pixelLightLimit &&
               std::memcmp(ambient, o.ambient, sizeof(ambient)) == 0 && lightmapped == o.lightmapped &&
               dualLightmaps == o.dualLightmaps && vertexLitFallback == o.vertexLitFallback &&
               noAdditive == o.noAdditive && linear == o.linear;
    }
};

struct ForwardLightBuffer
{
    std::vector<ForwardObjectLights> blocks;
    std::vector<const VisibleLight*> lights;
    // The last block that depends on its key alone: renderers with the same
    // key share it instead of each making an equal one (-1: none yet).
    ForwardSharedBlockKey sharedKey{};
    int sharedBlock = -1;
    void Clear()
    {
        blocks.clear();
        lights.clear();
        sharedBlock = -1;
    }
    const VisibleLight* const* GetLights(const ForwardObjectLights& block) const
    {
        return lights.data() + block.firstLight;
    }
};

// (index, importance) pairs of the listed lights, highest first.
void SortLightsByImportance(const int32_t* indices, int count, const VisibleLightSet& set,
                            const Vector3f& centre, std::vector<std::pair<int32_t, float>>& out);
// Appends the block of one renderer; returns its index.
int BuildForwardObjectLights(ForwardLightBuffer& buffer, const int32_t* indices, int count,
                             const VisibleLightSet& set, const VisibleNode& node, bool lightmapped,
                             bool dualLightmaps, bool vertexLitFallback, int pixelLightLimit, bool noAdditive,
                             const ColorRGBAf& ambient, bool linear);
void AddLightToSH9(const VisibleNode& node, const Light& light, SH9& sh, float weight, bool linear);
// velmo_SHAr ... velmo_SHC.
void SH9ToShaderConstants(const SH9& sh);
void SetupForwardBaseLights(const ForwardLightBuffer& buffer, const ForwardObjectLights& block, bool linear);
void SetupForwardAddLight(const Light& light, float fade);
void SetupFixedFunctionLights(int count, const VisibleLight* const* lights);
