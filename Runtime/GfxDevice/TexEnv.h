#pragma once
// A texture slot: the value of one texture property in a property sheet, in
// the global sheet's default slots and in the device's built-in texture
// table. It records what is bound, the dimension the shader declared, the
// material's tiling and offset or the matrix property that replaces them,
// texgen and the default texture used when nothing is bound.
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <cstddef>
#include <vector>

// Device texture identifier (0 = none); handed out by the device.
typedef int TextureID;

// Dimension codes of textures and texture properties.
enum TextureDimension
{
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimAny = 5,
    kTexDimCount = 6,
};

const char* GetTextureDimensionName(int dimension);

namespace Vexil
{
class TexEnv;
class PropertySheet;
} // namespace Vexil

// What a texture object shows the slots bound to it. The texture keeps the
// list of its users so that later mip-bias and UV-scale changes reach them;
// a texture that goes away detaches every user.
class TexEnvTexture
{
public:
    virtual ~TexEnvTexture();
    virtual TextureID GetTextureID() const = 0;
    virtual int GetDimension() const = 0;
    virtual float GetMipBias() const = 0;
    virtual void GetUVScale(float& x, float& y) const = 0;
    // (texel width, texel height, width, height).
    virtual void GetTexelSize(float out[4]) const = 0;

    int AddTexEnvUser(Vexil::TexEnv* env);
    void RemoveTexEnvUser(Vexil::TexEnv* env, int index);
    size_t GetTexEnvUserCount() const;
    // Calls the slots' notifications after the texture's values changed.
    void NotifyMipBiasChanged();
    void NotifyUVScaleChanged();

protected:
    void DetachAllTexEnvUsers();

private:
    std::vector<Vexil::TexEnv*> m_Users;
};

// The per-unit record a slot fills for texture stages and program texture
// parameters. flags: bits 0-3 dimension, 4-7 texgen, bit 8 identity matrix.
struct TexEnvStageSetup
{
    TextureID textureID;
    int unit;
    unsigned short flags;
    float mipBias;
    float matrix[16];
};

// The decoded texture combiner word.
struct TextureCombinerOperation
{
    int operation;
    int sources[3];
    int modifiers[3];
    int scale;
};

TextureCombinerOperation DecodeTextureCombiner(unsigned int word, bool flag);

// The device's default texture of each dimension (what an empty slot draws
// with); the texture code registers them, 0 until then.
TextureID GetBuiltinDefaultTextureID(int dimension);
void SetBuiltinDefaultTextureID(int dimension, TextureID id);

// False only for 3D textures on a device without 3D texture support.
bool IsTexEnvDimensionSupported(int stage, int dimension, int texGen);

namespace Vexil
{
class TexEnv
{
public:
    TexEnv();
    // A declared texture property's slot: its dimension, the names of its
    // default texture and of the matrix property that replaces tiling and
    // offset (empty or null: none), and its texgen mode.
    TexEnv(int dimension, const char* defaultTexture, const char* matrixName, int texGenMode);
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    ~TexEnv();

    void SetTexture(TextureID id, int boundDimension, TexEnvTexture* texture, float* scaleOffsetVector);
    void SetRawTexture(TextureID id, float uvScaleX, float uvScaleY);
    void AssignTexture(TexEnvTexture* texture, float outTexelSize[4], int builtinVectorIndex);
    void ClearTexture();
    void DetachTexture();

    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    void SetScaleOffsetComponent(int component, float value);
    void SetMatrix(const float* values);
    void SetTexGenMode(int mode) { m_TexGen = mode; }

    // Notifications from the bound texture.
    void SetMipBias(float bias);
    void SetUVScale(float x, float y);

    void FillTextureInfo(int unit, TexEnvStageSetup& out);
    void GetMatrix(FastPropertyName matrixOverride, const PropertySheet* sheet, float outMatrix[16],
                   bool& outIdentity) const;
    void FillStageSetup(int unit, FastPropertyName matrixOverride, const PropertySheet* sheet,
                        TexEnvStageSetup& out);

    int GetBoundDimension() const { return m_BoundDimension; }
    void SetBoundDimension(int d) { m_BoundDimension = d; }
    int GetDeclaredDimension() const { return m_DeclaredDimension; }
    void SetDeclaredDimension(int d) { m_DeclaredDimension = d; }
    TextureID GetTextureID() const { return m_TextureID; }
    TextureID GetEffectiveTextureID() const { return m_EffectiveTextureID; }
    TexEnvTexture* GetTexture() const { return m_Texture; }
    PropertySheet* GetOwner() const { return m_Owner; }
    void SetOwner(PropertySheet* owner) { m_Owner = owner; }
    float* GetScaleOffsetVector() const { return m_ScaleOffsetVector; }
    void SetScaleOffsetVector(float* v) { m_ScaleOffsetVector = v; }
    float GetUVScaleX() const { return m_UVScale[0]; }
    float GetUVScaleY() const { return m_UVScale[1]; }
    float GetMipBias() const { return m_MipBias; }
    const float* GetOwnMatrix() const { return m_Matrix; }
    FastPropertyName GetMatrixName() const { return m_MatrixName; }
    float GetScaleX() const { return m_Scale[0]; }
    float GetScaleY() const { return m_Scale[1]; }
    float GetOffsetX() const { return m_Offset[0]; }
    float GetOffsetY() const { return m_Offset[1]; }
    bool IsIdentity() const { return m_Identity; }
    int GetTexGen() const { return m_TexGen; }
    FastPropertyName GetDefaultTextureName() const { return m_DefaultTexture; }

    // Called by the texture when it drops this user.
    void OnTextureRemoved()
    {
        m_Texture = nullptr;
        m_UserIndex = -1;
    }
    void SetUserIndex(int index) { m_UserIndex = index; }

private:
    void MarkOwnerDirty();
    void RegisterWith(TexEnvTexture* texture);
    void UpdateScaleOffsetVector();

    int m_BoundDimension;
    int m_DeclaredDimension;
    TextureID m_TextureID;
    TextureID m_EffectiveTextureID;
    TexEnvTexture* m_Texture;
    int m_UserIndex;
    PropertySheet* m_Owner;
    float* m_ScaleOffsetVector;
    float m_UVScale[2];
    float m_MipBias;
    float m_Matrix[16];
    FastPropertyName m_MatrixName;
    float m_Scale[2];
    float m_Offset[2];
    bool m_Identity;
    int m_TexGen;
    FastPropertyName m_DefaultTexture;
};
} // namespace Vexil
