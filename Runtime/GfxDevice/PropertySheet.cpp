/*
 * Stores shader floats, vectors, arrays, textures and buffers under property names, and resolves a
 * name to the value a reader should use. The pointer-returning Find lookups try the given sheet
 * and then the one global sheet, with built-in parameters ahead of both where the kind has them,
 * and end in a shared default. Setting a texture also fills two companion vectors, scale/offset
 * and texel size, which the texture entry reaches through raw pointers. Global values can be found
 * only between CreateGlobalPropertySheet and DestroyGlobalPropertySheet; outside that span the
 * lookups skip the step.
 */
#include "Runtime/GfxDevice/PropertySheet.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Stands in for both missing floats and missing vectors, so it is four wide even where a reader
// takes one value.
const float kZero[4] = {0, 0, 0, 0};
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const Vexil::ComputeBufferHandle kNullBuffer = 0;

Vexil::PropertySheet* gGlobalSheet = nullptr;

Vexil::TexEnv* DefaultTexEnvs()
{
    // Default slots outlive the global sheet: lookups may run before the
    // shader system starts (tools, tests) and still need a slot to return.
    static Vexil::TexEnv* sSlots = []
    {
        // Built once, on the first call, and kept for the life of the process. Slot d both
        // declares and reports dimension d, so a fallback picked by the wanted dimension matches
        // it.
        Vexil::TexEnv* slots = new Vexil::TexEnv[kTexDimCount];
        for (int d = 0; d < kTexDimCount; ++d)
        {
            slots[d].SetDeclaredDimension(d);
            slots[d].SetBoundDimension(d);
        }
        return slots;
    }();
    return sSlots;
}

bool Fits(const Vexil::TexEnv* env, int wanted)
{
    // Texture ID 0 counts as nothing bound, so an empty slot does not fit even when any dimension
    // will do.
    return env && env->GetTextureID() != 0 && (wanted == kTexDimAny || env->GetBoundDimension() == wanted);
}
} // namespace

void CreateGlobalPropertySheet()
{
    // A repeated call keeps the existing sheet and its values.
    if (gGlobalSheet == nullptr)
        gGlobalSheet = new Vexil::PropertySheet();
    DefaultTexEnvs();
}

void DestroyGlobalPropertySheet()
{
    if (gGlobalSheet)
        gGlobalSheet->Release();
    // Cleared so that later lookups skip the global step instead of reading a released sheet.
    gGlobalSheet = nullptr;
    // The default slots themselves stay, since GetGlobalDefaultTexEnv may still hand them out;
    // they just let go of their textures.
    for (int d = 0; d < kTexDimCount; ++d)
        DefaultTexEnvs()[d].DetachTexture();
}

Vexil::PropertySheet* GetGlobalPropertySheet()
{
    return gGlobalSheet;
}

Vexil::TexEnv& GetGlobalDefaultTexEnv(int dimension)
{
    // An unknown dimension gets the slot for any dimension, so the index stays inside the array.
    if (dimension < 0 || dimension >= kTexDimCount)
        dimension = kTexDimAny;
    return DefaultTexEnvs()[dimension];
}

