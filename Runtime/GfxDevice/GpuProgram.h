#pragma once
// GPU programs made from the program texts of shader passes, and the table
// of uniforms each program reads, keyed by property name, which writes the
// current values of a draw into one flat value stream.
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <cstdint>
#include <set>
#include <vector>

class ShaderErrors;
class VertexChannelBindings;
struct GfxPatchRecorder;
namespace Vexil
{
class PropertySheet;
}

class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    virtual void ApplyGpuProgram() = 0;
    virtual bool IsSupported() const { return !m_NotSupported; }

    int GetProgramKind() const { return m_ProgramKind; }
    // A program that compiled but cannot run here (too many textures).
    void MarkUnsupported() { m_NotSupported = true; }

protected:
    int m_ProgramKind = -1;
    bool m_NotSupported = false;
};

enum ShaderParamType
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
};

struct ValueParameter
{
    int nameID;
    int location;
    int arraySize;
    int type;
    uint8_t rows;
    uint8_t columns;
};

struct TextureParameter
{
    int nameID;
    int unit;
    int sampler;
    int dimension;
};

struct BufferParameter
{
    int nameID;
    int index;
};

struct ConstantBuffer
{
    int nameID;
    std::vector<ValueParameter> params;
    int size;
    int binding;
};

// Property identifiers a program reads and the bytes their values take.
struct UsedPropertySet
{
    std::set<int> ids;
    int bytes = 0;
};

class GpuProgramParamTable
{
public:
    enum State
    {
        kNew = 0,
        kDirty = 1,
        kReady = 2,
    };
    enum
    {
        kVectorBytes = 16,
        kMatrixBytes = 68,
        kTextureBytes = 88,
        kBufferBytes = 8,
        kOwnParams = 0xFFFF,
    };

    void AddVectorParam(int location, int type, int columns, const char* name, int constantBuffer,
                        UsedPropertySet* used);
    void AddMatrixParam(int location, int type, const char* name, int rows, int columns, int constantBuffer,
                        UsedPropertySet* used);
    void AddTextureParam(int unit, int sampler, const char* name, int dimension, UsedPropertySet* used);
    void AddBufferParam(int index, const char* name, UsedPropertySet* used);
    // Adds a constant buffer; returns its index for the Add calls above.
    int AddConstantBuffer(const char* name, int size, int binding);

    void MakeReady();
    void MakeReadyIfDirty()
    {
        if (m_State == kDirty)
            MakeReady();
    }
    // The parameter of that name; outConstantBuffer -1 for the table's own.
    const ValueParameter* FindParam(int nameID, int* outConstantBuffer) const;
    const TextureParameter* FindTextureParam(int nameID, int dimension) const;

    // Writes the values of every parameter into out (which holds
    // GetValuesSize() bytes); returns the end of what was written. While a
    // stream is recorded, recorder notes where each property value went.
    uint8_t* PrepareValues(const Vexil::PropertySheet* sheet, uint8_t* out, bool* outFailed = nullptr,
                           GfxPatchRecorder* recorder = nullptr);

    int GetValuesSize() const { return m_ValuesSize; }
    int GetState() const { return m_State; }
    const std::vector<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const BuiltinMatrixParamSlot* GetStateMatrixSlots() const { return m_StateMatrixSlots; }
    const BuiltinScaleParamSlot& GetScaleSlot() const { return m_ScaleSlot; }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    // Empties the constant-buffer list before a program's blocks are read.
    void ClearConstantBuffers(int reserve)
    {
        m_ConstantBuffers.clear();
        m_ConstantBuffers.reserve(reserve);
    }

private:
    int ConstantBufferNameID(int index) const;
    std::vector<ValueParameter>& ParamsFor(int constantBuffer);
    static void NoteUsed(UsedPropertySet* used, int id, int bytes);
    static uint8_t* WriteParams(const std::vector<ValueParameter>& params, const Vexil::PropertySheet* sheet,
                                uint8_t* out, GfxPatchRecorder* recorder);

    std::vector<ValueParameter> m_ValueParams;
    std::vector<uint64_t> m_Lookup;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<BufferParameter> m_BufferParams;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    BuiltinMatrixParamSlot m_StateMatrixSlots[kBuiltinStateMatrixCount];
    BuiltinScaleParamSlot m_ScaleSlot;
    int m_ValuesSize = 0;
    int m_State = kNew;
};

// What the shader loader hands program creation and keeps afterwards.
struct GpuProgramCreateContext
{
    GpuProgramCreateContext() = default;
    ~GpuProgramCreateContext();
    GpuProgramCreateContext(const GpuProgramCreateContext&) = delete;
    GpuProgramCreateContext& operator=(const GpuProgramCreateContext&) = delete;

    GpuProgramParamTable* CreateParamTable();
    VertexChannelBindings* CreateChannelBindings();

    int status = 0;
    GpuProgramParamTable* paramTable = nullptr;
    VertexChannelBindings* channelBindings = nullptr;
    ShaderErrors* errors = nullptr;
};

// Whether the real device's renderer can make a program of the text.
bool IsGpuProgramSourceSupported(const char* source);
// The program for the text, or null (with an error entry for an empty or an
// unrecognised text).
GpuProgram* CreateGpuProgram(const char* source, GpuProgramCreateContext& context);

// Back ends register the makers of their program kinds (the text after the
// prefix is handed over); the GLES programs are the default GLSL maker.
typedef GpuProgram* (*GpuProgramMaker)(const char* body, GpuProgramCreateContext& context);
void RegisterGlslProgramMaker(GpuProgramMaker maker);
void RegisterMetalProgramMaker(GpuProgramMaker maker);
