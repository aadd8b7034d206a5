#pragma once
// Reading a linked GLSL program's uniforms into a GPU program's parameter
// table, and uploading the table's values through a per-program cache that
// drops repeated glUniform calls of equal values.
#include <cstdint>

class GpuProgramParamTable;
struct UsedPropertySet;
class BuiltinShaderParamValues;
class GfxDevice;
class PropertyBlock;

struct UniformValueCache
{
    // Slot k: the last four 32-bit values sent to location k.
    uint32_t (*slots)[4] = nullptr;
    int count = 0;

    // Makes the table ready and sizes the cache for its locations and the
    // two extra ones (-1 for none); every slot starts as 0xFF bytes.
    void Init(GpuProgramParamTable& table, int extraA, int extraB);
    void Free();
    // Send 1-4 components when they differ from the slot; type 0 as floats,
    // any other as integers (truncated toward zero).
    void Set1(int type, int location, const float* value);
    void Set2(int type, int location, const float* value);
    void Set3(int type, int location, const float* value);
    void Set4(int type, int location, const float* value);
    void Set(int columns, int type, int location, const float* value);
};

// The engine's built-in name of a legacy fixed-function uniform, or null.
const char* LookupLegacyUniformName(const char* name);
bool IsArrayUniformName(const char* name, int length, int size, bool* endsWithZeroIndex);

void ReadProgramUniforms(uint32_t program, GpuProgramParamTable& table, UsedPropertySet* used,
                         bool assignSamplerUnits);

// Uploads the table's own vector and matrix values: from the value stream
// when given (the cursor advances past them), else from the built-ins.
void ApplyGpuProgramValues(UniformValueCache& cache, GpuProgramParamTable& table,
                           const BuiltinShaderParamValues* builtins, const uint8_t** cursor);

// Where a renderer's per-draw values go: the device (textures) and the value
// cache of the program variant in use (vectors).
struct ProgramOverrideTarget
{
    GfxDevice* device;
    UniformValueCache* cache;
};

// Columns 1-4 through the cache; other column counts write nothing.
void SetOverrideVector(ProgramOverrideTarget& target, int type, int location, const float* data, int columns);
void SetOverrideMatrix(ProgramOverrideTarget& target, int location, const float* data);
void SetOverrideTexture(ProgramOverrideTarget& target, int shaderType, int unit, int samplerUnit,
                        int dimension, int textureID);

// Applies a per-draw property block over the values the program already has,
// record by record: textures to the sampler of that name and dimension,
// vectors and 4 x 4 matrices to the uniform of that name and row count.
// Names the program lacks, other shapes and uniform-block members are left
// alone.
void ApplyPropertyOverrides(ProgramOverrideTarget& target, const GpuProgramParamTable& table,
                            const PropertyBlock& block);