namespace Vexil
{
PropertySheet::PropertySheet(const PropertySheet& other)
    : ThreadSharedObject(), m_Floats(other.m_Floats), m_Vectors(other.m_Vectors), m_Arrays(other.m_Arrays),
      m_FloatBuffer(other.m_FloatBuffer), m_ColorProperties(other.m_ColorProperties),
      m_Buffers(other.m_Buffers), m_Owner(nullptr)
{
    // The texture slots are duplicated one by one because each belongs to a single sheet. The
    // vectors were already copied by the initialiser list, so the companions created here point
    // into this sheet's map and not into the source's.
    for (const auto& source : other.m_TexEnvs)
    {
        TexEnvEntry entry;
        entry.texEnv = new TexEnv(*source.second.texEnv);
        entry.texEnv->SetOwner(this);
        CreateTexEnvCompanions(source.first, entry);
        // Both sheets share the same storage when the companion is a built-in vector. The pointers
        // are then equal and there is nothing to copy.
        if (source.second.scaleOffsetVector && entry.scaleOffsetVector != source.second.scaleOffsetVector)
            std::memcpy(entry.scaleOffsetVector, source.second.scaleOffsetVector, sizeof(float) * 4);
        if (source.second.texelSizeVector && entry.texelSizeVector != source.second.texelSizeVector)
            std::memcpy(entry.texelSizeVector, source.second.texelSizeVector, sizeof(float) * 4);
        m_TexEnvs.emplace(source.first, entry);
    }
}

PropertySheet::~PropertySheet()
{
    for (auto& entry : m_TexEnvs)
    {
        // The sheet owns its slots, and entries are plain pointer holders, so an entry must stay
        // in one sheet's map or its slot would be deleted twice.
        entry.second.texEnv->DetachTexture();
        delete entry.second.texEnv;
    }
}

void PropertySheet::MarkOwnerStateDirty()
{
    if (m_Owner)
        m_Owner->SetPropertyStateDirty();
}

void PropertySheet::SetFloat(FastPropertyName id, float value)
{
    m_Floats[id] = value;
}

void PropertySheet::SetVector(FastPropertyName id, const float value[4])
{
    // Writes in place. If this vector is the companion of a texture, the texture's entry sees the
    // new values through its pointer.
    std::memcpy(m_Vectors[id].v, value, sizeof(float) * 4);
}

void PropertySheet::SetVectorXYZW(FastPropertyName id, float x, float y, float z, float w)
{
    const float v[4] = {x, y, z, w};
    SetVector(id, v);
}

void PropertySheet::SetVectorComponent(FastPropertyName id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    // A vector created here has zero in its other three components; an existing one keeps them.
    GetOrCreateVector(id, 0, 0, 0, 0)[component] = value;
}

float* PropertySheet::GetOrCreateVector(FastPropertyName id, float x, float y, float z, float w)
{
    auto it = m_Vectors.find(id);
    // The defaults apply only when the name is new. Texture entries keep the returned pointer, so
    // the map must not move its elements when others are added.
    if (it == m_Vectors.end())
        it = m_Vectors.emplace(id, PropertyVector{{x, y, z, w}}).first;
    return it->second.v;
}

void PropertySheet::SetArray(FastPropertyName id, int count, const float* values)
{
    if (count < 0)
        count = 0;
    auto it = m_Arrays.find(id);
    // A run is reused when the new data fits the current count. With 16 floats stored, setting 8
    // rewrites the start of the run and lowers the count to 8; setting 16 again then counts as
    // growth and takes a new run.
    if (it != m_Arrays.end() && it->second.count >= count)
    {
        std::copy(values, values + count, m_FloatBuffer.begin() + it->second.offset);
        it->second.count = count;
        return;
    }
    // New or grown: a fresh run at the end (the old run stays until the sheet goes).
    const uint32_t offset = uint32_t(m_FloatBuffer.size());
    // Appending may move the whole buffer, which ends the validity of pointers from GetArray and
    // FindMatrix. The input must not point into this buffer either.
    m_FloatBuffer.insert(m_FloatBuffer.end(), values, values + count);
    m_Arrays[id] = PropertyArray{offset, count};
}

void PropertySheet::SetBuffer(FastPropertyName id, ComputeBufferHandle handle)
{
    m_Buffers[id] = handle;
}

TexEnvEntry& PropertySheet::GetOrCreateTexEnv(FastPropertyName id)
{
    auto it = m_TexEnvs.find(id);
    if (it != m_TexEnvs.end())
        return it->second;
    TexEnvEntry entry;
    entry.texEnv = new TexEnv();
    // The owner is set before the slot becomes reachable through the map.
    entry.texEnv->SetOwner(this);
    CreateTexEnvCompanions(id, entry);
    return m_TexEnvs.emplace(id, entry).first->second;
}

void PropertySheet::CreateTexEnvCompanions(FastPropertyName id, TexEnvEntry& entry)
{
    // Returns before any name is built, so the setters can call this each time at little cost.
    if (entry.scaleOffsetVector && entry.texelSizeVector)
        return;
    const std::string base = FastPropertyName::GetName(id);
    auto companion = [this](const std::string& name, float x, float y, float z, float w) -> float*
    {
        int builtin;
        // A companion whose name is a built-in vector lives in the built-in values, not in this
        // sheet, so writes through its pointer change what other users of that parameter read.
        if (FindBuiltinVectorParam(name.c_str(), &builtin))
            return GetBuiltinParamValuesForLookup().GetVector(builtin);
        return GetOrCreateVector(FastPropertyName::FromString(name.c_str()), x, y, z, w);
    };
    if (!entry.scaleOffsetVector)
        entry.scaleOffsetVector = companion(base + "_ST", 1, 1, 0, 0);
    if (!entry.texelSizeVector)
        entry.texelSizeVector = companion(base + "_TexelSize", 1, 1, 1, 1);
}

void PropertySheet::ApplyTexture(FastPropertyName id, TexEnvEntry& entry, TexEnvTexture* texture)
{
    // Both companion pointers are written through below, so they have to exist first.
    CreateTexEnvCompanions(id, entry);
    TexEnv& env = *entry.texEnv;
    if (texture)
    {
        env.SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, entry.scaleOffsetVector);
        texture->GetTexelSize(entry.texelSizeVector);
        const int declared = env.GetDeclaredDimension();
        // The texture is already assigned when this is checked: a mismatch is logged but the
        // assignment stands. The lookups compare the bound dimension, so a reader that wants the
        // declared one passes over this slot.
        if (declared != kTexDimAny && texture->GetDimension() != declared)
        {
            char message[512];
            std::snprintf(message, sizeof(message),
                          "Error assigning %s texture to %s texture property '%s': Dimensions must match",
                          GetTextureDimensionName(texture->GetDimension()), GetTextureDimensionName(declared),
                          FastPropertyName::GetName(id));
            ErrorString(message);
        }
    }
    else
    {
        // Clearing keeps the entry and its companions, so the pointers stay usable and HasProperty
        // still reports the name.
        env.SetTexture(0, kTexDimNone, nullptr, entry.scaleOffsetVector);
        const float ones[4] = {1, 1, 1, 1};
        std::memcpy(entry.texelSizeVector, ones, sizeof(ones));
    }
    float* st = entry.scaleOffsetVector;
    // Computed after SetTexture, from whatever the slot then holds. The shader sees the scale
    // multiplied by the UV scale: scale 2 with UV scale 0.5 gives 1. Offsets are passed on
    // unscaled.
    st[0] = env.GetScaleX() * env.GetUVScaleX();
    st[1] = env.GetScaleY() * env.GetUVScaleY();
    st[2] = env.GetOffsetX();
    st[3] = env.GetOffsetY();
}

