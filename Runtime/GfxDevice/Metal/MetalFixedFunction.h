#pragma once
// Programs for passes without GPU programs: the device's fixed-function
// state becomes a key, the key becomes Metal shading language text (vertex
// entry "ffpMtlVProgMain", fragment entry "ffpMtlFShaderMain"), and the
// programs compiled from it are cached by key for the process's life.
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

#include <string>

class GpuProgramMetal;
class GpuProgramParamTable;

bool FFPStageUsesTexture(const FixedFunctionStateKeyMetal& key, int stage);
std::string GenerateFFPMetalSource(const FixedFunctionStateKeyMetal& key);
std::string GenerateFFPMetalVertexSource(const FixedFunctionStateKeyMetal& key);
std::string GenerateFFPMetalFragmentSource(const FixedFunctionStateKeyMetal& key);
void WriteFFPVertexProgram(std::string& out, const FixedFunctionStateKeyMetal& key);
void WriteFFPFragmentProgram(std::string& out, const FixedFunctionStateKeyMetal& key);
void WriteFFPCombiner(std::string& out, int stage, uint32_t word, int kind);

// The two parameter tables every generated program shares.
GpuProgramParamTable& FFPVertexParamTable();
GpuProgramParamTable& FFPFragmentParamTable();

// The generated pair of the key, made and cached on first use; false (both
// null) when the text did not compile.
bool GetFFPPrograms(const FixedFunctionStateKeyMetal& key, GpuProgramMetal*& vertex,
                    GpuProgramMetal*& fragment);
size_t FFPCachedProgramCount();
