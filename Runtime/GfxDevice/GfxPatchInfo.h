#pragma once
// Where property values went in a recorded command stream. A recorded pass
// set-up keeps, for every value it took from a property sheet, the property
// and the byte offset of the value in the recorded bytes, so that each call
// of the recording can write the values current then over the recorded ones.
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <cstdint>
#include <vector>

namespace Vexil
{
class TexEnv;
}

// A float (4 bytes), vector (16), matrix (64) or buffer handle (8) value.
struct GfxPatch
{
    int name;
    // The value's fixed location (a sheet's own value or a built-in), or
    // null: the name is looked up in the global sheet at each call.
    const void* source;
    int64_t offset;
};

// A texture stage record (TexEnvStageSetup) whose binding part (texture,
// unit, dimension and texgen, mip bias) and/or matrix come from a slot.
struct GfxTexEnvPatch
{
    enum
    {
        kBinding = 1,
        kMatrix = 2,
    };
    int unit;
    // The matrix property replacing the slot's own matrix; -1 none.
    int matrixName;
    Vexil::TexEnv* texEnv;
    int64_t offset;
    int flags;
};

struct GfxPatchInfo
{
    std::vector<GfxPatch> floats;
    std::vector<GfxPatch> vectors;
    std::vector<GfxPatch> matrices;
    std::vector<GfxPatch> buffers;
    std::vector<GfxTexEnvPatch> textures;

    void Clear()
    {
        floats.clear();
        vectors.clear();
        matrices.clear();
        buffers.clear();
        textures.clear();
    }
    bool IsEmpty() const
    {
        return floats.empty() && vectors.empty() && matrices.empty() && buffers.empty() && textures.empty();
    }
};

// Handed to the value writers while a stream is recorded: each value they
// take from a sheet adds a patch at its offset from base (the start of the
// recorded bytes, read after the destination was reserved). A value that
// cannot be refreshed later marks the recording failed.
struct GfxPatchRecorder
{
    GfxPatchInfo* patches = nullptr;
    const uint8_t* base = nullptr;
    bool failed = false;

    // location: where the sheet lookup found the value (Vexil::PropertyLocation).
    void AddFloat(FastPropertyName name, int location, const float* found, const void* destination);
    void AddVector(FastPropertyName name, int location, const float* found, const void* destination);
    void AddMatrix(FastPropertyName name, int location, const float* found, int count,
                   const void* destination);
    void AddBuffer(FastPropertyName name, int location, const void* found, const void* destination);
    void AddTexture(Vexil::TexEnv* env, int unit, int matrixName, int flags, const void* destination);
};