void PropertySheet::SetTexture(FastPropertyName id, TexEnvTexture* texture)
{
    ApplyTexture(id, GetOrCreateTexEnv(id), texture);
}

void PropertySheet::SetTextureWithScaleAndOffset(FastPropertyName id, TexEnvTexture* texture, float scaleX,
                                                 float scaleY, float offsetX, float offsetY)
{
    TexEnvEntry& entry = GetOrCreateTexEnv(id);
    // The slot takes the new values first because ApplyTexture derives the scale/offset vector
    // from the slot.
    entry.texEnv->SetOffset(offsetX, offsetY);
    entry.texEnv->SetScale(scaleX, scaleY);
    ApplyTexture(id, entry, texture);
}

void PropertySheet::SetTextureIDWithSize(FastPropertyName id, TextureID texture, int width, int height,
                                         float texelWidth, float texelHeight, float uvScaleX, float uvScaleY)
{
    TexEnvEntry& entry = GetOrCreateTexEnv(id);
    CreateTexEnvCompanions(id, entry);
    TexEnv& env = *entry.texEnv;
    // No texture means the normal clearing path; the size and UV scale arguments are then ignored.
    if (texture == 0)
    {
        ApplyTexture(id, entry, nullptr);
        return;
    }
    // There is only an ID here and no texture object to ask, so the dimension is fixed to 2D and
    // the texel size comes from the arguments.
    env.SetTexture(texture, kTexDim2D, nullptr, entry.scaleOffsetVector);
    env.SetUVScale(uvScaleX, uvScaleY);
    float* ts = entry.texelSizeVector;
    // The layout is texel width, texel height, width, height. The texel values are taken as given
    // and not worked out from the size.
    ts[0] = texelWidth;
    ts[1] = texelHeight;
    ts[2] = float(width);
    ts[3] = float(height);
}

