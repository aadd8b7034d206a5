#pragma once
// A Metal vertex or fragment function compiled from program text at run
// time, with fog variants made on demand by patching the text: a fog
// structure, a buffer argument, a varying and the fog computation are
// inserted at fixed anchors and the result is compiled once more.
#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <string>

class GpuProgramMetal : public GpuProgram
{
public:
    // From sub-program text: "metal_vs" or "metal_fs" and a separator, then
    // the source with entry "xlatMtlMain". Always a program; a failed
    // compile leaves it unsupported.
    static GpuProgramMetal* CreateFromText(const std::string& text);
    // For generated text or an existing library; null when the function
    // cannot be obtained.
    static GpuProgramMetal* CreateFromSource(int programType, const std::string& source, const char* entry);
    static GpuProgramMetal* CreateFromLibrary(int programType, const MTLRef<MTLLibrary>& library,
                                              const char* entry);

    void ApplyGpuProgram() override {}
    // Writes the values of `values` (a prepared value stream of the table)
    // into the constant block and binds the table's textures.
    void ApplyGpuProgram(const GpuProgramParamTable& table, const uint8_t* values);
    // Writes every parameter from the device's built-in values.
    void WriteBuiltinConstantValues(const GpuProgramParamTable& table, uint8_t* block) const;

    int ProgramType() const { return m_ProgramType; }
    const std::string& Source() const { return m_Source; }
    const MTLRef<MTLFunction>& Function(int fogMode) const { return m_Functions[fogMode & 3]; }
    // The plain function for mode 0 or a failed variant; the variant made
    // now when it does not exist yet.
    MTLRef<MTLFunction> GetFunctionForFogMode(int fogMode);
    bool VariantFailed(int mode) const { return (m_FailedVariants >> mode) & 1; }
    const std::string& Label() const { return m_Label; }
    void SetLabel(std::string label) { m_Label = std::move(label); }

private:
    bool Compile(const std::string& source, const char* entry, int variant);
    bool GetFogVariant(int mode);

    MTLRef<MTLFunction> m_Functions[4];
    int m_ProgramType = 2;
    std::string m_Source;
    std::string m_Label;
    uint32_t m_FailedVariants = 0;
};

// The library of the source on the shell's device; null when none came back
// (the error and the source are logged).
MTLRef<MTLLibrary> CompileMetalLibrary(const std::string& source);
// Fog patches of program text; false (text unspecified) when an anchor is
// missing.
bool PatchVertexProgramForFog(std::string& text, int mode);
bool PatchFragmentProgramForFog(std::string& text);
// Writes a value of the given type (0 float, 2 bool bytes, 3 half, 4 short,
// other int) with `columns` components at dest.
void WriteMetalConstant(uint8_t* dest, int dataType, const float* values, int columns);
// The device's float to half conversion (constants, the fog colour): the
// engine's conversion tables, which truncate the mantissa. Called on the
// thread that owns the device.
uint16_t MetalFloatToHalf(float value);
