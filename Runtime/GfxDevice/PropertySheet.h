#pragma once
// A property sheet holds the current values of a set of shader properties:
// floats, vectors, float arrays (matrices are 16 floats, column-major),
// texture slots and buffer handles. Drawing resolves each parameter through
// the Find operations: this sheet, then the global sheet, then the device's
// built-in values, else a default.
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/ThreadSharedObject.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

// The object whose recorded state a sheet change makes stale (a material).
class PropertySheetOwner
{
public:
    virtual void SetPropertyStateDirty() = 0;

protected:
    ~PropertySheetOwner() = default;
};

namespace Vexil
{
// Where a Find found its value.
enum PropertyLocation
{
    kPropFoundInSheet = 0,
    kPropFoundInGlobal = 1,
    kPropFoundBuiltin = 2,
    kPropUnsetName = 3,
    kPropNotFound = 4,
};

struct TexEnvEntry
{
    TexEnv* texEnv = nullptr; // owned
    float* scaleOffsetVector = nullptr;
    float* texelSizeVector = nullptr;
};

struct PropertyArray
{
    uint32_t offset;
    int count;
};

struct PropertyVector
{
    float v[4];
};

typedef intptr_t ComputeBufferHandle;

class PropertySheet : public ThreadSharedObject
{
public:
    PropertySheet() = default;
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;
    ~PropertySheet() override;

    void SetOwner(PropertySheetOwner* owner) { m_Owner = owner; }
    PropertySheetOwner* GetOwner() const { return m_Owner; }
    void MarkOwnerStateDirty();

    void SetFloat(FastPropertyName id, float value);
    void SetVector(FastPropertyName id, const float value[4]);
    void SetVectorXYZW(FastPropertyName id, float x, float y, float z, float w);
    void SetVectorComponent(FastPropertyName id, int component, float value);
    void SetArray(FastPropertyName id, int count, const float* values);
    void SetTexture(FastPropertyName id, TexEnvTexture* texture);
    void SetTextureIDWithSize(FastPropertyName id, TextureID texture, int width, int height, float texelWidth,
                              float texelHeight, float uvScaleX, float uvScaleY);
    void SetTextureWithScaleAndOffset(FastPropertyName id, TexEnvTexture* texture, float scaleX, float scaleY,
                                      float offsetX, float offsetY);
    void SetTextureOffset(FastPropertyName id, float x, float y);
    void SetTextureScale(FastPropertyName id, float x, float y);
    void SetTextureScaleOffsetComponent(FastPropertyName id, int component, float value);
    void SetBuffer(FastPropertyName id, ComputeBufferHandle handle);
    void AddColorProperty(FastPropertyName id) { m_ColorProperties.insert(id); }

    const float* GetFloat(FastPropertyName id) const;
    const float* GetVector(FastPropertyName id) const;
    // Null and count 0 when absent.
    const float* GetArray(FastPropertyName id, int& outCount) const;
    const ComputeBufferHandle* GetBuffer(FastPropertyName id) const;
    TexEnv* GetTexEnv(FastPropertyName id) const;
    const TexEnvEntry* GetTexEnvEntry(FastPropertyName id) const;
    bool IsColorProperty(FastPropertyName id) const { return m_ColorProperties.count(id) != 0; }
    bool HasProperty(FastPropertyName id) const;
    size_t GetMemoryUsage() const;

    TexEnvEntry& GetOrCreateTexEnv(FastPropertyName id);
    void CreateTexEnvCompanions(FastPropertyName id, TexEnvEntry& entry);

    // Resolution for drawing; sheet may be null (only global and built-ins).
    static const float* FindFloat(const PropertySheet* sheet, FastPropertyName id,
                                  int* outLocation = nullptr);
    static const float* FindVector(const PropertySheet* sheet, FastPropertyName id,
                                   int* outLocation = nullptr);
    static const float* FindMatrix(const PropertySheet* sheet, FastPropertyName id, int wanted, int& outCount,
                                   int* outLocation = nullptr);
    static TexEnv* FindTexture(const PropertySheet* sheet, FastPropertyName id, int wantedDimension,
                               int* outLocation = nullptr);
    static void FindTextureDimensionAndTexGen(const PropertySheet* sheet, FastPropertyName id,
                                              int& outDimension, int& outTexGen);
    static const ComputeBufferHandle* FindBuffer(const PropertySheet* sheet, FastPropertyName id,
                                                 int* outLocation = nullptr);

    const std::map<FastPropertyName, float>& GetFloats() const { return m_Floats; }
    const std::map<FastPropertyName, PropertyVector>& GetVectors() const { return m_Vectors; }
    const std::map<FastPropertyName, TexEnvEntry>& GetTexEnvs() const { return m_TexEnvs; }

private:
    float* GetOrCreateVector(FastPropertyName id, float x, float y, float z, float w);
    void ApplyTexture(FastPropertyName id, TexEnvEntry& entry, TexEnvTexture* texture);

    std::map<FastPropertyName, float> m_Floats;
    std::map<FastPropertyName, PropertyVector> m_Vectors;
    std::map<FastPropertyName, PropertyArray> m_Arrays;
    std::vector<float> m_FloatBuffer;
    std::map<FastPropertyName, TexEnvEntry> m_TexEnvs;
    std::set<FastPropertyName> m_ColorProperties;
    std::map<FastPropertyName, ComputeBufferHandle> m_Buffers;
    PropertySheetOwner* m_Owner = nullptr;
};
} // namespace Vexil

// The sheet of values set for all shaders, with a default texture slot per
// dimension; made when the shader system starts and released at its end.
void CreateGlobalPropertySheet();
void DestroyGlobalPropertySheet();
Vexil::PropertySheet* GetGlobalPropertySheet();
Vexil::TexEnv& GetGlobalDefaultTexEnv(int dimension);