void PropertySheet::SetTextureOffset(FastPropertyName id, float x, float y)
{
    TexEnvEntry& entry = GetOrCreateTexEnv(id);
    CreateTexEnvCompanions(id, entry);
    entry.texEnv->SetOffset(x, y);
    entry.scaleOffsetVector[2] = x;
    entry.scaleOffsetVector[3] = y;
}

void PropertySheet::SetTextureScale(FastPropertyName id, float x, float y)
{
    TexEnvEntry& entry = GetOrCreateTexEnv(id);
    CreateTexEnvCompanions(id, entry);
    entry.texEnv->SetScale(x, y);
    // The slot keeps the plain scale and only the vector carries the product, so a later texture
    // change can compute it again from the plain value.
    entry.scaleOffsetVector[0] = entry.texEnv->GetUVScaleX() * x;
    entry.scaleOffsetVector[1] = entry.texEnv->GetUVScaleY() * y;
}

void PropertySheet::SetTextureScaleOffsetComponent(FastPropertyName id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    TexEnvEntry& entry = GetOrCreateTexEnv(id);
    CreateTexEnvCompanions(id, entry);
    // Components 0 and 1 are the scale, 2 and 3 the offset. The slot must get the value before it
    // is multiplied below.
    entry.texEnv->SetScaleOffsetComponent(component, value);
    if (component == 0)
        value *= entry.texEnv->GetUVScaleX();
    else if (component == 1)
        value *= entry.texEnv->GetUVScaleY();
    entry.scaleOffsetVector[component] = value;
}

const float* PropertySheet::GetFloat(FastPropertyName id) const
{
    auto it = m_Floats.find(id);
    return it != m_Floats.end() ? &it->second : kZero;
}

const float* PropertySheet::GetVector(FastPropertyName id) const
{
    auto it = m_Vectors.find(id);
    return it != m_Vectors.end() ? it->second.v : kZero;
}

const float* PropertySheet::GetArray(FastPropertyName id, int& outCount) const
{
    auto it = m_Arrays.find(id);
    if (it == m_Arrays.end())
    {
        outCount = 0;
        return nullptr;
    }
    outCount = it->second.count;
    // Points into the shared buffer, so it is good until the next SetArray that appends.
    return m_FloatBuffer.data() + it->second.offset;
}

const ComputeBufferHandle* PropertySheet::GetBuffer(FastPropertyName id) const
{
    auto it = m_Buffers.find(id);
    return it != m_Buffers.end() ? &it->second : &kNullBuffer;
}

TexEnv* PropertySheet::GetTexEnv(FastPropertyName id) const
{
    auto it = m_TexEnvs.find(id);
    return it != m_TexEnvs.end() ? it->second.texEnv : nullptr;
}

const TexEnvEntry* PropertySheet::GetTexEnvEntry(FastPropertyName id) const
{
    auto it = m_TexEnvs.find(id);
    return it != m_TexEnvs.end() ? &it->second : nullptr;
}

bool PropertySheet::HasProperty(FastPropertyName id) const
{
    // Looks at this sheet alone, not at built-ins or the global sheet. A texture name counts even
    // while no texture is bound.
    return m_Floats.count(id) || m_Vectors.count(id) || m_Arrays.count(id) || m_TexEnvs.count(id) ||
           m_Buffers.count(id);
}

size_t PropertySheet::GetMemoryUsage() const
{
    // An estimate from element counts; the containers' own overhead and spare capacity are left
    // out.
    return sizeof(PropertySheet) + m_Floats.size() * sizeof(std::pair<const FastPropertyName, float>) +
           m_Vectors.size() * sizeof(std::pair<const FastPropertyName, PropertyVector>) +
           m_Arrays.size() * sizeof(std::pair<const FastPropertyName, PropertyArray>) +
           m_TexEnvs.size() * (sizeof(std::pair<const FastPropertyName, TexEnvEntry>) + sizeof(TexEnv)) +
           m_ColorProperties.size() * sizeof(FastPropertyName) +
           m_Buffers.size() * sizeof(std::pair<const FastPropertyName, ComputeBufferHandle>) +
           m_FloatBuffer.size() * sizeof(float);
}

