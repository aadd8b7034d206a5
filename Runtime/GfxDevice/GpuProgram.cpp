/*
 * Turns program texts into GPU programs and lays out the uniform values such programs read.
 * CreateGpuProgram chooses a maker by the prefix of the text and the renderer of the real device,
 * and hands it a context that owns the parameter table created through it. Adding parameters to
 * that table grows the size of the value stream, MakeReady sorts them by name and builds the
 * lookup, and PrepareValues writes the values of a property sheet in that sorted order. The maker
 * pointers are shared by the whole process, so a back end has to register before its programs are
 * made.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/GfxDevice/GfxPatchInfo.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/VertexBuffers.h"

#include <algorithm>
#include <cstring>
#include <string>

// PrepareValues copies the whole record into a slot of this size, so a larger one would run into
// the next value.
static_assert(sizeof(TexEnvStageSetup) <= GpuProgramParamTable::kTextureBytes,
              "a texture set-up record fits its slot of the value stream");

namespace
{
// The GLES programs unless another maker is registered: every program that
// makes programs for a GLES renderer needs them.
GpuProgramMaker gGlslMaker = &CreateGlslGpuProgramGLES;
// While this is null, CreateGpuProgram returns null for Metal texts.
GpuProgramMaker gMetalMaker = nullptr;

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Matched from the first character on, so "vs_4_0" also catches "vs_4_0_level_9", while the "3.0-"
// forms need entries of their own. CreateGpuProgram tests this list before it looks for a maker,
// so an entry must not be the beginning of a text that a maker handles.
const char* const kNeverSupported[] = {
    "!!ARBvp1.0",  "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL",         "vs_1_1",  "vs_2_0",
    "vs_3_0",      "ps_2_0",         "ps_3_0",     "vs_4_0_level_9", "ps_4_0_level_9", "vs_dx11", "vs_4_0",
    "vs_5_0",      "ps_dx11",        "ps_4_0",     "ps_5_0",         "gs_4_0",         "gs_5_0",  "hs_5_0",
    "ds_5_0",      "vs_360",         "ps_360",     "sce_vp_rsx",     "sce_fp_rsx",     "agal_vs", "agal_ps",
    "sce_vp_psp2", "sce_fp_psp2",    "sce_vs",     "sce_ps",         "sce_hs",         "sce_ds",  "sce_gs"};

bool IsNeverSupported(const char* text)
{
    for (const char* prefix : kNeverSupported)
    {
        if (StartsWith(text, prefix))
            return true;
    }
    return false;
}

// Without a device the result is the null renderer, for which IsGpuProgramSourceSupported accepts
// any text and CreateGpuProgram reaches no maker.
int CurrentRenderer()
{
    return IsGfxDevice() ? GetRealGfxDevice().GetRenderer() : kGfxRendererNull;
}

// The error list of the context is optional; without one the message goes to the log.
void AddProgramError(GpuProgramCreateContext& context, const std::string& message)
{
    if (context.errors)
        context.errors->AddError(message, -1, false);
    else
        ErrorString(message.c_str());
}
} // namespace

// Replaces the maker for both GLES prefixes; with null, CreateGpuProgram returns null for them.
void RegisterGlslProgramMaker(GpuProgramMaker maker)
{
    gGlslMaker = maker;
}
void RegisterMetalProgramMaker(GpuProgramMaker maker)
{
    gMetalMaker = maker;
}

// Answers from the prefix alone, without compiling. Unrecognised texts and "!!error" count as
// supported here; the messages about them come from CreateGpuProgram.
bool IsGpuProgramSourceSupported(const char* source)
{
    const int renderer = CurrentRenderer();
    if (renderer == kGfxRendererNull)
        return true;
    if (source == nullptr)
        return true;
    if (IsNeverSupported(source) || StartsWith(source, "!!ATIfs1.0"))
        return false;
    // The longer prefix has to be tested first, since a "!!GLES3" text also starts with "!!GLES".
    if (StartsWith(source, "!!GLES3"))
        return renderer == kGfxRendererOpenGLES30;
    if (StartsWith(source, "!!GLES"))
        return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Alt;
    if (StartsWith(source, "metal_vs") || StartsWith(source, "metal_fs"))
        return renderer == kGfxRendererMetal;
    return true;
}

// A known prefix that does not fit the current renderer gives null without a message, so null
// alone does not mean that the text is bad.
GpuProgram* CreateGpuProgram(const char* source, GpuProgramCreateContext& context)
{
    if (source == nullptr || source[0] == '\0')
    {
        AddProgramError(context, "Empty program string");
        return nullptr;
    }
    const int renderer = CurrentRenderer();
    if (IsNeverSupported(source))
        return nullptr;
    // Skips the 7 characters of the prefix, and 6 in the next case. With the two tests swapped, a
    // GLES 3 text would be refused on its own renderer.
    if (StartsWith(source, "!!GLES3"))
        return renderer == kGfxRendererOpenGLES30 && gGlslMaker ? gGlslMaker(source + 7, context) : nullptr;
    if (StartsWith(source, "!!GLES"))
        return (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Alt) && gGlslMaker
                   ? gGlslMaker(source + 6, context)
                   : nullptr;
    if (StartsWith(source, "!!ATIfs1.0"))
    {
        PrintConsole("ATI fragment shader programs are no longer supported\n");
        return nullptr;
    }
    // The Metal maker gets the whole text, prefix included, unlike the GLES maker.
    if (StartsWith(source, "metal_vs") || StartsWith(source, "metal_fs"))
        return renderer == kGfxRendererMetal && gMetalMaker ? gMetalMaker(source, context) : nullptr;
    // An exact match: "!!error" with more text behind it falls through to the unrecognised case.
    if (std::strcmp(source, "!!error") == 0)
    {
        PrintConsole("Shader had programs with errors, disabling subshader\n");
        return nullptr;
    }
    // Quotes at most ten characters, and strnlen keeps a shorter text from being read past its
    // end.
    AddProgramError(context,
                    "Unrecognized program string: " + std::string(source, strnlen(source, 10)) + " ...");
    return nullptr;
}

GpuProgram* GfxDevice::CreateGpuProgram(const char* source, GpuProgramCreateContext& context)
{
    // The leading :: selects the free function; without it the method would call itself endlessly.
    return ::CreateGpuProgram(source, context);
}

// The context owns the table and the bindings, so whoever wants to keep one must take the pointer
// and set the member to null first. The error list is not owned and stays alive.
GpuProgramCreateContext::~GpuProgramCreateContext()
{
    delete paramTable;
    delete channelBindings;
}

// A second call frees the table of the first, so pointers to the earlier one dangle.
GpuProgramParamTable* GpuProgramCreateContext::CreateParamTable()
{
    delete paramTable;
    paramTable = new GpuProgramParamTable();
    return paramTable;
}

VertexChannelBindings* GpuProgramCreateContext::CreateChannelBindings()
{
    delete channelBindings;
    channelBindings = new VertexChannelBindings();
    return channelBindings;
}

// The index stays valid until ClearConstantBuffers, but a growing vector can move its buffers, so
// a reference from ParamsFor must not be held across this call. The size is only stored;
// m_ValuesSize grows with the parameters instead.
int GpuProgramParamTable::AddConstantBuffer(const char* name, int size, int binding)
{
    ConstantBuffer cb;
    cb.nameID = FastPropertyName::FromString(name).index;
    cb.size = size;
    cb.binding = binding;
    m_ConstantBuffers.push_back(cb);
    return int(m_ConstantBuffers.size()) - 1;
}

int GpuProgramParamTable::ConstantBufferNameID(int index) const
{
    return index >= 0 && size_t(index) < m_ConstantBuffers.size() ? m_ConstantBuffers[index].nameID : -1;
}

// An index outside the list, such as -1, selects the table's own parameters.
std::vector<ValueParameter>& GpuProgramParamTable::ParamsFor(int constantBuffer)
{
    if (constantBuffer >= 0 && size_t(constantBuffer) < m_ConstantBuffers.size())
        return m_ConstantBuffers[constantBuffer].params;
    return m_ValueParams;
}

void GpuProgramParamTable::NoteUsed(UsedPropertySet* used, int id, int bytes)
{
    if (used == nullptr)
        return;
    // Identifiers with built-in kind bits are not noted. The value -1 has all bits set and would
    // pass for one of them, hence the separate test.
    if (id != -1 && (id & Vexil::kBuiltinKindMask) != 0)
        return;
    // Bytes count only on the first insertion: a name read by two vector parameters adds 16, not
    // 32.
    if (used->ids.insert(id).second)
        used->bytes += bytes;
}

// A name accepted by the built-in scale slot ends there and takes no room in the stream. Any other
// takes 16 bytes whatever its column count, because WriteParams writes four floats even for a
// scalar.
void GpuProgramParamTable::AddVectorParam(int location, int type, int columns, const char* name,
                                          int constantBuffer, UsedPropertySet* used)
{
    if (SetBuiltinScaleSlot(m_ScaleSlot, name, location, columns, ConstantBufferNameID(constantBuffer)))
        return;
    const int id = FastPropertyName::FromString(name).index;
    ParamsFor(constantBuffer).push_back({id, location, 1, type, 1, uint8_t(columns)});
    m_ValuesSize += kVectorBytes;
    m_State = kDirty;
    NoteUsed(used, id, kVectorBytes);
}

// Reserves 68 bytes, an int count plus up to 16 floats (4 + 64). Built-in state matrices go to
// their own slots and add nothing to the stream.
void GpuProgramParamTable::AddMatrixParam(int location, int type, const char* name, int rows, int columns,
                                          int constantBuffer, UsedPropertySet* used)
{
    if (SetBuiltinStateMatrixSlot(m_StateMatrixSlots, name, location, rows, columns,
                                  ConstantBufferNameID(constantBuffer)))
        return;
    const int id = FastPropertyName::FromString(name).index;
    ParamsFor(constantBuffer).push_back({id, location, 1, type, uint8_t(rows), uint8_t(columns)});
    m_ValuesSize += kMatrixBytes;
    m_State = kDirty;
    NoteUsed(used, id, kMatrixBytes);
}

// Textures stay in the order they were added and outside the sorted lookup; FindTextureParam scans
// them.
void GpuProgramParamTable::AddTextureParam(int unit, int sampler, const char* name, int dimension,
                                           UsedPropertySet* used)
{
    const int id = FastPropertyName::FromString(name).index;
    m_TextureParams.push_back({id, unit, sampler, dimension});
    m_ValuesSize += kTextureBytes;
    m_State = kDirty;
    NoteUsed(used, id, kTextureBytes);
}

void GpuProgramParamTable::AddBufferParam(int index, const char* name, UsedPropertySet* used)
{
    const int id = FastPropertyName::FromString(name).index;
    m_BufferParams.push_back({id, index});
    m_ValuesSize += kBufferBytes;
    NoteUsed(used, id, kBufferBytes);
}

// Packs the name into bits 0 to 31, the buffer into 32 to 47 and the position into 48 to 63. Name
// 5 in buffer 1 at position 2 gives 0x0002000100000005.
static uint64_t LookupEntry(int nameID, int constantBuffer, int index)
{
    return uint64_t(uint32_t(nameID)) | (uint64_t(uint16_t(constantBuffer)) << 32) |
           (uint64_t(uint16_t(index)) << 48);
}

// Each list is sorted before its positions enter the lookup, since the entries store indices. A
// parameter added later is not found until this runs again, and the sort can change what an
// earlier pointer from FindParam refers to.
void GpuProgramParamTable::MakeReady()
{
    m_Lookup.clear();
    auto byName = [](const ValueParameter& a, const ValueParameter& b) { return a.nameID < b.nameID; };
    std::stable_sort(m_ValueParams.begin(), m_ValueParams.end(), byName);
    for (size_t i = 0; i < m_ValueParams.size(); ++i)
        m_Lookup.push_back(LookupEntry(m_ValueParams[i].nameID, kOwnParams, int(i)));
    for (size_t b = 0; b < m_ConstantBuffers.size(); ++b)
    {
        std::vector<ValueParameter>& params = m_ConstantBuffers[b].params;
        std::stable_sort(params.begin(), params.end(), byName);
        for (size_t i = 0; i < params.size(); ++i)
            m_Lookup.push_back(LookupEntry(params[i].nameID, int(b), int(i)));
    }
    // Orders by the low 32 bits as a signed number, just as FindParam searches. Being stable, it
    // keeps the table's own parameter ahead of one with the same name in a constant buffer, so
    // FindParam returns the table's own.
    std::stable_sort(m_Lookup.begin(), m_Lookup.end(),
                     [](uint64_t a, uint64_t b) { return int32_t(uint32_t(a)) < int32_t(uint32_t(b)); });
    m_State = kReady;
}

// Relies on the lookup from MakeReady and does not build it itself.
const ValueParameter* GpuProgramParamTable::FindParam(int nameID, int* outConstantBuffer) const
{
    auto it = std::lower_bound(m_Lookup.begin(), m_Lookup.end(), nameID,
                               [](uint64_t e, int id) { return int32_t(uint32_t(e)) < id; });
    // The search stops at the first name not below nameID, which may be a larger one, so equality
    // is checked separately.
    if (it == m_Lookup.end() || int32_t(uint32_t(*it)) != nameID)
        return nullptr;
    const int buffer = int((*it >> 32) & 0xFFFF);
    const int index = int((*it >> 48) & 0xFFFF);
    if (buffer == kOwnParams)
    {
        if (outConstantBuffer)
            *outConstantBuffer = -1;
        return &m_ValueParams[size_t(index)];
    }
    if (outConstantBuffer)
        *outConstantBuffer = buffer;
    return &m_ConstantBuffers[size_t(buffer)].params[size_t(index)];
}

// The same name can be present with several dimensions, so both have to match.
const TextureParameter* GpuProgramParamTable::FindTextureParam(int nameID, int dimension) const
{
    for (const TextureParameter& t : m_TextureParams)
    {
        if (t.nameID == nameID && t.dimension == dimension)
            return &t;
    }
    return nullptr;
}

uint8_t* GpuProgramParamTable::WriteParams(const std::vector<ValueParameter>& params,
                                           const Vexil::PropertySheet* sheet, uint8_t* out,
                                           GfxPatchRecorder* recorder)
{
    for (const ValueParameter& p : params)
    {
        const FastPropertyName id(p.nameID);
        int location = Vexil::kPropNotFound;
        if (p.rows == 1 && p.arraySize < 2)
        {
            float v[4];
            if (p.columns == 1)
            {
                const float* value = Vexil::PropertySheet::FindFloat(sheet, id, &location);
                v[0] = *value;
                // A scalar still fills a four-float slot, with zeros behind it.
                v[1] = v[2] = v[3] = 0.0f;
                if (recorder)
                    recorder->AddFloat(id, location, value, out);
            }
            else
            {
                const float* value = Vexil::PropertySheet::FindVector(sheet, id, &location);
                std::memcpy(v, value, sizeof(v));
                if (recorder)
                    recorder->AddVector(id, location, value, out);
            }
            std::memcpy(out, v, sizeof(v));
            out += sizeof(v);
            continue;
        }
        // Asks for at least 16 floats: a single 3x3 matrix has 9 elements but requests 16.
        const int wanted = std::max(p.arraySize * p.rows * p.columns, 16);
        int count = 0;
        const float* m = Vexil::PropertySheet::FindMatrix(sheet, id, wanted, count, &location);
        // The stream reserves room for one 4x4 matrix per parameter.
        count = std::min(count, 16);
        // The count goes first because entries vary in length: 16 floats take 68 bytes, 9 take 40.
        // The stream can therefore end before GetValuesSize(), and the returned pointer marks its
        // real end.
        std::memcpy(out, &count, sizeof(int));
        std::memcpy(out + sizeof(int), m, sizeof(float) * size_t(count));
        // The recorder gets the address of the floats, behind the count.
        if (recorder)
            recorder->AddMatrix(id, location, m, count, out + sizeof(int));
        out += sizeof(int) + sizeof(float) * size_t(count);
    }
    return out;
}

uint8_t* GpuProgramParamTable::PrepareValues(const Vexil::PropertySheet* sheet, uint8_t* out, bool* outFailed,
                                             GfxPatchRecorder* recorder)
{
    // Has to come before any writing, because sorting fixes the order of the values in the stream.
    MakeReadyIfDirty();
    if (outFailed)
        *outFailed = false;
    out = WriteParams(m_ValueParams, sheet, out, recorder);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        out = WriteParams(cb.params, sheet, out, recorder);
    for (const TextureParameter& t : m_TextureParams)
    {
        Vexil::TexEnv* env =
            Vexil::PropertySheet::FindTexture(sheet, FastPropertyName(t.nameID), t.dimension);
        TexEnvStageSetup setup;
        env->FillStageSetup(t.unit, FastPropertyName(), sheet, setup);
        // Clears the whole slot first, so that bytes beyond the record are zero rather than
        // leftovers.
        std::memset(out, 0, kTextureBytes);
        std::memcpy(out, &setup, sizeof(setup));
        if (recorder)
            recorder->AddTexture(env, t.unit, -1, GfxTexEnvPatch::kBinding | GfxTexEnvPatch::kMatrix, out);
        out += kTextureBytes;
    }
    for (const BufferParameter& b : m_BufferParams)
    {
        int location = Vexil::kPropNotFound;
        const Vexil::ComputeBufferHandle* value =
            Vexil::PropertySheet::FindBuffer(sheet, FastPropertyName(b.nameID), &location);
        // Widened to 64 bits so that a handle fills its 8-byte slot whatever its own size.
        const int64_t handle = int64_t(*value);
        std::memcpy(out, &handle, sizeof(handle));
        if (recorder)
            recorder->AddBuffer(FastPropertyName(b.nameID), location, value, out);
        out += sizeof(handle);
    }
    // Only a recorder can report failure; without one the flag stays false.
    if (recorder && outFailed)
        *outFailed = recorder->failed;
    return out;
}
