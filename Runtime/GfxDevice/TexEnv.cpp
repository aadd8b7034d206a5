/*
 * Keeps the state of a texture slot and turns it into the setup record for one texture unit. A
 * slot and its texture are linked both ways: the slot stores the texture and its index in the
 * texture's user list, and the texture uses that list to push mip bias and UV scale changes.
 * SetTexture resolves the id to draw with, falling back to a named default; scale, offset or a
 * matrix are set separately. FillStageSetup then gathers texture, flags and matrix for a unit.
 * Fallback ids live in a table shared by all slots, which has to be filled before slots without a
 * texture are used.
 */
#include "Runtime/GfxDevice/TexEnv.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/PropertySheet.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Values this close to the default are stored as exactly the default, so rounding noise such as a
// scale of 1.0000005 does not cost a slot its identity matrix.
const float kIdentityEpsilon = 1e-6f;
TextureID gDefaultTextureIDs[kTexDimCount] = {};
} // namespace

const char* GetTextureDimensionName(int dimension)
{
    static const char* const kNames[kTexDimCount] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension < kTexDimCount ? kNames[dimension] : "unknown";
}

TextureID GetBuiltinDefaultTextureID(int dimension)
{
    return dimension >= 0 && dimension < kTexDimCount ? gDefaultTextureIDs[dimension] : 0;
}

void SetBuiltinDefaultTextureID(int dimension, TextureID id)
{
    if (dimension >= 0 && dimension < kTexDimCount)
        gDefaultTextureIDs[dimension] = id;
}

TexEnvTexture::~TexEnvTexture()
{
    DetachAllTexEnvUsers();
}

// The returned index must be handed back to RemoveTexEnvUser. It lets removal find the entry
// without a search.
int TexEnvTexture::AddTexEnvUser(Vexil::TexEnv* env)
{
    m_Users.push_back(env);
    return int(m_Users.size()) - 1;
}

void TexEnvTexture::RemoveTexEnvUser(Vexil::TexEnv* env, int index)
{
    // An index that does not belong to env is ignored, so a stale call cannot remove another
    // slot's entry.
    if (index < 0 || size_t(index) >= m_Users.size() || m_Users[index] != env)
        return;
    // Swap the last user into the hole and tell it its new position.
    m_Users[index] = m_Users.back();
    m_Users.pop_back();
    // With users A, B, C and index 0 removed, C moves to 0 and must learn its new index or its own
    // removal would be ignored later. If the last user was removed, index equals the new size and
    // nobody has moved.
    if (size_t(index) < m_Users.size())
        m_Users[index]->SetUserIndex(index);
    env->OnTextureRemoved();
}

size_t TexEnvTexture::GetTexEnvUserCount() const
{
    return m_Users.size();
}

void TexEnvTexture::NotifyMipBiasChanged()
{
    const float bias = GetMipBias();
    for (Vexil::TexEnv* env : m_Users)
        env->SetMipBias(bias);
}

void TexEnvTexture::NotifyUVScaleChanged()
{
    float x, y;
    GetUVScale(x, y);
    for (Vexil::TexEnv* env : m_Users)
        env->SetUVScale(x, y);
}

void TexEnvTexture::DetachAllTexEnvUsers()
{
    // Working from the back means no entry has to move, and each call shortens the list by one.
    while (!m_Users.empty())
        RemoveTexEnvUser(m_Users.back(), int(m_Users.size()) - 1);
}

// Unpacks a packed combiner word. Bits 0-7 describe source 1, bits 16-23 source 0 and bits 24-31
// the scale. Bit 15 decides how the second byte is read: as a plain operation number when clear,
// as a third source plus a selector when set.
TextureCombinerOperation DecodeTextureCombiner(unsigned int word, bool flag)
{
    TextureCombinerOperation op = {};
    op.sources[1] = int(word & 3);
    op.modifiers[1] = int((word >> 2) & 0x3F);
    op.sources[0] = int((word >> 16) & 3);
    op.modifiers[0] = int((word >> 18) & 0x3F);
    op.scale = int((word >> 24) & 0xFF);
    if ((word & 0x8000) == 0)
    {
        op.operation = int((word >> 8) & 0xFF);
        return op;
    }
    static const int kThreeArgOps[4] = {5, 8, 10, 9};
    op.sources[2] = int((word >> 8) & 3);
    // Two bits become one of the odd modifiers 1, 3, 5 or 7. For a second byte of 0xC9 the source
    // is 1, the modifier 3 and the selector 2, which gives operation 10 with the flag and 5
    // without it.
    op.modifiers[2] = int((word >> 11) & 3) * 2 + 1;
    const int selector = int((word >> 13) & 3);
    op.operation = (selector == 2 && !flag) ? 5 : kThreeArgOps[selector];
    return op;
}