static void SetLocation(int* out, int value)
{
    if (out)
        *out = value;
}

// A float or vector property: unset names and built-ins first, then the
// sheet, then the global sheet; lookup(sheet) gives a sheet's value or null.
template <class Lookup>
static const float* FindValue(const PropertySheet* sheet, const PropertySheet* global, FastPropertyName id,
                              int* outLocation, Lookup lookup)
{
    if (!id.IsValid())
    {
        SetLocation(outLocation, kPropUnsetName);
        return kZero;
    }
    if (id.IsBuiltin())
    {
        SetLocation(outLocation, kPropFoundBuiltin);
        // A built-in name that is not a vector in range ends here with zeros: the sheets are not
        // searched for built-in names.
        if (id.IsBuiltinVector() && id.BuiltinIndex() < kBuiltinVectorCount)
            return GetBuiltinParamValuesForLookup().GetVector(id.BuiltinIndex());
        SetLocation(outLocation, kPropNotFound);
        return kZero;
    }
    for (const PropertySheet* s : {sheet, global})
    {
        if (s == nullptr)
            continue;
        if (const float* value = lookup(*s))
        {
            // The given sheet is tried first, so passing the global sheet itself reports the value
            // as found in the sheet.
            SetLocation(outLocation, s == sheet ? kPropFoundInSheet : kPropFoundInGlobal);
            return value;
        }
    }
    SetLocation(outLocation, kPropNotFound);
    return kZero;
}

const float* PropertySheet::FindFloat(const PropertySheet* sheet, FastPropertyName id, int* outLocation)
{
    return FindValue(sheet, gGlobalSheet, id, outLocation,
                     [id](const PropertySheet& s) -> const float*
                     {
                         auto it = s.m_Floats.find(id);
                         return it != s.m_Floats.end() ? &it->second : nullptr;
                     });
}

const float* PropertySheet::FindVector(const PropertySheet* sheet, FastPropertyName id, int* outLocation)
{
    return FindValue(sheet, gGlobalSheet, id, outLocation,
                     [id](const PropertySheet& s) -> const float*
                     {
                         auto it = s.m_Vectors.find(id);
                         return it != s.m_Vectors.end() ? it->second.v : nullptr;
                     });
}

const float* PropertySheet::FindMatrix(const PropertySheet* sheet, FastPropertyName id, int wanted,
                                       int& outCount, int* outLocation)
{
    // The identity and a built-in matrix hold 16 floats, so a reader that wants more, such as a
    // matrix array, is told it gets 16.
    const int capped = std::min(wanted, 16);
    if (!id.IsValid())
    {
        outCount = capped;
        SetLocation(outLocation, kPropUnsetName);
        return kIdentity;
    }
    if (id.IsBuiltinMatrix() && id.BuiltinIndex() < kBuiltinMatrixCount)
    {
        outCount = capped;
        SetLocation(outLocation, kPropFoundBuiltin);
        return GetBuiltinParamValuesForLookup().GetMatrix(id.BuiltinIndex());
    }
    if (!id.IsBuiltin())
    {
        for (const PropertySheet* s : {sheet, (const PropertySheet*)gGlobalSheet})
        {
            if (s == nullptr)
                continue;
            auto it = s->m_Arrays.find(id);
            // Up to 16 floats the array must hold all that is wanted, or the search moves on: 12
            // stored floats do not serve a request for 16. Above 16 a shorter array is accepted,
            // so a request for 64 against 32 stored returns 32 in outCount.
            if (it != s->m_Arrays.end() && (wanted > 16 || it->second.count >= wanted))
            {
                outCount = std::min(it->second.count, wanted);
                SetLocation(outLocation, s == sheet ? kPropFoundInSheet : kPropFoundInGlobal);
                return s->m_FloatBuffer.data() + it->second.offset;
            }
        }
    }
    outCount = capped;
    SetLocation(outLocation, kPropNotFound);
    return kIdentity;
}