bool IsTexEnvDimensionSupported(int, int dimension, int)
{
    return dimension != kTexDim3D || gGraphicsCaps.has3DTexture;
}

namespace Vexil
{
TexEnv::TexEnv()
    : m_BoundDimension(kTexDimNone), m_DeclaredDimension(kTexDimAny), m_TextureID(0), m_EffectiveTextureID(0),
      m_Texture(nullptr), m_UserIndex(-1), m_Owner(nullptr), m_ScaleOffsetVector(nullptr), m_UVScale{1, 1},
      m_MipBias(0), m_MatrixName(), m_Scale{1, 1}, m_Offset{0, 0}, m_Identity(true), m_TexGen(0),
      m_DefaultTexture()
{
    std::memcpy(m_Matrix, kIdentity, sizeof(m_Matrix));
}

TexEnv::TexEnv(int dimension, const char* defaultTexture, const char* matrixName, int texGenMode) : TexEnv()
{
    m_BoundDimension = dimension;
    m_DeclaredDimension = dimension;
    if (defaultTexture != nullptr && defaultTexture[0] != '\0')
        m_DefaultTexture = FastPropertyName::FromString(defaultTexture);
    if (matrixName != nullptr && matrixName[0] != '\0')
        m_MatrixName = FastPropertyName::FromString(matrixName);
    // A named matrix is looked up only when the stage is filled, so its content is unknown here
    // and cannot count as identity.
    m_Identity = !m_MatrixName.IsValid();
    m_TexGen = texGenMode;
}

// A copy registers itself with the texture as a separate user, since an index belongs to one slot.
// Owner and scale-offset vector start as null, so the copy does not write into the original's
// vector or mark its owner.
TexEnv::TexEnv(const TexEnv& other)
    : m_BoundDimension(other.m_BoundDimension), m_DeclaredDimension(other.m_DeclaredDimension),
      m_TextureID(other.m_TextureID), m_EffectiveTextureID(other.m_EffectiveTextureID), m_Texture(nullptr),
      m_UserIndex(-1), m_Owner(nullptr),
      m_ScaleOffsetVector(nullptr), m_UVScale{other.m_UVScale[0], other.m_UVScale[1]},
      m_MipBias(other.m_MipBias), m_MatrixName(other.m_MatrixName),
      m_Scale{other.m_Scale[0], other.m_Scale[1]}, m_Offset{other.m_Offset[0], other.m_Offset[1]},
      m_Identity(other.m_Identity), m_TexGen(other.m_TexGen), m_DefaultTexture(other.m_DefaultTexture)
{
    std::memcpy(m_Matrix, other.m_Matrix, sizeof(m_Matrix));
    if (other.m_Texture)
        RegisterWith(other.m_Texture);
}

TexEnv::~TexEnv()
{
    // Without this the texture would keep a dangling pointer and call into it on its next
    // notification.
    DetachTexture();
}

void TexEnv::RegisterWith(TexEnvTexture* texture)
{
    // Registering twice would leave two list entries for a slot that remembers one index. The
    // texture must not be null.
    if (m_Texture == texture)
        return;
    DetachTexture();
    m_Texture = texture;
    m_UserIndex = texture->AddTexEnvUser(this);
}

void TexEnv::DetachTexture()
{
    if (m_Texture)
        m_Texture->RemoveTexEnvUser(this, m_UserIndex);
    m_Texture = nullptr;
    m_UserIndex = -1;
}

void TexEnv::MarkOwnerDirty()
{
    if (m_Owner)
        m_Owner->MarkOwnerStateDirty();
}

void TexEnv::SetTexture(TextureID id, int boundDimension, TexEnvTexture* texture, float* scaleOffsetVector)
{
    m_ScaleOffsetVector = scaleOffsetVector;
    m_TextureID = id;
    // The slot's own id wins. Otherwise the default name is resolved through the built-in
    // parameters or the global property sheet, and 0 is left for FillTextureInfo to replace. The
    // lookup happens now, so a default that changes later is not seen until the next call.
    if (id != 0)
        m_EffectiveTextureID = id;
    else if (!m_DefaultTexture.IsValid())
        m_EffectiveTextureID = 0;
    else if (m_DefaultTexture.IsBuiltinTexture())
        m_EffectiveTextureID = GetBuiltinParamValuesForLookup()
                                   .GetTexEnv(m_DefaultTexture.BuiltinIndex())
                                   .GetEffectiveTextureID();
    else
    {
        PropertySheet* global = GetGlobalPropertySheet();
        TexEnv* env = global ? global->GetTexEnv(m_DefaultTexture) : nullptr;
        m_EffectiveTextureID = env ? env->GetEffectiveTextureID() : 0;
    }
    m_BoundDimension = boundDimension;
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_MipBias = 0.0f;
    if (texture == nullptr)
        return;
    texture->GetUVScale(m_UVScale[0], m_UVScale[1]);
    m_MipBias = texture->GetMipBias();
    RegisterWith(texture);
    const int textureDimension = texture->GetDimension();
    // A mismatch is only logged; the texture stays assigned.
    if (m_DeclaredDimension != kTexDimAny && textureDimension != m_DeclaredDimension)
    {
        char message[256];
        std::snprintf(message, sizeof(message),
                      "Error assigning %s texture to %s texture property: Dimensions must match",
                      GetTextureDimensionName(textureDimension),
                      GetTextureDimensionName(m_DeclaredDimension));
        ErrorString(message);
    }
}

void TexEnv::SetRawTexture(TextureID id, float uvScaleX, float uvScaleY)
{
    m_EffectiveTextureID = id;
    m_MipBias = 0.0f;
    m_UVScale[0] = uvScaleX;
    m_UVScale[1] = uvScaleY;
    m_ScaleOffsetVector = nullptr;
    // Ends the link to the previous texture, whose notifications would otherwise overwrite the mip
    // bias and UV scale set above.
    DetachTexture();
}

void TexEnv::AssignTexture(TexEnvTexture* texture, float outTexelSize[4], int builtinVectorIndex)
{
    if (texture == nullptr)
    {
        ClearTexture();
        return;
    }
    SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, nullptr);
    texture->GetTexelSize(outTexelSize);
    if (builtinVectorIndex != -1)
    {
        GetBuiltinParamValuesForLookup().SetVector(builtinVectorIndex, outTexelSize[0], outTexelSize[1],
                                                   outTexelSize[2], outTexelSize[3]);
    }
}

void TexEnv::ClearTexture()
{
    SetTexture(0, kTexDimNone, nullptr, m_ScaleOffsetVector);
}

void TexEnv::SetScale(float x, float y)
{
    // Snaps only when both components are near 1. The identity flag is not raised again here,
    // because the offset or other matrix elements may still differ from the default.
    if (std::fabs(x - 1.0f) <= kIdentityEpsilon && std::fabs(y - 1.0f) <= kIdentityEpsilon)
    {
        m_Scale[0] = m_Scale[1] = 1.0f;
    }
    else
    {
        m_Scale[0] = x;
        m_Scale[1] = y;
        m_Identity = false;
    }
    m_Matrix[0] = m_Scale[0];
    m_Matrix[5] = m_Scale[1];
}

void TexEnv::SetOffset(float x, float y)
{
    if (std::fabs(x) <= kIdentityEpsilon && std::fabs(y) <= kIdentityEpsilon)
    {
        m_Offset[0] = m_Offset[1] = 0.0f;
    }
    else
    {
        m_Offset[0] = x;
        m_Offset[1] = y;
        m_Identity = false;
    }
    m_Matrix[12] = m_Offset[0];
    m_Matrix[13] = m_Offset[1];
}

void TexEnv::SetScaleOffsetComponent(int component, float value)
{
    if (component < 0 || component > 3)
        return;
    if (component < 2)
        m_Scale[component] = value;
    else
        m_Offset[component - 2] = value;
    m_Identity = false;
    m_Matrix[0] = m_Scale[0];
    m_Matrix[5] = m_Scale[1];
    m_Matrix[12] = m_Offset[0];
    m_Matrix[13] = m_Offset[1];
}