TexEnv* PropertySheet::FindTexture(const PropertySheet* sheet, FastPropertyName id, int wanted,
                                   int* outLocation)
{
    BuiltinShaderParamValues& builtins = GetBuiltinParamValuesForLookup();
    if (id.IsBuiltinTexture() && id.BuiltinIndex() < kBuiltinTextureCount)
    {
        TexEnv* env = &builtins.GetTexEnv(id.BuiltinIndex());
        // A built-in slot that is empty or of the wrong dimension does not end the search; the
        // sheets are tried next with the same name.
        if (Fits(env, wanted))
        {
            SetLocation(outLocation, kPropFoundBuiltin);
            return env;
        }
    }
    if (sheet)
    {
        TexEnv* env = sheet->GetTexEnv(id);
        if (Fits(env, wanted))
        {
            SetLocation(outLocation, kPropFoundInSheet);
            return env;
        }
        // The property exists in the sheet but has no fitting texture, so its default texture name
        // is tried before the global sheet is asked for the property itself.
        if (env && env->GetDefaultTextureName().IsValid())
        {
            const FastPropertyName def = env->GetDefaultTextureName();
            if (def.IsBuiltinTexture())
            {
                if (def.BuiltinIndex() < kBuiltinTextureCount)
                {
                    TexEnv* b = &builtins.GetTexEnv(def.BuiltinIndex());
                    if (Fits(b, wanted))
                    {
                        SetLocation(outLocation, kPropFoundBuiltin);
                        return b;
                    }
                }
            }
            else if (gGlobalSheet)
            {
                // The default is looked up by its own name here, not by the property's.
                TexEnv* g = gGlobalSheet->GetTexEnv(def);
                if (Fits(g, wanted))
                {
                    SetLocation(outLocation, kPropFoundInGlobal);
                    return g;
                }
            }
        }
    }
    if (gGlobalSheet)
    {
        TexEnv* g = gGlobalSheet->GetTexEnv(id);
        if (Fits(g, wanted))
        {
            SetLocation(outLocation, kPropFoundInGlobal);
            return g;
        }
    }
    SetLocation(outLocation, kPropNotFound);
    // The result is a usable slot even when nothing was found; the location tells the two cases
    // apart.
    return &GetGlobalDefaultTexEnv(wanted);
}

void PropertySheet::FindTextureDimensionAndTexGen(const PropertySheet* sheet, FastPropertyName id,
                                                  int& outDimension, int& outTexGen)
{
    TexEnv* env = nullptr;
    if (id.IsBuiltinTexture() && id.BuiltinIndex() < kBuiltinTextureCount)
        env = &GetBuiltinParamValuesForLookup().GetTexEnv(id.BuiltinIndex());
    else
    {
        if (sheet)
            env = sheet->GetTexEnv(id);
        // Unlike FindTexture, the sheet's slot wins as soon as it exists, even with no texture
        // bound; the global sheet is asked only when the sheet has no slot at all.
        if (!env && gGlobalSheet)
            env = gGlobalSheet->GetTexEnv(id);
    }
    // -1 in both outputs means that no slot exists for the name.
    outDimension = env ? env->GetBoundDimension() : -1;
    outTexGen = env ? env->GetTexGen() : -1;
}

const ComputeBufferHandle* PropertySheet::FindBuffer(const PropertySheet* sheet, FastPropertyName id,
                                                     int* outLocation)
{
    if (!id.IsValid())
    {
        SetLocation(outLocation, kPropUnsetName);
        return &kNullBuffer;
    }
    for (const PropertySheet* s : {sheet, (const PropertySheet*)gGlobalSheet})
    {
        if (s == nullptr)
            continue;
        auto it = s->m_Buffers.find(id);
        // A stored handle of 0 counts as unset, so a buffer cleared in the sheet lets the global
        // one show through.
        if (it != s->m_Buffers.end() && it->second != 0)
        {
            SetLocation(outLocation, s == sheet ? kPropFoundInSheet : kPropFoundInGlobal);
            return &it->second;
        }
    }
    SetLocation(outLocation, kPropNotFound);
    return &kNullBuffer;
}
} // namespace Vexil