void TexEnv::SetMatrix(const float* values)
{
    // GetMatrix prefers a named matrix, so the name has to go or these values would be ignored.
    m_MatrixName = FastPropertyName();
    std::memcpy(m_Matrix, values, sizeof(m_Matrix));
    m_Identity = false;
}

void TexEnv::SetMipBias(float bias)
{
    m_MipBias = bias;
    MarkOwnerDirty();
}

void TexEnv::UpdateScaleOffsetVector()
{
    if (m_ScaleOffsetVector == nullptr)
        return;
    m_ScaleOffsetVector[0] = m_Scale[0] * m_UVScale[0];
    m_ScaleOffsetVector[1] = m_Scale[1] * m_UVScale[1];
    m_ScaleOffsetVector[2] = m_Offset[0];
    m_ScaleOffsetVector[3] = m_Offset[1];
}

void TexEnv::SetUVScale(float x, float y)
{
    m_UVScale[0] = x;
    m_UVScale[1] = y;
    UpdateScaleOffsetVector();
    MarkOwnerDirty();
}

void TexEnv::FillTextureInfo(int unit, TexEnvStageSetup& out)
{
    // The fallback is stored in the slot, so later fills reuse it until another texture is set. It
    // follows the declared dimension, and an unspecific bound dimension becomes 2D.
    if (m_EffectiveTextureID == 0)
    {
        m_EffectiveTextureID = GetBuiltinDefaultTextureID(m_DeclaredDimension);
        if (m_BoundDimension == kTexDimNone || m_BoundDimension == kTexDimAny)
            m_BoundDimension = kTexDim2D;
    }
    out.textureID = m_EffectiveTextureID;
    out.unit = unit;
    // The low byte holds the dimension in bits 0-3 and the texgen mode in bits 4-7: dimension 2
    // with mode 3 gives 0x32. Higher bits are kept.
    out.flags = (unsigned short)((out.flags & ~0xFFu) | (m_BoundDimension & 0xF) | ((m_TexGen & 0xF) << 4));
    out.mipBias = m_MipBias;
}

void TexEnv::GetMatrix(FastPropertyName matrixOverride, const PropertySheet* sheet, float outMatrix[16],
                       bool& outIdentity) const
{
    FastPropertyName source = matrixOverride.IsValid() ? matrixOverride : m_MatrixName;
    if (source.IsValid())
    {
        int count = 0;
        const float* m = PropertySheet::FindMatrix(sheet, source, 16, count);
        // Identity goes in first, so a stored matrix with fewer than 16 values leaves the rest at
        // their defaults; a longer one is cut at 16.
        std::memcpy(outMatrix, kIdentity, sizeof(kIdentity));
        std::memcpy(outMatrix, m, sizeof(float) * size_t(count < 16 ? count : 16));
        outIdentity = false;
    }
    else
    {
        std::memcpy(outMatrix, m_Matrix, sizeof(m_Matrix));
        outIdentity = m_Identity;
    }
    if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f)
    {
        // Scales the x and y rows across all four columns, so the UV scale acts after the matrix
        // and also on its translation.
        for (int c = 0; c < 4; ++c)
        {
            outMatrix[c * 4 + 0] *= m_UVScale[0];
            outMatrix[c * 4 + 1] *= m_UVScale[1];
        }
        outIdentity = false;
    }
}

void TexEnv::FillStageSetup(int unit, FastPropertyName matrixOverride, const PropertySheet* sheet,
                            TexEnvStageSetup& out)
{
    // Has to come first, because FillTextureInfo preserves the upper flag bits of whatever the
    // record held.
    std::memset(&out, 0, sizeof(out));
    FillTextureInfo(unit, out);
    bool identity = false;
    GetMatrix(matrixOverride, sheet, out.matrix, identity);
    // Bit 8 tells the reader of the record that the matrix is identity.
    out.flags = (unsigned short)((out.flags & ~0x100u) | (identity ? 0x100u : 0u));
}
} // namespace Vexil
